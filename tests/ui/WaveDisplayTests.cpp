/*
 * Tests WaveDisplayComponent against a real processor. Mode 0 is the carrier display with 64 bars,
 * and mode 1 is the modulation display with 32 bars. The constructor fills the bars from the
 * parameters at once, and a 66 ms timer keeps refreshing them. On the carrier display only, free
 * drawing shows an overlay on top, stops the timer and binds each bar to its free-draw step
 * parameter. The tables below give the expected bar values for each modulation curve, and the
 * expected bar and overlay bounds for each display size.
 */
#include "UiTestSupport.h"
#include "WaveDisplayProbe.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <array>
#include <vector>

namespace
{
using VelmoraFDS::UI::WaveDisplayComponent;
using Rect = juce::Rectangle<int>;

// Builds the carrier wave expected after carrierMode 2 with the given pulse width: the first width
// steps at the top value 63 and the rest at 0. For example, pulse (20) has steps 0..19 at 63 and
// steps 20..63 at 0.
std::vector<int> pulse (int width)
{
    std::vector<int> wave (64, 0);
    for (int i = 0; i < width; ++i)
        wave[(size_t) i] = 63;
    return wave;
}

std::vector<int> freeDrawPattern()
{
    std::vector<int> wave;
    for (int i = 0; i < 64; ++i)
        wave.push_back ((i * 7 + 3) % 64);
    return wave;
}

// One modulation curve. An empty opcode list switches the custom table off; otherwise the list is
// written to the opcode parameters. The bar values follow the mapping in the comment on the table,
// so counter 0 gives round (64 * 63 / 127) = 32, -64 gives 0 and 63 gives 63.
struct CurveCase
{
    const char* name;
    int waveType;
    std::vector<int> opcodes; // custom table; empty for a preset
    std::vector<int> bars;
};

// The counter after each entry, wrapped into -64..63, as round ((c + 64) * 63 / 127).
const CurveCase curveCases[] {
    { "Triangle", 0, {}, { 32, 30, 30, 28, 28, 26, 26, 24, 24, 26, 26, 28, 28, 30, 30, 32, 32, 34, 34, 36, 36, 38, 38, 40, 40, 38, 38, 36, 36, 34, 34, 32 } },
    { "Sawtooth", 1, {}, { 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32 } },
    { "Sine", 2, {}, { 32, 33, 34, 35, 37, 38, 39, 39, 39, 38, 37, 36, 34, 33, 32, 32, 31, 31, 30, 29, 27, 26, 25, 24, 25, 25, 26, 27, 29, 30, 31, 32 } },
    { "Square", 3, {}, { 34, 36, 36, 36, 36, 36, 36, 36, 34, 32, 32, 32, 32, 32, 32, 32, 30, 28, 28, 28, 28, 28, 28, 28, 30, 32, 32, 32, 32, 32, 32, 32 } },
    { "Rise", 4, {}, { 34, 36, 38, 40, 42, 44, 46, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48 } },
    { "Fall", 5, {}, { 30, 28, 26, 24, 22, 20, 18, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16 } },
    // Down through -64 (wraps to 63 at entry 16), then a reset and every other opcode.
    { "Custom", 6,
      { 7, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 1, 2, 0, 6, 7, 3, 3, 3, 3, 3, 3, 3, 3, 5 },
      { 31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1, 63, 32, 32, 33, 33, 32, 32, 34, 36, 38, 40, 42, 44, 46, 48, 46 } },
    { "Custom, all zero", 6, std::vector<int> (32, 0), std::vector<int> (32, 32) },
};

// Bar i is expected at x = barX0 + i * barPer and y = 4, barPer wide and barHeight tall. The
// overlay is expected at overlay; it stays empty for mode 1, which has none.
struct LayoutCase
{
    int mode, width, height;
    int barX0, barPer, barHeight;
    Rect overlay;
};

// The rows imply 4 px insets on every side. For example, 360 x 240 leaves 352 x 232, and 352 / 64
// gives 5 px per bar. The modulation display at 252 x 168 leaves 244 / 32, giving 7 px, and 160 px
// of height. At 6 x 3 the inner width is -2, yet bars stay 1 px wide while their height and the
// overlay shrink to 0.
const LayoutCase layoutCases[] {
    { 0, 360, 240, 4, 5, 232, { 4, 4, 352, 232 } },   // the carrier section's display
    { 1, 252, 168, 4, 7, 160, {} },                   // a modulator display
    { 0, 100, 50, 4, 1, 42, { 4, 4, 92, 42 } },       // narrower than one pixel per step
    { 0, 6, 3, 4, 1, 0, { 4, 4, 0, 0 } },             // smaller than the insets
};

using WaveDisplay = UiTest;
} // namespace

