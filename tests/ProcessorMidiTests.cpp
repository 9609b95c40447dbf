/*
 * Checks how the processor acts on MIDI within one block: controllers 120 and 123 on a chosen
 * channel, and a mixed event list with pitch wheel and sustain pedal. Each case builds a fresh
 * processor with constant-output voices and prepares it at 44100 Hz with 256-sample blocks. It
 * starts notes in a first render, then checks the samples and the active voice count after the
 * event.
 */
#include <gtest/gtest.h>

#include "ProcessorRenderSupport.h"
#include "ProcessorTestSupport.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

class ProcessorMidi : public TestWithTemporaryHome {};

// Constant voices with a long release and no lowpass, so every sample shows what sounds.
void useLongReleasePatch (NewProjectAudioProcessor& p)
{
    useConstantWave (p);
    setParameter (p, "lowpassEnabled", 0.0f);
    // Four voices leave room for all three notes the first test starts, so none is taken over.
    setParameter (p, "polyphony", 4.0f);
    setParameter (p, "carrierR", 2.0f);
}
} // namespace

TEST_F (ProcessorMidi, AllSoundOffSilencesItsChannelAtOnceAndAllNotesOffLetsNotesRelease)
{
    struct Case
    {
        const char* name;
        int controller;
        int channel;
        bool silentAtOnce;
    };

    // Only the channel-1 All Sound Off case expects silence from the event on; the same controller
    // on channel 2 must leave the channel-1 notes playing.
    const Case cases[] = {
        { "All Sound Off", 120, 1, true },
        { "All Notes Off", 123, 1, false },
        { "All Sound Off on another channel", 120, 2, false },
    };

    constexpr int eventAt = 100;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        NewProjectAudioProcessor p;
        useLongReleasePatch (p);
        p.prepareToPlay (sampleRate, blockSize);
        render (p, 2, blockSize, notesOn ({ 60, 64, 67 }));
        ASSERT_EQ (activeVoices (p), 3);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (c.channel, c.controller, 0), eventAt);
        const auto out = render (p, 2, blockSize, midi);

        EXPECT_GT (out.getMagnitude (0, 0, eventAt), 0.0f) << "sounding before the event";

        if (c.silentAtOnce)
        {
            // From the event to the block's end, samples 100 to 255, both channels must be exactly
            // zero, not just quiet.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (out.getMagnitude (ch, eventAt, blockSize - eventAt), 0.0f) << "channel " << ch;

            EXPECT_EQ (activeVoices (p), 0);
        }
        else
        {
            EXPECT_GT (std::abs (out.getSample (0, blockSize - 1)), 0.0f);
            EXPECT_EQ (activeVoices (p), 3);

            // 1.5 s on, a 2 s release still sounds.
            juce::AudioBuffer<float> later;
            // (int) (1.5 * 44100) is 66150, and dividing by 256 gives 258 blocks, or 66048
            // samples; only the last block is kept for the check.
            for (int i = 0; i < (int) (1.5 * sampleRate) / blockSize; ++i)
                later = render (p, 2, blockSize);

            EXPECT_GT (std::abs (later.getSample (0, blockSize - 1)), 0.0f);
        }
    }
}

TEST_F (ProcessorMidi, MidiBufferIsEmptyWhenProcessBlockReturnsAndItsEventsActed)
{
    NewProjectAudioProcessor p;
    useLongReleasePatch (p);
    p.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 20);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 40);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
    midi.addEvent (juce::MidiMessage::allNotesOff (2), 255);

    juce::AudioBuffer<float> buffer (2, blockSize);
    p.processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty()) << "a wrapper would send what is left on to the host";
    // The pedal goes down at sample 20, before note 60's note-off at 200, so both voices stay
    // active; the All Notes Off at 255 is on channel 2 and touches neither.
    EXPECT_EQ (activeVoices (p), 2) << "both notes started; the sustain pedal holds the first";
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
}
