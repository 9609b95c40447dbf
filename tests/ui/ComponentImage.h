#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Installs a look-and-feel on a component for the lifetime of the object and removes it
// again, so the component never outlives a look-and-feel it still points at.
class ScopedLookAndFeel
{
public:
    ScopedLookAndFeel (juce::Component& component, juce::LookAndFeel& lookAndFeel);
    ~ScopedLookAndFeel();

    ScopedLookAndFeel (const ScopedLookAndFeel&) = delete;
    ScopedLookAndFeel& operator= (const ScopedLookAndFeel&) = delete;

private:
    juce::Component::SafePointer<juce::Component> component;
};

// Paints the component and its visible children into an ARGB image of its size, at scale 1,
// on a transparent background: every pixel that is not transparent was drawn.
juce::Image renderComponent (juce::Component& component);

// The same with a look-and-feel installed for the duration of the paint only.
juce::Image renderComponent (juce::Component& component, juce::LookAndFeel& lookAndFeel);

// "0xAARRGGBB", for failure messages.
std::string describeColour (juce::Colour colour);

// Every channel, alpha included, within the tolerance.
bool coloursNear (juce::Colour actual, juce::Colour expected, int tolerance);

// Expects the pixel at (x, y) to be within the tolerance of the colour in every channel;
// outside the image it fails.
::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3);

// Pixels of the area (clipped to the image) for which the predicate holds.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate);
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3);
int countPixelsDifferentFrom (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int tolerance = 3);

// The colour of the area's pixel that stands out most from the background (the sum of the
// channel differences): the colour text is drawn in, where its strokes cover whole pixels.
// The background itself when nothing else was drawn there.
juce::Colour inkColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);

// The largest alpha in the area (0 when nothing was drawn there).
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area);

// The colour an opaque background shows after painting the colour over it.
juce::Colour composite (juce::Colour background, juce::Colour painted);
