/*
 * Tests the modulator section on a real processor's parameters. They cover its defaults, its
 * layout in both modes, wave-type clicks and the gestures they record, how the opcode rows are
 * shown and hidden, and how the rate/depth ranges follow the Use choice and clamp the values. They
 * also cover fallbacks when a parameter is missing or of another kind, and host changes made from
 * another thread that reach the section only through the message thread. Most tests open the
 * section, clear the recorded gestures, act, and then compare the recorded events as strings.
 */
#include "ModulatorSectionTestSupport.h"
#include "WaveDisplayProbe.h"

#include "ParameterTreeFixture.h"
#include "engine/ParameterIds.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace
{
using VelmoraFDS::UI::ModulatorSectionComponent;
using Rect = juce::Rectangle<int>;
// Used both as the index of the Custom button and as the modWaveType value that selects it.
constexpr int custom = ModulatorSectionComponent::customWaveType;

// Match the plain values of modRateUse; the Use combo box numbers its items one higher, as the
// selector path shows.
enum Use { lfo = 0, fm = 1, off = 2 };

using ModulatorSection = ModulatorSectionTest;

// Truncates to int, so a slider over 30..4095 holding 256 gives "30..4095 at 256".
std::string rangeOf (const juce::Slider& slider)
{
    return std::to_string ((int) slider.getMinimum()) + ".." + std::to_string ((int) slider.getMaximum())
         + " at " + std::to_string ((int) slider.getValue());
}

// Returns the index of the only button that is on, -1 if none is on, or -2 as soon as a second one
// is on; a later on-button leaves -2 in place.
int selectedWaveType (const VelmoraFDS::UI::ModulatorSectionProbe& probe)
{
    int selected = -1;
    for (int i = 0; i < ModulatorSectionComponent::waveTypeCount; ++i)
        if (probe.waveTypeButton (i).getToggleState())
            selected = selected == -1 ? i : -2; // -2: more than one on
    return selected;
}
} // namespace

// Checks the labels, the shared radio group, the field and slider styles and the FM ranges on
// default parameters. It also checks that opening writes no gesture.
TEST_F (ModulatorSection, OpensOnDefaultsWithTriangleAndFmAndWritesNothing)
{
    openSection();
    const auto p = probe();

    EXPECT_EQ (p.sectionLabel().getText(), "Modulator");
    const char* texts[] { "Triangle", "Saw", "Sine", "Square", "Rise", "Fall", "Custom" };
    for (int i = 0; i < ModulatorSectionComponent::waveTypeCount; ++i)
    {
        EXPECT_EQ (p.waveTypeButton (i).getButtonText(), texts[i]);
        EXPECT_EQ (p.waveTypeButton (i).getRadioGroupId(), 90210);
        EXPECT_TRUE (p.waveTypeButton (i).getClickingTogglesState());
    }
    // Triangle, index 0, is the default wave type.
    EXPECT_EQ (selectedWaveType (p), 0);

    EXPECT_FALSE (p.opcodeEditor().isVisible());
    EXPECT_FALSE (p.opcodeErrorLabel().isVisible());
    EXPECT_FALSE (p.opcodeEditor().isMultiLine());
    EXPECT_FALSE (p.opcodeEditor().getReturnKeyStartsNewLine());
    EXPECT_FALSE (p.opcodeEditor().areScrollbarsShown());
    EXPECT_EQ (p.opcodeEditor().getFont().getHeight(), 14.0f);
    EXPECT_EQ (p.opcodeEditor().getFont().getStyleFlags(), (int) juce::Font::plain);
    for (auto* label : { &p.opcodeErrorLabel(), &p.rateLabel(), &p.depthLabel() })
        EXPECT_EQ (label->getJustificationType().getFlags(), (int) juce::Justification::centredLeft) << label->getText();
    EXPECT_EQ (p.rateUseControl().label.getText(), "Use");
    EXPECT_EQ (p.rateUseControl().comboBox.getText(), "FM");
    EXPECT_EQ (p.rateLabel().getText(), "Mod rate");
    EXPECT_EQ (p.depthLabel().getText(), "Mod depth");
    EXPECT_EQ (rangeOf (p.rateSlider()), "30..4095 at 256");
    EXPECT_EQ (rangeOf (p.depthSlider()), "0..63 at 0");
    EXPECT_TRUE (p.rateSlider().isVisible() && p.depthSlider().isVisible() && p.depthLabel().isVisible());
    for (auto* slider : { &p.rateSlider(), &p.depthSlider() })
    {
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_TRUE (slider->isTextBoxEditable());
        EXPECT_EQ (slider->getTextBoxWidth(), 80);
        EXPECT_EQ (slider->getTextBoxHeight(), 28);
        EXPECT_FALSE (slider->isScrollWheelEnabled());
    }

    EXPECT_EQ (p.attackControl().label.getText(), "Attack");
    EXPECT_EQ (p.releaseControl().label.getText(), "Release");
    // The height with the opcode rows hidden; showing them raises it to 540.
    EXPECT_EQ (section->getPreferredHeight(), 492);
    EXPECT_TRUE (gestures.events().empty()) << describeEvents();

    // Sizing the section (openSection did, after setting the callback) asks the editor for
    // no new size; only a change of the opcode rows does.
    section->setSize (306, 570);
    section->setSize (306, 566);
    EXPECT_EQ (layoutChanges, 0);
    // A section built directly has an empty callback, so calling it would need the editor to set
    // it first.
    EXPECT_FALSE ((bool) ModulatorSectionComponent (apvts).onLayoutChanged) << "left for the editor to set";
}

