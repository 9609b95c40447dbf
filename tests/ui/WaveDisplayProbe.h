#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/CarrierFreeDrawOverlay.h"
#include "ui/WaveDisplayComponent.h"

// The carrier wave of the default patch (drawbar 8' alone at full weight): one period of a sine.
inline const std::vector<int> defaultSine {
    32, 35, 38, 41, 44, 46, 49, 51, 54, 56, 58, 59, 61, 62, 62, 63, 63, 63, 62, 62, 61, 59, 58, 56, 54, 51, 49, 46, 44, 41, 38, 35,
    32, 28, 25, 22, 19, 17, 14, 12, 9, 7, 5, 4, 2, 1, 1, 0, 0, 0, 1, 1, 2, 4, 5, 7, 9, 12, 14, 17, 19, 22, 25, 28
};

// What a wave display shows, read from its children: the bars in step order and the overlay.
inline std::vector<juce::Slider*> barsOf (VelmoraFDS::UI::WaveDisplayComponent& display)
{
    std::vector<juce::Slider*> bars;
    for (auto* child : display.getChildren())
        if (auto* bar = dynamic_cast<juce::Slider*> (child))
            bars.push_back (bar);
    return bars;
}

inline std::vector<int> barValuesOf (VelmoraFDS::UI::WaveDisplayComponent& display)
{
    std::vector<int> values;
    for (auto* bar : barsOf (display))
        values.push_back ((int) bar->getValue());
    return values;
}

inline VelmoraFDS::UI::WaveDisplayComponent::CarrierFreeDrawOverlay* overlayOf (VelmoraFDS::UI::WaveDisplayComponent& display)
{
    for (auto* child : display.getChildren())
        if (auto* overlay = dynamic_cast<VelmoraFDS::UI::WaveDisplayComponent::CarrierFreeDrawOverlay*> (child))
            return overlay;
    return nullptr;
}

// Free drawing as a person sees it: the overlay shown on top and the polling stopped.
inline bool isFreeDrawing (VelmoraFDS::UI::WaveDisplayComponent& display)
{
    auto* overlay = overlayOf (display);
    return overlay != nullptr && overlay->isVisible() && display.getChildren().getLast() == overlay
           && ! display.isTimerRunning();
}
