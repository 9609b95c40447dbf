#include "processor/NewProjectAudioProcessor.h"

#include "processor/ParameterStateTree.h"
#include "processor/RestoreBounds.h"
#include "processor/XmlParseGuard.h"

namespace
{
constexpr std::uint32_t stateMagic = 0x21324356; // "VC2!" read as a little-endian number
constexpr int stateHeaderSize = 8;

// The framework's parser recurses without limit on deep nesting and on entities that
// refer to each other, so a short hostile block could overflow the stack. Only text of
// plain structure, and no more of it than a restore may keep, goes on to it.
bool hasAcceptableText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderSize)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return false;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return false;

    const auto textLength = juce::jmin (sizeInBytes - stateHeaderSize, storedLength);
    const auto* text = bytes + stateHeaderSize;

    return textLength <= maxRestoredTextBytes && isSafeToParseAsXml (text, (std::size_t) textLength, restoredTextLimits);
}
} // namespace

void NewProjectAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = createStateXml (apvts))
        copyXmlToBinary (*xml, destData);
}

void NewProjectAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! hasAcceptableText (data, sizeInBytes))
        return;

    // Taken whole or refused, never in part.
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
        if (replaceParameterStateFromXml (apvts, *xml))
        {
            parameterChanges.markChanged();
            // Posts nothing while no editor listens; otherwise at most one message until it has run.
            wholeStateReplaced.sendChangeMessage();
        }
}
