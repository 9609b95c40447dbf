/*
 * Drives the carrier wave display's free-draw overlay with synthetic mouse strokes and checks the
 * 64 step parameters and the gesture events the host receives. The fixture sets every step to a
 * baseline, opens a 360 x 240 display and clears the recorded gestures. pointFor and fromOverlay
 * turn steps, values and overlay points into display coordinates. The cases cover how points map
 * to a step and a value, with clamping outside the overlay. They also check straight-line filling
 * between mouse events, one gesture per changed step that stays open for the whole stroke, and
 * gestures closing when a new press arrives, the display is destroyed or a step parameter is
 * missing.
 */
#include "UiTestSupport.h"
#include "WaveDisplayProbe.h"

#include "ParameterTreeFixture.h"
#include "processor/ParameterLayout.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using VelmoraFDS::UI::WaveDisplayComponent;
using Point = juce::Point<float>;

constexpr int baseline = 5; // no stroke below ends on this value

// The carrier section's display in free drawing: an overlay of 352 x 232 at (4, 4), 5 px per step.
class FreeDrawOverlay : public UiTest
{
protected:
    // Also called by tests between cases: resets all 64 steps, rebuilds the display and drops the
    // setup's own events from the recorder.
    void SetUp() override
    {
        for (int i = 0; i < 64; ++i)
            setParameter (carrierFreeDrawParamId (i), (float) baseline);

        openDisplay (240);
        gestures.clear();
    }

    void openDisplay (int height)
    {
        // Replacing the display destroys the previous one; the new mouse targets the new display.
        display = std::make_unique<WaveDisplayComponent> (apvts, 0);
        display->setSize (360, height);
        display->setVisible (true);
        display->setFreeDrawEnabled (true);
        mouse = std::make_unique<SyntheticMouse> (*display);
    }

    // Display coordinates of the middle of a step's column at the height that draws the value.
    Point pointFor (int step, int value) const
    {
        // Overlay height: the display less a 4 px inset on each side.
        const auto h = display->getHeight() - 8;
        // Value v sits (h - 1) - round(v * (h - 1) / 63) below the overlay top; with h = 232, step
        // 10 at value 0 is (56, 235) and value 63 is at y 4.
        return { (float) (4 + step * 5 + 2), (float) (4 + (h - 1) - juce::roundToInt (value * (h - 1) / 63.0)) };
    }

    // Display coordinates of a point given in overlay coordinates.
    static Point fromOverlay (int x, int y) { return { (float) (x + 4), (float) (y + 4) }; }

    // Steps are read back as rounded plain values.
    int stepValue (int step) const { return juce::roundToInt (plainValue (carrierFreeDrawParamId (step))); }

    std::vector<int> stepValues (int first, int last) const
    {
        std::vector<int> values;
        for (int step = first; step <= last; ++step)
            values.push_back (stepValue (step));
        return values;
    }

    std::unique_ptr<WaveDisplayComponent> display;
    std::unique_ptr<SyntheticMouse> mouse;
};

struct StrokeCase
{
    int fromStep, fromValue, toStep, toValue;
    int firstStep;
    std::vector<int> values; // steps firstStep.. in ascending order
};

// Worked: 10:0 to 14:40 rises 10 per step; 0:0 to 3:10 gives 3.33 and 6.67 in between, rounded to
// 3 and 7; either direction fills the same steps.
const StrokeCase strokeCases[] {
    { 10, 0, 14, 40, 10, { 0, 10, 20, 30, 40 } },
    { 0, 0, 3, 10, 0, { 0, 3, 7, 10 } },
    { 14, 40, 10, 0, 10, { 0, 10, 20, 30, 40 } },   // right to left
    { 3, 10, 0, 0, 0, { 0, 3, 7, 10 } },
    { 40, 63, 40, 0, 40, { 0 } },                   // within one step the last point wins
};

struct PointCase
{
    int overlayHeight;
    int x, y;          // overlay coordinates
    int step, value;
};

// Worked for height 232: value = round((231 - y) * 63 / 231), so y 115 gives 31.64, hence 32, and
// y 116 gives 31.36, hence 31; step = x / 5, and x from 315 on, including the strip up to 351 and
// points past it, ends on step 63.
const PointCase pointCases[] {
    { 232, 0, 0, 0, 63 },
    { 232, 4, 115, 0, 32 },
    { 232, 5, 116, 1, 31 },
    { 232, 315, 231, 63, 0 },
    { 232, 319, 50, 63, 49 },
    { 232, 320, 50, 63, 49 },      // the free strip right of the bars
    { 232, 351, 50, 63, 49 },
    { 232, 400, 50, 63, 49 },      // right of the overlay
    { 232, -30, 50, 0, 49 },       // left of it
    { 232, 100, 300, 20, 0 },      // below it
    { 232, 100, -40, 20, 63 },     // above it
    { 127, 100, 0, 20, 63 },
    { 127, 100, 1, 20, 62 },       // 62.5: halves go to the even neighbour
    { 127, 100, 3, 20, 62 },       // 61.5
    { 1, 100, 0, 20, 0 },
};
} // namespace

