#include "processor/PresetFile.h"

#include "processor/ParameterStateTree.h"
#include "processor/RestoreBounds.h"
#include "processor/XmlParseGuard.h"

#include <cstring>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
// Only a regular file (or a link to one) is read: opening a named pipe that nobody
// writes to blocks for ever, and a device may never end.
bool isRegularFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.existsAsFile();
   #else
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #endif
}

// The framework's own file writers take a short write (a full disk) for success and then
// move the truncated file over the old one; this checks that every byte arrived first.
bool replaceWithCompleteData (const juce::File& target, const void* data, std::size_t numBytes)
{
    if (target.isDirectory())
        return false;

    // In the target's folder, so the final step is a rename.
    const juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, numBytes))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().getSize() == (juce::int64) numBytes
        && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool writePresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file)
{
    const auto xml = createStateXml (tree);

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text);

    return replaceWithCompleteData (file, text.getData(), text.getDataSize());
}

bool readPresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file)
{
    if (! isRegularFile (file) || file.getSize() > maxPresetFileBytes)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Bounded as well: the file may have grown since, or be a device that never ends.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxPresetFileBytes + 1);

    if (in.getStatus().failed() || (juce::int64) bytes.getSize() > maxPresetFileBytes)
        return false;

    return restorePresetText (tree, bytes.getData(), bytes.getSize());
}

bool restorePresetText (juce::AudioProcessorValueTreeState& tree, const void* data, std::size_t numBytes)
{
    if (data == nullptr || (juce::int64) numBytes > maxPresetFileBytes)
        return false;

    const auto* text = static_cast<const char*> (data);

    // Editors may start a UTF-8 file with a byte-order mark; the framework's file reader
    // skips it too.
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    if (! isSafeToParseAsXml (text, numBytes, restoredTextLimits))
        return false;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));

    return xml != nullptr && replaceParameterStateFromXml (tree, *xml);
}
