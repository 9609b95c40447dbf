/*
 * Strips a leading UTF-8 byte-order mark from outside XML text, checks the rest and only then
 * parses it.
 */
#include "processor/XmlFileText.h"

#include "processor/RestoreBounds.h"
#include "processor/XmlParseGuard.h"

#include <cstring>

std::unique_ptr<juce::XmlElement> parseCheckedXmlFileText (const char* text, std::size_t numBytes)
{
    // Editors may start a UTF-8 file with a byte-order mark.
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    // The bytes checked are exactly the bytes parsed below, mark excluded.
    if (! isSafeToParseAsXml (text, numBytes, restoredTextLimits))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
}
