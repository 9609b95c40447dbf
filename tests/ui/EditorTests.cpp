/*
 * Exercises the plugin editor against a live processor: its fixed layout, the height it takes from
 * the modulator section, and the look-and-feel it hands to its children. It also follows theme
 * changes from the message thread, host threads, state restores and preset loads through to the
 * drawn background and the settings file. Parameters are set through the UiTest fixture. Anything
 * posted to the message thread only shows after dispatchPendingMessages or a runMessageLoop
 * helper. The EditorPresets fixture builds its editor with scripted file dialogs, so save and load
 * run without a user, and a recorder of repaint requests stands in for the window.
 */
#include "UiTestSupport.h"
#include "EditorProbe.h"
#include "GlobalSectionTestSupport.h"
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "ui/ThemePalette.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;
using VelmoraFDS::UI::makeThemePalette;
using VelmoraFDS::UI::themeIdForChoiceIndex;

// Expected background of a theme choice, built with makeThemePalette for that choice; the index
// goes unchecked into themeIdForChoiceIndex, so only valid choice indices may be passed.
juce::Colour backgroundOfTheme (int choiceIndex)
{
    return makeThemePalette (themeIdForChoiceIndex[(size_t) choiceIndex]).background;
}

// Renders the editor and samples pixel (5, 5), which lies in the 10 px margin above and left of
// the global section at (10, 10), so it shows the editor's own background rather than a section's.
juce::Colour shownBackground (NewProjectAudioProcessorEditor& editor)
{
    return renderComponent (editor).getPixelAt (5, 5);
}

// The "colorThemeIndex" text in the settings file, read without the framework's
// properties class; empty when there is none.
std::string storedThemeIndex (const ScopedTemporaryHome& home)
{
    // parseXML yields null for a missing or unreadable file, and a file without the key finds no
    // child; both end in the empty string below.
    if (const auto xml = juce::parseXML (home.settingsFile()))
        if (const auto* value = xml->getChildByAttribute ("name", SettingsKeys::colorThemeIndex))
            return value->getStringAttribute ("val").toStdString();

    return {};
}

// Stands in for the editor's window: it records every area the editor asks to have
// repainted (without a window, repaint requests go nowhere else to be seen).
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& areasToFill, juce::Component& ownerToUse)
        : areas (areasToFill), owner (ownerToUse) {}

    void paint (juce::Graphics&) override {}
    // A full invalidation is stored as the owner's whole local bounds, so it passes the
    // containment check in ThemeChangeRepaintsTheWholeEditor just as a repaint of the whole area
    // would.
    bool invalidateAll() override { areas.push_back (owner.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}

private:
    // References into the test's vector: the test detaches the recorder before that vector goes
    // out of scope.
    std::vector<juce::Rectangle<int>>& areas;
    juce::Component& owner;
};

using Editor = UiTest;
} // namespace

// Layout worked through: global ends at y 124; both lower sections start at 140, carrier 458 wide
// ends at 468, modulator starts 16 px later at 484 and ends at 790 leaving 10 px; their 566 height
// ends at 706, 20 px above the bottom.
TEST_F (Editor, ProcessorCreatesThisEditorAt800By726WithTheSectionsInPlace)
{
    // createEditor hands over ownership; the unique_ptr deletes the editor at the end of the test.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<NewProjectAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 726));
    EXPECT_EQ (EditorProbe::global (*editor).getBounds(), Rect (10, 10, 780, 114));
    EXPECT_EQ (EditorProbe::carrier (*editor).getBounds(), Rect (10, 140, 458, 566));
    EXPECT_EQ (EditorProbe::modulator (*editor).getBounds(), Rect (484, 140, 306, 566));
}

