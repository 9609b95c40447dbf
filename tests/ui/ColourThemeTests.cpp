#include "UiTestSupport.h"

#include "ParameterTreeFixture.h"
#include "engine/ParameterIds.h"
#include "ui/ColourTheme.h"
#include "ui/ThemePalette.h"

#include <array>

namespace
{
using VelmoraFDS::UI::ThemePalette;

std::array<juce::Colour, 10> entriesOf (const ThemePalette& p)
{
    return { p.background, p.fieldBackground, p.buttonFill, p.highlight, p.text,
             p.trackBackground, p.thumb, p.buttonText, p.outline, p.accent };
}

struct ThemeRow
{
    int choiceIndex;
    VelmoraFDS::UI::ThemeId themeId;
    std::array<juce::uint32, 10> argb; // background .. accent
};

const ThemeRow themeTable[] {
    { 0, 6, { 0xFF3C3C3C, 0xFF1D1D1D, 0xFFC04136, 0xFFEED27D, 0xFFEED27D, 0xFF1D1D1D, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFFC04136 } },
    { 1, 0, { 0xFFFFFFFF, 0xFFF4F4FF, 0xFF00AEFF, 0xFF00AEFF, 0xFF0086FF, 0xFF0080BB, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 } },
    { 2, 1, { 0xFF000000, 0xFF101010, 0xFF004070, 0xFF00AEFF, 0xFF40A0FF, 0xFF004070, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 } },
    { 3, 2, { 0xFFF4F5EC, 0xFFFDFEE9, 0xFFEAD780, 0xFFC04136, 0xFF97372B, 0xFFC5B0AE, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFF641C11 } },
    { 4, 3, { 0xFFEFEFEF, 0xFFD1C8C3, 0xFF69616E, 0xFF1B1718, 0xFF000000, 0xFFA1988F, 0xFFC04136, 0xFFFFFFFF, 0xFFA1988F, 0xFFC04136 } },
    { 5, 4, { 0xFFFFFFFF, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF202020, 0xFF000000, 0xFFC0C0C0, 0xFF808080, 0xFF000000, 0xFF606060, 0xFF000000 } },
    { 6, 5, { 0xFF000000, 0xFF000000, 0xFF101010, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF } },
};

enum Entry { background, fieldBackground, buttonFill, highlight, text, trackBackground, thumb, buttonText, outline, accent, fixedTransparent };

struct IdRow
{
    int colourId;
    Entry entry;
    const char* name;
};

const IdRow colourIdTable[] {
    { juce::ResizableWindow::backgroundColourId, background, "ResizableWindow::backgroundColourId" },
    { juce::Label::textColourId, text, "Label::textColourId" },
    { juce::Label::outlineColourId, fixedTransparent, "Label::outlineColourId" },
    { juce::Label::textWhenEditingColourId, text, "Label::textWhenEditingColourId" },
    { juce::TextEditor::textColourId, text, "TextEditor::textColourId" },
    { juce::TextEditor::backgroundColourId, fieldBackground, "TextEditor::backgroundColourId" },
    { juce::TextEditor::outlineColourId, outline, "TextEditor::outlineColourId" },
    { juce::Slider::thumbColourId, thumb, "Slider::thumbColourId" },
    { juce::Slider::trackColourId, highlight, "Slider::trackColourId" },
    { juce::Slider::backgroundColourId, trackBackground, "Slider::backgroundColourId" },
    { juce::Slider::textBoxTextColourId, text, "Slider::textBoxTextColourId" },
    { juce::Slider::textBoxBackgroundColourId, fieldBackground, "Slider::textBoxBackgroundColourId" },
    { juce::Slider::textBoxHighlightColourId, text, "Slider::textBoxHighlightColourId" },
    { juce::Slider::textBoxOutlineColourId, outline, "Slider::textBoxOutlineColourId" },
    { juce::TextButton::buttonColourId, buttonFill, "TextButton::buttonColourId" },
    { juce::TextButton::textColourOffId, buttonText, "TextButton::textColourOffId" },
    { juce::TextButton::textColourOnId, buttonText, "TextButton::textColourOnId" },
    { juce::ToggleButton::textColourId, text, "ToggleButton::textColourId" },
    { juce::ToggleButton::tickColourId, text, "ToggleButton::tickColourId" },
    { juce::ToggleButton::tickDisabledColourId, text, "ToggleButton::tickDisabledColourId" },
    { juce::ComboBox::backgroundColourId, buttonFill, "ComboBox::backgroundColourId" },
    { juce::ComboBox::outlineColourId, outline, "ComboBox::outlineColourId" },
    { juce::ComboBox::textColourId, buttonText, "ComboBox::textColourId" },
    { juce::ComboBox::arrowColourId, buttonText, "ComboBox::arrowColourId" },
    { juce::ComboBox::buttonColourId, text, "ComboBox::buttonColourId" },
    { juce::PopupMenu::backgroundColourId, fieldBackground, "PopupMenu::backgroundColourId" },
    { juce::PopupMenu::textColourId, text, "PopupMenu::textColourId" },
    { juce::PopupMenu::highlightedBackgroundColourId, highlight, "PopupMenu::highlightedBackgroundColourId" },
    { juce::PopupMenu::highlightedTextColourId, buttonText, "PopupMenu::highlightedTextColourId" },
    { VelmoraFDS::UI::themeAccentColourId, accent, "themeAccentColourId" },
};

// Ids the theme leaves alone: they keep the framework's default scheme under every theme.
const int untouchedColourIds[] {
    juce::TextButton::buttonOnColourId, juce::Label::backgroundColourId, juce::ScrollBar::thumbColourId,
    juce::Slider::rotarySliderFillColourId, juce::CaretComponent::caretColourId,
};

using ColourTheme = UiTest;
} // namespace

