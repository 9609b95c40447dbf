/*
 * Checks the Global section against a table of child bounds at several sizes, its captions and
 * theme list, and how a theme choice reaches the settings file. The fixture has already sized the
 * section to 780 x 114, and the probe reads its children directly. The index is stored only
 * through the section: a pick in the list, or a host change while the section exists. Opening the
 * section, or changing the theme after it is destroyed, leaves the file as it was.
 */
#include "GlobalSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <string>

namespace
{
using Rect = juce::Rectangle<int>;

// Expected bounds of every child for one section size. Each rectangle is x, y, width, height.
struct SectionLayout
{
    int width, height;
    Rect heading, gain, polyphony, bend, load, save, theme, lowpass;
};

// In every row the left column is three quarters of the width (780 gives 585, 400 gives 300, 100
// gives 75). The right column starts 40 px later and is clamped to the section: 585 + 40 = 625
// leaves 155 of 780, and at 100 wide it starts at 100 with width 0. Rows start at y = 30, below
// the 22 px heading, and are 28 high. Load and Save sit 2 px inside the right column's top row, at
// 627..700 and 704..778.
const SectionLayout sectionLayouts[] {
    { 780, 114, { 0, 0, 780, 22 }, { 0, 30, 585, 28 }, { 0, 58, 585, 28 }, { 0, 86, 585, 28 },
      { 627, 32, 73, 24 }, { 704, 32, 74, 24 }, { 625, 58, 155, 28 }, { 625, 86, 155, 28 } },
    // Rows take what is left, one after the other.
    { 400, 60, { 0, 0, 400, 22 }, { 0, 30, 300, 28 }, { 0, 58, 300, 2 }, { 0, 60, 300, 0 },
      { 342, 32, 26, 24 }, { 372, 32, 26, 24 }, { 340, 58, 60, 2 }, { 340, 60, 60, 0 } },
    // The heading alone.
    { 780, 22, { 0, 0, 780, 22 }, { 0, 22, 585, 0 }, { 0, 22, 585, 0 }, { 0, 22, 585, 0 },
      { 627, 24, 73, 0 }, { 704, 24, 74, 0 }, { 625, 22, 155, 0 }, { 625, 22, 155, 0 } },
    // Less than the 40 px gap right of the left column: the right column has no width.
    { 100, 114, { 0, 0, 100, 22 }, { 0, 30, 75, 28 }, { 0, 58, 75, 28 }, { 0, 86, 75, 28 },
      { 102, 32, 0, 24 }, { 102, 32, 0, 24 }, { 100, 58, 0, 28 }, { 100, 86, 0, 28 } },
    { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 },
      { 2, 2, 0, 0 }, { 2, 2, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
};

using GlobalSection = GlobalSectionTest;
} // namespace

TEST_F (GlobalSection, ChildrenTakeTheirRectanglesAtEverySize)
{
    for (const auto& c : sectionLayouts)
    {
        SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height));
        // The first row repeats the fixture's own 780 x 114, so setSize alone would not lay the
        // children out again.
        section->setSize (c.width, c.height);
        section->resized(); // also when the size did not change

        EXPECT_EQ (probe().sectionLabel().getBounds(), c.heading);
        EXPECT_EQ (probe().gainControl().getBounds(), c.gain);
        EXPECT_EQ (probe().polyphonyControl().getBounds(), c.polyphony);
        EXPECT_EQ (probe().bendControl().getBounds(), c.bend);
        EXPECT_EQ (probe().loadButton().getBounds(), c.load);
        EXPECT_EQ (probe().saveButton().getBounds(), c.save);
        EXPECT_EQ (probe().themeControl().getBounds(), c.theme);
        EXPECT_EQ (probe().lowpassControl().getBounds(), c.lowpass);
    }
}

