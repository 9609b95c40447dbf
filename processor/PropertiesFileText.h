#pragma once

#include <juce_core/juce_core.h>

// The framework's properties file trusts what it reads: its XML reader recurses once per
// nesting level without any limit, its binary reader takes the strings as they come, and
// the compressed form expands to whatever size its data makes. This reads the same three
// forms from bytes already in memory, into values as the framework's loader would, once
// they are within the bounds restored states and presets have:
// - XML with a PROPERTIES root, checked as a restored state is before it is parsed;
// - "PROP" and a count of key and value strings, the count no more than the bytes after
//   it can hold (two bytes to a pair at least) and every string valid UTF-8;
// - "CPRP" and the same, compressed, no larger than maxRestoredTextBytes expanded.
// Anything else leaves values empty and returns false.
//
// A value that is not safe to parse as XML but would be parsed as such is left out: the
// framework parses every value when it saves as XML, and getXmlValue parses one.
bool readPropertiesFileText (const void* data, std::size_t numBytes, juce::StringPairArray& values);
