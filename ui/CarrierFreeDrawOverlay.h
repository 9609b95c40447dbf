#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/WaveDisplayComponent.h"

namespace VelmoraFDS::UI
{
// An invisible layer over the carrier bars that turns left-button strokes into free-draw
// parameter changes. Each step that changes in a stroke gets one host gesture, open from its
// first change until the stroke ends (mouse-up, a new press, free drawing switched off, or
// the overlay's destruction).
class WaveDisplayComponent::CarrierFreeDrawOverlay : public juce::Component
{
public:
    CarrierFreeDrawOverlay (juce::AudioProcessorValueTreeState& apvts, int stepCount);
    ~CarrierFreeDrawOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Free drawing switched off: the stroke ends here and the rest of its drag, which the
    // framework keeps sending to the hidden overlay, draws nothing until the next press.
    void endStroke();

private:
    void drawAt (juce::Point<int> position);
    void setStepValue (int step, int value);
    void endAllGestures();
    juce::AudioParameterInt* stepParameter (int step) const;

    juce::AudioProcessorValueTreeState& apvts;
    const int stepCount;
    std::vector<bool> gestureOpen;
    int lastStep = -1;
    int lastValue = 0;
    bool dragIgnoredUntilNextPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarrierFreeDrawOverlay)
};
} // namespace VelmoraFDS::UI
