#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The parameter tree as it crosses the plug-in's boundary: host state blocks, and preset
// files, which hold the same tree as XML text.

// The current state as XML, for a host's state block or a preset file; null if it cannot
// be made. A value that is not a finite number (a host may set NaN, and the framework's
// clamps let it through) is written as text: the framework's own number formatting is
// undefined for it.
std::unique_ptr<juce::XmlElement> createStateXml (juce::AudioProcessorValueTreeState& tree);

// Replaces the state with a tree from outside, completely, leaving every parameter in
// its range, or refuses the tree and changes nothing (the result says which):
// - A tree whose root or one of its children repeats an attribute is refused, as XML
//   that is not well-formed: it would restore one value and save another.
// - A parameter without a child, or whose child's "value" is not a finite number, keeps
//   its current value; a text the framework would read as NaN or infinity is such a value.
// - Value texts are read here with a reader that cannot overflow, and stored as numbers,
//   so the framework never parses one itself.
// - A tree beyond the bounds of RestoreBounds.h as it would next be saved is refused.
// - Afterwards every on/off parameter reads exactly 0 or 1, whatever a host set before,
//   and each parameter's child holds the value in force, so the next save writes the
//   same bytes whatever the processor held before the restore.
// Children are matched by id whatever their type, as the parameter tree binds them.
bool replaceParameterState (juce::AudioProcessorValueTreeState& tree, juce::ValueTree restored);

// The same for a document from outside, a host's state block or a preset file, parsed:
// refused, changing nothing, unless its root is the tree's type (in any letter case) and
// its binary values fit the bounds.
bool replaceParameterStateFromXml (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document);
