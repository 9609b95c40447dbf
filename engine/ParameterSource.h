#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/ParameterRefs.h"

// The translation code reads each parameter through one of these two sources, so the
// same code serves the pointers resolved once and a lookup by id on each read. Both
// name a parameter by its ParameterRefs member (which fixes the expected kind) and its
// id, and both give null for a parameter that is missing or of another kind.
struct ResolvedParameterSource
{
    const ParameterRefs& refs;

    template <typename Parameter>
    Parameter* get (Parameter* ParameterRefs::*member, const char*) const noexcept
    {
        return refs.*member;
    }

    template <typename Parameter, std::size_t N>
    Parameter* get (std::array<Parameter*, N> ParameterRefs::*family, int index, const char*) const noexcept
    {
        return (refs.*family)[(std::size_t) index];
    }
};

// Looks up only what the current settings need; the tree's lookup takes a StringRef,
// so the plain character ids reach it without building any juce::String.
//
// A search of the tree's id map costs some 200 ns, and a whole free-draw wave needs 64 of
// them. The translation mostly reads parameters in host order, so each read first tries
// the processor's parameter that follows the one found last and takes it when its id
// matches exactly; otherwise it searches the tree. A processor holds one parameter per
// id, so both ways find the same object.
class TreeParameterSource
{
public:
    explicit TreeParameterSource (juce::AudioProcessorValueTreeState& treeToRead) noexcept : tree (treeToRead) {}

    template <typename Parameter>
    Parameter* get (Parameter* ParameterRefs::*, const char* id) const noexcept
    {
        return dynamic_cast<Parameter*> (find (id));
    }

    template <typename Parameter, std::size_t N>
    Parameter* get (std::array<Parameter*, N> ParameterRefs::*, int, const char* id) const noexcept
    {
        return dynamic_cast<Parameter*> (find (id));
    }

private:
    juce::AudioProcessorValueTreeState& tree;
    mutable int nextIndex = -1;

    juce::AudioProcessorParameter* find (const char* id) const noexcept
    {
        const auto& all = tree.processor.getParameters();

        if (nextIndex >= 0 && nextIndex < all.size())
        {
            auto* next = dynamic_cast<juce::AudioProcessorParameterWithID*> (all.getUnchecked (nextIndex));

            // Byte comparison: the framework's own compares decode UTF-8 a character at a time.
            if (next != nullptr && std::strcmp (next->paramID.toRawUTF8(), id) == 0)
            {
                ++nextIndex;
                return next;
            }
        }

        auto* found = tree.getParameter (id);
        nextIndex = found != nullptr ? found->getParameterIndex() + 1 : -1;
        return found;
    }
};

// A host may set a parameter to NaN (a normalised NaN passes the framework's clamps). Float
// parameters and switches keep it, so for them a value that is not finite reads as the
// parameter's default and the voice-parameter block only ever holds finite values. Integer
// and choice parameters need nothing: the framework snaps a NaN to a whole number.
namespace ParameterRead
{
// Normalised; the parameter classes make their own overrides private.
inline float normalisedValue (const juce::AudioProcessorParameter& p) noexcept { return p.getValue(); }
inline float normalisedDefault (const juce::AudioProcessorParameter& p) noexcept { return p.getDefaultValue(); }

inline float value (const juce::AudioParameterFloat* p, float fallback) noexcept
{
    if (p == nullptr)
        return fallback;

    const auto v = p->get();
    return std::isfinite (v) ? v : p->convertFrom0to1 (normalisedDefault (*p));
}

inline int value (const juce::AudioParameterInt* p, int fallback) noexcept       { return p != nullptr ? p->get() : fallback; }
inline int value (const juce::AudioParameterChoice* p, int fallback) noexcept    { return p != nullptr ? p->getIndex() : fallback; }

inline bool value (const juce::AudioParameterBool* p, bool fallback) noexcept
{
    if (p == nullptr)
        return fallback;

    return std::isfinite (normalisedValue (*p)) ? p->get() : normalisedDefault (*p) >= 0.5f;
}
} // namespace ParameterRead
