#include <gtest/gtest.h>

#include "ReferenceFDSVoice.h"
#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"
#include "engine/FloatQuotient.h"
#include "engine/ModClock.h"
#include "engine/ModStepTable.h"
#include "engine/VoiceEnvelope.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using Rng = std::mt19937;

int uniformInt (Rng& rng, int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }
float uniformFloat (Rng& rng, float low, float high) { return std::uniform_real_distribution<float> (low, high) (rng); }
bool chance (Rng& rng, double p) { return std::bernoulli_distribution (p) (rng); }

// Common rates and odd ones between, from the lowest to the highest a host offers.
double randomSampleRate (Rng& rng)
{
    constexpr std::array<double, 8> common { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    if (chance (rng, 0.7))
        return common[(size_t) uniformInt (rng, 0, (int) common.size() - 1)];

    return std::uniform_real_distribution<double> (22050.0, 192000.0) (rng);
}

// Times from instantaneous to long enough to span several blocks, so every stage and
// every stage change falls somewhere inside a block.
float randomTime (Rng& rng)
{
    switch (uniformInt (rng, 0, 3))
    {
        case 0:  return 0.0f;
        case 1:  return uniformFloat (rng, 1.0e-5f, 2.0e-3f);
        case 2:  return uniformFloat (rng, 2.0e-3f, 0.05f);
        default: return uniformFloat (rng, 0.05f, 0.4f);
    }
}

float randomLevel (Rng& rng)
{
    switch (uniformInt (rng, 0, 3))
    {
        case 0:  return 0.0f;
        case 1:  return 1.0f;
        default: return uniformFloat (rng, 0.0f, 1.0f);
    }
}

juce::ADSR::Parameters randomEnvelope (Rng& rng)
{
    return { randomTime (rng), randomTime (rng), randomLevel (rng), randomTime (rng) };
}

std::uint16_t randomModRate (Rng& rng)
{
    switch (uniformInt (rng, 0, 4))
    {
        case 0:  return 0;
        case 1:  return (std::uint16_t) uniformInt (rng, 1, 30);
        case 2:  return 4095;
        default: return (std::uint16_t) uniformInt (rng, 30, 4095);
    }
}

void randomiseTable (Rng& rng, ModTable& table)
{
    if (chance (rng, 0.3))
    {
        table = modWavePresets[(size_t) uniformInt (rng, 0, numModWavePresets - 1)];
        return;
    }

    // Now and then entries with high bits set: only the low three count.
    const int highest = chance (rng, 0.1) ? 255 : 7;

    for (auto& opcode : table)
        opcode = (std::uint8_t) uniformInt (rng, 0, highest);
}

void randomiseWave (Rng& rng, std::array<std::uint8_t, 64>& wave)
{
    for (auto& step : wave)
        step = (std::uint8_t) uniformInt (rng, 0, 63);
}

// One of the fields the translation writes between blocks.
void changeOneParameter (Rng& rng, VoiceParameters& p)
{
    switch (uniformInt (rng, 0, 7))
    {
        case 0:  randomiseWave (rng, p.wave); break;
        case 1:  randomiseTable (rng, p.modTable); break;
        case 2:  p.modRate = randomModRate (rng); break;
        case 3:  p.bendRange = (float) uniformInt (rng, 0, 24); break;
        case 4:  p.gain = uniformFloat (rng, 0.0f, 1.0f); break;
        case 5:  p.modDepth = uniformInt (rng, 0, 63); break;
        case 6:  p.carrierAdsr = randomEnvelope (rng); break;
        default: p.modAdsr = randomEnvelope (rng); break;
    }
}

VoiceParameters randomParameters (Rng& rng)
{
    VoiceParameters p;
    randomiseWave (rng, p.wave);
    randomiseTable (rng, p.modTable);
    p.modRate = randomModRate (rng);
    p.bendRange = (float) uniformInt (rng, 0, 24);
    p.gain = uniformFloat (rng, 0.0f, 1.0f);
    p.modDepth = uniformInt (rng, 0, 63);
    p.carrierAdsr = randomEnvelope (rng);
    p.modAdsr = randomEnvelope (rng);
    return p;
}

int randomChannelCount (Rng& rng)
{
    if (chance (rng, 0.75))
        return 2;

    return uniformInt (rng, 0, 4);
}

int randomBlockLength (Rng& rng)
{
    switch (uniformInt (rng, 0, 3))
    {
        case 0:  return uniformInt (rng, 1, 4);
        case 1:  return uniformInt (rng, 5, 64);
        default: return uniformInt (rng, 65, 1024);
    }
}

// The framework's synthesiser around one voice: it marks the voice's note as playing and
// hands it notes and wheel moves as the plug-in's synthesiser does.
template <typename Voice>
struct OneVoiceSynth
{
    explicit OneVoiceSynth (VoiceParameters& params)
    {
        voice = new Voice (&params);
        synth.addVoice (voice);
        synth.addSound (new FDSSound (&params));
    }

    juce::Synthesiser synth;
    Voice* voice = nullptr;
};

constexpr int midiChannel = 1;

// Plays one random scenario on both voices, a sub-block at a time with note, wheel,
// parameter and rate events between sub-blocks, and returns the samples rendered while a
// note played. Fails at the first sample that differs in any bit.
long long playScenario (unsigned seed, long long sampleBudget)
{
    Rng rng { seed };
    auto params = randomParameters (rng);
    OneVoiceSynth<FDSVoice> ours { params };
    OneVoiceSynth<ReferenceFDSVoice> theirs { params };

    const auto setRate = [&] (double rate)
    {
        ours.synth.setCurrentPlaybackSampleRate (rate);
        theirs.synth.setCurrentPlaybackSampleRate (rate);
    };

    setRate (randomSampleRate (rng));
    const int numChannels = randomChannelCount (rng);

    juce::AudioBuffer<float> ourBuffer (numChannels, 1024);
    juce::AudioBuffer<float> theirBuffer (numChannels, 1024);
    long long rendered = 0;
    int note = 60;

    for (int block = 0; rendered < sampleBudget; ++block)
    {
        const bool playing = theirs.voice->getCurrentlyPlayingNote() >= 0;

        if (chance (rng, 0.3))
        {
            const int wheel = uniformInt (rng, 0, 16383);
            ours.synth.handlePitchWheel (midiChannel, wheel);
            theirs.synth.handlePitchWheel (midiChannel, wheel);
        }

        if (! playing && chance (rng, 0.6))
        {
            note = uniformInt (rng, 0, 127);
            const float velocity = uniformFloat (rng, 0.0f, 1.0f);
            ours.synth.noteOn (midiChannel, note, velocity);
            theirs.synth.noteOn (midiChannel, note, velocity);
        }
        else if (playing && chance (rng, 0.02))
        {
            const bool tailOff = chance (rng, 0.8);
            ours.synth.noteOff (midiChannel, note, 1.0f, tailOff);
            theirs.synth.noteOff (midiChannel, note, 1.0f, tailOff);
        }

        if (chance (rng, 0.1))
            changeOneParameter (rng, params);

        // A rate change under a sounding note, which the synthesiser itself never makes.
        if (chance (rng, 0.01))
        {
            const auto rate = randomSampleRate (rng);
            ours.voice->setCurrentPlaybackSampleRate (rate);
            theirs.voice->setCurrentPlaybackSampleRate (rate);
        }

        const int length = randomBlockLength (rng);
        const int start = uniformInt (rng, 0, 1024 - length);

        // Whatever the buffer held is added to, so both start from the same random contents.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 1024; ++i)
            {
                const auto bits = rng();
                const auto value = (bits & 1) != 0 ? 0.0f : (float) (bits >> 1) * (1.0f / 2147483648.0f) - 0.5f;
                ourBuffer.setSample (ch, i, value);
                theirBuffer.setSample (ch, i, value);
            }

        if (theirs.voice->getCurrentlyPlayingNote() >= 0)
            rendered += length;

        ours.voice->renderNextBlock (ourBuffer, start, length);
        theirs.voice->renderNextBlock (theirBuffer, start, length);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 1024; ++i)
                if (std::memcmp (ourBuffer.getReadPointer (ch) + i, theirBuffer.getReadPointer (ch) + i, sizeof (float)) != 0)
                {
                    ADD_FAILURE() << "seed " << seed << ", block " << block << ", channel " << ch << ", sample " << i
                                  << ": " << ourBuffer.getSample (ch, i) << " instead of " << theirBuffer.getSample (ch, i);
                    return -1;
                }

        if (ours.voice->getCurrentlyPlayingNote() != theirs.voice->getCurrentlyPlayingNote())
        {
            ADD_FAILURE() << "seed " << seed << ", block " << block << ": the note ended in another block";
            return -1;
        }
    }

    return rendered;
}
} // namespace

