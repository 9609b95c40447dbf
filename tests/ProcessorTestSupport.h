/*
 * Gives the tests direct reach into a NewProjectAudioProcessor's synthesiser, filter coefficient
 * and states, and voice parameters, and sets or reads parameters in plain units through the
 * processor's apvts. The accessors return the processor's members themselves, so a read after each
 * render sees the live state. The two voice-stealing helpers let a test compare the synthesiser's
 * own choice with the one juce::Synthesiser would make.
 */
#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TemporaryHomeEnvironment.h"
#include "processor/NewProjectAudioProcessor.h"

struct ProcessorTestAccess
{
    static int voiceCount (const NewProjectAudioProcessor& p) { return p.synth.getNumUsableVoices(); }
    static int usableVoices (const NewProjectAudioProcessor& p) { return p.synth.getNumUsableVoices(); }
    static float lowpassCoeff (const NewProjectAudioProcessor& p) { return p.lowpassCoeff; }
    static float lowpassStateL (const NewProjectAudioProcessor& p) { return p.lowpassStateL; }
    static float lowpassStateR (const NewProjectAudioProcessor& p) { return p.lowpassStateR; }
    static const VoiceParameters& voiceParams (const NewProjectAudioProcessor& p) { return p.voiceParams; }
    static VoiceParameters& writableVoiceParams (NewProjectAudioProcessor& p) { return p.voiceParams; }
    static VoiceSynthesiser& synth (NewProjectAudioProcessor& p) { return p.synth; }

    // The voice the synthesiser steals, and the one the framework's own choice would be.
    static juce::SynthesiserVoice* voiceToSteal (const VoiceSynthesiser& s, juce::SynthesiserSound* sound, int channel, int note)
    {
        return s.findVoiceToSteal (sound, channel, note);
    }

    // The qualified name turns off virtual dispatch, so this runs juce::Synthesiser's own
    // findVoiceToSteal even though the override is reached through voiceToSteal.
    static juce::SynthesiserVoice* frameworkVoiceToSteal (const VoiceSynthesiser& s, juce::SynthesiserSound* sound, int channel, int note)
    {
        return s.juce::Synthesiser::findVoiceToSteal (sound, channel, note);
    }
};

// Sets a parameter in its own range, as a host would.
inline void setParameter (NewProjectAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    // A failed ASSERT_NE returns only from this helper, so the calling test is marked failed but
    // carries on.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (const NewProjectAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    // A missing id gives -1.0e9f instead of dereferencing null; otherwise the normalised value is
    // mapped back into the parameter's own range.
    return parameter == nullptr ? -1.0e9f : parameter->convertFrom0to1 (parameter->getValue());
}
