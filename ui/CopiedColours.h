#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// Some framework widgets copy colours into themselves when they are built and keep them
// when the look-and-feel's colours change: a combo box into its text, a slider into its
// value box, a text editor into every piece of text it holds. This brings those copies,
// anywhere below the component, in line with the colours found now. Nothing is rebuilt
// or re-laid out, so a value box or a field being typed into carries on as it was.
// Message thread only.
void refreshCopiedColours (juce::Component& root);
} // namespace VelmoraFDS::UI