TEST (BlockWiseVoice, RendersEverySampleBitForBitAsThePerSampleVoiceOverRandomScenarios)
{
    long long total = 0;

    for (unsigned seed = 1; seed <= 240; ++seed)
    {
        const auto rendered = playScenario (seed, 25000);
        ASSERT_GE (rendered, 0);
        total += rendered;
    }

    EXPECT_GE (total, 6'000'000);
}

TEST (BlockWiseVoice, EnvelopeFollowsTheFrameworkAdsrBitForBit)
{
    Rng rng { 7 };

    for (int run = 0; run < 400; ++run)
    {
        juce::ADSR framework;
        VoiceEnvelope ours;
        const double rate = randomSampleRate (rng);
        framework.setSampleRate (rate);
        ours.setSampleRate (rate);

        for (int event = 0; event < 40; ++event)
        {
            switch (uniformInt (rng, 0, 5))
            {
                case 0: framework.noteOn(); ours.noteOn(); break;
                case 1: framework.noteOff(); ours.noteOff(); break;
                case 2: framework.reset(); ours.reset(); break;
                case 3:
                {
                    // Also mid-stage, which the voice does when the rate changes under a note.
                    const auto p = randomEnvelope (rng);
                    framework.setParameters (p);
                    ours.setParameters (p);
                    break;
                }
                default: break;
            }

            for (int i = uniformInt (rng, 1, 3000); i > 0; --i)
            {
                const auto expected = framework.getNextSample();
                const auto actual = ours.getNextSample();
                ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << "run " << run << ", event " << event;
                ASSERT_EQ (ours.isActive(), framework.isActive());
            }
        }
    }
}

