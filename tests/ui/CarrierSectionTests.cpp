/*
 * Tests for the carrier section component. They cover where its children sit at several sizes and
 * which control-panel page each carrier mode shows. They also cover how mode changes from the
 * host, the combo box or a missing parameter drive the page and the wave display, the captions and
 * parameter links of every control, the rendered bar picture, and how a free-draw stroke ends when
 * the mode leaves Free Draw. The helpers snapshot a whole layout or page set in one value, so each
 * test compares it at once against the tables below. The tables are indexed by the mode's plain
 * value, 0 to 3.
 */
#include "UiTestSupport.h"
#include "WaveDisplayProbe.h"

#include "ParameterTreeFixture.h"
#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "ui/BipolarMorphProperty.h"
#include "ui/CarrierSectionComponent.h"

#include <array>
#include <vector>

namespace
{
using VelmoraFDS::UI::CarrierControlPanel;
using VelmoraFDS::UI::CarrierSectionComponent;
using VelmoraFDS::UI::WaveDisplayComponent;
using Rect = juce::Rectangle<int>;

// Bounds of the eight section children in one value, so a whole layout can be checked against one
// table row.
struct SectionRects
{
    Rect label, attack, decay, sustain, release, mode, display, panel;
};

SectionRects rectsOf (const CarrierSectionComponent& s)
{
    // The order here must match the field order of SectionRects, because the aggregate is filled
    // by position.
    return { s.sectionLabel.getBounds(), s.attackControl.getBounds(), s.decayControl.getBounds(),
             s.sustainControl.getBounds(), s.releaseControl.getBounds(), s.modeControl.getBounds(),
             s.waveDisplay.getBounds(), s.controlPanel.getBounds() };
}

void expectRects (const SectionRects& actual, const SectionRects& expected, const std::string& where)
{
    // One expectation per child, so a failure names the child and prints its actual bounds;
    // `where` tells which case failed.
    EXPECT_EQ (actual.label, expected.label) << where << ": sectionLabel " << actual.label.toString();
    EXPECT_EQ (actual.attack, expected.attack) << where << ": attackControl " << actual.attack.toString();
    EXPECT_EQ (actual.decay, expected.decay) << where << ": decayControl " << actual.decay.toString();
    EXPECT_EQ (actual.sustain, expected.sustain) << where << ": sustainControl " << actual.sustain.toString();
    EXPECT_EQ (actual.release, expected.release) << where << ": releaseControl " << actual.release.toString();
    EXPECT_EQ (actual.mode, expected.mode) << where << ": modeControl " << actual.mode.toString();
    EXPECT_EQ (actual.display, expected.display) << where << ": waveDisplay " << actual.display.toString();
    EXPECT_EQ (actual.panel, expected.panel) << where << ": controlPanel " << actual.panel.toString();
}

// The layout at 458 x 566. The label is 22 tall, then there is an 8 px gap, four 28 px envelope
// rows from 30 to 142, then the mode row at 144 and the display at 174. The display's 240 rows end
// at 414 and the panel at 416 ends at 536. The 360 px display is centred at x (458 - 360) / 2 =
// 49, and the last 30 px stay empty.
const SectionRects editorRects {
    { 0, 0, 458, 22 }, { 0, 30, 458, 28 }, { 0, 58, 458, 28 }, { 0, 86, 458, 28 }, { 0, 114, 458, 28 },
    { 0, 144, 458, 28 }, { 49, 174, 360, 240 }, { 0, 416, 458, 120 }
};

struct SizeCase
{
    // The section size to apply and the layout expected at it.
    int width, height;
    SectionRects rects;
};

// In the 300 px case the display slot runs from 174 to 300, which is 126 px, so centring 240 gives
// 174 + (126 - 240) / 2 = 117. At width 300 the display is only as wide as the section, at x 0.
const SizeCase sizeCases[] {
    { 458, 566, editorRects },
    { 458, 570, editorRects },   // Custom mode's taller editor: the rest stays empty
    // A short slot: the display keeps 240 and is centred on the 126 px left; no room for the panel.
    { 458, 300, { { 0, 0, 458, 22 }, { 0, 30, 458, 28 }, { 0, 58, 458, 28 }, { 0, 86, 458, 28 }, { 0, 114, 458, 28 },
                  { 0, 144, 458, 28 }, { 49, 117, 360, 240 }, { 0, 300, 458, 0 } } },
    { 300, 536, { { 0, 0, 300, 22 }, { 0, 30, 300, 28 }, { 0, 58, 300, 28 }, { 0, 86, 300, 28 }, { 0, 114, 300, 28 },
                  { 0, 144, 300, 28 }, { 0, 174, 300, 240 }, { 0, 416, 300, 120 } } },
};

// What the panel shows, one flag per page child: strip, preset, morph, pulse width, placeholder.
using Pages = std::array<bool, 5>;

// The order here matches the Pages comment, and std::array equality compares all five flags at
// once.
Pages visiblePages (const CarrierControlPanel& p)
{
    return { p.additiveStrip.isVisible(), p.presetControl.isVisible(), p.morphControl.isVisible(),
             p.pulseWidthControl.isVisible(), p.freeDrawPlaceholder.isVisible() };
}

// One row per carrier mode: Additive shows the strip, Preset Morph shows preset and morph, Pulse
// Shape shows pulse width, and Free Draw shows the placeholder.
const Pages pagesByMode[] {
    { true, false, false, false, false },
    { false, true, true, false, false },
    { false, false, false, true, false },
    { false, false, false, false, true },
};

// The framework's vertical slider sits 2 px in from each end of the bar (its thumb radius);
// the look-and-feel fills from the value's position down to 5 px above the slider's bottom.
// The thumb and the fill's rounded ends cost a few pixels, under the 3.6 px of one step.
int expectedFillHeight (int value)
{
    // Worked values: 63 gives round(228) - 5 = 223, clamped to 218; 32 gives round(115.8) - 5 =
    // 111; 0 gives -5, clamped to 0.
    return juce::jlimit (0, 218, juce::roundToInt (value * 228.0 / 63.0) - 5);
}

using CarrierSection = UiTest;
} // namespace

