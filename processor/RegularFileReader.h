#pragma once

#include <juce_core/juce_core.h>

// Reads a whole regular file (or a link to one) of at most maxBytes into bytes; anything
// else (a missing or unreadable file, a folder, a named pipe, a device, a larger file)
// gives false. Never waits for a writer: a named pipe that nobody writes to would block
// its reader for ever, and a device may never end.
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