// Only a timer tick updates the bars, not a parameter change. The wait allows about 15 refreshes
// at 66 ms.
TEST_F (WaveDisplay, NewCarrierDisplayShowsTheWaveAtOnceAndThenFollowsItEveryRefresh)
{
    WaveDisplayComponent display (apvts, 0);
    EXPECT_EQ (barValuesOf (display), defaultSine);
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 66);

    setParameter (ParamIds::carrierPulseWidth, 20.0f);
    setParameter (ParamIds::carrierMode, 2.0f);
    EXPECT_EQ (barValuesOf (display), defaultSine) << "the bars change at the next refresh, not on the parameter change";

    EXPECT_TRUE (runMessageLoopUntil ([&] { return barValuesOf (display) == pulse (20); }, 1000));
}

// Every parameter is set before each new display is made, so the expected bars come from the
// constructor's immediate fill rather than from a refresh.
TEST_F (WaveDisplay, ModulationBarsShowEachTableEntryOnceAsTheCounterAccumulates)
{
    for (const auto& c : curveCases)
    {
        setParameter (ParamIds::modWaveType, (float) c.waveType);
        // A preset row sets this to 0, so custom opcodes written by an earlier row do not carry
        // over.
        setParameter (ParamIds::modCustomOpcodesActive, c.opcodes.empty() ? 0.0f : 1.0f);
        for (size_t i = 0; i < c.opcodes.size(); ++i)
            setParameter (modOpcodeParamId ((int) i), (float) c.opcodes[i]);

        WaveDisplayComponent display (apvts, 1);
        EXPECT_EQ (barValuesOf (display), c.bars) << c.name;
        EXPECT_TRUE (display.isTimerRunning()) << c.name;
    }
}

TEST_F (WaveDisplay, FreeDrawingBindsEachBarToItsStepAndStopsTheRefresh)
{
    const auto pattern = freeDrawPattern();
    for (int i = 0; i < 64; ++i)
        setParameter (carrierFreeDrawParamId (i), (float) pattern[(size_t) i]);

    // The carrier stays Additive, so a refresh would put the sine back.
    WaveDisplayComponent display (apvts, 0);
    display.setSize (360, 240);
    display.setFreeDrawEnabled (true);

    EXPECT_TRUE (isFreeDrawing (display));
    EXPECT_EQ (barValuesOf (display), pattern);

    // A drawbar change would alter the computed wave. Unchanged bars after 200 ms, about three
    // refresh intervals, show the timer is really off.
    setParameter ("carrierDrawbar1", 1.0f);
    runMessageLoopFor (200);
    EXPECT_EQ (barValuesOf (display), pattern) << "no refresh while drawing";
    EXPECT_FALSE (display.isTimerRunning());

    // On the message thread the bar follows at once, with no message loop run.
    setParameter (carrierFreeDrawParamId (5), 60.0f);
    EXPECT_EQ ((int) barsOf (display)[5]->getValue(), 60) << "host edits reach the bars through their attachments";

    // From another thread, the new value appears on the bar only once the message loop has run, so
    // the test waits.
    setParameterFromAnotherThread (carrierFreeDrawParamId (6), 61.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) barsOf (display)[6]->getValue() == 61; }));

    // The same flag again binds afresh: a bar moved behind its attachment's back takes its
    // parameter's value again at once.
    barsOf (display)[9]->setValue (50.0, juce::dontSendNotification);
    // Only the bar is out of step here; the parameter still holds the pattern value.
    ASSERT_EQ (plainValue (carrierFreeDrawParamId (9)), (float) pattern[9]);
    display.setFreeDrawEnabled (true);
    EXPECT_EQ ((int) barsOf (display)[9]->getValue(), pattern[9]);
    EXPECT_TRUE (isFreeDrawing (display));
    // Moving the bar with a notification writes its parameter, so the fresh binding is live.
    barsOf (display)[9]->setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (carrierFreeDrawParamId (9)), 50.0f);
}

