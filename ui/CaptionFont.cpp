/*
 * Shrinks a label's font in half-pixel steps until its trimmed text fits the label's text area at
 * the label's minimum horizontal scale, stopping at 8 px. Captions start from 15 px.
 */
#include "ui/CaptionFont.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr float captionHeight = 15.0f; // juce::Label's own default
constexpr float smallestHeight = 8.0f;
constexpr float heightStep = 0.5f;

// The squeeze drawLabel allows: the label's own, or the font's default when the label sets 0.
float minimumScaleOf (const juce::Label& label)
{
    const auto own = label.getMinimumHorizontalScale();
    return own > 0.0f ? own : juce::Font::getDefaultMinimumHorizontalScaleFactor();
}
} // namespace

void fitLabelFont (juce::Label& label, const juce::Font& usualFont)
{
    const auto text = label.getText().trim();
    const auto room = (float) label.getLookAndFeel().getLabelBorderSize (label)
                          .subtractedFrom (label.getLocalBounds()).getWidth();
    const auto scale = minimumScaleOf (label);

    auto font = usualFont;

    // A label with no text area keeps the usual font. Otherwise the loop ends once the height is
    // at or below 8 px, even if the text still does not fit.
    if (room > 0.0f)
        while (font.getHeight() > smallestHeight && font.getStringWidthFloat (text) * scale > room)
            font = font.withHeight (font.getHeight() - heightStep);

    label.setFont (font);
}

void fitCaptionFont (juce::Label& caption)
{
    fitLabelFont (caption, caption.getFont().withHeight (captionHeight));
}
} // namespace VelmoraFDS::UI
