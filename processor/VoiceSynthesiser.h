#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>

// The framework's synthesiser with its own lock reachable, so a voice-set rebuild
// excludes rendering with the very lock rendering takes.
class VoiceSynthesiser final : public juce::Synthesiser
{
public:
    // The processor never holds more voices than this.
    static constexpr std::size_t maxVoices = 32;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

protected:
    // The framework's stealing heuristic unchanged, but on the stack: its own version
    // empties its candidate list with clear(), which frees the storage, so every steal
    // would allocate on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber) const override
    {
        if ((std::size_t) voices.size() > maxVoices)
            return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

        // Lowest and highest sounding notes, held or sustained but not released: protected.
        juce::SynthesiserVoice* low = nullptr;
        juce::SynthesiserVoice* top = nullptr;

        std::array<juce::SynthesiserVoice*, maxVoices> usable {};
        std::size_t numUsable = 0;

        for (auto* voice : voices)
        {
            if (! voice->canPlaySound (soundToPlay))
                continue;

            usable[numUsable++] = voice;

            if (! voice->isPlayingButReleased())
            {
                const auto note = voice->getCurrentlyPlayingNote();

                if (low == nullptr || note < low->getCurrentlyPlayingNote())
                    low = voice;

                if (top == nullptr || note > top->getCurrentlyPlayingNote())
                    top = voice;
            }
        }

        // Oldest first. Start times are unique, so the order is the framework's.
        std::sort (usable.begin(), usable.begin() + (std::ptrdiff_t) numUsable,
                   [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

        const auto candidates = [&] (auto&& accept) -> juce::SynthesiserVoice*
        {
            for (std::size_t i = 0; i < numUsable; ++i)
                if (accept (usable[i]))
                    return usable[i];

            return nullptr;
        };

        // With a single sounding note, only the lowest is protected.
        if (top == low)
            top = nullptr;

        if (auto* v = candidates ([&] (auto* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
            return v;

        if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top && voice->isPlayingButReleased(); }))
            return v;

        if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top && ! voice->isKeyDown(); }))
            return v;

        if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top; }))
            return v;

        // Only protected voices remain: keep the bass note.
        return top != nullptr ? top : low;
    }

private:
    friend struct ProcessorTestAccess;
};
