/*
 * Renders the plug-in offline into a 24-bit stereo WAV, playing MIDI from a file or the built-in
 * phrase. The MIDI is turned into sample positions and fed block by block into processBlock, on a
 * stereo output with no inputs. Parameters are set before prepareToPlay: the demo patch first,
 * then the --set values, so those win. The loop ends after a fixed tail or, without one, after a
 * run of silence following the last event, capped at ten seconds. Any failure is thrown as
 * RenderFailure and caught in main, which exits with 1; bad arguments exit with 2.
 */
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "DemoPhrase.h"
#include "RenderOptions.h"

namespace
{
// An event placed at an absolute sample index counted from the start of the render.
struct TimedMessage
{
    juce::int64 sample;
    juce::MidiMessage message;
};

// Carries a message for the user up to main, which prints it and exits with status 1.
struct RenderFailure
{
    juce::String message;
};

juce::MidiMessageSequence readMidiFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        throw RenderFailure { "cannot open " + file.getFullPathName() };

    juce::MidiFile midi;
    if (! midi.readFrom (in))
        throw RenderFailure { file.getFullPathName() + " is not a standard MIDI file" };

    // Uses every track's tempo events, so a tempo map in the first track applies to all.
    midi.convertTimestampTicksToSeconds();

    // Tracks are combined into one sequence with their times unchanged.
    juce::MidiMessageSequence merged;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        merged.addSequence (*midi.getTrack (t), 0.0);

    return merged;
}

std::vector<TimedMessage> toSampleTimes (const juce::MidiMessageSequence& sequence, double sampleRate)
{
    std::vector<TimedMessage> events;

    for (const auto* holder : sequence)
    {
        const auto& message = holder->message;

        // Tempo, names and end-of-track markers are file structure, not performance.
        if (message.isMetaEvent())
            continue;

        // Negative time stamps clamp to sample 0; 0.05 s at 48000 Hz rounds to sample 2400.
        const auto seconds = std::max (0.0, message.getTimeStamp());
        events.push_back ({ (juce::int64) std::llround (seconds * sampleRate), message });
    }

    return events;
}

// Matches by parameter ID; parameters without a range are passed over.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

void applySetting (juce::AudioProcessor& processor, const juce::String& id, const juce::String& value)
{
    auto* parameter = findParameter (processor, id);
    if (parameter == nullptr)
        throw RenderFailure { "no parameter with id '" + id + "'" };

    float normalised = 0.0f;
    // Values from --set arrive already trimmed.
    const auto looksNumeric = value.containsOnly ("0123456789+-.eE") && value.containsAnyOf ("0123456789");

    if (looksNumeric)
    {
        const auto& range = parameter->getNormalisableRange();
        const auto plain = value.getFloatValue();
        // The range is checked in plain units, so "1.5" on a 0..1 parameter fails rather than
        // being clamped.
        if (plain < range.start || plain > range.end)
            throw RenderFailure { id + " = " + value + " is outside " + juce::String (range.start) + " .. " + juce::String (range.end) };

        normalised = parameter->convertTo0to1 (plain);
    }
    else
    {
        // Choice and switch parameters also take their texts ("LFO", "on").
        const auto choices = parameter->getAllValueStrings();
        // Text for a parameter that has value strings must match one of them exactly. Boolean
        // parameters are let through so that getValueForText can read words such as "on".
        if (! choices.isEmpty() && ! choices.contains (value) && ! parameter->isBoolean())
            throw RenderFailure { "'" + value + "' is not one of " + id + "'s choices: " + choices.joinIntoString (", ") };

        normalised = parameter->getValueForText (value);
    }

    // Runs before prepareToPlay, so the processor starts with these values.
    parameter->setValueNotifyingHost (normalised);
}

// Writes a carriage-return progress line on stderr, kept quiet for short renders.
class ProgressLine
{
public:
    explicit ProgressLine (double sampleRateIn) : sampleRate (sampleRateIn) {}

    // Shown only once a render has taken long enough to be worth watching.
    void update (juce::int64 done, juce::int64 expected)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Stays quiet for the first half second and then prints at most every 100 ms; a render
        // that ends within 300 ms prints nothing.
        if (now - startMs < 500.0 || now - lastMs < 100.0)
            return;

