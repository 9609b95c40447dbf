#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "processor/ParameterLayout.h"

// A do-nothing processor that owns a parameter tree, so a test can hand the engine
// the real table or one that lacks a parameter or holds one of another kind.
class ParameterTreeHost final : public juce::AudioProcessor
{
public:
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    // Returning nullptr drops the parameter; returning another object swaps it in.
    using Filter = std::function<std::unique_ptr<juce::RangedAudioParameter> (std::unique_ptr<juce::RangedAudioParameter>)>;

    ParameterTreeHost() : ParameterTreeHost (createParameterList()) {}
    explicit ParameterTreeHost (const Filter& filter) : ParameterTreeHost (filtered (createParameterList(), filter)) {}
    explicit ParameterTreeHost (ParameterList list)
        : tree (*this, nullptr, "PARAMS", { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) })
    {
    }

    const juce::String getName() const override { return "ParameterTreeHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Sets a parameter by id in its own range, as the host would.
    void set (const juce::String& id, float plainValue)
    {
        auto* p = tree.getParameter (id);
        jassert (p != nullptr);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    juce::AudioProcessorValueTreeState tree;

private:
    static ParameterList filtered (ParameterList list, const Filter& filter)
    {
        ParameterList kept;
        for (auto& p : list)
            if (auto q = filter (std::move (p)))
                kept.push_back (std::move (q));
        return kept;
    }
};

// Filters for the common cases.
inline ParameterTreeHost::Filter withoutParameter (juce::String id)
{
    return [id] (std::unique_ptr<juce::RangedAudioParameter> p) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        return p->getParameterID() == id ? nullptr : std::move (p);
    };
}

// Replaces the parameter by a switch of the same id: a parameter of the wrong kind.
inline ParameterTreeHost::Filter withWrongKind (juce::String id)
{
    return [id] (std::unique_ptr<juce::RangedAudioParameter> p) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        if (p->getParameterID() != id)
            return p;

        if (dynamic_cast<juce::AudioParameterBool*> (p.get()) != nullptr)
            return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, id, 0, 1, 1);

        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, true);
    };
}
