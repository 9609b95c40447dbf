#pragma once

#include <array>
#include <cstdint>

// What the preset-morph carrier keeps from one translation to the next, so that it redoes
// only what its inputs changed: the base shape depends on the preset alone, and the wave on
// the preset and the morph amount. A translation with the same preset and amount copies the
// wave; a new amount on the same preset takes the powers again, once for each distinct
// magnitude of the shape. Whatever it holds, the wave comes out as built from scratch.
struct PresetMorphCache
{
    static constexpr int numSteps = 64;

    bool hasShape = false;
    int shapeBase = 0;                                  // 0 Triangle, 1 Sawtooth, 2 Sine
    std::array<float, numSteps> shape {};              // the base value of each step
    std::array<float, numSteps> magnitudes {};         // each distinct |value| once
    std::array<std::uint8_t, numSteps> magnitudeOf {}; // step -> its entry in magnitudes
    int numMagnitudes = 0;

    bool hasWave = false;
    float waveAmount = 0.0f;
    std::array<std::uint8_t, numSteps> wave {};
};
