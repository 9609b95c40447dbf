#include "ui/CaptionFont.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr float usualHeight = 15.0f; // juce::Label's own default
constexpr float smallestHeight = 8.0f;
constexpr float heightStep = 0.5f;

// The squeeze drawLabel allows: the label's own, or the font's default when the label sets 0.
float minimumScaleOf (const juce::Label& caption)
{
    const auto own = caption.getMinimumHorizontalScale();
    return own > 0.0f ? own : juce::Font::getDefaultMinimumHorizontalScaleFactor();
}
} // namespace

void fitCaptionFont (juce::Label& caption)
{
    const auto text = caption.getText().trim();
    const auto room = (float) caption.getLookAndFeel().getLabelBorderSize (caption)
                          .subtractedFrom (caption.getLocalBounds()).getWidth();
    const auto scale = minimumScaleOf (caption);

    auto font = caption.getFont().withHeight (usualHeight);

    if (room > 0.0f)
        while (font.getHeight() > smallestHeight && font.getStringWidthFloat (text) * scale > room)
            font = font.withHeight (font.getHeight() - heightStep);

    caption.setFont (font);
}
} // namespace VelmoraFDS::UI
