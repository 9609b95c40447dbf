/*
 * Draws the plug-in's widgets. Toggle buttons in a radio group become circles, and tick boxes,
 * combo boxes, section headings, slider value boxes and plain linear sliders each get their own
 * drawing, while hovered popup-menu items get a readable text colour. A few colours come from the
 * member palette, which starts as the FDS theme's. Most are read from the component through
 * findColour at paint time, so new colours show at the next repaint. Every case not handled here
 * falls through to LookAndFeel_V4, or to LookAndFeel_V2 for labels.
 */
#include "ui/VelmoraFDSLookAndFeel.h"

#include "ui/BipolarMorphProperty.h"
#include "ui/CaptionFont.h"
#include "ui/ColourContrast.h"
#include "ui/ComboBoxText.h"
#include "ui/SectionLabel.h"

#include <cmath>

namespace VelmoraFDS
{
namespace
{
// Replaces the colour's alpha outright with the given byte and ignores its previous alpha.
juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}

// True only when the property is present and converts to true. A slider without it is simply not
// bipolar.
bool isBipolarMorph (const juce::Slider& slider)
{
    const auto& properties = slider.getProperties();
    return properties.contains (UI::bipolarMorphProperty) && (bool) properties[UI::bipolarMorphProperty];
}

// Where value 0 sits along the track, as a proportion of its length; skew is ignored on purpose.
double zeroProportion (const juce::Slider& slider)
{
    // Example: a range of -1..1 gives (0 + 1) / 2 = 0.5, the middle, and 0..10 gives 0. A range
    // with no length gives 0.5 rather than dividing by zero, and a range that excludes 0 gives a
    // value outside 0..1, which the caller clamps.
    const auto range = slider.getRange();
    const auto length = range.getEnd() - range.getStart();
    return length > 1.0e-12 ? (0.0 - range.getStart()) / length : 0.5;
}

// A filled circle with a one-pixel outline over it, in the outline colour at partial alpha.
void drawThumb (juce::Graphics& g, juce::Rectangle<float> thumb, juce::Colour fill, juce::Colour outline)
{
    g.setColour (fill);
    g.fillEllipse (thumb);
    g.setColour (withAlphaByte (outline, 0x73));
    g.drawEllipse (thumb, 1.0f);
}
} // namespace

// Until a theme is applied, drawing uses the FDS theme's palette.
VelmoraFDSLookAndFeel::VelmoraFDSLookAndFeel()
    : palette (UI::makeThemePalette (UI::fdsThemeId))
{
}

VelmoraFDSLookAndFeel::~VelmoraFDSLookAndFeel() = default;

void VelmoraFDSLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Only the wave-type buttons belong to a radio group; plain switches keep the framework's look.
    if (button.getRadioGroupId() == 0)
    {
        juce::LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto height = (float) button.getHeight();
    // A button under 10 px high has no room for a circle; a negative size would draw it mirrored.
    const auto s = juce::jmax (0.0f, juce::jmin (height - 10.0f, 17.0f));
    // The circle sits 6 px from the left and is centred vertically. A 28 px button gives s =
    // min(18, 17) = 17 and a top of 14 - 8.5 = 5.5.
    const juce::Rectangle<float> circle (6.0f, height * 0.5f - s * 0.5f, s, s);

    // Hover and press draw a faint halo one pixel wider than the circle, a little stronger when
    // pressed.
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
    {
        g.setColour (withAlphaByte (palette.highlight, shouldDrawButtonAsDown ? 0x14 : 0x0D));
        g.fillEllipse (circle.expanded (1.0f));
    }

    // The circle's fill is the untick colour at partial alpha, and its outline comes from the
    // palette rather than the button.
    g.setColour (withAlphaByte (button.findColour (juce::ToggleButton::tickDisabledColourId), 0x59));
    g.fillEllipse (circle);

    g.setColour (palette.outline);
    g.drawEllipse (circle, 1.2f);

    // The dot is inset by 28% of s, but by at least 2.5 px. For s = 17 the inset is 4.76 on each
    // side, which leaves a dot about 7.5 px across.
    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (circle.reduced (juce::jmax (0.28f * s, 2.5f)));
    }

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    // The caption font is 72% of the button height, capped at 15.
    g.setFont (juce::Font (juce::jmin (0.72f * height, 15.0f), juce::Font::plain));

    // Set after the circle is drawn, so only the caption dims on a disabled button.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The caption starts 8 px past the circle: s = 17 gives a left edge of 31. Its width stays at
    // least 1, so a narrow button still gets a valid rectangle.
    const auto left = juce::roundToInt (6.0f + s + 8.0f);
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (left, 0, juce::jmax (button.getWidth() - left - 2, 1), button.getHeight()),
                      juce::Justification::centredLeft, 10);
}

