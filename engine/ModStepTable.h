#pragma once

#include <array>
#include <cstdint>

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
            runs[index (position, 0)] = { keep, add };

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

                runs[index (position, n)] = { keep, add };
            }
        }

        source = table;
        built = true;
    }

    bool isBuiltFor (const ModTable& table) const noexcept { return built && source == table; }

    // Performs `steps` table steps: the position advances and the biased counter follows.
    void apply (int& position, int& biasedCounter, std::int64_t steps) const noexcept
    {
        while (steps > maxRun)
        {
            applyRun (position, biasedCounter, maxRun);
            steps -= maxRun;
        }

        applyRun (position, biasedCounter, (int) steps);
    }

private:
    struct Run
    {
        std::uint8_t keep;
        std::uint8_t add;
    };

    static constexpr std::size_t index (int position, int n) noexcept { return (std::size_t) (position * (maxRun + 1) + n); }

    void applyRun (int& position, int& biasedCounter, int n) const noexcept
    {
        const auto run = runs[index (position, n)];
        biasedCounter = ((biasedCounter & run.keep) + run.add) & 127;
        position = (position + n) & 63;
    }

    std::array<Run, 64 * (maxRun + 1)> runs {};
    ModTable source {};
    bool built = false;
};