        lastMs = now;
        shown = true;
        // The estimate is raised to at least `done`, so the percentage stays at or under 100 while
        // a silence-detected tail runs past it.
        print (done, std::max (done, expected));
    }

    void finish (juce::int64 done)
    {
        if (! shown)
            return;

        // Ends on 100% and a newline, and only if a line was ever shown.
        print (done, done);
        std::cerr << std::endl;
    }

private:
    void print (juce::int64 done, juce::int64 expected) const
    {
        // Integer arithmetic: 24000 of 96000 samples gives 25.
        const auto percent = expected > 0 ? (int) (100 * done / expected) : 100;
        std::cerr << "\rRendering " << percent << "%  "
                  << juce::String ((double) done / sampleRate, 1) << " of "
                  << juce::String ((double) expected / sampleRate, 1) << " s   " << std::flush;
    }

    double sampleRate;
    double startMs = juce::Time::getMillisecondCounterHiRes();
    double lastMs = 0.0;
    bool shown = false;
};

std::unique_ptr<juce::AudioFormatWriter> openWavWriter (const juce::File& file, double sampleRate)
{
    // createDirectory also succeeds when the folder already exists.
    if (! file.getParentDirectory().createDirectory())
        throw RenderFailure { "cannot create folder " + file.getParentDirectory().getFullPathName() };

    // FileOutputStream appends to an existing file.
    if (file.existsAsFile() && ! file.deleteFile())
        throw RenderFailure { "cannot replace " + file.getFullPathName() };

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        throw RenderFailure { "cannot write " + file.getFullPathName() };

    juce::WavAudioFormat wav;
    // If creation fails, `stream` still owns the stream and deletes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        throw RenderFailure { "cannot make a 24-bit stereo WAV at " + juce::String (sampleRate) + " Hz" };

    // Released only after success, so the stream is never owned twice.
    stream.release();   // now owned by the writer
    return writer;
}

struct RenderSummary
{
    juce::int64 samples = 0;
    double wallSeconds = 0.0;
};

