/*
 * Checks NewProjectAudioProcessor as a host sees it: its identity and buses, the colour theme read
 * from a settings file, the voice set and polyphony, equal-tempered pitch, and the OutputLowpass
 * one-pole filter both alone and inside processBlock. Each Processor test runs under a temporary
 * home, which is where the settings file is written and checked. Most processor tests set
 * parameters as a host would, call prepareToPlay, render blocks with notes and compare samples
 * exactly, often against a second instance that differs in one setting. The filter checks rebuild
 * the recurrence state + (x − state) · coeff sample by sample, so they depend on that exact order
 * of float operations.
 */
#include <gtest/gtest.h>

#include "ProcessorRenderSupport.h"
#include "ProcessorTestSupport.h"
#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"
#include "engine/ModWavePresets.h"
#include "processor/OutputLowpass.h"
#include "processor/ParameterLayout.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Shared rate and block size; 44100 / 256 gives the 172 whole blocks used in the pitch test.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

// The one-pole response to a constant 1.0 from rest at 44100 Hz.
constexpr float stepResponse44k[] = { 0.24794942f, 0.43441993f, 0.57465518f };

class Processor : public TestWithTemporaryHome {};

// Every voice is built with the processor; "polyphony" only sets how many may play.
void expectVoiceSetOf (NewProjectAudioProcessor& p, int expectedCount)
{
    auto& synth = ProcessorTestAccess::synth (p);

    EXPECT_EQ (ProcessorTestAccess::voiceCount (p), expectedCount);
    EXPECT_EQ (ProcessorTestAccess::usableVoices (p), expectedCount);
    // All 32 voices exist whatever the polyphony; only the usable count changes, and each voice
    // must be an FDSVoice sharing the single FDSSound.
    ASSERT_EQ (synth.getNumVoices(), 32);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        EXPECT_NE (dynamic_cast<FDSVoice*> (synth.getVoice (i)), nullptr);

    ASSERT_EQ (synth.getNumSounds(), 1);
    EXPECT_NE (dynamic_cast<FDSSound*> (synth.getSound (0).get()), nullptr);
}

int colourThemeIndex (NewProjectAudioProcessor& p)
{
    // Reads the chosen index rather than the normalised value, so it can be compared with theme
    // numbers directly.
    return dynamic_cast<juce::AudioParameterChoice&> (*p.apvts.getParameter ("colorTheme")).getIndex();
}
} // namespace

TEST_F (Processor, AnswersTheHostsIdentityQuestions)
{
    NewProjectAudioProcessor p;

    EXPECT_EQ (p.getName(), "VelmoraTonvik");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_TRUE (p.hasEditor());
    // 127 is the full parameter count, so adding or removing a parameter means updating this
    // check.
    EXPECT_EQ (p.getParameters().size(), 127);
}

TEST_F (Processor, ProgramOperationsAcceptAnyIndexAndChangeNothing)
{
    NewProjectAudioProcessor p;

    // Negative and far out-of-range indices are included: with one program, every index is
    // ignored, renames are dropped and each name comes back empty.
    for (int index : { -1, 0, 1, 5, 1000 })
    {
        SCOPED_TRACE (index);
        p.setCurrentProgram (index);
        p.changeProgramName (index, "Renamed");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (index), juce::String());
    }
}

