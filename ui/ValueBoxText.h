#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// Whether the text, leaving out white space around it, is a plain decimal number: an optional
// sign, then digits with an optional decimal point, and nothing else.
bool isPlainDecimalNumber (const juce::String& text);

// The framework reads a typed text that is no number as 0, so a typo would silence or zero a
// parameter. After this, such a text leaves the slider's value as it is (the box then shows
// that value again); a number is read as before, by the slider's valueFromTextFunction when it
// has one. Call it once any attachment has set that function.
void keepValueForTextThatIsNoNumber (juce::Slider& slider);
} // namespace VelmoraFDS::UI
