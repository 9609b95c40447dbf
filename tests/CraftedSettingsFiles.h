#pragma once

// Settings files as a damaged disk, another program or a hostile hand could leave them, in
// each of the forms the framework's properties file loads. Free of the test framework.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CraftedSettings
{
// Deep enough to overflow the stack of the framework's recursive XML reader.
inline constexpr int hostileDepth = 30000;

// Also as the text of an attribute, where the framework's reader takes '<' as it is. (Written
// as "&lt;", each one would cost that reader a copy of all the text before it.)
inline std::string nestedElements (int depth)
{
    std::string text;
    text.reserve ((std::size_t) depth * 7);

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

inline std::string value (const std::string& name, const std::string& attributeText)
{
    return "<VALUE name=\"" + name + "\" val=\"" + attributeText + "\"/>";
}

// The framework's XML form, around the given elements.
inline std::string xmlFile (const std::string& inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  " + inside + "\n</PROPERTIES>\n";
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The framework's binary form without its first four bytes: a little-endian count and
// each key and value ending in a zero byte. The count is as given.
inline std::string binaryBody (const Pairs& pairs, std::int32_t count)
{
    std::string body;
    const auto stored = juce::ByteOrder::swapIfBigEndian ((std::uint32_t) count);
    body.append (reinterpret_cast<const char*> (&stored), 4);

    for (const auto& [key, text] : pairs)
    {
        body.append (key).push_back ('\0');
        body.append (text).push_back ('\0');
    }

    return body;
}

inline std::string binaryFile (const Pairs& pairs)
{
    return "PROP" + binaryBody (pairs, (std::int32_t) pairs.size());
}

// The framework's compressed form: "CPRP" and the binary body, zlib-compressed.
inline std::string compressedFile (const std::string& body)
{
    juce::MemoryOutputStream out;

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.write (body.data(), body.size());
    }

    return "CPRP" + std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}
} // namespace CraftedSettings
