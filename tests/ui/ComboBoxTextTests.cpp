/*
 * Checks that the editor's drop-down boxes draw their current item without cutting it. Each item
 * is picked through its parameter and the box's label is read back. The label's text width, at the
 * label's font and squeezed by its minimum horizontal scale, must fit the label's text area. The
 * font may only be smaller than the box's usual font when the usual font would not fit. A second
 * test picks the ZEMB Dark theme in two ways, once when the editor opens and once through a state
 * restore from another thread, and then inspects the rendered pixels where the usual-size text
 * would turn into dots.
 */
#include "UiTestSupport.h"
#include "EditorProbe.h"
#include "GlobalSectionTestSupport.h"
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Every item of every drop-down box is shown whole: the framework draws a box's text with
// the label's drawing, squeezed down to the label's minimum horizontal scale (its font's
// default when the label says 0) and cut with an ellipsis beyond that.
namespace
{
// The theme choice index whose item text is "ZEMB Dark", as the label checks in the second test
// expect.
constexpr int zembDarkChoice = 2;
constexpr int presetMorphMode = 1;

// The narrowest width the label can draw its trimmed text at this font before it has to cut it.
// For example, 120 px of text with a minimum scale of 0.7 needs 84 px.
float squeezedWidth (const juce::Font& font, const juce::Label& label)
{
    return font.getStringWidthFloat (label.getText().trim()) * minimumScaleOf (label);
}

// Walks the tree depth first and includes the component itself, so boxes nested inside sections
// are found.
void collectComboBoxes (juce::Component& c, std::vector<juce::ComboBox*>& boxes)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        boxes.push_back (box);
    for (auto* child : c.getChildren())
        collectComboBoxes (*child, boxes);
}

struct BoxRow
{
    const char* name;
    const char* paramId;
    std::function<juce::ComboBox& (NewProjectAudioProcessorEditor&)> box;
};

class ComboBoxItems : public UiTest
{
protected:
    // The box shows the item as drawn: whole at the font its text has, and at the box's usual
    // font unless that would cut it.
    static void expectItemShownWhole (juce::ComboBox& box, const juce::String& item)
    {
        auto* text = labelChildOf (box);
        ASSERT_NE (text, nullptr);
        ASSERT_EQ (text->getText(), item);

        auto& lf = text->getLookAndFeel();
        const auto font = lf.getLabelFont (*text);
        const auto usual = lf.getComboBoxFont (box);
        const auto room = (float) textAreaOf (*text).getWidth();

        // The squeezed width is the least room the text can take, so passing this check means no
        // ellipsis is needed.
        EXPECT_LE (squeezedWidth (font, *text), room)
            << "\"" << item << "\" at " << font.getHeight() << " px needs " << squeezedWidth (font, *text)
            << " px squeezed, in " << room << " px";

        // If the usual font would fit, the label must not have shrunk. If the usual font would not
        // fit, the label's font must be strictly smaller.
        if (squeezedWidth (usual, *text) <= room)
            EXPECT_EQ (font.getHeight(), usual.getHeight()) << "\"" << item << "\" fits at the usual font";
        else
            EXPECT_LT (font.getHeight(), usual.getHeight()) << "\"" << item << "\"";
        EXPECT_FALSE (font.isBold() || font.isItalic()) << "\"" << item << "\"";
    }
};
} // namespace

