#include <benchmark/benchmark.h>

#include <string>

#include "engine/ParameterRefs.h"
#include "engine/PresetMorphCache.h"
#include "engine/VoiceParameterTranslation.h"
#include "engine/WaveAndModTables.h"
#include "tests/ParameterTreeFixture.h"

namespace
{
const char* const modeNames[] { "Additive", "PresetMorph", "PulseShape", "FreeDraw" };

// The dearest settings of each mode: every drawbar weighted and a morph amount that takes
// the power path. The modulator is either the default Triangle preset or the custom
// opcode table, which reads all 32 opcode parameters.
void configure (ParameterTreeHost& host, int mode, bool customOpcodes)
{
    host.set ("carrierMode", (float) mode);
    for (int i = 0; i < 8; ++i)
        host.set ("carrierDrawbar" + juce::String (i), 0.3f + 0.05f * (float) i);
    host.set ("carrierPreset", 2.0f);
    host.set ("carrierMorphAmount", 0.5f);
    host.set ("modWaveType", customOpcodes ? 6.0f : 0.0f);
    host.set ("modCustomOpcodesActive", customOpcodes ? 1.0f : 0.0f);
}

void label (benchmark::State& state)
{
    state.SetLabel (std::string (modeNames[state.range (0)]) + (state.range (1) != 0 ? ", custom opcodes" : ", preset table"));
}

// What the processor runs every block: pointers resolved once.
void translateWithResolvedRefs (benchmark::State& state)
{
    ParameterTreeHost host;
    configure (host, (int) state.range (0), state.range (1) != 0);
    const ParameterRefs refs { host.tree };
    VoiceParameters vp;

    for (auto _ : state)
    {
        updateWaveAndModTables (refs, vp);
        updateVoiceParameters (refs, vp);
        benchmark::DoNotOptimize (vp);
        benchmark::ClobberMemory();
    }

    label (state);
}

// What the processor runs in a block after a parameter changed: the resolved pointers and
// the preset-morph cache, with the preset and the amount as they were (another parameter
// moved) or with a new amount every time.
void translateWithMorphCache (benchmark::State& state)
{
    ParameterTreeHost host;
    configure (host, (int) state.range (0), state.range (1) != 0);
    const ParameterRefs refs { host.tree };
    PresetMorphCache cache;
    VoiceParameters vp;

    for (auto _ : state)
    {
        updateWaveAndModTables (refs, vp, cache);
        updateVoiceParameters (refs, vp);
        benchmark::DoNotOptimize (vp);
        benchmark::ClobberMemory();
    }

    label (state);
}

void translateWithMorphCacheNewAmount (benchmark::State& state)
{
    ParameterTreeHost host;
    configure (host, 1, false);
    const ParameterRefs refs { host.tree };
    PresetMorphCache cache;
    VoiceParameters vp;
    auto* amount = refs.carrierMorphAmount;
    const float normalised[] { amount->convertTo0to1 (0.5f), amount->convertTo0to1 (0.25f) };
    int next = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        amount->setValueNotifyingHost (normalised[next]);
        next ^= 1;
        state.ResumeTiming();

        updateWaveAndModTables (refs, vp, cache);
        updateVoiceParameters (refs, vp);
        benchmark::DoNotOptimize (vp);
        benchmark::ClobberMemory();
    }

    state.SetLabel ("PresetMorph, sine base, new amount each time");
}

// The tree overload: each parameter the settings need is looked up by id on every call.
void translateWithTreeLookups (benchmark::State& state)
{
    ParameterTreeHost host;
    configure (host, (int) state.range (0), state.range (1) != 0);
    VoiceParameters vp;

    for (auto _ : state)
    {
        updateWaveAndModTables (host.tree, vp);
        updateVoiceParameters (host.tree, vp);
        benchmark::DoNotOptimize (vp);
        benchmark::ClobberMemory();
    }

    label (state);
}
} // namespace

BENCHMARK (translateWithResolvedRefs)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (translateWithMorphCache)->ArgsProduct ({ { 1 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (translateWithMorphCacheNewAmount)->Unit (benchmark::kMicrosecond);
BENCHMARK (translateWithTreeLookups)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
