#pragma once

#include <cmath>
#include <cstdint>

// Turns a value in -1..1 into a 6-bit carrier step: -1 gives 0, 0 gives 32, +1 gives 63.
// The input is clamped in single precision and the mapping done in double, so the
// step of a given float never depends on how the compiler keeps intermediates.
inline std::uint8_t quantiseWaveStep (float value) noexcept
{
    const float c = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);

    double t = ((double) c + 1.0) * 0.5;

    // Written so that NaN ends at 0 rather than reaching the conversion below.
    if (! (t > 0.0))
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;

    // std::round takes halves away from zero: 0 maps to 31.5 and so to 32.
    const double step = std::round (t * 63.0);
    return (std::uint8_t) (step > 63.0 ? 63.0 : step);
}
