#include "engine/FDSVoice.h"

#include "engine/FDSSound.h"
#include "engine/ModClock.h"
#include "engine/ModulationUnit.h"
#include "engine/UsableSampleRate.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double fdsClockHz = 1789773.0;
constexpr double fallbackSampleRate = 44100.0;

// Every wave step's level, s / 63 * 2 - 1 in single precision, looked up rather than divided per sample.
constexpr std::array<float, 256> makeWaveLevels()
{
    std::array<float, 256> levels {};

    for (size_t s = 0; s < levels.size(); ++s)
        levels[s] = static_cast<float> (s) / 63.0f * 2.0f - 1.0f;

    return levels;
}

constexpr auto waveLevels = makeWaveLevels();

int modGainFor (float modValue, int modDepth) noexcept
{
    const float gainF = juce::jlimit (0.0f, 63.0f, modValue * static_cast<float> (modDepth));
    return juce::jlimit (0, 63, static_cast<int> (gainF));
}

// The voice adds its mono signal into every channel; the stereo case gets its own loop.
struct StereoOutput
{
    float* left;
    float* right;

    void add (int i, float s) const noexcept
    {
        left[i] += s;
        right[i] += s;
    }
};

struct AnyOutput
{
    float* const* channels;
    int numChannels;

    void add (int i, float s) const noexcept
    {
        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] += s;
    }
};
} // namespace

FDSVoice::FDSVoice (VoiceParameters* params) : voiceParams (params) {}

bool FDSVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<FDSSound*> (sound) != nullptr;
}

void FDSVoice::startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int currentPitchWheelPosition)
{
    noteNumber = midiNoteNumber;
    velocity = newVelocity;
    pitchWheel = currentPitchWheelPosition;

    carrierPhase = 0.0f;
    modCounter = 0;
    modClockAccumulator = 0.0;
    modAccumulator = 0;
    modTablePosition = 0;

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
        carrierEnv.setParameters (juce::ADSR::Parameters {});
        modEnv.setParameters (juce::ADSR::Parameters {});
    }

    carrierEnv.reset();
    carrierEnv.noteOn();
    modEnv.reset();
    modEnv.noteOn();
}

void FDSVoice::stopNote (float, bool allowTailOff)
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

void FDSVoice::pitchWheelMoved (int newPitchWheelValue)
{
    pitchWheel = newPitchWheelValue;
}

void FDSVoice::controllerMoved (int, int) {}

void FDSVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (voiceParams == nullptr || getCurrentlyPlayingNote() < 0 || numSamples <= 0)
        return;

    const auto rate = getSampleRate();

    if (isUsableSampleRate (rate) && rate != cachedSampleRate)
    {
        carrierEnv.setSampleRate (rate);
        modEnv.setSampleRate (rate);
        carrierEnv.setParameters (voiceParams->carrierAdsr);
        modEnv.setParameters (voiceParams->modAdsr);
        cachedSampleRate = rate;
    }

    const auto numChannels = outputBuffer.getNumChannels();

    if (! isUsableSampleRate (rate))
    {
        // Nothing advances; every sample still receives the 0 the voice makes.
        for (int i = startSample; i < startSample + numSamples; ++i)
        {
            const auto s = nextSample();

            for (int channel = 0; channel < numChannels; ++channel)
                outputBuffer.addSample (channel, i, s);
        }

        return;
    }

    if (numChannels == 2)
        renderBlock (StereoOutput { outputBuffer.getWritePointer (0), outputBuffer.getWritePointer (1) }, startSample, numSamples);
    else
        renderBlock (AnyOutput { outputBuffer.getArrayOfWritePointers(), numChannels }, startSample, numSamples);
}

double FDSVoice::currentFrequency (const VoiceParameters& params)
{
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
        baseFrequencyCache = std::pow (2.0, static_cast<double> (noteNumber - 69) / 12.0) * 440.0;
        baseFrequencyCacheNote = noteNumber;
    }

    return static_cast<double> (bendCacheFactor) * baseFrequencyCache;
}

double FDSVoice::ticksPerSample (double sampleRate)
{
    if (sampleRate != clockCacheRate)
    {
        clockTicksPerSample = fdsClockHz / sampleRate;
        clockCacheRate = sampleRate;
    }

    return clockTicksPerSample;
}

void FDSVoice::useIncrementsFor (double frequency, double sampleRate, int modGain) noexcept
{
    // Compared as values: a frequency of the same value gives the same increments.
    if (frequency == incrementFrequency && sampleRate == incrementSampleRate && modGain == incrementModGain)
        return;

    incrementFrequency = frequency;
    incrementSampleRate = sampleRate;
    incrementModGain = modGain;

    if (++incrementGeneration == 0)
    {
        incrementStamps.fill (0);
        incrementGeneration = 1;
    }
}

float FDSVoice::incrementFor (int biasedCounter) noexcept
{
    const auto i = static_cast<size_t> (biasedCounter);

    if (incrementStamps[i] != incrementGeneration)
    {
        const auto multiplier = modPitchMultiplier (biasedCounter - ModStepTable::counterBias, incrementModGain);
        increments[i] = static_cast<float> (incrementFrequency * static_cast<double> (multiplier) / incrementSampleRate);
        incrementStamps[i] = incrementGeneration;
    }

    return increments[i];
}

