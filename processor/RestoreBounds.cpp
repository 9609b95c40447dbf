#include "processor/RestoreBounds.h"

namespace
{
// Measures what the framework's writer would produce without keeping it: a hostile tree
// could write many times its own size in indentation before the total is known.
class ByteCounter final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return count; } // the writer wraps lines by it

    bool write (const void*, size_t numBytes) override
    {
        count += (juce::int64) numBytes;
        return true;
    }

    bool writeRepeatedByte (juce::uint8, size_t numBytes) override
    {
        count += (juce::int64) numBytes;
        return true;
    }

private:
    juce::int64 count = 0;
};

// The size the framework's binary reader allocates for a "base64:" value, or -1 when the
// value is a plain string to it (no dot). Anything but plain digits before the dot is
// refused (-2): the framework reads it as a signed number, so it could ask for any size.
juce::int64 declaredBinarySize (const juce::String& value)
{
    const auto dot = value.indexOfChar ('.');

    if (dot < 0)
        return -1;

    const auto size = value.substring (0, dot);

    if (size.length() > 9 || ! size.containsOnly ("0123456789"))
        return -2;

    return size.getLargeIntValue();
}

bool binaryValuesFit (const juce::XmlElement& element, juce::int64& total)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (element.getAttributeName (i).startsWith ("base64:"))
        {
            const auto size = declaredBinarySize (element.getAttributeValue (i));

            if (size == -2 || (size > 0 && (total += size) > maxKeptPresetBytes))
                return false;
        }
    }

    for (const auto* child : element.getChildIterator())
        if (! binaryValuesFit (*child, total))
            return false;

    return true;
}

bool countsFit (const juce::XmlElement& element, int& elements, int& attributes)
{
    const auto here = element.getNumAttributes();

    if (++elements > maxRestoredElements || here > maxRestoredAttributesPerElement
        || (attributes += here) > maxRestoredAttributes)
        return false;

    for (const auto* child : element.getChildIterator())
        if (! countsFit (*child, elements, attributes))
            return false;

    return true;
}
} // namespace

bool binaryValuesFitRestoreBounds (const juce::XmlElement& document)
{
    juce::int64 total = 0;
    return binaryValuesFit (document, total);
}

bool fitsRestoreBounds (const juce::XmlElement& asSaved)
{
    int elements = 0, attributes = 0;

    if (! countsFit (asSaved, elements, attributes))
        return false;

    ByteCounter presetText;
    asSaved.writeTo (presetText); // the preset file's layout, the larger of the two
    return presetText.getPosition() <= maxKeptPresetBytes;
}
