#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "engine/ParameterRefs.h"
#include "engine/PresetMorphCache.h"
#include "engine/VoiceParameters.h"
#include "processor/ParameterChangeCounter.h"
#include "processor/VoiceSynthesiser.h"

class NewProjectAudioProcessor final : public juce::AudioProcessor
{
public:
    NewProjectAudioProcessor();
    ~NewProjectAudioProcessor() override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Makes the number of voices that may play follow "polyphony"; safe from the audio and
    // the message thread, allocates nothing.
    void applyPolyphony();

private:
    // Moves a theme index remembered in the settings file into "colorTheme".
    void applyColourThemeFromSettings();

    float lowpassCoeff = 0.0f;
    float lowpassStateL = 0.0f;
    float lowpassStateR = 0.0f;
    VoiceParameters voiceParams;

public:
    juce::AudioProcessorValueTreeState apvts;

    // Tells its listeners, on the message thread, that setStateInformation replaced the whole
    // state (never after a state it refused), on whichever thread the host restored. Listeners
    // are added and removed on the message thread. The notice is posted, so listeners' own
    // posted reactions to the restore's single parameters may run before or after it.
    juce::ChangeBroadcaster wholeStateReplaced;

private:
    // Resolved once: the translation runs on the audio thread.
    ParameterRefs params;
    // The translation runs in a block only when something changed since the last one.
    ParameterChangeCounter parameterChanges { *this };
    PresetMorphCache morphCache; // audio thread and constructor only
    // Declared after voiceParams so the voices, which point at it, go first.
    VoiceSynthesiser synth;

    friend struct ProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProjectAudioProcessor)
};
