/*
 * Maps a theme number to its ten colours by reading one row of a compiled-in table. Each column
 * fills one ThemePalette field in declaration order.
 */
#include "ui/ThemePalette.h"

namespace VelmoraFDS::UI
{
namespace
{
// ARGB per theme id, in the entry order of ThemePalette.
constexpr std::uint32_t paletteTable[7][10] {
    /* 0 ZEMB      */ { 0xFFFFFFFF, 0xFFF4F4FF, 0xFF00AEFF, 0xFF00AEFF, 0xFF0086FF, 0xFF0080BB, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 },
    /* 1 ZEMB Dark */ { 0xFF000000, 0xFF101010, 0xFF004070, 0xFF00AEFF, 0xFF40A0FF, 0xFF004070, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 },
    /* 2 Japan     */ { 0xFFF4F5EC, 0xFFFDFEE9, 0xFFEAD780, 0xFFC04136, 0xFF97372B, 0xFFC5B0AE, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFF641C11 },
    /* 3 Worldwide */ { 0xFFEFEFEF, 0xFFD1C8C3, 0xFF69616E, 0xFF1B1718, 0xFF000000, 0xFFA1988F, 0xFFC04136, 0xFFFFFFFF, 0xFFA1988F, 0xFFC04136 },
    /* 4 Monotone  */ { 0xFFFFFFFF, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF202020, 0xFF000000, 0xFFC0C0C0, 0xFF808080, 0xFF000000, 0xFF606060, 0xFF000000 },
    /* 5 Mono Dark */ { 0xFF000000, 0xFF000000, 0xFF101010, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF },
    /* 6 FDS       */ { 0xFF3C3C3C, 0xFF1D1D1D, 0xFFC04136, 0xFFEED27D, 0xFFEED27D, 0xFF1D1D1D, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFFC04136 },
};
} // namespace

// For example, "colorTheme" choice index 0 maps through themeIdForChoiceIndex to id 6, which reads
// the last row.
ThemePalette makeThemePalette (ThemeId id)
{
    ThemePalette palette;

    // std::size gives the row count, 7, so ids 7 and up stop here. ThemeId is unsigned, so there
    // is no negative case to check.
    if (id >= std::size (paletteTable))
        return palette;

    const auto& row = paletteTable[id];
    // juce::Colour reads each 32-bit word as ARGB. Column i of the row feeds the i-th assignment
    // here, so reordering either the table columns or these lines changes which colour lands in
    // which field.
    palette.background      = juce::Colour (row[0]);
    palette.fieldBackground = juce::Colour (row[1]);
    palette.buttonFill      = juce::Colour (row[2]);
    palette.highlight       = juce::Colour (row[3]);
    palette.text            = juce::Colour (row[4]);
    palette.trackBackground = juce::Colour (row[5]);
    palette.thumb           = juce::Colour (row[6]);
    palette.buttonText      = juce::Colour (row[7]);
    palette.outline         = juce::Colour (row[8]);
    palette.accent          = juce::Colour (row[9]);
    return palette;
}
} // namespace VelmoraFDS::UI
