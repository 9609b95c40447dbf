#pragma once

#include <juce_core/juce_core.h>

// The framework's LV2 client stores the state block as the framework's base64 text (the
// byte count, a dot, then six bits to a character) and decodes it with
// MemoryBlock::fromBase64Encoding, which allocates whatever count the text begins with: a
// damaged one asks for gigabytes, a negative one for the largest size there is. This
// decodes the same text into block as that reader does, once the count is plain decimal
// digits and no more than the characters after the dot can hold; anything else leaves
// block empty and returns false.
bool readWrapperStateText (const juce::String& text, juce::MemoryBlock& block);
