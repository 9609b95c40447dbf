/*
 * Builds the carrier wave, the modulation opcode table and the modulation rate from the
 * parameters, through one templated path that reads either cached pointers or the tree by id.
 * rebuild picks a carrier generator by mode, and each generator turns values in -1..1 into 6-bit
 * steps. Only the preset-morph generator keeps state between calls, in a PresetMorphCache. The
 * overloads without a cache pass a fresh one, so they rebuild the morph shape every call.
 */
#include "engine/WaveAndModTables.h"

#include "engine/ParameterSource.h"
#include "engine/WaveStepQuantiser.h"
#include "engine/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
using Wave = std::array<std::uint8_t, 64>;
using R = ParameterRefs;
using ParameterRead::value;

// This must equal PresetMorphCache::numSteps and the length of Wave. At most 64 distinct
// magnitudes can then exist, which fits magnitudeOf's uint8 entries.
constexpr int numSteps = 64;

// These follow the order of the carrier-mode choice list. Any index outside 0..3 falls to the
// additive default in carrierWave.
enum CarrierMode
{
    carrierAdditive = 0,
    carrierPresetMorph,
    carrierPulseShape,
    carrierFreeDraw
};

enum MorphBase
{
    morphTriangle = 0,
    morphSawtooth
    // Every other index is the sine base.
};

enum ModRateUse
{
    modRateLfo = 0,
    modRateFm,
    modRateOff
};

using HarmonicSines = std::array<std::array<double, ParamIds::numDrawbars>, numSteps>;

// sin (h x phase) for every step and harmonic. The arguments never change, so the 512
// sines are taken once, on first use (the processor's constructor, on the message
// thread), rather than on every audio block; the values are the very same.
const HarmonicSines& harmonicSines()
{
    static const HarmonicSines table = []
    {
        HarmonicSines t {};
        for (int j = 0; j < numSteps; ++j)
        {
            // The phase is j·2π/64, so step 16 is a quarter turn: harmonic 1 gives sin(π/2) = 1
            // and harmonic 2 gives sin(π), about 0.
            const double phase = (double) j * juce::MathConstants<double>::twoPi * (1.0 / 64.0);
            for (int h = 1; h <= ParamIds::numDrawbars; ++h)
                t[(size_t) j][(size_t) (h - 1)] = std::sin ((double) h * phase);
        }
        return t;
    }();

    return table;
}

template <typename Source>
void additiveWave (const Source& source, Wave& wave)
{
    // The weights are not clamped here, and a missing drawbar contributes 0.
    std::array<double, ParamIds::numDrawbars> weights {};
    for (int k = 0; k < ParamIds::numDrawbars; ++k)
        weights[(size_t) k] = (double) value (source.get (&R::carrierDrawbar, k, ParamIds::carrierDrawbar (k)), 0.0f);

    const auto& sines = harmonicSines();
    std::array<float, numSteps> sums {};
    float peak = 0.0f;

    for (int j = 0; j < numSteps; ++j)
    {
        // Accumulated in double in harmonic order, then rounded once to float.
        double s = 0.0;
        for (int h = 0; h < ParamIds::numDrawbars; ++h)
            s += sines[(size_t) j][(size_t) h] * weights[(size_t) h];

        const auto rounded = (float) s;
        sums[(size_t) j] = rounded;
        peak = std::max (peak, std::abs (rounded));
    }

    // Only a sum past full scale is scaled, never a quiet one up; the reciprocal is
    // taken once in float and multiplied in, not divided per step.
    if (peak > 1.0f)
    {
        // For example, drawbars 1 and 2 both at 1 give a peak near 1.76, so every step is
        // multiplied by about 0.57 and the peak lands on ±1.
        const float factor = 1.0f / peak;
        for (auto& s : sums)
            s *= factor;
    }

    for (int j = 0; j < numSteps; ++j)
        wave[(size_t) j] = quantiseWaveStep (juce::jlimit (-1.0f, 1.0f, sums[(size_t) j]));
}

float morphBaseValue (int base, float x) noexcept
{
    switch (base)
    {
        // The triangle rises from -1 at x = 0 to +1 at x = 0.5, then falls back. Step 8 (x =
        // 0.125) gives -0.5.
        case morphTriangle: return x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
        case morphSawtooth: return 2.0f * x - 1.0f;
        // The sine base is evaluated in single precision, unlike the additive sums.
        default:            return std::sin (juce::MathConstants<float>::twoPi * x);
    }
}

