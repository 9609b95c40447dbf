#include "processor/NewProjectAudioProcessor.h"

#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"
#include "engine/UsableSampleRate.h"
#include "engine/VoiceParameterTranslation.h"
#include "engine/WaveAndModTables.h"
#include "processor/EditorFactory.h"
#include "processor/OutputLowpass.h"
#include "processor/ParameterLayout.h"
#include "processor/SettingsStore.h"

#include <cmath>
#include <cstddef>

namespace
{
constexpr double initialSampleRate = 44100.0;
constexpr int maxVoices = (int) VoiceSynthesiser::maxVoices;

// Halves round away from zero; a missing parameter, or one of another kind, gives one voice.
int voiceCountFor (const juce::AudioParameterFloat* polyphony)
{
    if (polyphony == nullptr)
        return 1;

    const auto rounded = std::round (polyphony->get());

    // Written so that NaN also ends at one voice.
    if (! (rounded >= 1.0f))
        return 1;

    return rounded > (float) maxVoices ? maxVoices : (int) rounded;
}
} // namespace

NewProjectAudioProcessor::NewProjectAudioProcessor()
    // The output bus is on from the start, so the LV2 bundle declares its outputs required;
    // every format's client then applies the one channel configuration as before.
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMS", createParameterLayout()),
      params (apvts)
{
    synth.setCurrentPlaybackSampleRate (initialSampleRate);

    // Every voice there can ever be, built here on the message thread: "polyphony" only
    // changes how many of them may play, so the audio thread never creates or deletes one.
    for (std::size_t i = 0; i < VoiceSynthesiser::maxVoices; ++i)
        synth.addVoice (new FDSVoice (&voiceParams));

    synth.setNumUsableVoices (voiceCountFor (params.polyphony));

    synth.addSound (new FDSSound (&voiceParams));

    applyColourThemeFromSettings();

    updateWaveAndModTables (params, voiceParams, morphCache);
    updateVoiceParameters (params, voiceParams);
}

NewProjectAudioProcessor::~NewProjectAudioProcessor() = default;

void NewProjectAudioProcessor::applyColourThemeFromSettings()
{
    bool hasStoredTheme = false;
    int themeIndex = 0;

    {
        const auto settings = openSettingsFile();
        hasStoredTheme = settings.containsKey (SettingsKeys::colorThemeIndex);

        if (hasStoredTheme)
            themeIndex = juce::jlimit (0, maxColorThemeIndex, settings.getIntValue (SettingsKeys::colorThemeIndex));
    }

    // The file is closed before the parameter moves, so nothing the change triggers
    // can find it still open.
    if (hasStoredTheme && params.colorTheme != nullptr)
        params.colorTheme->setValueNotifyingHost (params.colorTheme->convertTo0to1 ((float) themeIndex));
}

const juce::String NewProjectAudioProcessor::getName() const { return "VelmoraTonvik"; }
bool NewProjectAudioProcessor::acceptsMidi() const { return true; }
bool NewProjectAudioProcessor::producesMidi() const { return false; }
bool NewProjectAudioProcessor::isMidiEffect() const { return false; }
double NewProjectAudioProcessor::getTailLengthSeconds() const { return 0.0; }

int NewProjectAudioProcessor::getNumPrograms() { return 1; }
int NewProjectAudioProcessor::getCurrentProgram() { return 0; }
void NewProjectAudioProcessor::setCurrentProgram (int) {}
const juce::String NewProjectAudioProcessor::getProgramName (int) { return {}; }
void NewProjectAudioProcessor::changeProgramName (int, const juce::String&) {}

bool NewProjectAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* NewProjectAudioProcessor::createEditor()
{
    return createVelmoraEditor (*this);
}

void NewProjectAudioProcessor::prepareToPlay (double sampleRate, int)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);
    lowpassCoeff = OutputLowpass::coefficientFor (sampleRate);
    lowpassStateL = 0.0f;
    lowpassStateR = 0.0f;
    parameterChanges.markChanged();
}

void NewProjectAudioProcessor::releaseResources() {}

void NewProjectAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    if (! isUsableSampleRate (synth.getSampleRate()))
    {
        // Nothing advances: no voice, no lowpass state, no event handled.
        buffer.clear();
        midiMessages.clear();
        return;
    }

    // Nothing else feeds the translation or the voice count: unchanged parameters would
    // rebuild the very same block.
    if (parameterChanges.takeChanges())
    {
        updateWaveAndModTables (params, voiceParams, morphCache);
        updateVoiceParameters (params, voiceParams);
        applyPolyphony();
    }

    buffer.clear();
    synth.renderBlock (buffer, midiMessages, 0, buffer.getNumSamples());

    if (voiceParams.lowpassEnabled)
        OutputLowpass::process (buffer, lowpassCoeff, lowpassStateL, lowpassStateR);

    // The plug-in makes no MIDI: whatever is left here a wrapper would send on to the host.
    midiMessages.clear();
}

void NewProjectAudioProcessor::applyPolyphony()
{
    const auto target = voiceCountFor (params.polyphony);

    // The lock rendering takes: a render sees the old count or the new one, and two callers
    // on different threads cannot both apply it.
    const juce::ScopedLock lock (synth.getLock());

    if (target == synth.getNumUsableVoices())
        return;

    // As a change of the voice set always has: sounding notes stop at once.
    synth.stopAllVoicesAtOnce();
    synth.setNumUsableVoices (target);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NewProjectAudioProcessor();
}
