#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/VelmoraFDSLookAndFeel.h"

namespace VelmoraFDS::UI
{
// The "colorTheme" choice index, clamped to the seven themes; 0 ("FDS") when the parameter
// is missing or not a choice.
int colourThemeChoiceIndex (juce::AudioProcessorValueTreeState& apvts);

// Puts the theme "colorTheme" holds now into the look-and-feel: its palette and the colour
// ids drawing falls back to. The caller repaints; nothing is broadcast or resized.
// Message thread only.
void applyColourTheme (VelmoraFDSLookAndFeel& lookAndFeel, juce::AudioProcessorValueTreeState& apvts);
} // namespace VelmoraFDS::UI
