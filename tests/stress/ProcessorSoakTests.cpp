#include <gtest/gtest.h>

#include "RandomPerformer.h"
#include "tests/ProcessorRenderSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

// Hours of a careless host and a frantic player, compressed: dense random MIDI and
// random automation every block over every sample rate and block size a host may
// use, with the processor prepared and released again and again. Every sample must
// be finite and normal, never louder than the voices that can be sounding, and once
// every note and its release has ended the output is silent.
namespace
{
// The loudest a voice can be: full envelope, gain, velocity and wave step.
constexpr float voicePeak = 0.2f;

constexpr int blockSizes[] = { 1, 7, 64, 512, 4096, 8192 };

// Played audio per block size, kept short for the smallest blocks, whose cost is the
// per-block work rather than the samples.
double playedSeconds (int blockSize)
{
    return blockSize < 64 ? 0.5 : 2.0;
}

// The longest release a parameter allows, and a margin.
constexpr double longestRelease = 5.0;
constexpr double releaseMargin = 0.2;
// After the last voice ends the lowpass decays into the flush-to-zero range.
constexpr double lowpassTail = 0.02;
constexpr double silentStretch = 0.1;

// The largest output the voices that can sound during a block allow, carried through
// the output lowpass: its output is a running weighted mean of its inputs, so its
// bound follows the same recursion as the signal.
class OutputBound
{
public:
    void reset() { lowpassBound = 0.0; }

    // Bound for the block just rendered, given the voices that could sound in it.
    double forBlock (const NewProjectAudioProcessor& p, int possibleVoices, int numSamples)
    {
        const auto voices = (double) voicePeak * possibleVoices;

        if (! ProcessorTestAccess::voiceParams (p).lowpassEnabled)
            return voices;

        const auto bound = std::max (lowpassBound, voices);
        const auto keep = std::pow (1.0 - (double) ProcessorTestAccess::lowpassCoeff (p), (double) numSamples);
        lowpassBound = voices + (lowpassBound - voices) * keep;
        return bound;
    }

private:
    double lowpassBound = 0.0;
};

struct SoakFigures
{
    long long blocks = 0, samples = 0, events = 0, parameterChanges = 0;
    double peak = 0.0, peakShareOfBound = 0.0;
};

// Empty when every sample of the block is finite, normal and within the bound.
std::string checkBlock (const juce::AudioBuffer<float>& buffer, double bound, SoakFigures& figures)
{
    const auto limit = bound * (1.0 + 1.0e-5) + 1.0e-7;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = buffer.getSample (ch, i);
            const auto magnitude = std::abs ((double) s);
            const char* problem = ! std::isfinite (s)                 ? "is not finite"
                                  : std::fpclassify (s) == FP_SUBNORMAL ? "is denormal"
                                  : magnitude > limit                   ? "is above the bound"
                                                                        : nullptr;
            if (problem != nullptr)
            {
                std::ostringstream where;
                where << "channel " << ch << " sample " << i << " = " << s << " " << problem << " (bound " << bound << ")";
                return where.str();
            }

            figures.peak = std::max (figures.peak, magnitude);

            // How close the output comes to its bound, where there is sound to speak of.
            if (bound >= 1.0e-3)
                figures.peakShareOfBound = std::max (figures.peakShareOfBound, magnitude / bound);
        }
    }

    return {};
}

// Under flush-to-zero the lowpass does not reach 0: once y * coefficient underflows,
// y stays at a few times the smallest normal float (about 1e-38). Anything a voice
// leaves, even at the end of a release, is many orders above this.
constexpr float silenceLevel = 1.0e-30f;

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (buffer.getMagnitude (ch, 0, buffer.getNumSamples()) > silenceLevel)
            return false;

    return true;
}

class ProcessorSoak : public ::testing::TestWithParam<double>
{
protected:
    ScopedTemporaryHome temporaryHome;
};

TEST_P (ProcessorSoak, RandomMidiAndAutomationStayFiniteBoundedAndEndInSilence)
{
    const auto rate = GetParam();
    NewProjectAudioProcessor processor;
    RandomPerformer performer ((std::uint32_t) rate);
    OutputBound bound;
    SoakFigures figures;
    juce::MidiBuffer midi;

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        juce::AudioBuffer<float> buffer (2, blockSize);

        const auto prepare = [&]
        {
            processor.prepareToPlay (rate, blockSize);
            bound.reset();   // preparing resets the lowpass
        };

        // Renders one block; false once a sample broke the rules.
        const auto renderBlock = [&] (int noteOns)
        {
            const auto before = activeVoices (processor);
            processor.processBlock (buffer, midi);

            const auto possible = std::min (ProcessorTestAccess::voiceCount (processor), before + noteOns);
            const auto problem = checkBlock (buffer, bound.forBlock (processor, possible, blockSize), figures);
            ++figures.blocks;
            figures.samples += blockSize;

            if (! problem.empty())
            {
                ADD_FAILURE() << "block " << figures.blocks << " at " << rate << " Hz: " << problem;
                return false;
            }

            return true;
        };

        prepare();
        const auto played = (long long) std::ceil (playedSeconds (blockSize) * rate / blockSize);

        for (long long b = 0; b < played; ++b)
        {
            // Hosts prepare again on a transport restart, and release in between.
            if (b == played / 2)
            {
                processor.releaseResources();
                prepare();
            }

            figures.parameterChanges += performer.changeSomeParameters (processor);
            const auto events = performer.fillBlock (midi, blockSize);
            figures.events += events.total;

            if (! renderBlock (events.noteOns))
                return;
        }

        // Every note released: the voices end within the longest release.
        RandomPerformer::fillRelease (midi);
        ASSERT_TRUE (renderBlock (0));
        midi.clear();

        const auto releaseBlocks = (long long) std::ceil ((longestRelease + releaseMargin) * rate / blockSize);
        long long waited = 0;
        while (activeVoices (processor) > 0 && waited++ < releaseBlocks)
            ASSERT_TRUE (renderBlock (0));

        ASSERT_EQ (activeVoices (processor), 0) << "voices still sound " << longestRelease + releaseMargin
                                                 << " s after every note ended at " << rate << " Hz";

        // Then, after the lowpass's last trace, nothing but zeros.
        for (auto left = (long long) std::ceil (lowpassTail * rate); left > 0; left -= blockSize)
            ASSERT_TRUE (renderBlock (0));

        for (auto left = (long long) std::ceil (silentStretch * rate); left > 0; left -= blockSize)
        {
            ASSERT_TRUE (renderBlock (0));
            ASSERT_TRUE (isSilent (buffer)) << "sound after every note and release ended, at " << rate << " Hz: " << buffer.getMagnitude (0, blockSize) << " lp " << ProcessorTestAccess::lowpassStateL (processor) << " " << ProcessorTestAccess::voiceParams (processor).lowpassEnabled;
        }

        processor.releaseResources();
    }

    std::printf ("[ soak     ] %.0f Hz: %lld blocks, %.1f s of audio, %lld MIDI events, %lld parameter changes, "
                 "peak %.4f (%.0f%% of its bound)\n",
                 rate, figures.blocks, (double) figures.samples / rate, figures.events, figures.parameterChanges,
                 figures.peak, 100.0 * figures.peakShareOfBound);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, ProcessorSoak, ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const auto& rateInfo) { return std::to_string ((int) rateInfo.param) + "Hz"; });
} // namespace
