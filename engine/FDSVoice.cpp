#include "engine/FDSVoice.h"

#include "engine/ChannelMix.h"
#include "engine/FDSSound.h"
#include "engine/FloatQuotient.h"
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
constexpr int shortSpan = 8;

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
    const auto numChannels = outputBuffer.getNumChannels();

    if (! isUsableSampleRate (rate))
    {
        // Nothing advances; every sample still receives the 0 the voice makes.
        for (int i = startSample; i < startSample + numSamples; ++i)
            for (int channel = 0; channel < numChannels; ++channel)
                outputBuffer.addSample (channel, i, 0.0f);

        return;
    }

    if (rate != cachedSampleRate)
    {
        carrierEnv.setSampleRate (rate);
        modEnv.setSampleRate (rate);
        carrierEnv.setParameters (voiceParams->carrierAdsr);
        modEnv.setParameters (voiceParams->modAdsr);
        cachedSampleRate = rate;
    }

    renderBlock (outputBuffer.getArrayOfWritePointers(), numChannels, startSample, numSamples);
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
    if (frequency != incrementFrequency || sampleRate != incrementSampleRate || modGain != incrementModGain)
        startIncrements (frequency, sampleRate, modGain);
}

void FDSVoice::startIncrements (double frequency, double sampleRate, int modGain) noexcept
{
    // A moving wheel changes only the frequency: the multipliers stay.
    if (modGain != incrementModGain)
        for (int biasedCounter = 0; biasedCounter < 128; ++biasedCounter)
            multipliers[(size_t) biasedCounter] = static_cast<double> (modPitchMultiplier (biasedCounter - ModStepTable::counterBias, modGain));

    incrementFrequency = frequency;
    incrementSampleRate = sampleRate;
    incrementReciprocalRate = 1.0 / sampleRate;
    incrementModGain = modGain;

    incrementsComplete = false;

    if (++incrementGeneration == 0)
    {
        incrementStamps.fill (0);
        incrementGeneration = 1;
    }
}

void FDSVoice::computeIncrement (std::int64_t biasedCounter) noexcept
{
    const auto i = static_cast<size_t> (biasedCounter);
    increments[i] = FloatQuotient::of (incrementFrequency * multipliers[i], incrementSampleRate, incrementReciprocalRate);
    incrementStamps[i] = incrementGeneration;
}

void FDSVoice::prepareIncrement (std::int64_t biasedCounter) noexcept
{
    if (incrementStamps[static_cast<size_t> (biasedCounter)] != incrementGeneration)
        computeIncrement (biasedCounter);
}

namespace
{
// The integer clock where its sums may need rounding, with the step the other clocks have.
struct RoundingClock
{
    IntegerModClock clock;

    std::int64_t step() noexcept { return clock.step<true>(); }
    double accumulator() const noexcept { return clock.accumulator(); }
};
} // namespace

void FDSVoice::renderBlock (float* const* channels, int numChannels, int startSample, int numSamples)
{
    const auto& params = *voiceParams;
    const auto sr = getSampleRate();
    const auto ticks = ticksPerSample (sr);

    // A table change reaches sounding notes at once, as the per-sample reads did.
    if (! modSteps.isBuiltFor (params.modTable))
        modSteps.build (params.modTable);

    const Span span { channels, numChannels, startSample, startSample + numSamples, currentFrequency (params), sr };
    // Up to maxRun 16-tick steps per sample, so up to as many table steps: one folded run.
    const bool shortRuns = ticks < 16.0 * ModStepTable::maxRun;

    if (ExactModClock::canReplay (ticks, modClockAccumulator))
    {
        const ExactModClock clock { ticks, modClockAccumulator };
        modClockAccumulator = shortRuns ? renderSamples<true> (clock, span) : renderSamples<false> (clock, span);
    }
    else if (IntegerModClock::canReplay (ticks, modClockAccumulator))
    {
        modClockAccumulator = renderSamples<false> (RoundingClock { IntegerModClock { ticks, modClockAccumulator } }, span);
    }
    else
    {
        modClockAccumulator = renderSamples<false> (DoubleModClock { ticks, modClockAccumulator }, span);
    }
}

// All 128 at once, as computeIncrement makes each (FloatQuotient::of), in loops without
// branches: a new wheel position costs one pass, not a missed lookup per counter value.
void FDSVoice::prepareAllIncrements() noexcept
{
    const double frequency = incrementFrequency;
    const double reciprocal = incrementReciprocalRate;

    // Every estimate with a multiplier of 1 or more (up to 255) lies far above the smallest
    // one FloatQuotient settles, unless the rate is absurd; a multiplier of 0 gives 0.
    if (! (frequency * reciprocal >= 0x1p-890))
    {
        for (int biasedCounter = 0; biasedCounter < 128; ++biasedCounter)
            computeIncrement (biasedCounter);

        incrementsComplete = true;
        return;
    }

    std::array<float, 128> high;
    int unsettled = 0;

    for (size_t i = 0; i < 128; ++i)
    {
        const double estimate = frequency * multipliers[i] * reciprocal;
        increments[i] = static_cast<float> (estimate * FloatQuotient::lowEnd);
        high[i] = static_cast<float> (estimate * FloatQuotient::highEnd);
    }

    for (size_t i = 0; i < 128; ++i)
        unsettled |= increments[i] != high[i] ? 1 : 0;

    if (unsettled != 0)
        for (size_t i = 0; i < 128; ++i)
            if (increments[i] != high[i])
                increments[i] = static_cast<float> (frequency * multipliers[i] / incrementSampleRate);

    incrementStamps.fill (incrementGeneration);
    incrementsComplete = true;
}

