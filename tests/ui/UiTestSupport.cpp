/*
 * Provides the UI tests' fixture and helpers. These write parameters on the message thread or on a
 * separate thread, read plain values, and select a theme that is also applied to the fixture's
 * look and feel. Other helpers find a widget's label child, a label's text area, its minimum font
 * scale, and the strip where fitted text is cut with an ellipsis.
 */
#include "UiTestSupport.h"

#include "engine/ParameterIds.h"
#include "ui/ColourTheme.h"

#include <cmath>
#include <thread>

UiTest::~UiTest()
{
    // Anything a test left posted runs while what it refers to still exists.
    dispatchPendingMessages();
}

void UiTest::setParameter (const juce::String& id, float plain)
{
    auto* parameter = apvts.getParameter (id);
    // An unknown id fails the test and returns without writing.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

void UiTest::setParameterFromAnotherThread (const juce::String& id, float plain)
{
    auto* parameter = apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // The write runs on a new thread that is joined before returning, so listeners see it come
    // from outside the message thread; whatever they post still waits for the message loop.
    std::thread host ([parameter, plain] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain)); });
    host.join();
}

float UiTest::plainValue (const juce::String& id) const
{
    auto* parameter = apvts.getParameter (id);
    // An unknown id reads as -1e9 rather than failing.
    return parameter == nullptr ? -1.0e9f : parameter->convertFrom0to1 (parameter->getValue());
}

void UiTest::selectTheme (int choiceIndex)
{
    setParameter (ParamIds::colorTheme, (float) choiceIndex);
    VelmoraFDS::UI::applyColourTheme (lookAndFeel, apvts);
}

juce::Label* labelChildOf (juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

float minimumScaleOf (const juce::Label& label)
{
    const auto own = label.getMinimumHorizontalScale();
    // A scale of 0 or less on the label falls back to the font's default minimum scale.
    return own > 0.0f ? own : juce::Font::getDefaultMinimumHorizontalScaleFactor();
}

juce::Rectangle<int> textAreaOf (juce::Label& label)
{
    return label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
}

std::optional<juce::Rectangle<int>> stripAboveEllipsis (const juce::Font& font, const juce::String& text,
                                                       juce::Rectangle<float> area, juce::Justification justification,
                                                       float minimumScale)
{
    juce::GlyphArrangement cut;
    // The text is laid out on one line, shrunk down to minimumScale before it is cut.
    cut.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1, minimumScale);

    int ellipsis = 0;
    // Looks for the first '.' or U+2026 glyph.
    while (ellipsis < cut.getNumGlyphs() && cut.getGlyph (ellipsis).getCharacter() != '.'
           && cut.getGlyph (ellipsis).getCharacter() != 0x2026)
        ++ellipsis;

    if (ellipsis == cut.getNumGlyphs())
        return std::nullopt;

    const auto& first = cut.getGlyph (ellipsis);
    const auto baseline = (int) std::floor (first.getBaselineY());
    const auto left = (int) std::ceil (first.getLeft());
    const auto right = (int) std::floor (area.getRight());
    // A 4-pixel-high strip runs from the dot's left edge to the area's right, starting 7 rows
    // above the baseline; a baseline of 20.6 gives rows 13 to 16.
    return juce::Rectangle<int> (left, baseline - 7, right - left, 4);
}