TEST_F (FreeDrawOverlay, StrokeFillsTheStepsBetweenTwoEventsOnAStraightLine)
{
    for (const auto& c : strokeCases)
    {
        // SetUp again so each case starts from baseline values, a fresh display and an empty
        // recorder.
        SetUp();
        mouse->press (pointFor (c.fromStep, c.fromValue));
        mouse->dragTo (pointFor (c.toStep, c.toValue));
        mouse->release();

        const auto where = "stroke " + std::to_string (c.fromStep) + ":" + std::to_string (c.fromValue)
                           + " to " + std::to_string (c.toStep) + ":" + std::to_string (c.toValue);
        const auto last = c.firstStep + (int) c.values.size() - 1;
        EXPECT_EQ (stepValues (c.firstStep, last), c.values) << where;

        for (int step = 0; step < 64; ++step)
        {
            const auto id = carrierFreeDrawParamId (step);
            const auto touched = step >= c.firstStep && step <= last;
            // Merged shape: each step in the stroke gets exactly one begin, its changes and one
            // end, and every other step gets nothing.
            EXPECT_EQ (gestures.gestureShapeFor (id), touched ? "begin change end" : "") << where << ", step " << step;
        }
    }
}

TEST_F (FreeDrawOverlay, PointsMapToStepAndValueClampedToTheOverlay)
{
    for (const auto& c : pointCases)
    {
        // Display 8 px taller so the overlay is exactly the case's height.
        openDisplay (c.overlayHeight + 8);
        // Only this case's step is reset; earlier cases may have left it at another value.
        setParameter (carrierFreeDrawParamId (c.step), (float) baseline);
        gestures.clear();

        // The press has to land on the overlay: in the case's step, at the far end of the
        // column, so it draws another value and only the drag to the case's point, inside
        // or outside, can draw the expected one. (A 1 px overlay has one value only.)
        const auto clampedY = juce::jlimit (0, c.overlayHeight - 1, c.y);
        // Press at the opposite end of the column: for height 232, y 0 clamps to 0, which is under
        // 116, so the press goes to y 231 and draws 0 before the drag draws 63.
        const auto pressY = clampedY < c.overlayHeight / 2 ? c.overlayHeight - 1 : 0;
        // x clamped to 0..351 keeps the press in the same step that the clamped drag ends in.
        mouse->press (fromOverlay (juce::jlimit (0, 351, c.x), pressY));
        if (c.overlayHeight > 1)
        {
            EXPECT_NE (stepValue (c.step), c.value) << "the press alone must not draw the expected value";
        }
        mouse->dragTo (fromOverlay (c.x, c.y));
        mouse->release();

        const auto where = "overlay height " + std::to_string (c.overlayHeight) + ", point "
                           + std::to_string (c.x) + ", " + std::to_string (c.y);
        EXPECT_EQ (stepValue (c.step), c.value) << where;
        // Press and drag share one step, so no other parameter may be touched.
        ASSERT_EQ (gestures.touchedParameters().size(), 1u) << where;
        EXPECT_EQ (gestures.touchedParameters().front(), carrierFreeDrawParamId (c.step)) << where;
    }
}

TEST_F (FreeDrawOverlay, AStepHoldsOneGestureForTheWholeStrokeAndAnUnchangedStepNone)
{
    mouse->press (pointFor (30, baseline));
    EXPECT_TRUE (gestures.events().empty()) << "the press drew the value step 30 already has";

    // Trace for step 30: 20, then 40; the move to 31 leaves 30 at 40 and sets 31; the move back
    // sets 30 to 10, so three changes follow one begin.
    mouse->dragTo (pointFor (30, 20));
    mouse->dragTo (pointFor (30, 40));
    mouse->dragTo (pointFor (31, 40));
    mouse->dragTo (pointFor (30, 10));
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (30)), "begin change change change") << "open until the stroke ends";

    mouse->release();
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (30)), "begin change change change end");
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (31)), "begin change end");
    EXPECT_EQ (stepValue (30), 10);
    EXPECT_EQ ((int) barsOf (*display)[30]->getValue(), 10) << "the bars follow through their attachments";

    // A click is a new stroke, so step 30 gets a second begin and end.
    mouse->click (pointFor (30, 50));
    EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (30)), "begin change end begin change end") << "the next stroke, its own gesture";
}

