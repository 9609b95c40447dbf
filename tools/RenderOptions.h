#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

struct RenderOptions
{
    std::optional<juce::File> midiFile;          // none: the built-in phrase
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::File outFile;
    std::vector<std::pair<juce::String, juce::String>> parameterSettings;   // id, plain value
    std::optional<double> tailSeconds;            // none: render until the output falls silent
    bool showHelp = false;
};

// Relative paths are taken from the current directory. Returns nothing and sets
// `error` when the arguments are unusable.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

juce::String renderUsage();