// The parameter is set before the section is built, so the page comes from the stored value at
// construction. The wave display's timer runs in every mode but Free Draw.
TEST_F (CarrierSection, ChildrenTakeTheirRowsAndThePanelShowsTheStoredModesPage)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        setParameter (ParamIds::carrierMode, (float) mode);
        CarrierSectionComponent section (apvts);
        section.setSize (458, 566);

        const auto where = "opened in mode " + std::to_string (mode);
        expectRects (rectsOf (section), editorRects, where);
        EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[mode]) << where;
        EXPECT_EQ (isFreeDrawing (section.waveDisplay), mode == 3) << where;
        EXPECT_EQ (section.waveDisplay.isTimerRunning(), mode != 3) << where;

        // Every page is laid out, shown or not.
        const auto& panel = section.controlPanel;
        // These bounds are relative to the panel: the strip fills it, preset and pulse width share
        // the top row, and morph and the placeholder start at 28, with the placeholder taking the
        // remaining 120 - 28 = 92.
        EXPECT_EQ (panel.additiveStrip.getBounds(), Rect (0, 0, 458, 120)) << where;
        EXPECT_EQ (panel.presetControl.getBounds(), Rect (0, 0, 458, 28)) << where;
        EXPECT_EQ (panel.morphControl.getBounds(), Rect (0, 28, 458, 28)) << where;
        EXPECT_EQ (panel.pulseWidthControl.getBounds(), Rect (0, 0, 458, 28)) << where;
        EXPECT_EQ (panel.freeDrawPlaceholder.getBounds(), Rect (0, 28, 458, 92)) << where;
    }
}

TEST_F (CarrierSection, LayoutCutsRowsFromTheTopAndCentresTheDisplayOnItsSlot)
{
    // Each size uses a new section, so no earlier layout carries over.
    for (const auto& c : sizeCases)
    {
        CarrierSectionComponent section (apvts);
        section.setSize (c.width, c.height);
        expectRects (rectsOf (section), c.rects, std::to_string (c.width) + " x " + std::to_string (c.height));
    }
}

// Each drawbar starts 2 px in and gets `per` pixels. At 458, eight bars of 56 end at 450. At
// widths 10 and 3 each bar still gets 1 px, so at width 3 the later bars lie past the strip's
// edge. A height of 0 gives bars of height 0.
TEST_F (CarrierSection, DrawbarsShareTheStripWidthFromTwoPixelsIn)
{
    struct StripCase { int width, height, per; };
    for (const auto c : { StripCase { 458, 120, 56 }, StripCase { 10, 50, 1 }, StripCase { 3, 0, 1 } })
    {
        CarrierControlPanel::AdditiveStrip strip (apvts);
        strip.setSize (c.width, c.height);
        strip.resized();

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (strip.drawbars[(size_t) i]->getBounds(), Rect (2 + i * c.per, 0, c.per, c.height))
                << c.width << " x " << c.height << ", drawbar " << i;
    }
}

