/*
 * Checks each untrusted load against a processor that starts every input from one fixed saved
 * state. The constructor moves every parameter off its default and saves that as the base state.
 * load() restores the base state only after a taken input, runs the input, and counts it as
 * refused when apvts.state is still the same tree object; a refused input must leave every
 * normalised value bit-identical. A taken input must keep every parameter in range, every switch
 * at 0 or 1 and a tree child per parameter, and its saved state must restore the same plain values
 * in a second processor. Any breach prints to stderr and aborts.
 */
#include "FuzzedProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
// Aborting makes the breach a crash, so the fuzzer keeps the input that caused it.
[[noreturn]] void fail (const juce::String& what)
{
    std::fprintf (stderr, "FuzzedProcessor: %s\n", what.toRawUTF8());
    std::abort();
}

// One entry per parameter in getParameters() order, so two snapshots line up index by index.
std::vector<float> normalisedValues (const juce::AudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Only ranged parameters contribute, so index i matches parameter i only while every parameter is
// ranged; checkLoaded aborts on any other kind before this is used.
std::vector<float> plainValues (const juce::AudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));

    return values;
}

// memcmp rather than == so a NaN still equals itself and a flip between 0 and -0 counts as a
// change; the size test comes first because the length is taken from a.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// The lambda runs while the delegated constructor initialises processor; ownProcessor is declared
// earlier and is already constructed, so assigning it there is valid, and home is already in place
// when the processor is made.
FuzzedProcessor::FuzzedProcessor()
    : FuzzedProcessor ([this]() -> NewProjectAudioProcessor& {
          ownProcessor = std::make_unique<NewProjectAudioProcessor>();
          return *ownProcessor;
      })
{
}

// Members initialise in declaration order (home, ownProcessor, copy, processor), so both
// processors are made inside the temporary home.
FuzzedProcessor::FuzzedProcessor (const std::function<NewProjectAudioProcessor& ()>& makeProcessor)
    : copy (std::make_unique<NewProjectAudioProcessor>()),
      processor (&makeProcessor())
{
    // Every parameter away from its default, so both a refused and a taken input show.
    int index = 0;

    // Worked values: index 0 gets 0.37, index 1 gets 0.988034, index 2 gets 1.606068 mod 1 =
    // 0.606068.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (std::fmod (0.37f + 0.618034f * (float) index++, 1.0f));

    // Captured after the values are moved, so every input restarts from these non-default values.
    processor->getStateInformation (baseState);
}

void FuzzedProcessor::startFromBaseState()
{
    processor->setStateInformation (baseState.getData(), (int) baseState.getSize());

    // Hosts may leave a switch at any normalised value; a taken input must still end
    // with every switch at exactly 0 or 1.
    for (auto* parameter : processor->getParameters())
        if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
            parameter->setValueNotifyingHost (parameter->getValue() >= 0.5f ? 0.7f : 0.2f);

    // Taken after the switches are nudged, so a refused input is compared with what the processor
    // held just before the load.
    valuesBefore = normalisedValues (*processor);
    atBaseState = true;
}

void FuzzedProcessor::load (const std::function<void (NewProjectAudioProcessor&)>& loadInput)
{
    // A refused input leaves the base state in place for the next one.
    if (! atBaseState)
        startFromBaseState();

    // A ValueTree copy refers to the same shared tree, so the comparison below tells a replaced
    // tree from one that stayed in place.
    const auto treeBefore = processor->apvts.state;

    loadInput (*processor);

    if (processor->apvts.state == treeBefore)
    {
        if (! sameBits (normalisedValues (*processor), valuesBefore))
            fail ("a refused input changed a parameter");

        return;
    }

    // Cleared before the checks, so the next load restores the base state first.
    atBaseState = false;
    checkLoaded();
    checkSavedStateRestoresTheSameValues();
}

void FuzzedProcessor::checkLoaded()
{
    std::set<juce::String> childIds;

    // Only the direct children's "id" properties are collected.
    for (const auto& child : processor->apvts.state)
        childIds.insert (child.getProperty ("id").toString());

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            fail ("a parameter of unknown kind");

        const auto id = ranged->getParameterID();
        const auto normalised = ranged->getValue();
        const auto plain = ranged->convertFrom0to1 (normalised);
        const auto range = ranged->getNormalisableRange().getRange();

        // Written as a negated range test so a NaN fails it too.
        if (! (normalised >= 0.0f && normalised <= 1.0f))
            fail (id + " reads " + juce::String (normalised) + " normalised");

        if (! (plain >= range.getStart() && plain <= range.getEnd()))
            fail (id + " reads " + juce::String (plain) + ", outside its range");

        if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr && normalised != 0.0f && normalised != 1.0f)
            fail (id + " is a switch and reads " + juce::String (normalised));

        // Every parameter needs a child whose "id" equals its parameter ID.
        if (childIds.count (id) == 0)
            fail (id + " has no child in the restored tree");
    }
}

// The copy restores the saved state, and its plain values must equal the loaded ones exactly, with
// no tolerance.
void FuzzedProcessor::checkSavedStateRestoresTheSameValues()
{
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    copy->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restored = plainValues (*copy);
    const auto loaded = plainValues (*processor);

    for (size_t i = 0; i < loaded.size(); ++i)
        if (restored[i] != loaded[i])
            fail ("the state saved after the load restores " + processor->getParameters()[(int) i]->getName (100)
                  + " as " + juce::String (restored[i]) + " instead of " + juce::String (loaded[i]));
}