// nextSample's steps for a run of samples, with all that the block fixes read once: the
// parameters, the pitch, the rate. While both envelopes sustain, nothing but the
// modulation unit changes the sound, so those samples go in chunks: first the modulation
// unit runs through the chunk, then the phase and the output, and last the chunk is added
// into each channel. Each loop carries only its own short chain of state.
template <bool ShortRuns, typename Clock>
double FDSVoice::renderSamples (Clock clock, const Span& span)
{
    const auto& params = *voiceParams;
    const std::int64_t rate = params.modRate & 0xFFF;
    const auto gain = params.gain;
    const auto modDepth = params.modDepth;
    const auto* wave = params.wave.data();
    const auto frequency = span.frequency;
    const auto sr = span.sampleRate;

    std::int64_t biasedCounter = juce::jlimit (modCounterMin, modCounterMax, modCounter) + ModStepTable::counterBias;
    std::int64_t position = modTablePosition;
    std::int64_t accumulator = modAccumulator;
    float phase = carrierPhase;

    const auto stepModulation = [&]
    {
        const std::int64_t accumulated = accumulator + clock.step() * rate;
        accumulator = accumulated & 0xFFF;
        modSteps.apply<ShortRuns> (position, biasedCounter, accumulated >> 12);
    };

    // The increment is never negative, so the phase stays in [0, 64), and its whole part is
    // its own remainder modulo 64.
    const auto advancePhase = [&] (float increment)
    {
        phase += increment;

        if (phase >= 64.0f)
        {
            phase -= 64.0f;

            while (phase >= 64.0f)
                phase -= 64.0f;
        }

        return static_cast<size_t> (static_cast<std::int64_t> (phase));
    };

    const auto stepPhase = [&] (float increment) { return waveLevels[wave[advancePhase (increment)]]; };

    int i = span.start;

    while (i < span.end)
    {
        if (carrierEnv.getStage() == VoiceEnvelope::Stage::sustain && modEnv.getStage() == VoiceEnvelope::Stage::sustain)
        {
            // Both levels hold until the next note event, which never falls inside a render.
            carrierEnv.holdSustain();
            modEnv.holdSustain();
            useIncrementsFor (frequency, sr, modGainFor (modEnv.getSustainLevel(), modDepth));

            // Every increment at once, so the lookups below need no check.
            if (! incrementsComplete)
                prepareAllIncrements();

            const auto* ready = increments.data();

            const float level = carrierEnv.getSustainLevel() * gain * velocity * 0.2f;

            // A few samples (a host's tiny blocks, a sub-block between dense events) in one
            // pass: the chunk loops would cost more to set up than they save.
            if (span.end - i <= shortSpan)
            {
                for (; i < span.end; ++i)
                {
                    stepModulation();
                    const float s = level * stepPhase (ready[biasedCounter]);

                    for (int channel = 0; channel < span.numChannels; ++channel)
                        span.channels[channel][i] += s;
                }

                break;
            }

            constexpr int chunkSize = 64;
            std::array<std::uint8_t, chunkSize> counters;
            std::array<float, chunkSize> mono;

            // Each step's level already scaled: the same one product as level * its level.
            std::array<float, 64> scaledSteps;

            for (size_t j = 0; j < scaledSteps.size(); ++j)
                scaledSteps[j] = level * waveLevels[wave[j]];

            while (i < span.end)
            {
                const int n = juce::jmin (chunkSize, span.end - i);

                for (int k = 0; k < n; ++k)
                {
                    stepModulation();
                    counters[(size_t) k] = (std::uint8_t) biasedCounter;
                }

                for (int k = 0; k < n; ++k)
                    mono[(size_t) k] = scaledSteps[advancePhase (ready[counters[(size_t) k]])];

                for (int channel = 0; channel < span.numChannels; ++channel)
                    addToChannel (span.channels[channel] + i, mono.data(), n);

                i += n;
            }

            break;
        }

        const float carrierValue = carrierEnv.getNextSample();
        const float modValue = modEnv.getNextSample();
        float s = 0.0f;

        if (! carrierEnv.isActive())
        {
            modEnv.reset();
            clearCurrentNote();
        }
        else
        {
            stepModulation();
            useIncrementsFor (frequency, sr, modGainFor (modValue, modDepth));
            prepareIncrement (biasedCounter);
            s = carrierValue * gain * velocity * 0.2f * stepPhase (increments[(size_t) biasedCounter]);
        }

        for (int channel = 0; channel < span.numChannels; ++channel)
            span.channels[channel][i] += s;

        ++i;

        if (getCurrentlyPlayingNote() < 0)
            break;
    }

    modCounter = static_cast<int> (biasedCounter - ModStepTable::counterBias);
    modTablePosition = static_cast<int> (position);
    modAccumulator = static_cast<int> (accumulator);
    carrierPhase = phase;
    return clock.accumulator();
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
