/*
 * Runs the built render tool as a child process and checks the WAV files it writes against MIDI
 * input whose timing is known. runRenderTool captures the exit code and the output, readWav loads
 * the result, and onsetAfter and peakBetween probe the left channel by time. The RenderToolTest
 * fixture gives each test a fresh temporary folder and deletes it afterwards. Parameterised suites
 * cover pairs of rate and block size, and arguments the tool must refuse.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#include <unistd.h>

#include "HostHarness.h"

// Runs the built render tool as a user would and reads back what it wrote.
namespace
{
struct ToolRun
{
    int exitCode = -1;
    juce::String output;   // stdout and stderr together
};

// The command is the tool path from VELMORA_RENDER_TOOL followed by the caller's arguments in
// order. A process that cannot start gives exit code -1 and a message naming the command, which
// the callers' ASSERT_EQ on 0 then prints. The output is read to its end before the wait, and -1
// makes that wait unbounded.
ToolRun runRenderTool (const juce::StringArray& args)
{
    juce::StringArray command { juce::String (VELMORA_RENDER_TOOL) };
    command.addArray (args);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start " + command[0] };

    ToolRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// Only the first two channels are kept. right stays empty for a mono file, and every field stays
// at zero when the file could not be read.
struct Wav
{
    double sampleRate = 0.0;
    int bits = 0;
    int channels = 0;
    std::vector<float> left, right;

    // Length comes from the left channel; e.g. 168000 samples at 48000 Hz give 3.5 s. A zero rate,
    // as from a failed read, gives 0 instead of a division by zero.
    double seconds() const { return sampleRate > 0.0 ? (double) left.size() / sampleRate : 0.0; }
};

Wav readWav (const juce::File& file)
{
    juce::WavAudioFormat format;
    // The true argument hands the stream to the reader. A null reader leaves wav at its defaults,
    // which tests detect through a sample rate of 0.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
    Wav wav;
    if (reader == nullptr)
        return wav;

    wav.sampleRate = reader->sampleRate;
    wav.bits = (int) reader->bitsPerSample;
    wav.channels = (int) reader->numChannels;

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    wav.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    if (buffer.getNumChannels() > 1)
        wav.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
    return wav;
}

// First sample at or after `fromSeconds` louder than the threshold, in seconds; -1 if none.
double onsetAfter (const Wav& wav, double fromSeconds, float threshold = 0.005f)
{
    // The start index truncates fromSeconds times the rate; e.g. 0.6 s at 48000 Hz begins at
    // sample 28800.
    for (auto i = (size_t) (fromSeconds * wav.sampleRate); i < wav.left.size(); ++i)
        if (std::abs (wav.left[i]) > threshold)
            return (double) i / wav.sampleRate;
    return -1.0;
}

float peakBetween (const Wav& wav, double fromSeconds, double toSeconds)
{
    float peak = 0.0f;
    // The end is clamped to the file's length, so a window past the end is cut short, and an empty
    // window gives 0.
    const auto to = std::min (wav.left.size(), (size_t) (toSeconds * wav.sampleRate));
    for (auto i = (size_t) (fromSeconds * wav.sampleRate); i < to; ++i)
        peak = std::max (peak, std::abs (wav.left[i]));
    return peak;
}

class RenderToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and a random part: CTest runs each test in its own process, side by
        // side, and a merely nonexistent name can be picked by two of them at once.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("VelmoraTonvikRenderTest-" + juce::String ((int) ::getpid()) + "-"
                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Two tracks: the tempo map (120 bpm, then 60 bpm from beat 2) and two A4 notes,
    // the second on beat 3, which the tempo change moves from 1.5 s to 2.0 s.
    juce::File writeTempoChangeMidi() const
    {
        juce::MidiMessageSequence tempo;
        // 500000 microseconds per quarter is 120 bpm. At 480 ticks per quarter, tick 960 falls at
        // 1.0 s, where 1000000 (60 bpm) takes over.
        tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000).withTimeStamp (0));
        tempo.addEvent (juce::MidiMessage::tempoMetaEvent (1000000).withTimeStamp (960));

        juce::MidiMessageSequence notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100).withTimeStamp (0));
        notes.addEvent (juce::MidiMessage::noteOff (1, 69).withTimeStamp (480));
        // Tick 1440 is 480 ticks past the change, one quarter at 1.0 s, so the note starts at 1.0
        // + 1.0 = 2.0 s. Its note-off at tick 1920 lands at 3.0 s.
        notes.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100).withTimeStamp (1440));
        notes.addEvent (juce::MidiMessage::noteOff (1, 69).withTimeStamp (1920));

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (tempo);
        midi.addTrack (notes);

        const auto file = folder.getChildFile ("tempo-change.mid");
        juce::FileOutputStream out (file);
        // Format 1 keeps the tempo track and the note track apart. EXPECT is used rather than
        // ASSERT because gtest's ASSERT needs a function returning void.
        EXPECT_TRUE (out.openedOk() && midi.writeTo (out, 1));
        return file;
    }

    juce::File folder;
};

TEST_F (RenderToolTest, FollowsTheTempoMapOfAMidiFile)
{
    const auto wavFile = folder.getChildFile ("tempo.wav");
    const auto run = runRenderTool ({ "--midi", writeTempoChangeMidi().getFullPathName(), "--out",
                                      wavFile.getFullPathName(), "--tail", "0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto wav = readWav (wavFile);
    ASSERT_GT (wav.sampleRate, 0.0) << "no readable WAV";

    EXPECT_NEAR (onsetAfter (wav, 0.0), 0.0, 0.002);
    // The first note-off is at tick 480, that is 0.5 s, so the window starts 0.1 s later and ends
    // 50 ms before the second onset.
    EXPECT_LT (peakBetween (wav, 0.6, 1.95), 0.005f) << "sound between the notes";
    EXPECT_NEAR (onsetAfter (wav, 0.6), 2.0, 0.002);
    // The last note ends on beat 4, at 3.0 s; the fixed tail follows it.
    EXPECT_NEAR (wav.seconds(), 3.5, 0.001);
}

struct RateAndBlock
{
    double rate;
    int block;
};

void PrintTo (const RateAndBlock& c, std::ostream* os)
{
    *os << c.rate << " Hz, block " << c.block;
}

class RenderToolWavTest : public RenderToolTest, public ::testing::WithParamInterface<RateAndBlock>
{
};

TEST_P (RenderToolWavTest, WritesTwentyFourBitStereoAtTheChosenRate)
{
    const auto [rate, block] = GetParam();
    const auto wavFile = folder.getChildFile ("rate.wav");
    const auto run = runRenderTool ({ "--midi", writeTempoChangeMidi().getFullPathName(), "--out", wavFile.getFullPathName(),
                                      "--rate", juce::String (rate), "--block", juce::String (block) });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto wav = readWav (wavFile);
    EXPECT_EQ (wav.bits, 24);
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.sampleRate, rate);
    EXPECT_EQ (wav.left, wav.right);

    // The pitch is right only if the processor ran at the rate the header states.
    EXPECT_NEAR (frequencyBetween (wav.left, wav.sampleRate, 0.1, 0.45), 440.0, 0.5);
}

// Names carry only the rate, e.g. Rate44100, so each pair in the list needs a distinct rate to
// keep test names unique.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, RenderToolWavTest,
                          ::testing::Values (RateAndBlock { 44100.0, 64 }, RateAndBlock { 96000.0, 1000 }),
                          [] (const auto& rateInfo) { return "Rate" + std::to_string ((int) rateInfo.param.rate); });

TEST_F (RenderToolTest, SetsParametersByPlainValue)
{
    const auto midi = writeTempoChangeMidi();
    const auto full = folder.getChildFile ("full.wav");
    const auto quieter = folder.getChildFile ("quieter.wav");

    ASSERT_EQ (runRenderTool ({ "--midi", midi.getFullPathName(), "--out", full.getFullPathName() }).exitCode, 0);
    const auto run = runRenderTool ({ "--midi", midi.getFullPathName(), "--out", quieter.getFullPathName(), "--set", "gain=0.25" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The default gain is 0.5, and the gain is linear.
    const auto fullWav = readWav (full);
    const auto quieterWav = readWav (quieter);
    const auto fullRms = rmsBetween (fullWav.left, fullWav.sampleRate, 0.1, 0.45);
    ASSERT_GT (fullRms, 0.01);
    // The window 0.1 to 0.45 s lies inside the first note, which runs from 0 to 0.5 s. Gain 0.25
    // against 0.5 gives an RMS ratio of 0.5.
    EXPECT_NEAR (rmsBetween (quieterWav.left, quieterWav.sampleRate, 0.1, 0.45) / fullRms, 0.5, 0.01);
}

TEST_F (RenderToolTest, DemoPhraseEndsAfterItsReleaseTail)
{
    const auto withTail = folder.getChildFile ("demo.wav");
    const auto withoutTail = folder.getChildFile ("demo-no-release.wav");

    const auto run = runRenderTool ({ "--out", withTail.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (withTail.getFullPathName())) << "the output path is not printed";
    // carrierR=0 renders the same phrase without its release, giving the length to compare
    // against.
    ASSERT_EQ (runRenderTool ({ "--out", withoutTail.getFullPathName(), "--set", "carrierR=0" }).exitCode, 0);

    const auto demo = readWav (withTail);
    const auto cut = readWav (withoutTail);
    EXPECT_GT (demo.seconds(), 2.0);
    EXPECT_LT (demo.seconds(), 10.0);
    EXPECT_GT (rmsBetween (demo.left, demo.sampleRate, 0.0, demo.seconds()), 0.01);
    // The last 50 ms must stay below 1e-4, so the file ends after the sound has died away rather
    // than during it.
    EXPECT_LT (peakBetween (demo, demo.seconds() - 0.05, demo.seconds()), 1.0e-4f) << "cut off before silence";

    // The demo's 0.25 s release makes the file that much longer.
    EXPECT_NEAR (demo.seconds() - cut.seconds(), 0.25, 0.05);
}

// label names the test instance, exitCode is the status the tool must return, and message is a
// substring its output must contain.
struct BadArguments
{
    const char* label;
    juce::StringArray args;
    int exitCode;
    const char* message;
};

// Prints the case as its arguments, without the --out the test appends.
void PrintTo (const BadArguments& c, std::ostream* os)
{
    *os << c.args.joinIntoString (" ");
}

class RenderToolRejects : public RenderToolTest, public ::testing::WithParamInterface<BadArguments>
{
};

TEST_P (RenderToolRejects, WithAMessageAndNoFile)
{
    const auto& bad = GetParam();
    // Written before every case so that the NotAMidiFile case has a file that exists but holds no
    // MIDI.
    folder.getChildFile ("not-midi.mid").replaceWithText ("plain text");

    auto args = bad.args;
    // FOLDER in a case's arguments becomes this test's temporary folder, whose path is known only
    // at run time.
    for (auto& a : args)
        a = a.replace ("FOLDER", folder.getFullPathName());

    const auto out = folder.getChildFile ("rejected.wav");
    args.addArray ({ "--out", out.getFullPathName() });

    const auto run = runRenderTool (args);
    EXPECT_EQ (run.exitCode, bad.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains (bad.message)) << run.output;
    EXPECT_FALSE (out.exists());
}

// Bad values and unreadable files expect exit code 1, and bad option use expects 2. Each instance
// is named by its label.
INSTANTIATE_TEST_SUITE_P (
    Arguments, RenderToolRejects,
    ::testing::Values (BadArguments { "UnknownParameter", { "--set", "noSuchParameter=1" }, 1, "no parameter with id 'noSuchParameter'" },
                       BadArguments { "ValueOutOfRange", { "--set", "gain=2" }, 1, "outside" },
                       BadArguments { "UnknownChoice", { "--set", "modRateUse=Fast" }, 1, "not one of" },
                       BadArguments { "MissingMidiFile", { "--midi", "FOLDER/missing.mid" }, 1, "cannot open" },
                       BadArguments { "NotAMidiFile", { "--midi", "FOLDER/not-midi.mid" }, 1, "not a standard MIDI file" },
                       BadArguments { "RateTooLow", { "--rate", "100" }, 2, "--rate" },
                       BadArguments { "UnknownOption", { "--loud" }, 2, "unknown option" }),
    [] (const auto& badInfo) { return std::string (badInfo.param.label); });
} // namespace