TEST_F (GlobalSection, ControlsShowTheirCaptionsAndFollowTheirParameters)
{
    EXPECT_EQ (probe().sectionLabel().getText(), "Global");
    EXPECT_EQ (probe().loadButton().getButtonText(), "Load");
    EXPECT_EQ (probe().saveButton().getButtonText(), "Save");
    EXPECT_EQ (probe().loadButton().getName(), "Load");
    EXPECT_EQ (probe().saveButton().getName(), "Save");
    EXPECT_FALSE (probe().saveButton().getClickingTogglesState());

    EXPECT_EQ (probe().gainControl().label.getText(), "Gain");
    EXPECT_EQ (probe().polyphonyControl().label.getText(), "Polyphony");
    EXPECT_EQ (probe().bendControl().label.getText(), "Bend");
    EXPECT_EQ (probe().themeControl().label.getText(), "Theme");
    EXPECT_EQ (probe().lowpassControl().label.getText(), "LPF");

    auto& themes = probe().themeControl().comboBox;
    ASSERT_EQ (themes.getNumItems(), (int) colorThemeNames.size());
    for (int i = 0; i < themes.getNumItems(); ++i)
        EXPECT_EQ (themes.getItemText (i), colorThemeNames[(size_t) i]);

    // Values are plain, not normalised: polyphony 12 and bend 7 must show as 12 and 7 on the
    // sliders, and theme 4 as the fifth list item.
    setParameter (ParamIds::gain, 0.25f);
    setParameter (ParamIds::polyphony, 12.0f);
    setParameter (ParamIds::bendRange, 7.0f);
    setParameter (ParamIds::colorTheme, 4.0f);
    setParameter (ParamIds::lowpassEnabled, 1.0f);
    // Lets anything the five changes queued run before the widgets are read.
    dispatchPendingMessages();

    EXPECT_FLOAT_EQ ((float) probe().gainControl().slider.getValue(), 0.25f);
    EXPECT_EQ (probe().polyphonyControl().slider.getValue(), 12.0);
    EXPECT_EQ (probe().bendControl().slider.getValue(), 7.0);
    EXPECT_EQ (themes.getSelectedItemIndex(), 4);
    EXPECT_TRUE (probe().lowpassControl().button.getToggleState());
}

TEST_F (GlobalSection, OpeningTheSectionWritesNoSettings)
{
    // A theme that differs from what a settings file would hold (nothing, so 0).
    section.reset();
    // With the section gone this change cannot be stored, so the file is still absent when the new
    // section reads the theme.
    setParameter (ParamIds::colorTheme, 4.0f);
    ASSERT_FALSE (temporaryHome.settingsFile().exists());

    // The new section shows theme 4 when it binds its list. That initial display must not count as
    // a pick, so the file must still be absent afterwards.
    section = makeSection (processor, script, {});
    dispatchPendingMessages();

    EXPECT_EQ (probe().themeControl().comboBox.getSelectedItemIndex(), 4);
    EXPECT_FALSE (temporaryHome.settingsFile().exists());
}

TEST_F (GlobalSection, PickingAThemeStoresItsIndexAtOnce)
{
    auto& themes = probe().themeControl().comboBox;
    // The settings folder must not exist yet, so the test also proves that the first pick creates
    // it.
    const auto settingsFolder = temporaryHome.settingsFile().getParentDirectory();
    ASSERT_FALSE (settingsFolder.exists()) << "a first run";

    themes.setSelectedItemIndex (6, juce::sendNotificationAsync); // "Mono Dark", as a pick in the list
    dispatchPendingMessages();

    // Both effects happen only after the asynchronous change message is dispatched: the plain
    // parameter value, and the index written as text.
    EXPECT_EQ (plainValue (ParamIds::colorTheme), 6.0f);
    EXPECT_EQ (storedSettings()[SettingsKeys::colorThemeIndex], "6");

    // The folder and the file came into being with the one key in it.
    EXPECT_TRUE (settingsFolder.isDirectory());
    // Read as raw XML: a PROPERTIES root with VALUE children is the format storedSettings parses.
    const auto xml = juce::parseXML (temporaryHome.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName().toStdString(), "PROPERTIES");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName().toStdString(), "VALUE");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name").toStdString(), SettingsKeys::colorThemeIndex);

    // A fresh processor starts at theme 6, so a new instance picks up the stored index when it is
    // constructed.
    NewProjectAudioProcessor nextInstance;
    EXPECT_EQ (::plainValue (nextInstance, ParamIds::colorTheme), 6.0f);
}

TEST_F (GlobalSection, ThemeChangesFromTheHostAreStoredOnlyWhileTheSectionExists)
{
    // A change from another thread is stored only after the message loop runs, hence the dispatch
    // before the read.
    setParameterFromAnotherThread (ParamIds::colorTheme, 3.0f);
    dispatchPendingMessages();
    EXPECT_EQ (storedSettings()[SettingsKeys::colorThemeIndex], "3");

    // A change on the message thread is stored at once; no dispatch comes before this check.
    setParameter (ParamIds::colorTheme, 5.0f);
    EXPECT_EQ (storedSettings()[SettingsKeys::colorThemeIndex], "5");

    // Once the section is destroyed, neither path writes, and the file keeps 5.
    section.reset();
    setParameter (ParamIds::colorTheme, 1.0f);
    setParameterFromAnotherThread (ParamIds::colorTheme, 2.0f);
    dispatchPendingMessages();

    EXPECT_EQ (storedSettings()[SettingsKeys::colorThemeIndex], "5");
}
