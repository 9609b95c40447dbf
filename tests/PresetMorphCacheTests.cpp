#include <gtest/gtest.h>

#include "ParameterTreeFixture.h"
#include "engine/ParameterRefs.h"
#include "engine/PresetMorphCache.h"
#include "engine/WaveAndModTables.h"

#include <random>

// The cache only saves work: a cached translation after any history of settings gives the
// wave a fresh one gives.
TEST (PresetMorphCache, WaveAfterAnyHistoryIsTheOneBuiltFromScratch)
{
    ParameterTreeHost host;
    const ParameterRefs refs { host.tree };
    PresetMorphCache cache;
    VoiceParameters cached;
    std::mt19937 rng { 5 };

    // Amounts that repeat, that sit at the thresholds, and that take the power path.
    const float amounts[] { 0.0f, -0.0f, 1.0e-7f, -1.0e-6f, 2.0e-6f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -3.0f, 0.25f };

    for (int step = 0; step < 3000; ++step)
    {
        switch (std::uniform_int_distribution<int> (0, 5) (rng))
        {
            case 0:  host.set ("carrierPreset", (float) std::uniform_int_distribution<int> (0, 2) (rng)); break;
            case 1:  host.set ("carrierMorphAmount", std::uniform_real_distribution<float> (-1.0f, 1.0f) (rng)); break;
            case 2:  host.set ("carrierMode", (float) std::uniform_int_distribution<int> (0, 3) (rng)); break;
            case 3:  host.set ("carrierMode", 1.0f); break;
            default: host.set ("carrierMorphAmount", amounts[std::uniform_int_distribution<size_t> (0, std::size (amounts) - 1) (rng)]); break;
        }

        updateWaveAndModTables (refs, cached, cache);

        VoiceParameters fresh;
        updateWaveAndModTables (host.tree, fresh);
        ASSERT_EQ (cached.wave, fresh.wave) << "step " << step;
        ASSERT_EQ (cached.modTable, fresh.modTable) << "step " << step;
        ASSERT_EQ (cached.modRate, fresh.modRate) << "step " << step;
    }
}

TEST (PresetMorphCache, EachDistinctMagnitudeOfTheShapeIsKeptOnce)
{
    ParameterTreeHost host;
    const ParameterRefs refs { host.tree };
    host.set ("carrierMode", 1.0f);
    host.set ("carrierMorphAmount", 0.5f);

    // Triangle steps are multiples of 1/16 in -1..1: 17 magnitudes; sawtooth of 1/32: 33.
    const std::pair<float, int> cases[] { { 0.0f, 17 }, { 1.0f, 33 } };

    for (const auto& [preset, magnitudes] : cases)
    {
        host.set ("carrierPreset", preset);
        PresetMorphCache cache;
        VoiceParameters vp;
        updateWaveAndModTables (refs, vp, cache);
        EXPECT_EQ (cache.numMagnitudes, magnitudes) << preset;
    }
}