TEST_F (Processor, OffersOneStereoOutputAndNoInput)
{
    // The build's preferred configuration is a pair of input and output counts; there must be
    // exactly one, with no input and two outputs.
    const short configurations[][2] = { JucePlugin_PreferredChannelConfigurations };
    ASSERT_EQ (std::size (configurations), 1u);
    EXPECT_EQ (configurations[0][0], 0);
    EXPECT_EQ (configurations[0][1], 2);

    NewProjectAudioProcessor p;

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    // The input bus exists but is off by default, which is why the total input channel count is
    // zero.
    EXPECT_FALSE (p.getBus (true, 0)->isEnabledByDefault());
    // On from the start, so that the LV2 bundle declares its outputs required.
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    // What the plug-in client does with the one preferred configuration.
    p.setPlayConfigDetails (configurations[0][0], configurations[0][1], sampleRate, 1024);
    // Applying the preferred pair of 0 and 2 must leave no input channels, two outputs and the
    // stereo layout.
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (Processor, FreshInstanceWithoutSettingsFileHasOneVoiceAndTheFirstTheme)
{
    NewProjectAudioProcessor p;

    // Without a settings file there is one usable voice and theme 0, and the synthesiser already
    // runs at 44100 before any prepareToPlay; the coefficient starts at 0, which is why the
    // filtered channels stay silent before preparation.
    expectVoiceSetOf (p, 1);
    EXPECT_EQ (colourThemeIndex (p), 0);
    EXPECT_EQ (ProcessorTestAccess::synth (p).getSampleRate(), sampleRate);
    EXPECT_EQ (ProcessorTestAccess::lowpassCoeff (p), 0.0f);
    // Construction reads settings only; it must not create the file.
    EXPECT_FALSE (temporaryHome.settingsFile().exists());
}

TEST_F (Processor, ColourThemeComesFromTheSettingsFileClampedToTheThemes)
{
    struct Case
    {
        const char* stored;
        int expected;
    };

    // Stored text is clamped to theme indices 0 to 6: "9" gives 6, while "-2" and the non-numeric
    // "abc" both give 0.
    const Case cases[] = { { "3", 3 }, { "9", 6 }, { "-2", 0 }, { "abc", 0 }, { "6", 6 }, { "0", 0 }, { "5", 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);

        ScopedTemporaryHome::writeSetting (SettingsKeys::colorThemeIndex, c.stored);

        const auto before = temporaryHome.settingsFile().loadFileAsString();

        NewProjectAudioProcessor p;

        EXPECT_EQ (colourThemeIndex (p), c.expected);
        // Reading the theme must leave the settings file exactly as written.
        EXPECT_EQ (temporaryHome.settingsFile().loadFileAsString(), before);
    }
}

TEST_F (Processor, SettingsFileWithoutThemeKeepsTheDefaultTheme)
{
    // A well-formed file holding only another key: the theme stays at its default index 0.
    temporaryHome.writeSettingsText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<PROPERTIES><VALUE name=\"lastPresetDirectory\" val=\"/\"/></PROPERTIES>\n");
    NewProjectAudioProcessor p;
    EXPECT_EQ (colourThemeIndex (p), 0);
}

TEST_F (Processor, VoiceParametersAreBuiltFromTheParametersDuringConstruction)
{
    NewProjectAudioProcessor p;
    const auto& vp = ProcessorTestAccess::voiceParams (p);

    // A fresh record holds all-zero tables; the defaults give the sine and Triangle.
    EXPECT_EQ (vp.wave[0], 32);
    // Index 16 holds the top value 63 and index 48 the bottom value 0, so together with wave[0] at
    // 32 the sine's phase is checked and not only its presence.
    EXPECT_EQ (vp.wave[16], 63);
    EXPECT_EQ (vp.wave[48], 0);
    EXPECT_EQ (vp.modTable, modWavePresets[modWaveTriangle]);
    EXPECT_TRUE (vp.lowpassEnabled);
}

