/*
 * Lays out one drawbar column: a vertical slider with no text box above a centred caption strip,
 * tied to a tree parameter through an attachment when an id is given.
 */
#include "ui/VerticalSliderControl.h"

#include "ui/CaptionFont.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr int captionHeight = 18;
} // namespace

VerticalSliderControl::VerticalSliderControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                                              const juce::String& labelText)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (slider);

    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    // Footages such as "2 2/3'" are wider than a drawbar column.
    label.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (label);

    if (paramId.isNotEmpty())
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, paramId, slider);
}

VerticalSliderControl::~VerticalSliderControl() = default;

void VerticalSliderControl::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // A component shorter than 18 px gives its whole height to the caption. At h = 100 the caption
    // fills y 82 to 100 and the slider starts at y 2 with height 100 - 18 - 4 = 78, leaving 2 px
    // above and below it.
    const auto labelH = juce::jmin (h, captionHeight);

    label.setBounds (0, h - labelH, w, labelH);
    // Comes after setBounds so the caption font is fitted to the strip just laid out.
    fitCaptionFont (label);
    slider.setBounds (0, 2, juce::jmax (w, 0), juce::jmax (h - labelH - 4, 0));
}
} // namespace VelmoraFDS::UI
