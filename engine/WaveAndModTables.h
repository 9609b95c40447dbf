#pragma once

#include "engine/ParameterRefs.h"
#include "engine/PresetMorphCache.h"
#include "engine/VoiceParameters.h"

// Carrier wave, modulation table and modulation rate, each rebuilt completely.
// Allocates nothing.
void updateWaveAndModTables (const ParameterRefs& params, VoiceParameters& voiceParams);
// The same, redoing of the preset-morph carrier only what its preset and amount changed.
void updateWaveAndModTables (const ParameterRefs& params, VoiceParameters& voiceParams, PresetMorphCache& morphCache);
void updateWaveAndModTables (juce::AudioProcessorValueTreeState& tree, VoiceParameters& voiceParams);

void buildAdditiveWave (const ParameterRefs& params, std::array<std::uint8_t, 64>& wave);
void buildAdditiveWave (juce::AudioProcessorValueTreeState& tree, std::array<std::uint8_t, 64>& wave);
