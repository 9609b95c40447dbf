#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

// The framework's synthesiser with its own lock reachable, so a change of the voice set
// excludes rendering with the very lock rendering takes, and with the few places where
// its own behaviour would allocate on the audio thread or keep sounding replaced.
class VoiceSynthesiser final : public juce::Synthesiser
{
public:
    // The processor never holds more voices than this.
    static constexpr std::size_t maxVoices = 32;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    // Only the first `count` voices (clamped to 0..maxVoices) may start notes; the others
    // are stopped at once and stay idle, so rendering passes them by. Until this is called
    // every voice may be used.
    void setNumUsableVoices (int count) noexcept;
    int getNumUsableVoices() const noexcept;

    // Stops every sounding voice at once, without its release.
    void stopAllVoicesAtOnce();

    // The framework's renderNextBlock, sub-blocks and event order unchanged, except that an
    // event too long for a MidiMessage's own storage (SysEx) is not turned into a message,
    // which would allocate; the synthesiser ignores such events anyway.
    void renderBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& midi, int startSample, int numSamples);

    // renderBlock keeps the framework's default subdivision; changing it is not supported.
    void setMinimumRenderingSubdivisionSize (int, bool) = delete;

protected:
    // CC 120 (All Sound Off) silences its channel at once; the framework would let it
    // tail off like CC 123 (All Notes Off), which keeps the framework's handling.
    void handleMidiEvent (const juce::MidiMessage&) override;

    // The framework's choice, among the usable voices only.
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;

    // The framework's rendering of every voice in turn, over the usable voices only: the
    // others are silent, and a block of one sample need not call each of them.
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    void renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples) override;

    // The framework's stealing heuristic unchanged, but among the usable voices and on the
    // stack: its own version empties its candidate list with clear(), which frees the
    // storage, so every steal would allocate on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber) const override;

private:
    // Unlimited until set, so a synthesiser filled by hand behaves as the framework's.
    int usableVoices = -1;

    friend struct ProcessorTestAccess;
};
