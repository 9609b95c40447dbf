#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The framework's synthesiser with its own lock reachable, so a voice-set rebuild
// excludes rendering with the very lock rendering takes.
class VoiceSynthesiser final : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }
};