TEST_F (WaveDisplay, LeavingFreeDrawingLeavesNoAttachmentAndRestartsTheRefresh)
{
    WaveDisplayComponent display (apvts, 0);
    display.setSize (360, 240);

    for (int round = 0; round < 3; ++round)
    {
        display.setFreeDrawEnabled (true);
        display.setFreeDrawEnabled (false);
    }
    // Disabling a display that is already out of free drawing must do no harm.
    display.setFreeDrawEnabled (false);

    EXPECT_FALSE (overlayOf (display)->isVisible());
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (barValuesOf (display), defaultSine);

    gestures.clear();
    setParameter (carrierFreeDrawParamId (5), 60.0f);
    dispatchPendingMessages();
    // After the three rounds, a host change to a step must leave bar 5 at the sine's value.
    EXPECT_EQ ((int) barsOf (display)[5]->getValue(), defaultSine[5]) << "bar 5 still follows its free-draw step";

    const auto before = plainValue (carrierFreeDrawParamId (9));
    barsOf (display)[9]->setValue (50.0, juce::sendNotificationSync);
    // Moving a bar must change no parameter and record no gesture, so no attachment from any round
    // is left behind.
    EXPECT_EQ (plainValue (carrierFreeDrawParamId (9)), before) << "bar 9 still writes its free-draw step";
    EXPECT_EQ (gestures.sequenceFor (carrierFreeDrawParamId (9)), "");

    // The refresh takes over again and puts the computed value back.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return barValuesOf (display) == defaultSine; }, 1000));

    // The same flag again refreshes the bars at once, without waiting for the timer.
    setParameter (ParamIds::carrierPulseWidth, 20.0f);
    setParameter (ParamIds::carrierMode, 2.0f);
    // The bars still show the sine here, so the pulse seen after the next call comes from that
    // call, not from a timer tick.
    ASSERT_EQ (barValuesOf (display), defaultSine);
    display.setFreeDrawEnabled (false);
    EXPECT_EQ (barValuesOf (display), pulse (20));
    EXPECT_TRUE (display.isTimerRunning());
}

// Mode 1 has no overlay, so the free-draw flag changes nothing.
TEST_F (WaveDisplay, ModulationDisplayIgnoresFreeDrawingAndAlwaysPolls)
{
    WaveDisplayComponent display (apvts, 1);
    display.setSize (252, 168);
    display.setFreeDrawEnabled (true);

    EXPECT_EQ (overlayOf (display), nullptr);
    EXPECT_TRUE (display.isTimerRunning());
    // The default modulation curve matches the Triangle row.
    EXPECT_EQ (barValuesOf (display), curveCases[0].bars);

    setParameter (ParamIds::modWaveType, 4.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return barValuesOf (display) == curveCases[4].bars; }, 1000));
}

TEST_F (WaveDisplay, BarsAreMouseTransparentWholeStepSlidersWithoutTextOrWheel)
{
    for (const int mode : { 0, 1 })
    {
        WaveDisplayComponent display (apvts, mode);
        const auto bars = barsOf (display);
        // One bar per carrier step, or per modulation table entry.
        ASSERT_EQ (bars.size(), mode == 0 ? 64u : 32u);

        for (auto* bar : bars)
        {
            EXPECT_EQ (bar->getSliderStyle(), juce::Slider::LinearVertical);
            EXPECT_EQ (bar->getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_EQ (bar->getRange(), juce::Range<double> (0.0, 63.0));
            EXPECT_EQ (bar->getInterval(), 1.0);
            EXPECT_FALSE (bar->isScrollWheelEnabled());
            EXPECT_TRUE (bar->isEnabled() && bar->isVisible());

            // Both start true, so the check passes only if the getter writes false to each.
            bool self = true, children = true;
            bar->getInterceptsMouseClicks (self, children);
            EXPECT_FALSE (self || children);
        }
    }
}

TEST_F (WaveDisplay, BarsShareTheInnerWidthAndTheOverlayCoversTheWholeInnerArea)
{
    for (const auto& c : layoutCases)
    {
        WaveDisplayComponent display (apvts, c.mode);
        display.setSize (c.width, c.height);
        display.resized();

        const auto where = std::to_string (c.width) + " x " + std::to_string (c.height);
        const auto bars = barsOf (display);
        for (size_t i = 0; i < bars.size(); ++i)
            ASSERT_EQ (bars[i]->getBounds(), Rect (c.barX0 + (int) i * c.barPer, 4, c.barPer, c.barHeight)) << where << ", bar " << i;

        // Only the modulation display may lack an overlay.
        if (auto* overlay = overlayOf (display))
            EXPECT_EQ (overlay->getBounds(), c.overlay) << where;
        else
            EXPECT_EQ (c.mode, 1) << where;
    }
}

TEST_F (WaveDisplay, PanelIsTheThemesTrackBackgroundWithAnOutline)
{
    // Theme 1 is applied to the test's look-and-feel, which is also used for rendering below.
    selectTheme (1);
    WaveDisplayComponent display (apvts, 0);
    display.setSize (360, 240);

    const auto image = renderComponent (display, lookAndFeel);
    // The last bar ends at 4 + 64 * 5 = 324, so x 340 shows the panel itself.
    EXPECT_TRUE (pixelNear (image, 340, 120, palette().trackBackground)) << "the free strip right of the bars";
    // The top row and the right column both belong to the outline.
    EXPECT_TRUE (pixelNear (image, 180, 0, palette().outline));
    EXPECT_TRUE (pixelNear (image, 359, 120, palette().outline));
    // A top-left pixel that is not fully opaque shows the corners are rounded.
    EXPECT_LT (maxAlpha (image, { 0, 0, 1, 1 }), 255) << "rounded corners";
}
