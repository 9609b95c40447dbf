/*
 * Checks the colour themes against two fixed tables. For each choice of the theme parameter,
 * themeTable gives the theme id the choice must map to and the ten palette colours it must
 * produce. colourIdTable says which palette entry each of thirty framework colour ids must take.
 * Each test selects a choice through the UiTest fixture, then compares three things against those
 * rows: the look-and-feel's palette, a palette rebuilt by makeThemePalette, and the colours
 * findColour returns. Further tests cover ids the theme must leave at the framework defaults,
 * theme ids past the known ones, applying a theme twice, and a theme parameter that is missing or
 * of the wrong kind.
 */
#include "UiTestSupport.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "ParameterTreeFixture.h"
#include "engine/ParameterIds.h"
#include "ui/ColourTheme.h"
#include "ui/ThemePalette.h"

#include <array>

namespace
{
using VelmoraFDS::UI::ThemePalette;

// Lays the palette's ten fields out in one fixed order, background to accent. The argb columns of
// themeTable and the first ten values of Entry follow the same order, so index i names the same
// field in all three.
std::array<juce::Colour, 10> entriesOf (const ThemePalette& p)
{
    return { p.background, p.fieldBackground, p.buttonFill, p.highlight, p.text,
             p.trackBackground, p.thumb, p.buttonText, p.outline, p.accent };
}

// One expected theme: choiceIndex is the position in the theme parameter, themeId is what
// themeIdForChoiceIndex must give for that position, and argb holds the ten palette entries in
// entriesOf's order.
struct ThemeRow
{
    int choiceIndex;
    VelmoraFDS::UI::ThemeId themeId;
    std::array<juce::uint32, 10> argb; // background .. accent
};

// Rows run over choices 0 to 6 in order. Choice 0 maps to id 6 and each later choice n maps to id
// n - 1; the tests further down rely on this when they pass ids 3 and 6 to makeThemePalette
// directly.
const ThemeRow themeTable[] {
    { 0, 6, { 0xFF3C3C3C, 0xFF1D1D1D, 0xFFC04136, 0xFFEED27D, 0xFFEED27D, 0xFF1D1D1D, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFFC04136 } },
    { 1, 0, { 0xFFFFFFFF, 0xFFF4F4FF, 0xFF00AEFF, 0xFF00AEFF, 0xFF0086FF, 0xFF0080BB, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 } },
    { 2, 1, { 0xFF000000, 0xFF101010, 0xFF004070, 0xFF00AEFF, 0xFF40A0FF, 0xFF004070, 0xFFFFDD00, 0xFFFFFFFF, 0xFF0080BB, 0xFFE22BE0 } },
    { 3, 2, { 0xFFF4F5EC, 0xFFFDFEE9, 0xFFEAD780, 0xFFC04136, 0xFF97372B, 0xFFC5B0AE, 0xFFEED27D, 0xFF101010, 0xFF641C11, 0xFF641C11 } },
    { 4, 3, { 0xFFEFEFEF, 0xFFD1C8C3, 0xFF69616E, 0xFF1B1718, 0xFF000000, 0xFFA1988F, 0xFFC04136, 0xFFFFFFFF, 0xFFA1988F, 0xFFC04136 } },
    { 5, 4, { 0xFFFFFFFF, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF202020, 0xFF000000, 0xFFC0C0C0, 0xFF808080, 0xFF000000, 0xFF606060, 0xFF000000 } },
    { 6, 5, { 0xFF000000, 0xFF000000, 0xFF101010, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF } },
};

// Indexes into a row's argb. fixedTransparent comes after the ten real entries, so its value is
// 10, one past the end of the array. It is never used as an index; it only marks an id that stays
// transparent black under every theme.
enum Entry { background, fieldBackground, buttonFill, highlight, text, trackBackground, thumb, buttonText, outline, accent, fixedTransparent };

// Links a framework colour id to the palette entry it must take. name exists only for failure
// messages, because the ids themselves print as bare numbers.
struct IdRow
{
    int colourId;
    Entry entry;
    const char* name;
};

// Thirty ids, and Label::outlineColourId is the only one pinned to transparent. Several ids share
// a palette entry; text alone feeds ten of them, so a wrong text colour fails in many rows at
// once.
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
    // Under each theme, every one of these is compared with the colour a plain LookAndFeel_V4
    // gives for the same id.
    juce::TextButton::buttonOnColourId, juce::Label::backgroundColourId, juce::ScrollBar::thumbColourId,
    juce::Slider::rotarySliderFillColourId, juce::CaretComponent::caretColourId,
};

