#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class NewProjectAudioProcessor;

// Defined beside the editor in ui/, so the processor creates it without including any of
// the editor's headers.
juce::AudioProcessorEditor* createVelmoraEditor (NewProjectAudioProcessor& processor);