TEST_F (ModulatorSection, ChildrenTakeTheirRectanglesInBothLayouts)
{
    // Each child's expected rectangle at 306 x 566 with the rows hidden and at 306 x 570 in Custom
    // mode.
    struct Expected
    {
        const char* what;
        std::function<juce::Component&()> child;
        Rect normal, customMode;
    };

    openSection();
    const auto p = probe();
    // In Custom mode the field (291, height 26) and the error line (320, height 18) push every row
    // from Use down by 50: Use moves from 290 to 340, and release from 464 to 514.
    const Expected expected[] {
        { "heading", [&]() -> juce::Component& { return p.sectionLabel(); }, { 0, 0, 306, 22 }, { 0, 0, 306, 22 } },
        { "display", [&]() -> juce::Component& { return p.waveDisplay(); }, { 27, 30, 252, 168 }, { 27, 30, 252, 168 } },
        { "Triangle", [&]() -> juce::Component& { return p.waveTypeButton (0); }, { 2, 201, 98, 26 }, { 2, 201, 98, 26 } },
        { "Saw", [&]() -> juce::Component& { return p.waveTypeButton (1); }, { 104, 201, 98, 26 }, { 104, 201, 98, 26 } },
        { "Sine", [&]() -> juce::Component& { return p.waveTypeButton (2); }, { 206, 201, 98, 26 }, { 206, 201, 98, 26 } },
        { "Square", [&]() -> juce::Component& { return p.waveTypeButton (3); }, { 2, 231, 98, 26 }, { 2, 231, 98, 26 } },
        { "Rise", [&]() -> juce::Component& { return p.waveTypeButton (4); }, { 104, 231, 98, 26 }, { 104, 231, 98, 26 } },
        { "Fall", [&]() -> juce::Component& { return p.waveTypeButton (5); }, { 206, 231, 98, 26 }, { 206, 231, 98, 26 } },
        { "Custom", [&]() -> juce::Component& { return p.waveTypeButton (6); }, { 2, 261, 98, 26 }, { 2, 261, 98, 26 } },
        { "field", [&]() -> juce::Component& { return p.opcodeEditor(); }, {}, { 0, 291, 306, 26 } },
        { "error line", [&]() -> juce::Component& { return p.opcodeErrorLabel(); }, {}, { 0, 320, 306, 18 } },
        { "Use", [&]() -> juce::Component& { return p.rateUseControl(); }, { 0, 290, 306, 28 }, { 0, 340, 306, 28 } },
        { "rate caption", [&]() -> juce::Component& { return p.rateLabel(); }, { 0, 321, 60, 26 }, { 0, 371, 60, 26 } },
        { "rate slider", [&]() -> juce::Component& { return p.rateSlider(); }, { 68, 321, 238, 26 }, { 68, 371, 238, 26 } },
        { "depth caption", [&]() -> juce::Component& { return p.depthLabel(); }, { 0, 351, 60, 26 }, { 0, 401, 60, 26 } },
        { "depth slider", [&]() -> juce::Component& { return p.depthSlider(); }, { 68, 351, 238, 26 }, { 68, 401, 238, 26 } },
        { "attack", [&]() -> juce::Component& { return p.attackControl(); }, { 0, 380, 306, 28 }, { 0, 430, 306, 28 } },
        { "decay", [&]() -> juce::Component& { return p.decayControl(); }, { 0, 408, 306, 28 }, { 0, 458, 306, 28 } },
        { "sustain", [&]() -> juce::Component& { return p.sustainControl(); }, { 0, 436, 306, 28 }, { 0, 486, 306, 28 } },
        { "release", [&]() -> juce::Component& { return p.releaseControl(); }, { 0, 464, 306, 28 }, { 0, 514, 306, 28 } },
    };

    ASSERT_EQ (section->getBounds(), Rect (0, 0, 306, 566));
    for (const auto& e : expected)
    {
        // The field and the error line have no normal rectangle, since they are hidden outside
        // Custom mode.
        if (! e.normal.isEmpty())
        {
            EXPECT_EQ (e.child().getBounds(), e.normal) << e.what << " at 306 x 566: " << e.child().getBounds().toString();
        }
    }

    // After the click the section is resized to 570, as the editor does when the rows appear.
    clickWaveType (custom);
    section->setSize (306, 570);
    for (const auto& e : expected)
        EXPECT_EQ (e.child().getBounds(), e.customMode) << e.what << " at 306 x 570: " << e.child().getBounds().toString();
}

