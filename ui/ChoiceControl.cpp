/*
 * A captioned combo box bound to a choice parameter. Its items come from the parameter's choices
 * with ids starting at 1, and a ComboBoxAttachment keeps the box and the parameter in step.
 */
#include "ui/ChoiceControl.h"

#include "ui/CaptionColumn.h"
#include "ui/CaptionFont.h"

namespace VelmoraFDS::UI
{
ChoiceControl::ChoiceControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                              const juce::String& labelText)
{
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);
    addAndMakeVisible (comboBox);

    // A parameter that is not a choice leaves the box without items.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (paramId)))
        comboBox.addItemList (choice->choices, 1);

    // After the items exist, so the attachment can select the current one.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, paramId, comboBox);
}

ChoiceControl::~ChoiceControl() = default;

void ChoiceControl::resized()
{
    const auto column = captionColumnFor (getWidth(), getHeight());
    label.setBounds (column.label);
    fitCaptionFont (label);
    // The box takes the widget column, inset 2 px at the top and at the bottom.
    comboBox.setBounds (column.widgetX, 2, column.widgetWidth, juce::jmax (getHeight() - 4, 0));
}
} // namespace VelmoraFDS::UI
