/*
 * Helpers for picture tests: rendering a component into a transparent ARGB image, comparing
 * colours channel by channel, and counting or summarising the pixels of an area. countPixels holds
 * the only pixel loop. countPixelsNear, countPixelsDifferentFrom, inkColour and maxAlpha all hand
 * it a predicate; the last two use the predicate only as a visitor and always answer false.
 * ScopedLookAndFeel pairs installing a look-and-feel with removing it.
 */
#include "ComponentImage.h"

#include <cstdio>
#include <cstdlib>

ScopedLookAndFeel::ScopedLookAndFeel (juce::Component& c, juce::LookAndFeel& lookAndFeel)
    : component (&c)
{
    c.setLookAndFeel (&lookAndFeel);
}

ScopedLookAndFeel::~ScopedLookAndFeel()
{
    // A SafePointer reads null once its component is gone, so a component deleted before this
    // object is simply skipped.
    if (component != nullptr)
        component->setLookAndFeel (nullptr);
}

juce::Image renderComponent (juce::Component& component)
{
    // Not createComponentSnapshot: it makes an RGB image for opaque components, and a
    // fixed ARGB format keeps "transparent means not drawn" true for every component.
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    // The true argument ignores the component's own alpha level, so a faded component still paints
    // at full strength.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image renderComponent (juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    const ScopedLookAndFeel scoped (component, lookAndFeel);
    return renderComponent (component);
}

std::string describeColour (juce::Colour colour)
{
    // "0x", eight hex digits and the terminator need 11 of the 16 chars.
    char text[16];
    std::snprintf (text, sizeof (text), "0x%08X", (unsigned int) colour.getARGB());
    return text;
}

bool coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Uses the absolute difference for each channel. With a tolerance of 3, 0x80 against 0x83
    // passes and 0x80 against 0x84 fails.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
    return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    // Checking the bounds first turns an out-of-image point into a failure message instead of a
    // pixel read.
    if (! image.getBounds().contains (x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the "
                                             << image.getWidth() << " x " << image.getHeight() << " image";

    const auto actual = image.getPixelAt (x, y);

    if (coloursNear (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describeColour (actual)
                                         << ", expected " << describeColour (expected) << " within " << tolerance;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate)
{
    // Clipping keeps the BitmapData reads inside the image. An area lying wholly outside the image
    // clips to an empty rectangle and gives a count of 0.
    const auto clipped = area.getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (predicate (pixels.getPixelColour (x, y)))
                ++count;

    return count;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return coloursNear (c, colour, tolerance); });
}

int countPixelsDifferentFrom (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return ! coloursNear (c, background, tolerance); });
}

juce::Colour inkColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Sums the absolute channel differences, a value from 0 to 1020. For example, 0xFF000000
    // against 0xFF808080 gives 3 × 128 = 384.
    const auto distance = [background] (juce::Colour c)
    {
        return std::abs ((int) c.getAlpha() - (int) background.getAlpha()) + std::abs ((int) c.getRed() - (int) background.getRed())
             + std::abs ((int) c.getGreen() - (int) background.getGreen()) + std::abs ((int) c.getBlue() - (int) background.getBlue());
    };

    auto ink = background;
    countPixels (image, area, [&] (juce::Colour c)
    {
        // The strict comparison keeps the first pixel, in row order, among pixels that are equally
        // far from the background.
        if (distance (c) > distance (ink))
            ink = c;
        return false;
    });
    return ink;
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting at 0 makes an empty or fully transparent area report 0.
    int result = 0;
    countPixels (image, area, [&result] (juce::Colour c)
    {
        result = juce::jmax (result, (int) c.getAlpha());
        return false;
    });
    return result;
}

juce::Colour composite (juce::Colour background, juce::Colour painted)
{
    // overlaidWith blends the painted colour over the background using the painted colour's alpha.
    return background.overlaidWith (painted);
}
