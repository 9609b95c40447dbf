/*
 * Tests the four labelled control kinds through one table-driven harness. makeControl builds any
 * kind behind AnyControl, so the same loops check child bounds, user edits, following the
 * parameter and drawing. Each kind binds to a parameter chosen by parameterFor or by the case
 * tables, and the fixture's gesture recorder shows what a host would see of each edit. Adding a
 * kind means a Kind value, a case in nameOf, makeControl and parameterFor, and an exampleSizes
 * entry at the same position.
 */
#include "UiTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "ui/BipolarMorphProperty.h"
#include "ui/ChoiceControl.h"
#include "ui/HorizontalSliderControl.h"
#include "ui/SectionLabel.h"
#include "ui/ToggleSwitchControl.h"
#include "ui/VerticalSliderControl.h"

#include <functional>
#include <memory>

namespace
{
using namespace VelmoraFDS::UI;
using Rect = juce::Rectangle<int>;

// The order matters: exampleSizes is indexed by this enumerator's integer value.
enum class Kind { horizontal, vertical, choice, toggle };

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::horizontal: return "HorizontalSliderControl";
        case Kind::vertical:   return "VerticalSliderControl";
        case Kind::choice:     return "ChoiceControl";
        case Kind::toggle:     return "ToggleSwitchControl";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// One control of any kind, with its caption and widget reachable alike.
struct AnyControl
{
    // Owns the control. label and widget point into it and stay valid only while it lives.
    std::unique_ptr<juce::Component> component;
    juce::Label* label = nullptr;
    // The kind's interactive child: a Slider, ComboBox or ToggleButton, which the case tables cast
    // back knowing the kind.
    juce::Component* widget = nullptr;
};

// The child pointers are taken before the unique_ptr is moved into AnyControl. Moving the pointer
// does not move the object, so they stay valid.
AnyControl makeControl (Kind kind, juce::AudioProcessorValueTreeState& apvts, const juce::String& id, const juce::String& caption)
{
    AnyControl c;
    switch (kind)
    {
        case Kind::horizontal:
        {
            auto control = std::make_unique<HorizontalSliderControl> (apvts, id, caption, false);
            c.label = &control->label;
            c.widget = &control->slider;
            c.component = std::move (control);
            break;
        }
        case Kind::vertical:
        {
            auto control = std::make_unique<VerticalSliderControl> (apvts, id, caption);
            c.label = &control->label;
            c.widget = &control->slider;
            c.component = std::move (control);
            break;
        }
        case Kind::choice:
        {
            auto control = std::make_unique<ChoiceControl> (apvts, id, caption);
            c.label = &control->label;
            c.widget = &control->comboBox;
            c.component = std::move (control);
            break;
        }
        case Kind::toggle:
        {
            auto control = std::make_unique<ToggleSwitchControl> (apvts, id, caption);
            c.label = &control->label;
            c.widget = &control->button;
            c.component = std::move (control);
            break;
        }
    }
    // As inside a shown editor: the mouse only reaches visible components.
    c.component->setVisible (true);
    return c;
}

const char* parameterFor (Kind kind)
{
    switch (kind)
    {
        case Kind::horizontal: return ParamIds::gain;
        case Kind::vertical:   return "carrierDrawbar0";
        case Kind::choice:     return ParamIds::carrierMode;
        case Kind::toggle:     return ParamIds::lowpassEnabled;
    }
    // An empty id, for a kind outside the four enumerators.
    return "";
}

// Expected caption and widget bounds for one kind at one size.
struct LayoutCase
{
    Kind kind;
    int width, height;
    Rect label, widget;
};

// Horizontal, choice and toggle controls put a 60 px caption on the left, then an 8 px gap, so at
// 200 wide the widget runs from 68 with width 200 - 68 = 132. Captions are inset 1 px vertically
// (28 high gives 26); choice and toggle widgets are inset 2 px (24). When space runs short the
// caption takes what there is and the gap shrinks: at 64 wide the widget starts at 64 with width
// 0. The vertical control puts an 18 px caption at the bottom (200 - 18 = 182) and the slider from
// 2 to 180 above it.
const LayoutCase layoutCases[] {
    { Kind::horizontal, 200, 28, { 0, 1, 60, 26 }, { 68, 1, 132, 26 } },
    { Kind::horizontal, 50, 28, { 0, 1, 50, 26 }, { 50, 1, 0, 26 } },     // narrower than the caption
    { Kind::horizontal, 64, 28, { 0, 1, 60, 26 }, { 64, 1, 0, 26 } },     // the gap shrinks
    { Kind::horizontal, 200, 2, { 0, 1, 60, 0 }, { 68, 1, 132, 0 } },     // never negative
    { Kind::horizontal, 0, 0, { 0, 1, 0, 0 }, { 0, 1, 0, 0 } },
    { Kind::choice, 200, 28, { 0, 1, 60, 26 }, { 68, 2, 132, 24 } },
    { Kind::choice, 200, 4, { 0, 1, 60, 2 }, { 68, 2, 132, 0 } },
    { Kind::choice, 66, 28, { 0, 1, 60, 26 }, { 66, 2, 0, 24 } },
    { Kind::toggle, 100, 28, { 0, 1, 60, 26 }, { 68, 2, 28, 24 } },
    { Kind::toggle, 300, 28, { 0, 1, 60, 26 }, { 68, 2, 28, 24 } },       // the switch stays 28 wide
    { Kind::toggle, 80, 28, { 0, 1, 60, 26 }, { 68, 2, 12, 24 } },
    { Kind::toggle, 60, 3, { 0, 1, 60, 1 }, { 60, 2, 0, 0 } },
    { Kind::vertical, 40, 200, { 0, 182, 40, 18 }, { 0, 2, 40, 178 } },
    { Kind::vertical, 40, 20, { 0, 2, 40, 18 }, { 0, 2, 40, 0 } },
    { Kind::vertical, 40, 12, { 0, 0, 40, 12 }, { 0, 2, 40, 0 } },        // shorter than the caption strip
};

using LabelledControls = UiTest;
} // namespace

