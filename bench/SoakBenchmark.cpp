#include <benchmark/benchmark.h>

#include "BenchTemporaryHome.h"
#include "processor/NewProjectAudioProcessor.h"
#include "tests/stress/RandomPerformer.h"

#include <algorithm>
#include <chrono>
#include <memory>

// The soak's performance as the audio thread feels it: dense random MIDI and random
// automation every block (now and then a burst of 60 parameters at once), each
// processBlock timed alone. The worst block shows spikes that a mean hides, such as
// many parameters changing at once or the carrier mode switching to additive.
namespace
{
constexpr double benchRate = 48000.0;

void BM_SoakProcessBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);

    auto processor = std::make_unique<NewProjectAudioProcessor>();
    processor->prepareToPlay (benchRate, blockSize);

    RandomPerformer performer (7);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    double worstSeconds = 0.0;
    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        performer.changeSomeParameters (*processor);
        performer.fillBlock (midi, blockSize);

        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (buffer, midi);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        state.SetIterationTime (seconds);
        worstSeconds = std::max (worstSeconds, seconds);
        totalSeconds += seconds;
    }

    const auto blocks = (double) state.iterations();
    state.counters["mean_us"] = blocks > 0 ? 1.0e6 * totalSeconds / blocks : 0.0;
    state.counters["worst_us"] = 1.0e6 * worstSeconds;
    // What the block may take before the host's deadline.
    state.counters["budget_us"] = 1.0e6 * blockSize / benchRate;
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_SoakProcessBlock)->Arg (1)->Arg (7)->Arg (64)->Arg (512)->Arg (4096)->Arg (8192)->UseManualTime();
