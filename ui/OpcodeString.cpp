/*
 * Turns the typed modulation-table text into 32 opcode values in one pass. Whitespace is skipped,
 * the first bad character ends the parse with a message, and the digit count is checked only at
 * the end.
 */
#include "ui/OpcodeString.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace VelmoraFDS::UI
{
namespace
{
bool isWhitespace (std::uint32_t codePoint)
{
    // Where wint_t is 16 bits wide a code point above it would wrap onto another character.
    if (codePoint > (std::uint32_t) WCHAR_MAX)
        return false;

    return std::iswspace ((std::wint_t) codePoint) != 0;
}

// Full-width digits are caught before the range check, so they get their own message instead of
// the generic invalid-character one.
bool isFullWidthDigit (std::uint32_t codePoint)
{
    return codePoint >= 0xFF10 && codePoint <= 0xFF19;
}
} // namespace

OpcodeStringParse parseOpcodeString (const juce::String& text)
{
    OpcodeStringParse result;
    int digitCount = 0;
    int position = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto codePoint = (std::uint32_t) c;
        // Positions count every code point from 1, whitespace included, so in "01 x" the 'x' is
        // reported at position 4.
        ++position;

        if (isWhitespace (codePoint))
            continue;

        if (isFullWidthDigit (codePoint))
        {
            result.error = "Full-width digits are not allowed.";
            return result;
        }

        if (codePoint < '0' || codePoint > '7')
        {
            result.error = "Invalid character '" + juce::String::charToString (c) + "' at position "
                         + juce::String (position) + ".";
            return result;
        }

        // Digits past the 32nd are counted but not stored, so 33 digits report "got 33" and do not
        // write past the array.
        if (digitCount < opcodeStringDigitCount)
            result.opcodes[(size_t) digitCount] = (int) (codePoint - '0');

        ++digitCount;
    }

    if (digitCount != opcodeStringDigitCount)
    {
        result.error = "Expected 32 digits (0-7), got " + juce::String (digitCount) + ".";
        return result;
    }

    result.valid = true;
    return result;
}
} // namespace VelmoraFDS::UI
