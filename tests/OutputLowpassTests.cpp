/*
 * Checks that OutputLowpass::process filters the first two channels in place exactly as
 * filterChannel filters each one alone, carries each channel's state out, and leaves a third
 * channel untouched.
 */
#include <gtest/gtest.h>

#include "processor/OutputLowpass.h"

#include <cstring>
#include <random>
#include <vector>

// The two channels run through one loop; each must come out as it does filtered alone.
TEST (OutputLowpass, ChannelsFilteredTogetherMatchEachFilteredAlone)
{
    std::mt19937 rng { 9 };
    std::uniform_real_distribution<float> sample { -1.5f, 1.5f };

    // Each rate gets its own coefficient, so the match is checked for three coefficients.
    for (const double rate : { 22050.0, 44100.0, 96000.0 })
    {
        const auto coeff = OutputLowpass::coefficientFor (rate);
        juce::AudioBuffer<float> buffer (3, 777);
        std::vector<std::vector<float>> alone (2, std::vector<float> (777));

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 777; ++i)
                buffer.setSample (ch, i, sample (rng));

        // Nonzero, unequal starting states show whether each channel keeps and updates its own
        // state.
        float stateL = 0.3f, stateR = -0.2f;
        float expectedL = stateL, expectedR = stateR;

        for (int ch = 0; ch < 2; ++ch)
        {
            std::memcpy (alone[(size_t) ch].data(), buffer.getReadPointer (ch), sizeof (float) * 777);
            OutputLowpass::filterChannel (alone[(size_t) ch].data(), 777, coeff, ch == 0 ? expectedL : expectedR);
        }

        // Copied before process runs, since process writes the buffer in place.
        const std::vector<float> third (buffer.getReadPointer (2), buffer.getReadPointer (2) + 777);
        OutputLowpass::process (buffer, coeff, stateL, stateR);

        // memcmp demands bit-identical samples, not merely close ones.
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), alone[0].data(), sizeof (float) * 777), 0) << rate;
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (1), alone[1].data(), sizeof (float) * 777), 0) << rate;
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (2), third.data(), sizeof (float) * 777), 0) << rate;
        EXPECT_EQ (stateL, expectedL);
        EXPECT_EQ (stateR, expectedR);
    }
}
