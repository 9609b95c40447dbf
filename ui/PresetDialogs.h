#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VelmoraFDS::UI
{
// The dialogs behind the preset buttons: the platform's file chooser and a warning box.
// This object owns whatever it has open. Destroying it closes that unanswered, and opening
// a file dialog closes an earlier one the same way, so no answer can arrive for an owner
// that is gone. Tests answer in place of the user through a derived class.
class PresetDialogs
{
public:
    // The chosen file, or the empty file when the user cancelled.
    using FileChosen = std::function<void (const juce::File&)>;

    PresetDialogs();
    virtual ~PresetDialogs();

    // Returns at once; onChosen runs on the message thread once the user has answered.
    virtual void chooseFile (const juce::String& title, const juce::File& startLocation, int flags, FileChosen onChosen);

    // A warning with a single "OK" button, not tied to any component; returns at once.
    virtual void showWarning (const juce::String& title, const juce::String& message);

private:
    std::unique_ptr<juce::AlertWindow> warningBox;
    // Destroyed first: a chooser drops its callback before it closes its dialog.
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDialogs)
};
} // namespace VelmoraFDS::UI
