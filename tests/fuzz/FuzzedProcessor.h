#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

#include "processor/NewProjectAudioProcessor.h"
#include "tests/ScopedTemporaryHome.h"

// The processor a fuzz target feeds, shared by every target (host state blocks, preset
// files). It lives for the whole run in a home folder of its own, so no user's settings
// file is read, and every input starts from the same state, so a finding replays alone.
class FuzzedProcessor
{
public:
    FuzzedProcessor();

    // Feeds the processor that makeProcessor returns, made once the home folder is in place:
    // one that a plug-in wrapper made and owns, and that need only stay alive while load()
    // is called (the wrappers' hosts end it before this object goes).
    explicit FuzzedProcessor (const std::function<NewProjectAudioProcessor& ()>& makeProcessor);

    // Runs one load of untrusted input on the processor, starting from the base state,
    // and stops the run (a crash, for the fuzzer) when the load leaves the processor
    // unsound: a refused input that changed a parameter, a parameter outside its range,
    // a switch that reads neither 0 nor 1, or a state that does not save and restore to
    // the same values.
    void load (const std::function<void (NewProjectAudioProcessor&)>& loadInput);

    FuzzedProcessor (const FuzzedProcessor&) = delete;
    FuzzedProcessor& operator= (const FuzzedProcessor&) = delete;

private:
    void startFromBaseState();
    void checkLoaded();
    void checkSavedStateRestoresTheSameValues();

    // Under TMPDIR when set: a crashed run leaves its home where its runner put it.
    ScopedTemporaryHome home;
    std::unique_ptr<NewProjectAudioProcessor> ownProcessor, copy;
    NewProjectAudioProcessor* processor;
    juce::MemoryBlock baseState;
    std::vector<float> valuesBefore;
    bool atBaseState = false;
};