TEST_F (ModulatorSection, NarrowSectionGivesTheDisplayItsWholeWidthAndNoChildANegativeSize)
{
    openSection();

    // At width 200 the row splits into cells of 66, 66 and 68. Each button is inset 2 on both
    // sides, so the third one spans 134 to 198.
    section->setSize (200, 566);
    EXPECT_EQ (probe().waveDisplay().getBounds(), Rect (0, 30, 200, 168));
    EXPECT_EQ (probe().waveTypeButton (2).getBounds(), Rect (134, 201, 64, 26)); // the third cell takes the rest, 68

    // Degenerate sizes are zero, narrower than one button, and shorter than the content. None may
    // produce a negative child size, and the display keeps its height of 168 in every case.
    for (auto size : { Rect (0, 0, 0, 0), Rect (0, 0, 3, 40), Rect (0, 0, 306, 100) })
    {
        section->setSize (size.getWidth(), size.getHeight());
        for (auto* child : section->getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString() << ": " << child->getBounds().toString();
        EXPECT_EQ (probe().waveDisplay().getHeight(), 168);
    }
}

TEST_F (ModulatorSection, DisplayShowsTheCurveOfTheTableThatIsTyped)
{
    // Setting the wave type before opening makes the section open in Custom mode, showing one bar
    // per entry, 32 in all.
    setParameter (ParamIds::modWaveType, (float) custom);
    openSection();
    EXPECT_EQ (barsOf (probe().waveDisplay()).size(), 32u);

    typeOpcodes (juce::String::repeatedString ("3", 32)); // +4 at every entry: a rising saw that wraps
    // The expected bars are 34 to 62 in steps of 2 (15 bars), then 0 to 32 (17 bars), which makes
    // 32.
    std::vector<int> saw;
    for (int v = 34; v <= 62; v += 2)
        saw.push_back (v);
    for (int v = 0; v <= 32; v += 2)
        saw.push_back (v);

    // Polls because the display may update asynchronously; the default timeout is 2000 ms.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return barValuesOf (probe().waveDisplay()) == saw; }));
}

// A preset click records modLastPresetWaveType first and then modWaveType, each in its own
// begin-change-end gesture.
TEST_F (ModulatorSection, ClickingAPresetWaveWritesTheLastPresetAndThenTheWaveType)
{
    openSection();
    gestures.clear();

    clickWaveType (1);
    EXPECT_EQ (describeEvents(),
               "modLastPresetWaveType begin, modLastPresetWaveType change, modLastPresetWaveType end, "
               "modWaveType begin, modWaveType change, modWaveType end");
    EXPECT_EQ (plainValue (ParamIds::modWaveType), 1.0f);
    EXPECT_EQ (plainValue (ParamIds::modLastPresetWaveType), 1.0f);
    EXPECT_EQ (selectedWaveType (probe()), 1);

    // The selected button clicked again writes its wave type once more, and nothing else.
    gestures.clear();
    // The last preset is already 1, so only the wave type is written again.
    clickWaveType (1);
    EXPECT_EQ (describeEvents(), "modWaveType begin, modWaveType change, modWaveType end");
    EXPECT_EQ (selectedWaveType (probe()), 1);
}

// Choosing Custom must leave the last preset (3) alone. A later preset click hides both rows,
// drops the height back to 492, asks for a new layout and records 5 as the last preset.
TEST_F (ModulatorSection, CustomShowsTheOpcodeRowsAndAPresetHidesThem)
{
    openSection();
    setParameter (ParamIds::modLastPresetWaveType, 3.0f);
    gestures.clear();

    clickWaveType (custom);
    EXPECT_EQ (describeEvents(), "modWaveType begin, modWaveType change, modWaveType end");
    EXPECT_EQ (plainValue (ParamIds::modLastPresetWaveType), 3.0f);
    EXPECT_TRUE (probe().opcodeEditor().isVisible());
    EXPECT_EQ (section->getPreferredHeight(), 540);
    EXPECT_GE (layoutChanges, 1);

    const auto changesBefore = layoutChanges;
    clickWaveType (5);
    EXPECT_FALSE (probe().opcodeEditor().isVisible());
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());
    EXPECT_EQ (section->getPreferredHeight(), 492);
    EXPECT_GT (layoutChanges, changesBefore);
    EXPECT_EQ (plainValue (ParamIds::modLastPresetWaveType), 5.0f);
}

