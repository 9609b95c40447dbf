/*
 * Drives FDSVoice through a juce::Synthesiser, or directly, and checks what it sounds. The areas
 * are pitch from note, wheel and bend range, and the modulation table, rate and depth acting on
 * pitch. They also cover note lifecycle and envelopes, output level and channel layout, and
 * allocation-free rendering. A sawtooth wave whose step j holds j lets each output sample be
 * mapped back to the wave index it read. Frequency is then measured by counting index steps.
 * SynthRig owns the parameter block that its voices and sound point at, so a test changes a
 * sounding note's settings by writing rig.params.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Used wherever a test gives no rate, and by the level and pitch arithmetic that assumes 44.1 kHz.
constexpr double defaultRate = 44100.0;
constexpr int midiChannel = 1;

// Sawtooth carrier: step j holds j, so every output sample reveals the wave index it read.
VoiceParameters sawParams()
{
    VoiceParameters p;

    for (size_t j = 0; j < p.wave.size(); ++j)
        p.wave[j] = static_cast<std::uint8_t> (j);

    // Rate and depth 0 keep the modulator from moving pitch, so the saw plays at the note's own
    // frequency.
    p.modRate = 0;
    p.modDepth = 0;
    return p;
}

// Every step holds the same value, so output depends only on that level, envelope, gain and
// velocity, not on phase.
VoiceParameters constantWaveParams (std::uint8_t step)
{
    VoiceParameters p = sawParams();
    p.wave.fill (step);
    return p;
}

// Params is declared first so the synthesiser, and with it the voices, goes before it.
struct SynthRig
{
    // A rate of 0 or below leaves the synthesiser's rate unset, which the sample-rate tests use to
    // start a note with no known rate.
    explicit SynthRig (const VoiceParameters& initial, int numVoices = 1, double sampleRate = defaultRate)
        : params (initial)
    {
        if (sampleRate > 0.0)
            synth.setCurrentPlaybackSampleRate (sampleRate);

        for (int i = 0; i < numVoices; ++i)
            voices.push_back (static_cast<FDSVoice*> (synth.addVoice (new FDSVoice (&params))));

        synth.addSound (new FDSSound (&params));
    }

    void noteOn (int note, float velocity = 1.0f) { synth.noteOn (midiChannel, note, velocity); }
    void noteOff (int note, bool tailOff = true) { synth.noteOff (midiChannel, note, 1.0f, tailOff); }

    // Mono render through the synthesiser, in blocks.
    std::vector<float> render (int numSamples, int blockSize = 512)
    {
        std::vector<float> out;
        out.reserve (static_cast<size_t> (numSamples));
        juce::AudioBuffer<float> buffer (1, blockSize);

        // The last block is shortened to what remains: 1000 samples in 512-sample blocks render
        // 512, then 488.
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min (blockSize, numSamples - done);
            // Voices add into the buffer, so it is cleared each block to capture their output
            // alone.
            buffer.clear();
            synth.renderNextBlock (buffer, noMidi, 0, n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        return out;
    }

    // Bypasses the synthesiser, which skips its voices when the rate is unset or there are no channels.
    std::vector<float> renderVoiceDirectly (int numSamples, int numChannels = 1)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        buffer.clear();
        voice().renderNextBlock (buffer, 0, numSamples);

        // With no channels there is nothing to read back, but the render call above has still
        // advanced the voice.
        if (numChannels == 0)
            return {};

        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
    }

    FDSVoice& voice (size_t i = 0) { return *voices[i]; }
    bool voiceActive (size_t i = 0) const { return voices[i]->isVoiceActive(); }

    VoiceParameters params;
    juce::Synthesiser synth;
    std::vector<FDSVoice*> voices;
    juce::MidiBuffer noMidi;
};

// Output of a note at full envelope and velocity, per unit of wave value.
float outputScale (const VoiceParameters& p) { return p.gain * 1.0f * 0.2f; }

int stepIndexOf (float sample, float scale)
{
    return static_cast<int> (std::lround ((sample / scale + 1.0f) * 31.5f));
}

std::vector<int> stepIndices (const std::vector<float>& out, float scale)
{
    std::vector<int> indices;
    indices.reserve (out.size());

    for (const float s : out)
        indices.push_back (stepIndexOf (s, scale));

    return indices;
}

// Frequency from the sawtooth's unwrapped step count over [from, to); accurate to sr / 64 / (to - from).
double measuredFrequency (const std::vector<float>& out, float scale, size_t from, size_t to, double sampleRate)
{
    double steps = 0.0;
    int previous = stepIndexOf (out[from], scale);

    for (size_t n = from + 1; n < to; ++n)
    {
        const int current = stepIndexOf (out[n], scale);
        // Movement in wave steps, taken modulo 64 so a wrap from 63 to 0 counts +1, not -63. This
        // holds only while the phase moves fewer than 64 steps per sample.
        steps += (current - previous + 64) % 64;
        previous = current;
    }

    // Mean steps per sample, times samples per second, over 64 steps per cycle: 0.6385 * 44100 /
    // 64 is about 440 Hz. There are to - from - 1 differences across to - from samples.
    return steps / static_cast<double> (to - from - 1) * sampleRate / 64.0;
}

// Equal-tempered pitch relative to A 440: -2 gives about 392 Hz, -12 gives 220 Hz.
double noteHz (double semitonesFrom69) { return 440.0 * std::pow (2.0, semitonesFrom69 / 12.0); }

juce::MidiBuffer pitchWheelThenNoteOn (int wheel, int note)
{
    juce::MidiBuffer midi;
    // The wheel event comes first at the same position, so the synthesiser hands the new wheel
    // value to the voice's startNote.
    midi.addEvent (juce::MidiMessage::pitchWheel (midiChannel, wheel), 0);
    midi.addEvent (juce::MidiMessage::noteOn (midiChannel, note, 1.0f), 0);
    return midi;
}

// Accepts every note and channel, so only the voice's own check can refuse it.
struct OtherSound final : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
} // namespace

//==============================================================================
TEST (FDSVoicePitch, Note69AdvancesPhaseBy64Times440OverRateInSinglePrecision)
{
    SynthRig rig (sawParams());
    rig.noteOn (69);
    const auto indices = stepIndices (rig.render (100000), outputScale (rig.params));

    // 64 steps per cycle at 440 Hz and 44.1 kHz: 28160 / 44100 is about 0.63855 steps per sample,
    // rounded once to float.
    const auto increment = static_cast<float> (64.0 * 440.0 / defaultRate);
    ASSERT_NEAR (increment, 0.6385f, 1.0e-4f);

    float phase = 0.0f;

    for (size_t n = 0; n < indices.size(); ++n)
    {
        // The phase advances before the comparison, matching a voice that steps its phase before
        // reading the wave.
        phase += increment;

        // A loop rather than one subtraction, as in a phase that could gain 64 or more in a step;
        // here one pass suffices.
        while (phase >= 64.0f)
            phase -= 64.0f;

        ASSERT_EQ (indices[n], static_cast<int> (phase)) << "sample " << n;
    }
}

TEST (FDSVoicePitch, NotesPlayEqualTemperedFrequenciesAtAnyRate)
{
    const struct { int note; double sampleRate; double hz; } cases[] {
        { 69, 44100.0, 440.0 },
        { 60, 44100.0, 261.6255653 },
        { 69, 48000.0, 440.0 },
        { 81, 96000.0, 880.0 },
        { 45, 22050.0, 110.0 },
    };

    for (const auto& c : cases)
    {
        SynthRig rig (sawParams(), 1, c.sampleRate);
        rig.noteOn (c.note);
        const auto out = rig.render (1 << 18);
        EXPECT_NEAR (measuredFrequency (out, outputScale (rig.params), 0, out.size(), c.sampleRate), c.hz, c.hz * 2.0e-5)
            << "note " << c.note << " at " << c.sampleRate;
    }
}

TEST (FDSVoicePitch, WheelBendsByRangeTimesOffsetOver8192)
{
    struct BendCase { int wheel; float range; double semitones; };
    // Centre is 8192, so a full up wheel is 8191 above it and bends range * 8191 / 8192. 12288 is
    // 4096 above, half of 8192, giving 1 semitone at range 2. Range 0 ignores the wheel entirely.
    const BendCase cases[] {
        { 16383, 2.0f, 2.0 * 8191.0 / 8192.0 }, // a full upward wheel falls one step short of the range
        { 0, 2.0f, -2.0 },
        { 8192, 12.0f, 0.0 },
        { 0, 12.0f, -12.0 },
        { 16383, 24.0f, 24.0 * 8191.0 / 8192.0 },
        { 16383, 0.0f, 0.0 },
        { 0, 0.0f, 0.0 },
        { 12288, 2.0f, 1.0 },
    };

    // About 24 seconds per case, long enough for the 4e-6 relative tolerance below.
    constexpr int numSamples = 1 << 20;

    for (const auto& c : cases)
    {
        const double expected = noteHz (c.semitones);

        // Through the wheel position handed to startNote, and through a wheel move during the note.
        for (const bool wheelBeforeNote : { true, false })
        {
            SynthRig rig (sawParams());
            rig.params.bendRange = c.range;
            // A one-sample render delivers the wheel and note events before the measured render
            // starts.
            juce::AudioBuffer<float> first (1, 1);
            first.clear();

            if (wheelBeforeNote)
            {
                rig.synth.renderNextBlock (first, pitchWheelThenNoteOn (c.wheel, 69), 0, 1);
            }
            else
            {
                rig.noteOn (69);
                rig.synth.handlePitchWheel (midiChannel, c.wheel);
                rig.synth.renderNextBlock (first, rig.noMidi, 0, 1);
            }

            // The one sample already rendered is left out; measuring starts on the second.
            const auto out = rig.render (numSamples, 4096);
            EXPECT_NEAR (measuredFrequency (out, outputScale (rig.params), 0, out.size(), defaultRate), expected, expected * 4.0e-6)
                << "wheel " << c.wheel << ", range " << c.range << (wheelBeforeNote ? ", set before the note" : ", moved during the note");
        }
    }
}

TEST (FDSVoicePitch, BendRangeChangeActsOnSoundingNote)
{
    SynthRig rig (sawParams());
    rig.noteOn (69);
    rig.synth.handlePitchWheel (midiChannel, 0);
    const auto scale = outputScale (rig.params);

    // The wheel stays fully down while the range goes from 2 to 12, so the note drops from about
    // 392 Hz to 220 Hz with no new note or wheel event.
    const auto bentTwo = rig.render (1 << 16);
    rig.params.bendRange = 12.0f;
    const auto bentOctave = rig.render (1 << 16);

    EXPECT_NEAR (measuredFrequency (bentTwo, scale, 0, bentTwo.size(), defaultRate), noteHz (-2.0), 0.01);
    EXPECT_NEAR (measuredFrequency (bentOctave, scale, 0, bentOctave.size(), defaultRate), 220.0, 0.01);
}

//==============================================================================
TEST (FDSVoiceModulation, UnmodulatedSettingsKeepThePlainPitch)
{
    // Every case would move the counter, or scale it, if its guard failed.
    const struct { const char* name; int modRate; int modDepth; float modSustain; } cases[] {
        { "rate 0 after a fresh note", 0, 63, 1.0f },
        { "rate 4096 has no low twelve bits", 4096, 63, 1.0f },
        { "depth 0", 4095, 0, 1.0f },
        { "modulation envelope at 0", 4095, 63, 0.0f },
    };

    SynthRig plain (sawParams());
    plain.noteOn (69);
    // Reference output with modulation off; each case below must match it exactly, sample for
    // sample.
    const auto expected = plain.render (20000);

    for (const auto& c : cases)
    {
        VoiceParameters p = sawParams();
        // Every entry is opcode 1, so any table step that ran would move the counter and change
        // the pitch.
        p.modTable.fill (1);
        p.modRate = static_cast<std::uint16_t> (c.modRate);
        p.modDepth = c.modDepth;
        p.modAdsr.sustain = c.modSustain;

        SynthRig rig (p);
        rig.noteOn (69);
        EXPECT_EQ (rig.render (20000), expected) << c.name;
    }
}

TEST (FDSVoiceModulation, TableStepsFromEntryZeroThenEachEntryTwice)
{
    // Rate 1: one table step every 4096 * 16 clock ticks, about every 1615 samples at 44.1 kHz.
    VoiceParameters p = sawParams();
    p.modRate = 1;
    p.modDepth = 63;
    p.modTable[0] = 1; // +1
    p.modTable[1] = 3; // +4, read by the second and third steps

    SynthRig rig (p);
    rig.noteOn (69);
    const auto out = rig.render (9000);
    const auto scale = outputScale (rig.params);

    // About 40.58 clock ticks per sample at 44.1 kHz.
    const double ticksPerSample = 1789773.0 / defaultRate;
    // Sample count by which the kth table step has run: stepAt (1) = ceil (65536 / 40.58...) =
    // 1615.
    const auto stepAt = [&] (int k) { return static_cast<size_t> (std::ceil (k * 4096.0 * 16.0 / ticksPerSample)); };

    // Counter before the first step 0, then 1, 5, 9, 9 (entry 2 adds 0); multipliers from depth 63.
    const struct { size_t from; size_t to; int multiplier; } windows[] {
        { 0, stepAt (1) - 2, 64 },
        { stepAt (1) + 2, stepAt (2) - 2, 69 },
        { stepAt (2) + 2, stepAt (3) - 2, 85 },
        { stepAt (3) + 2, stepAt (5) - 2, 101 },
    };

    // Each window stays two samples clear of the steps around it, so no span straddles a change of
    // multiplier. The last window runs across step 4, which leaves the counter at 9.
    for (const auto& w : windows)
    {
        // A multiplier of 64 is the plain pitch; 69 gives 440 * 69 / 64, about 474.4 Hz.
        const double expected = 440.0 * w.multiplier / 64.0;
        EXPECT_NEAR (measuredFrequency (out, scale, w.from, w.to, defaultRate), expected, expected * 4.0e-3)
            << "samples " << w.from << ".." << w.to;
    }
}

TEST (FDSVoiceModulation, DepthScalesThePitchMultiplierOfAHeldCounter)
{
    // One step, then zeros: the counter sits at +1 (opcode 1) or -1 (opcode 7) for most
    // of the table cycle. At gain 63 and counter -1: (-63 + 0x400) >> 4 = 60.
    const struct { int opcode; int depth; int multiplier; } cases[] {
        { 1, 1, 66 }, { 1, 15, 66 }, { 1, 16, 65 }, { 1, 17, 67 }, { 1, 63, 69 },
        { 7, 1, 63 }, { 7, 63, 60 },
    };

    for (const auto& c : cases)
    {
        VoiceParameters p = sawParams();
        p.modRate = 1;
        p.modDepth = c.depth;
        p.modTable[0] = (std::uint8_t) c.opcode;

        SynthRig rig (p);
        rig.noteOn (69);
        const auto out = rig.render (60000);
        const double expected = 440.0 * c.multiplier / 64.0;
        // Measuring from sample 4000 skips the first table step, near sample 1615, so only the
        // held counter is seen.
        EXPECT_NEAR (measuredFrequency (out, outputScale (rig.params), 4000, out.size(), defaultRate), expected, expected * 2.0e-4)
            << "opcode " << c.opcode << ", depth " << c.depth;
    }
}

TEST (FDSVoiceModulation, FastRateSweepsThePitchWhileHeld)
{
    VoiceParameters p = sawParams();
    p.modTable = modWavePresets[modWaveSine];
    p.modRate = 256; // a table cycle of about 400 samples
    p.modDepth = 32;

    SynthRig plain (sawParams());
    plain.noteOn (69);
    SynthRig rig (p);
    rig.noteOn (69);

    const auto plainOut = plain.render (4410);
    const auto modulated = rig.render (4410);
    const auto scale = outputScale (p);

    // Over a few table cycles the multiplier swings away from 64 in both directions.
    double lowest = 1.0e9, highest = 0.0;

    // Twenty-sample windows are short against the roughly 400-sample table cycle, so their
    // frequencies follow the sweep. A spread above 100 Hz shows the pitch moved.
    for (size_t from = 0; from + 20 <= modulated.size(); from += 20)
    {
        const double hz = measuredFrequency (modulated, scale, from, from + 20, defaultRate);
        lowest = std::min (lowest, hz);
        highest = std::max (highest, hz);
    }

    EXPECT_NE (modulated, plainOut);
    EXPECT_GT (highest - lowest, 100.0);
}

TEST (FDSVoiceModulation, RateZeroFreezesTheCounterWhereItStands)
{
    VoiceParameters p = sawParams();
    p.modTable.fill (1);
    p.modRate = 1;
    p.modDepth = 63;

    SynthRig rig (p);
    rig.noteOn (69);
    rig.render (2000); // one table step: counter 1

    // The counter, now 1, must stay there: 69 / 64 of 440 Hz over the whole 20000 samples.
    rig.params.modRate = 0;
    const auto frozen = rig.render (20000); // long enough for a dozen steps at rate 1
    const double expected = 440.0 * 69.0 / 64.0;
    EXPECT_NEAR (measuredFrequency (frozen, outputScale (p), 0, frozen.size(), defaultRate), expected, expected * 2.0e-4);
}

TEST (FDSVoiceModulation, StolenVoiceRestartsModulationAndPhase)
{
    VoiceParameters p = sawParams();
    p.modRate = 1;
    p.modDepth = 63;
    p.modTable.fill (1);

    SynthRig stolen (p);
    stolen.noteOn (69);
    stolen.render (5000); // counter and phase well away from their starting values
    stolen.noteOn (72);   // the only voice is taken over

    SynthRig fresh (p);
    fresh.noteOn (72);

    EXPECT_EQ (stolen.voice().getCurrentlyPlayingNote(), 72);
    // Equal output shows a retriggered voice restarts modulation and phase instead of continuing
    // from the first note.
    EXPECT_EQ (stolen.render (6000), fresh.render (6000));
}

//==============================================================================
TEST (FDSVoiceLifecycle, ReleasedNoteEndsInTheSampleItsReleaseFinishes)
{
    for (const float release : { 0.0f, 0.001f, 0.01f })
    {
        VoiceParameters p = constantWaveParams (63);
        // Zero attack and decay put the envelope at its 0.8 sustain at once, so the release starts
        // from a known level.
        p.carrierAdsr = { 0.0f, 0.0f, 0.8f, release };

        SynthRig rig (p);
        rig.noteOn (69);
        rig.render (100);
        rig.noteOff (69);
        ASSERT_TRUE (rig.voiceActive()) << "a tail-off leaves the note to the envelope";

        // A framework envelope replayed through the same 100 samples and note-off gives the sample
        // where the release ends.
        juce::ADSR reference;
        reference.setSampleRate (defaultRate);
        reference.setParameters (p.carrierAdsr);
        reference.noteOn();

        for (int i = 0; i < 100; ++i)
            reference.getNextSample();

        reference.noteOff();
        int endSample = 0;

        // Counts only samples after which the envelope is still active, so endSample is the first
        // sample the voice must output as 0. A 10 ms release at 44.1 kHz gives about 441.
        while (reference.isActive())
        {
            reference.getNextSample();

            if (reference.isActive())
                ++endSample;
        }

        EXPECT_NEAR (endSample, release * defaultRate, 2.0) << release;

        for (int n = 0; n <= endSample; ++n)
        {
            const auto out = rig.render (1);

            // Every sample before the end must be audible and the voice still active; the end
            // sample must be silent and free the voice.
            if (n < endSample)
            {
                ASSERT_GT (out[0], 0.0f) << "release " << release << ", sample " << n;
                ASSERT_TRUE (rig.voiceActive()) << "release " << release << ", sample " << n;
            }
            else
            {
                EXPECT_EQ (out[0], 0.0f) << release;
                EXPECT_FALSE (rig.voiceActive()) << release;
            }
        }
    }
}

TEST (FDSVoiceLifecycle, NoteEndingInsideBlockLeavesTheRestUntouched)
{
    VoiceParameters p = constantWaveParams (63);
    p.carrierAdsr.release = 0.001f;

    SynthRig rig (p);
    rig.noteOn (69);
    rig.render (64);
    rig.noteOff (69);

    juce::AudioBuffer<float> buffer (2, 512);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);

    // A 1 ms release lasts about 44 samples here, ending well before sample 200. Every later
    // sample, on both channels, must keep the 0.5 already in the buffer.
    rig.synth.renderNextBlock (buffer, rig.noMidi, 0, 512);

    EXPECT_FALSE (rig.voiceActive());
    EXPECT_GT (buffer.getSample (0, 0), 0.5f);
    EXPECT_EQ (buffer.getSample (0, 200), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 511), 0.5f);
}

TEST (FDSVoiceLifecycle, StopWithoutTailOffSilencesAtOnce)
{
    VoiceParameters p = constantWaveParams (63);
    p.carrierAdsr.release = 1.0f;

    SynthRig rig (p);
    rig.noteOn (69);
    rig.render (64);
    // tailOff false skips the one-second release: the voice must free itself and its sound at
    // once.
    rig.noteOff (69, false);

    EXPECT_FALSE (rig.voiceActive());
    EXPECT_EQ (rig.voice().getCurrentlyPlayingSound(), nullptr);

    for (const float s : rig.render (512))
        ASSERT_EQ (s, 0.0f);
}

TEST (FDSVoiceLifecycle, SustainedNoteKeepsSoundingUntilReleased)
{
    VoiceParameters p = constantWaveParams (63);
    p.carrierAdsr = { 0.001f, 0.001f, 0.3f, 0.0f };

    SynthRig rig (p);
    rig.noteOn (69);
    const auto out = rig.render (44100);

    EXPECT_TRUE (rig.voiceActive());
    // Step 63 is wave value 1 at velocity 1, so the held level is sustain * gain * 0.2.
    EXPECT_FLOAT_EQ (out.back(), 0.3f * p.gain * 0.2f);
}

TEST (FDSVoiceLifecycle, HeldNoteTakesNewEnvelopeOnlyOnSampleRateChange)
{
    VoiceParameters p = constantWaveParams (63);
    SynthRig rig (p);
    rig.noteOn (69);
    // Step 63 at velocity 1 gives gain * 0.2; the assertion requires the default envelope to reach
    // full level within 64 samples.
    const float full = rig.render (64).back();
    ASSERT_FLOAT_EQ (full, p.gain * 0.2f);

    rig.params.carrierAdsr.sustain = 0.25f;
    EXPECT_EQ (rig.render (256).back(), full) << "same rate: the held note keeps its envelope";

    // A rate change applies the envelope settings now in params to the held note, including the
    // lowered sustain.
    rig.voice().setCurrentPlaybackSampleRate (48000.0);
    EXPECT_FLOAT_EQ (rig.render (64).back(), 0.25f * full);

    rig.noteOff (69);
    rig.render (1);
    rig.noteOn (69);
    EXPECT_FLOAT_EQ (rig.render (8).back(), 0.25f * full) << "the next note uses the new settings";
}

TEST (FDSVoiceLifecycle, SampleRateZeroRendersSilenceAndAdvancesNothing)
{
    // The note starts with the rate unknown: envelopes set up for 44.1 kHz, nothing moves until a rate arrives.
    const struct { double laterRate; float attackAtStart; float attackLater; float expectedAttack; } cases[] {
        { 44100.0, 0.01f, 0.002f, 0.01f },  // same as the fallback: no new set-up
        { 22050.0, 0.01f, 0.002f, 0.002f }, // new rate: current settings
    };

    for (const auto& c : cases)
    {
        VoiceParameters p = sawParams();
        p.modRate = 4095;
        p.modDepth = 40;
        p.modTable = modWavePresets[modWaveTriangle];
        p.carrierAdsr.attack = c.attackAtStart;

        // Rate 0 leaves the synthesiser's rate unset, so renderVoiceDirectly is used below.
        SynthRig waiting (p, 1, 0.0);
        waiting.noteOn (69);

        for (const float s : waiting.renderVoiceDirectly (1000))
            ASSERT_EQ (s, 0.0f);

        ASSERT_TRUE (waiting.voiceActive());

        waiting.params.carrierAdsr.attack = c.attackLater;
        // A rate equal to the 44.1 kHz fallback sets nothing up again, so the note keeps the
        // attack it started with. A different rate takes the attack now in params.
        waiting.voice().setCurrentPlaybackSampleRate (c.laterRate);

        VoiceParameters referenceParams = p;
        referenceParams.carrierAdsr.attack = c.expectedAttack;
        SynthRig reference (referenceParams, 1, c.laterRate);
        reference.noteOn (69);

        // Matching a note started fresh at the later rate shows the 1000 silent samples advanced
        // neither envelopes, modulation nor phase.
        EXPECT_EQ (waiting.renderVoiceDirectly (3000), reference.renderVoiceDirectly (3000)) << c.laterRate;
    }
}

TEST (FDSVoiceLifecycle, UnusableSampleRateRendersSilenceAndAdvancesNothing)
{
    // At such rates the clock and phase loops have no practical bound, or (infinite) the
    // phase stands still on one step and sounds a constant.
    for (double rate : { 0.001, 999.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);

        VoiceParameters p = sawParams();
        p.modRate = 4095;
        p.modDepth = 40;
        p.modTable = modWavePresets[modWaveTriangle];
        p.carrierAdsr.attack = 0.01f;

        SynthRig waiting (p, 1, 0.0);
        // The unusable rate is given before the note starts, so the note begins under it.
        waiting.voice().setCurrentPlaybackSampleRate (rate);
        waiting.noteOn (69);

        for (const float s : waiting.renderVoiceDirectly (1000))
            ASSERT_EQ (s, 0.0f);

        ASSERT_TRUE (waiting.voiceActive());

        waiting.voice().setCurrentPlaybackSampleRate (defaultRate);
        SynthRig reference (p, 1, defaultRate);
        reference.noteOn (69);

        // Once a usable rate arrives, output must match a fresh note, so nothing advanced under
        // the unusable one.
        EXPECT_EQ (waiting.renderVoiceDirectly (3000), reference.renderVoiceDirectly (3000));
    }
}

TEST (FDSVoiceLifecycle, VoiceWithoutParameterBlockStaysSilent)
{
    juce::Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (defaultRate);
    auto* voice = static_cast<FDSVoice*> (synth.addVoice (new FDSVoice (nullptr)));
    synth.addSound (new FDSSound (nullptr));
    synth.noteOn (midiChannel, 69, 1.0f);

    ASSERT_TRUE (voice->isVoiceActive());
    // With no parameter block, nextSample gives 0, and the note stays active since no envelope can
    // end it.
    EXPECT_EQ (voice->nextSample(), 0.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer noMidi;
    synth.renderNextBlock (buffer, noMidi, 0, 256);

    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_TRUE (voice->isVoiceActive());
}

TEST (FDSVoiceLifecycle, PlaysOnlyItsOwnSound)
{
    VoiceParameters p;
    FDSVoice voice (&p);
    FDSSound fdsSound (&p);
    OtherSound other;

    EXPECT_TRUE (voice.canPlaySound (&fdsSound));
    EXPECT_FALSE (voice.canPlaySound (&other));
    // A null sound is refused rather than matched.
    EXPECT_FALSE (voice.canPlaySound (nullptr));
}

TEST (FDSVoiceLifecycle, ControllerMessagesLeaveTheSoundUnchanged)
{
    VoiceParameters p = sawParams();
    p.modRate = 300;
    p.modDepth = 20;
    p.modTable = modWavePresets[modWaveSine];

    SynthRig withControllers (p);
    SynthRig without (p);
    withControllers.noteOn (64);
    without.noteOn (64);

    // Mod wheel, volume, pan and controller 74; none of them may reach the voice's output.
    for (const int controller : { 1, 7, 10, 74 })
        withControllers.synth.handleController (midiChannel, controller, 99);

    EXPECT_EQ (withControllers.render (4000), without.render (4000));
}

//==============================================================================
TEST (FDSVoiceOutput, ConstantWaveGivesStepValueTimesEnvelopeGainAndVelocity)
{
    const struct { std::uint8_t step; float gain; float velocity; float sustain; double waveValue; } cases[] {
        { 32, 0.5f, 1.0f, 1.0f, 1.0 / 63.0 }, // about 0.0159 of full scale
        { 32, 1.0f, 0.5f, 0.25f, 1.0 / 63.0 },
        { 32, 0.8f, 0.7f, 0.6f, 1.0 / 63.0 },
        { 63, 0.8f, 0.7f, 0.6f, 1.0 },
        { 0, 0.8f, 0.7f, 0.6f, -1.0 },
        { 0, 0.0f, 1.0f, 1.0f, 0.0 },
    };

    for (const auto& c : cases)
    {
        VoiceParameters p = constantWaveParams (c.step);
        p.gain = c.gain;
        p.carrierAdsr.sustain = c.sustain;

        SynthRig rig (p);
        rig.noteOn (69, c.velocity);
        // Step 32 maps to 32 / 63 * 2 - 1 = 1/63, step 63 to +1 and step 0 to -1; 0.2 is the fixed
        // output factor the tests assume.
        const double expected = c.sustain * c.gain * c.velocity * 0.2 * c.waveValue;

        for (const float s : rig.render (256))
            // Step 32 loses precision in single-precision 32 / 63 * 2 - 1, hence the relative margin.
            ASSERT_NEAR (s, expected, 1.0e-5 * std::abs (expected) + 1.0e-9)
                << "step " << int (c.step) << ", gain " << c.gain << ", velocity " << c.velocity;
    }
}

TEST (FDSVoiceOutput, StepLevelsAreScaledInSinglePrecisionInOrder)
{
    for (int step = 0; step < 64; ++step)
    {
        VoiceParameters p = constantWaveParams (static_cast<std::uint8_t> (step));
        p.gain = 0.7f;
        p.carrierAdsr.sustain = 0.9f;

        SynthRig rig (p);
        rig.noteOn (69, 0.6f);

        // Volatile keeps the reference out of compile-time folding: it is the run-time float arithmetic.
        volatile float level = static_cast<float> (step);
        // The level is scaled, then multiplied by envelope, gain, velocity and 0.2 left to right
        // in float. Exact equality holds only if the voice rounds in that same order.
        const float s = level / 63.0f * 2.0f - 1.0f;
        volatile float env = 0.9f, gain = 0.7f, velocity = 0.6f;
        const float expected = env * gain * velocity * 0.2f * s;

        // Requires the default envelope to sit at its 0.9 sustain by the fourth sample.
        ASSERT_EQ (rig.render (4).back(), expected) << "step " << step;
    }
}

TEST (FDSVoiceOutput, EveryChannelReceivesTheSameMonoSignalAdded)
{
    VoiceParameters p = sawParams();
    p.modRate = 700;
    p.modDepth = 30;
    p.modTable = modWavePresets[modWaveTriangle];

    SynthRig mono (p);
    mono.noteOn (69);
    const auto expected = mono.render (2048);

    SynthRig quad (p);
    quad.noteOn (69);
    juce::AudioBuffer<float> buffer (4, 2048);

    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 2048);

    quad.synth.renderNextBlock (buffer, quad.noMidi, 0, 2048);

    // Guards against a silent render, for which the per-sample comparison would prove nothing.
    ASSERT_GT (*std::max_element (expected.begin(), expected.end()), 0.05f);

    for (int ch = 0; ch < 4; ++ch)
        for (int n = 0; n < 2048; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), 0.25f + expected[static_cast<size_t> (n)]) << "channel " << ch << ", sample " << n;
}

TEST (FDSVoiceOutput, BufferWithoutChannelsStillAdvancesTheVoice)
{
    VoiceParameters p = sawParams();
    p.modRate = 900;
    p.modDepth = 50;
    p.modTable = modWavePresets[modWaveSine];
    p.carrierAdsr = { 0.02f, 0.01f, 0.5f, 0.1f };

    SynthRig silent (p);
    SynthRig heard (p);
    silent.noteOn (69);
    heard.noteOn (69);

    // No channels to write, yet the 700 samples must still advance envelopes, modulation and
    // phase.
    silent.renderVoiceDirectly (700, 0);
    const auto reference = heard.renderVoiceDirectly (700 + 3000);

    // The next 3000 samples must equal the uninterrupted render's samples from 700 on.
    EXPECT_EQ (silent.renderVoiceDirectly (3000), std::vector<float> (reference.begin() + 700, reference.end()));
}

TEST (FDSVoiceOutput, RenderWritesOnlyTheRequestedRange)
{
    SynthRig rig (constantWaveParams (63));
    rig.noteOn (69);

    juce::AudioBuffer<float> buffer (1, 300);
    buffer.clear();
    // Renders samples 100 to 199 only; everything outside must stay zero.
    rig.voice().renderNextBlock (buffer, 100, 100);

    EXPECT_EQ (buffer.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 200, 100), 0.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 100), rig.params.gain * 0.2f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 199), rig.params.gain * 0.2f);
}

//==============================================================================
TEST (FDSVoiceRealtime, RenderingNotesBendsAndModulationAllocatesNothing)
{
    VoiceParameters p = sawParams();
    p.modTable = modWavePresets[modWaveSine];
    p.modRate = 2048;
    p.modDepth = 40;
    p.carrierAdsr = { 0.005f, 0.05f, 0.7f, 0.02f };
    p.modAdsr = { 0.01f, 0.1f, 0.5f, 0.05f };

    // Four voices, so notes overlap and release tails can run while new notes start.
    SynthRig rig (p, 4);
    constexpr int blockSize = 256;
    constexpr int numBlocks = 400;

    // Messages are built beforehand: only the rendering is counted.
    std::vector<juce::MidiBuffer> midi (numBlocks);

    for (int b = 0; b < numBlocks; ++b)
    {
        // Notes cycle through 48 to 83, and each block releases the note started three blocks
        // earlier.
        const int note = 48 + (b * 7) % 36;
        midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::noteOn (midiChannel, note, 0.8f), (b * 37) % blockSize);
        midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::pitchWheel (midiChannel, (b * 997) % 16384), (b * 53) % blockSize);

        if (b >= 3)
            midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::noteOff (midiChannel, 48 + ((b - 3) * 7) % 36), (b * 11) % blockSize);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    float peak = 0.0f;
    std::size_t allocations = 0;

    {
        // Counting starts only here, so building the rig and the MIDI buffers is not counted.
        const ScopedAllocationCount count;

        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();

            // Changes the bend range every 50 blocks; with 400 blocks it steps through 0 to 7.
            if (b % 50 == 0)
                rig.params.bendRange = static_cast<float> ((b / 50) % 25);

            rig.synth.renderNextBlock (buffer, midi[static_cast<size_t> (b)], 0, blockSize);
            peak = std::max (peak, buffer.getMagnitude (0, 0, blockSize));
        }

        allocations = count.allocations();
    }

    EXPECT_EQ (allocations, 0u);
    // Requires real sound, so zero allocations cannot come from a voice that never played.
    EXPECT_GT (peak, 0.01f);
}