TEST_F (Editor, HeightFollowsTheModulatorsPreferredHeightRaisedToTheCarriersNaturalOne)
{
    // Expected sizes: the section height is the larger of the preferred height and 536, plus 30,
    // and the window is 160 taller; 492 gives 566 and 726, 540 gives 570 and 730.
    struct SizeCase { int waveType; int preferred; int height; };
    // 492 is raised to the carrier's 536; Custom's 540 is taken as it is.
    for (const auto c : { SizeCase { 0, 492, 726 }, SizeCase { 5, 492, 726 }, SizeCase { 6, 540, 730 } })
    {
        // Set before the editor is built, so it opens straight into this wave type's layout.
        setParameter (ParamIds::modWaveType, (float) c.waveType);
        NewProjectAudioProcessorEditor editor (processor);
        const auto where = "wave type " + std::to_string (c.waveType);

        EXPECT_EQ (EditorProbe::modulator (editor).getPreferredHeight(), c.preferred) << where;
        EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, c.height)) << where;
        EXPECT_EQ (EditorProbe::global (editor).getBounds(), Rect (10, 10, 780, 114)) << where;
        EXPECT_EQ (EditorProbe::carrier (editor).getBounds(), Rect (10, 140, 458, c.height - 160)) << where;
        EXPECT_EQ (EditorProbe::modulator (editor).getBounds(), Rect (484, 140, 306, c.height - 160)) << where;
    }
}

TEST_F (Editor, ChoosingCustomGrowsTheWindowAndLeavingItShrinksItBack)
{
    NewProjectAudioProcessorEditor editor (processor);
    // Made visible because hit-testing skips invisible components, and the synthetic click has to
    // reach the button.
    editor.setVisible (true);
    auto& modulator = EditorProbe::modulator (editor);

    // The user clicks "Custom", the seventh wave-type button.
    juce::ToggleButton* custom = nullptr;
    // Only direct children of the modulator section are searched, matched by their text.
    for (auto* child : modulator.getChildren())
        if (auto* button = dynamic_cast<juce::ToggleButton*> (child); button != nullptr && button->getButtonText() == "Custom")
            custom = button;
    ASSERT_NE (custom, nullptr);

    SyntheticMouse mouse (editor);
    // The mouse works in editor coordinates, so the button's centre is converted out of the
    // button's own space.
    mouse.click (editor.getLocalPoint (custom, custom->getLocalBounds().getCentre()).toFloat());
    EXPECT_EQ (plainValue (ParamIds::modWaveType), 6.0f);
    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, 730));
    EXPECT_EQ (modulator.getBounds(), Rect (484, 140, 306, 570));
    EXPECT_EQ (EditorProbe::global (editor).getBounds(), Rect (10, 10, 780, 114)) << "the top strip stays put";

    // The host takes it back to Sine from its own thread: the section follows on the
    // message thread, and the window with it.
    setParameterFromAnotherThread (ParamIds::modWaveType, 2.0f);
    // The host's change reaches the section only through a posted message, so the loop is pumped
    // until the height drops back to 726.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getHeight() == 726; }));
    EXPECT_EQ (modulator.getBounds(), Rect (484, 140, 306, 566));
    EXPECT_EQ (EditorProbe::carrier (editor).getBounds(), Rect (10, 140, 458, 566));
}

TEST_F (Editor, HostCannotResizeTheWindowAndThereIsNoResizeCorner)
{
    NewProjectAudioProcessorEditor editor (processor);

    // Besides the flag, the constrainer's minimums must be 0 and no direct child may be a resize
    // corner.
    EXPECT_FALSE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 0);
    EXPECT_EQ (constrainer->getMinimumHeight(), 0);

    for (auto* child : editor.getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableCornerComponent*> (child), nullptr);
}

TEST_F (Editor, EveryChildDrawsWithTheEditorsLookAndFeel)
{
    NewProjectAudioProcessorEditor editor (processor);
    auto& ownLook = EditorProbe::lookAndFeel (editor);

    // Compared by address: the very object the editor uses must be reached by a carrier slider and
    // by the global section's load button.
    EXPECT_EQ (&editor.getLookAndFeel(), &ownLook);
    EXPECT_EQ (&EditorProbe::carrier (editor).attackControl.slider.getLookAndFeel(), &ownLook);
    EXPECT_EQ (&VelmoraFDS::UI::GlobalSectionProbe { EditorProbe::global (editor) }.loadButton().getLookAndFeel(), &ownLook);
}

