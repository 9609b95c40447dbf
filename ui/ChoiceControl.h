#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VelmoraFDS::UI
{
// A caption on the left and a combo box listing a choice parameter's choices in order, so
// item id k stands for choice index k - 1.
class ChoiceControl : public juce::Component
{
public:
    ChoiceControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                   const juce::String& labelText);
    ~ChoiceControl() override;

    void resized() override;

    juce::ComboBox comboBox;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceControl)
};
} // namespace VelmoraFDS::UI
