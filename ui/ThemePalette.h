#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace VelmoraFDS::UI
{
// Number of a compiled-in palette; values above 6 name no theme.
using ThemeId = std::uint32_t;

inline constexpr ThemeId fdsThemeId = 6;

// The ten colours of one theme, in the order the theme table lists them.
struct ThemePalette
{
    juce::Colour background;
    juce::Colour fieldBackground;
    juce::Colour buttonFill;
    juce::Colour highlight;
    juce::Colour text;
    juce::Colour trackBackground;
    juce::Colour thumb;
    juce::Colour buttonText;
    juce::Colour outline;
    juce::Colour accent;
};

// "colorTheme" choice index -> palette; the choices list "FDS" first.
inline constexpr std::array<std::uint32_t, 7> themeIdForChoiceIndex { 6, 0, 1, 2, 3, 4, 5 };

// An unknown id gives ten transparent-black entries.
ThemePalette makeThemePalette (ThemeId id);

// Our own colour id, set only on the look-and-feel, so findColour on any component below
// the editor yields the current theme's accent. Framework ids live around 0x1000000..0x1010000.
inline constexpr int themeAccentColourId = 0x56460001;
} // namespace VelmoraFDS::UI
