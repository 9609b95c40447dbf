#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VelmoraFDS::UI
{
// A vertical slider with its caption in a strip along the bottom (the drawbars). An empty
// parameter id leaves the slider unbound.
class VerticalSliderControl : public juce::Component
{
public:
    VerticalSliderControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                           const juce::String& labelText);
    ~VerticalSliderControl() override;

    void resized() override;

    juce::Slider slider;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderControl)
};
} // namespace VelmoraFDS::UI
