/*
 * Implements a linear attack-decay-sustain-release envelope that matches juce::ADSR step for step
 * and also reports its current stage. Rates are recomputed only by the constructor and
 * setParameters; setSampleRate just stores the rate, so setParameters must follow it before new
 * rates apply. noteOn picks the first stage whose rate is positive, getNextSample advances one
 * sample and changes stage through goToNextStage, and noteOff derives a release rate from the
 * current level.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The framework's ADSR (juce::ADSR of 7.0.5), operation for operation, so every value is the
// same bit for bit; it also says which stage it is in, which the block-wise voice needs to
// render a run of sustained samples without stepping the envelope one sample at a time.
class VoiceEnvelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    enum class Stage { idle, attack, decay, sustain, release };

    // Until setParameters runs, the rates are computed from the default parameters at the 44100 Hz
    // default sample rate.
    VoiceEnvelope() noexcept { recalculateRates(); }

    void setParameters (const Parameters& newParameters) noexcept
    {
        parameters = newParameters;
        recalculateRates();
    }

    const Parameters& getParameters() const noexcept { return parameters; }
    bool isActive() const noexcept { return stage != Stage::idle; }
    Stage getStage() const noexcept { return stage; }

    // Held level of the sustain stage: what every sample of that stage returns.
    float getSustainLevel() const noexcept { return parameters.sustain; }

    // Rates already computed keep using the old rate until the next setParameters. noteOff is the
    // exception, since it reads sampleRate directly.
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    void reset() noexcept
    {
        envelopeVal = 0.0f;
        stage = Stage::idle;
    }

    // envelopeVal is not reset here, so a retriggered note attacks from its current level. A zero
    // attack jumps to 1 and decays; if the decay is also zero, it jumps straight to sustain.
    void noteOn() noexcept
    {
        if (attackRate > 0.0f)
        {
            stage = Stage::attack;
        }
        else if (decayRate > 0.0f)
        {
            envelopeVal = 1.0f;
            stage = Stage::decay;
        }
        else
        {
            envelopeVal = parameters.sustain;
            stage = Stage::sustain;
        }
    }

    void noteOff() noexcept
    {
        if (stage == Stage::idle)
            return;

        if (parameters.release > 0.0f)
        {
            // The rate is the current level divided by the number of release samples, so release
            // lasts the release time from any starting level. For example, level 0.5 with a 0.1 s
            // release at 48000 Hz gives 0.5 / 4800 per sample and reaches 0 after 4800 samples.
            releaseRate = (float) (envelopeVal / (parameters.release * sampleRate));
            stage = Stage::release;
        }
        else
        {
            reset();
        }
    }

    float getNextSample() noexcept
    {
        switch (stage)
        {
            case Stage::idle:
                return 0.0f;

            case Stage::attack:
                envelopeVal += attackRate;

                // An overshoot clamps to 1, and that sample still returns 1. goToNextStage then
                // chooses decay or sustain.
                if (envelopeVal >= 1.0f)
                {
                    envelopeVal = 1.0f;
                    goToNextStage();
                }
                break;

            case Stage::decay:
                envelopeVal -= decayRate;

                if (envelopeVal <= parameters.sustain)
                {
                    envelopeVal = parameters.sustain;
                    goToNextStage();
                }
                break;

            case Stage::sustain:
                envelopeVal = parameters.sustain;
                break;

            case Stage::release:
                envelopeVal -= releaseRate;

                // reset sets envelopeVal to 0 and the stage to idle, so the last release sample
                // returns exactly 0.
                if (envelopeVal <= 0.0f)
                    goToNextStage();
                break;
        }

        return envelopeVal;
    }

    // The state after any number of sustained samples: the same as stepping through them.
    void holdSustain() noexcept { envelopeVal = parameters.sustain; }

private:
    void recalculateRates() noexcept
    {
        const auto getRate = [] (float distance, float timeInSeconds, double sr)
        {
            // The rate is distance per sample; for example, a 0.01 s attack at 44100 Hz gives
            // 1/441 per sample. The value -1 marks a time of zero or less, which the stage logic
            // treats as skipping that stage.
            return timeInSeconds > 0.0f ? (float) (distance / (timeInSeconds * sr)) : -1.0f;
        };

        attackRate = getRate (1.0f, parameters.attack, sampleRate);
        decayRate = getRate (1.0f - parameters.sustain, parameters.decay, sampleRate);
        releaseRate = getRate (parameters.sustain, parameters.release, sampleRate);

        // When parameters change mid-note, this moves the stage on at once if its time became
        // zero. A decay whose level already sits at or below the new sustain also moves on, so no
        // stage runs with a non-positive rate.
        if ((stage == Stage::attack && attackRate <= 0.0f)
            || (stage == Stage::decay && (decayRate <= 0.0f || envelopeVal <= parameters.sustain))
            || (stage == Stage::release && releaseRate <= 0.0f))
        {
            goToNextStage();
        }
    }

    // Only the attack, decay and release stages advance; in idle or sustain this does nothing.
    void goToNextStage() noexcept
    {
        if (stage == Stage::attack)
        {
            stage = (decayRate > 0.0f ? Stage::decay : Stage::sustain);
            return;
        }

        if (stage == Stage::decay)
        {
            stage = Stage::sustain;
            return;
        }

        if (stage == Stage::release)
            reset();
    }

    Stage stage = Stage::idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float envelopeVal = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
};
