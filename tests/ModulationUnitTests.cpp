#include <gtest/gtest.h>

#include "engine/ModulationUnit.h"

namespace
{
struct MultiplierCase
{
    int counter;
    int gain;
    int expected;
};

struct OpcodeCase
{
    int counter;
    int opcode;
    int expected;
};
} // namespace

TEST (ModPitchMultiplier, MatchesChipFormulaExamples)
{
    const MultiplierCase cases[] {
        { 0, 0, 64 },     // no product: plain pitch
        { 37, 0, 64 },    // zero gain silences any counter
        { 0, 63, 64 },
        { 1, 1, 66 },     // nibble rounding adds 32 to a positive product
        { -1, 1, 63 },    // bit 11 set: no rounding
        { 16, 2, 66 },    // low nibble clear: no rounding
        { 63, 63, 56 },   // strongest positive product wraps below 64
        { -64, 63, 68 },  // strongest negative product wraps above 64
        { 2, 8, 65 },     // 16: low nibble clear, plain shift
        { -16, 4, 60 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (static_cast<int> (modPitchMultiplier (c.counter, c.gain)), c.expected)
            << "counter " << c.counter << ", gain " << c.gain;
}

TEST (ModPitchMultiplier, ClampsCounterAndGainToTheirRanges)
{
    const MultiplierCase cases[] {
        { 200, 63, 56 },    // counter above 63 acts as 63
        { -300, 63, 68 },   // counter below -64 acts as -64
        { 63, 500, 56 },    // gain above 63 acts as 63
        { 10, -5, 64 },     // negative gain acts as 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (static_cast<int> (modPitchMultiplier (c.counter, c.gain)), c.expected)
            << "counter " << c.counter << ", gain " << c.gain;
}

TEST (ApplyModOpcode, AddsTheOpcodeStepAndWrapsInSevenBits)
{
    const OpcodeCase cases[] {
        { 0, 0, 0 },
        { 0, 1, 1 },
        { 0, 2, 2 },
        { 0, 3, 4 },
        { 0, 5, -4 },
        { 0, 6, -2 },
        { 0, 7, -1 },
        { 63, 1, -64 },   // leaves the top and comes back at the bottom
        { -64, 7, 63 },   // leaves the bottom and comes back at the top
        { 62, 3, -62 },
        { -62, 5, 62 },
        { 63, 0, 63 },
        { 9, 8 + 1, 10 }, // only the low three bits of an opcode count
        { 9, 0xF7, 8 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyModOpcode (c.counter, c.opcode), c.expected)
            << "counter " << c.counter << ", opcode " << c.opcode;
}

TEST (ApplyModOpcode, ResetOpcodeReturnsCounterToZero)
{
    for (const int counter : { -64, -1, 0, 1, 63 })
    {
        EXPECT_EQ (applyModOpcode (counter, 4), 0) << counter;
        EXPECT_EQ (applyModOpcode (counter, 8 + 4), 0) << counter;
    }
}

TEST (ApplyModOpcode, SawtoothTableCountsUpThenWrapsToBottom)
{
    // All opcode 3: +4 per entry, so from 0 the counter reaches 60, then wraps from 64 to -64.
    int counter = 0;

    for (int i = 1; i <= 15; ++i)
    {
        counter = applyModOpcode (counter, 3);
        ASSERT_EQ (counter, 4 * i);
    }

    counter = applyModOpcode (counter, 3);
    EXPECT_EQ (counter, -64);
    EXPECT_EQ (applyModOpcode (counter, 3), -60);
}

TEST (WrapModCounter, FoldsAnyValueIntoSignedSevenBitRange)
{
    const struct { int in; int out; } cases[] {
        { 63, 63 }, { 64, -64 }, { -64, -64 }, { -65, 63 }, { 191, 63 }, { 192, -64 }, { -193, 63 }, { 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (wrapModCounter (c.in), c.out) << c.in;
}
