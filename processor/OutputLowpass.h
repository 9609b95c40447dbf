#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// One-pole lowpass with its corner at 2000 Hz on the first two output channels.
namespace OutputLowpass
{
// Single precision throughout: -2 * pi * 2000 as a float, a float quotient and the
// float exponential, so the coefficient is the same on every platform.
inline float coefficientFor (double sampleRate) noexcept
{
    // NaN falls here too: a coefficient of 0 holds the output at 0 instead of spreading NaN.
    if (! (sampleRate > 0.0))
        return 0.0f;

    return 1.0f - std::exp (-12566.37109375f / static_cast<float> (sampleRate));
}

inline void filterChannel (float* samples, int numSamples, float coeff, float& state) noexcept
{
    auto y = state;

    for (int i = 0; i < numSamples; ++i)
    {
        y = y + (samples[i] - y) * coeff;
        samples[i] = y;
    }

    // A NaN or infinity would otherwise stay in the state and spoil every later block.
    state = std::isfinite (y) ? y : 0.0f;
}

// Channel 0 carries stateL, channel 1 stateR; further channels pass unfiltered.
inline void process (juce::AudioBuffer<float>& buffer, float coeff, float& stateL, float& stateR) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    filterChannel (buffer.getWritePointer (0), numSamples, coeff, stateL);

    if (numChannels > 1)
        filterChannel (buffer.getWritePointer (1), numSamples, coeff, stateR);
}
} // namespace OutputLowpass
