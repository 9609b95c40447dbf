#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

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

// Both channels in one loop: each sample waits for the one before it (a subtraction, a
// product and a sum), so the two independent chains side by side take the time of one.
inline void filterChannelPair (float* left, float* right, int numSamples, float coeff, float& stateL, float& stateR) noexcept
{
    auto yL = stateL;
    auto yR = stateR;

    for (int i = 0; i < numSamples; ++i)
    {
        yL = yL + (left[i] - yL) * coeff;
        yR = yR + (right[i] - yR) * coeff;
        left[i] = yL;
        right[i] = yR;
    }

    stateL = std::isfinite (yL) ? yL : 0.0f;
    stateR = std::isfinite (yR) ? yR : 0.0f;
}

inline bool overlap (const float* a, const float* b, int numSamples) noexcept
{
    const auto x = reinterpret_cast<std::uintptr_t> (a);
    const auto y = reinterpret_cast<std::uintptr_t> (b);
    const auto length = (std::uintptr_t) numSamples * sizeof (float);
    return x < y + length && y < x + length;
}

// Channel 0 carries stateL, channel 1 stateR; further channels pass unfiltered.
inline void process (juce::AudioBuffer<float>& buffer, float coeff, float& stateL, float& stateR) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    // Channels whose memory overlaps (a host's buffer may be laid out so) are filtered one
    // after the other, as they always were.
    if (numChannels > 1 && ! overlap (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples))
    {
        filterChannelPair (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, coeff, stateL, stateR);
        return;
    }

    filterChannel (buffer.getWritePointer (0), numSamples, coeff, stateL);

    if (numChannels > 1)
        filterChannel (buffer.getWritePointer (1), numSamples, coeff, stateR);
}
} // namespace OutputLowpass