int morphBaseIndex (int base) noexcept
{
    // Every index other than triangle or sawtooth maps to 2. The cache then stores one shapeBase
    // for all sine indices, so moving between them does not rebuild the shape.
    return base == morphTriangle || base == morphSawtooth ? base : 2;
}

void buildMorphShape (int base, PresetMorphCache& cache)
{
    cache.numMagnitudes = 0;

    for (int j = 0; j < numSteps; ++j)
    {
        const float x = (float) j / 64.0f;
        const float u = morphBaseValue (base, x);
        const float magnitude = std::abs (u);
        cache.shape[(size_t) j] = u;

        // Every base is symmetric about its quarter and half periods, so an equal magnitude
        // can only sit at one of these earlier steps; each is compared, not assumed equal.
        int m = -1;

        // For step 40 the candidates are -8, 8 and 24. On the triangle, step 8 is -0.5 and matches
        // step 40's magnitude of 0.5, so step 40 reuses step 8's entry.
        for (const int mirror : { 32 - j, j - 32, 64 - j })
            if (m < 0 && mirror >= 0 && mirror < j && std::abs (cache.shape[(size_t) mirror]) == magnitude)
                m = cache.magnitudeOf[(size_t) mirror];

        // No mirror matched exactly, so this magnitude gets a new entry.
        if (m < 0)
        {
            m = cache.numMagnitudes++;
            cache.magnitudes[(size_t) m] = magnitude;
        }

        cache.magnitudeOf[(size_t) j] = (std::uint8_t) m;
    }

    cache.shapeBase = base;
    cache.hasShape = true;
}

template <typename Source>
void presetMorphWave (const Source& source, Wave& wave, PresetMorphCache& cache)
{
    const int base = morphBaseIndex (value (source.get (&R::carrierPreset, ParamIds::carrierPreset), morphTriangle));
    const float amount = value (source.get (&R::carrierMorphAmount, ParamIds::carrierMorphAmount), 0.0f);

    // A new base also drops the stored wave, since that wave was built from the old shape.
    if (! cache.hasShape || cache.shapeBase != base)
    {
        buildMorphShape (base, cache);
        cache.hasWave = false;
    }

    // The comparison is exact float equality, so only an unchanged amount reuses the wave.
    if (cache.hasWave && cache.waveAmount == amount)
    {
        wave = cache.wave;
        return;
    }

    // An amount in -1..1 maps to an exponent in 0.1..10, with 0 giving 1. At amount 0.5 the
    // exponent is about 3.16, so magnitude 0.5 becomes about 0.11. Negative amounts push
    // magnitudes toward 1.
    const auto exponent = (float) std::pow (10.0, (double) juce::jlimit (-1.0f, 1.0f, amount));
    // The thresholds are compared in double, as the real numbers they stand for.
    const bool shaped = (double) std::abs (amount) > 1.0e-6;

    // Each distinct magnitude's power, taken once: equal inputs give equal powers.
    std::array<float, numSteps> powers {};

    // When unshaped, the amount is within 1e-6 of zero, and the base shape passes through with no
    // pow taken.
    if (shaped)
        for (int m = 0; m < cache.numMagnitudes; ++m)
        {
            const float magnitude = cache.magnitudes[(size_t) m];
            powers[(size_t) m] = (double) magnitude < 1.0e-9 ? 0.0f : (float) std::pow ((double) magnitude, (double) exponent);
        }

    for (int j = 0; j < numSteps; ++j)
    {
        const float u = cache.shape[(size_t) j];
        float v = u;

        if (shaped)
        {
            const float powered = powers[cache.magnitudeOf[(size_t) j]];
            // The sign comes from the base value, so the power changes only the magnitude.
            // Magnitudes below 1e-9 become exactly 0, which quantises to step 32.
            v = (double) std::abs (u) < 1.0e-9 ? 0.0f : (u >= 0.0f ? powered : -powered);
        }

        wave[(size_t) j] = quantiseWaveStep (juce::jlimit (-1.0f, 1.0f, v));
    }

    // The wave is stored against the amount, while the shape stays stored against the base.
    cache.wave = wave;
    cache.waveAmount = amount;
    cache.hasWave = true;
}

template <typename Source>
void pulseWave (const Source& source, Wave& wave)
{
    // width is the number of high steps; width 16 sets steps 0..15 to 63 and the other 48 to 0.
    // The clamp to 1..63 keeps at least one step high and one low.
    const int width = juce::jlimit (1, 63, value (source.get (&R::carrierPulseWidth, ParamIds::carrierPulseWidth), 1));

    for (int j = 0; j < numSteps; ++j)
        wave[(size_t) j] = (std::uint8_t) (j < width ? 63 : 0);
}

