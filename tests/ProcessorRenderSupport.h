#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <vector>

#include "ProcessorTestSupport.h"
#include "processor/ParameterLayout.h"

// Patches and renders shared by the processor tests.

// Free drawing with every step at the top: each voice then adds a constant.
inline void useConstantWave (NewProjectAudioProcessor& p)
{
    setParameter (p, "carrierMode", 3.0f);

    for (int i = 0; i < 64; ++i)
        setParameter (p, carrierFreeDrawParamId (i), 63.0f);

    setParameter (p, "gain", 1.0f);
}

// Half the steps high, half low: the output changes sign twice per period.
inline void useSquareWave (NewProjectAudioProcessor& p)
{
    setParameter (p, "carrierMode", 2.0f);
    setParameter (p, "carrierPulseWidth", 32.0f);
}

inline juce::MidiBuffer notesOn (std::initializer_list<int> notes, int position = 0)
{
    juce::MidiBuffer midi;

    for (auto note : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), position);

    return midi;
}

inline juce::AudioBuffer<float> render (NewProjectAudioProcessor& p, int numChannels, int numSamples, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    // Whatever the host left in the buffer must not reach the output.
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.75f, numSamples);

    p.processBlock (buffer, midi);
    return buffer;
}

inline std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int ch)
{
    return { buffer.getReadPointer (ch), buffer.getReadPointer (ch) + buffer.getNumSamples() };
}

inline std::vector<const juce::SynthesiserVoice*> voicesOf (NewProjectAudioProcessor& p)
{
    auto& synth = ProcessorTestAccess::synth (p);
    std::vector<const juce::SynthesiserVoice*> voices;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        voices.push_back (synth.getVoice (i));

    return voices;
}

inline int activeVoices (NewProjectAudioProcessor& p)
{
    int active = 0;

    for (const auto* voice : voicesOf (p))
        active += voice->isVoiceActive() ? 1 : 0;

    return active;
}
