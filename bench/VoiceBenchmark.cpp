/*
 * Times one held note through the framework's synthesiser, rendered in blocks of 512 samples at
 * 44.1 kHz, and reports the cost per output sample. The sine voice gives a floor to compare
 * against. The FDS benchmarks fill one parameter block with a sine wave and sine modulation, at
 * the rate given as the first argument, and share it between the voice and the sound. Each
 * benchmark builds its synthesiser and hands it to runHeldNote or runHeldNoteMovingWheel, which
 * start note 69 before the timing loop.
 */
#include <benchmark/benchmark.h>

#include "engine/FDSSound.h"
#include "engine/FDSVoice.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double benchRate = 44100.0;
constexpr int blockSize = 512;

// Reference point: the framework's usual sine voice with one envelope.
struct SineSound final : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

class SineVoice final : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SineSound*> (s) != nullptr; }

    void startNote (int note, float vel, juce::SynthesiserSound*, int) override
    {
        // The velocity of 0.8 used by the runners gives an amplitude of 0.16.
        level = vel * 0.2;
        angle = 0.0;
        // Radians per sample: note 69 is 440 Hz, so at 44.1 kHz this is about 0.0627.
        delta = juce::MathConstants<double>::twoPi * juce::MidiMessage::getMidiNoteInHertz (note) / getSampleRate();
        env.setSampleRate (getSampleRate());
        env.setParameters ({ 0.01f, 0.1f, 0.7f, 0.2f });
        env.noteOn();
    }

    void stopNote (float, bool allowTailOff) override
    {
        if (allowTailOff)
        {
            env.noteOff();
            return;
        }

        env.reset();
        clearCurrentNote();
    }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int num) override
    {
        if (! isVoiceActive())
            return;

        for (int i = start; i < start + num; ++i)
        {
            const auto s = static_cast<float> (std::sin (angle) * level) * env.getNextSample();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.addSample (ch, i, s);

            angle += delta;

            // Once the release has ended, the voice frees itself and leaves the rest of the block
            // untouched.
            if (! env.isActive())
            {
                clearCurrentNote();
                break;
            }
        }
    }

    using juce::SynthesiserVoice::renderNextBlock;

private:
    juce::ADSR env;
    double angle = 0.0, delta = 0.0, level = 0.0;
};

void runHeldNote (benchmark::State& state, juce::Synthesiser& synth)
{
    synth.setCurrentPlaybackSampleRate (benchRate);
    synth.noteOn (1, 69, 0.8f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer noMidi;

    for (auto _ : state)
    {
        // Voices add into the buffer rather than overwrite it, so without clearing it the sum
        // would grow every block.
        buffer.clear();
        synth.renderNextBlock (buffer, noMidi, 0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // An iteration-invariant rate of blockSize is samples per second; kInvert turns it into
    // seconds per sample.
    state.counters["per_sample"] = benchmark::Counter (blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A pitch-wheel message every `interval` samples, sweeping the wheel up and down; the
// blocks' MIDI is made before the timing starts. 32 is the framework's smallest sub-block,
// denser than a MIDI cable carries; 128 is about 340 messages a second.
void runHeldNoteMovingWheel (benchmark::State& state, juce::Synthesiser& synth, int interval)
{
    synth.setCurrentPlaybackSampleRate (benchRate);
    synth.noteOn (1, 69, 0.8f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    // The MIDI for 64 blocks is built before timing and then cycled, so the timed loop only
    // renders.
    std::vector<juce::MidiBuffer> wheelBlocks (64);
    int position = 0;
    // The wheel bounces within 0..16383: from 16296, adding 97 would give 16393, so the step turns
    // to -97.
    int step = 97;

    for (auto& wheel : wheelBlocks)
        for (int i = 0; i < blockSize; i += interval)
        {
            if (position + step < 0 || position + step > 16383)
                step = -step;

            position += step;
            wheel.addEvent (juce::MidiMessage::pitchWheel (1, position), i);
        }

    size_t next = 0;

    for (auto _ : state)
    {
        buffer.clear();
        synth.renderNextBlock (buffer, wheelBlocks[next], 0, blockSize);
        next = (next + 1) % wheelBlocks.size();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["per_sample"] = benchmark::Counter (blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SineVoiceBaseline (benchmark::State& state)
{
    juce::Synthesiser synth;
    synth.addVoice (new SineVoice());
    synth.addSound (new SineSound());
    runHeldNote (state, synth);
}

void modulatedPatch (VoiceParameters& params, int rate)
{
    // One sine cycle over 64 steps, rounded into 0..63: step 0 gives 32, step 16 gives 63 and step
    // 48 gives 0.
    for (size_t j = 0; j < params.wave.size(); ++j)
        params.wave[j] = static_cast<std::uint8_t> (std::lround (31.5 + 31.5 * std::sin (juce::MathConstants<double>::twoPi * static_cast<double> (j) / 64.0)));

    params.modTable = modWavePresets[modWaveSine];
    // The voice masks the rate with 0xFFF, so the largest argument, 4095, passes through
    // unchanged.
    params.modRate = static_cast<std::uint16_t> (rate);
    params.modDepth = 32;
    params.carrierAdsr = { 0.01f, 0.1f, 0.7f, 0.2f };
    params.modAdsr = { 0.05f, 0.2f, 0.8f, 0.2f };
}

void BM_FDSVoiceModulated (benchmark::State& state)
{
    VoiceParameters params;
    modulatedPatch (params, (int) state.range (0));

    juce::Synthesiser synth;
    // The voice and the sound keep pointers to params. It is declared before synth, so it is
    // destroyed after it.
    synth.addVoice (new FDSVoice (&params));
    synth.addSound (new FDSSound (&params));
    runHeldNote (state, synth);
}

void BM_FDSVoiceMovingWheel (benchmark::State& state)
{
    VoiceParameters params;
    modulatedPatch (params, (int) state.range (0));

    juce::Synthesiser synth;
    synth.addVoice (new FDSVoice (&params));
    synth.addSound (new FDSSound (&params));
    runHeldNoteMovingWheel (state, synth, (int) state.range (1));
}
} // namespace

BENCHMARK (BM_SineVoiceBaseline);
BENCHMARK (BM_FDSVoiceModulated)->Arg (256)->Arg (1024)->Arg (4095);
// Both runs use a modulation rate of 1024, with a wheel message every 32 or every 128 samples.
BENCHMARK (BM_FDSVoiceMovingWheel)->Args ({ 1024, 32 })->Args ({ 1024, 128 });