template <typename Source>
void freeDrawWave (const Source& source, Wave& wave)
{
    for (int j = 0; j < numSteps; ++j)
        wave[(size_t) j] = (std::uint8_t) juce::jlimit (0, 63, value (source.get (&R::carrierFreeDraw, j, ParamIds::carrierFreeDraw (j)), 0));
}

template <typename Source>
void carrierWave (const Source& source, Wave& wave, PresetMorphCache& morphCache)
{
    switch (value (source.get (&R::carrierMode, ParamIds::carrierMode), carrierAdditive))
    {
        case carrierPresetMorph: presetMorphWave (source, wave, morphCache); break;
        case carrierPulseShape:  pulseWave (source, wave); break;
        case carrierFreeDraw:    freeDrawWave (source, wave); break;
        default:                 additiveWave (source, wave); break;
    }
}

// Indices outside the preset list fall back to Triangle.
const ModTable& presetTable (int index) noexcept
{
    return index >= 0 && index < numModWavePresets ? modWavePresets[(size_t) index]
                                                   : modWavePresets[modWaveTriangle];
}

template <typename Source>
void modulationTable (const Source& source, ModTable& table)
{
    const int type = value (source.get (&R::modWaveType, ParamIds::modWaveType), (int) modWaveTriangle);

    // Any type other than custom, including an index outside the preset list, is served from the
    // preset list.
    if (type != modWaveCustom)
    {
        table = presetTable (type);
        return;
    }

    // With custom selected but its opcodes inactive, the table is the preset named by
    // modLastPresetWaveType.
    if (! value (source.get (&R::modCustomOpcodesActive, ParamIds::modCustomOpcodesActive), false))
    {
        table = presetTable (value (source.get (&R::modLastPresetWaveType, ParamIds::modLastPresetWaveType), (int) modWaveTriangle));
        return;
    }

    // Each opcode is clamped to 0..7, the range a ModTable entry holds.
    for (int i = 0; i < ParamIds::numModOpcodes; ++i)
        table[(size_t) i] = (std::uint8_t) juce::jlimit (0, 7, value (source.get (&R::modOpcode, i, ParamIds::modOpcode (i)), 0));
}

template <typename Source>
std::uint16_t modulationRate (const Source& source)
{
    const int use = value (source.get (&R::modRateUse, ParamIds::modRateUse), (int) modRateLfo);
    const int requested = value (source.get (&R::modRate, ParamIds::modRate), 0);

    // LFO use limits the rate to 1..30, while FM use and any unknown index limit it to 30..4095.
    // Off gives 0, which stops the modulation unit. For example, a requested 500 becomes 30 under
    // LFO use.
    switch (use)
    {
        case modRateOff: return 0;
        case modRateLfo: return (std::uint16_t) juce::jlimit (1, 30, requested);
        default:         return (std::uint16_t) juce::jlimit (30, 4095, requested);
    }
}

template <typename Source>
void rebuild (const Source& source, VoiceParameters& voiceParams, PresetMorphCache& morphCache)
{
    carrierWave (source, voiceParams.wave, morphCache);
    modulationTable (source, voiceParams.modTable);
    voiceParams.modRate = modulationRate (source);
}
} // namespace

void updateWaveAndModTables (const ParameterRefs& params, VoiceParameters& voiceParams, PresetMorphCache& morphCache)
{
    rebuild (ResolvedParameterSource { params }, voiceParams, morphCache);
}

void updateWaveAndModTables (const ParameterRefs& params, VoiceParameters& voiceParams)
{
    // Because the cache is fresh, the morph shape and wave are rebuilt on every call.
    PresetMorphCache fresh;
    updateWaveAndModTables (params, voiceParams, fresh);
}

void updateWaveAndModTables (juce::AudioProcessorValueTreeState& tree, VoiceParameters& voiceParams)
{
    PresetMorphCache fresh;
    // The TreeParameterSource lives only for this call, so its guess of the next parameter starts
    // over on each rebuild.
    rebuild (TreeParameterSource { tree }, voiceParams, fresh);
}

void buildAdditiveWave (const ParameterRefs& params, std::array<std::uint8_t, 64>& wave)
{
    additiveWave (ResolvedParameterSource { params }, wave);
}

void buildAdditiveWave (juce::AudioProcessorValueTreeState& tree, std::array<std::uint8_t, 64>& wave)
{
    additiveWave (TreeParameterSource { tree }, wave);
}