// A change from another thread reaches the page only through the message loop, so the test waits.
// The message-thread change just after it is checked at once.
TEST_F (CarrierSection, PageAndDisplayFollowTheHostsModeChanges)
{
    CarrierSectionComponent section (apvts);
    section.setSize (458, 566);

    setParameterFromAnotherThread (ParamIds::carrierMode, 3.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return visiblePages (section.controlPanel) == pagesByMode[3]; }));
    EXPECT_TRUE (isFreeDrawing (section.waveDisplay));

    setParameter (ParamIds::carrierMode, 1.0f);
    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[1]);
    EXPECT_FALSE (isFreeDrawing (section.waveDisplay)) << "leaving Free Draw ends free drawing";
    EXPECT_TRUE (section.waveDisplay.isTimerRunning());

    // A choice in the box writes the parameter first, then the page follows it.
    section.modeControl.comboBox.setSelectedId (3, juce::sendNotificationSync);
    // Combo ids start at 1, so id 3 writes mode 2 and id 1 below gives mode 0.
    EXPECT_EQ (plainValue (ParamIds::carrierMode), 2.0f);
    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[2]);

    section.modeControl.comboBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[0]);
}

// Setting a drawbar leaves the display's bars unchanged until some refresh runs. Calling the mode
// handler forces that refresh even though the page does not change.
TEST_F (CarrierSection, ModeHandlerReappliesTheDisplayEvenWhenThePageStays)
{
    CarrierSectionComponent section (apvts);
    section.setSize (458, 566);
    ASSERT_EQ (barValuesOf (section.waveDisplay), defaultSine);

    setParameter (ParamIds::carrierDrawbar (1), 1.0f);
    ASSERT_EQ (barValuesOf (section.waveDisplay), defaultSine) << "no refresh has run yet";

    // Still Additive: the page stays, but the display refreshes at once.
    section.modeControl.comboBox.onChange();
    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[0]);
    // A display built after the drawbar change reads the current parameters, so it is the
    // reference for what the refreshed display must show.
    WaveDisplayComponent fresh (apvts, 0);
    EXPECT_NE (barValuesOf (fresh), defaultSine);
    EXPECT_EQ (barValuesOf (section.waveDisplay), barValuesOf (fresh));
    EXPECT_TRUE (section.waveDisplay.isTimerRunning());
}

// The box is set to Free Draw without notification, so only the handler runs. It must keep mode 1
// because it reads the stored parameter.
TEST_F (CarrierSection, ModeHandlerReadsTheParameterNotTheBox)
{
    setParameter (ParamIds::carrierMode, 1.0f);
    CarrierSectionComponent section (apvts);
    section.setSize (458, 566);
    ASSERT_EQ (visiblePages (section.controlPanel), pagesByMode[1]);

    // The box shows Free Draw without having written the parameter.
    section.modeControl.comboBox.setSelectedId (4, juce::dontSendNotification);
    section.modeControl.comboBox.onChange();

    EXPECT_EQ (plainValue (ParamIds::carrierMode), 1.0f);
    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[1]);
    EXPECT_FALSE (isFreeDrawing (section.waveDisplay));
}

