#pragma once

#include <juce_core/juce_core.h>

#include "processor/XmlParseGuard.h"

// How much a restored host state or preset file may hold. Whatever it carries beyond the
// parameters is kept and written again at every save, so without bounds a document of a
// few hundred kilobytes could make every later save take seconds (the framework's XML
// element adds each attribute after a search through those it has) or grow a preset
// file past what the loader reads. The plug-in itself writes 128 elements and 254
// attributes, about 6 KB as a preset file; each bound lies far above that, and the
// same bounds hold for host states and preset files, so either saves as the other.

// The text as given, comments and layout included.
inline constexpr juce::int64 maxRestoredTextBytes = 4 * 1024 * 1024;

// Counted in the text before it is parsed, and again in the tree as it will be saved.
inline constexpr int maxRestoredElements = 4096;
inline constexpr int maxRestoredAttributesPerElement = 256;
inline constexpr int maxRestoredAttributes = 8192;

inline constexpr XmlShapeLimits restoredTextLimits { defaultMaxXmlDepth, maxRestoredElements,
                                                     maxRestoredAttributesPerElement, maxRestoredAttributes };

// The tree written as a preset file, with every parameter's value as long as a value
// text can be (the framework writes a double with at most 20 decimals, below 1e-4, so
// never more than 23 characters): no value set later can make a save larger.
inline constexpr int maxKeptPresetBytes = 1024 * 1024;
inline constexpr int longestValueTextLength = 24;

// Values the framework stores as binary ("base64:" attributes) are as large as the size
// written before their data says, whatever data follows. Kept only in the framework's
// own form (that size in plain digits, a dot, the data) and only while all of them
// together fit in the kept size; checked on the parsed document, before its tree is made.
bool binaryValuesFitRestoreBounds (const juce::XmlElement& document);

// The tree as the next save will write it, parameter values at their longest: within
// the element and attribute counts, and no larger than maxKeptPresetBytes as a preset.
bool fitsRestoreBounds (const juce::XmlElement& asSaved);