TEST (OutputLowpass, CoefficientIsTheOnePoleAt2000Hz)
{
    struct Case
    {
        double rate;
        float expected;
    };

    // The expected values equal 1 − exp(−2π · 2000 / rate): at 44100 that is 1 − exp(−0.28496) ≈
    // 0.24795, at 48000 1 − exp(−0.26180) ≈ 0.23033; zero, negative and NaN rates give 0, which
    // freezes the output at the state.
    const Case cases[] = {
        { 44100.0, 0.24794942f },
        { 48000.0, 0.23033458f },
        { 0.0, 0.0f },
        { -44100.0, 0.0f },
        { std::numeric_limits<double>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_FLOAT_EQ (OutputLowpass::coefficientFor (c.rate), c.expected);
    }
}

TEST (OutputLowpass, ConstantInputRisesTowardsItAndTheStateCarriesAcrossBlocks)
{
    const auto coeff = OutputLowpass::coefficientFor (44100.0);

    juce::AudioBuffer<float> whole (1, 3);
    whole.clear();
    juce::FloatVectorOperations::fill (whole.getWritePointer (0), 1.0f, 3);
    float stateL = 0.0f, stateR = 0.0f;
    OutputLowpass::process (whole, coeff, stateL, stateR);

    // Each output is state + (1 − state) · c, that is 1 − (1 − c)^n: 0.24795, then 0.24795 +
    // 0.75205 · 0.24795 ≈ 0.43442, then ≈ 0.57466.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (whole.getSample (0, i), stepResponse44k[i]) << i;

    // The state left after a block is its last output, the only memory the filter keeps between
    // calls.
    EXPECT_EQ (stateL, whole.getSample (0, 2));

    // The same input split into blocks of one and two samples gives identical output.
    float splitL = 0.0f, splitR = 0.0f;
    juce::AudioBuffer<float> first (1, 1), second (1, 2);
    first.setSample (0, 0, 1.0f);
    second.setSample (0, 0, 1.0f);
    second.setSample (0, 1, 1.0f);
    // Exact equality is required: carrying splitL from the one-sample call into the two-sample
    // call must reproduce the single-block arithmetic bit for bit.
    OutputLowpass::process (first, coeff, splitL, splitR);
    OutputLowpass::process (second, coeff, splitL, splitR);

    EXPECT_EQ (first.getSample (0, 0), whole.getSample (0, 0));
    EXPECT_EQ (second.getSample (0, 0), whole.getSample (0, 1));
    EXPECT_EQ (second.getSample (0, 1), whole.getSample (0, 2));
    EXPECT_EQ (splitL, stateL);
}

TEST (OutputLowpass, FiltersOnlyTheFirstTwoChannelsEachWithItsOwnState)
{
    // With one channel stateR must stay 0; with four channels, channels 2 and 3 must pass through
    // unfiltered.
    for (int numChannels : { 1, 2, 4 })
    {
        SCOPED_TRACE (numChannels);

        juce::AudioBuffer<float> buffer (numChannels, 3);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), (float) (ch + 1), 3);

        float stateL = 0.0f, stateR = 0.0f;
        OutputLowpass::process (buffer, OutputLowpass::coefficientFor (44100.0), stateL, stateR);

        EXPECT_FLOAT_EQ (buffer.getSample (0, 0), stepResponse44k[0]);
        EXPECT_EQ (stateL, buffer.getSample (0, 2));

        if (numChannels > 1)
        {
            // Channel 1 is filled with 2.0, so by linearity its first output is twice the
            // single-step value, computed from its own stateR.
            EXPECT_FLOAT_EQ (buffer.getSample (1, 0), 2.0f * stepResponse44k[0]);
            EXPECT_EQ (stateR, buffer.getSample (1, 2));
        }
        else
        {
            EXPECT_EQ (stateR, 0.0f);
        }

        for (int ch = 2; ch < numChannels; ++ch)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (buffer.getSample (ch, i), (float) (ch + 1));
    }
}

TEST (OutputLowpass, NonFiniteInputNeverStaysInTheState)
{
    const auto coeff = OutputLowpass::coefficientFor (44100.0);

    // NaN and both infinities are each tried, placed mid-block on channel 0 and on the last sample
    // of channel 1.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);

        juce::AudioBuffer<float> spoilt (2, 4), next (2, 4);
        juce::FloatVectorOperations::fill (spoilt.getWritePointer (0), 0.5f, 4);
        juce::FloatVectorOperations::fill (spoilt.getWritePointer (1), 0.5f, 4);
        spoilt.setSample (0, 1, bad);
        spoilt.setSample (1, 3, bad);

        float stateL = 0.0f, stateR = 0.0f;
        OutputLowpass::process (spoilt, coeff, stateL, stateR);
        // Both states come back as 0 wherever the bad sample fell, rather than keeping a
        // non-finite value.
        EXPECT_EQ (stateL, 0.0f);
        EXPECT_EQ (stateR, 0.0f);

        // The next block starts from rest, as after preparation.
        juce::FloatVectorOperations::fill (next.getWritePointer (0), 1.0f, 4);
        juce::FloatVectorOperations::fill (next.getWritePointer (1), 1.0f, 4);
        OutputLowpass::process (next, coeff, stateL, stateR);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_FLOAT_EQ (next.getSample (ch, 0), stepResponse44k[0]);
    }
}

