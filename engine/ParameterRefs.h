#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Typed pointers to the parameter objects, resolved once. A pointer is null when the
// tree lacks the parameter or holds one of another kind, so readers apply their
// fallback exactly as a fresh lookup would. The tree's parameter set never changes
// after construction, which is what makes keeping them valid.
struct ParameterRefs
{
    explicit ParameterRefs (juce::AudioProcessorValueTreeState& tree);

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* polyphony = nullptr;
    juce::AudioParameterInt* bendRange = nullptr;
    juce::AudioParameterChoice* colorTheme = nullptr;
    juce::AudioParameterBool* lowpassEnabled = nullptr;

    juce::AudioParameterFloat* carrierA = nullptr;
    juce::AudioParameterFloat* carrierD = nullptr;
    juce::AudioParameterFloat* carrierS = nullptr;
    juce::AudioParameterFloat* carrierR = nullptr;
    juce::AudioParameterChoice* carrierMode = nullptr;
    std::array<juce::AudioParameterFloat*, 8> carrierDrawbar {};
    juce::AudioParameterChoice* carrierPreset = nullptr;
    juce::AudioParameterFloat* carrierMorphAmount = nullptr;
    juce::AudioParameterInt* carrierPulseWidth = nullptr;
    std::array<juce::AudioParameterInt*, 64> carrierFreeDraw {};

    juce::AudioParameterFloat* modA = nullptr;
    juce::AudioParameterFloat* modD = nullptr;
    juce::AudioParameterFloat* modS = nullptr;
    juce::AudioParameterFloat* modR = nullptr;
    juce::AudioParameterChoice* modWaveType = nullptr;
    juce::AudioParameterChoice* modLastPresetWaveType = nullptr;
    juce::AudioParameterBool* modCustomOpcodesActive = nullptr;
    std::array<juce::AudioParameterInt*, 32> modOpcode {};
    juce::AudioParameterChoice* modRateUse = nullptr;
    juce::AudioParameterInt* modRate = nullptr;
    juce::AudioParameterInt* modDepth = nullptr;
};
