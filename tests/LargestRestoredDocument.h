#pragma once

// The largest document a restore keeps whole, for the tests and the benchmarks of the
// restore bounds.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "processor/NewProjectAudioProcessor.h"
#include "processor/RestoreBounds.h"

// The processor's own tree with every value text as long as a value text can be, made as
// large as every bound allows at once: unknown children up to the element count, unknown
// attributes (on the root as many as one element may hold) up to both attribute counts,
// and one unknown attribute long enough that the tree written as a preset file is exactly
// the kept size plus extraPresetBytes.
inline std::unique_ptr<juce::XmlElement> largestRestoredDocument (NewProjectAudioProcessor& p, int extraPresetBytes = 0)
{
    auto document = p.apvts.copyState().createXml();

    for (auto* child : document->getChildIterator())
    {
        // Trailing zeros after the point: the same number (no value here has an exponent).
        child->setAttribute ("value", child->getStringAttribute ("value").paddedRight ('0', longestValueTextLength));
    }

    for (int i = 0; i < maxRestoredAttributesPerElement; ++i)
        document->setAttribute ("root" + juce::String (i), i);

    const auto parameterChildren = document->getNumChildElements();
    const auto unknownChildren = maxRestoredElements - 1 - parameterChildren - 1; // the root, the padding
    auto attributesLeft = maxRestoredAttributes - maxRestoredAttributesPerElement - 2 * parameterChildren - 1 - unknownChildren;

    for (int i = 0; i < unknownChildren; ++i)
    {
        auto* unknown = document->createNewChildElement ("EXTRA");
        const auto count = juce::jmin (maxRestoredAttributesPerElement, 1 + attributesLeft);
        attributesLeft -= count - 1;

        for (int k = 0; k < count; ++k)
            unknown->setAttribute ("a" + juce::String (k), k);
    }

    // One attribute alone on its element: lengthening it never moves a line break.
    auto* padding = document->createNewChildElement ("PADDING");
    padding->setAttribute ("fill", juce::String());
    const auto unpadded = (int) document->toString().getNumBytesAsUTF8();
    padding->setAttribute ("fill", juce::String::repeatedString ("x", maxKeptPresetBytes + extraPresetBytes - unpadded));
    return document;
}