TEST (OutputLowpass, BufferWithoutChannelsOrSamplesKeepsBothStates)
{
    // With no channels or no samples, process must leave both states alone even with a non-zero
    // coefficient of 0.5.
    juce::AudioBuffer<float> noChannels (0, 16), noSamples (2, 0);
    float stateL = 0.25f, stateR = -0.5f;

    OutputLowpass::process (noChannels, 0.5f, stateL, stateR);
    OutputLowpass::process (noSamples, 0.5f, stateL, stateR);

    EXPECT_EQ (stateL, 0.25f);
    EXPECT_EQ (stateR, -0.5f);
}

TEST_F (Processor, LowpassFiltersTheSynthesiserOutputOnChannelsZeroAndOneOnly)
{
    for (int numChannels : { 1, 2, 4 })
    {
        SCOPED_TRACE (numChannels);

        // dry has the filter off and wet has it on; both play the same constant wave, so dry's
        // output is wet's filter input.
        NewProjectAudioProcessor dry, wet;

        for (auto* p : { &dry, &wet })
        {
            useConstantWave (*p);
            p->prepareToPlay (sampleRate, blockSize);
        }

        setParameter (dry, "lowpassEnabled", 0.0f);

        const auto coeff = ProcessorTestAccess::lowpassCoeff (wet);
        EXPECT_FLOAT_EQ (coeff, stepResponse44k[0]);

        float expectedState = 0.0f;

        // Two blocks: the state must carry over from the first into the second.
        for (int block = 0; block < 2; ++block)
        {
            // The note is sent only in block 0 and keeps sounding through block 1.
            const auto midi = block == 0 ? notesOn ({ 60 }) : juce::MidiBuffer();
            const auto x = render (dry, numChannels, blockSize, midi);
            const auto y = render (wet, numChannels, blockSize, midi);

            const auto input = x.getSample (0, 0);
            // The constant wave must give one positive value on every channel, or the recurrence
            // check below would prove nothing.
            ASSERT_GT (input, 0.0f);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (x.getSample (ch, i), input) << "constant synthesiser output expected";

            if (block == 0)
            {
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR (y.getSample (0, i), input * stepResponse44k[i], 1.0e-6f) << i;
            }

            auto state = expectedState;

            for (int i = 0; i < blockSize; ++i)
            {
                // The same expression in the same order as the filter, so ASSERT_EQ can demand
                // equality; channel 1 sees the same input from the same start, so it must equal
                // channel 0.
                state = state + (x.getSample (0, i) - state) * coeff;
                ASSERT_EQ (y.getSample (0, i), state) << "block " << block << " sample " << i;

                if (numChannels > 1)
                {
                    ASSERT_EQ (y.getSample (1, i), state);
                }
            }

            expectedState = state;

            for (int ch = 2; ch < numChannels; ++ch)
                EXPECT_EQ (channel (y, ch), channel (x, ch));

            EXPECT_EQ (ProcessorTestAccess::lowpassStateL (wet), y.getSample (0, blockSize - 1));
            // With one channel stateR is never written and stays 0; dry's stateL stays 0 because a
            // disabled filter leaves its state alone.
            EXPECT_EQ (ProcessorTestAccess::lowpassStateR (wet), numChannels > 1 ? y.getSample (1, blockSize - 1) : 0.0f);
            EXPECT_EQ (ProcessorTestAccess::lowpassStateL (dry), 0.0f);
        }
    }
}

