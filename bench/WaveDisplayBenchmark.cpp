#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "processor/ParameterLayout.h"
#include "tests/ParameterTreeFixture.h"
#include "ui/WaveDisplayComponent.h"

namespace
{
using VelmoraFDS::UI::WaveDisplayComponent;

const char* const carrierModeNames[] { "Additive", "PresetMorph", "PulseShape", "FreeDraw" };

// A plain store, as the host's automation leaves it: the refresh reads the value, nobody is told.
void store (ParameterTreeHost& host, const juce::String& id, float plainValue)
{
    auto* p = host.tree.getParameter (id);
    p->setValue (p->convertTo0to1 (plainValue));
}

// One display, sized as in the editor. Its own timer is left alone; each iteration is one
// refresh, called directly.
struct Bench
{
    explicit Bench (int mode) : display (host.tree, mode) { display.setSize (mode == 0 ? 360 : 252, mode == 0 ? 240 : 168); }

    juce::ScopedJuceInitialiser_GUI gui;
    ParameterTreeHost host;
    WaveDisplayComponent display;
};

void carrierRefreshUnchanged (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    Bench b (0);
    // Every drawbar weighted and a morph amount that takes the power path: the dearest settings.
    for (int i = 0; i < 8; ++i)
        store (b.host, "carrierDrawbar" + juce::String (i), 0.3f + 0.05f * (float) i);
    store (b.host, "carrierMorphAmount", 0.5f);
    store (b.host, "carrierMode", (float) mode);
    b.display.timerCallback();

    for (auto _ : state)
        b.display.timerCallback();

    state.SetLabel (carrierModeNames[mode]);
}

// Pulse width 32 and a free-drawn flat 10 differ on all 64 steps; one store switches between them.
void carrierRefreshEveryStepChanged (benchmark::State& state)
{
    Bench b (0);
    store (b.host, "carrierPulseWidth", 32.0f);
    for (int i = 0; i < 64; ++i)
        store (b.host, carrierFreeDrawParamId (i), 10.0f);

    bool freeDraw = false;
    for (auto _ : state)
    {
        freeDraw = ! freeDraw;
        store (b.host, "carrierMode", freeDraw ? 3.0f : 2.0f);
        b.display.timerCallback();
    }

    state.SetLabel ("PulseShape <-> FreeDraw, 64 bars");
}

void modulationRefreshUnchanged (benchmark::State& state)
{
    const bool custom = state.range (0) != 0;
    Bench b (1);
    store (b.host, "modWaveType", custom ? 6.0f : 0.0f);
    store (b.host, "modCustomOpcodesActive", custom ? 1.0f : 0.0f);
    b.display.timerCallback();

    for (auto _ : state)
        b.display.timerCallback();

    state.SetLabel (custom ? "custom opcodes" : "Triangle preset");
}

// Rise climbs above the centre and Fall stays below it, so all 32 bars move.
void modulationRefreshEveryStepChanged (benchmark::State& state)
{
    Bench b (1);
    bool rise = false;

    for (auto _ : state)
    {
        rise = ! rise;
        store (b.host, "modWaveType", rise ? 4.0f : 5.0f);
        b.display.timerCallback();
    }

    state.SetLabel ("Rise <-> Fall, 32 bars");
}
} // namespace

BENCHMARK (carrierRefreshUnchanged)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (carrierRefreshEveryStepChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (modulationRefreshUnchanged)->DenseRange (0, 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (modulationRefreshEveryStepChanged)->Unit (benchmark::kMicrosecond);
