#include "FuzzedProcessor.h"

#include "processor/PresetFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Preset files: whatever bytes a file the user picks holds.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzedProcessor fuzzed;

    fuzzed.load ([&] (NewProjectAudioProcessor& p) { restorePresetText (p.apvts, data, size); });
    return 0;
}