// The highlight, press and enabled flags are ignored. The box is a faint fill and a full-strength
// rounded outline, both from the untick colour. The tick is scaled into the box less 5 px at each
// side and 6 px at top and bottom, clamped at zero.
void VelmoraFDSLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component,
                                         float x, float y, float w, float h,
                                         bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    const auto boxColour = component.findColour (juce::ToggleButton::tickDisabledColourId);

    g.setColour (withAlphaByte (boxColour, 0x38));
    g.fillRoundedRectangle (box, 3.5f);

    g.setColour (boxColour);
    g.drawRoundedRectangle (box.reduced (0.5f), 3.5f, 1.0f);

    if (ticked)
    {
        const auto tick = getTickShape (0.78f);
        const juce::Rectangle<float> area (x + 5.0f, y + 6.0f, juce::jmax (w - 10.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f));
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
    }
}

void VelmoraFDSLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                          int, int, int, int, juce::ComboBox& box)
{
    // Property panels stack their boxes edge to edge, where rounded corners leave gaps.
    const auto corner = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 4.0f;
    const auto enabled = box.isEnabled();

    // The rectangle is inset by half a pixel on each side, and its size is clamped at zero for a
    // box smaller than a pixel.
    const juce::Rectangle<float> bounds (0.5f, 0.5f, juce::jmax ((float) width - 1.0f, 0.0f), juce::jmax ((float) height - 1.0f, 0.0f));

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);

    // A white sheen along the top edge, 22% of the box height but never over 2 px high, and
    // fainter when the box is disabled.
    g.setColour (withAlphaByte (juce::Colours::white, enabled ? 0x24 : 0x0F));
    g.fillRoundedRectangle (bounds.withHeight (juce::jmin (0.22f * bounds.getHeight(), 2.0f)), corner * 0.5f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, corner, 1.2f);

    // The chevron is 14 px wide and 5 px deep, runs from 27 to 13 px left of the right edge, and
    // is centred vertically.
    const auto a = (float) width - 30.0f;
    const auto c = (float) height * 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath (a + 3.0f, c - 2.0f);
    arrow.lineTo (a + 10.0f, c + 3.0f);
    arrow.lineTo (a + 17.0f, c - 2.0f);

    g.setColour (withAlphaByte (box.findColour (juce::ComboBox::arrowColourId), enabled ? 0xE6 : 0x33));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

// The font is 78% of the box height, capped at 14.5: a 16 px box gives 12.48 and a 24 px box gives
// 14.5.
juce::Font VelmoraFDSLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (juce::jmin (0.78f * (float) box.getHeight(), 14.5f), juce::Font::plain);
}

juce::Label* VelmoraFDSLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    return new UI::ComboBoxText();
}

// The framework places the text first. Then the label's font is fitted starting from
// getComboBoxFont, so layout and drawing agree on the base size.
void VelmoraFDSLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& text)
{
    juce::LookAndFeel_V4::positionComboBoxText (box, text);
    UI::fitLabelFont (text, getComboBoxFont (box));
}

// Chooses by type. A SectionLabel gets the heading style. A label whose parent is a slider gets
// the value-box style while it is not being edited. Every other label, and a value box while it is
// edited, gets LookAndFeel_V2's drawing.
void VelmoraFDSLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (dynamic_cast<UI::SectionLabel*> (&label) != nullptr)
    {
        drawSectionHeading (g, label);
        return;
    }

    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()); slider != nullptr && ! label.isBeingEdited())
    {
        drawSliderTextBox (g, label, *slider);
        return;
    }

    juce::LookAndFeel_V2::drawLabel (g, label);
}