TEST_F (ComboBoxItems, EveryItemOfEveryBoxIsShownWholeAfterTheHostSelectsIt)
{
    setParameter (ParamIds::carrierMode, (float) presetMorphMode); // the Preset box shows
    NewProjectAudioProcessorEditor editor (processor);

    const BoxRow rows[] {
        { "Theme", ParamIds::colorTheme,
          [] (NewProjectAudioProcessorEditor& e) -> juce::ComboBox& { return VelmoraFDS::UI::GlobalSectionProbe { EditorProbe::global (e) }.themeControl().comboBox; } },
        { "Use", ParamIds::modRateUse,
          [] (NewProjectAudioProcessorEditor& e) -> juce::ComboBox& { return VelmoraFDS::UI::ModulatorSectionProbe { EditorProbe::modulator (e) }.rateUseControl().comboBox; } },
        { "Preset", ParamIds::carrierPreset,
          [] (NewProjectAudioProcessorEditor& e) -> juce::ComboBox& { return EditorProbe::carrier (e).controlPanel.presetControl.comboBox; } },
        { "Wave mode", ParamIds::carrierMode,
          [] (NewProjectAudioProcessorEditor& e) -> juce::ComboBox& { return EditorProbe::carrier (e).modeControl.comboBox; } },
    };

    // No box of the editor is left out.
    std::vector<juce::ComboBox*> boxes;
    collectComboBoxes (editor, boxes);
    // The count check plus the lookup below tie the rows to the editor's boxes, so a box added to
    // the editor without a matching row fails here.
    ASSERT_EQ (boxes.size(), std::size (rows));
    for (const auto& row : rows)
        EXPECT_NE (std::find (boxes.begin(), boxes.end(), &row.box (editor)), boxes.end()) << row.name;

    for (const auto& row : rows)
    {
        auto& box = row.box (editor);
        // Requiring more than one item means the loop below actually changes the selection at
        // least once.
        ASSERT_GT (box.getNumItems(), 1) << row.name;

        for (int index = 0; index < box.getNumItems(); ++index)
        {
            SCOPED_TRACE (std::string (row.name) + " box, item " + std::to_string (index));
            setParameter (row.paramId, (float) index);
            // Lets queued messages run so the box and its label catch up with the parameter before
            // they are read.
            dispatchPendingMessages();
            expectItemShownWhole (box, box.getItemText (index));
        }
    }
}

TEST_F (ComboBoxItems, ZembDarkIsDrawnWholeInTheThemeBoxWhenTheEditorOpensAndAfterAStateRestore)
{
    setParameter (ParamIds::colorTheme, (float) zembDarkChoice);
    juce::MemoryBlock zembDarkState;
    processor.getStateInformation (zembDarkState);

    // Runs two passes, each with a fresh editor. In the first pass the parameter is already ZEMB
    // Dark when the editor opens. In the second the editor opens on choice 0 and the state restore
    // switches it.
    for (const auto restored : { false, true })
    {
        SCOPED_TRACE (restored ? "chosen by a state restore from the host's thread" : "chosen when the editor opens");
        setParameter (ParamIds::colorTheme, restored ? 0.0f : (float) zembDarkChoice);

        NewProjectAudioProcessorEditor editor (processor);
        auto& box = VelmoraFDS::UI::GlobalSectionProbe { EditorProbe::global (editor) }.themeControl().comboBox;
        auto* text = labelChildOf (box);
        ASSERT_NE (text, nullptr);

        if (restored)
        {
            ASSERT_EQ (text->getText(), "FDS");
            // The restore runs on another thread and is joined before the label is checked. The
            // label only changes once the message loop runs, which the wait below allows.
            std::thread host ([&] { processor.setStateInformation (zembDarkState.getData(), (int) zembDarkState.getSize()); });
            host.join();
            ASSERT_TRUE (runMessageLoopUntil ([text] { return text->getText() == "ZEMB Dark"; }));
        }

        expectItemShownWhole (box, "ZEMB Dark");

        // Where the framework puts the ellipsis when it draws the item at the box's usual font;
        // the letters of "ark" reach well above the dots.
        const auto strip = stripAboveEllipsis (text->getLookAndFeel().getComboBoxFont (box), text->getText(),
                                               textAreaOf (*text).toFloat(), text->getJustificationType(), minimumScaleOf (*text));
        // The pixel check below only means something if the usual font would cut the item.
        ASSERT_TRUE (strip.has_value()) << "at the usual font the item is no longer cut";
        const auto aboveTheDots = box.getLocalArea (text, *strip);

        const auto image = renderComponent (box);
        const auto fill = EditorProbe::lookAndFeel (editor).getPalette().buttonFill;
        // A pixel counts when some channel is more than 60 away from the button fill. More than
        // six such pixels means letters are drawn where the dots would start at the usual font.
        EXPECT_GT (countPixelsDifferentFrom (image, aboveTheDots, fill, 60), 6)
            << "no letters in " << aboveTheDots.toString() << ", where the ellipsis starts";
    }
}
