/*
 * Checks that the processor turns its parameters into voice parameters only in the block after
 * something changed them, and that ParameterChangeCounter reports each batch of changes once. The
 * fixture prepares a processor and renders before any test runs. A test then overwrites the voice
 * gain with a marker value, and whether the marker survives a render shows whether a translation
 * ran. One test fires triggers between blocks, and another moves parameters from a second thread
 * while blocks render, then checks that the last values win.
 */
#include <gtest/gtest.h>

#include "ParameterTreeFixture.h"
#include "ProcessorRenderSupport.h"
#include "ProcessorTestSupport.h"
#include "processor/ParameterChangeCounter.h"

#include <atomic>
#include <functional>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 64;

class ProcessorTranslation : public ::testing::Test
{
protected:
    // Rendering here lets the first translation happen before any test, so a later surviving
    // marker can only mean that no new translation ran.
    ProcessorTranslation()
    {
        p.prepareToPlay (sampleRate, blockSize);
        render (p, 2, blockSize);
    }

    // A value no translation writes: while it stays, no translation has run.
    void markVoiceParameters() { ProcessorTestAccess::writableVoiceParams (p).gain = marker; }
    bool stillMarked() const { return ProcessorTestAccess::voiceParams (p).gain == marker; }

    // Compared with ==, so any translated gain other than exactly -123 clears the mark.
    static constexpr float marker = -123.0f;

    // Declared before p, so the temporary home is set up before the processor is built and removed
    // only after it is destroyed.
    ScopedTemporaryHome temporaryHome;
    NewProjectAudioProcessor p;
};
} // namespace

TEST_F (ProcessorTranslation, BlocksWithoutAParameterChangeKeepTheLastTranslation)
{
    markVoiceParameters();

    // Each block carries a note-on but no parameter change, so notes alone must not cause a
    // translation.
    for (int block = 0; block < 5; ++block)
        render (p, 2, blockSize, notesOn ({ 60 + block }));

    EXPECT_TRUE (stillMarked());
}

TEST_F (ProcessorTranslation, ChangesRestoresAndPreparationTranslateAgainInTheNextBlock)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);

    // Each entry reaches the processor by a different path: the test helper, a single free-draw
    // step, an integer-valued parameter, a raw normalised value from the host, a state restore,
    // and a repeated prepareToPlay.
    const std::vector<std::pair<const char*, std::function<void()>>> triggers {
        { "gain", [&] { setParameter (p, "gain", 0.25f); } },
        { "one free-draw step", [&] { setParameter (p, carrierFreeDrawParamId (17), 5.0f); } },
        { "polyphony", [&] { setParameter (p, "polyphony", 4.0f); } },
        { "a host's raw normalised value", [&] { p.apvts.getParameter ("modDepth")->setValueNotifyingHost (0.5f); } },
        { "a restore of the same state", [&] { p.setStateInformation (state.getData(), (int) state.getSize()); } },
        { "prepareToPlay at the same rate", [&] { p.prepareToPlay (sampleRate, blockSize); } },
    };

    for (const auto& [name, trigger] : triggers)
    {
        // Consumes anything left pending by the previous trigger, so the marker set next reflects
        // only this trigger.
        render (p, 2, blockSize);
        markVoiceParameters();
        trigger();
        EXPECT_TRUE (stillMarked()) << name << ": nothing is translated before the block";
        render (p, 2, blockSize);
        EXPECT_FALSE (stillMarked()) << name;
        // The translated gain must equal the parameter's plain value, not its normalised value.
        EXPECT_EQ (ProcessorTestAccess::voiceParams (p).gain, plainValue (p, "gain")) << name;
    }
}

TEST_F (ProcessorTranslation, ChangesFromAnotherThreadDuringBlocksAreAllHeardByTheEnd)
{
    std::atomic<bool> done { false };

    std::thread automation ([&]
    {
        std::mt19937 rng { 3 };
        std::uniform_real_distribution<float> level { 0.0f, 1.0f };

        for (int i = 0; i < 20000; ++i)
        {
            setParameter (p, "gain", level (rng));
            // Cycles modDepth through 0..63; the loop alone would end on 19999 % 64 = 31, so the
            // explicit 17 below is the value that must win.
            setParameter (p, "modDepth", (float) (i % 64));
        }

        setParameter (p, "gain", 0.375f);
        setParameter (p, "modDepth", 17.0f);
        done = true;
    });

    // The audio thread keeps rendering while the values move under it.
    while (! done)
        render (p, 2, 1);

    automation.join();
    // One more block after the join picks up changes that landed after the last block had already
    // taken its count.
    render (p, 2, 1);

    EXPECT_EQ (ProcessorTestAccess::voiceParams (p).gain, plainValue (p, "gain"));
    EXPECT_NEAR (ProcessorTestAccess::voiceParams (p).gain, 0.375f, 1.0e-6f);
    EXPECT_EQ (ProcessorTestAccess::voiceParams (p).modDepth, 17);
}

TEST (ParameterChangeCounter, ReportsEachBatchOfChangesOnceAndALateChangeAgain)
{
    ParameterTreeHost host;
    ParameterChangeCounter counter { host };

    // A new counter reports changes on its first call even when nothing has been set.
    EXPECT_TRUE (counter.takeChanges()) << "the first block always reads the parameters";
    EXPECT_FALSE (counter.takeChanges());

    host.set ("gain", 0.1f);
    host.set ("bendRange", 7.0f);
    EXPECT_TRUE (counter.takeChanges());
    EXPECT_FALSE (counter.takeChanges());

    // A change after the count was taken, as while a block translates: seen next time.
    EXPECT_FALSE (counter.takeChanges());
    host.set ("gain", 0.2f);
    EXPECT_TRUE (counter.takeChanges());

    // markChanged forces the next takeChanges to report true without any parameter being set.
    counter.markChanged();
    EXPECT_TRUE (counter.takeChanges());
    EXPECT_FALSE (counter.takeChanges());
}
