// Placeholder so the build can be checked; replaced by the real processor.
#include "processor/NewProjectAudioProcessor.h"
#include "processor/ParameterLayout.h"

NewProjectAudioProcessor::NewProjectAudioProcessor()
    : apvts (*this, nullptr, "PARAMS", createParameterLayout()), params (apvts) {}
NewProjectAudioProcessor::~NewProjectAudioProcessor() = default;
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
juce::AudioProcessorEditor* NewProjectAudioProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
void NewProjectAudioProcessor::prepareToPlay (double, int) {}
void NewProjectAudioProcessor::releaseResources() {}
void NewProjectAudioProcessor::processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&) { b.clear(); }
void NewProjectAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void NewProjectAudioProcessor::setStateInformation (const void*, int) {}
void NewProjectAudioProcessor::applyPolyphony() {}
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new NewProjectAudioProcessor(); }