TEST_F (Editor, OpensInTheStoredThemeAndFollowsThemeChangesOnTheMessageThread)
{
    // Set before construction, so the first render must already show theme 3.
    setParameter (ParamIds::colorTheme, 3.0f);
    NewProjectAudioProcessorEditor editor (processor);
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (3), 0));

    // The theme box, a preset load or a state restore: applied at once, size unchanged.
    setParameter (ParamIds::colorTheme, 1.0f);
    // No messages are pumped here: a change made on the message thread must reach both the palette
    // and the render at once.
    EXPECT_TRUE (coloursNear (EditorProbe::lookAndFeel (editor).getPalette().background, backgroundOfTheme (1), 0));
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (1), 0));
    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, 726));
}

TEST_F (Editor, ThemeChangeRepaintsTheWholeEditor)
{
    NewProjectAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    std::vector<Rect> repainted;
    editor.setCachedComponentImage (new RepaintRecorder (repainted, editor)); // owned by the editor
    const auto wholeEditorRepainted = [&]
    {
        // Only a rectangle covering the whole editor counts; partial repaints of sections do not.
        return std::any_of (repainted.begin(), repainted.end(), [&] (const Rect& r) { return r.contains (editor.getLocalBounds()); });
    };

    // Flushes and then forgets whatever repaints opening the editor produced, so only the theme
    // change's requests are judged.
    dispatchPendingMessages();
    repainted.clear();
    setParameter (ParamIds::colorTheme, 2.0f);
    EXPECT_TRUE (wholeEditorRepainted()) << "a change on the message thread";

    repainted.clear();
    setParameterFromAnotherThread (ParamIds::colorTheme, 5.0f);
    // From another thread the repaint comes only once the posted update is dispatched.
    dispatchPendingMessages();
    EXPECT_TRUE (wholeEditorRepainted()) << "a change from the host's thread";

    // Deletes the recorder while repainted still exists; the editor outlives that vector, and a
    // recorder left attached would write into it after it is gone.
    editor.setCachedComponentImage (nullptr);
}

TEST_F (Editor, RestoredStateWithAnotherThemeIsShownAndRemembered)
{
    // State captured with theme 5, then the live parameter moved to 0, so the restore below is a
    // real change.
    setParameter (ParamIds::colorTheme, 5.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    setParameter (ParamIds::colorTheme, 0.0f);

    NewProjectAudioProcessorEditor editor (processor);
    // Opening the editor alone writes no settings file, so the later "5" can only come from the
    // restore.
    ASSERT_FALSE (temporaryHome.settingsFile().exists());

    processor.setStateInformation (state.getData(), (int) state.getSize());
    dispatchPendingMessages();
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (5), 0));
    EXPECT_EQ (storedThemeIndex (temporaryHome), "5");

    // As most hosts restore: from a thread of their own.
    setParameter (ParamIds::colorTheme, 1.0f);
    // A theme change on the message thread also updates the stored index, leaving a known "1"
    // before the threaded restore.
    dispatchPendingMessages();
    ASSERT_EQ (storedThemeIndex (temporaryHome), "1");
    // The restore runs on a separate thread joined before pumping, so any editor update it
    // triggers has to arrive by a posted message.
    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
    dispatchPendingMessages();
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (5), 0));
    EXPECT_EQ (storedThemeIndex (temporaryHome), "5");
}

TEST_F (Editor, OpcodeErrorShownOnOpeningTakesTheAccentOfTheThemeTheEditorOpensWith)
{
    setParameter (ParamIds::modWaveType, 6.0f);
    setParameter (ParamIds::modCustomOpcodesActive, 0.0f); // Custom with nothing to show: an error

    // Each of the choice indices 0 to 6 gets its own freshly built editor, so the label's colour
    // is the one taken at opening, not through a later theme change.
    for (int theme = 0; theme < 7; ++theme)
    {
        SCOPED_TRACE ("colorTheme " + std::to_string (theme));
        setParameter (ParamIds::colorTheme, (float) theme);
        const auto accent = makeThemePalette (themeIdForChoiceIndex[(size_t) theme]).accent;

        NewProjectAudioProcessorEditor editor (processor);
        const auto image = renderComponent (editor);
        const auto& label = VelmoraFDS::UI::ModulatorSectionProbe { EditorProbe::modulator (editor) }.opcodeErrorLabel();

        // Both must be visible, or the pixel count below would measure nothing the label drew.
        ASSERT_TRUE (label.isVisible() && EditorProbe::modulator (editor).isVisible());
        EXPECT_EQ (label.getText(), "Expected 32 digits (0-7), got 0.");
        EXPECT_EQ (describeColour (label.findColour (juce::Label::textColourId)), describeColour (accent));
        // Beyond the colour setting, more than 10 rendered pixels in the label's area must lie
        // within 40 of the accent.
        EXPECT_GT (countPixelsNear (image, editor.getLocalArea (&label, label.getLocalBounds()), accent, 40), 10);
    }
}