TEST (BlockWiseVoice, IntegerClocksReplayTheDoubleAccumulatorExactly)
{
    // Rates whose sums stay in one binade (44100, 48000, 22050), ones where they cross
    // into the next and are rounded (32000, 88200, 96000), and odd ones.
    const std::array<double, 9> rates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 111000.0, 37287.0, 27965.3 };

    for (const auto rate : rates)
    {
        const double ticks = 1789773.0 / rate;
        ASSERT_TRUE (IntegerModClock::canReplay (ticks, 0.0)) << rate;

        DoubleModClock expected { ticks, 0.0 };
        IntegerModClock actual { ticks, 0.0 };
        const bool exact = ExactModClock::canReplay (ticks, 0.0);
        ExactModClock exactClock { ticks, 0.0 };

        // The rates whose sums never leave t's binade are exactly those that need no rounding.
        EXPECT_EQ (exact, ! actual.roundsSums()) << rate;

        for (int i = 0; i < 2'000'000; ++i)
        {
            const auto expectedSteps = expected.step();
            const auto steps = actual.roundsSums() ? actual.step<true>() : actual.step<false>();
            ASSERT_EQ (steps, expectedSteps) << rate << " Hz, sample " << i;
            ASSERT_EQ (actual.accumulator(), expected.accumulator()) << rate << " Hz, sample " << i;

            if (exact)
            {
                ASSERT_EQ (exactClock.step(), expectedSteps) << rate << " Hz, sample " << i;
                ASSERT_EQ (exactClock.accumulator(), expected.accumulator()) << rate << " Hz, sample " << i;
            }
        }
    }
}

