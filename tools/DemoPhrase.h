#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

// A few seconds of melody on MIDI channel 1, time stamps in seconds.
juce::MidiMessageSequence makeDemoPhrase();

// Parameter settings (id, plain value) the phrase is meant to be heard with.
std::vector<std::pair<juce::String, juce::String>> demoPatch();
