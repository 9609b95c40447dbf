#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// Gives a label its usual font, or, when its text would not fit the label's text area even
// squeezed to the label's minimum horizontal scale (where the framework cuts it with an
// ellipsis), the largest smaller font in half-pixel steps at which it does. Run it after
// the label's bounds and text are set.
void fitLabelFont (juce::Label& label, const juce::Font& usualFont);

// The same for a caption, whose usual font is the label's own 15 px.
void fitCaptionFont (juce::Label& caption);
} // namespace VelmoraFDS::UI
