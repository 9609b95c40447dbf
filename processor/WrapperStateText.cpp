/*
 * Reads the framework's base64 state text only after checking that the count before the dot is
 * plain digits and fits the characters that follow.
 */
#include "processor/WrapperStateText.h"

#include <cstdint>
#include <cstring>
#include <limits>

bool readWrapperStateText (const juce::String& text, juce::MemoryBlock& block)
{
    // Emptied first, so every refusal leaves block empty.
    block.reset();

    const auto* utf8 = text.toRawUTF8();
    const auto length = std::strlen (utf8);
    const auto* dot = std::strchr (utf8, '.');

    if (dot == nullptr || dot == utf8)
        return false;

    std::uint64_t count = 0;

    for (const auto* c = utf8; c != dot; ++c)
    {
        // The cap is checked before multiplying, so count * 10 + 9 never wraps a 64-bit value.
        if (*c < '0' || *c > '9' || count > (std::uint64_t) std::numeric_limits<int>::max())
            return false;

        count = count * 10 + (std::uint64_t) (*c - '0');
    }

    // Six bits to a character, at most one per byte of text after the dot.
    const auto characters = (std::uint64_t) (utf8 + length - (dot + 1));

    // Example: a count of 9 needs 72 bits; 11 characters carry 66 and are refused, while 12 carry
    // 72 and pass.
    if (count > (std::uint64_t) std::numeric_limits<int>::max() || count * 8 > characters * 6)
        return false;

    return block.fromBase64Encoding (text);
}