TEST_F (FreeDrawOverlay, ANewPressClosesTheOpenStrokesGesturesBeforeItDraws)
{
    mouse->press (pointFor (20, 0));
    mouse->dragTo (pointFor (22, 60));
    ASSERT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (20)), "begin change");

    // A second press arrives while the first is still held (no release in between).
    SyntheticMouse second (*display);
    second.press (pointFor (40, 30));

    const std::vector<juce::String> expected { carrierFreeDrawParamId (20), carrierFreeDrawParamId (21),
                                               carrierFreeDrawParamId (22), carrierFreeDrawParamId (40) };
    EXPECT_EQ (gestures.touchedParameters(), expected) << "the new stroke starts afresh, not from step 22";

    const auto events = gestures.events();
    // firstOfSecondStroke starts past the end, so with no step-40 event every first-stroke index
    // still compares below it.
    size_t lastOfFirstStroke = 0, firstOfSecondStroke = events.size();
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (events[i].parameterId == carrierFreeDrawParamId (40))
            firstOfSecondStroke = std::min (firstOfSecondStroke, i);
        else
            lastOfFirstStroke = i;
    }
    EXPECT_LT (lastOfFirstStroke, firstOfSecondStroke) << "first stroke's gestures end before the second stroke writes";
    for (int step = 20; step <= 22; ++step)
        EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (step)), "begin change end") << "step " << step;
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (40)), "begin change");

    second.release();
    // Releasing the original mouse afterwards must not close the already closed gestures again.
    mouse->release();
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (40)), "begin change end");
    EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (20)), "begin change end") << "closed once only";
    // 0 to 60 over steps 20 to 22 gives 0, 30, 60.
    EXPECT_EQ (stepValues (20, 22), (std::vector<int> { 0, 30, 60 }));
    EXPECT_EQ (stepValue (40), 30);
}

TEST_F (FreeDrawOverlay, RightAndMiddleButtonStrokesChangeNothing)
{
    for (const auto button : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        // Each non-left button drags across steps 5 to 50; no value or gesture may result.
        mouse->drag (pointFor (5, 60), pointFor (50, 0), 8, juce::ModifierKeys (button));
        EXPECT_TRUE (gestures.events().empty());
        EXPECT_EQ (stepValues (0, 63), std::vector<int> (64, baseline));
    }
}

TEST_F (FreeDrawOverlay, DisplayDestroyedMidStrokeLeavesNoGestureOpen)
{
    mouse->press (pointFor (20, 0));
    mouse->dragTo (pointFor (30, 60));
    // Destroyed while the left button is still held.
    display.reset();

    const auto touched = gestures.touchedParameters();
    // Steps 20 to 30 take values 0 to 60 in 6s, none equal to baseline 5, so all 11 steps changed.
    EXPECT_EQ (touched.size(), 11u);
    for (const auto& id : touched)
        EXPECT_EQ (gestures.gestureShapeFor (id), "begin change end") << id;

    // Dropping the mouse afterwards must add no further parameters.
    mouse.reset();
    EXPECT_EQ (gestures.touchedParameters().size(), 11u);
}

TEST_F (FreeDrawOverlay, MissingStepParameterIsSkippedAndTheOthersDrawn)
{
    // Mouse first, as it was made for the display.
    mouse.reset();
    display.reset();

    // A tree without step 5's parameter, with its own recorder.
    ParameterTreeHost host (withoutParameter (carrierFreeDrawParamId (5)));
    GestureRecorder hostGestures (host);
    WaveDisplayComponent alone (host.tree, 0);
    alone.setSize (360, 240);
    alone.setVisible (true);
    alone.setFreeDrawEnabled (true);

    SyntheticMouse strokes (alone);
    // A stroke at y 200 from the middle of step 3 to the middle of step 7; step 5 has no parameter
    // and must be passed over.
    strokes.drag ({ 4 + 3 * 5 + 2, 200 }, { 4 + 7 * 5 + 2, 200 }, 1);

    const std::vector<juce::String> expected { carrierFreeDrawParamId (3), carrierFreeDrawParamId (4),
                                               carrierFreeDrawParamId (6), carrierFreeDrawParamId (7) };
    EXPECT_EQ (hostGestures.touchedParameters(), expected);
    for (const auto& id : expected)
        EXPECT_EQ (hostGestures.gestureShapeFor (id), "begin change end") << id;
}
