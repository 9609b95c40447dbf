#pragma once

#include <cmath>
#include <cstdint>

// The modulation clock: each sample adds the emulated ticks per sample to a double
// accumulator and takes out every whole 16-tick step. Both classes below give the very
// steps and the very accumulator of that double arithmetic.

// The double arithmetic itself, for any rate and any accumulator.
class DoubleModClock
{
public:
    DoubleModClock (double ticksPerSample, double accumulatorValue) noexcept : ticks (ticksPerSample), acc (accumulatorValue) {}

    std::int64_t step() noexcept
    {
        acc += ticks;
        // Subtracting 16 repeatedly is exact here; whole steps at once leave the same remainder.
        const auto steps = static_cast<std::int64_t> (acc * (1.0 / 16.0));
        acc -= 16.0 * static_cast<double> (steps);
        return steps;
    }

    double accumulator() const noexcept { return acc; }

private:
    double ticks;
    double acc;
};

// The same on integers in units of u, the last place of the ticks per sample t (t in
// [2^e, 2^(e+1)), u = 2^(e-52), e >= 4). The accumulator starts at 0 and stays below 16,
// so every value is a multiple of u: a sum below 2^(e+1) is exact in double, and one in
// the next binade (possible only when 16 + t > 2^(e+1)) is rounded to an even multiple of
// 2u, ties to even, as the double addition does. Taking out 16 = 2^(56-e) units is exact.
// RoundsSums says whether sums can reach that binade.
class IntegerModClock
{
public:
    // Whether this rate and accumulator are ones the integers replay.
    static bool canReplay (double ticksPerSample, double accumulatorValue) noexcept
    {
        if (! (ticksPerSample >= 16.0 && ticksPerSample < 65536.0 && accumulatorValue >= 0.0 && accumulatorValue < 16.0))
            return false;

        const auto units = std::ldexp (accumulatorValue, 52 - exponentOf (ticksPerSample));
        return units == std::floor (units);
    }

    IntegerModClock (double ticksPerSample, double accumulatorValue) noexcept
        : exponent (exponentOf (ticksPerSample)),
          shift (56 - exponent),
          mask ((std::uint64_t { 1 } << shift) - 1),
          ticks ((std::uint64_t) std::ldexp (ticksPerSample, 52 - exponent)),
          acc ((std::uint64_t) std::ldexp (accumulatorValue, 52 - exponent))
    {
    }

    bool roundsSums() const noexcept { return ticks + mask >= (std::uint64_t { 1 } << 53); }

    template <bool RoundsSums>
    std::int64_t step() noexcept
    {
        auto sum = acc + ticks;

        if constexpr (RoundsSums)
        {
            // 1 when the sum needs 54 bits; then the last bit goes, ties to even.
            const auto wide = sum >> 53;
            sum = (sum + ((sum >> 1) & wide)) & ~wide;
        }

        acc = sum & mask;
        return (std::int64_t) (sum >> shift);
    }

    double accumulator() const noexcept { return std::ldexp ((double) acc, exponent - 52); }

private:
    static int exponentOf (double t) noexcept
    {
        int e = 0;
        std::frexp (t, &e);
        return e - 1;
    }

    int exponent;
    int shift;
    std::uint64_t mask;
    std::uint64_t ticks;
    std::uint64_t acc;
};
