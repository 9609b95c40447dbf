#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/ModStepTable.h"
#include "engine/VoiceEnvelope.h"
#include "engine/VoiceParameters.h"

#include <array>
#include <cstdint>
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

    // One sample on its own; a block renders the same samples in one loop.
    float nextSample();

private:
    // The output channels, the samples, the pitch and the rate of one render call.
    struct Span
    {
        float* const* channels;
        int numChannels;
        int start;
        int end;
        double frequency;
        double sampleRate;
    };

    void renderBlock (float* const* channels, int numChannels, int startSample, int numSamples);

    // Returns the modulation clock's accumulator after the run. ShortRuns: at most
    // ModStepTable::maxRun clock steps per sample.
    template <bool ShortRuns, typename Clock>
    double renderSamples (Clock clock, const Span& span);

    // Pitch from the note, the wheel and the bend range, recomputed only when they change.
    double currentFrequency (const VoiceParameters& params);
    double ticksPerSample (double sampleRate);

    // Makes the phase increment of a biased counter (0..127), at the pitch and modulation
    // gain the increments were last set up for, ready in `increments`.
    forcedinline void prepareIncrement (std::int64_t biasedCounter) noexcept;
    forcedinline void computeIncrement (std::int64_t biasedCounter) noexcept;
    void prepareAllIncrements() noexcept;
    forcedinline void useIncrementsFor (double frequency, double sampleRate, int modGain) noexcept;
    void startIncrements (double frequency, double sampleRate, int modGain) noexcept;

    VoiceParameters* voiceParams;
    VoiceEnvelope carrierEnv;
    VoiceEnvelope modEnv;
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

    // The table's steps folded into runs, and the phase increment of each counter value:
    // only the pitch, the rate and the modulation gain decide an increment. While both
    // envelopes sustain all 128 are made at once; otherwise each when first needed, and an
    // entry stamped with an older generation is stale.
    ModStepTable modSteps;
    std::array<double, 128> multipliers {}; // the pitch multiplier of each counter value at incrementModGain
    std::array<float, 128> increments {};
    std::array<std::uint32_t, 128> incrementStamps {};
    std::uint32_t incrementGeneration = 0;
    double incrementFrequency = std::numeric_limits<double>::quiet_NaN();
    double incrementSampleRate = 0.0;
    double incrementReciprocalRate = 0.0;
    int incrementModGain = -1;
    bool incrementsComplete = false; // every entry holds the current generation's increment

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FDSVoice)
};
