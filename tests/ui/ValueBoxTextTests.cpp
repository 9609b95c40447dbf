#include "UiTestSupport.h"

#include "EditorProbe.h"
#include "GlobalSectionTestSupport.h"
#include "ModulatorSectionTestSupport.h"
#include "engine/ParameterIds.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// The two ways an edit of a value box is committed: Return, or the box losing the focus.
enum class Commit { returnKey, focusLoss };

const char* nameOf (Commit commit) { return commit == Commit::returnKey ? "Return" : "focus loss"; }

// Opens the box's editor, replaces its whole text as typing does and commits it.
void typeIntoValueBox (juce::Slider& slider, const juce::String& text, Commit commit)
{
    auto* valueBox = labelChildOf (slider);
    ASSERT_NE (valueBox, nullptr);
    valueBox->showEditor();
    auto* editor = valueBox->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);

    if (commit == Commit::returnKey)
    {
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages(); // the editor reports Return through the message queue
    }
    else
    {
        valueBox->hideEditor (false);
    }
    ASSERT_FALSE (valueBox->isBeingEdited());
}

// Every slider of the editor whose value box takes typing.
void collectEditableValueBoxes (juce::Component& parent, std::vector<juce::Slider*>& sliders)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child);
            slider != nullptr && slider->getTextBoxPosition() != juce::Slider::NoTextBox && slider->isTextBoxEditable())
            sliders.push_back (slider);

        collectEditableValueBoxes (*child, sliders);
    }
}

class ValueBoxes : public UiTest
{
protected:
    VelmoraFDS::UI::GlobalSectionProbe global() { return { EditorProbe::global (editor) }; }
    VelmoraFDS::UI::ModulatorSectionProbe modulator() { return { EditorProbe::modulator (editor) }; }

    NewProjectAudioProcessorEditor editor { processor };
};

struct BoxUnderTest
{
    const char* parameterId;
    float startValue;
    std::function<juce::Slider&()> slider;
};

struct TypedText
{
    const char* text;
    float gain, bend, modDepth, modRate; // the plain value each box is left with
};

// Gain starts at its default 0.5, Bend at its default 2, and in the FM use (depth 0..63,
// rate 30..4095) depth at 20 and rate at its default 256.
const TypedText typedTexts[] {
    { "abc",      0.5f,  2.0f,  20.0f, 256.0f },
    { "0,5",      0.5f,  2.0f,  20.0f, 256.0f },
    { "1e",       0.5f,  2.0f,  20.0f, 256.0f },
    { "1e1",      0.5f,  2.0f,  20.0f, 256.0f }, // the integer boxes would read 1
    { "",         0.5f,  2.0f,  20.0f, 256.0f },
    { "  0.25 ",  0.25f, 0.0f,  0.0f,  30.0f },
    { "7",        1.0f,  7.0f,  7.0f,  30.0f },
    { "-3",       0.0f,  0.0f,  0.0f,  30.0f },
};
} // namespace

TEST_F (ValueBoxes, TypedTextSetsTheValueOnlyWhenItIsANumber)
{
    const std::vector<std::pair<BoxUnderTest, float TypedText::*>> boxes {
        { { ParamIds::gain, 0.5f, [this]() -> juce::Slider& { return global().gainControl().slider; } }, &TypedText::gain },
        { { ParamIds::bendRange, 2.0f, [this]() -> juce::Slider& { return global().bendControl().slider; } }, &TypedText::bend },
        { { ParamIds::modDepth, 20.0f, [this]() -> juce::Slider& { return modulator().depthSlider(); } }, &TypedText::modDepth },
        { { ParamIds::modRate, 256.0f, [this]() -> juce::Slider& { return modulator().rateSlider(); } }, &TypedText::modRate },
    };

    for (const auto& [box, expectedFor] : boxes)
    {
        for (const auto commit : { Commit::returnKey, Commit::focusLoss })
        {
            for (const auto& row : typedTexts)
            {
                SCOPED_TRACE (std::string (box.parameterId) + " \"" + row.text + "\" by " + nameOf (commit));
                setParameter (box.parameterId, box.startValue);
                dispatchPendingMessages();
                auto& slider = box.slider();
                ASSERT_EQ ((float) slider.getValue(), box.startValue);
                const auto textBefore = labelChildOf (slider)->getText();
                gestures.clear();

                typeIntoValueBox (slider, row.text, commit);

                const auto expected = row.*expectedFor;
                const auto unchanged = expected == box.startValue;
                EXPECT_NEAR (plainValue (box.parameterId), expected, 1.0e-6f);
                EXPECT_NEAR ((float) slider.getValue(), expected, 1.0e-6f);
                EXPECT_EQ (gestures.gestureShapeFor (box.parameterId), unchanged ? "" : "begin change end");
                EXPECT_EQ (gestures.touchedParameters().size(), unchanged ? 0u : 1u);

                // A refused text gives way to the old value's text, a taken one to the new value's.
                EXPECT_EQ (labelChildOf (slider)->getText(), unchanged ? textBefore : slider.getTextFromValue (expected));
            }
        }
    }
}

namespace
{
struct NumberForm
{
    const char* text;
    float gain; // from 0.75
};

const NumberForm numberForms[] {
    { ".5", 0.5f },
    { "+0.125", 0.125f },
    { "1e3", 0.75f },
    { "2.5E-1", 0.75f },
    { "0.", 0.0f },
    { "inf", 0.75f },
    { "nan", 0.75f },
    { "0x10", 0.75f },
    { "1.2.3", 0.75f },
    { "- 1", 0.75f },
    { "0.5 0", 0.75f },
    { "e3", 0.75f },
    { ".", 0.75f },
    { "--1", 0.75f },
};
} // namespace

TEST_F (ValueBoxes, OnlyPlainDecimalNumbersAreTaken)
{
    auto& slider = global().gainControl().slider;

    for (const auto& form : numberForms)
    {
        SCOPED_TRACE (std::string ("\"") + form.text + "\"");
        setParameter (ParamIds::gain, 0.75f);
        gestures.clear();

        // Committed without the message loop: a NaN taken into a slider keeps it posting
        // updates to itself, which must fail the row, not hang the loop.
        typeIntoValueBox (slider, form.text, Commit::focusLoss);

        EXPECT_NEAR (plainValue (ParamIds::gain), form.gain, 1.0e-6f);
        if (form.gain == 0.75f)
        {
            EXPECT_TRUE (gestures.events().empty());
        }
    }

    setParameter (ParamIds::gain, 0.75f);
}

TEST_F (ValueBoxes, NoValueBoxOfTheEditorTakesAWordForZero)
{
    std::vector<juce::Slider*> sliders;
    collectEditableValueBoxes (editor, sliders);
    ASSERT_FALSE (sliders.empty());

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        auto& slider = *sliders[i];
        auto* control = dynamic_cast<VelmoraFDS::UI::HorizontalSliderControl*> (slider.getParentComponent());
        SCOPED_TRACE ("slider " + std::to_string (i) + (control != nullptr ? " " + control->label.getText().toStdString() : std::string()));

        // Three quarters along, so a word read as 0 would show.
        slider.setValue (slider.proportionOfLengthToValue (0.75), juce::sendNotificationSync);
        dispatchPendingMessages();
        const auto before = slider.getValue();
        gestures.clear();

        typeIntoValueBox (slider, "abc", Commit::returnKey);

        EXPECT_EQ (slider.getValue(), before);
        EXPECT_TRUE (gestures.events().empty());
    }
}