TEST_F (LabelledControls, ChildBoundsFollowTheLayoutRules)
{
    for (const auto& c : layoutCases)
    {
        auto control = makeControl (c.kind, apvts, parameterFor (c.kind), "Caption");
        control.component->setSize (c.width, c.height);
        control.component->resized(); // also at 0 x 0, which is no change of size

        // Every case runs in the same test, so each failure names the kind, the size and the
        // actual bounds.
        const auto where = std::string (nameOf (c.kind)) + " " + std::to_string (c.width) + " x " + std::to_string (c.height);
        EXPECT_EQ (control.label->getBounds(), c.label) << where << ": label " << control.label->getBounds().toString();
        EXPECT_EQ (control.widget->getBounds(), c.widget) << where << ": widget " << control.widget->getBounds().toString();
    }
}

TEST_F (LabelledControls, ChildrenGetTheirSettings)
{
    // The last argument is the bipolar flag, which the morph property test checks with true.
    HorizontalSliderControl horizontal (apvts, ParamIds::gain, "Gain", false);
    EXPECT_EQ (horizontal.label.getText(), "Gain");
    EXPECT_EQ (horizontal.label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (horizontal.slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (horizontal.slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (horizontal.slider.getTextBoxWidth(), 80);
    EXPECT_EQ (horizontal.slider.getTextBoxHeight(), 28);
    EXPECT_TRUE (horizontal.slider.isTextBoxEditable());
    // Neither child carries a component name.
    EXPECT_TRUE (horizontal.label.getName().isEmpty() && horizontal.slider.getName().isEmpty());

    VerticalSliderControl vertical (apvts, "carrierDrawbar3", "2'");
    EXPECT_EQ (vertical.label.getText(), "2'");
    EXPECT_EQ (vertical.slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (vertical.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (vertical.label.getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (vertical.label.getMinimumHorizontalScale(), 0.8f);
    EXPECT_TRUE (vertical.label.getName().isEmpty() && vertical.slider.getName().isEmpty());

    ChoiceControl choice (apvts, ParamIds::carrierMode, "Mode");
    EXPECT_EQ (choice.label.getText(), "Mode");
    EXPECT_EQ (choice.label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_TRUE (choice.label.getName().isEmpty() && choice.comboBox.getName().isEmpty());

    ToggleSwitchControl toggle (apvts, ParamIds::lowpassEnabled, "LPF");
    EXPECT_TRUE (toggle.button.getButtonText().isEmpty());
    EXPECT_EQ (toggle.label.getText(), "LPF");
    EXPECT_EQ (toggle.label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_TRUE (toggle.label.getName().isEmpty() && toggle.button.getName().isEmpty());

    // Children bottom to top: the widget above its caption, but the drawbar's caption above its slider.
    const std::pair<juce::Component*, std::vector<juce::Component*>> zOrders[] {
        { &horizontal, { &horizontal.label, &horizontal.slider } },
        { &vertical, { &vertical.slider, &vertical.label } },
        { &choice, { &choice.label, &choice.comboBox } },
        { &toggle, { &toggle.label, &toggle.button } },
    };
    // Checks the exact child count and order, and that every child is visible as well as placed.
    for (const auto& [control, children] : zOrders)
    {
        ASSERT_EQ (control->getNumChildComponents(), (int) children.size());
        for (size_t i = 0; i < children.size(); ++i)
        {
            EXPECT_EQ (control->getChildComponent ((int) i), children[i]) << "child " << i;
            EXPECT_TRUE (children[i]->isVisible()) << "child " << i;
        }
    }

    SectionLabel heading;
    EXPECT_TRUE (heading.getText().isEmpty());
    EXPECT_EQ (heading.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (heading.getFont().getHeight(), 17.0f);
    EXPECT_FALSE (heading.getFont().isBold());
}

TEST_F (LabelledControls, OnlyABipolarHorizontalSliderCarriesTheMorphProperty)
{
    HorizontalSliderControl bipolar (apvts, ParamIds::carrierMorphAmount, "Morph", true);
    HorizontalSliderControl plain (apvts, ParamIds::gain, "Gain", false);

    // The property must be a bool that is true, not merely present; a plain slider has no entry at
    // all.
    EXPECT_TRUE (bipolar.slider.getProperties()[bipolarMorphProperty].isBool());
    EXPECT_TRUE ((bool) bipolar.slider.getProperties()[bipolarMorphProperty]);
    EXPECT_FALSE (plain.slider.getProperties().contains (bipolarMorphProperty));
}

TEST_F (LabelledControls, ChoiceControlListsTheChoicesWithIdsFromOne)
{
    ChoiceControl theme (apvts, ParamIds::colorTheme, "Theme");
    ASSERT_EQ (theme.comboBox.getNumItems(), (int) colorThemeNames.size());
    for (int i = 0; i < theme.comboBox.getNumItems(); ++i)
    {
        // Item ids start at 1 because a ComboBox reserves id 0 for no selection. The follow cases
        // subtract one to get the index back.
        EXPECT_EQ (theme.comboBox.getItemId (i), i + 1);
        EXPECT_EQ (theme.comboBox.getItemText (i), colorThemeNames[(size_t) i]);
    }

    // A parameter that is not a choice gives an empty list instead of failing.
    ChoiceControl notAChoice (apvts, ParamIds::gain, "Gain");
    EXPECT_EQ (notAChoice.comboBox.getNumItems(), 0);
}

TEST_F (LabelledControls, ControlsForAMissingParameterBindNothing)
{
    ChoiceControl choice (apvts, "noSuchParameter", "None");
    HorizontalSliderControl horizontal (apvts, "noSuchParameter", "None", false);
    // An empty id binds nothing either, like the unknown id above.
    VerticalSliderControl unbound (apvts, {}, "");
    unbound.setBounds (0, 0, 40, 200);
    horizontal.setBounds (0, 0, 200, 28);
    unbound.setVisible (true);
    horizontal.setVisible (true);

    EXPECT_EQ (choice.comboBox.getNumItems(), 0);

    // Drags start inside each slider's track, in coordinates local to the control.
    SyntheticMouse mouse (horizontal);
    mouse.drag ({ 82.0f, 14.0f }, { 100.0f, 14.0f });
    SyntheticMouse other (unbound);
    other.drag ({ 20.0f, 150.0f }, { 20.0f, 30.0f });

    EXPECT_GT (horizontal.slider.getValue(), 0.0); // the widget moves, the tree does not hear of it
    // Neither control sent a begin, change or end to the recorder.
    EXPECT_TRUE (gestures.events().empty());
}

namespace
{
// One user edit per kind and the plain value it must leave. The horizontal drag to x = 101 is (101
// - 80) / 28 = 0.75 along the track. The vertical drag to y = 52.5 is (168 - 52.5) / 154 = 0.75 up
// it. setSelectedId (3) is index 2, hence 2.0.
struct EditCase
{
    Kind kind;
    const char* parameterId;
    std::function<void (AnyControl&)> userEdit;
    float expectedPlainValue;
};

// Controls at their example sizes: slider tracks run over x = 80..108 of a 200 x 28
// horizontal control and y = 14..168 of a 40 x 200 vertical one.
const EditCase editCases[] {
    { Kind::horizontal, ParamIds::gain,
      [] (AnyControl& c) { SyntheticMouse (*c.component).drag ({ 82.0f, 14.0f }, { 101.0f, 14.0f }); }, 0.75f },
    { Kind::vertical, "carrierDrawbar0",
      [] (AnyControl& c) { SyntheticMouse (*c.component).drag ({ 20.0f, 160.0f }, { 20.0f, 52.5f }); }, 0.75f },
    { Kind::choice, ParamIds::carrierMode,
      // The menu sets the selection with an asynchronous change message, as here.
      [] (AnyControl& c) { static_cast<juce::ComboBox*> (c.widget)->setSelectedId (3); dispatchPendingMessages(); }, 2.0f },
    { Kind::toggle, ParamIds::lowpassEnabled,
      [] (AnyControl& c) { SyntheticMouse (*c.component).click ({ 80.0f, 14.0f }); }, 0.0f },
};

// Sizes in Kind order: horizontal, vertical, choice, toggle.
const std::pair<int, int> exampleSizes[] { { 200, 28 }, { 40, 200 }, { 200, 28 }, { 100, 28 } };

// Has no bounds check, so kind must be one of the four enumerators.
std::pair<int, int> exampleSizeOf (Kind kind) { return exampleSizes[(int) kind]; }
} // namespace

TEST_F (LabelledControls, UserEditSetsTheParameterInsideOneGesture)
{
    for (const auto& c : editCases)
    {
        SCOPED_TRACE (nameOf (c.kind));
        auto control = makeControl (c.kind, apvts, c.parameterId, "Caption");
        const auto [w, h] = exampleSizeOf (c.kind);
        control.component->setSize (w, h);
        // Cleared after construction, so only the edit's own events are checked.
        gestures.clear();

        c.userEdit (control);

        // The plain value must land within 0.02, in exactly one gesture with any number of
        // changes.
        EXPECT_NEAR (plainValue (c.parameterId), c.expectedPlainValue, 0.02f);
        EXPECT_EQ (gestures.gestureShapeFor (c.parameterId), "begin change end");
        // A size of one means the edit touched no other parameter.
        EXPECT_EQ (gestures.touchedParameters().size(), 1u);
    }
}

TEST_F (LabelledControls, EverySliderDragIsItsOwnGesture)
{
    HorizontalSliderControl control (apvts, ParamIds::gain, "Gain", false);
    control.setSize (200, 28);
    control.setVisible (true);
    SyntheticMouse mouse (control);

    // Two separate drags of ten steps each, the second moving back toward the start. Each
    // press-to-release must form its own gesture.
    mouse.drag ({ 82.0f, 14.0f }, { 100.0f, 14.0f }, 10);
    mouse.drag ({ 100.0f, 14.0f }, { 86.0f, 14.0f }, 10);

    EXPECT_EQ (gestures.gestureShapeFor (ParamIds::gain), "begin change end begin change end");
    // More than four values means the drags sent their intermediate values, not just one change
    // per gesture.
    EXPECT_GT (gestures.valuesFor (ParamIds::gain).size(), 4u);
}

namespace
{
// A plain value to set, and a reader that returns what the widget shows as a double in plain
// units.
struct FollowCase
{
    Kind kind;
    const char* parameterId;
    float plainValue;
    std::function<double (AnyControl&)> shown;
};

// The choice reader turns the 1-based id back into an index, so plain 3 shows as id 4.
const FollowCase followCases[] {
    { Kind::horizontal, ParamIds::gain, 0.25f, [] (AnyControl& c) { return static_cast<juce::Slider*> (c.widget)->getValue(); } },
    { Kind::vertical, "carrierDrawbar5", 0.6f, [] (AnyControl& c) { return static_cast<juce::Slider*> (c.widget)->getValue(); } },
    { Kind::choice, ParamIds::carrierMode, 3.0f, [] (AnyControl& c) { return static_cast<juce::ComboBox*> (c.widget)->getSelectedId() - 1.0; } },
    { Kind::toggle, ParamIds::lowpassEnabled, 0.0f, [] (AnyControl& c) { return static_cast<juce::ToggleButton*> (c.widget)->getToggleState() ? 1.0 : 0.0; } },
};
} // namespace

TEST_F (LabelledControls, WidgetShowsTheParameterAndFollowsItsChangesFromAnyThread)
{
    for (const auto& c : followCases)
    {
        SCOPED_TRACE (nameOf (c.kind));
        auto* parameter = apvts.getParameter (c.parameterId);
        // The default is normalised; convertFrom0to1 turns it into plain units, which is what
        // setParameter takes.
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

        // Built after the change, so the widget must take the value when it is bound.
        setParameter (c.parameterId, c.plainValue);
        auto control = makeControl (c.kind, apvts, c.parameterId, "Caption");
        EXPECT_NEAR (c.shown (control), c.plainValue, 1.0e-3);

        // Set on the message thread, the default must show at once, with no message loop run.
        setParameter (c.parameterId, defaultValue);
        EXPECT_NEAR (c.shown (control), defaultValue, 1.0e-3);

        // From another thread the attachment posts the update to the message thread.
        setParameterFromAnotherThread (c.parameterId, c.plainValue);
        // Expects runMessageLoopUntil to return true once the widget shows the value set from the
        // other thread.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return std::abs (c.shown (control) - c.plainValue) < 1.0e-3; }));
    }
}

TEST_F (LabelledControls, EachControlDrawsItsCaptionAndWidgetWithTheLookAndFeel)
{
    selectTheme (1); // ZEMB: dark text on white, so every drawn pixel shows on a transparent image

    for (const auto kind : { Kind::horizontal, Kind::vertical, Kind::choice, Kind::toggle })
    {
        SCOPED_TRACE (nameOf (kind));
        auto control = makeControl (kind, apvts, parameterFor (kind), kind == Kind::vertical ? "8'" : "Attack");
        const auto [w, h] = exampleSizeOf (kind);
        control.component->setSize (w, h);

        // Each control is rendered on its own, at its example size.
        const auto image = renderComponent (*control.component, lookAndFeel);
        // The caption counts as drawn if more than five pixels in its bounds lie within 40 of the
        // theme's text colour. The widget counts as drawn if any pixel in its bounds is more than
        // 0xC0 opaque.
        EXPECT_GT (countPixelsNear (image, control.label->getBounds(), palette().text, 40), 5) << "caption text";
        EXPECT_GT (maxAlpha (image, control.widget->getBounds()), 0xC0) << "widget";
    }
}
