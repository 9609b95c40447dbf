#pragma once

#include <limits>

// Below 1000 Hz, or at a rate that is not finite, a voice's clock and phase loops have no
// practical bound, and an infinite rate would set the envelopes up to skip their attack:
// such a rate counts as none at all, and nothing renders or advances at it.
inline constexpr double minimumUsableSampleRate = 1000.0;

constexpr bool isUsableSampleRate (double rate) noexcept
{
    return rate >= minimumUsableSampleRate && rate <= std::numeric_limits<double>::max();
}
