#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/VoiceParameters.h"

// The synthesiser's single sound: every note on every channel.
class FDSSound final : public juce::SynthesiserSound
{
public:
    explicit FDSSound (VoiceParameters* params) : voiceParams (params) {}

    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }

private:
    // Kept beside the voices' pointer to the same block, though the sound reads nothing yet.
    [[maybe_unused]] VoiceParameters* voiceParams;
};
