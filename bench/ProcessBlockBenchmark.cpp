#include <benchmark/benchmark.h>

#include "bench/BenchTemporaryHome.h"
#include "processor/NewProjectAudioProcessor.h"

#include <memory>
#include <utility>

namespace
{

void setParameter (NewProjectAudioProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// A busy patch: the preset-morph carrier (the dearest translation), audio-rate modulation
// with some depth, both envelopes settling into their sustain, and the lowpass on.
std::unique_ptr<NewProjectAudioProcessor> makeProcessor (double sampleRate, int blockSize, int numNotes)
{
    auto p = std::make_unique<NewProjectAudioProcessor>();
    const std::pair<const char*, float> patch[] {
        { "polyphony", (float) numNotes },
        { "carrierMode", 1.0f }, { "carrierPreset", 2.0f }, { "carrierMorphAmount", 0.5f },
        { "modRateUse", 1.0f }, { "modRate", 1024.0f }, { "modDepth", 32.0f },
        { "carrierA", 0.01f }, { "carrierD", 0.1f }, { "carrierS", 0.7f },
        { "modA", 0.05f }, { "modD", 0.2f }, { "modS", 0.8f },
        { "lowpassEnabled", 1.0f },
    };

    for (const auto& [id, plainValue] : patch)
        setParameter (*p, id, plainValue);

    p->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer notes;

    for (int i = 0; i < numNotes; ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * i, (juce::uint8) 100), 0);

    // Half a second, so every envelope has reached its sustain before the timing starts.
    juce::AudioBuffer<float> buffer (2, blockSize);
    p->processBlock (buffer, notes);

    for (int done = blockSize; done < (int) (sampleRate / 2); done += blockSize)
    {
        juce::MidiBuffer none;
        p->processBlock (buffer, none);
    }

    return p;
}

void runBlocks (benchmark::State& state, NewProjectAudioProcessor& p, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}

// The whole callback with 8 sounding voices and no parameter change, per output sample.
void BM_ProcessBlock8Voices (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto p = makeProcessor (44100.0, blockSize, 8);
    runBlocks (state, *p, blockSize);

    state.counters["per_sample"] = benchmark::Counter ((double) blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 32 sounding voices at 48 kHz: the share of one core that real time takes.
void BM_ProcessBlock32Voices48k (benchmark::State& state)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    const auto p = makeProcessor (rate, blockSize, 32);
    runBlocks (state, *p, blockSize);

    // Seconds per block over the block's duration, in percent.
    state.counters["core_percent"] = benchmark::Counter (blockSize / rate / 100.0,
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (BM_ProcessBlock8Voices)->Arg (1)->Arg (32)->Arg (512);
BENCHMARK (BM_ProcessBlock32Voices48k);
