#include "ServerPointer.h"

#include "tests/ui/EditorProbe.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WaveDisplayProbe.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <functional>
#include <memory>

// Free drawing in the editor's own desktop window, with the X server's pointer: presses,
// drags and releases reach the overlay through the framework's whole mouse routing, which
// keeps sending a drag to the component it started on, shown or not.
namespace
{
constexpr int baseline = 5; // every step before a stroke

// What the overlay is sent, whether or not it acts on it.
struct MouseEventsSeen final : juce::MouseListener
{
    void mouseDrag (const juce::MouseEvent& e) override { lastDrag = e.getPosition(); }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    juce::Point<int> lastDrag { -1, -1 };
    int releases = 0;
};

class FreeDrawInAWindow : public UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (pointer.isAvailable()) << "needs an X display with the XTest extension";

        // As the plug-in clients open it.
        editor.reset (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<NewProjectAudioProcessorEditor*> (editor.get()), nullptr);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);

        overlay = overlayOf (display());
        ASSERT_NE (overlay, nullptr);
        overlay->addMouseListener (&seen, false);
    }

    void TearDown() override
    {
        if (overlay != nullptr)
            overlay->removeMouseListener (&seen);
        editor.reset();
    }

    VelmoraFDS::UI::WaveDisplayComponent& display()
    {
        return EditorProbe::carrier (static_cast<NewProjectAudioProcessorEditor&> (*editor)).waveDisplay;
    }

    // Overlay coordinates of step s drawn at value v: 352 x 232, 5 px per step.
    static juce::Point<int> overlayPointFor (int step, int value)
    {
        return { step * 5 + 2, 231 - juce::roundToInt (value * 231 / 63.0) };
    }

    // Runs the message loop until the condition holds, waking the window's connection every
    // 25 ms round (see ServerPointer::wake); false after the rounds, 5 s by default.
    bool waitUntil (const std::function<bool()>& condition, int rounds = 200)
    {
        for (int round = 0; round < rounds; ++round)
        {
            pointer.wake (editor->getPeer() != nullptr ? editor->getPeer()->getNativeHandle() : nullptr);
            if (runMessageLoopUntil (condition, 25))
                return true;
        }
        return false;
    }

    // Free Draw with every step at the baseline, and the pointer resting on the overlay.
    void startInFreeDraw()
    {
        for (int step = 0; step < 64; ++step)
            setParameter (carrierFreeDrawParamId (step), (float) baseline);
        setParameter (ParamIds::carrierMode, 3.0f);
        ASSERT_TRUE (isFreeDrawing (display()));

        // The window maps in its own time: the pointer is moved until the routing finds the overlay.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        bool hovering = false;
        for (int attempt = 0; attempt < 50 && ! hovering; ++attempt)
        {
            pointer.moveTo (overlay->localPointToGlobal (overlayPointFor (10, 10 + attempt % 2)));
            hovering = waitUntil ([&] { return mouse.getComponentUnderMouse() == overlay; }, 4);
        }
        ASSERT_TRUE (hovering) << "the pointer never reached the overlay";
        gestures.clear();
    }

    // Moves the held pointer and waits until the overlay has been sent the drag.
    void dragTo (int step, int value)
    {
        const auto target = overlayPointFor (step, value);
        pointer.moveTo (overlay->localPointToGlobal (target));
        ASSERT_TRUE (waitUntil ([&] { return seen.lastDrag == target; })) << "drag to step " << step;
    }

    void press (int step, int value)
    {
        pointer.moveTo (overlay->localPointToGlobal (overlayPointFor (step, value)));
        pointer.pressLeftButton();
        ASSERT_TRUE (waitUntil ([&] { return stepValue (step) == value; })) << "press on step " << step;
    }

    void release()
    {
        const auto before = seen.releases;
        pointer.releaseLeftButton();
        ASSERT_TRUE (waitUntil ([&] { return seen.releases > before; })) << "release";
    }

    int stepValue (int step) const { return juce::roundToInt (plainValue (carrierFreeDrawParamId (step))); }

    ServerPointer pointer;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    VelmoraFDS::UI::WaveDisplayComponent::CarrierFreeDrawOverlay* overlay = nullptr;
    MouseEventsSeen seen;
};
} // namespace

TEST_F (FreeDrawInAWindow, LeavingFreeDrawInMidStrokeEndsTheStrokeUntilTheNextPress)
{
    struct SwitchCase
    {
        bool fromHostThread;
        int mode;
    };

    for (const auto c : { SwitchCase { false, 0 }, SwitchCase { true, 2 } })
    {
        SCOPED_TRACE (std::string (c.fromHostThread ? "host thread" : "message thread") + ", to mode " + std::to_string (c.mode));
        startInFreeDraw();

        press (38, 20);
        dragTo (40, 30);
        ASSERT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (40)), "begin change");

        if (c.fromHostThread)
            setParameterFromAnotherThread (ParamIds::carrierMode, (float) c.mode);
        else
            setParameter (ParamIds::carrierMode, (float) c.mode);
        ASSERT_TRUE (waitUntil ([&] { return ! isFreeDrawing (display()); }));

        for (int step = 38; step <= 40; ++step)
            EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (step)), "begin change end")
                << "closed at the switch, step " << step;

        const auto eventsAtTheSwitch = gestures.events().size();
        dragTo (45, 60);
        dragTo (30, 50);
        release();
        EXPECT_EQ (gestures.events().size(), eventsAtTheSwitch) << "the rest of the drag writes nothing";
        for (int step = 30; step <= 45; ++step)
            EXPECT_EQ (stepValue (step), step >= 38 && step <= 40 ? 20 + (step - 38) * 5 : baseline) << "step " << step;

        // Back in Free Draw, the next press draws again, with gestures of its own.
        startInFreeDraw();
        press (50, 10);
        dragTo (50, 40);
        release();
        EXPECT_EQ (stepValue (50), 40);
        EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (50)), "begin change end");
    }
}