void VelmoraFDSLookAndFeel::drawSectionHeading (juce::Graphics& g, juce::Label& label)
{
    const auto width = (float) label.getWidth();
    const auto height = (float) label.getHeight();
    // The bar is 4 px wide, or the whole width on a narrower label. The underline runs from the
    // bar's right edge to the end, one pixel above the bottom.
    const auto bar = juce::jmin (width, 4.0f);

    g.setColour (palette.thumb);
    g.fillRoundedRectangle (0.0f, 0.0f, bar, height, 1.2f);

    g.setColour (withAlphaByte (palette.text, 0x8C));
    g.drawLine (bar, height - 1.0f, width, height - 1.0f, 1.0f);

    // The text colour is searched up the parent chain. The text starts 6 px past the bar, keeps 6
    // px clear on the right, and ends in an ellipsis when it does not fit.
    g.setColour (label.findColour (juce::Label::textColourId, true));
    g.setFont (label.getFont().boldened());
    g.drawText (label.getText(),
                juce::Rectangle<int> (juce::roundToInt (bar + 6.0f), 0,
                                      juce::roundToInt (juce::jmax (width - bar - 12.0f, 0.0f)), juce::roundToInt (height)),
                label.getJustificationType(), true);
}

void VelmoraFDSLookAndFeel::drawSliderTextBox (juce::Graphics& g, juce::Label& label, juce::Slider& slider)
{
    // Colours come from the slider at paint time, so a theme switch shows at the next paint.
    const juce::Rectangle<float> bounds (0.5f, 0.5f,
                                         juce::jmax ((float) label.getWidth() - 1.0f, 0.0f),
                                         juce::jmax ((float) label.getHeight() - 1.0f, 0.0f));

    g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId, true));
    g.fillRoundedRectangle (bounds, 3.0f);

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId, true));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);

    const auto text = slider.findColour (juce::Slider::textBoxTextColourId, true);
    // Disabled text keeps 45% of its alpha, so an opaque 255 becomes 115.
    const auto factor = label.isEnabled() ? 1.0f : 0.45f;
    g.setColour (text.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) text.getAlpha() * factor))));
    g.setFont (label.getFont());

    const auto content = label.getText();
    // The text keeps 2 px clear on each side of the box.
    g.drawFittedText (content,
                      juce::Rectangle<int> (2, 0, juce::jmax (label.getWidth() - 4, 0), juce::jmax (label.getHeight(), 0)),
                      label.getJustificationType(), juce::jmax (1, content.length()), 0.0f);
}

void VelmoraFDSLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the two plain linear styles are drawn here. Every other style goes to V4 unchanged.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto trackColour = slider.findColour (juce::Slider::backgroundColourId);
    const auto fillColour = slider.findColour (juce::Slider::trackColourId);
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    // The thumb outline reuses the value box's outline colour.
    const auto thumbOutline = slider.findColour (juce::Slider::textBoxOutlineColourId);

    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto fw = (float) width;
    const auto fh = (float) height;

    if (style == juce::Slider::LinearHorizontal)
    {
        const auto cy = fy + 0.5f * fh;
        // The track is inset 5 px at each end, and the position is clamped into it so the thumb
        // never leaves the track.
        const auto left = fx + 5.0f;
        // Tracks narrower than their insets would have a negative length.
        const auto length = juce::jmax (fw - 10.0f, 0.0f);
        const auto right = left + length;
        const auto pos = juce::jlimit (left, right, sliderPos);

        g.setColour (trackColour);
        g.fillRoundedRectangle (left, cy - 3.0f, length, 6.0f, 3.0f);

        auto spanStart = left;
        auto spanEnd = pos;

        // A bipolar slider fills between zero and the thumb, on whichever side the thumb is. With
        // the track at 5..105 and -1..1, zero sits at 55, so a thumb at 30 fills 30..55. Any other
        // slider fills from the left end.
        if (isBipolarMorph (slider))
        {
            const auto zero = juce::jlimit (left, right, (float) ((double) left + zeroProportion (slider) * (double) length));
            spanStart = juce::jmin (pos, zero);
            spanEnd = juce::jmax (pos, zero);
        }

        // A span under half a pixel is skipped, so a thumb resting on zero draws no sliver.
        if (spanEnd - spanStart > 0.5f)
        {
            g.setColour (fillColour);
            g.fillRoundedRectangle (spanStart, cy - 3.0f, spanEnd - spanStart, 6.0f, 3.0f);
        }

        // The thumb diameter is 12% of the width, capped at the height less 4 and at 12, and never
        // negative. A 200×20 slider gives 12 and a 50×20 one gives 6.
        const auto d = juce::jmax (0.0f, juce::jmin (0.12f * fw, juce::jmin (fh - 4.0f, 12.0f)));
        drawThumb (g, { pos - d * 0.5f, cy - d * 0.5f, d, d }, thumbColour, thumbOutline);
        return;
    }

    const auto cx = fx + 0.5f * fw;
    const auto top = fy + 5.0f;
    // The same 5 px insets as the horizontal track, taken along the height.
    const auto length = juce::jmax (fh - 10.0f, 0.0f);
    const auto bottom = top + length;
    const auto pos = juce::jlimit (top, bottom, sliderPos);

    g.setColour (trackColour);
    g.fillRoundedRectangle (cx - 3.0f, top, 6.0f, length, 3.0f);

    // Vertical sliders always fill from the bottom: drawbars have no bipolar meaning.
    if (bottom - pos > 0.5f)
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (cx - 3.0f, pos, 6.0f, bottom - pos, 3.0f);
    }

    // The same diameter rule as the horizontal thumb, with width and height swapped.
    const auto d = juce::jmax (0.0f, juce::jmin (0.12f * fh, juce::jmin (fw - 4.0f, 12.0f)));
    drawThumb (g, { cx - d * 0.5f, pos - d * 0.5f, d, d }, thumbColour, thumbOutline);
}

juce::Label* VelmoraFDSLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The colours are copied in at creation, because the label stores its own values instead of
    // asking the slider.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    copySliderTextBoxColours (slider, *label);
    return label;
}

// Both the Label ids and the TextEditor ids are set, so the box looks the same whether shown or
// being typed in. These are stored copies, so a theme change leaves them stale until they are
// copied again.
void VelmoraFDSLookAndFeel::copySliderTextBoxColours (juce::Slider& slider, juce::Label& valueBox)
{
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId, true);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId, true);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId, true);

    valueBox.setColour (juce::Label::textColourId, text);
    valueBox.setColour (juce::Label::backgroundColourId, background);
    valueBox.setColour (juce::Label::outlineColourId, outline);
    valueBox.setColour (juce::TextEditor::textColourId, text);
    valueBox.setColour (juce::TextEditor::backgroundColourId, background);
    valueBox.setColour (juce::TextEditor::outlineColourId, outline);
}

void VelmoraFDSLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                               bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Separators, and every item that is not a hovered active one, get V4's drawing unchanged.
    if (isSeparator || ! (isHighlighted && isActive))
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked,
                                                 hasSubMenu, text, shortcutKeyText, icon, textColour);
        return;
    }

    // Some themes give the hovered item text that vanishes on their highlight: it then
    // takes the theme colour that reads best there. The rest is the framework's drawing.
    const auto highlight = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    const auto hoveredText = UI::readableTextColourOn (highlight, findColour (juce::PopupMenu::highlightedTextColourId), palette);

    g.setColour (highlight);
    // The highlight is filled inside a 1 px margin. V4 is then told the item is not highlighted,
    // so it does not paint its own background over this fill, and it receives the chosen text
    // colour.
    g.fillRect (area.reduced (1));
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, false, true, false, isTicked,
                                             hasSubMenu, text, shortcutKeyText, icon, &hoveredText);
}
} // namespace VelmoraFDS