TEST_F (ModulatorSection, HostChangesOfTheWaveTypeMoveTheSelectionWithoutWritingBack)
{
    openSection();
    gestures.clear();

    // A host change made on the message thread reaches the buttons at once; the one made from
    // another thread needs a dispatch first.
    setParameter (ParamIds::modWaveType, 4.0f);
    EXPECT_EQ (selectedWaveType (probe()), 4);

    setParameterFromAnotherThread (ParamIds::modWaveType, (float) custom);
    dispatchPendingMessages();
    EXPECT_EQ (selectedWaveType (probe()), custom);
    EXPECT_TRUE (probe().opcodeEditor().isVisible());

    // Only the host's own two changes: no gesture, nothing written back.
    EXPECT_EQ (describeEvents(), "modWaveType change, modWaveType change");
}

TEST_F (ModulatorSection, UseChangesSetTheSliderRangesAndPullRateAndDepthIn)
{
    // Each case gives the Use and values at opening, the Use changed to, and the values expected
    // after the pull into the new range. LFO ranges are 1..30 and 1..5; FM ranges are 30..4095 and
    // 0..63. For example, {fm, 256, 40} moving to LFO clamps to 30 and 5.
    struct Case
    {
        Use from;
        int rate, depth;
        Use to;
        int rateAfter, depthAfter;
    };

    const Case cases[] {
        { lfo, 12, 3, fm, 30, 3 },
        { fm, 256, 40, lfo, 30, 5 },
        { off, 20, 0, lfo, 20, 1 },
        { lfo, 30, 1, fm, 30, 1 },          // 30 belongs to both ranges
        { fm, 256, 40, off, 256, 40 },      // OFF clamps nothing
        { off, 4000, 0, lfo, 30, 1 },
        { off, 12, 63, fm, 30, 63 },
    };

    // The same change arrives through the combo box on the message thread, through the host on the
    // message thread, and through the host on another thread.
    enum class Path { useSelector, host, hostThread };
    for (auto path : { Path::useSelector, Path::host, Path::hostThread })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("path " + std::to_string ((int) path) + ", use " + std::to_string (c.from) + " -> " + std::to_string (c.to)
                          + ", rate " + std::to_string (c.rate) + ", depth " + std::to_string (c.depth));
            // Every starting value lies in the range of its starting Use, or that Use is OFF, so
            // opening pulls nothing in; the recorder is cleared anyway.
            setParameter (ParamIds::modRateUse, (float) c.from);
            setParameter (ParamIds::modRate, (float) c.rate);
            setParameter (ParamIds::modDepth, (float) c.depth);
            openSection();
            dispatchPendingMessages(); // the selector's attachment catches up
            gestures.clear();

            if (path == Path::useSelector)
                probe().rateUseControl().comboBox.setSelectedId (c.to + 1, juce::sendNotificationSync);
            else if (path == Path::host)
                setParameter (ParamIds::modRateUse, (float) c.to);
            else
                setParameterFromAnotherThread (ParamIds::modRateUse, (float) c.to);
            dispatchPendingMessages();

            EXPECT_EQ (plainValue (ParamIds::modRate), (float) c.rateAfter);
            EXPECT_EQ (plainValue (ParamIds::modDepth), (float) c.depthAfter);
            // Each parameter gets one gesture only when the clamp changed its value, otherwise
            // nothing at all.
            EXPECT_EQ (gestures.sequenceFor (ParamIds::modRate), c.rateAfter != c.rate ? "begin change end" : "");
            EXPECT_EQ (gestures.sequenceFor (ParamIds::modDepth), c.depthAfter != c.depth ? "begin change end" : "");

            const auto p = probe();
            EXPECT_TRUE (p.rateLabel().isVisible());
            // In OFF the rate caption stays visible while both sliders and the depth caption are
            // hidden.
            EXPECT_EQ (p.rateSlider().isVisible(), c.to != off);
            EXPECT_EQ (p.depthSlider().isVisible(), c.to != off);
            EXPECT_EQ (p.depthLabel().isVisible(), c.to != off);
            if (c.to == lfo)
            {
                EXPECT_EQ (rangeOf (p.rateSlider()), "1..30 at " + std::to_string (c.rateAfter));
                EXPECT_EQ (rangeOf (p.depthSlider()), "1..5 at " + std::to_string (c.depthAfter));
            }
            else if (c.to == fm)
            {
                EXPECT_EQ (rangeOf (p.rateSlider()), "30..4095 at " + std::to_string (c.rateAfter));
                EXPECT_EQ (rangeOf (p.depthSlider()), "0..63 at " + std::to_string (c.depthAfter));
            }
            // Closed every round, so the next round opens on the freshly set parameters.
            closeSection();
        }
    }
}

