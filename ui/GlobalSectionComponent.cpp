/*
 * Lays out and drives the editor's global strip: three parameter sliders in a left column three
 * quarters wide, and on the right the Load and Save buttons sharing the first row, then the theme
 * selector and the lowpass switch. Each button opens a file dialog through the dialogs object and
 * returns at once. The dialog's completion then saves or loads through the processor's parameter
 * tree, warns on failure, and remembers the preset's folder. A successful load also reapplies
 * polyphony and runs the optional loaded callback. Theme selections are copied into the settings
 * file.
 */
#include "ui/GlobalSectionComponent.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "processor/PresetFile.h"
#include "processor/SettingsStore.h"
#include "ui/PresetChooser.h"
#include "ui/SectionLayout.h"

namespace VelmoraFDS::UI
{
namespace
{
using namespace SectionLayout;

constexpr int columnGap = 40;
constexpr int buttonInset = 2;

const char* const saveDialogTitle = "Save preset";
const char* const loadDialogTitle = "Load preset";
} // namespace

// A null dialogs argument is replaced by a default PresetDialogs, so every later dialogs-> call
// has an object to use.
GlobalSectionComponent::GlobalSectionComponent (NewProjectAudioProcessor& processorToUse, std::function<void()> presetLoaded,
                                                std::unique_ptr<PresetDialogs> dialogsToUse)
    : processor (processorToUse),
      onPresetLoaded (std::move (presetLoaded)),
      sectionLabel ("Global"),
      gainControl (processorToUse.apvts, ParamIds::gain, "Gain", false),
      polyphonyControl (processorToUse.apvts, ParamIds::polyphony, "Polyphony", false),
      bendControl (processorToUse.apvts, ParamIds::bendRange, "Bend", false),
      themeControl (processorToUse.apvts, ParamIds::colorTheme, "Theme"),
      lowpassControl (processorToUse.apvts, ParamIds::lowpassEnabled, "LPF"),
      dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : std::make_unique<PresetDialogs>())
{
    for (auto* child : std::initializer_list<juce::Component*> { &sectionLabel, &gainControl, &polyphonyControl, &bendControl,
                                                                 &loadButton, &saveButton, &themeControl, &lowpassControl })
        addAndMakeVisible (child);

    loadButton.onClick = [this] { showLoadDialog(); };
    saveButton.onClick = [this] { showSaveDialog(); };

    // Set after the attachment's first selection, so opening the editor writes nothing.
    themeControl.comboBox.onChange = [this] { storeThemeIndexSetting(); };
}

GlobalSectionComponent::~GlobalSectionComponent() = default;

void GlobalSectionComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Each band takes only the height still left, so when the component is shorter than its full
    // layout the lower rows shrink to zero rather than spill past the bottom.
    const auto hh = juce::jmin (h, headingHeight);
    sectionLabel.setBounds (0, 0, w, hh);

    const auto gap = juce::jmin (h - hh, headingGap);
    auto heightLeft = h - hh - gap;

    const auto takeRow = [&heightLeft]
    {
        const auto rowH = juce::jmin (rowHeight, heightLeft);
        heightLeft -= rowH;
        return rowH;
    };

    const auto r1 = takeRow();
    const auto r2 = takeRow();
    const auto r3 = takeRow();
    const auto y1 = hh + gap;
    const auto y2 = y1 + r1;
    const auto y3 = y2 + r2;

    const auto lw = juce::jmin (w, (3 * w) / 4);
    gainControl.setBounds (0, y1, lw, r1);
    polyphonyControl.setBounds (0, y2, lw, r2);
    bendControl.setBounds (0, y3, lw, r3);

    // With w 400: lw is 300, rightGap is 40, x0 is 340 and rw is 60, so Load and Save each get 30
    // less 4 for the insets, at x 342 and 372.
    const auto rightGap = juce::jmin (w - lw, columnGap);
    const auto x0 = lw + rightGap;
    const auto rw = w - lw - rightGap;
    // Save takes rw - half, so an odd width's extra pixel goes to Save: with rw 61, Load gets 30
    // and Save gets 31, each before the insets.
    const auto half = juce::jmin (rw, rw / 2);
    // Clamped so a row thinner than twice the inset gives zero-height buttons rather than a
    // negative height.
    const auto buttonHeight = juce::jmax (r1 - 2 * buttonInset, 0);

    loadButton.setBounds (x0 + buttonInset, y1 + buttonInset, juce::jmax (half - 2 * buttonInset, 0), buttonHeight);
    saveButton.setBounds (x0 + half + buttonInset, y1 + buttonInset, juce::jmax (rw - half - 2 * buttonInset, 0), buttonHeight);
    themeControl.setBounds (x0, y2, rw, r2);
    lowpassControl.setBounds (x0, y3, rw, r3);
}

void GlobalSectionComponent::showSaveDialog()
{
    // The dialog finishes later; if the section has been deleted by then, the SafePointer reads
    // null and the completion does nothing.
    const SafePointer<GlobalSectionComponent> section (this);

    dialogs->chooseFile (saveDialogTitle, presetStartFolder().getChildFile (defaultPresetFileName), savePresetDialogFlags,
                         [section] (const juce::File& file)
                         {
                             if (section != nullptr)
                                 section->savePresetToFile (file);
                         });
}

void GlobalSectionComponent::showLoadDialog()
{
    const SafePointer<GlobalSectionComponent> section (this);

    dialogs->chooseFile (loadDialogTitle, presetStartFolder(), loadPresetDialogFlags,
                         [section] (const juce::File& file)
                         {
                             if (section != nullptr)
                                 section->loadPresetFromFile (file);
                         });
}

void GlobalSectionComponent::savePresetToFile (const juce::File& file)
{
    // A cancelled dialog hands back the empty file, which returns here with no write and no
    // warning.
    if (file == juce::File())
        return;

    if (! writePresetFile (processor.apvts, file))
    {
        dialogs->showWarning ("Save failed", "Could not write the preset file.");
        return;
    }

    // The folder is stored only after a successful write, so a failed save leaves the next
    // dialog's start folder as it was.
    saveLastPresetDirectory (file.getParentDirectory());
}

void GlobalSectionComponent::loadPresetFromFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    if (! readPresetFile (processor.apvts, file))
    {
        dialogs->showWarning ("Load failed", "Could not read the preset file.");
        return;
    }

    // Reached only after a successful read, once the tree holds the loaded values; the callback
    // runs last, after polyphony and the folder are updated.
    processor.applyPolyphony();
    saveLastPresetDirectory (file.getParentDirectory());

    if (onPresetLoaded)
        onPresetLoaded();
}

void GlobalSectionComponent::storeThemeIndexSetting()
{
    // The attachment has already moved the selection into the parameter.
    const auto* theme = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (ParamIds::colorTheme));

    // If the theme parameter is missing or is not a choice parameter, nothing is stored.
    if (theme == nullptr)
        return;

    auto settings = openSettingsFile();
    // Clamped so the stored index stays within 0 to maxColorThemeIndex.
    settings.setValue (SettingsKeys::colorThemeIndex, juce::jlimit (0, maxColorThemeIndex, theme->getIndex()));
    settings.saveIfNeeded();
}
} // namespace VelmoraFDS::UI
