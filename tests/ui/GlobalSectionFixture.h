#pragma once

#include <functional>
#include <memory>

#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"
#include "ScriptedPresetDialogs.h"
#include "UiTestSupport.h"
#include "ui/GlobalSectionComponent.h"

// A Global section on the fixture's processor, with scripted dialogs and a counted
// onPresetLoaded that also runs whatever the test puts into whilePresetLoads.
class GlobalSectionTest : public UiTest
{
protected:
    using Section = VelmoraFDS::UI::GlobalSectionComponent;
    using Access = GlobalSectionTestAccess;

    GlobalSectionTest();
    ~GlobalSectionTest() override;

    // The section plus its dialogs' script, for a processor of the test's own.
    std::unique_ptr<Section> makeSection (NewProjectAudioProcessor& target, std::shared_ptr<DialogScript> dialogScript,
                                          std::function<void()> onPresetLoaded);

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
