#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VelmoraFDS::UI
{
// The caption column shared by the labelled controls that put their caption on the left:
// at most 60 px of caption, then at most 8 px of gap, then the widget.
struct CaptionColumn
{
    juce::Rectangle<int> label;
    int widgetX = 0;
    int widgetWidth = 0; // never negative
};

CaptionColumn captionColumnFor (int width, int height);
} // namespace VelmoraFDS::UI
