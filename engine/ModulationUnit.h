#pragma once

#include <algorithm>
#include <cstdint>

// Integer arithmetic of the FDS chip's frequency-modulation unit, shared by the
// voices and the modulation display so both follow the same counter.

inline constexpr int modCounterMin = -64;
inline constexpr int modCounterMax = 63;
inline constexpr int modOpcodeReset = 4;

// Brings a counter back into the 7-bit signed range, as the chip's register overflows.
constexpr int wrapModCounter (int counter) noexcept
{
    while (counter > modCounterMax)
        counter -= 128;

    while (counter < modCounterMin)
        counter += 128;

    return counter;
}

// Amount an opcode adds to the counter; the reset opcode adds nothing (it is handled apart).
constexpr int modOpcodeStep (int opcode) noexcept
{
    constexpr int steps[8] { 0, 1, 2, 4, 0, -4, -2, -1 };
    return steps[opcode & 7];
}

// Only the low three bits of an opcode count.
constexpr int applyModOpcode (int counter, int opcode) noexcept
{
    if ((opcode & 7) == modOpcodeReset)
        return 0;

    return wrapModCounter (counter + modOpcodeStep (opcode));
}

// The chip's 8-bit pitch multiplier; 64 leaves the pitch unchanged.
constexpr std::uint8_t modPitchMultiplier (int counter, int gain) noexcept
{
    int t = std::clamp (counter, modCounterMin, modCounterMax) * std::clamp (gain, 0, 63);

    // 32 is added when the low nibble is not zero and bit 11 is clear; written without a
    // branch, since the voices take this for every new counter value.
    t += (int) (((t & 0xF) != 0) & ((t & 0x800) == 0)) << 5;

    // Unsigned shift keeps the result defined for negative products; the low byte is the same.
    return static_cast<std::uint8_t> ((static_cast<std::uint32_t> (t + 0x400) >> 4) & 0xFFu);
}