// Every colour id the framework's headers declare (7.0.5), for the uniqueness of our own.
std::vector<int> frameworkColourIds()
{
    using namespace juce;
    // This list is used only to check that themeAccentColourId differs from each id here.
    // LassoComponent needs a template argument before its ids can be named, and int fills that
    // role.
    return {
        AlertWindow::backgroundColourId, AlertWindow::textColourId, AlertWindow::outlineColourId,
        BooleanPropertyComponent::backgroundColourId, BooleanPropertyComponent::outlineColourId,
        BubbleComponent::backgroundColourId, BubbleComponent::outlineColourId,
        CaretComponent::caretColourId,
        CodeEditorComponent::backgroundColourId, CodeEditorComponent::highlightColourId, CodeEditorComponent::defaultTextColourId,
        CodeEditorComponent::lineNumberBackgroundId, CodeEditorComponent::lineNumberTextId,
        ColourSelector::backgroundColourId, ColourSelector::labelTextColourId,
        ComboBox::backgroundColourId, ComboBox::textColourId, ComboBox::outlineColourId, ComboBox::buttonColourId,
        ComboBox::arrowColourId, ComboBox::focusedOutlineColourId,
        DirectoryContentsDisplayComponent::highlightColourId, DirectoryContentsDisplayComponent::textColourId,
        DirectoryContentsDisplayComponent::highlightedTextColourId,
        DocumentWindow::textColourId,
        DrawableButton::textColourId, DrawableButton::textColourOnId, DrawableButton::backgroundColourId,
        DrawableButton::backgroundOnColourId,
        FileBrowserComponent::currentPathBoxBackgroundColourId, FileBrowserComponent::currentPathBoxTextColourId,
        FileBrowserComponent::currentPathBoxArrowColourId, FileBrowserComponent::filenameBoxBackgroundColourId,
        FileBrowserComponent::filenameBoxTextColourId,
        FileChooserDialogBox::titleTextColourId,
        FileSearchPathListComponent::backgroundColourId,
        GroupComponent::outlineColourId, GroupComponent::textColourId,
        HyperlinkButton::textColourId,
        KeyMappingEditorComponent::backgroundColourId, KeyMappingEditorComponent::textColourId,
        KeyboardComponentBase::upDownButtonBackgroundColourId, KeyboardComponentBase::upDownButtonArrowColourId,
        Label::backgroundColourId, Label::textColourId, Label::outlineColourId, Label::backgroundWhenEditingColourId,
        Label::textWhenEditingColourId, Label::outlineWhenEditingColourId,
        LassoComponent<int>::lassoFillColourId, LassoComponent<int>::lassoOutlineColourId,
        ListBox::backgroundColourId, ListBox::outlineColourId, ListBox::textColourId,
        MPEKeyboardComponent::whiteNoteColourId, MPEKeyboardComponent::blackNoteColourId, MPEKeyboardComponent::textLabelColourId,
        MPEKeyboardComponent::noteCircleFillColourId, MPEKeyboardComponent::noteCircleOutlineColourId,
        MidiKeyboardComponent::whiteNoteColourId, MidiKeyboardComponent::blackNoteColourId,
        MidiKeyboardComponent::keySeparatorLineColourId, MidiKeyboardComponent::mouseOverKeyOverlayColourId,
        MidiKeyboardComponent::keyDownOverlayColourId, MidiKeyboardComponent::textLabelColourId, MidiKeyboardComponent::shadowColourId,
        PopupMenu::backgroundColourId, PopupMenu::textColourId, PopupMenu::headerTextColourId,
        PopupMenu::highlightedBackgroundColourId, PopupMenu::highlightedTextColourId,
        ProgressBar::backgroundColourId, ProgressBar::foregroundColourId,
        PropertyComponent::backgroundColourId, PropertyComponent::labelTextColourId,
        ResizableWindow::backgroundColourId,
        ScrollBar::backgroundColourId, ScrollBar::thumbColourId, ScrollBar::trackColourId,
        SidePanel::backgroundColour, SidePanel::titleTextColour, SidePanel::shadowBaseColour,
        SidePanel::dismissButtonNormalColour, SidePanel::dismissButtonOverColour, SidePanel::dismissButtonDownColour,
        Slider::backgroundColourId, Slider::thumbColourId, Slider::trackColourId, Slider::rotarySliderFillColourId,
        Slider::rotarySliderOutlineColourId, Slider::textBoxTextColourId, Slider::textBoxBackgroundColourId,
        Slider::textBoxHighlightColourId, Slider::textBoxOutlineColourId,
        TabbedButtonBar::tabOutlineColourId, TabbedButtonBar::tabTextColourId, TabbedButtonBar::frontOutlineColourId,
        TabbedButtonBar::frontTextColourId,
        TabbedComponent::backgroundColourId, TabbedComponent::outlineColourId,
        TableHeaderComponent::textColourId, TableHeaderComponent::backgroundColourId, TableHeaderComponent::outlineColourId,
        TableHeaderComponent::highlightColourId,
        TextButton::buttonColourId, TextButton::buttonOnColourId, TextButton::textColourOffId, TextButton::textColourOnId,
        TextEditor::backgroundColourId, TextEditor::textColourId, TextEditor::highlightColourId,
        TextEditor::highlightedTextColourId, TextEditor::outlineColourId, TextEditor::focusedOutlineColourId,
        TextEditor::shadowColourId,
        TextPropertyComponent::backgroundColourId, TextPropertyComponent::textColourId, TextPropertyComponent::outlineColourId,
        ToggleButton::textColourId, ToggleButton::tickColourId, ToggleButton::tickDisabledColourId,
        Toolbar::backgroundColourId, Toolbar::separatorColourId, Toolbar::buttonMouseOverBackgroundColourId,
        Toolbar::buttonMouseDownBackgroundColourId, Toolbar::labelTextColourId, Toolbar::editingModeOutlineColourId,
        TooltipWindow::backgroundColourId, TooltipWindow::textColourId, TooltipWindow::outlineColourId,
        TreeView::backgroundColourId, TreeView::linesColourId, TreeView::dragAndDropIndicatorColourId,
        TreeView::selectedItemBackgroundColourId, TreeView::oddItemsColourId, TreeView::evenItemsColourId,
    };
}

