#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ModClockDetail
{
// The binary exponent e of a positive normal double x (x in [2^e, 2^(e+1))), read from its bits.
inline int exponentOf (double x) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    return (int) ((bits >> 52) & 0x7FF) - 1023;
}

// 2^n as a double, for -1022 <= n <= 1023; a product with it is exact while in range.
inline double powerOfTwo (int n) noexcept
{
    const auto bits = (std::uint64_t) (n + 1023) << 52;
    double x = 0.0;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// Whether a value in [0, 2^62) is a whole number. Through the signed conversions, which
// are single instructions where the unsigned ones are not.
inline bool isWhole (double x) noexcept
{
    return (double) (std::int64_t) x == x;
}
} // namespace ModClockDetail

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

// The same on integers when no sum can leave t's binade, which holds for the common rates
// from 8 to 55.9 kHz (t in [2^e, 2^(e+1) - 16], e >= 4, the accumulator a multiple of t's
// last place): every double addition is then exact. The units are 2^-48, so that 16 ticks
// are 2^52 units for every rate and the steps come out with one constant shift.
class ExactModClock
{
public:
    static bool canReplay (double ticksPerSample, double accumulatorValue) noexcept
    {
        if (! (ticksPerSample >= 16.0 && ticksPerSample < 16384.0 && accumulatorValue >= 0.0 && accumulatorValue < 16.0))
            return false;

        using namespace ModClockDetail;
        const int e = exponentOf (ticksPerSample);

        if (ticksPerSample + 16.0 > powerOfTwo (e + 1))
            return false;

        return isWhole (accumulatorValue * powerOfTwo (52 - e));
    }

    ExactModClock (double ticksPerSample, double accumulatorValue) noexcept
        : ticks ((std::uint64_t) (std::int64_t) (ticksPerSample * unitScale)),
          acc ((std::uint64_t) (std::int64_t) (accumulatorValue * unitScale))
    {
    }

    std::int64_t step() noexcept
    {
        const auto sum = acc + ticks;
        acc = sum & stepMask;
        return (std::int64_t) (sum >> stepShift);
    }

    double accumulator() const noexcept { return (double) (std::int64_t) acc * (1.0 / unitScale); }

private:
    static constexpr double unitScale = 281474976710656.0; // 2^48
    static constexpr int stepShift = 52; // 16 ticks
    static constexpr std::uint64_t stepMask = (std::uint64_t { 1 } << stepShift) - 1;

    std::uint64_t ticks;
    std::uint64_t acc;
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

        using namespace ModClockDetail;
        return isWhole (accumulatorValue * powerOfTwo (52 - exponentOf (ticksPerSample)));
    }

    IntegerModClock (double ticksPerSample, double accumulatorValue) noexcept
        : exponent (ModClockDetail::exponentOf (ticksPerSample)),
          shift (56 - exponent),
          mask ((std::uint64_t { 1 } << shift) - 1),
          ticks ((std::uint64_t) (std::int64_t) (ticksPerSample * ModClockDetail::powerOfTwo (52 - exponent))),
          acc ((std::uint64_t) (std::int64_t) (accumulatorValue * ModClockDetail::powerOfTwo (52 - exponent)))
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

    double accumulator() const noexcept { return (double) (std::int64_t) acc * ModClockDetail::powerOfTwo (exponent - 52); }

private:
    int exponent;
    int shift;
    std::uint64_t mask;
    std::uint64_t ticks;
    std::uint64_t acc;
};
