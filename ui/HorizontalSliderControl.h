#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VelmoraFDS::UI
{
// A caption on the left and a horizontal slider with an editable value box, bound to one
// parameter. Bipolar sliders fill their track from value 0 (the carrier's Morph).
class HorizontalSliderControl : public juce::Component
{
public:
    HorizontalSliderControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                             const juce::String& labelText, bool bipolar);
    ~HorizontalSliderControl() override;

    void resized() override;

    juce::Label label;
    juce::Slider slider;

private:
    // Declared last: it must go before the slider it listens to.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSliderControl)
};
} // namespace VelmoraFDS::UI
