#include <gtest/gtest.h>

#include "processor/WrapperStateText.h"

namespace
{
juce::MemoryBlock blockOf (const char* bytes, size_t size)
{
    return { bytes, size };
}

// MemoryBlock's own comparison hands memcmp the null data of an empty block.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
}
} // namespace

// What the framework's LV2 client writes decodes exactly, whatever the block holds.
TEST (WrapperStateText, ReadsWhatTheFrameworkWrites)
{
    const juce::MemoryBlock blocks[] {
        {},
        blockOf ("\x01", 1),
        blockOf ("VC2!\x10\x00\x00\x00", 8),
        blockOf ("\xff\xff\xff\xff\xff", 5),
        juce::MemoryBlock (4099, true),
    };

    for (const auto& block : blocks)
    {
        juce::MemoryBlock read;
        EXPECT_TRUE (readWrapperStateText (block.toBase64Encoding(), read)) << block.getSize() << " bytes";
        EXPECT_TRUE (sameBytes (read, block)) << block.getSize() << " bytes";
    }
}

// A count the text cannot hold is refused before anything is allocated for it.
TEST (WrapperStateText, RefusesACountTheTextCannotHold)
{
    const char* const texts[] {
        "-1.AAAA",
        "4294967295.AAAA",
        "2147483647.AAAA",
        "99999999999999999999999999.AAAA",
        "4.AAAA", // 24 bits hold 3 bytes
        "1.",
        " 3.AAAA",
        "+3.AAAA",
        ".AAAA",
        "3",
        "",
    };

    for (const auto* text : texts)
    {
        juce::MemoryBlock read (16, true);
        EXPECT_FALSE (readWrapperStateText (text, read)) << text;
        EXPECT_EQ (read.getSize(), 0u) << text;
    }

    // Exactly as many bytes as the characters hold: read as the framework reads it.
    juce::MemoryBlock read, expected;
    ASSERT_TRUE (expected.fromBase64Encoding ("3.AAAA"));
    EXPECT_TRUE (readWrapperStateText ("3.AAAA", read));
    EXPECT_TRUE (sameBytes (read, expected));
    EXPECT_EQ (read.getSize(), 3u);
}
