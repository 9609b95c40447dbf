#pragma once

// Helpers for the tests of the plug-in state: making, wrapping, restoring and comparing
// state blocks.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "LargestRestoredDocument.h"
#include "processor/NewProjectAudioProcessor.h"
#include "processor/RestoreBounds.h"

inline juce::MemoryBlock stateOf (NewProjectAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (NewProjectAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// A copy of a block whose last byte sits right before an inaccessible page, so that any
// read past the end of the block faults at once instead of going unnoticed.
class BlockBeforeGuardPage
{
public:
    explicit BlockBeforeGuardPage (const juce::MemoryBlock& block)
        : pageSize ((size_t) ::sysconf (_SC_PAGESIZE)),
          mappedSize ((block.getSize() + pageSize - 1) / pageSize * pageSize + pageSize),
          size (block.getSize())
    {
        mapping = ::mmap (nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapping == MAP_FAILED)
        {
            mapping = nullptr;
            ADD_FAILURE() << "mmap failed";
            return;
        }

        auto* guard = static_cast<char*> (mapping) + mappedSize - pageSize;
        ::mprotect (guard, pageSize, PROT_NONE);
        data = guard - size;

        if (size > 0)
            std::memcpy (data, block.getData(), size);
    }

    ~BlockBeforeGuardPage()
    {
        if (mapping != nullptr)
            ::munmap (mapping, mappedSize);
    }

    void restoreInto (NewProjectAudioProcessor& p) const
    {
        if (data != nullptr)
            p.setStateInformation (data, (int) size);
    }

    BlockBeforeGuardPage (const BlockBeforeGuardPage&) = delete;
    BlockBeforeGuardPage& operator= (const BlockBeforeGuardPage&) = delete;

private:
    size_t pageSize, mappedSize, size;
    void* mapping = nullptr;
    char* data = nullptr;
};

inline void restoreAtPageEnd (NewProjectAudioProcessor& p, const juce::MemoryBlock& block)
{
    BlockBeforeGuardPage (block).restoreInto (p);
}

// The framework's layout: magic, text length, text, one zero byte.
inline juce::MemoryBlock wrapText (const std::string& text)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

inline juce::MemoryBlock wrapTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

inline std::string textOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

inline std::vector<float> normalisedValues (const NewProjectAudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Values in the parameters' own ranges, snapped to their legal steps: what a state keeps.
// (A switch may hold any normalised value; its state records only on or off.)
inline std::vector<float> plainValues (const NewProjectAudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        values.push_back (ranged.convertFrom0to1 (ranged.getValue()));
    }

    return values;
}

// Moves every parameter away from its default, each to a different place in its range.
inline void setDistinctValues (NewProjectAudioProcessor& p)
{
    int index = 0;

    for (auto* parameter : p.getParameters())
    {
        const auto target = std::fmod (0.37f + 0.618034f * (float) index++, 1.0f);
        parameter->setValueNotifyingHost (std::abs (target - parameter->getDefaultValue()) < 0.05f ? 1.0f - target : target);
    }
}

inline void setEveryParameterTo (NewProjectAudioProcessor& p, float normalised)
{
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (normalised);
}

// Patches the fuzz seed writers start from: the defaults, every parameter elsewhere, and
// every parameter at either end of its range.
struct PatchSeed
{
    const char* name;
    std::function<void (NewProjectAudioProcessor&)> setUp;
};

inline std::vector<PatchSeed> basicPatchSeeds()
{
    return {
        { "defaults", [] (NewProjectAudioProcessor&) {} },
        { "distinct", [] (NewProjectAudioProcessor& p) { setDistinctValues (p); } },
        { "maximum", [] (NewProjectAudioProcessor& p) { setEveryParameterTo (p, 1.0f); } },
        { "minimum", [] (NewProjectAudioProcessor& p) { setEveryParameterTo (p, 0.0f); } },
    };
}

inline juce::ValueTree childFor (const juce::ValueTree& tree, const juce::String& id)
{
    return tree.getChildWithProperty ("id", id);
}

// Every parameter reads a number inside its range (a switch exactly 0 or 1) and has a
// child in the tree.
inline void expectEveryParameterInRange (NewProjectAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto normalised = ranged.getValue();
        const auto plain = ranged.convertFrom0to1 (normalised);
        const auto range = ranged.getNormalisableRange().getRange();

        ASSERT_FALSE (std::isnan (normalised)) << ranged.getParameterID();
        ASSERT_GE (normalised, 0.0f) << ranged.getParameterID();
        ASSERT_LE (normalised, 1.0f) << ranged.getParameterID();
        ASSERT_GE (plain, range.getStart()) << ranged.getParameterID();
        ASSERT_LE (plain, range.getEnd()) << ranged.getParameterID();
        ASSERT_TRUE (childFor (p.apvts.state, ranged.getParameterID()).isValid()) << ranged.getParameterID();

        if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            ASSERT_TRUE (normalised == 0.0f || normalised == 1.0f) << ranged.getParameterID() << " reads " << normalised;
        }
    }
}

struct NamedDocument
{
    const char* name;
    std::string text;
};

// Sound documents, each past one bound on what a restore keeps and well within the
// others: a restore refuses each and changes nothing.
inline std::vector<NamedDocument> documentsPastEachBound (NewProjectAudioProcessor& p)
{
    auto own = [&p] { return p.apvts.copyState().createXml(); };

    auto withChildren = [] (std::unique_ptr<juce::XmlElement> document, int count, int attributesEach)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* child = document->createNewChildElement ("EXTRA");

            for (int k = 0; k < attributesEach; ++k)
                child->setAttribute ("a" + juce::String (k), k);
        }

        return document;
    };

    auto textOf = [] (const std::unique_ptr<juce::XmlElement>& document) { return document->toString().toStdString(); };

    const auto parameterChildren = own()->getNumChildElements();

    auto rootWithTooManyAttributes = own();
    for (int i = 0; i <= maxRestoredAttributesPerElement; ++i)
        rootWithTooManyAttributes->setAttribute ("root" + juce::String (i), i);

    auto longAttribute = own();
    longAttribute->createNewChildElement ("EXTRA")->setAttribute ("note", juce::String::repeatedString ("x", maxKeptPresetBytes));

    const auto binaryOfSize = [&] (const juce::String& declared, int count)
    {
        auto document = own();
        for (int i = 0; i < count; ++i)
            document->setAttribute ("base64:blob" + juce::String (i), declared + ".AAAA");
        return textOf (document);
    };

    return {
        { "one element more than a restore keeps", textOf (withChildren (own(), maxRestoredElements - parameterChildren, 0)) },
        { "at the element bound until the missing parameters are added",
          textOf (withChildren (std::make_unique<juce::XmlElement> ("PARAMS"), maxRestoredElements - 1, 0)) },
        { "one attribute more on an element than a restore keeps", textOf (rootWithTooManyAttributes) },
        { "more attributes in all than a restore keeps",
          textOf (withChildren (own(), maxRestoredAttributes / maxRestoredAttributesPerElement, maxRestoredAttributesPerElement)) },
        { "more text kept than a preset file may hold", textOf (longAttribute) },
        { "binary value larger than a preset file may hold", binaryOfSize (juce::String (maxKeptPresetBytes + 1), 1) },
        { "binary values larger together than a preset file may hold", binaryOfSize (juce::String (maxKeptPresetBytes / 2 + 1), 2) },
        { "binary value of negative size", binaryOfSize ("-1", 1) },
    };
}
