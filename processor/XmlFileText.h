#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The text of a file from outside (a preset, a settings file) as XML: a UTF-8 byte-order
// mark at its start is skipped, as the framework's file reader does, and the rest is parsed
// only when it passes isSafeToParseAsXml with the bounds a restored state has. Null when it
// is refused or not well-formed.
std::unique_ptr<juce::XmlElement> parseCheckedXmlFileText (const char* text, std::size_t numBytes);
