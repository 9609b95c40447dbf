#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

inline constexpr std::array<const char*, 7> colorThemeNames {
    "FDS", "ZEMB", "ZEMB Dark", "Japan", "Worldwide", "Monotone", "Mono Dark"
};

inline constexpr std::array<const char*, 8> drawbarFootageNames {
    "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1 1/7'", "1'"
};

inline constexpr int maxColorThemeIndex = (int) colorThemeNames.size() - 1;

// Ids of the numbered families: two digits with a leading zero. The same index
// always gives the same id; indices outside the families give ids no parameter has.
juce::String carrierFreeDrawParamId (int index);
juce::String modOpcodeParamId (int index);

// The 127 parameters in host order, as a plain list (tests build altered trees
// from it) and as the layout the processor's tree is made from.
std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameterList();
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
