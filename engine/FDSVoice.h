#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/VoiceParameters.h"

#include <limits>

class FDSVoice final : public juce::SynthesiserVoice
{
public:
    explicit FDSVoice (VoiceParameters* params);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    float nextSample();

private:
    VoiceParameters* voiceParams;
    juce::ADSR carrierEnv;
    juce::ADSR modEnv;
    double cachedSampleRate = 0.0;

    float carrierPhase = 0.0f;
    int modCounter = 0;
    double modClockAccumulator = 0.0;
    int modAccumulator = 0;
    int modTablePosition = 0;

    float velocity = 0.0f;
    int pitchWheel = 8192;
    int noteNumber = 60;

    // Derived from the inputs above and kept only to skip the exponentials and the
    // clock division on samples where their inputs have not changed.
    int bendCacheWheel = 8192;
    float bendCacheRange = std::numeric_limits<float>::quiet_NaN(); // never matches: the first sample computes
    float bendCacheFactor = 1.0f;
    int baseFrequencyCacheNote = std::numeric_limits<int>::min();
    double baseFrequencyCache = 0.0;
    double clockCacheRate = 0.0;
    double clockTicksPerSample = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FDSVoice)
};
