#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "processor/NewProjectAudioProcessor.h"
#include "ui/ChoiceControl.h"
#include "ui/HorizontalSliderControl.h"
#include "ui/PresetDialogs.h"
#include "ui/SectionLabel.h"
#include "ui/ToggleSwitchControl.h"

namespace VelmoraFDS::UI
{
// The strip along the top of the editor: gain, polyphony and bend range on the left; the
// preset buttons, the colour-theme selector and the lowpass switch on the right. It paints
// nothing of its own.
class GlobalSectionComponent : public juce::Component
{
public:
    // onPresetLoaded (may be empty) runs after every successful preset load. Without
    // dialogs of its own the section uses the platform's.
    GlobalSectionComponent (NewProjectAudioProcessor& processor, std::function<void()> onPresetLoaded,
                            std::unique_ptr<PresetDialogs> dialogs = nullptr);
    ~GlobalSectionComponent() override;

    void resized() override;

    // What the Save and Load buttons do: open the dialog and return at once.
    void showSaveDialog();
    void showLoadDialog();

private:
    // The dialogs' completions, with the chosen file or the empty file for a cancel.
    void savePresetToFile (const juce::File& file);
    void loadPresetFromFile (const juce::File& file);

    // The theme selector's change handler: remembers "colorTheme" in the settings file.
    void storeThemeIndexSetting();

    NewProjectAudioProcessor& processor;
    std::function<void()> onPresetLoaded;

    SectionLabel sectionLabel;
    HorizontalSliderControl gainControl;
    HorizontalSliderControl polyphonyControl;
    HorizontalSliderControl bendControl;
    juce::TextButton loadButton { "Load" };
    juce::TextButton saveButton { "Save" };
    ChoiceControl themeControl;
    ToggleSwitchControl lowpassControl;

    // Last, so it goes first: an open dialog or message box closes before anything it
    // could report to.
    std::unique_ptr<PresetDialogs> dialogs;

    friend struct GlobalSectionProbe; // the tests reach the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalSectionComponent)
};
} // namespace VelmoraFDS::UI