TEST_F (Editor, BoxesThatCopyTheirColoursOpenInTheStoredTheme)
{
    // Japan: dark text on yellow drop-down boxes, dark red text on pale value boxes.
    setParameter (ParamIds::colorTheme, 3.0f);
    NewProjectAudioProcessorEditor editor (processor);
    const auto palette = makeThemePalette (themeIdForChoiceIndex[3]);
    auto& carrier = EditorProbe::carrier (editor);

    // The combo box's first child is taken as its text label; the cast fails the test if it is
    // something else.
    auto* modeText = dynamic_cast<juce::Label*> (carrier.modeControl.comboBox.getChildComponent (0));
    ASSERT_NE (modeText, nullptr);
    EXPECT_TRUE (coloursNear (modeText->findColour (juce::Label::textColourId), palette.buttonText, 0));

    // What a value box shows while the user types into it.
    for (auto* slider : { &carrier.attackControl.slider, &VelmoraFDS::UI::GlobalSectionProbe { EditorProbe::global (editor) }.gainControl().slider })
    {
        // A slider's first child is taken as its value box; checked alike for a carrier slider and
        // the global gain slider.
        auto* valueBox = dynamic_cast<juce::Label*> (slider->getChildComponent (0));
        ASSERT_NE (valueBox, nullptr);
        EXPECT_TRUE (coloursNear (valueBox->findColour (juce::TextEditor::textColourId), palette.text, 0));
        EXPECT_TRUE (coloursNear (valueBox->findColour (juce::TextEditor::backgroundColourId), palette.fieldBackground, 0));
    }
}

TEST_F (Editor, HostAutomationOfTheThemeFromItsOwnThreadIsAppliedOnTheMessageThread)
{
    NewProjectAudioProcessorEditor editor (processor);

    // Posted from another thread and not yet dispatched, so the palette must still be the default
    // theme 0.
    setParameterFromAnotherThread (ParamIds::colorTheme, 6.0f);
    EXPECT_TRUE (coloursNear (EditorProbe::lookAndFeel (editor).getPalette().background, backgroundOfTheme (0), 0))
        << "the host's thread never touches the look-and-feel";

    // Pumps until the render shows theme 6; the theme change leaves the size alone.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return coloursNear (shownBackground (editor), backgroundOfTheme (6), 0); }));
    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, 726));
}

TEST_F (Editor, ThemeUpdatePostedForAClosedEditorLeavesTheNextEditorAsItOpened)
{
    auto first = std::make_unique<NewProjectAudioProcessorEditor> (processor);
    setParameterFromAnotherThread (ParamIds::colorTheme, 2.0f); // posted, not yet run
    first.reset();

    // On the heap like the first, so it most likely takes the first one's memory: a stale
    // update that still ran would then land on this editor.
    auto second = std::make_unique<NewProjectAudioProcessorEditor> (processor);
    // The second editor reads the parameter when built, so it shows theme 2 without any message
    // being run.
    EXPECT_TRUE (coloursNear (shownBackground (*second), backgroundOfTheme (2), 0));

    // Any reapplication of the theme would replace this red, so red surviving the dispatch shows
    // the first editor's update was dropped.
    EditorProbe::lookAndFeel (*second).setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::red);
    dispatchPendingMessages();
    EXPECT_TRUE (coloursNear (shownBackground (*second), juce::Colours::red, 0))
        << "the closed editor's update ran after all";
}

