/*
 * Computes the contrast ratio of two colours from their sRGB relative luminance. Uses that ratio
 * to pick a text colour that reads on a background, falling back to the palette entry with the
 * highest ratio.
 */
#include "ui/ColourContrast.h"

#include <cmath>

namespace VelmoraFDS::UI
{
namespace
{
double linearChannel (juce::uint8 channel)
{
    const auto c = channel / 255.0;
    // Undoes the sRGB gamma: a channel of 0 gives 0, and 255 gives 1.
    return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance (juce::Colour colour)
{
    return 0.2126 * linearChannel (colour.getRed()) + 0.7152 * linearChannel (colour.getGreen())
         + 0.0722 * linearChannel (colour.getBlue());
}
} // namespace

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a);
    const auto lb = relativeLuminance (b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

juce::Colour readableTextColourOn (juce::Colour background, juce::Colour preferred, const ThemePalette& palette)
{
    if (contrastRatio (preferred, background) >= readableContrast)
        return preferred;

    auto best = preferred;
    auto bestContrast = contrastRatio (preferred, background);

    // Only a strictly higher ratio replaces the best so far, so the result may still be below
    // readableContrast when no entry reaches it.
    for (const auto candidate : { palette.background, palette.fieldBackground, palette.buttonFill, palette.highlight,
                                  palette.text, palette.trackBackground, palette.thumb, palette.buttonText,
                                  palette.outline, palette.accent })
    {
        if (const auto contrast = contrastRatio (candidate, background); contrast > bestContrast)
        {
            best = candidate;
            bestContrast = contrast;
        }
    }

    return best;
}
} // namespace VelmoraFDS::UI
