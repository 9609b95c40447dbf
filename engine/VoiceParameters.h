#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "engine/ModWavePresets.h"

// The one block every voice reads; rebuilt from the parameters before each audio block.
struct VoiceParameters
{
    std::array<std::uint8_t, 64> wave {};   // 6-bit carrier steps, 0..63
    ModTable modTable {};                   // opcodes, 0..7
    std::uint16_t modRate = 256;            // 0 stops the modulation unit
    float bendRange = 2.0f;                 // semitones for a full wheel deflection
    float gain = 0.5f;
    int modDepth = 0;                       // 0..63
    bool lowpassEnabled = true;
    // Explicit: the framework's own defaults are 0.1, 0.1, 1, 0.1.
    juce::ADSR::Parameters carrierAdsr { 0.0f, 0.0f, 1.0f, 0.0f };
    juce::ADSR::Parameters modAdsr { 0.0f, 0.0f, 1.0f, 0.0f };
};
