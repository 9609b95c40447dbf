#include "processor/WrapperPrivateData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
// The framework's marker for a stored array (juce_Variant.cpp): it converts to true
// whatever it holds, and its own reader would loop over a damaged item count.
constexpr std::uint8_t arrayMarker = 7;

class BoundedReader
{
public:
    BoundedReader (const void* data, std::size_t numBytes)
        : bytes (static_cast<const std::uint8_t*> (data)), size (data != nullptr ? numBytes : 0) {}

    std::size_t position() const { return at; }
    const std::uint8_t* bytesAt (std::size_t offset) const { return bytes + offset; }

    // A zero-terminated string, as InputStream::readString reads it.
    bool readString (std::string_view& text)
    {
        if (at >= size)
            return false;

        const auto* end = static_cast<const std::uint8_t*> (std::memchr (bytes + at, 0, size - at));

        if (end == nullptr)
            return false;

        text = std::string_view (reinterpret_cast<const char*> (bytes + at), (std::size_t) (end - (bytes + at)));
        at += text.size() + 1;
        return true;
    }

    // A number as OutputStream::writeCompressedInt writes it: a size byte with the sign in
    // its top bit, then up to four little-endian bytes.
    bool readCompressedInt (std::int64_t& value)
    {
        if (at >= size)
            return false;

        const auto sizeByte = bytes[at++];
        const auto numBytes = (std::size_t) (sizeByte & 0x7f);

        if (numBytes > 4 || numBytes > size - at)
            return false;

        std::int64_t magnitude = 0;

        for (std::size_t i = 0; i < numBytes; ++i)
            magnitude |= (std::int64_t) bytes[at++] << (8 * i);

        value = (sizeByte & 0x80) != 0 ? -magnitude : magnitude;
        return true;
    }

    bool skip (std::int64_t numBytes)
    {
        if (numBytes < 0 || (std::uint64_t) numBytes > size - at)
            return false;

        at += (std::size_t) numBytes;
        return true;
    }

private:
    const std::uint8_t* bytes;
    std::size_t size, at = 0;
};

// One stored value, its size prefix included, already known to lie inside the data.
bool valueAsBool (const std::uint8_t* value, std::size_t numBytes, std::size_t markerOffset)
{
    if (markerOffset < numBytes && value[markerOffset] == arrayMarker)
        return true;

    // Every other kind reads at most its own bytes: the framework's reader is safe here.
    juce::MemoryInputStream in (value, numBytes, false);
    return static_cast<bool> (juce::var::readFromStream (in));
}
} // namespace

bool readWrapperBypass (const void* data, std::size_t numBytes)
{
    BoundedReader in (data, numBytes);
    std::string_view type;
    std::int64_t numProperties = 0;

    if (! in.readString (type) || type.empty() || ! in.readCompressedInt (numProperties))
        return false;

    bool bypass = false;

    // Each property takes at least three bytes, so a damaged count ends with the data.
    for (std::int64_t i = 0; i < numProperties; ++i)
    {
        std::string_view name;
        std::int64_t valueSize = 0;

        if (! in.readString (name) || name.empty())
            break;

        const auto valueStart = in.position();

        if (! in.readCompressedInt (valueSize))
            break;

        const auto markerOffset = in.position() - valueStart;

        if (! in.skip (valueSize))
            break;

        if (name == "Bypass")
            bypass = valueSize > 0 && valueAsBool (in.bytesAt (valueStart), in.position() - valueStart, markerOffset);
    }

    return bypass;
}
