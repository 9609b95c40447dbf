#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/CarrierFreeDrawOverlay.h"
#include "ui/WaveDisplayComponent.h"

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