RenderSummary render (const RenderOptions& options)
{
    const auto rate = options.sampleRate;
    const auto block = options.blockSize;

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    if (processor == nullptr)
        throw RenderFailure { "the plug-in did not create its processor" };

    // Every input bus is disabled, and every output bus except the first, which is stereo.
    juce::AudioProcessor::BusesLayout layout;
    for (int i = 0; i < processor->getBusCount (true); ++i)
        layout.inputBuses.add (juce::AudioChannelSet::disabled());
    for (int i = 0; i < processor->getBusCount (false); ++i)
        layout.outputBuses.add (i == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled());

    if (! processor->setBusesLayout (layout) || processor->getTotalNumOutputChannels() < 2)
        throw RenderFailure { "the processor refuses a stereo output without inputs" };

    const auto sequence = options.midiFile ? readMidiFile (*options.midiFile) : makeDemoPhrase();
    const auto events = toSampleTimes (sequence, rate);
    // A file holding only tempo or name events ends up here, because meta events are dropped.
    if (events.empty())
        throw RenderFailure { "the MIDI file holds no events to play" };

    // The demo patch belongs to the built-in phrase only.
    if (! options.midiFile)
        for (const auto& [id, value] : demoPatch())
            applySetting (*processor, id, value);

    for (const auto& [id, value] : options.parameterSettings)
        applySetting (*processor, id, value);

    auto writer = openWavWriter (options.outFile, rate);

    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);

    const auto lastEvent = events.back().sample;
    // The tail in samples: 2 s at 48000 Hz is 96000.
    const auto fixedTail = options.tailSeconds ? std::optional<juce::int64> ((juce::int64) std::llround (*options.tailSeconds * rate))
                                               : std::nullopt;
    // Without a fixed tail, stop after this much silence, or at the cap if notes hang.
    const auto silenceHold = (juce::int64) std::llround (0.1 * rate);
    const auto tailCap = (juce::int64) std::llround (10.0 * rate);
    constexpr float silenceLevel = 1.0e-5f;   // -100 dBFS, below the 24-bit step

    // processBlock uses one buffer for input and output, so it is sized for whichever side has
    // more channels, and at least 2.
    const auto channels = std::max ({ 2, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    ProgressLine progress (rate);

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::int64 position = 0;
    juce::int64 silentRun = 0;
    std::size_t next = 0;

    for (;;)
    {
        midi.clear();
        // Each event inside [position, position + block) goes in at its offset in the block; with
        // position 1024 and block 512, an event at sample 1300 lands at 276.
        for (; next < events.size() && events[next].sample < position + block; ++next)
            midi.addEvent (events[next].message, (int) (events[next].sample - position));

        processor->processBlock (buffer, midi);

        auto samplesToWrite = (juce::int64) block;
        bool done = false;

        // Tail handling starts only once every event is queued and this block reaches past the
        // last one.
        if (next >= events.size() && position + block > lastEvent)
        {
            if (fixedTail)
            {
                // One past the last sample kept: with the last event at 1000 and a tail of 96000,
                // the file holds 97001 samples and the final block is cut short.
                const auto end = lastEvent + *fixedTail + 1;
                samplesToWrite = std::min (samplesToWrite, end - position);
                done = position + block >= end;
            }
            else
            {
                // Only samples after the last event count. The run carries across blocks and
                // restarts at any sample louder on channel 0 or 1.
                for (int i = (int) std::max<juce::int64> (0, lastEvent - position); i < block; ++i)
                {
                    const auto level = std::max (std::abs (buffer.getSample (0, i)), std::abs (buffer.getSample (1, i)));
                    silentRun = level < silenceLevel ? silentRun + 1 : 0;
                }

                // At 48000 Hz: 4800 quiet samples in a row, or 480000 samples past the last event.
                done = silentRun >= silenceHold || position + block - lastEvent >= tailCap;
            }
        }

        if (samplesToWrite > 0)
        {
            // Refers to the first two channels' data without copying, cut to the samples being
            // kept.
            juce::AudioBuffer<float> stereo (buffer.getArrayOfWritePointers(), 2, (int) samplesToWrite);
            if (! writer->writeFromAudioSampleBuffer (stereo, 0, (int) samplesToWrite))
                throw RenderFailure { "writing " + options.outFile.getFullPathName() + " failed" };
        }

        // Counts samples written, so at the end it equals the file's length.
        position += samplesToWrite;
        // The expected total is the last event plus any fixed tail; without a tail, update's clamp
        // keeps it from falling below what is done.
        progress.update (position, lastEvent + fixedTail.value_or (0));

        if (done)
            break;
    }

    processor->releaseResources();
    writer.reset();   // flushes the header
    progress.finish (position);

    return { position, (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0 };
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseRenderOptions (args, error);

    if (! options)
    {
        // Argument errors print the reason and the usage text, and exit with status 2.
        std::cerr << "VelmoraTonvikRender: " << error << "\n\n" << renderUsage() << std::flush;
        return 2;
    }

    if (options->showHelp)
    {
        std::cout << renderUsage() << std::flush;
        return 0;
    }

    // The parameter tree and the framework's timers want a message manager.
    juce::ScopedJuceInitialiser_GUI juceInit;

    try
    {
        const auto summary = render (*options);
        // The 1e-9 floor keeps a near-instant render from dividing by zero.
        const auto seconds = (double) summary.samples / options->sampleRate;

        std::cerr << "Rendered " << juce::String (seconds, 2) << " s at " << options->sampleRate << " Hz, block "
                  << options->blockSize << ", in " << juce::String (summary.wallSeconds, 3) << " s ("
                  << juce::String (seconds / std::max (summary.wallSeconds, 1.0e-9), 1) << "x real time)" << std::endl;
        // stdout carries only the output path, with progress and the summary on stderr, so a
        // script can capture the path.
        std::cout << options->outFile.getFullPathName() << std::endl;
        return 0;
    }
    catch (const RenderFailure& failure)
    {
        std::cerr << "VelmoraTonvikRender: " << failure.message << std::endl;
        return 1;
    }
}
