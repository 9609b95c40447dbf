#include "processor/PresetFile.h"

#include "processor/ParameterStateTree.h"
#include "processor/RegularFileReader.h"
#include "processor/RestoreBounds.h"
#include "processor/XmlFileText.h"

namespace
{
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
    juce::MemoryBlock bytes;
    return readRegularFile (file, maxPresetFileBytes, bytes) && restorePresetText (tree, bytes.getData(), bytes.getSize());
}

bool restorePresetText (juce::AudioProcessorValueTreeState& tree, const void* data, std::size_t numBytes)
{
    if (data == nullptr || (juce::int64) numBytes > maxPresetFileBytes)
        return false;

    const auto xml = parseCheckedXmlFileText (static_cast<const char*> (data), numBytes);
    return xml != nullptr && replaceParameterStateFromXml (tree, *xml);
}
