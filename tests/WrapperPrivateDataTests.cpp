/*
 * Checks readWrapperBypass, a reader of the Bypass property in serialized JUCEPrivateData trees,
 * against a full ValueTree::readFromData of the same bytes. For well-formed trees both must agree
 * whatever the value's kind, the neighbouring properties or the children. For damaged or cut-short
 * bytes, the bounded reader must return true only when Bypass's whole value lies inside the data.
 * Trees are serialised to byte vectors, and bytes are spliced at offsets that the test first
 * asserts.
 */
#include <gtest/gtest.h>

#include "processor/WrapperPrivateData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    // Copies the stream's buffer into a vector, so tests can splice bytes by offset.
    const auto* data = static_cast<const std::uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

// What the framework's VST3 wrapper writes after the plug-in's own state.
juce::ValueTree wrapperTree (const juce::var& bypass)
{
    return juce::ValueTree ("JUCEPrivateData").setProperty ("Bypass", bypass, nullptr);
}

// This is the reference: a full parse, then the Bypass property converted through var to bool,
// with false when it is absent.
bool framework (const Bytes& bytes)
{
    return static_cast<bool> (juce::ValueTree::readFromData (bytes.data(), bytes.size()).getProperty ("Bypass", false));
}

bool bounded (const Bytes& bytes)
{
    return readWrapperBypass (bytes.data(), bytes.size());
}

// A compressed int of 2^31 - 1, as OutputStream::writeCompressedInt writes it.
const Bytes hugeCount { 0x04, 0xff, 0xff, 0xff, 0x7f };

// Erases length bytes at offset at and inserts with in their place. The arguments are taken by
// value, so the original bytes stay intact for the other rows.
Bytes replaced (Bytes bytes, std::size_t at, std::size_t length, const Bytes& with)
{
    bytes.erase (bytes.begin() + (std::ptrdiff_t) at, bytes.begin() + (std::ptrdiff_t) (at + length));
    bytes.insert (bytes.begin() + (std::ptrdiff_t) at, with.begin(), with.end());
    return bytes;
}
} // namespace

// Every tree the framework reads soundly reads the same here: the wrapper's own, and trees
// with other kinds of value, other properties, repeats and children.
TEST (WrapperPrivateData, ReadsWhatTheFrameworkReadsFromSoundTrees)
{
    // A one-byte block makes a binary-kind var for the Bypass value.
    juce::MemoryBlock binary;
    binary.append ("\x01", 1);

    auto withChild = wrapperTree (true);
    withChild.appendChild (juce::ValueTree ("Child").setProperty ("Bypass", false, nullptr), nullptr);

    // The last two entries put Bypass beside other data or under another type name. Whatever the
    // framework reads there, the bounded reader must read the same.
    const std::vector<std::pair<const char*, juce::ValueTree>> trees {
        { "on", wrapperTree (true) },
        { "off", wrapperTree (false) },
        { "int one", wrapperTree (1) },
        { "int zero", wrapperTree (0) },
        { "int64", wrapperTree ((juce::int64) 1 << 40) },
        { "double", wrapperTree (0.5) },
        { "text yes", wrapperTree (" yes ") },
        { "text zero", wrapperTree ("0") },
        { "empty array", wrapperTree (juce::Array<juce::var>()) },
        { "binary", wrapperTree (binary) },
        { "missing", juce::ValueTree ("JUCEPrivateData").setProperty ("Other", true, nullptr) },
        { "after others", wrapperTree (true).setProperty ("Other", "x", nullptr).setProperty ("Last", 2.0, nullptr) },
        { "with children", withChild },
        { "other type", juce::ValueTree ("Elsewhere").setProperty ("Bypass", true, nullptr) },
    };

    for (const auto& [name, tree] : trees)
    {
        const auto bytes = bytesOf (tree);
        EXPECT_EQ (bounded (bytes), framework (bytes)) << name;
    }

    EXPECT_TRUE (bounded (bytesOf (wrapperTree (true))));
    EXPECT_FALSE (bounded (bytesOf (wrapperTree (false))));
}

// Damaged bytes end the reading where they stop fitting: the bypass counts only when its
// whole value lies inside the data.
TEST (WrapperPrivateData, DamagedTreesReadOnlyWhatFits)
{
    const auto on = bytesOf (wrapperTree (true));
    // "JUCEPrivateData" and its zero, the property count (01 01), "Bypass" and its zero,
    // the value's size (01 01) and marker (02), the child count (00).
    ASSERT_EQ (on.size(), 29u);
    ASSERT_EQ (Bytes (on.begin() + 16, on.begin() + 18), (Bytes { 0x01, 0x01 }));
    ASSERT_EQ (Bytes (on.begin() + 25, on.end()), (Bytes { 0x01, 0x01, 0x02, 0x00 }));

    struct Row
    {
        const char* name;
        Bytes bytes;
        bool expected;
    };

    // Adds a second property after Bypass, named x and with hugeCount as its value size, in place
    // of the child count, and raises the count at offset 16 to match. Bypass is complete before
    // the damage, so the row expects true.
    const auto laterPropertyPastTheEnd = replaced (replaced (on, 28, 1, { 'x', 0, 0x04, 0xff, 0xff, 0xff, 0x7f }), 16, 2, { 0x01, 0x02 });

    // A huge property or child count still reads true because Bypass comes first and fits. A bad
    // Bypass value size, or a damaged type name, gives false.
    const Row rows[] {
        { "property count 2^31 - 1", replaced (on, 16, 2, hugeCount), true },
        { "child count 2^31 - 1", replaced (on, 28, 1, hugeCount), true },
        { "negative property count", replaced (on, 16, 1, { 0x81 }), false },
        { "property count of five bytes", replaced (on, 16, 1, { 0x05 }), false },
        { "value size past the end", replaced (on, 25, 2, { 0x01, 0x7f }), false },
        { "value size 2^31 - 1", replaced (on, 25, 2, hugeCount), false },
        { "negative value size", replaced (on, 25, 1, { 0x81 }), false },
        { "a later value past the end", laterPropertyPastTheEnd, true },
        { "type without its zero", Bytes (on.begin(), on.begin() + 15), false },
        { "empty type", replaced (on, 0, 16, { 0x00 }), false },
        { "no bytes", {}, false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (bounded (row.bytes), row.expected) << row.name;

    // Every prefix shorter than 28 bytes must read false. At 28 bytes only the child count is
    // missing, and Bypass's value is already whole, so the result is true.
    for (std::size_t length = 0; length < on.size(); ++length)
        EXPECT_EQ (bounded (Bytes (on.begin(), on.begin() + (std::ptrdiff_t) length)), length >= 28)
            << "first " << length << " bytes";

    // A null pointer with a nonzero size must read false.
    EXPECT_FALSE (readWrapperBypass (nullptr, on.size()));
}
