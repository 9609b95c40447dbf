#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <random>

// A relentless player and automation lane for soak runs: dense random MIDI on the
// edges of the ranges and random parameter values through the host interface.
// Shared by the soak test and the soak benchmark, so both play the same.
class RandomPerformer
{
public:
    explicit RandomPerformer (std::uint32_t seed) : rng (seed) {}

    struct BlockEvents
    {
        int noteOns = 0;   // with a velocity above 0: each may start a voice
        int total = 0;
    };

    // About one event every `samplesPerEvent` samples, at random positions.
    BlockEvents fillBlock (juce::MidiBuffer& midi, int numSamples, int samplesPerEvent = 50)
    {
        midi.clear();
        BlockEvents counts;

        auto events = numSamples / samplesPerEvent;
        if (uniform (0, samplesPerEvent - 1) < numSamples % samplesPerEvent)
            ++events;

        for (int e = 0; e < events; ++e)
        {
            const auto position = uniform (0, numSamples - 1);
            const auto message = randomMessage();

            if (message.isNoteOn())
                ++counts.noteOns;

            midi.addEvent (message, position);
            ++counts.total;
        }

        return counts;
    }

    // What ends every note: sustain up and all notes off on every channel.
    static void fillRelease (juce::MidiBuffer& midi)
    {
        midi.clear();

        for (int channel = 1; channel <= 16; ++channel)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
        }
    }

    // `count` random parameters of the host's list get random normalised values.
    void changeParameters (juce::AudioProcessor& processor, int count)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < count; ++i)
        {
            auto* parameter = parameters[uniform (0, parameters.size() - 1)];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (unit (rng));
            parameter->endChangeGesture();
        }
    }

    // Mostly a few parameters; now and then a burst of many at once.
    int changeSomeParameters (juce::AudioProcessor& processor)
    {
        const auto count = uniform (0, 49) == 0 ? 60 : uniform (1, 4);
        changeParameters (processor, count);
        return count;
    }

    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

private:
    juce::MidiMessage randomMessage()
    {
        const auto channel = pick ({ 1, 16, 1, 16, uniform (1, 16) });
        const auto roll = uniform (0, 99);

        if (roll < 40)
            return juce::MidiMessage::noteOn (channel, note(), (juce::uint8) uniform (1, 127));
        if (roll < 48)
            return juce::MidiMessage::noteOn (channel, note(), (juce::uint8) 0);   // a note-off by another name
        if (roll < 73)
            return juce::MidiMessage::noteOff (channel, note());
        if (roll < 83)
            return juce::MidiMessage::controllerEvent (channel, 64, uniform (0, 1) == 0 ? 0 : 127);
        if (roll < 93)
            return juce::MidiMessage::pitchWheel (channel, pick ({ 0, 8192, 16383, uniform (0, 16383) }));
        if (roll < 96)
            return juce::MidiMessage::allSoundOff (channel);
        return juce::MidiMessage::allNotesOff (channel);
    }

    int note() { return pick ({ 0, 127, uniform (0, 127), uniform (0, 127), uniform (0, 127), uniform (0, 127) }); }

    int pick (std::initializer_list<int> choices)
    {
        return *(choices.begin() + uniform (0, (int) choices.size() - 1));
    }

    std::mt19937 rng;
    std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
};