TEST_F (CarrierSection, ControlsCarryTheirCaptionsAndParameters)
{
    CarrierSectionComponent section (apvts);
    auto& panel = section.controlPanel;
    EXPECT_EQ (section.sectionLabel.getText(), "Carrier");

    // A row pairs a caption with its slider, its parameter and a value inside that parameter's
    // range. Morph is bipolar, hence -0.5.
    struct Row { juce::Label& label; juce::Slider& slider; const char* caption; juce::String id; float value; };
    std::vector<Row> rows {
        { section.attackControl.label, section.attackControl.slider, "Attack", ParamIds::carrierA, 1.25f },
        { section.decayControl.label, section.decayControl.slider, "Decay", ParamIds::carrierD, 2.5f },
        { section.sustainControl.label, section.sustainControl.slider, "Sustain", ParamIds::carrierS, 0.25f },
        { section.releaseControl.label, section.releaseControl.slider, "Release", ParamIds::carrierR, 3.0f },
        { panel.morphControl.label, panel.morphControl.slider, "Morph", ParamIds::carrierMorphAmount, -0.5f },
        { panel.pulseWidthControl.label, panel.pulseWidthControl.slider, "Pulse width", ParamIds::carrierPulseWidth, 17.0f },
    };

    // The footage captions of drawbars 0 to 7, in order.
    const char* const footages[] { "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1 1/7'", "1'" };
    for (int i = 0; i < 8; ++i)
    {
        auto& drawbar = *panel.additiveStrip.drawbars[(size_t) i];
        // Each drawbar gets a distinct value, 0.1 to 0.8, so a slider wired to the wrong drawbar
        // would show the wrong number.
        rows.push_back ({ drawbar.label, drawbar.slider, footages[i], ParamIds::carrierDrawbar (i), 0.1f * (float) (i + 1) });
    }

    for (const auto& row : rows)
    {
        EXPECT_EQ (row.label.getText(), juce::String::fromUTF8 (row.caption)) << row.id;
        // The slider must follow a parameter write made outside the UI.
        setParameter (row.id, row.value);
        EXPECT_NEAR (row.slider.getValue(), row.value, 1.0e-4) << row.id;
    }

    // Only the morph slider carries the bipolar property; the plain sliders checked below lack the
    // key entirely.
    EXPECT_TRUE ((bool) panel.morphControl.slider.getProperties()[VelmoraFDS::UI::bipolarMorphProperty]);
    for (auto* plain : { &section.attackControl, &section.sustainControl, &panel.pulseWidthControl })
        EXPECT_FALSE (plain->slider.getProperties().contains (VelmoraFDS::UI::bipolarMorphProperty));

    EXPECT_EQ (section.modeControl.label.getText(), "Wave mode");
    EXPECT_EQ (section.modeControl.comboBox.getItemText (3), "Free Draw");
    EXPECT_EQ (panel.presetControl.label.getText(), "Preset");
    setParameter (ParamIds::carrierPreset, 2.0f);
    // Preset value 2 shows as combo id 3, again because ids start at 1.
    EXPECT_EQ (panel.presetControl.comboBox.getSelectedId(), 3);

    // Both flags start true, so the check passes only if the call writes false to each.
    bool self = true, children = true;
    panel.freeDrawPlaceholder.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "strokes below the display reach nothing";
    EXPECT_EQ (panel.freeDrawPlaceholder.getNumChildComponents(), 0);
}

TEST_F (CarrierSection, MissingModeParameterShowsTheDrawbars)
{
    // The tree is built without carrierMode, and the section falls back to the Additive page with
    // no free drawing.
    ParameterTreeHost host (withoutParameter (ParamIds::carrierMode));
    CarrierSectionComponent section (host.tree);

    EXPECT_EQ (visiblePages (section.controlPanel), pagesByMode[0]);
    EXPECT_FALSE (isFreeDrawing (section.waveDisplay));
}

TEST_F (CarrierSection, PictureShowsTheWaveAsBarsInTheThemesColours)
{
    struct PictureCase { int theme; int pulseWidth; }; // pulse width 0: the default sine
    // Pulse width 20 in Pulse Shape mode draws bars 0 to 19 full and the rest empty. Pulse width 0
    // leaves the default sine in mode 0.
    for (const auto c : { PictureCase { 0, 0 }, PictureCase { 1, 20 } })
    {
        // The theme is chosen before the section is built, so the render uses its palette.
        selectTheme (c.theme);
        if (c.pulseWidth > 0)
        {
            setParameter (ParamIds::carrierPulseWidth, (float) c.pulseWidth);
            setParameter (ParamIds::carrierMode, 2.0f);
        }

        CarrierSectionComponent section (apvts);
        section.setSize (458, 566);
        const auto image = renderComponent (section, lookAndFeel);
        const auto where = "theme " + std::to_string (c.theme);

        // The display's panel, right of the last bar and along its top edge.
        EXPECT_TRUE (pixelNear (image, 49 + 340, 174 + 120, palette().trackBackground)) << where;
        // Two panel samples: past the last bar at x 389 the track background shows, and the top
        // edge at y 174 is drawn in the outline colour.
        EXPECT_TRUE (pixelNear (image, 49 + 180, 174, palette().outline)) << where;

        for (int i = 0; i < 64; ++i)
        {
            const auto shown = c.pulseWidth > 0 ? (i < c.pulseWidth ? 63 : 0) : defaultSine[(size_t) i];
            // The column is one pixel wide, 2 px into bar i, whose 5 px slot starts at the
            // overlay's inset x 53. It spans the overlay's 232 rows from y 178, and the highlight
            // pixels counted in it are compared with the expected fill height within 4.
            const Rect column (49 + 4 + 5 * i + 2, 174 + 4, 1, 232);
            const auto filled = countPixelsNear (image, column, palette().highlight, 8);
            EXPECT_NEAR (filled, expectedFillHeight (shown), 4) << where << ", bar " << i << " at " << shown;
        }
    }
}

