/*
 * Maps the "colorTheme" choice to a theme palette and writes it into the look-and-feel in two
 * forms. The first is the palette itself. The second is a fixed table of colour ids, each read
 * from one palette entry through a member pointer. The thirty-row table is applied first and the
 * two text-selection ids after it, so drawing that looks up look-and-feel colours picks up the
 * theme.
 */
#include "ui/ColourTheme.h"

#include "engine/ParameterIds.h"

namespace VelmoraFDS::UI
{
namespace
{
using Entry = juce::Colour ThemePalette::*;

// One colour id and the palette member that supplies its colour.
struct ColourSetting
{
    int colourId;
    Entry entry; // null: transparent black, whatever the theme
};

// Set in this order on the look-and-feel itself; ids not listed keep LookAndFeel_V4's values.
constexpr ColourSetting colourSettings[] {
    { juce::ResizableWindow::backgroundColourId,          &ThemePalette::background },
    { juce::Label::textColourId,                          &ThemePalette::text },
    { juce::Label::outlineColourId,                       nullptr },
    { juce::Label::textWhenEditingColourId,               &ThemePalette::text },
    { juce::TextEditor::textColourId,                     &ThemePalette::text },
    { juce::TextEditor::backgroundColourId,               &ThemePalette::fieldBackground },
    { juce::TextEditor::outlineColourId,                  &ThemePalette::outline },
    { juce::Slider::thumbColourId,                        &ThemePalette::thumb },
    { juce::Slider::trackColourId,                        &ThemePalette::highlight },
    { juce::Slider::backgroundColourId,                   &ThemePalette::trackBackground },
    { juce::Slider::textBoxTextColourId,                  &ThemePalette::text },
    { juce::Slider::textBoxBackgroundColourId,            &ThemePalette::fieldBackground },
    { juce::Slider::textBoxHighlightColourId,             &ThemePalette::text },
    { juce::Slider::textBoxOutlineColourId,               &ThemePalette::outline },
    { juce::TextButton::buttonColourId,                   &ThemePalette::buttonFill },
    { juce::TextButton::textColourOffId,                  &ThemePalette::buttonText },
    { juce::TextButton::textColourOnId,                   &ThemePalette::buttonText },
    { juce::ToggleButton::textColourId,                   &ThemePalette::text },
    { juce::ToggleButton::tickColourId,                   &ThemePalette::text },
    { juce::ToggleButton::tickDisabledColourId,           &ThemePalette::text },
    { juce::ComboBox::backgroundColourId,                 &ThemePalette::buttonFill },
    { juce::ComboBox::outlineColourId,                    &ThemePalette::outline },
    { juce::ComboBox::textColourId,                       &ThemePalette::buttonText },
    { juce::ComboBox::arrowColourId,                      &ThemePalette::buttonText },
    { juce::ComboBox::buttonColourId,                     &ThemePalette::text },
    { juce::PopupMenu::backgroundColourId,                &ThemePalette::fieldBackground },
    { juce::PopupMenu::textColourId,                      &ThemePalette::text },
    { juce::PopupMenu::highlightedBackgroundColourId,     &ThemePalette::highlight },
    { juce::PopupMenu::highlightedTextColourId,           &ThemePalette::buttonText },
    { themeAccentColourId,                                &ThemePalette::accent },
};

// The build fails when a row is added to or removed from the table without this count changing
// with it.
static_assert (std::size (colourSettings) == 30);

// Selected text in inverse video, the field's fill on the text colour, so it reads as well
// as the text does: TextEditor::highlightColourId and TextEditor::highlightedTextColourId,
// set after the thirty above. Read when an editor paints, so an edit in progress follows a
// switch; a value box's own copy of the highlight is refreshed with its other copies.
constexpr ColourSetting selectionColourSettings[] {
    { juce::TextEditor::highlightColourId,                &ThemePalette::text },
    { juce::TextEditor::highlightedTextColourId,          &ThemePalette::fieldBackground },
};
} // namespace

int colourThemeChoiceIndex (juce::AudioProcessorValueTreeState& apvts)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParamIds::colorTheme)))
        return juce::jlimit (0, (int) themeIdForChoiceIndex.size() - 1, choice->getIndex());

    return 0;
}

void applyColourTheme (VelmoraFDSLookAndFeel& lookAndFeel, juce::AudioProcessorValueTreeState& apvts)
{
    // The clamped choice index selects a theme id, and makeThemePalette turns that id into a full
    // palette.
    const auto themeId = themeIdForChoiceIndex[(size_t) colourThemeChoiceIndex (apvts)];
    const auto palette = makeThemePalette (themeId);
    // setPalette gets the same local palette that the colour ids are filled from below, so both
    // agree after one call.
    lookAndFeel.setPalette (palette);

    // Sets each id to its palette entry, or to transparent black where the entry pointer is null,
    // as with the label outline.
    const auto apply = [&] (const auto& settings)
    {
        for (const auto& setting : settings)
            lookAndFeel.setColour (setting.colourId, setting.entry != nullptr ? palette.*(setting.entry)
                                                                              : juce::Colours::transparentBlack);
    };

    apply (colourSettings);
    apply (selectionColourSettings);
}
} // namespace VelmoraFDS::UI
