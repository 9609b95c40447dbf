/*
 * Records what the code under test asks of its preset dialogs in a DialogScript it shares with the
 * test. The test later reads the requests and warnings, or answers a file request through answer;
 * dialogsExist is true only while the dialogs exist.
 */
#include "ScriptedPresetDialogs.h"

#include <gtest/gtest.h>

void DialogScript::answer (const juce::File& chosen) const
{
    ASSERT_FALSE (requests.empty()) << "no dialog was opened";
    // Only the newest request is answered, and it stays in the list.
    requests.back().onChosen (chosen);
}

ScriptedPresetDialogs::ScriptedPresetDialogs (std::shared_ptr<DialogScript> scriptToUse)
    : script (std::move (scriptToUse))
{
    script->dialogsExist = true;
}

ScriptedPresetDialogs::~ScriptedPresetDialogs()
{
    script->dialogsExist = false;
}

void ScriptedPresetDialogs::chooseFile (const juce::String& title, const juce::File& startLocation, int flags, FileChosen onChosen)
{
    script->requests.push_back ({ title, startLocation, flags, std::move (onChosen) });
}

void ScriptedPresetDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    script->warnings.push_back ({ title, message });
}
