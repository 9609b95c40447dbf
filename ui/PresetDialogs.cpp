#include "ui/PresetDialogs.h"

#include "ui/PresetChooser.h"

namespace VelmoraFDS::UI
{
PresetDialogs::PresetDialogs() = default;
PresetDialogs::~PresetDialogs() = default;

void PresetDialogs::chooseFile (const juce::String& title, const juce::File& startLocation, int flags, FileChosen onChosen)
{
    presetChooser = createPresetChooser (title, startLocation);
    presetChooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
    {
        if (onChosen)
            onChosen (chooser.getResult());
    });
}

void PresetDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    // Built as the framework's asynchronous message box builds it, but held here rather than
    // left to delete itself, so it cannot outlive the editor that opened it.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    warningBox.reset (lookAndFeel.createAlertWindow (title, message, TRANS ("OK"), {}, {},
                                                     juce::MessageBoxIconType::WarningIcon, 1, nullptr));

    // The modal manager runs this later, possibly after the box is gone.
    juce::Component::SafePointer<juce::Component> box (warningBox.get());
    warningBox->enterModalState (true, juce::ModalCallbackFunction::create ([box] (int)
    {
        if (box != nullptr)
            box->setVisible (false);
    }), false);
}
} // namespace VelmoraFDS::UI
