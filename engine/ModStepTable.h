#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/ModWavePresets.h"
#include "engine/ModulationUnit.h"

// Every run of up to maxRun table steps from every table position, folded into one step.
// On the counter biased by 64 (0..127), each opcode either adds modulo 128 (the chip's
// wrap) or sets 64 (the reset), and so does any run of them: one masked add replays the
// whole run. Tables change only with a parameter, so a voice builds this when the table
// it plays differs from the one it folded last.
class ModStepTable
{
public:
    static constexpr int maxRun = 7;
    static constexpr int counterBias = 64;

    void build (const ModTable& table) noexcept
    {
        for (int position = 0; position < 64; ++position)
        {
            std::uint8_t keep = 127;
            std::uint8_t add = 0;
            keeps[index (position, 0)] = keep;
            adds[index (position, 0)] = add;

            for (int n = 1; n <= maxRun; ++n)
            {
                // The position advances before the entry is read; each entry covers two positions.
                const int opcode = table[(std::size_t) (((position + n) & 63) >> 1)] & 7;

                if (opcode == modOpcodeReset)
                {
                    keep = 0;
                    add = (std::uint8_t) counterBias;
                }
                else
                {
                    add = (std::uint8_t) ((add + modOpcodeStep (opcode)) & 127);
                }

                keeps[index (position, n)] = keep;
                adds[index (position, n)] = add;
            }
        }

        source = table;
        built = true;
    }

    // Asked by every voice in every render: four word compares, no library call.
    bool isBuiltFor (const ModTable& table) const noexcept
    {
        static_assert (sizeof (ModTable) == 4 * sizeof (std::uint64_t));
        std::uint64_t a[4], b[4];
        std::memcpy (a, source.data(), sizeof a);
        std::memcpy (b, table.data(), sizeof b);
        return built && ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
    }

    // Performs `steps` table steps: the position advances and the biased counter follows.
    // ShortRuns promises that steps is at most maxRun.
    // 64-bit position and counter: they index tables, and need no widening per step.
    template <bool ShortRuns = false>
    void apply (std::int64_t& position, std::int64_t& biasedCounter, std::int64_t steps) const noexcept
    {
        if constexpr (! ShortRuns)
        {
            while (steps > maxRun)
            {
                applyRun (position, biasedCounter, maxRun);
                steps -= maxRun;
            }
        }

        applyRun (position, biasedCounter, steps);
    }

private:
    static constexpr std::size_t index (std::int64_t position, std::int64_t n) noexcept { return (std::size_t) (position * (maxRun + 1) + n); }

    void applyRun (std::int64_t& position, std::int64_t& biasedCounter, std::int64_t n) const noexcept
    {
        const auto i = index (position, n);
        biasedCounter = ((biasedCounter & keeps[i]) + adds[i]) & 127;
        position = (position + n) & 63;
    }

    std::array<std::uint8_t, 64 * (maxRun + 1)> keeps {};
    std::array<std::uint8_t, 64 * (maxRun + 1)> adds {};
    ModTable source {};
    bool built = false;
};
