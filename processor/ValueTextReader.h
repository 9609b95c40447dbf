#pragma once

#include <juce_core/juce_core.h>

// Reads the number at the start of a "value" text exactly as the framework's own reader
// does (String::getDoubleValue), but safely: that reader builds exponents in a plain int,
// so a text such as "0e3900035720" overflows it. Here exponent and digit counts saturate
// far beyond any double's range, and only a short, canonical text reaches the framework.
// The one difference: an integer part of a thousand digits or more without an exponent,
// which the framework misreads as a small number, reads as infinity.
double readValueText (const juce::String& text);
