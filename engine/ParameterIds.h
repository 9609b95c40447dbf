/*
 * Gives every parameter id as a compile-time character constant. The numbered families (drawbars,
 * free-draw steps, modulation opcodes) are built at compile time as fixed arrays of
 * null-terminated strings. Indexing a family therefore returns a pointer into static storage and
 * allocates nothing. These ids are what ParameterRefs and both parameter sources pass to the
 * tree's lookup.
 */
#pragma once

#include <array>
#include <cstddef>

// Parameter ids as plain character constants. The parameter tree looks ids up
// through juce::StringRef, so these can be used on the audio thread without
// building any juce::String.
namespace ParamIds
{
inline constexpr const char* gain = "gain";
inline constexpr const char* polyphony = "polyphony";
inline constexpr const char* bendRange = "bendRange";
inline constexpr const char* colorTheme = "colorTheme";
inline constexpr const char* lowpassEnabled = "lowpassEnabled";

inline constexpr const char* carrierA = "carrierA";
inline constexpr const char* carrierD = "carrierD";
inline constexpr const char* carrierS = "carrierS";
inline constexpr const char* carrierR = "carrierR";
inline constexpr const char* carrierMode = "carrierMode";
inline constexpr const char* carrierPreset = "carrierPreset";
inline constexpr const char* carrierMorphAmount = "carrierMorphAmount";
inline constexpr const char* carrierPulseWidth = "carrierPulseWidth";

inline constexpr const char* modA = "modA";
inline constexpr const char* modD = "modD";
inline constexpr const char* modS = "modS";
inline constexpr const char* modR = "modR";
inline constexpr const char* modWaveType = "modWaveType";
inline constexpr const char* modLastPresetWaveType = "modLastPresetWaveType";
inline constexpr const char* modCustomOpcodesActive = "modCustomOpcodesActive";
inline constexpr const char* modRateUse = "modRateUse";
inline constexpr const char* modRate = "modRate";
inline constexpr const char* modDepth = "modDepth";

inline constexpr int numDrawbars = 8;
inline constexpr int numFreeDrawSteps = 64;
inline constexpr int numModOpcodes = 32;

// Builds "prefix" + index with a fixed number of decimal digits at compile time.
template <std::size_t Count, std::size_t Digits, std::size_t N>
constexpr auto makeNumberedIds (const char (&prefix)[N])
{
    // Each entry holds N + Digits characters: the N - 1 prefix characters (N counts the literal's
    // terminator), then Digits digits, then one terminator. For "carrierDrawbar" N is 15, so each
    // one-digit id takes 16 bytes.
    std::array<std::array<char, N + Digits>, Count> ids {};

    for (std::size_t i = 0; i < Count; ++i)
    {
        for (std::size_t c = 0; c + 1 < N; ++c)
            ids[i][c] = prefix[c];

        // Digits are written from the last slot backwards, taking the lowest decimal digit each
        // time. Index 7 with Digits 2 writes '7' at d = 2, then '0' at d = 1, giving "07". An
        // index needing more than Digits digits keeps only its lowest ones.
        auto value = i;
        for (std::size_t d = Digits; d > 0; --d)
        {
            ids[i][N - 1 + d - 1] = static_cast<char> ('0' + value % 10);
            value /= 10;
        }

        ids[i][N - 1 + Digits] = '\0';
    }

    return ids;
}

inline constexpr auto carrierDrawbarIds = makeNumberedIds<numDrawbars, 1> ("carrierDrawbar");
inline constexpr auto carrierFreeDrawIds = makeNumberedIds<numFreeDrawSteps, 2> ("carrierFreeDraw");
inline constexpr auto modOpcodeIds = makeNumberedIds<numModOpcodes, 2> ("modOpcode");

// The index is not checked and must lie below the family's count. The pointer refers to the
// constexpr array, so it stays valid for the life of the program.
inline constexpr const char* carrierDrawbar (int index)  { return carrierDrawbarIds[(std::size_t) index].data(); }
inline constexpr const char* carrierFreeDraw (int index) { return carrierFreeDrawIds[(std::size_t) index].data(); }
inline constexpr const char* modOpcode (int index)       { return modOpcodeIds[(std::size_t) index].data(); }

// "carrierFreeDraw" has 15 characters, so index 7's two zero-padded digits sit at positions 15 and
// 16.
static_assert (carrierFreeDrawIds[7][15] == '0' && carrierFreeDrawIds[7][16] == '7');
} // namespace ParamIds
