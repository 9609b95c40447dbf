#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "processor/NewProjectAudioProcessor.h"

// What a fuzzer that drives one of the framework's plug-in wrappers holds before the
// wrapper makes its instance: the framework set up, and this thread made its message
// thread in place of the plug-in's own (as a host with a run loop of its own has it), so
// nothing runs beside the fuzzer and every input replays alone.
class WrapperFuzzHost
{
public:
    WrapperFuzzHost();
    ~WrapperFuzzHost();

    // Runs makeInstance, which has the wrapper make its plug-in instance, and returns the
    // processor the wrapper made for it.
    static NewProjectAudioProcessor& processorMadeBy (const std::function<void()>& makeInstance);

    // Each seed in VELMORA_FUZZ_SEED_DIR is a state the processor saved; what the wrapper
    // saves in its place (wrapperStateFor) is written beside it with this extension, so the
    // fuzzer also starts from real states of the wrapper.
    static void addWrapperSeeds (const juce::String& extension,
                                 const std::function<juce::MemoryBlock (const juce::MemoryBlock&)>& wrapperStateFor);

    WrapperFuzzHost (const WrapperFuzzHost&) = delete;
    WrapperFuzzHost& operator= (const WrapperFuzzHost&) = delete;

private:
    struct EventLoop;

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<EventLoop> eventLoop;
};
