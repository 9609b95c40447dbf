#pragma once

#include <functional>
#include <memory>

#include "ProcessorTestSupport.h"
#include "ScriptedPresetDialogs.h"
#include "StateTestSupport.h"
#include "UiTestSupport.h"
#include "ui/GlobalSectionComponent.h"

namespace VelmoraFDS::UI
{
// The section's children as the tests look at them.
struct GlobalSectionProbe
{
    GlobalSectionComponent& section;

    SectionLabel& sectionLabel() const { return section.sectionLabel; }
    HorizontalSliderControl& gainControl() const { return section.gainControl; }
    HorizontalSliderControl& polyphonyControl() const { return section.polyphonyControl; }
    HorizontalSliderControl& bendControl() const { return section.bendControl; }
    juce::TextButton& loadButton() const { return section.loadButton; }
    juce::TextButton& saveButton() const { return section.saveButton; }
    ChoiceControl& themeControl() const { return section.themeControl; }
    ToggleSwitchControl& lowpassControl() const { return section.lowpassControl; }
};
} // namespace VelmoraFDS::UI

// A Global section on the fixture's processor, with scripted dialogs and a counted
// onPresetLoaded that also runs whatever the test puts into whilePresetLoads.
class GlobalSectionTest : public UiTest
{
protected:
    using Section = VelmoraFDS::UI::GlobalSectionComponent;
    using Probe = VelmoraFDS::UI::GlobalSectionProbe;

    GlobalSectionTest();
    ~GlobalSectionTest() override;

    // The section plus its dialogs' script, for a processor of the test's own.
    std::unique_ptr<Section> makeSection (NewProjectAudioProcessor& target, std::shared_ptr<DialogScript> dialogScript,
                                          std::function<void()> onPresetLoaded);

    Probe probe() const { return { *section }; }

    // The buttons as the user presses them (the click arrives through the message queue).
    void clickSave();
    void clickLoad();

    void saveAs (const juce::File& file);
    void load (const juce::File& file);

    juce::File makeFolder (const juce::String& relativePath) const;

    // The settings file's pairs, read without the framework's properties class.
    juce::StringPairArray storedSettings() const;

    std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>();
    int presetsLoaded = 0;
    std::function<void()> whilePresetLoads;
    std::unique_ptr<Section> section;
};
