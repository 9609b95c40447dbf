/*
 * Builds a caption and a horizontal slider bound to one parameter, and splits its width between
 * them by the shared caption column.
 */
#include "ui/HorizontalSliderControl.h"

#include "ui/BipolarMorphProperty.h"
#include "ui/CaptionColumn.h"
#include "ui/CaptionFont.h"
#include "ui/ValueBoxText.h"

namespace VelmoraFDS::UI
{
HorizontalSliderControl::HorizontalSliderControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                                                  const juce::String& labelText, bool bipolar)
{
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 28);
    addAndMakeVisible (slider);

    // Only a flag in the slider's properties, left for whatever paints the slider to read.
    if (bipolar)
        slider.getProperties().set (bipolarMorphProperty, true);

    // Last, so the slider already has its style when the attachment pushes the value in.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, paramId, slider);
    keepValueForTextThatIsNoNumber (slider); // wraps the reading the attachment just set
}

HorizontalSliderControl::~HorizontalSliderControl() = default;

void HorizontalSliderControl::resized()
{
    // The caption's font is fitted after the label has its new bounds.
    const auto column = captionColumnFor (getWidth(), getHeight());
    label.setBounds (column.label);
    fitCaptionFont (label);
    // The slider sits one pixel in from the top and bottom; the height is clamped at zero for rows
    // under 2 pixels.
    slider.setBounds (column.widgetX, 1, column.widgetWidth, juce::jmax (getHeight() - 2, 0));
}
} // namespace VelmoraFDS::UI