template <typename Output>
void FDSVoice::renderBlock (Output output, int startSample, int numSamples)
{
    const auto& params = *voiceParams;
    const auto sr = getSampleRate();
    const auto ticks = ticksPerSample (sr);

    // A table change reaches sounding notes at once, as the per-sample reads did.
    if (! modSteps.isBuiltFor (params.modTable))
        modSteps.build (params.modTable);

    useIncrementsFor (currentFrequency (params), sr, incrementModGain < 0 ? 0 : incrementModGain);

    const int endSample = startSample + numSamples;

    if (IntegerModClock::canReplay (ticks, modClockAccumulator))
    {
        IntegerModClock clock { ticks, modClockAccumulator };

        if (clock.roundsSums())
        {
            auto step = [&clock] { return clock.step<true>(); };
            renderSamples (step, output, startSample, endSample);
        }
        else
        {
            auto step = [&clock] { return clock.step<false>(); };
            renderSamples (step, output, startSample, endSample);
        }

        modClockAccumulator = clock.accumulator();
    }
    else
    {
        DoubleModClock clock { ticks, modClockAccumulator };
        auto step = [&clock] { return clock.step(); };
        renderSamples (step, output, startSample, endSample);
        modClockAccumulator = clock.accumulator();
    }
}

// nextSample's steps for a run of samples, with all that the block fixes read once: the
// parameters, the pitch, the rate. Samples of envelopes that are both sustaining are
// rendered by a loop of their own, which keeps no envelope work at all.
template <typename Clock, typename Output>
void FDSVoice::renderSamples (Clock& clockStep, Output& output, int startSample, int endSample)
{
    const auto& params = *voiceParams;
    const std::int64_t rate = params.modRate & 0xFFF;
    const auto gain = params.gain;
    const auto modDepth = params.modDepth;
    const auto* wave = params.wave.data();
    const auto frequency = incrementFrequency;
    const auto sr = incrementSampleRate;

    int biasedCounter = juce::jlimit (modCounterMin, modCounterMax, modCounter) + ModStepTable::counterBias;
    int position = modTablePosition;
    std::int64_t accumulator = modAccumulator;
    float phase = carrierPhase;

    const auto stepModulation = [&]
    {
        const std::int64_t accumulated = accumulator + clockStep() * rate;
        accumulator = accumulated & 0xFFF;
        modSteps.apply (position, biasedCounter, accumulated >> 12);
    };

    // The increment is never negative, so the phase never drops below 0.
    const auto stepPhase = [&] (float increment)
    {
        phase += increment;

        if (phase >= 64.0f)
        {
            phase -= 64.0f;

            while (phase >= 64.0f)
                phase -= 64.0f;
        }

        return waveLevels[wave[static_cast<size_t> (static_cast<int> (phase) % 64)]];
    };

    int i = startSample;

    while (i < endSample)
    {
        if (carrierEnv.getStage() == VoiceEnvelope::Stage::sustain && modEnv.getStage() == VoiceEnvelope::Stage::sustain)
        {
            // Both levels hold until the next note event, which never falls inside a render.
            carrierEnv.holdSustain();
            modEnv.holdSustain();
            useIncrementsFor (frequency, sr, modGainFor (modEnv.getSustainLevel(), modDepth));

            const float level = carrierEnv.getSustainLevel() * gain * velocity * 0.2f;

            for (; i < endSample; ++i)
            {
                stepModulation();
                output.add (i, level * stepPhase (incrementFor (biasedCounter)));
            }

            break;
        }

        const float carrierValue = carrierEnv.getNextSample();
        const float modValue = modEnv.getNextSample();

        if (! carrierEnv.isActive())
        {
            modEnv.reset();
            clearCurrentNote();
            output.add (i, 0.0f);
            break;
        }

        stepModulation();
        useIncrementsFor (frequency, sr, modGainFor (modValue, modDepth));
        const auto s = stepPhase (incrementFor (biasedCounter));
        output.add (i, carrierValue * gain * velocity * 0.2f * s);
        ++i;
    }

    modCounter = biasedCounter - ModStepTable::counterBias;
    modTablePosition = position;
    modAccumulator = static_cast<int> (accumulator);
    carrierPhase = phase;
}

float FDSVoice::nextSample()
{
    if (voiceParams == nullptr)
        return 0.0f;

    const auto sr = getSampleRate();

    if (! isUsableSampleRate (sr))
        return 0.0f;

    const auto& params = *voiceParams;
    const double freq = currentFrequency (params);

    const float carrierValue = carrierEnv.getNextSample();
    const float modValue = modEnv.getNextSample();

    if (! carrierEnv.isActive())
    {
        modEnv.reset();
        clearCurrentNote();
        return 0.0f;
    }

    DoubleModClock clock { ticksPerSample (sr), modClockAccumulator };
    const auto clockSteps = clock.step();
    modClockAccumulator = clock.accumulator();

    const std::int64_t rate = params.modRate & 0xFFF;
    const std::int64_t accumulated = modAccumulator + clockSteps * rate;
    modAccumulator = static_cast<int> (accumulated & 0xFFF);

    for (auto tableSteps = accumulated >> 12; tableSteps > 0; --tableSteps)
    {
        modTablePosition = (modTablePosition + 1) & 63;
        modCounter = applyModOpcode (modCounter, params.modTable[static_cast<size_t> (modTablePosition >> 1)] & 7);
    }

    const int modGain = modGainFor (modValue, params.modDepth);
    const int counter = juce::jlimit (modCounterMin, modCounterMax, modCounter);
    const auto multiplier = modPitchMultiplier (counter, modGain);

    const auto increment = static_cast<float> (freq * static_cast<double> (multiplier) / sr);
    carrierPhase += increment;

    while (carrierPhase >= 64.0f)
        carrierPhase -= 64.0f;

    while (carrierPhase < 0.0f)
        carrierPhase += 64.0f;

    const auto index = static_cast<size_t> (static_cast<int> (carrierPhase) % 64);
    const float s = waveLevels[params.wave[index]];

    return carrierValue * params.gain * velocity * 0.2f * s;
}
