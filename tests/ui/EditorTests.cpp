#include "UiTestSupport.h"
#include "EditorProbe.h"

#include "engine/ParameterIds.h"
#include "ui/ThemePalette.h"

#include <memory>

namespace
{
using Rect = juce::Rectangle<int>;
using VelmoraFDS::UI::makeThemePalette;
using VelmoraFDS::UI::themeIdForChoiceIndex;

juce::Colour backgroundOfTheme (int choiceIndex)
{
    return makeThemePalette (themeIdForChoiceIndex[(size_t) choiceIndex]).background;
}

juce::Colour shownBackground (NewProjectAudioProcessorEditor& editor)
{
    return renderComponent (editor).getPixelAt (5, 5);
}

using Editor = UiTest;
} // namespace

TEST_F (Editor, ProcessorCreatesThisEditorAt800By726WithTheSectionsInPlace)
{
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<NewProjectAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 726));
    EXPECT_EQ (EditorProbe::carrier (*editor).getBounds(), Rect (10, 140, 458, 566));
}

TEST_F (Editor, HostCannotResizeTheWindowAndThereIsNoResizeCorner)
{
    NewProjectAudioProcessorEditor editor (processor);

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

    EXPECT_EQ (&editor.getLookAndFeel(), &ownLook);
    EXPECT_EQ (&EditorProbe::carrier (editor).attackControl.slider.getLookAndFeel(), &ownLook);
}

TEST_F (Editor, OpensInTheStoredThemeAndFollowsThemeChangesOnTheMessageThread)
{
    setParameter (ParamIds::colorTheme, 3.0f);
    NewProjectAudioProcessorEditor editor (processor);
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (3), 0));

    // The theme box, a preset load or a state restore: applied at once, size unchanged.
    setParameter (ParamIds::colorTheme, 1.0f);
    EXPECT_TRUE (coloursNear (EditorProbe::lookAndFeel (editor).getPalette().background, backgroundOfTheme (1), 0));
    EXPECT_TRUE (coloursNear (shownBackground (editor), backgroundOfTheme (1), 0));
    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, 726));
}

TEST_F (Editor, HostAutomationOfTheThemeFromItsOwnThreadIsAppliedOnTheMessageThread)
{
    NewProjectAudioProcessorEditor editor (processor);

    setParameterFromAnotherThread (ParamIds::colorTheme, 6.0f);
    EXPECT_TRUE (coloursNear (EditorProbe::lookAndFeel (editor).getPalette().background, backgroundOfTheme (0), 0))
        << "the host's thread never touches the look-and-feel";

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
    EXPECT_TRUE (coloursNear (shownBackground (*second), backgroundOfTheme (2), 0));

    EditorProbe::lookAndFeel (*second).setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::red);
    dispatchPendingMessages();
    EXPECT_TRUE (coloursNear (shownBackground (*second), juce::Colours::red, 0))
        << "the closed editor's update ran after all";
}