using ColourTheme = UiTest;
} // namespace

// For each row, the test selects the choice and checks the choice-to-id mapping. It then checks
// the look-and-feel's palette both against the table and against a freshly built makeThemePalette.
// Next it checks every id in colourIdTable, and finally the accent as seen from a child component.
TEST_F (ColourTheme, EachChoiceFillsItsPaletteAndSetsTheThirtyColourIds)
{
    // The child gets no look-and-feel of its own. Its findColour at the end therefore resolves
    // through the parent, which carries the fixture's look-and-feel for as long as the scoped
    // object lives.
    juce::Component parent, child;
    parent.addChildComponent (child);
    const ScopedLookAndFeel scoped (parent, lookAndFeel);

    for (const auto& row : themeTable)
    {
        // Tags every failure inside this loop body with the choice index, because the checks below
        // do not name the row themselves.
        SCOPED_TRACE ("choice " + std::to_string (row.choiceIndex));
        selectTheme (row.choiceIndex);

        // The table's choiceIndex doubles as the index into themeIdForChoiceIndex, hence the cast
        // to size_t.
        EXPECT_EQ (VelmoraFDS::UI::themeIdForChoiceIndex[(size_t) row.choiceIndex], row.themeId);

        const auto entries = entriesOf (palette());
        const auto built = entriesOf (VelmoraFDS::UI::makeThemePalette (row.themeId));

        for (size_t i = 0; i < entries.size(); ++i)
        {
            // Colours are compared as 0xAARRGGBB strings so a mismatch prints readable hex. The
            // second check compares the applied palette with a rebuilt one, which catches a
            // palette that matches the table by chance but was not produced by makeThemePalette.
            EXPECT_EQ (describeColour (entries[i]), describeColour (juce::Colour (row.argb[i]))) << "palette entry " << i;
            EXPECT_EQ (built[i], entries[i]) << "makeThemePalette entry " << i;
        }

        for (const auto& id : colourIdTable)
        {
            // fixedTransparent is tested before indexing, because as an index it would be 10, one
            // past the end of argb.
            const auto expected = id.entry == fixedTransparent ? juce::Colours::transparentBlack
                                                               : juce::Colour (row.argb[(size_t) id.entry]);
            EXPECT_EQ (describeColour (lookAndFeel.findColour (id.colourId)), describeColour (expected)) << id.name;
        }

        // Nothing below the editor sets the accent, so every component finds the theme's.
        EXPECT_EQ (child.findColour (VelmoraFDS::UI::themeAccentColourId), juce::Colour (row.argb[accent]));
    }
}

