#pragma once

#include "engine/ParameterRefs.h"
#include "engine/VoiceParameters.h"

// Bend range, gain, modulation depth, both envelopes and the lowpass switch.
// Leaves wave, modTable and modRate alone. Allocates nothing.
void updateVoiceParameters (const ParameterRefs& params, VoiceParameters& voiceParams);
void updateVoiceParameters (juce::AudioProcessorValueTreeState& tree, VoiceParameters& voiceParams);