TEST_F (Processor, SwitchingTheLowpassOffKeepsItsStatesAndOnAgainContinuesFromThem)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);
    p.prepareToPlay (sampleRate, blockSize);

    // Eight samples with the note held leave non-zero states to carry through the switch.
    render (p, 2, 8, notesOn ({ 60 }));
    const auto heldL = ProcessorTestAccess::lowpassStateL (p);
    const auto heldR = ProcessorTestAccess::lowpassStateR (p);
    ASSERT_GT (heldL, 0.0f);

    setParameter (p, "lowpassEnabled", 0.0f);
    const auto dry = render (p, 2, 8);
    const auto input = dry.getSample (0, 0);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (dry.getSample (0, i), input);

    // While disabled, the filter passes the constant input unchanged and keeps both states.
    EXPECT_EQ (ProcessorTestAccess::lowpassStateL (p), heldL);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateR (p), heldR);

    setParameter (p, "lowpassEnabled", 1.0f);
    const auto wet = render (p, 2, 1);
    const auto coeff = ProcessorTestAccess::lowpassCoeff (p);
    // Once re-enabled, the first sample is one recurrence step from the held state, not from rest.
    EXPECT_EQ (wet.getSample (0, 0), heldL + (input - heldL) * coeff);
}

TEST_F (Processor, PrepareToPlayResetsTheLowpassAndRateZeroSilencesIt)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);
    p.prepareToPlay (sampleRate, blockSize);
    render (p, 2, 32, notesOn ({ 60 }));
    ASSERT_NE (ProcessorTestAccess::lowpassStateL (p), 0.0f);

    // A second prepareToPlay recomputes the coefficient for 48000 and zeroes both states.
    p.prepareToPlay (48000.0, blockSize);
    EXPECT_FLOAT_EQ (ProcessorTestAccess::lowpassCoeff (p), 0.23033458f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateL (p), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateR (p), 0.0f);

    render (p, 2, 32, notesOn ({ 60 }));
    ASSERT_NE (ProcessorTestAccess::lowpassStateL (p), 0.0f);

    // A rate of 0 gives coefficient 0 and zero states.
    p.prepareToPlay (0.0, blockSize);
    EXPECT_EQ (ProcessorTestAccess::lowpassCoeff (p), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateL (p), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateR (p), 0.0f);

    const auto silent = render (p, 4, 32, notesOn ({ 64 }));
    // getMagnitude here spans all four channels, so at rate 0 channels 2 and 3, which bypass the
    // filter, must be silent too.
    EXPECT_EQ (silent.getMagnitude (0, 32), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateL (p), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateR (p), 0.0f);
}

TEST_F (Processor, BeforePreparationTheEnabledLowpassHoldsItsChannelsAtZero)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);

    // Unprepared, the coefficient is still 0 from construction, so channels 0 and 1 stay at their
    // zero state while channels 2 and 3 carry the synthesiser's output at its initial 44100.
    const auto out = render (p, 4, 32, notesOn ({ 60 }));

    EXPECT_EQ (out.getMagnitude (0, 0, 32), 0.0f);
    EXPECT_EQ (out.getMagnitude (1, 0, 32), 0.0f);
    EXPECT_GT (out.getMagnitude (2, 0, 32), 0.0f);
    EXPECT_GT (out.getMagnitude (3, 0, 32), 0.0f);
}

TEST_F (Processor, BufferWithoutChannelsOrSamplesLeavesTheLowpassStates)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);
    p.prepareToPlay (sampleRate, blockSize);
    render (p, 2, 16, notesOn ({ 60 }));

    const auto heldL = ProcessorTestAccess::lowpassStateL (p);
    const auto heldR = ProcessorTestAccess::lowpassStateR (p);
    ASSERT_NE (heldL, 0.0f);

    // Zero channels, then zero samples: neither block may reach the filter states.
    render (p, 0, 16);
    render (p, 2, 0);

    EXPECT_EQ (ProcessorTestAccess::lowpassStateL (p), heldL);
    EXPECT_EQ (ProcessorTestAccess::lowpassStateR (p), heldR);
}

TEST_F (Processor, WhatTheHostLeftInTheBufferIsCleared)
{
    NewProjectAudioProcessor p;
    p.prepareToPlay (sampleRate, blockSize);

    // No note is played, so every channel must come out silent with the filter both on and off.
    for (bool lowpass : { true, false })
    {
        setParameter (p, "lowpassEnabled", lowpass ? 1.0f : 0.0f);
        const auto out = render (p, 4, blockSize);

        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ (out.getMagnitude (ch, 0, blockSize), 0.0f) << ch;
    }
}

