#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "engine/ParameterRefs.h"
#include "engine/PresetMorphCache.h"

namespace VelmoraFDS::UI
{
// Live bars of what the voices play: mode 0 the 64-step carrier wave, mode 1 the curve the
// 32 modulation opcodes draw. Every 66 ms the engine's own table building runs on a private
// record and the bars take the result. In mode 0 free drawing binds the bars to the
// free-draw parameters instead and lays an overlay over them that turns strokes into edits.
class WaveDisplayComponent : public juce::Component,
                             public juce::Timer
{
public:
    static constexpr int carrierWaveMode = 0;
    static constexpr int modulationCurveMode = 1;
    static constexpr int refreshIntervalMs = 66;

    class CarrierFreeDrawOverlay;

    // The tree must outlive the display.
    WaveDisplayComponent (juce::AudioProcessorValueTreeState& apvts, int mode);
    ~WaveDisplayComponent() override;

    // Mode 0 only; re-applies the display mode even when the flag is unchanged.
    void setFreeDrawEnabled (bool enabled);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    void updateDisplayMode();
    void updateBarsFromParameters();

    juce::AudioProcessorValueTreeState& apvts;
    const int mode;
    const int stepCount;
    // Resolved once: the tree's parameter set never changes, and a refresh then costs no id lookups.
    const ParameterRefs parameters;
    // Kept between refreshes, as the voices keep theirs: an unchanged preset-morph wave is copied.
    PresetMorphCache morphCache;
    std::vector<std::unique_ptr<juce::Slider>> bars;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> freeDrawAttachments;
    std::unique_ptr<CarrierFreeDrawOverlay> freeDrawOverlay;
    bool freeDrawEnabled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveDisplayComponent)
};
} // namespace VelmoraFDS::UI
