#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/ThemePalette.h"

namespace VelmoraFDS::UI
{
// Contrast of two opaque colours by relative luminance (the WCAG 2 formula): 1 for equal
// luminance up to 21 for black on white. Alpha is ignored.
double contrastRatio (juce::Colour a, juce::Colour b);

// Below this, text is hard to make out on its background.
inline constexpr double readableContrast = 3.0;

// The preferred colour when it reads on the background; otherwise the palette's own entry
// that reads best there (on a tie the preferred colour, then the earlier entry).
juce::Colour readableTextColourOn (juce::Colour background, juce::Colour preferred, const ThemePalette& palette);
} // namespace VelmoraFDS::UI