TEST_F (Editor, OpeningAndClosingWithDefaultParametersTellsTheHostNothing)
{
    {
        NewProjectAudioProcessorEditor editor (processor);
        runMessageLoopFor (100); // the displays' refreshes included
    }
    // Flushes whatever the closed editor left posted, so late notifications are caught too.
    dispatchPendingMessages();

    // The streamed message is only evaluated on failure, when the list is not empty, so front() is
    // valid there.
    EXPECT_TRUE (gestures.events().empty()) << gestures.events().front().parameterId;
}

namespace
{
// An editor whose Global section answers its dialogs from a script, as the user would.
class EditorPresets : public UiTest
{
protected:
    EditorPresets()
    {
        // The editor takes the scripted dialogs, sharing script with the fixture so tests can give
        // answers and read warnings.
        editor = std::make_unique<NewProjectAudioProcessorEditor> (processor, std::make_unique<ScriptedPresetDialogs> (script));
        editor->setVisible (true);
    }

    ~EditorPresets() override
    {
        // Editor destroyed first, and its leftover messages run while script and the fixture still
        // exist.
        editor.reset();
        dispatchPendingMessages();
    }

    VelmoraFDS::UI::GlobalSectionProbe global() const { return { EditorProbe::global (*editor) }; }

    void press (juce::Button& button, const juce::File& answer)
    {
        // triggerClick posts the click, so the first dispatch opens the scripted dialog and the
        // second runs what follows the answer.
        button.triggerClick();
        dispatchPendingMessages();
        script->answer (answer);
        dispatchPendingMessages();
    }

    // Marks what only a new application of the theme and the size would undo.
    void disturbThemeAndSize()
    {
        // A red background and a 700 px height stay in place unless the editor applies theme and
        // size anew.
        EditorProbe::lookAndFeel (*editor).setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::red);
        editor->setSize (800, 700);
    }

    std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>();
    std::unique_ptr<NewProjectAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorPresets, SuccessfulLoadReappliesThemeAndSizeEvenWhenNeitherChanged)
{
    // Saved with the default theme and wave type, so loading it back changes no parameter and only
    // an explicit reapplication can undo the disturbance.
    const auto preset = temporaryHome.home().getChildFile ("same.xml");
    press (global().saveButton(), preset);
    ASSERT_TRUE (preset.existsAsFile());

    disturbThemeAndSize();
    press (global().loadButton(), preset);

    EXPECT_TRUE (script->warnings.empty());
    EXPECT_TRUE (coloursNear (shownBackground (*editor), backgroundOfTheme (0), 0));
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 726));
}

TEST_F (EditorPresets, LoadedPresetBringsItsThemeAndItsModulatorLayout)
{
    // Saved as theme 4 with the Custom wave type, then both reset to 0, so the load has to bring
    // them back: 730 high for Custom, 726 otherwise.
    setParameter (ParamIds::colorTheme, 4.0f);
    setParameter (ParamIds::modWaveType, 6.0f);
    const auto preset = temporaryHome.home().getChildFile ("worldwide-custom.xml");
    press (global().saveButton(), preset);

    setParameter (ParamIds::colorTheme, 0.0f);
    setParameter (ParamIds::modWaveType, 0.0f);
    ASSERT_EQ (editor->getHeight(), 726);

    // The reset already reached the settings file, so the later "4" can only come from the load.
    ASSERT_EQ (storedThemeIndex (temporaryHome), "0");

    press (global().loadButton(), preset);
    EXPECT_TRUE (coloursNear (shownBackground (*editor), backgroundOfTheme (4), 0));
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 730));
    EXPECT_EQ (storedThemeIndex (temporaryHome), "4");
}

TEST_F (EditorPresets, FailedLoadChangesNeitherThemeNorSize)
{
    const auto notAPreset = temporaryHome.home().getChildFile ("notes.xml");
    // Well-formed XML that is not a preset.
    ASSERT_TRUE (notAPreset.replaceWithText ("<NOTES/>"));

    disturbThemeAndSize();
    press (global().loadButton(), notAPreset);

    EXPECT_FALSE (script->warnings.empty()) << "the user is told";
    // The red and the 700 left by disturbThemeAndSize survive, so nothing was reapplied.
    EXPECT_TRUE (coloursNear (shownBackground (*editor), juce::Colours::red, 0));
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 700));
}
