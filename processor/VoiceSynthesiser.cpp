/*
 * Extends the framework's synthesiser so that only the first usableVoices voices may start notes
 * and be rendered. It also keeps that count and the voice set consistent with rendering by reading
 * them under the synthesiser's own lock. renderBlock walks the MIDI buffer the way the framework's
 * renderNextBlock does: it renders the usable voices up to each event, then hands the event to
 * handleMidiEvent. Note-ons reach findFreeVoice, which falls back to findVoiceToSteal. Both look
 * only at the usable prefix, and stealing sorts its candidates in a fixed stack array of maxVoices
 * entries. A usableVoices of -1 means every voice present.
 */
#include "processor/VoiceSynthesiser.h"

#include <algorithm>
#include <array>

namespace
{
// The framework's defaults for the smallest sub-block between two events.
constexpr int defaultMinimumSubBlockSize = 32;
// Not strict: the first event of a block may split it after as little as one sample, while later
// splits need defaultMinimumSubBlockSize samples.
constexpr bool defaultSubdivisionIsStrict = false;

// A MidiMessage keeps up to this many bytes in itself; longer ones go on the heap.
constexpr int maxInlineMidiBytes = (int) sizeof (juce::uint8*);
} // namespace

// The lock excludes renderBlock, so no sub-block sees a half-changed count. A count of 40 becomes
// 32 and a count of -5 becomes 0. After this call the unlimited state (-1) cannot be reached
// again.
void VoiceSynthesiser::setNumUsableVoices (int count) noexcept
{
    const juce::ScopedLock sl (lock);
    usableVoices = juce::jlimit (0, (int) maxVoices, count);

    // Voices past the new limit are cut with allowTailOff false, so they go idle at once and later
    // renders and allocations skip them. When fewer voices exist than the count, nothing runs.
    for (int i = usableVoices; i < voices.size(); ++i)
        if (auto* voice = voices.getUnchecked (i); voice->isVoiceActive())
            voice->stopNote (1.0f, false);
}

void VoiceSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    // Runs inside renderBlock's lock; getNumUsableVoices takes the same juce::CriticalSection
    // again, which is re-entrant.
    for (int i = 0, n = getNumUsableVoices(); i < n; ++i)
        voices.getUnchecked (i)->renderNextBlock (outputAudio, startSample, numSamples);
}

void VoiceSynthesiser::renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples)
{
    for (int i = 0, n = getNumUsableVoices(); i < n; ++i)
        voices.getUnchecked (i)->renderNextBlock (outputAudio, startSample, numSamples);
}

int VoiceSynthesiser::getNumUsableVoices() const noexcept
{
    const juce::ScopedLock sl (lock);
    // -1 means all voices present. Otherwise the count is capped by the voices actually added: a
    // limit of 8 with 4 voices gives 4.
    return usableVoices < 0 ? voices.size() : juce::jmin (usableVoices, voices.size());
}

void VoiceSynthesiser::stopAllVoicesAtOnce()
{
    const juce::ScopedLock sl (lock);

    // Every voice, usable or not, is cut without tail-off.
    for (auto* voice : voices)
        if (voice->isVoiceActive())
            voice->stopNote (1.0f, false);
}