// Opening under LFO pulls rate 256 down to 30 and depth 0 up to 1. Each write is its own gesture,
// rate first.
TEST_F (ModulatorSection, OpeningPullsRateAndDepthIntoTheRangeOfTheUse)
{
    setParameter (ParamIds::modRateUse, (float) lfo);
    setParameter (ParamIds::modRate, 256.0f);
    setParameter (ParamIds::modDepth, 0.0f);
    gestures.clear();

    openSection();

    EXPECT_EQ (describeEvents(), "modRate begin, modRate change, modRate end, modDepth begin, modDepth change, modDepth end");
    EXPECT_EQ (plainValue (ParamIds::modRate), 30.0f);
    EXPECT_EQ (plainValue (ParamIds::modDepth), 1.0f);
    EXPECT_EQ (rangeOf (probe().rateSlider()), "1..30 at 30");
    EXPECT_EQ (rangeOf (probe().depthSlider()), "1..5 at 1");
}

TEST_F (ModulatorSection, HostRateOutsideTheRangeMovesTheSliderToTheEndWithoutWritingBack)
{
    setParameter (ParamIds::modRateUse, (float) lfo);
    openSection();
    gestures.clear();

    // A host value outside the LFO range only moves the slider to the nearest end. The parameter
    // keeps 1000 (and 60 below), and only the host's own changes are recorded.
    setParameter (ParamIds::modRate, 1000.0f);
    EXPECT_EQ (rangeOf (probe().rateSlider()), "1..30 at 30");

    setParameterFromAnotherThread (ParamIds::modDepth, 60.0f);
    dispatchPendingMessages();
    EXPECT_EQ (rangeOf (probe().depthSlider()), "1..5 at 5");

    EXPECT_EQ (plainValue (ParamIds::modRate), 1000.0f);
    EXPECT_EQ (plainValue (ParamIds::modDepth), 60.0f);
    EXPECT_EQ (describeEvents(), "modRate change, modDepth change");
}

