#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "GestureRecorder.h"
#include "MessageLoop.h"
#include "tests/ProcessorTestSupport.h"
#include "engine/ParameterIds.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// The editor of one instance opened and closed over and over during playback while the
// host automates the parameters that rebuild the editor's look and layout from its own
// thread. Built with ThreadSanitizer and the framework's assertions and leak detector
// compiled in too (scripts/test-tsan.sh).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int editorOpenings = 60;

// Every assertion the framework logs (compiled in with JUCE_LOG_ASSERTIONS), from any thread.
class AssertionLog final : public juce::Logger
{
public:
    AssertionLog() { juce::Logger::setCurrentLogger (this); }
    ~AssertionLog() override { juce::Logger::setCurrentLogger (nullptr); }

    std::vector<juce::String> assertions() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return recorded;
    }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("Assertion"))
        {
            const std::lock_guard<std::mutex> lock (mutex);
            recorded.push_back (message);
        }
    }

    mutable std::mutex mutex;
    std::vector<juce::String> recorded;
};

class EditorStress : public ::testing::Test
{
protected:
    ScopedTemporaryHome temporaryHome;
    AssertionLog assertionLog;
    // This thread becomes the message thread, as the host's is.
    juce::ScopedJuceInitialiser_GUI gui;
    NewProjectAudioProcessor processor;
    GestureRecorder gestures { processor };

    ~EditorStress() override { dispatchPendingMessages(); }
};
} // namespace

TEST_F (EditorStress, OpeningAndClosingDuringPlaybackAndThemeWaveAndModeAutomationLeavesNothingBehind)
{
    processor.prepareToPlay (sampleRate, blockSize);

    // "modRateUse" makes an open Modulator section pull "modRate" and "modDepth" into the new
    // use's range with gestures of its own; automated over their whole ranges, they are
    // mostly outside the LFO ranges (1 to 30, 1 to 5).
    std::vector<juce::AudioProcessorParameter*> automated;
    for (const auto* id : { ParamIds::colorTheme, ParamIds::modWaveType, ParamIds::carrierMode,
                            ParamIds::modRateUse, ParamIds::modRate, ParamIds::modDepth })
    {
        automated.push_back (processor.apvts.getParameter (id));
        ASSERT_NE (automated.back(), nullptr) << id;
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, changes { 0 };

    std::thread audio ([&]
    {
        std::mt19937 local (11);
        std::uniform_int_distribution<int> note (36, 96), chance (0, 9);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            midi.clear();
            if (chance (local) < 3)
                midi.addEvent (juce::MidiMessage::noteOn (1, note (local), (juce::uint8) 100), 0);
            if (chance (local) < 3)
                midi.addEvent (juce::MidiMessage::noteOff (1, note (local)), blockSize / 2);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    // Plain automation, without gestures: any gesture the host sees comes from the editor.
    std::thread automation ([&]
    {
        std::mt19937 local (12);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<size_t> which (0, automated.size() - 1);

        while (! stop.load())
        {
            automated[which (local)]->setValueNotifyingHost (unit (local));
            ++changes;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::mt19937 rng (13);
    std::uniform_int_distribution<int> openFor (0, 40);

    for (int i = 0; i < editorOpenings; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (processor.getActiveEditor(), editor.get());

        // Posted theme and layout updates, attachments and display refreshes get their turns,
        // and now and then a paint.
        runMessageLoopFor (openFor (rng));
        if (i % 4 == 0)
        {
            juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        // As the plug-in clients close it: the processor is told first.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);

        // Whatever the closed editor still had posted runs now, into nothing.
        dispatchPendingMessages();
    }

    stop = true;
    audio.join();
    automation.join();
    dispatchPendingMessages();

    // Every gesture the editors began they also ended.
    std::map<juce::String, int> open;
    int begun = 0;
    for (const auto& e : gestures.events())
    {
        if (e.kind == ParameterEvent::Kind::gestureBegin)
        {
            ++open[e.parameterId];
            ++begun;
        }
        else if (e.kind == ParameterEvent::Kind::gestureEnd)
        {
            --open[e.parameterId];
        }
    }
    std::printf ("[ stress   ] %d editors opened, %d blocks rendered, %d automation changes, %d editor gestures\n",
                 editorOpenings, blocks.load(), changes.load(), begun);
    EXPECT_GT (begun, 0) << "the editors wrote nothing, so the balance below says nothing";
    for (const auto& [id, count] : open)
        EXPECT_EQ (count, 0) << id << " has gestures left open (or ended twice)";

    // An editor opened afterwards shows what the parameters hold now.
    std::unique_ptr<juce::AudioProcessorEditor> last (processor.createEditorIfNeeded());
    const auto custom = dynamic_cast<juce::AudioParameterChoice*> (automated[1])->getIndex() == 6;
    EXPECT_EQ (last->getHeight(), custom ? 730 : 726);
    processor.editorBeingDeleted (last.get());
    last.reset();

    for (const auto& assertion : assertionLog.assertions())
        ADD_FAILURE() << assertion;
}