TEST (BlockWiseVoice, IntegerClocksDeclineRatesAndAccumulatorsTheyCannotReplay)
{
    // Fewer than 16 ticks per sample (above 111861 Hz), or an accumulator off the grid
    // of the ticks' last place (left by a rate change under a note).
    EXPECT_FALSE (IntegerModClock::canReplay (1789773.0 / 192000.0, 0.0));
    EXPECT_FALSE (IntegerModClock::canReplay (1789773.0 / 44100.0, 1.0e-20));
    EXPECT_TRUE (IntegerModClock::canReplay (1789773.0 / 44100.0, 3.5));
    EXPECT_FALSE (ExactModClock::canReplay (1789773.0 / 192000.0, 0.0));
    EXPECT_FALSE (ExactModClock::canReplay (1789773.0 / 44100.0, 1.0e-20));
    EXPECT_FALSE (ExactModClock::canReplay (1789773.0 / 96000.0, 0.0)); // its sums cross 32
    EXPECT_TRUE (ExactModClock::canReplay (1789773.0 / 44100.0, 3.5));
}

TEST (BlockWiseVoice, FoldedTableStepsMatchTheOpcodesAppliedOneByOne)
{
    Rng rng { 11 };

    for (int run = 0; run < 200; ++run)
    {
        ModTable table {};
        randomiseTable (rng, table);
        ModStepTable folded;
        folded.build (table);
        ASSERT_TRUE (folded.isBuiltFor (table));

        for (int position = 0; position < 64; ++position)
            for (int counter = modCounterMin; counter <= modCounterMax; ++counter)
            {
                const int steps = uniformInt (rng, 0, 40);
                int expectedPosition = position;
                int expectedCounter = counter;

                for (int s = 0; s < steps; ++s)
                {
                    expectedPosition = (expectedPosition + 1) & 63;
                    expectedCounter = applyModOpcode (expectedCounter, table[(size_t) (expectedPosition >> 1)] & 7);
                }

                std::int64_t actualPosition = position;
                std::int64_t biased = counter + ModStepTable::counterBias;
                folded.apply (actualPosition, biased, steps);
                ASSERT_EQ (actualPosition, expectedPosition);
                ASSERT_EQ (biased - ModStepTable::counterBias, expectedCounter);
            }

        table[(size_t) uniformInt (rng, 0, 31)] ^= 1;
        EXPECT_FALSE (folded.isBuiltFor (table));
    }
}

TEST (BlockWiseVoice, QuotientFromTheReciprocalIsTheRoundedDivision)
{
    Rng rng { 13 };
    std::uniform_real_distribution<double> frequency { 2.0, 60000.0 };

    for (int run = 0; run < 1'000'000; ++run)
    {
        const double rate = randomSampleRate (rng) * (chance (rng, 0.1) ? 10.0 : 1.0);
        const double product = frequency (rng) * (double) uniformInt (rng, 0, 255);
        const float expected = static_cast<float> (product / rate);
        const float actual = FloatQuotient::of (product, rate, 1.0 / rate);
        ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << product << " / " << rate;
    }

    // Quotients at, and a double's last places beside, the midpoint between two floats:
    // the estimate cannot settle these, so the division decides.
    // Ties that go down and ties that go up to the even neighbour; reciprocals rounded
    // down (1/3) and up (1/5).
    // (5 and 1.5 + 3 * 2^-24, one place below, is one where the estimate alone is wrong.)
    for (const double divisor : { 3.0, 5.0, 7.0, 11.0, 13.0, 22050.0, 44100.0, 48000.0, 96000.0 })
        for (const double midpoint : { 1.0 + 0x1p-24, 1.0 + 3 * 0x1p-24, 1.5 + 0x1p-24, 1.5 + 3 * 0x1p-24,
                                       0.75 + 0x1p-26, 0.75 + 3 * 0x1p-26, 1000.0 + 0x1p-15, 1000.0 + 3 * 0x1p-15 })
            for (int offset = -6; offset <= 6; ++offset)
            {
                const double quotient = midpoint + offset * midpoint * 0x1p-53;
                const double product = quotient * divisor;
                const float expected = static_cast<float> (product / divisor);
                const float actual = FloatQuotient::of (product, divisor, 1.0 / divisor);
                ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << product << " / " << divisor;
            }
}
