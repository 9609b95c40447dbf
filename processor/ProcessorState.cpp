#include "processor/NewProjectAudioProcessor.h"

#include "processor/XmlParseGuard.h"

#include <cmath>
#include <vector>

namespace
{
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

constexpr std::uint32_t stateMagic = 0x21324356; // "VC2!" read as a little-endian number
constexpr int stateHeaderSize = 8;

// The framework's parser recurses without limit on deep nesting and on entities that
// refer to each other, so a short hostile block could overflow the stack. Only text of
// plain structure goes on to it.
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

    return isSafeToParseAsXml (text, (std::size_t) textLength);
}

// Prepares a restored tree before it replaces the state, so that the replacement either
// happens completely and leaves every parameter inside its range, or not at all.
// - A value that reads as NaN would pass the parameters' range clamps untouched: such a
//   tree is refused as a whole.
// - A parameter without a child keeps its current value: the tree gets a child holding it
//   (the framework would otherwise append an empty child and fall back to the default).
// Children are matched by id whatever their type, as the parameter tree binds them.
bool prepareRestoredTree (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& tree,
                          const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<bool> hasChild ((size_t) parameters.size(), false);

    for (const auto& child : restored)
    {
        auto* parameter = tree.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const auto index = parameter->getParameterIndex();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            hasChild[(size_t) index] = true;

        if (const auto* value = child.getPropertyPointer (valueProperty))
            if (std::isnan ((float) *value))
                return false;
    }

    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto index = parameter->getParameterIndex();

        if (ranged == nullptr || (juce::isPositiveAndBelow (index, parameters.size()) && hasChild[(size_t) index]))
            continue;

        juce::ValueTree added { parameterType };
        added.setProperty (idProperty, ranged->getParameterID(), nullptr);
        added.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        restored.appendChild (added, nullptr);
    }

    return true;
}
} // namespace

void NewProjectAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();

    if (! state.isValid())
        return;

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void NewProjectAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! hasAcceptableText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    if (! restored.isValid() || ! prepareRestoredTree (restored, apvts, getParameters()))
        return;

    apvts.replaceState (restored);
    parameterChanges.markChanged();
}
