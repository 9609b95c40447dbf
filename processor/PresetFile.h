#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

#include "processor/RestoreBounds.h"

// Preset files: the parameter tree as plain XML text, in the framework's default layout
// (declaration, an empty line, two spaces of indent per level, CR LF after every line).

// Far beyond any preset (about 6 KB); a larger file is refused before it is read.
// What it may keep is bounded further (RestoreBounds.h), as for a host's state.
inline constexpr juce::int64 maxPresetFileBytes = maxRestoredTextBytes;

// Writes the tree's current values. The old file is replaced only by a complete new one;
// on any failure it is left as it was and the result is false.
bool writePresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file);

// Replaces the tree's state with the file's, by the same rules as a restored host state.
// A missing, unreadable, oversized, malformed or wrong-root file changes nothing and
// gives false.
bool readPresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file);

// The same for the bytes of a preset file already in memory.
bool restorePresetText (juce::AudioProcessorValueTreeState& tree, const void* data, std::size_t numBytes);
