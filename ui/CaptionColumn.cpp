/*
 * Splits a control's width from left to right into caption, gap and widget, each clipped to the
 * width that remains.
 */
#include "ui/CaptionColumn.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr int captionWidth = 60;
constexpr int captionGap = 8;
} // namespace

CaptionColumn captionColumnFor (int width, int height)
{
    const auto labelW = width <= 0 ? 0 : juce::jmin (width, captionWidth);
    // Width 64 gives a caption of 60, a gap of 4 and a widget of 0.
    const auto gap = juce::jmin (width - labelW, captionGap);

    CaptionColumn column;
    column.label = { 0, 1, labelW, juce::jmax (height - 2, 0) };
    column.widgetX = labelW + gap;
    column.widgetWidth = juce::jmax (width - labelW - gap, 0);
    return column;
}
} // namespace VelmoraFDS::UI
