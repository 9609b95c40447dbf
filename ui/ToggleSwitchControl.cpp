/*
 * Lays out a caption and a switch in the shared caption column and binds the switch to its
 * parameter through an attachment.
 */
#include "ui/ToggleSwitchControl.h"

#include "ui/CaptionColumn.h"
#include "ui/CaptionFont.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr int maxButtonWidth = 28;
} // namespace

ToggleSwitchControl::ToggleSwitchControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                                          const juce::String& labelText)
{
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);
    addAndMakeVisible (button);

    // Declared after the button, so it is destroyed first and never outlives the button it drives.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, paramId, button);
}

ToggleSwitchControl::~ToggleSwitchControl() = default;

void ToggleSwitchControl::resized()
{
    const auto column = captionColumnFor (getWidth(), getHeight());
    label.setBounds (column.label);
    fitCaptionFont (label);
    // The switch keeps a 2 px inset above and below. A control under 4 px high gives it zero
    // height, not a negative one.
    button.setBounds (column.widgetX, 2, juce::jmin (column.widgetWidth, maxButtonWidth), juce::jmax (getHeight() - 4, 0));
}
} // namespace VelmoraFDS::UI
