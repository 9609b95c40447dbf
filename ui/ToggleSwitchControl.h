#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VelmoraFDS::UI
{
// A caption on the left and a text-less switch of at most 28 px, bound to a switch parameter.
class ToggleSwitchControl : public juce::Component
{
public:
    ToggleSwitchControl (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                         const juce::String& labelText);
    ~ToggleSwitchControl() override;

    void resized() override;

    juce::Label label;
    juce::ToggleButton button;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitchControl)
};
} // namespace VelmoraFDS::UI
