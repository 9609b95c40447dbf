/*
 * Defines the 32-entry modulation table type and six built-in opcode tables, picked by the enum
 * below; ModStepTable reads each entry for two table positions and uses only its low three bits.
 */
#pragma once

#include <array>
#include <cstdint>

// Opcodes of the modulation unit: 0 +0, 1 +1, 2 +2, 3 +4, 4 reset, 5 -4, 6 -2, 7 -1.
using ModTable = std::array<std::uint8_t, 32>;

enum ModWaveIndex
{
    modWaveTriangle = 0,
    modWaveSawtooth,
    modWaveSine,
    modWaveSquare,
    modWaveRise,
    modWaveFall,
    numModWavePresets,
    // Custom takes the same value as the preset count, so it indexes no row of modWavePresets,
    // whose size is that count.
    modWaveCustom = numModWavePresets
};

// The Triangle row also gives the opcode parameters their defaults.
inline constexpr std::array<ModTable, numModWavePresets> modWavePresets {{
    { 0, 5, 0, 5, 0, 5, 0, 5,  0, 3, 0, 3, 0, 3, 0, 3,  0, 3, 0, 3, 0, 3, 0, 3,  0, 5, 0, 5, 0, 5, 0, 5 },
    { 3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3 },
    { 1, 1, 2, 2, 3, 2, 2, 1,  7, 7, 6, 6, 5, 6, 6, 7,  7, 7, 6, 6, 5, 6, 6, 7,  1, 1, 2, 2, 3, 2, 2, 1 },
    { 3, 3, 0, 0, 0, 0, 0, 0,  5, 5, 0, 0, 0, 0, 0, 0,  5, 5, 0, 0, 0, 0, 0, 0,  3, 3, 0, 0, 0, 0, 0, 0 },
    { 3, 3, 3, 3, 3, 3, 3, 3,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0 },
    { 5, 5, 5, 5, 5, 5, 5, 5,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0 },
}};