TEST_F (ModulatorSection, EverySliderChangeWritesOnceInItsOwnGesture)
{
    openSection();
    gestures.clear();
    auto& rate = probe().rateSlider();

    // A drag: each value it passes is its own gesture.
    const auto track = rate.getBounds().withTrimmedRight (rate.getTextBoxWidth());
    // Moves 40 px right in 4 steps; every value the slider passes must form its own
    // begin-change-end group.
    SyntheticMouse (*section).drag (track.getCentre().toFloat(), track.getCentre().toFloat() + juce::Point<float> (40.0f, 0.0f), 4);
    const auto values = gestures.valuesFor (ParamIds::modRate);
    ASSERT_GE (values.size(), 2u);
    std::string expected;
    for (size_t i = 0; i < values.size(); ++i)
        expected += i == 0 ? "begin change end" : " begin change end";
    EXPECT_EQ (gestures.sequenceFor (ParamIds::modRate), expected);
    // The parameter ends on the value the slider shows.
    EXPECT_EQ (plainValue (ParamIds::modRate), (float) rate.getValue());

    // An entry in the value box.
    gestures.clear();
    probe().depthSlider().setValue (17.0, juce::sendNotificationSync);
    EXPECT_EQ (describeEvents(), "modDepth begin, modDepth change, modDepth end");
    EXPECT_EQ (plainValue (ParamIds::modDepth), 17.0f);
}

TEST_F (ModulatorSection, SliderChangeToTheParametersOwnValueWritesNothing)
{
    openSection();
    gestures.clear();

    // The host's change is still on its way to the slider when the user enters the same value.
    setParameterFromAnotherThread (ParamIds::modRate, 500.0f);
    // The slider still shows the old value, but the parameter already holds 500, so the section
    // writes nothing. The one recorded change is the host's own.
    probe().rateSlider().setValue (500.0, juce::sendNotificationSync);
    dispatchPendingMessages();

    EXPECT_EQ (describeEvents(), "modRate change");
    EXPECT_EQ (rangeOf (probe().rateSlider()), "30..4095 at 500");
}

TEST_F (ModulatorSection, HiddenSlidersWriteNothing)
{
    setParameter (ParamIds::modRateUse, (float) off);
    openSection();
    gestures.clear();

    // With Use OFF both sliders are hidden; changing them in code must record no event.
    probe().rateSlider().setValue (probe().rateSlider().getValue() + 1.0, juce::sendNotificationSync);
    probe().depthSlider().setValue (probe().depthSlider().getValue() + 1.0, juce::sendNotificationSync);

    EXPECT_TRUE (gestures.events().empty()) << describeEvents();
}