TEST_F (Processor, LoweringPolyphonyStopsSoundingNotesAndLeavesIdleVoices)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);
    setParameter (p, "lowpassEnabled", 0.0f);
    p.prepareToPlay (sampleRate, blockSize);

    // The new count takes effect in the next render, which plays no note.
    setParameter (p, "polyphony", 8.0f);
    render (p, 2, blockSize);
    expectVoiceSetOf (p, 8);

    const auto sounding = render (p, 2, blockSize, notesOn ({ 60, 64, 67, 71 }));
    EXPECT_EQ (activeVoices (p), 4);
    EXPECT_GT (sounding.getMagnitude (0, blockSize), 0.0f);

    // The sound is kept so the test can check that changing polyphony reuses it instead of
    // building a new one.
    const auto sound = ProcessorTestAccess::synth (p).getSound (0);

    setParameter (p, "polyphony", 3.0f);
    // Lowering from 8 to 3 stops all four notes at once, including those on voices that stay
    // usable, and leaves silence.
    const auto after = render (p, 2, blockSize);

    expectVoiceSetOf (p, 3);
    EXPECT_EQ (activeVoices (p), 0);
    EXPECT_EQ (after.getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::synth (p).getSound (0), sound);
}

TEST_F (Processor, VoiceCountFollowsPolyphonyOverItsWholeRange)
{
    NewProjectAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);
    const auto sound = ProcessorTestAccess::synth (p).getSound (0);

    // Values out of order, including the extremes 1 and 32, applied by applyPolyphony without any
    // render.
    for (float polyphony : { 2.0f, 32.0f, 17.0f, 1.0f, 5.0f })
    {
        SCOPED_TRACE (polyphony);
        setParameter (p, "polyphony", polyphony);
        p.applyPolyphony();
        expectVoiceSetOf (p, (int) polyphony);
        EXPECT_EQ (ProcessorTestAccess::synth (p).getSound (0), sound);

        // Every voice, usable or not, keeps the 48000 rate from prepareToPlay.
        for (const auto* voice : voicesOf (p))
            EXPECT_EQ (voice->getSampleRate(), 48000.0);
    }
}

TEST_F (Processor, UnchangedPolyphonyLeavesTheVoicesAndTheirNotesAlone)
{
    NewProjectAudioProcessor p;
    p.prepareToPlay (sampleRate, blockSize);
    setParameter (p, "polyphony", 4.0f);

    // As after a preset load: the message thread applies the change first ...
    p.applyPolyphony();
    const auto voices = voicesOf (p);
    ASSERT_EQ (ProcessorTestAccess::usableVoices (p), 4);

    // ... and neither the next audio blocks nor further calls apply it again.
    for (int i = 0; i < 5; ++i)
    {
        render (p, 2, 64, i == 0 ? notesOn ({ 60 }) : juce::MidiBuffer());
        p.applyPolyphony();
        // Setting the same value again must not count as a change.
        setParameter (p, "polyphony", 4.0f);
    }

    // The same voice pointers, and the note from block 0 still sounding, show nothing was rebuilt
    // or stopped.
    EXPECT_EQ (voicesOf (p), voices);
    EXPECT_EQ (ProcessorTestAccess::voiceCount (p), 4);
    EXPECT_EQ (activeVoices (p), 1);
}

TEST_F (Processor, NoMoreNotesSoundThanPolyphonyAllows)
{
    for (int polyphony : { 1, 3, 31, 32 })
    {
        SCOPED_TRACE (polyphony);

        NewProjectAudioProcessor p;
        setParameter (p, "polyphony", (float) polyphony);
        p.prepareToPlay (sampleRate, blockSize);

        // Forty notes from 30 to 69, each in its own block and never released, so every polyphony
        // here is exceeded and voices must be stolen.
        for (int note = 30; note < 70; ++note)
            render (p, 2, 16, notesOn ({ note }));

        EXPECT_EQ (activeVoices (p), polyphony);

        // The voices that may play are the first ones, in the synthesiser's order.
        const auto voices = voicesOf (p);
        for (size_t i = 0; i < voices.size(); ++i)
            EXPECT_EQ (voices[i]->isVoiceActive(), (int) i < polyphony) << "voice " << i;
    }
}