TEST_F (ColourTheme, EachChoiceFillsItsPaletteAndSetsTheThirtyColourIds)
{
    juce::Component parent, child;
    parent.addChildComponent (child);
    const ScopedLookAndFeel scoped (parent, lookAndFeel);

    for (const auto& row : themeTable)
    {
        SCOPED_TRACE ("choice " + std::to_string (row.choiceIndex));
        selectTheme (row.choiceIndex);

        EXPECT_EQ (VelmoraFDS::UI::themeIdForChoiceIndex[(size_t) row.choiceIndex], row.themeId);

        const auto entries = entriesOf (palette());
        const auto built = entriesOf (VelmoraFDS::UI::makeThemePalette (row.themeId));

        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (describeColour (entries[i]), describeColour (juce::Colour (row.argb[i]))) << "palette entry " << i;
            EXPECT_EQ (built[i], entries[i]) << "makeThemePalette entry " << i;
        }

        for (const auto& id : colourIdTable)
        {
            const auto expected = id.entry == fixedTransparent ? juce::Colours::transparentBlack
                                                               : juce::Colour (row.argb[(size_t) id.entry]);
            EXPECT_EQ (describeColour (lookAndFeel.findColour (id.colourId)), describeColour (expected)) << id.name;
        }

        // Nothing below the editor sets the accent, so every component finds the theme's.
        EXPECT_EQ (child.findColour (VelmoraFDS::UI::themeAccentColourId), juce::Colour (row.argb[accent]));
    }
}

TEST_F (ColourTheme, ColourIdsOutsideTheListKeepTheFrameworkDefaultsUnderEveryTheme)
{
    const juce::LookAndFeel_V4 framework;

    // The accent id must not collide with one the framework already uses.
    EXPECT_FALSE (framework.isColourSpecified (VelmoraFDS::UI::themeAccentColourId));

    for (const auto& row : themeTable)
    {
        selectTheme (row.choiceIndex);

        for (auto id : untouchedColourIds)
            EXPECT_EQ (lookAndFeel.findColour (id), framework.findColour (id)) << "choice " << row.choiceIndex << ", id 0x" << std::hex << id;
    }
}

TEST_F (ColourTheme, UnknownThemeIdsGiveTheAllTransparentPalette)
{
    for (const VelmoraFDS::UI::ThemeId id : { 7u, 100u, 0xFFFFFFFFu })
        for (const auto& entry : entriesOf (VelmoraFDS::UI::makeThemePalette (id)))
            EXPECT_EQ (entry.getARGB(), 0x00000000u) << "id " << id;
}

TEST_F (ColourTheme, ApplyingTheSameThemeTwiceLeavesTheSameColours)
{
    selectTheme (4);
    std::vector<juce::Colour> once;
    for (const auto& id : colourIdTable)
        once.push_back (lookAndFeel.findColour (id.colourId));

    VelmoraFDS::UI::applyColourTheme (lookAndFeel, apvts);

    for (size_t i = 0; i < std::size (colourIdTable); ++i)
        EXPECT_EQ (lookAndFeel.findColour (colourIdTable[i].colourId), once[i]) << colourIdTable[i].name;
    EXPECT_EQ (entriesOf (palette()), entriesOf (VelmoraFDS::UI::makeThemePalette (3)));
}

TEST_F (ColourTheme, MissingOrMistypedThemeParameterGivesTheFdsTheme)
{
    const std::pair<const char*, ParameterTreeHost::Filter> cases[] {
        { "missing", withoutParameter (ParamIds::colorTheme) },
        { "not a choice", withWrongKind (ParamIds::colorTheme) },
    };

    for (const auto& [name, filter] : cases)
    {
        ParameterTreeHost host (filter);
        VelmoraFDS::VelmoraFDSLookAndFeel fresh;
        fresh.setPalette (VelmoraFDS::UI::makeThemePalette (0));

        EXPECT_EQ (VelmoraFDS::UI::colourThemeChoiceIndex (host.tree), 0) << name;
        VelmoraFDS::UI::applyColourTheme (fresh, host.tree);
        EXPECT_EQ (entriesOf (fresh.getPalette()), entriesOf (VelmoraFDS::UI::makeThemePalette (6))) << name;
        EXPECT_EQ (fresh.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF3C3C3C)) << name;
    }
}