TEST_F (ModulatorSection, MissingOrMistypedParametersTakeTheirFallbacks)
{
    // The Triangle table with entry 3 changed, and optionally entry 5 set as well.
    const auto triangleWith = [] (char entry3, char entry5)
    {
        auto digits = triangleDigits();
        digits[3] = entry3;
        if (entry5 != 0)
            digits[5] = entry5;
        return digits;
    };

    struct FallbackCase
    {
        const char* id;
        std::vector<std::pair<const char*, float>> before; // set on the tree before opening
        int selected;                                      // the wave-type button shown on
        int preferredHeight;
        bool fieldShown;
        std::string fieldText;                             // at opening
        std::string typed;                                 // then typed, unless empty
        std::string written;                               // every event, opening and typing
    };

    const FallbackCase cases[] {
        // No wave type to read: Triangle shown, not Custom.
        { ParamIds::modWaveType, {}, 0, 492, false, "", "", "" },
        // Never read as on: the field starts empty and a valid text writes the entries only.
        { ParamIds::modCustomOpcodesActive, { { ParamIds::modWaveType, (float) custom } }, custom, 540, true, "",
          triangleWith ('2', 0), "modOpcode03 begin, modOpcode03 change, modOpcode03 end" },
        // Read as 0 and never written.
        { ParamIds::modOpcode (5), { { ParamIds::modWaveType, (float) custom }, { ParamIds::modCustomOpcodesActive, 1.0f } },
          custom, 540, true, triangleWith ('5', '0'),
          triangleWith ('2', '7'), "modOpcode03 begin, modOpcode03 change, modOpcode03 end" },
        // No use to clamp to or show: rate and depth outside both ranges stay, the sliders untouched.
        { ParamIds::modRateUse, { { ParamIds::modRate, 10.0f }, { ParamIds::modDepth, 10.0f } }, 0, 492, false, "", "", "" },
    };

    for (const auto& c : cases)
    {
        // Every case runs twice: once with the parameter removed from the tree and once with it
        // replaced by a parameter of another kind.
        for (const bool missing : { true, false })
        {
            const auto where = juce::String (c.id) + (missing ? " missing" : " of another kind");
            SCOPED_TRACE (where.toStdString());

            // A separate tree keeps the fixture's own parameters untouched; its recorder sees only
            // this tree's events.
            ParameterTreeHost host (missing ? withoutParameter (c.id) : withWrongKind (c.id));
            for (const auto& [id, value] : c.before)
                host.set (id, value);
            GestureRecorder hostGestures (host);

            section = std::make_unique<ModulatorSectionComponent> (host.tree);
            const juce::ScopeGuard closeFirst { [this] { closeSection(); } }; // before the tree goes
            // Sized to 570 in every case, so the layout depends on the fallbacks alone.
            section->setBounds (0, 0, 306, 570);
            section->setVisible (true);
            const auto p = probe();

            EXPECT_EQ (selectedWaveType (p), c.selected);
            EXPECT_EQ (section->getPreferredHeight(), c.preferredHeight);
            EXPECT_EQ (p.opcodeEditor().isVisible(), c.fieldShown);
            EXPECT_EQ (p.opcodeEditor().getText().toStdString(), c.fieldText);
            // With no Use to read, neither slider gets a use range; both stay at 0..10 at 0, and
            // the values of 10 are never clamped.
            if (juce::String (c.id) == ParamIds::modRateUse)
            {
                EXPECT_EQ (rangeOf (p.rateSlider()), "0..10 at 0");
                EXPECT_EQ (rangeOf (p.depthSlider()), "0..10 at 0");
            }

            if (! c.typed.empty())
                typeOpcodes (c.typed);

            // Formats the events like describeEvents, but from this case's own recorder.
            std::string written;
            for (const auto& event : hostGestures.events())
            {
                written += (written.empty() ? "" : ", ") + event.parameterId.toStdString();
                written += event.kind == ParameterEvent::Kind::gestureBegin ? " begin"
                         : event.kind == ParameterEvent::Kind::valueChange ? " change" : " end";
            }
            EXPECT_EQ (written, c.written);
        }
    }
}

