#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace VelmoraFDS::UI
{
inline constexpr int opcodeStringDigitCount = 32;

// The modulation table as the user types it: 32 digits 0..7 in table order, whitespace
// anywhere. Either valid with its opcodes, or the message to show under the field.
struct OpcodeStringParse
{
    bool valid = false;
    std::array<int, opcodeStringDigitCount> opcodes {};
    juce::String error;
};

// Reads the text code point by code point; the first offending one ends the scan.
// Whitespace is what the C library's iswspace says in the current locale.
OpcodeStringParse parseOpcodeString (const juce::String& text);
} // namespace VelmoraFDS::UI
