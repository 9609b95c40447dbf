#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What a host must see, written out independently of the plug-in's own table.
struct ExpectedParameter
{
    juce::String id;
    juce::String name;
};

// The automatable parameters in the plug-in's declared order.
std::vector<ExpectedParameter> expectedParameters();