TEST_F (Processor, RaisingPolyphonyAlsoStopsTheSoundingNotesAtOnce)
{
    NewProjectAudioProcessor p;
    useConstantWave (p);
    setParameter (p, "lowpassEnabled", 0.0f);
    // A carrierR of 2.0 gives a long release, so any tail after the change would show up as
    // output.
    setParameter (p, "carrierR", 2.0f);
    setParameter (p, "polyphony", 2.0f);
    p.prepareToPlay (sampleRate, blockSize);

    const auto sounding = render (p, 2, blockSize, notesOn ({ 60, 64 }));
    ASSERT_GT (sounding.getMagnitude (0, blockSize), 0.0f);

    setParameter (p, "polyphony", 6.0f);
    // Raising from 2 to 6 stops both notes as well, with no release.
    const auto after = render (p, 2, blockSize);

    expectVoiceSetOf (p, 6);
    EXPECT_EQ (activeVoices (p), 0);
    EXPECT_EQ (after.getMagnitude (0, blockSize), 0.0f) << "no release tail";
}

TEST_F (Processor, NotesSoundAtTheirEqualTemperedPitch)
{
    struct Case
    {
        int note;
        double hz;
    };

    for (const auto& c : { Case { 69, 440.0 }, Case { 57, 220.0 }, Case { 81, 880.0 } })
    {
        SCOPED_TRACE (c.note);

        NewProjectAudioProcessor p;
        // A square wave gives clean sign changes, and with the filter off its edges are not
        // smoothed.
        useSquareWave (p);
        setParameter (p, "lowpassEnabled", 0.0f);
        p.prepareToPlay (sampleRate, blockSize);

        std::vector<int> risingEdges;
        float previous = 0.0f;
        // 44100 / 256 = 172 blocks, 44032 samples, close to one second.
        const int numBlocks = (int) sampleRate / blockSize;

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto out = render (p, 2, blockSize, block == 0 ? notesOn ({ c.note }) : juce::MidiBuffer());

            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = out.getSample (0, i);

                // previous carries across blocks, so an edge on a block boundary is still counted.
                if (previous < 0.0f && s > 0.0f)
                    risingEdges.push_back (block * blockSize + i);

                previous = s;
            }
        }

        // At 220 Hz about 220 edges fall within the second, so more than 100 rules out a silent or
        // badly wrong note.
        ASSERT_GT (risingEdges.size(), 100u);
        // The average spacing between the first and last edges: at 440 Hz the target is 44100 /
        // 440 ≈ 100.23 samples, and it must come within 0.02 samples.
        const auto period = (double) (risingEdges.back() - risingEdges.front()) / (double) (risingEdges.size() - 1);
        EXPECT_NEAR (period, sampleRate / c.hz, 0.02);
    }
}