// The test makes two claims. First, the accent id is new to the framework. Second, after each
// theme is selected, the five untouched ids read the same as on a plain LookAndFeel_V4.
TEST_F (ColourTheme, ColourIdsOutsideTheListKeepTheFrameworkDefaultsUnderEveryTheme)
{
    // A default-constructed LookAndFeel_V4 supplies the reference values. It is never installed on
    // a component, so the themes cannot change it.
    const juce::LookAndFeel_V4 framework;

    // The accent id must not collide with one the framework already uses.
    EXPECT_FALSE (framework.isColourSpecified (VelmoraFDS::UI::themeAccentColourId));
    // Each id is printed in hex on failure, which makes it easy to match against the enum values
    // in the framework's headers.
    for (auto id : frameworkColourIds())
        EXPECT_NE (id, VelmoraFDS::UI::themeAccentColourId) << "framework id 0x" << std::hex << id;

    for (const auto& row : themeTable)
    {
        selectTheme (row.choiceIndex);

        for (auto id : untouchedColourIds)
            EXPECT_EQ (lookAndFeel.findColour (id), framework.findColour (id)) << "choice " << row.choiceIndex << ", id 0x" << std::hex << id;
    }
}

// Ids past the last known one, the largest 32-bit unsigned value among them, still produce a
// palette, but every one of its ten entries is ARGB 0, fully transparent black.
TEST_F (ColourTheme, UnknownThemeIdsGiveTheAllTransparentPalette)
{
    for (const VelmoraFDS::UI::ThemeId id : { 7u, 100u, 0xFFFFFFFFu })
        for (const auto& entry : entriesOf (VelmoraFDS::UI::makeThemePalette (id)))
            EXPECT_EQ (entry.getARGB(), 0x00000000u) << "id " << id;
}

// Selects choice 4 and snapshots the thirty ids. It then applies the theme a second time from the
// same parameter tree. Neither the colours nor the palette may change, and the palette must still
// be theme id 3, the id themeTable gives choice 4.
TEST_F (ColourTheme, ApplyingTheSameThemeTwiceLeavesTheSameColours)
{
    selectTheme (4);
    std::vector<juce::Colour> once;
    for (const auto& id : colourIdTable)
        once.push_back (lookAndFeel.findColour (id.colourId));

    // The second application of the theme, with the parameter unchanged since selectTheme set it.
    VelmoraFDS::UI::applyColourTheme (lookAndFeel, apvts);

    for (size_t i = 0; i < std::size (colourIdTable); ++i)
        EXPECT_EQ (lookAndFeel.findColour (colourIdTable[i].colourId), once[i]) << colourIdTable[i].name;
    EXPECT_EQ (entriesOf (palette()), entriesOf (VelmoraFDS::UI::makeThemePalette (3)));
}

// When the tree lacks the theme parameter, or holds it as something other than a choice, the
// choice index reads as 0. Applying the theme then gives theme id 6, the id that choice 0 maps to.
TEST_F (ColourTheme, MissingOrMistypedThemeParameterGivesTheFdsTheme)
{
    const std::pair<const char*, ParameterTreeHost::Filter> cases[] {
        { "missing", withoutParameter (ParamIds::colorTheme) },
        { "not a choice", withWrongKind (ParamIds::colorTheme) },
    };

    for (const auto& [name, filter] : cases)
    {
        // Each case builds its own host and tree, so the two filters never see each other's
        // parameters.
        ParameterTreeHost host (filter);
        VelmoraFDS::VelmoraFDSLookAndFeel fresh;
        // Starts from theme id 0, whose palette differs from id 6's. Ending on id 6 therefore
        // shows that applyColourTheme replaced the palette rather than leaving it alone.
        fresh.setPalette (VelmoraFDS::UI::makeThemePalette (0));

        EXPECT_EQ (VelmoraFDS::UI::colourThemeChoiceIndex (host.tree), 0) << name;
        VelmoraFDS::UI::applyColourTheme (fresh, host.tree);
        EXPECT_EQ (entriesOf (fresh.getPalette()), entriesOf (VelmoraFDS::UI::makeThemePalette (6))) << name;
        // This is the background column of themeTable's first row. It shows that the colour ids
        // were set along with the palette.
        EXPECT_EQ (fresh.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF3C3C3C)) << name;
    }
}
