/*
 * Picks one of three readers by the first four bytes, reads into a scratch array, and copies pairs
 * into the caller's values only once the whole read has succeeded. Values are cleared first, so
 * any failure leaves them empty. The binary reader splits strings at zero bytes, scanning no
 * further than the data. The compressed reader expands in chunks and gives up once the text bound
 * would be passed. Every value is then filtered, so none that would reach the XML parser unchecked
 * is kept.
 */
#include "processor/PropertiesFileText.h"

#include "processor/RestoreBounds.h"
#include "processor/XmlFileText.h"
#include "processor/XmlParseGuard.h"

#include <cstring>

namespace
{
// The first four bytes of the framework's binary forms, as it writes them.
constexpr const char* binaryMagic = "PROP";
constexpr const char* compressedMagic = "CPRP";

bool startsWith (const char* data, std::size_t size, const char* magic)
{
    return size >= 4 && std::memcmp (data, magic, 4) == 0;
}

// The parser stops at once, without recursing, on text that does not begin with markup.
bool isSafeAsXmlValue (const juce::String& value)
{
    // Leading whitespace is skipped first, as the parser would skip it, so " <a>" is checked while
    // "12" passes as plain text.
    return ! value.trimStart().startsWithChar ('<')
        || isSafeToParseAsXml (value.toRawUTF8(), value.getNumBytesAsUTF8(), restoredTextLimits);
}

bool readXml (const char* text, std::size_t size, juce::StringPairArray& values)
{
    const auto document = parseCheckedXmlFileText (text, size);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return false;

    // As the framework's loader takes them: a value written as XML is kept as its text.
    for (const auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isNotEmpty())
            values.set (name, element->getFirstChildElement() != nullptr
                                  ? element->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : element->getStringAttribute ("val"));
    }

    return true;
}

// The framework's strings run to a zero byte or to the end of the data.
bool readString (const char* data, std::size_t size, std::size_t& pos, juce::String& result)
{
    const auto* start = data + pos;
    // The scan covers only the bytes left, so it never runs past the data; with pos equal to size
    // it covers none and the string reads as empty.
    const auto* zero = static_cast<const char*> (std::memchr (start, 0, size - pos));
    const auto length = zero != nullptr ? (std::size_t) (zero - start) : size - pos;

    if (! juce::CharPointer_UTF8::isValidString (start, (int) length))
        return false;

    result = juce::String::fromUTF8 (start, (int) length);
    // The zero byte is consumed as well: "ab\0" after pos advances it by 3, while a final "ab"
    // without one advances it by 2.
    pos += zero != nullptr ? length + 1 : length;
    return true;
}

bool readPairs (const char* data, std::size_t size, juce::StringPairArray& values)
{
    if (size < 4)
        return false;

    const auto count = (int) juce::ByteOrder::littleEndianInt (data);

    // Each pair takes at least its two zero bytes, so 10 bytes after the count allow at most 5
    // pairs; a negative count is refused outright.
    if (count < 0 || (std::size_t) count > (size - 4) / 2)
        return false;

    std::size_t pos = 4;

    // Data that ends before count pairs stops the loop with the pairs read so far, not with a
    // failure.
    for (int i = 0; i < count && pos < size; ++i)
    {
        juce::String key, value;

        if (! readString (data, size, pos, key) || ! readString (data, size, pos, value))
            return false;

        // A pair with an empty key is read past but not kept.
        if (key.isNotEmpty())
            values.set (key, value);
    }

    return true;
}

bool readCompressedPairs (const char* data, std::size_t size, juce::StringPairArray& values)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream expanding (compressed);
    juce::MemoryBlock expanded;
    char chunk[16384];

    for (;;)
    {
        const auto got = expanding.read (chunk, (int) sizeof (chunk));

        if (got <= 0)
            break;

        // Checked before appending, so the expanded block never grows past maxRestoredTextBytes.
        if ((juce::int64) expanded.getSize() + got > maxRestoredTextBytes)
            return false;

        expanded.append (chunk, (std::size_t) got);
    }

    return readPairs (static_cast<const char*> (expanded.getData()), expanded.getSize(), values);
}
} // namespace

bool readPropertiesFileText (const void* data, std::size_t numBytes, juce::StringPairArray& values)
{
    values.clear();

    const auto* bytes = static_cast<const char*> (data);

    if (bytes == nullptr || (juce::int64) numBytes > maxRestoredTextBytes)
        return false;

    // The scratch array compares keys the same way as the caller's, so duplicate keys collapse
    // just as they would in values.
    juce::StringPairArray read (values.getIgnoresCase());

    // The four magic bytes are skipped before the binary readers; XML text is handed over whole.
    const auto ok = startsWith (bytes, numBytes, binaryMagic)       ? readPairs (bytes + 4, numBytes - 4, read)
                    : startsWith (bytes, numBytes, compressedMagic) ? readCompressedPairs (bytes + 4, numBytes - 4, read)
                                                                    : readXml (bytes, numBytes, read);

    if (! ok)
        return false;

    for (int i = 0; i < read.size(); ++i)
        if (isSafeAsXmlValue (read.getAllValues()[i]))
            values.set (read.getAllKeys()[i], read.getAllValues()[i]);

    return true;
}