void VoiceSynthesiser::renderBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    const int targetChannels = outputAudio.getNumChannels();

    // Events longer than a pointer, for example more than 8 bytes on a 64-bit build, are dropped
    // before a MidiMessage is built from them.
    const auto handle = [this] (const juce::MidiMessageMetadata& event)
    {
        if (event.numBytes <= maxInlineMidiBytes)
            handleMidiEvent (event.getMessage());
    };

    // The first event at or after startSample, so samplesToNextMidiMessage below is never
    // negative.
    auto midiIterator = midi.findNextSamplePosition (startSample);
    bool firstEvent = true;

    // Held for the whole block, so the usable count and the voice set stay fixed from the first
    // sub-block to the last event.
    const juce::ScopedLock sl (lock);

    for (; numSamples > 0; ++midiIterator)
    {
        // No events left: the rest of the block is rendered in one piece.
        if (midiIterator == midi.cend())
        {
            // With no output channels nothing is rendered, but events are still handled, so notes
            // still start and stop.
            if (targetChannels > 0)
                renderVoices (outputAudio, startSample, numSamples);

            return;
        }

        const auto event = *midiIterator;
        const int samplesToNextMidiMessage = event.samplePosition - startSample;

        // The event lies at or past the block's end. The remainder is rendered first, and the
        // events from here on take effect after the whole block.
        if (samplesToNextMidiMessage >= numSamples)
        {
            if (targetChannels > 0)
                renderVoices (outputAudio, startSample, numSamples);

            handle (event);
            break;
        }

        // A long event still ends a sub-block here, so every other event keeps its sample.
        if (samplesToNextMidiMessage < ((firstEvent && ! defaultSubdivisionIsStrict) ? 1 : defaultMinimumSubBlockSize))
        {
            handle (event);
            continue;
        }

        // Only a real split ends the one-sample allowance; events folded in before it leave
        // firstEvent set.
        firstEvent = false;

        if (targetChannels > 0)
            renderVoices (outputAudio, startSample, samplesToNextMidiMessage);

        handle (event);
        startSample += samplesToNextMidiMessage;
        numSamples -= samplesToNextMidiMessage;
    }

    // Events after the last split that reached the block's end are still handled, so a note-on or
    // note-off there is not lost.
    std::for_each (midiIterator, midi.cend(), handle);
}

void VoiceSynthesiser::handleMidiEvent (const juce::MidiMessage& m)
{
    // Channel is 1 to 16 for a channel message. allowTailOff false stops the voices at once
    // instead of entering their release.
    if (m.isAllSoundOff())
    {
        allNotesOff (m.getChannel(), false);
        return;
    }

    juce::Synthesiser::handleMidiEvent (m);
}

// Returns the first idle usable voice that accepts the sound. Only when none exists, and stealing
// is allowed, does it ask findVoiceToSteal; otherwise it returns null.
juce::SynthesiserVoice* VoiceSynthesiser::findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber,
                                                         bool stealIfNoneAvailable) const
{
    const juce::ScopedLock sl (lock);
    const auto numUsable = getNumUsableVoices();

    for (int i = 0; i < numUsable; ++i)
    {
        auto* voice = voices.getUnchecked (i);

        if ((! voice->isVoiceActive()) && voice->canPlaySound (soundToPlay))
            return voice;
    }

    if (stealIfNoneAvailable)
        return findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    return nullptr;
}

// Reached from findFreeVoice with the lock held. It returns null only when no usable voice can
// play the sound.
juce::SynthesiserVoice* VoiceSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber) const
{
    const auto numUsable = (std::size_t) getNumUsableVoices();

    // Only a synthesiser filled by hand with more voices than this, and no limit, gets here.
    if (numUsable > maxVoices)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    // Lowest and highest sounding notes, held or sustained but not released: protected.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    // Sized by maxVoices; the check above keeps numCandidates within it.
    std::array<juce::SynthesiserVoice*, maxVoices> usable {};
    std::size_t numCandidates = 0;

    for (std::size_t i = 0; i < numUsable; ++i)
    {
        auto* voice = voices.getUnchecked ((int) i);

        if (! voice->canPlaySound (soundToPlay))
            continue;

        usable[numCandidates++] = voice;

        // Released voices can never be protected, so a released low note may be stolen while a
        // held higher one is kept.
        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            // Strict comparisons keep the first voice found when two share the lowest or highest
            // note.
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // Oldest first. Start times are unique, so the order is the framework's.
    std::sort (usable.begin(), usable.begin() + (std::ptrdiff_t) numCandidates,
               [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

    // Returns the oldest candidate the predicate accepts, or null.
    const auto candidates = [&] (auto&& accept) -> juce::SynthesiserVoice*
    {
        for (std::size_t i = 0; i < numCandidates; ++i)
            if (accept (usable[i]))
                return usable[i];

        return nullptr;
    };

    // With a single sounding note, only the lowest is protected.
    if (top == low)
        top = nullptr;

    // A voice already on the requested note is taken first, even a protected one, so a repeated
    // key retriggers its own voice.
    if (auto* v = candidates ([&] (auto* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;

    if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top && voice->isPlayingButReleased(); }))
        return v;

    // Held by sustain only: still sounding, but its key is up.
    if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top && ! voice->isKeyDown(); }))
        return v;

    if (auto* v = candidates ([&] (auto* voice) { return voice != low && voice != top; }))
        return v;

    // Only protected voices remain: keep the bass note.
    return top != nullptr ? top : low;
}