TEST_F (Processor, NonFiniteParameterValueSoundsLikeTheDefaultAndLeavesNoTrace)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // A normalised NaN passes the framework's clamps, so a host can set one; float
    // parameters and switches keep it.
    for (const char* id : { "gain", "carrierA", "carrierD", "carrierS", "carrierR", "modA", "modS", "modR",
                            "carrierDrawbar0", "carrierDrawbar3", "carrierMorphAmount", "lowpassEnabled", "polyphony" })
    {
        SCOPED_TRACE (id);

        NewProjectAudioProcessor withNaN, withDefault;

        for (auto* p : { &withNaN, &withDefault })
        {
            // Both instances get the same setup, so afterwards they differ only in the one
            // parameter under test.
            setParameter (*p, "modDepth", 30.0f);
            setParameter (*p, "carrierR", 0.01f);
            setParameter (*p, "carrierMode", id == std::string ("carrierMorphAmount") ? 1.0f : 0.0f);
            p->prepareToPlay (sampleRate, blockSize);
        }

        auto* parameter = withNaN.apvts.getParameter (id);
        // The normalised NaN is passed to setValueNotifyingHost directly, not through
        // convertTo0to1.
        parameter->setValueNotifyingHost (nan);
        ASSERT_TRUE (std::isnan (parameter->getValue()));

        auto* reference = withDefault.apvts.getParameter (id);
        // The reference sets its default explicitly, so the comparison is NaN against default and
        // nothing else.
        reference->setValueNotifyingHost (reference->getDefaultValue());

        for (int block = 0; block < 4; ++block)
        {
            // Note-on in block 0, pitch wheel at sample 3 of block 1, note-off at sample 100 of
            // block 2, then block 3 after it, so bending and releasing both run with the parameter
            // in play.
            juce::MidiBuffer midi = block == 0 ? notesOn ({ 60 }) : juce::MidiBuffer();
            if (block == 1)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 16000), 3);
            if (block == 2)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);

            const auto got = render (withNaN, 2, blockSize, midi);
            const auto expected = render (withDefault, 2, blockSize, midi);

            for (int ch = 0; ch < 2; ++ch)
            {
                // Exact equality on every channel and block: the NaN must act as the default
                // throughout.
                ASSERT_EQ (channel (got, ch), channel (expected, ch)) << "block " << block << ", channel " << ch;

                for (const auto s : channel (got, ch))
                    ASSERT_TRUE (std::isfinite (s));
            }
        }

        // The filter states must not have taken in the NaN either.
        EXPECT_TRUE (std::isfinite (ProcessorTestAccess::lowpassStateL (withNaN)));
        EXPECT_TRUE (std::isfinite (ProcessorTestAccess::lowpassStateR (withNaN)));
    }
}

TEST_F (Processor, UnusableSampleRateRendersSilenceAtOnceAndAdvancesNothing)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        double rate;
        bool sounds;
    };

    // Returning at all is part of the check: at 0.001 Hz the per-sample loops would run
    // for hours (the test's time limit ends them).
    const Case cases[] = {
        { 0.001, false }, { 999.0, false }, { 0.0, false }, { -48000.0, false },
        { nan, false }, { infinity, false }, { -infinity, false },
        { 1000.0, true }, { 44100.0, true },
    };

    // Rates below 1000 Hz and non-finite rates must give silence; 1000 is the lowest rate tried
    // that plays.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);

        NewProjectAudioProcessor p;
        useConstantWave (p);
        setParameter (p, "lowpassEnabled", 0.0f);
        p.prepareToPlay (c.rate, blockSize);

        for (int block = 0; block < 8; ++block)
        {
            // A new note each block; even at an unusable rate the processor must leave the MIDI
            // buffer empty.
            juce::MidiBuffer midi = notesOn ({ 60 + block });
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            p.processBlock (buffer, midi);

            EXPECT_TRUE (midi.isEmpty());
            EXPECT_EQ (buffer.getMagnitude (0, 512) > 0.0f, c.sounds) << "block " << block;
        }

        EXPECT_EQ (activeVoices (p) > 0, c.sounds) << "no event is handled at an unusable rate";

        if (c.sounds)
            continue;

        // Nothing advanced: a usable rate then plays exactly as a fresh instance does.
        NewProjectAudioProcessor fresh;
        useConstantWave (fresh);
        setParameter (fresh, "lowpassEnabled", 0.0f);

        for (auto* q : { &p, &fresh })
        {
            setParameter (*q, "lowpassEnabled", 1.0f);
            q->prepareToPlay (sampleRate, blockSize);
        }

        // Both instances now run at 44100 with the filter on, so equal output on channel 0 shows
        // that no voice or filter state moved while the rate was unusable.
        const auto resumed = render (p, 2, blockSize, notesOn ({ 72 }));
        const auto expected = render (fresh, 2, blockSize, notesOn ({ 72 }));
        EXPECT_EQ (channel (resumed, 0), channel (expected, 0));
        EXPECT_GT (resumed.getMagnitude (0, blockSize), 0.0f);
    }
}