TEST_F (CarrierSection, LeavingFreeDrawInMidStrokeEndsTheStrokeUntilTheNextPress)
{
    // Section coordinates of step s drawn at value v: the overlay sits at (49 + 4, 174 + 4), 352 x 232.
    const auto pointFor = [] (int step, int value) {
        // The x is the centre of a step's 5 px column. The y rises from the overlay's bottom row
        // at 409; for example, value 20 gives 409 - round(73.3) = 336.
        return juce::Point<float> ((float) (53 + step * 5 + 2), (float) (178 + 231 - juce::roundToInt (value * 231 / 63.0)));
    };
    // Every step starts at 5, so steps the stroke never touched stay distinguishable from drawn
    // ones.
    constexpr int baseline = 5;

    struct SwitchCase
    {
        bool fromHostThread;
        std::vector<int> modesInMidStroke; // the last one holds when the drag goes on
    };
    // The three cases are: a switch to Additive on the message thread, a switch to Pulse Shape
    // from the host thread, and a switch to Preset Morph and back to Free Draw from the host
    // thread. The last shows that returning to Free Draw during the same drag does not resume the
    // stroke.
    const SwitchCase cases[] { { false, { 0 } }, { true, { 2 } }, { true, { 1, 3 } } };

    for (const auto& c : cases)
    {
        const auto where = std::string (c.fromHostThread ? "host thread" : "message thread") + ", to mode "
                           + std::to_string (c.modesInMidStroke.back());
        for (int step = 0; step < 64; ++step)
            setParameter (carrierFreeDrawParamId (step), (float) baseline);
        setParameter (ParamIds::carrierMode, 3.0f);

        CarrierSectionComponent section (apvts);
        section.setSize (458, 566);
        section.setVisible (true);
        SyntheticMouse mouse (section);
        gestures.clear();

        // Dragging from step 38 at 20 to step 40 at 30 fills the steps in between, giving 20, 25
        // and 30. Step 40's gesture is still open when the mode changes.
        mouse.press (pointFor (38, 20));
        mouse.dragTo (pointFor (40, 30));
        ASSERT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (40)), "begin change") << where;

        for (const auto mode : c.modesInMidStroke)
        {
            if (c.fromHostThread)
                setParameterFromAnotherThread (ParamIds::carrierMode, (float) mode);
            else
                setParameter (ParamIds::carrierMode, (float) mode);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return isFreeDrawing (section.waveDisplay) == (mode == 3); })) << where;
        }

        // The switch must close the gesture on every step the stroke touched, not only the last.
        for (int step = 38; step <= 40; ++step)
            EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (step)), "begin change end")
                << where << ": closed at the switch, step " << step;

        // The count taken at the switch lets the test prove the later moves emit no gestures.
        // Steps outside 38 to 40 keep the baseline.
        const auto eventsAtTheSwitch = gestures.events().size();
        mouse.dragTo (pointFor (45, 60));
        mouse.dragTo (pointFor (30, 50));
        mouse.release();
        EXPECT_EQ (gestures.events().size(), eventsAtTheSwitch) << where << ": the rest of the drag writes nothing";
        for (int step = 30; step <= 45; ++step)
            EXPECT_EQ (juce::roundToInt (plainValue (carrierFreeDrawParamId (step))), step >= 38 && step <= 40 ? 20 + (step - 38) * 5 : baseline)
                << where << ", step " << step;

        // The next press in Free Draw draws again, with gestures of its own.
        setParameter (ParamIds::carrierMode, 3.0f);
        gestures.clear();
        // A fresh press at step 50 that ends at value 40 must write 40 inside a complete begin,
        // change and end gesture.
        mouse.drag (pointFor (50, 10), pointFor (50, 40), 2);
        EXPECT_EQ (gestures.gestureShapeFor (carrierFreeDrawParamId (50)), "begin change end") << where;
        EXPECT_EQ (juce::roundToInt (plainValue (carrierFreeDrawParamId (50))), 40) << where;
    }
}
