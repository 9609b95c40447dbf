#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ui/PresetDialogs.h"

// What the section asked of its dialogs, kept apart from them so a test can still look
// (and answer late) after the section and its dialogs are gone.
struct DialogScript
{
    struct FileRequest
    {
        juce::String title;
        juce::File startLocation;
        int flags = 0;
        VelmoraFDS::UI::PresetDialogs::FileChosen onChosen;
    };

    struct Warning
    {
        juce::String title;
        juce::String message;
    };

    std::vector<FileRequest> requests;
    std::vector<Warning> warnings;
    bool dialogsExist = false;

    // Answers the latest file dialog as the user would: a file, or juce::File() for Cancel.
    void answer (const juce::File& chosen) const;
};

// Stands in for the platform's dialogs: records every request and shows nothing.
class ScriptedPresetDialogs final : public VelmoraFDS::UI::PresetDialogs
{
public:
    explicit ScriptedPresetDialogs (std::shared_ptr<DialogScript> script);
    ~ScriptedPresetDialogs() override;

    void chooseFile (const juce::String& title, const juce::File& startLocation, int flags, FileChosen onChosen) override;
    void showWarning (const juce::String& title, const juce::String& message) override;

private:
    std::shared_ptr<DialogScript> script;
};
