#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "GestureRecorder.h"
#include "MessageLoop.h"
#include "tests/ProcessorTestSupport.h"
#include "EditorProbe.h"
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

TEST_F (EditorStress, OpeningAndClosingWhileTheHostRestoresWholeStatesFromItsThreadEndsOnTheLastTable)
{
    processor.prepareToPlay (sampleRate, blockSize);

    // Each with a table of its own, custom opcodes on: two in Custom, one in Sine.
    std::vector<juce::MemoryBlock> states;
    for (const auto& [waveType, first] : { std::pair { 6, 7 }, std::pair { 6, 3 }, std::pair { 2, 5 } })
    {
        NewProjectAudioProcessor source;
        setParameter (source, ParamIds::modWaveType, (float) waveType);
        for (int k = 0; k < ParamIds::numModOpcodes; ++k)
            setParameter (source, ParamIds::modOpcode (k), (float) ((first + k) % 8));
        setParameter (source, ParamIds::modCustomOpcodesActive, 1.0f);
        states.emplace_back();
        source.getStateInformation (states.back());
    }

    const auto restoreFromHostThread = [this] (const juce::MemoryBlock& state)
    {
        std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
        host.join();
    };

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };

    std::thread host ([&]
    {
        for (size_t n = 0; ! stop.load(); ++n)
        {
            const auto& state = states[n % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (! stop.load())
            processor.processBlock (buffer, midi);
    });

    std::mt19937 rng (14);
    std::uniform_int_distribution<int> openFor (0, 20);
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    for (int i = 0; i < editorOpenings; ++i)
    {
        editor.reset (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        runMessageLoopFor (openFor (rng));

        // Every editor meets at least one restore while it is open.
        for (const auto seen = restores.load(); restores.load() == seen;)
            runMessageLoopFor (1);

        if (i + 1 == editorOpenings)
            break; // the last one stays open

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        // A notice still posted for the closed editor runs now, into nothing.
        dispatchPendingMessages();
    }

    stop = true;
    host.join();
    audio.join();
    dispatchPendingMessages();
    std::printf ("[ stress   ] %d editors opened, %d states restored\n", editorOpenings, restores.load());

    // Then Sine, Custom with the 3s' table, Custom with the 7s' table, each restored from a
    // host thread and its messages run: the last change leaves the wave type as it was.
    for (const auto index : { 2, 1, 0 })
    {
        restoreFromHostThread (states[(size_t) index]);
        dispatchPendingMessages();
    }

    juce::TextEditor* field = nullptr;
    for (auto* child : EditorProbe::modulator (*dynamic_cast<NewProjectAudioProcessorEditor*> (editor.get())).getChildren())
        if (auto* textEditor = dynamic_cast<juce::TextEditor*> (child))
            field = textEditor;
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->isVisible());
    EXPECT_EQ (field->getText(), juce::String ("70123456701234567012345670123456"));

    processor.editorBeingDeleted (editor.get());
    editor.reset();

    // No gesture without its end: a restore opens none, nor does the refresh it brings.
    std::map<juce::String, int> open;
    for (const auto& e : gestures.events())
        open[e.parameterId] += e.kind == ParameterEvent::Kind::gestureBegin ? 1 : e.kind == ParameterEvent::Kind::gestureEnd ? -1 : 0;
    for (const auto& [id, count] : open)
        EXPECT_EQ (count, 0) << id << " has gestures left open (or ended twice)";

    for (const auto& assertion : assertionLog.assertions())
        ADD_FAILURE() << assertion;
}
