#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/ProcessorRenderSupport.h"
#include "engine/ParameterIds.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

// One processor driven from three threads at once, as a host does during playback:
// the audio thread renders, a second thread automates parameters through the host
// interface, a third restores states and applies polyphony as a preset load does.
// Built with ThreadSanitizer too (scripts/test-tsan.sh), which reports any data race.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Each thread keeps going until every thread has done at least its share, so all
// three overlap for the whole run.
constexpr int minimumBlocks = 1500;
constexpr int minimumParameterChanges = 20000;
constexpr int minimumStateRestores = 250;

int roundedPolyphony (const NewProjectAudioProcessor& p)
{
    return (int) std::lround (plainValue (p, ParamIds::polyphony));
}

// States a host could hand back: each from an instance with its own random patch.
std::vector<juce::MemoryBlock> makeStates (int count, std::mt19937& rng)
{
    std::vector<juce::MemoryBlock> states;
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (int n = 0; n < count; ++n)
    {
        NewProjectAudioProcessor source;

        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost (unit (rng));

        states.emplace_back();
        source.getStateInformation (states.back());
    }

    return states;
}

class ProcessorConcurrency : public ::testing::Test
{
protected:
    ScopedTemporaryHome temporaryHome;
    // The framework set up as in every host, this thread its message thread: without it the
    // parameter tree's timer and updaters have no queue, which the framework's assertions
    // report, and what it creates on demand is never deleted, which its leak detector reports.
    juce::ScopedJuceInitialiser_GUI framework;
};

TEST_F (ProcessorConcurrency, AutomationAndStateRestoresDuringPlaybackLeaveTheVoiceSetAtPolyphony)
{
    std::mt19937 rng (20240611);
    const auto states = makeStates (8, rng);

    NewProjectAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // What a host automates: the plug-in's parameters as the processor lists them.
    const auto hostParameters = processor.getParameters();
    const std::vector<juce::AudioProcessorParameter*> structural {
        processor.apvts.getParameter (ParamIds::polyphony),
        processor.apvts.getParameter (ParamIds::carrierMode),
        processor.apvts.getParameter (ParamIds::modWaveType),
    };
    for (auto* parameter : structural)
        ASSERT_NE (parameter, nullptr);

    std::atomic<int> blocks { 0 }, changes { 0 }, restores { 0 };
    std::atomic<bool> nonFinite { false };

    const auto allDone = [&]
    {
        return blocks.load() >= minimumBlocks && changes.load() >= minimumParameterChanges
               && restores.load() >= minimumStateRestores;
    };

    std::thread audio ([&]
    {
        std::mt19937 local (1);
        std::uniform_int_distribution<int> note (24, 108), position (0, blockSize - 1), chance (0, 9);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (! allDone())
        {
            midi.clear();
            if (chance (local) < 6)
                midi.addEvent (juce::MidiMessage::noteOn (1, note (local), (juce::uint8) 100), position (local));
            if (chance (local) < 5)
                midi.addEvent (juce::MidiMessage::noteOff (1, note (local)), position (local));

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;

            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        std::mt19937 local (2);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> anyIndex (0, hostParameters.size() - 1), structuralIndex (0, 2), chance (0, 3);

        while (! allDone())
        {
            // Every fourth change moves polyphony, the carrier mode or the mod wave type.
            auto* parameter = chance (local) == 0 ? structural[(size_t) structuralIndex (local)]
                                                  : hostParameters[anyIndex (local)];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (unit (local));
            parameter->endChangeGesture();
            ++changes;
        }
    });

    std::thread presets ([&]
    {
        std::mt19937 local (3);
        std::uniform_int_distribution<size_t> which (0, states.size() - 1);
        std::uniform_int_distribution<int> chance (0, 4);
        juce::MemoryBlock saved;

        while (! allDone())
        {
            const auto& state = states[which (local)];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            processor.applyPolyphony();

            // Hosts also save during playback.
            if (chance (local) == 0)
                processor.getStateInformation (saved);

            ++restores;
        }
    });

    audio.join();
    automation.join();
    presets.join();

    std::printf ("[ stress   ] %d blocks rendered, %d parameter changes, %d state restores\n",
                 blocks.load(), changes.load(), restores.load());

    EXPECT_FALSE (nonFinite.load());

    // The next block brings the voice set to "polyphony"; one note more than that
    // then sounds on exactly that many voices.
    const auto expected = roundedPolyphony (processor);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (ProcessorTestAccess::voiceCount (processor), expected);

    // Held notes that never end, so none of them can go idle within the block.
    setParameter (processor, ParamIds::carrierA, 0.0f);
    setParameter (processor, ParamIds::carrierS, 1.0f);

    midi.clear();
    for (int n = 0; n <= expected; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (activeVoices (processor), expected);
}
} // namespace
