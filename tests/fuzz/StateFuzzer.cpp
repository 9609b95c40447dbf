#include "FuzzedProcessor.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Host state blocks: whatever bytes a host hands back from a project file.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzedProcessor fuzzed;

    if (size > (std::size_t) INT_MAX)
        return 0;

    fuzzed.load ([&] (NewProjectAudioProcessor& p) { p.setStateInformation (data, (int) size); });
    return 0;
}
