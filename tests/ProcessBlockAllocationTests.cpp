/*
 * Checks that the processor's audio path neither takes nor gives back heap memory. It counts
 * operator new through ScopedAllocationCount and, on glibc without a sanitiser, the C allocation
 * functions as well, per thread and only inside a scope. The first test builds every block's
 * parameter changes and MIDI up front in a Script. It then applies each block's changes, runs
 * processBlock inside a ScopedHeapTraffic, and checks that the voice count follows polyphony. The
 * other tests compare voice stealing with the framework's choice and check that long SysEx events
 * cost nothing and move no other event.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"
#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The framework's containers take memory with malloc, not with operator new, so the
// operator-new count alone would miss them. With glibc the C allocation functions are
// replaced here as well and counted per thread in the same way (not under a sanitiser,
// which replaces them itself: gcc says so with __SANITIZE_*__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZER_REPLACES_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELMORA_SANITIZER_REPLACES_MALLOC 1
#endif
#endif

#if defined(__GLIBC__) && ! defined(VELMORA_SANITIZER_REPLACES_MALLOC)
// Counting is limited to glibc because the replacements below forward to glibc's own __libc_*
// entry points.
#define VELMORA_COUNT_C_ALLOCATIONS 1
#endif

#if VELMORA_COUNT_C_ALLOCATIONS
#include <malloc.h>

// The replacements forward to these glibc functions, not to malloc and free, so they never call
// themselves.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Thread-local, so allocations made by any other thread never reach these counts.
thread_local bool countingCAllocations = false;
thread_local std::size_t cAllocations = 0;
thread_local std::size_t cFrees = 0;

// Called before forwarding, so a request that fails is still counted as an attempt.
inline void noteCAllocation() noexcept
{
    if (countingCAllocations)
        ++cAllocations;
}
} // namespace

extern "C"
{
// Each function counts the call and then forwards it. realloc counts even when it only shrinks a
// block or is given a null pointer.
void* malloc (std::size_t size) noexcept { noteCAllocation(); return __libc_malloc (size); }
void* calloc (std::size_t count, std::size_t size) noexcept { noteCAllocation(); return __libc_calloc (count, size); }
void* realloc (void* p, std::size_t size) noexcept { noteCAllocation(); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t size) noexcept { noteCAllocation(); return __libc_memalign (alignment, size); }
void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { noteCAllocation(); return __libc_memalign (alignment, size); }

// A null free is not counted, which matches free's rule that it does nothing.
void free (void* p) noexcept
{
    if (p != nullptr && countingCAllocations)
        ++cFrees;

    __libc_free (p);
}

// The call is counted before the alignment is checked, so a rejected request still counts.
int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    noteCAllocation();

    // The alignment must be a power of two and at least a pointer wide. For example, 24 is
    // rejected because 24 & 23 is 16, not 0.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = __libc_memalign (alignment, size);
    // Success is reported when memory came back, or when a size of 0 gave null. Otherwise ENOMEM
    // is returned and *result is left null.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}
}
#endif

namespace
{
// Used both as the buffer length and as the modulus for MIDI event positions, so every position
// stays within 0..127.
constexpr int blockSize = 128;

// Counts malloc-family calls and frees on this thread while alive (0 where they cannot be counted).
class ScopedCAllocationCount
{
public:
#if VELMORA_COUNT_C_ALLOCATIONS
    // Records the counts at the start and the earlier flag. The destructor restores that flag, so
    // ending an inner scope leaves an outer scope still counting. Each scope reports the
    // difference from its own start.
    ScopedCAllocationCount() : start (cAllocations), startFrees (cFrees), wasCounting (countingCAllocations) { countingCAllocations = true; }
    ~ScopedCAllocationCount() { countingCAllocations = wasCounting; }
    std::size_t allocations() const { return cAllocations - start; }
    std::size_t frees() const { return cFrees - startFrees; }

private:
    std::size_t start;
    std::size_t startFrees;
    bool wasCounting;
#else
    // Where C calls cannot be counted, these report 0, so only the operator-new count has any
    // effect.
    std::size_t allocations() const { return 0; }
    std::size_t frees() const { return 0; }
#endif
};

// Every way memory is taken or given back on this thread, while alive.
class ScopedHeapTraffic
{
public:
    // Adds both counters, so a malloc made directly by the framework and a new made by the
    // processor are both caught.
    std::size_t allocations() const { return count.allocations() + cCount.allocations(); }
    std::size_t frees() const { return count.frees() + cCount.frees(); }

private:
    ScopedCAllocationCount cCount;
    ScopedAllocationCount count;
};

// A SysEx message carrying `size` data bytes, whose bytes follow a simple pattern.
juce::MidiMessage sysEx (int size)
{
    // This vector is built before any counted region, so its allocation is never measured.
    std::vector<juce::uint8> data ((size_t) size);

    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (juce::uint8) (i % 128);

    // The message wraps the data in F0 and F7, so its raw size is larger than `size`; the check
    // before the long-events run relies on this.
    return juce::MidiMessage::createSysExMessage (data.data(), size);
}

// `changes` is applied before the block is processed. `expectedVoices` is the voice count the
// processor must show after the block.
struct ScriptedBlock
{
    std::string description;
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> changes; // normalised values
    juce::MidiBuffer midi;
    int expectedVoices = 1;
};

class ProcessBlockAllocation : public TestWithTemporaryHome {};

// Builds a long performance ahead of time, so nothing in the counted region but the
// processor itself can allocate: MIDI buffers are filled here, parameters resolved here.
class Script
{
public:
    explicit Script (NewProjectAudioProcessor& processorIn) : processor (processorIn) {}

    ScriptedBlock& add (std::string description)
    {
        // The block inherits the current voice count, so a block that does not touch polyphony
        // expects the last count that was set.
        ScriptedBlock block;
        block.description = std::move (description);
        block.expectedVoices = voices;
        blocks.push_back (std::move (block));
        // addTraffic reads blocks.size() after the push, so n is 1 for the first block.
        addTraffic (blocks.back());
        return blocks.back();
    }

    void set (ScriptedBlock& block, const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // ASSERT_NE returns from this void method on failure, so a missing id adds no change.
        ASSERT_NE (parameter, nullptr) << id;
        setNormalised (block, parameter, parameter->convertTo0to1 (plainValue));
    }

    void setNormalised (ScriptedBlock& block, juce::AudioProcessorParameter* parameter, float normalised)
    {
        block.changes.emplace_back (parameter, normalised);

        // Only the float parameter with id "polyphony" moves the expected count. Every other
        // change is recorded as it is.
        if (auto* polyphony = dynamic_cast<juce::AudioParameterFloat*> (parameter);
            polyphony != nullptr && polyphony->getParameterID() == "polyphony")
        {
            // The value is rounded and clamped to 1..32, so a plain 17 stays 17 and an
            // out-of-range normalised value cannot push the count outside those bounds.
            voices = juce::jlimit (1, 32, (int) std::round (polyphony->convertFrom0to1 (normalised)));
            block.expectedVoices = voices;
        }
    }

    std::vector<ScriptedBlock> blocks;

private:
    // Notes starting and ending at odd positions, more of them than there are voices,
    // pitch bends and controllers, so allocation, stealing and release all happen.
    void addTraffic (ScriptedBlock& block)
    {
        const auto n = (int) blocks.size();
        auto& midi = block.midi;
        // The note cycles through 36..95 in steps of 7. For example, n = 1 gives 43 and n = 9
        // gives 36 + 63 % 60 = 39.
        const int note = 36 + (n * 7) % 60;

        // The channel cycles through 1..3 and the velocity through 40..127, at sample positions
        // spread across the block.
        midi.addEvent (juce::MidiMessage::noteOn (1 + n % 3, note, (juce::uint8) (40 + n % 88)), (n * 13) % blockSize);
        midi.addEvent (juce::MidiMessage::noteOn (1, note + 4, (juce::uint8) 100), (n * 29) % blockSize);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (n * 1777) % 16384), (n * 5) % blockSize);

        // On odd blocks, this releases the previous block's first note on the same channel, so
        // even blocks' notes keep sounding and voices fill up.
        if (n % 2 == 1)
            midi.addEvent (juce::MidiMessage::noteOff (1 + (n - 1) % 3, 36 + ((n - 1) * 7) % 60), (n * 17) % blockSize);

        // This releases the second note of three blocks earlier; for n = 6 that is 36 + 21 + 4 =
        // 61.
        if (n % 3 == 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((n - 3) * 7) % 60 + 4), 3);

        // The sustain pedal goes down when n % 22 is 0 and up when it is 11.
        if (n % 11 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, n % 22 == 0 ? 127 : 0), 7);

        if (n % 17 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, n % 128), 9);

        if (n % 37 == 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), blockSize - 1);

        if (n % 23 == 5)
            midi.addEvent (juce::MidiMessage::allSoundOff (1 + n % 3), (n * 3) % blockSize);

        // Too long for a MidiMessage's own storage, at positions that end sub-blocks.
        if (n % 4 == 1)
            midi.addEvent (sysEx (100), (n * 19) % blockSize);

        // Ten thousand data bytes, on blocks where n % 9 is 2.
        if (n % 9 == 2)
            midi.addEvent (sysEx (10000), (n * 11) % blockSize);
    }

    // The processor is held by reference, so it must outlive the Script.
    NewProjectAudioProcessor& processor;
    // Starts at 1, so the count the script expects begins at one voice.
    int voices = 1;
};
} // namespace

TEST_F (ProcessBlockAllocation, NoBlockAllocatesOrFreesPolyphonyChangesIncluded)
{
    NewProjectAudioProcessor p;
    // prepareToPlay runs before any block, so no allocation for preparation falls inside a counted
    // region.
    p.prepareToPlay (44100.0, blockSize);

    Script script (p);

    {
        auto& b = script.add ("start: six voices, envelopes with tails, audible modulation");
        script.set (b, "polyphony", 6.0f);
        script.set (b, "carrierA", 0.002f);
        script.set (b, "carrierD", 0.01f);
        script.set (b, "carrierS", 0.7f);
        script.set (b, "carrierR", 0.02f);
        script.set (b, "modA", 0.005f);
        script.set (b, "modR", 0.02f);
        script.set (b, "modDepth", 40.0f);
        script.set (b, "bendRange", 12.0f);
    }

    // One block for each of the 4 × 7 × 3 = 84 combinations of carrier mode, mod wave and mod-rate
    // use.
    for (int carrierMode = 0; carrierMode < 4; ++carrierMode)
        for (int modWaveType = 0; modWaveType < 7; ++modWaveType)
            for (int modRateUse = 0; modRateUse < 3; ++modRateUse)
            {
                auto& b = script.add ("carrier mode " + std::to_string (carrierMode) + ", mod wave " + std::to_string (modWaveType)
                                      + ", mod use " + std::to_string (modRateUse));
                script.set (b, "carrierMode", (float) carrierMode);
                script.set (b, "modWaveType", (float) modWaveType);
                script.set (b, "modRateUse", (float) modRateUse);
                script.set (b, "modCustomOpcodesActive", (float) ((modWaveType + modRateUse) % 2));
                script.set (b, "modLastPresetWaveType", (float) ((modWaveType + carrierMode) % 6));
                script.set (b, "modRate", (float) (1 + (modWaveType * 613 + modRateUse * 97) % 4095));
            }

    // Every parameter changes once; polyphony among them.
    int index = 0;
    // Stepping by the golden ratio modulo 1 spreads the values: index 0 gives 0.29, 1 gives about
    // 0.908, and 2 about 0.526.
    for (auto* parameter : p.getParameters())
    {
        // A reference dynamic_cast throws std::bad_cast if a parameter is not ranged, which fails
        // the test.
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        auto& b = script.add ("parameter " + ranged.getParameterID().toStdString());
        script.setNormalised (b, parameter, std::fmod (0.29f + 0.618034f * (float) index++, 1.0f));
    }

    {
        auto& b = script.add ("two voices: note-ons from here on steal");
        script.set (b, "polyphony", 2.0f);
        script.set (b, "gain", 0.5f);
        script.set (b, "carrierMode", 1.0f);
    }

    for (int i = 0; i < 20; ++i)
        script.add ("stealing " + std::to_string (i));

    {
        auto& b = script.add ("thirty-two voices");
        script.set (b, "polyphony", 32.0f);
    }

    for (int i = 0; i < 40; ++i)
        script.add ("many voices " + std::to_string (i));

    // Automated polyphony while notes sound: every change stops them and changes the count.
    const float automatedPolyphony[] = { 1.0f, 32.0f, 17.0f, 17.0f, 3.0f, 31.0f, 2.0f, 2.0f, 32.0f, 1.0f, 8.0f, 5.0f };
    // Each automated change is followed by a block with no change. The repeated 17 and 2 leave the
    // count as it was.
    for (size_t i = 0; i < std::size (automatedPolyphony); ++i)
    {
        auto& b = script.add ("automated polyphony " + std::to_string (i));
        script.set (b, "polyphony", automatedPolyphony[i]);
        script.add ("after automated polyphony " + std::to_string (i));
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    int previousVoices = ProcessorTestAccess::voiceCount (p);
    int polyphonyChanges = 0;

    for (size_t i = 0; i < script.blocks.size(); ++i)
    {
        auto& block = script.blocks[i];
        SCOPED_TRACE ("block " + std::to_string (i) + ": " + block.description);

        // Changes are applied outside the counted scope, so notifying the host is not measured.
        for (auto& [parameter, value] : block.changes)
            parameter->setValueNotifyingHost (value);

        std::size_t allocations = 0, frees = 0;

        {
            ScopedHeapTraffic traffic;
            p.processBlock (buffer, block.midi);
            allocations = traffic.allocations();
            frees = traffic.frees();
        }

        // ASSERT stops at the first wrong voice count, since later blocks would then expect the
        // wrong numbers.
        ASSERT_EQ (ProcessorTestAccess::voiceCount (p), block.expectedVoices);
        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (frees, 0u);

        // Counts blocks whose expected count differs from the previous one. The automated list
        // alone gives ten changes, starting from 32.
        polyphonyChanges += block.expectedVoices != previousVoices ? 1 : 0;
        previousVoices = block.expectedVoices;
    }

    EXPECT_GE (polyphonyChanges, 12);
}

TEST (VoiceStealing, PicksTheFrameworksVoiceWithoutAllocating)
{
    VoiceParameters params;
    params.wave.fill (40);
    // A short release lets voices free up between steals.
    params.carrierAdsr = { 0.0f, 0.0f, 1.0f, 0.004f };

    for (int numVoices : { 1, 2, 3, 5, 8, 32 })
    {
        SCOPED_TRACE (numVoices);

        VoiceSynthesiser synth;
        synth.setCurrentPlaybackSampleRate (44100.0);

        for (int i = 0; i < numVoices; ++i)
            synth.addVoice (new FDSVoice (&params));

        auto* sound = synth.addSound (new FDSSound (&params));

        std::mt19937 rng (1234u + (unsigned) numVoices);
        auto pick = [&rng] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
        juce::AudioBuffer<float> buffer (1, 64);
        juce::MidiBuffer noMidi;
        int comparisons = 0;

        for (int step = 0; step < 3000; ++step)
        {
            // A few more notes than voices, so the voices fill up and then get stolen.
            const auto note = pick (36, 44 + numVoices);

            // Choices 0–2 play a note, 3 releases one, 4 moves the pedal, and the rest render
            // audio.
            switch (pick (0, 6))
            {
                case 0:
                case 1:
                case 2:
                {
                    // The two choices are compared only when every voice is busy, the only case in
                    // which a voice must be stolen.
                    bool allBusy = true;
                    for (int i = 0; i < synth.getNumVoices(); ++i)
                        allBusy = allBusy && synth.getVoice (i)->isVoiceActive();

                    if (allBusy)
                    {
                        juce::SynthesiserVoice* ours = nullptr;
                        std::size_t allocations = 0, cAllocationsHere = 0;

                        {
                            ScopedCAllocationCount cCount;
                            ScopedAllocationCount count;
                            ours = ProcessorTestAccess::voiceToSteal (synth, sound, 1, note);
                            allocations = count.allocations();
                            cAllocationsHere = cCount.allocations();
                        }

                        // Both picks run before the note-on, so they see the same synthesiser
                        // state.
                        ASSERT_EQ (ours, ProcessorTestAccess::frameworkVoiceToSteal (synth, sound, 1, note)) << "step " << step;
                        ASSERT_EQ (allocations + cAllocationsHere, 0u);
                        ++comparisons;
                    }

                    synth.noteOn (1, note, 0.8f);
                    break;
                }
                case 3: synth.noteOff (1, note, 0.0f, true); break;
                case 4: synth.handleSustainPedal (1, pick (0, 1) == 1); break;
                // Rendering a random length from 1 to 64 samples moves envelopes forward, so
                // voices end at varied times.
                default: synth.renderNextBlock (buffer, noMidi, 0, pick (1, 64)); break;
            }
        }

        // Requiring more than 100 comparisons shows that the stealing branch really ran.
        EXPECT_GT (comparisons, 100);
    }
}

TEST_F (ProcessBlockAllocation, LongEventsAllocateNothingAndEveryOtherEventKeepsItsSample)
{
    // Each long event stands between two others closer than the framework's 32-sample
    // sub-block: dropping it would move the second one.
    struct Event
    {
        int position;
        juce::MidiMessage message;
    };

    const Event notes[] = {
        { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 50, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
        { 150, juce::MidiMessage::noteOff (1, 60) },
        { 160, juce::MidiMessage::noteOn (2, 67, (juce::uint8) 80) },
        { 200, juce::MidiMessage::pitchWheel (1, 12000) },
        { 210, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 70) },
    };
    const Event longEvents[] = { { 40, sysEx (100) }, { 140, sysEx (10000) }, { 199, sysEx (10000) } };

    // Stands in for a long event: one byte the synthesiser ignores (a timing clock).
    const auto standIn = juce::MidiMessage (0xf8);

    // Builds the notes alone, or with the long events, or with a one-byte clock at the same
    // positions.
    const auto midiWith = [&] (bool withLongEvents, bool withStandIns)
    {
        juce::MidiBuffer midi;

        for (const auto& e : notes)
            midi.addEvent (e.message, e.position);

        for (const auto& e : longEvents)
        {
            if (withLongEvents)
                midi.addEvent (e.message, e.position);

            if (withStandIns)
                midi.addEvent (standIn, e.position);
        }

        return midi;
    };

    struct Run
    {
        std::vector<float> left;
        std::size_t allocations = 0, frees = 0;
    };

    // Each run uses a fresh processor, so the three outputs differ only by their MIDI.
    const auto run = [] (juce::MidiBuffer midi)
    {
        NewProjectAudioProcessor p;
        // Parameters are set before prepareToPlay. A long release keeps released notes audible, so
        // a moved note-off changes the output.
        setParameter (p, "polyphony", 4.0f);
        setParameter (p, "carrierR", 0.5f);
        p.prepareToPlay (44100.0, 256);

        // One block first, so the counted one is a steady state.
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer none;
        p.processBlock (buffer, none);

        Run result;
        {
            ScopedHeapTraffic traffic;
            p.processBlock (buffer, midi);
            result.allocations = traffic.allocations();
            result.frees = traffic.frees();
        }

        // Only the left channel is compared.
        result.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        return result;
    };

    // These checks confirm that the messages really carry the long payloads the test is meant to
    // exercise.
    ASSERT_GT (sysEx (100).getRawDataSize(), 100);
    ASSERT_GT (sysEx (10000).getRawDataSize(), 10000);

    const auto withLong = run (midiWith (true, false));
    const auto withStandIns = run (midiWith (false, true));
    const auto dropped = run (midiWith (false, false));

    EXPECT_EQ (withLong.allocations, 0u);
    EXPECT_EQ (withLong.frees, 0u);
    EXPECT_EQ (withLong.left, withStandIns.left) << "every other event is handled where the framework would handle it";
    // This check makes sure that dropping the events changes the output, so the equality check
    // above can detect a moved event.
    EXPECT_NE (dropped.left, withStandIns.left) << "the fixture cannot tell a moved event";
}
