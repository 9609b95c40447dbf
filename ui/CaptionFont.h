#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// Gives a caption the label's usual 15 px font, or, when its text would not fit the label's
// text area even squeezed to the label's minimum horizontal scale (where the framework cuts
// it with an ellipsis), the largest font in half-pixel steps at which it does. Run it after
// the label's bounds are set.
void fitCaptionFont (juce::Label& caption);
} // namespace VelmoraFDS::UI
