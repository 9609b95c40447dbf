/*
 * Declares a reference synthesiser voice that works one sample at a time, and the level table it
 * reads. startNote resets the phase and modulation state and arms both ADSR envelopes.
 * renderNextBlock adds each result of nextSample into every channel until the note clears.
 * nextSample advances a fixed modulation clock, steps the modulation table, and derives the
 * carrier phase increment from the note, the pitch bend and the modulation multiplier.
 * VoiceParameters is only read through a pointer, and when that pointer is null the voice produces
 * nothing.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/ModulationUnit.h"
#include "engine/UsableSampleRate.h"
#include "engine/VoiceParameters.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ReferenceVoiceDetail
{
// Maps index s to s / 63 * 2 - 1, so 0 gives -1 and 63 gives 1. Higher indices keep rising, for
// example 255 gives about 7.10, and all 256 entries are filled.
constexpr std::array<float, 256> makeWaveLevels()
{
    std::array<float, 256> levels {};

    for (size_t s = 0; s < levels.size(); ++s)
        levels[s] = static_cast<float> (s) / 63.0f * 2.0f - 1.0f;

    return levels;
}
} // namespace ReferenceVoiceDetail

// The voice as it rendered before it worked a block at a time: the framework's ADSR, and
// every step of the sample generator once per sample, added into each channel on its own.
// Kept unchanged as the yardstick the block-wise voice must match bit for bit.
class ReferenceFDSVoice final : public juce::SynthesiserVoice
{
public:
    // Keeps the pointer without deleting it; a null pointer silences the voice.
    explicit ReferenceFDSVoice (VoiceParameters* params) : voiceParams (params) {}

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    using juce::SynthesiserVoice::renderNextBlock;

    void startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override
    {
        noteNumber = midiNoteNumber;
        velocity = newVelocity;
        pitchWheel = currentPitchWheelPosition;

        carrierPhase = 0.0f;
        modCounter = 0;
        modClockAccumulator = 0.0;
        modAccumulator = 0;
        modTablePosition = 0;

        // When the reported rate fails isUsableSampleRate, the envelopes are set up at 44.1 kHz
        // instead.
        const auto rate = isUsableSampleRate (getSampleRate()) ? getSampleRate() : fallbackSampleRate;
        carrierEnv.setSampleRate (rate);
        modEnv.setSampleRate (rate);
        cachedSampleRate = rate;

        if (voiceParams != nullptr)
        {
            carrierEnv.setParameters (voiceParams->carrierAdsr);
            modEnv.setParameters (voiceParams->modAdsr);
        }
        else
        {
            // Without parameters, both envelopes get default-constructed ADSR settings.
            carrierEnv.setParameters (juce::ADSR::Parameters {});
            modEnv.setParameters (juce::ADSR::Parameters {});
        }

        // The reset before noteOn makes the attack start from zero even when a sounding voice is
        // retriggered.
        carrierEnv.reset();
        carrierEnv.noteOn();
        modEnv.reset();
        modEnv.noteOn();
    }

    // With tail-off, only the envelopes are released, and the note is cleared later by nextSample
    // once the carrier envelope goes idle. Without tail-off, the note is cleared at once.
    void stopNote (float, bool allowTailOff) override
    {
        if (allowTailOff)
        {
            carrierEnv.noteOff();
            modEnv.noteOff();
            return;
        }

        carrierEnv.reset();
        modEnv.reset();
        clearCurrentNote();
    }

    void pitchWheelMoved (int newPitchWheelValue) override
    {
        pitchWheel = newPitchWheelValue;
    }

    void controllerMoved (int, int) override {}

    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override
    {
        // Without parameters or a playing note, the buffer is left untouched.
        if (voiceParams == nullptr || getCurrentlyPlayingNote() < 0)
            return;

        const auto rate = getSampleRate();

        // A usable rate that differs from the one seen in startNote re-rates both envelopes and
        // reapplies the current ADSR settings. An unusable rate keeps the previous one.
        if (isUsableSampleRate (rate) && rate != cachedSampleRate)
        {
            carrierEnv.setSampleRate (rate);
            modEnv.setSampleRate (rate);
            carrierEnv.setParameters (voiceParams->carrierAdsr);
            modEnv.setParameters (voiceParams->modAdsr);
            cachedSampleRate = rate;
        }

        const auto numChannels = outputBuffer.getNumChannels();

        // Stops early when nextSample clears the note mid-block, leaving the remaining samples as
        // they were.
        for (int i = startSample; i < startSample + numSamples && getCurrentlyPlayingNote() >= 0; ++i)
        {
            const auto s = nextSample();

            for (int channel = 0; channel < numChannels; ++channel)
                outputBuffer.addSample (channel, i, s);
        }
    }

    float nextSample()
    {
        // Both early returns happen before any state advances, so envelopes and phase stay frozen.
        if (voiceParams == nullptr)
            return 0.0f;

        const auto sr = getSampleRate();

        if (! isUsableSampleRate (sr))
            return 0.0f;

        const auto& params = *voiceParams;

        // The caches only skip recomputation: each value is the same expression of the same inputs.
        if (pitchWheel != bendCacheWheel || ! (params.bendRange == bendCacheRange))
        {
            // Exponent in single precision and in exactly this order of operations.
            bendCacheFactor = std::pow (2.0f, (static_cast<float> (pitchWheel) - 8192.0f) * (1.0f / 8192.0f) * params.bendRange / 12.0f);
            bendCacheWheel = pitchWheel;
            bendCacheRange = params.bendRange;
        }

        if (noteNumber != baseFrequencyCacheNote)
        {
            // Equal-tempered tuning from MIDI note 69 at 440 Hz: note 60 gives about 261.63 Hz.
            baseFrequencyCache = std::pow (2.0, static_cast<double> (noteNumber - 69) / 12.0) * 440.0;
            baseFrequencyCacheNote = noteNumber;
        }

        const double freq = static_cast<double> (bendCacheFactor) * baseFrequencyCache;

        const float carrierValue = carrierEnv.getNextSample();
        const float modValue = modEnv.getNextSample();

        // The sample on which the carrier envelope finishes already returns silence, and it also
        // resets the modulation envelope and frees the voice.
        if (! carrierEnv.isActive())
        {
            modEnv.reset();
            clearCurrentNote();
            return 0.0f;
        }

        // At 44100 Hz this is 1789773 / 44100, about 40.58 ticks per sample.
        if (sr != clockCacheRate)
        {
            clockTicksPerSample = fdsClockHz / sr;
            clockCacheRate = sr;
        }

        modClockAccumulator += clockTicksPerSample;

        // Consumes whole 16-tick steps at once. Subtracting 16 repeatedly is exact here, so this
        // leaves the same remainder, and since the rate is below 4096 each step overflows the
        // accumulator at most once: the same table steps happen in the same order.
        const auto clockSteps = static_cast<std::int64_t> (modClockAccumulator * (1.0 / 16.0));
        // Example: an accumulator of 40.58 gives 2 steps and keeps 8.58 for the next sample.
        modClockAccumulator -= 16.0 * static_cast<double> (clockSteps);

        // Only the low 12 bits of modRate count. Example: modAccumulator 4000 plus 2 steps × rate
        // 100 is 4200, which keeps 104 and causes one table step.
        const std::int64_t rate = params.modRate & 0xFFF;
        const std::int64_t accumulated = modAccumulator + clockSteps * rate;
        modAccumulator = static_cast<int> (accumulated & 0xFFF);

        // Position wraps at 64 and reads entry position >> 1, so each table entry serves two
        // consecutive positions. Only the low 3 bits select the opcode.
        for (auto tableSteps = accumulated >> 12; tableSteps > 0; --tableSteps)
        {
            modTablePosition = (modTablePosition + 1) & 63;
            modCounter = applyModOpcode (modCounter, params.modTable[static_cast<size_t> (modTablePosition >> 1)] & 7);
        }

        // Example: an envelope value of 0.5 with depth 40 gives a gain of 20, and results are
        // clamped to 0..63 and truncated.
        const float gainF = juce::jlimit (0.0f, 63.0f, modValue * static_cast<float> (params.modDepth));
        const int modGain = juce::jlimit (0, 63, static_cast<int> (gainF));
        // Only the value passed to modPitchMultiplier is clamped; modCounter itself keeps whatever
        // applyModOpcode returned.
        const int counter = juce::jlimit (modCounterMin, modCounterMax, modCounter);
        const auto multiplier = modPitchMultiplier (counter, modGain);

        // Phase is counted in wave steps, so the increment is the frequency times the multiplier
        // in steps per sample, wrapped into [0, 64) below.
        const auto increment = static_cast<float> (freq * static_cast<double> (multiplier) / sr);
        carrierPhase += increment;

        while (carrierPhase >= 64.0f)
            carrierPhase -= 64.0f;

        while (carrierPhase < 0.0f)
            carrierPhase += 64.0f;

        const auto index = static_cast<size_t> (static_cast<int> (carrierPhase) % 64);
        const float s = waveLevels[params.wave[index]];

        // Output is the carrier envelope times gain, velocity, a fixed 0.2 and the wave level.
        return carrierValue * params.gain * velocity * 0.2f * s;
    }

private:
    static constexpr double fdsClockHz = 1789773.0;
    static constexpr double fallbackSampleRate = 44100.0;

    // Built at compile time by makeWaveLevels.
    static constexpr std::array<float, 256> waveLevels = ReferenceVoiceDetail::makeWaveLevels();

    VoiceParameters* voiceParams;
    juce::ADSR carrierEnv;
    juce::ADSR modEnv;
    double cachedSampleRate = 0.0;

    // These five values are reset by every startNote.
    float carrierPhase = 0.0f;
    int modCounter = 0;
    double modClockAccumulator = 0.0;
    int modAccumulator = 0;
    int modTablePosition = 0;

    float velocity = 0.0f;
    // 8192 is the centre of the 14-bit MIDI pitch wheel, which gives a bend factor of 1.
    int pitchWheel = 8192;
    int noteNumber = 60;

    int bendCacheWheel = 8192;
    // NaN never compares equal, so the first nextSample always computes the bend factor.
    float bendCacheRange = std::numeric_limits<float>::quiet_NaN();
    float bendCacheFactor = 1.0f;
    // No real note equals the int minimum, so the first note always computes its frequency.
    int baseFrequencyCacheNote = std::numeric_limits<int>::min();
    double baseFrequencyCache = 0.0;
    // Zero is never a usable rate, so the first sample computes the clock ratio.
    double clockCacheRate = 0.0;
    double clockTicksPerSample = 0.0;
};