//==============================================================================
TEST_F (ModulatorSection, WaveTypeChangedOnAnotherThreadReachesTheSectionOnTheMessageThread)
{
    openSection();
    gestures.clear();

    // Set from another thread; until the message thread runs, the section must not change.
    setParameterFromAnotherThread (ParamIds::modWaveType, (float) custom);

    // Nothing has been touched yet: the reaction waits for the message thread.
    EXPECT_EQ (selectedWaveType (probe()), 0);
    EXPECT_FALSE (probe().opcodeEditor().isVisible());
    EXPECT_EQ (layoutChanges, 0);

    dispatchPendingMessages();
    EXPECT_EQ (selectedWaveType (probe()), custom);
    EXPECT_TRUE (probe().opcodeEditor().isVisible());
    // The field is empty at this point, so the error line reports 0 digits.
    EXPECT_EQ (probe().opcodeErrorLabel().getText(), "Expected 32 digits (0-7), got 0.");
    // Exactly one layout call, and it came on the message thread.
    EXPECT_EQ (layoutChanges, 1);
    EXPECT_FALSE (layoutChangedOffTheMessageThread);
    EXPECT_EQ (describeEvents(), "modWaveType change");
}

TEST_F (ModulatorSection, SectionClosedWithReactionsStillQueuedRunsNone)
{
    openSection();
    gestures.clear();

    // Either would write "modRate" (the pull into the LFO range) or call back, were it run.
    setParameterFromAnotherThread (ParamIds::modRateUse, (float) lfo);
    setParameterFromAnotherThread (ParamIds::modWaveType, (float) custom);
    closeSection();
    dispatchPendingMessages();

    EXPECT_EQ (plainValue (ParamIds::modRate), 256.0f);
    EXPECT_EQ (layoutChanges, 0);
    EXPECT_EQ (describeEvents(), "modRateUse change, modWaveType change");
}

TEST_F (ModulatorSection, HostAutomationWhileSectionsOpenAndCloseIsSafe)
{
    std::atomic<bool> stop { false };
    auto* waveType = apvts.getParameter (ParamIds::modWaveType);
    auto* rateUse = apvts.getParameter (ParamIds::modRateUse);
    ASSERT_NE (waveType, nullptr);
    ASSERT_NE (rateUse, nullptr);

    // Cycles the wave type through 0..6 and the Use through 0..2 every 50 µs while sections open
    // and close on the main thread.
    std::thread host ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            waveType->setValueNotifyingHost (waveType->convertTo0to1 ((float) (i % 7)));
            rateUse->setValueNotifyingHost (rateUse->convertTo0to1 ((float) (i % 3)));
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    });

    // Only even rounds dispatch before closing, so odd rounds close with reactions still queued.
    for (int round = 0; round < 100; ++round)
    {
        openSection();
        if (round % 2 == 0)
            dispatchPendingMessages();
        closeSection();
    }

    // Stops and joins the host before draining what it left queued, so nothing changes the
    // parameters during the final check.
    stop = true;
    host.join();
    dispatchPendingMessages();

    // The last values, wherever the host stopped, are what a new section shows.
    openSection();
    // A new section must match whatever values the host stopped on.
    EXPECT_EQ (selectedWaveType (probe()), juce::roundToInt (plainValue (ParamIds::modWaveType)));
    EXPECT_EQ (probe().opcodeEditor().isVisible(), juce::roundToInt (plainValue (ParamIds::modWaveType)) == custom);
}
