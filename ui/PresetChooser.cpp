/*
 * Builds the preset file choosers and picks where they open: the remembered directory, or else the
 * user's Documents folder.
 */
#include "ui/PresetChooser.h"

#include "processor/SettingsStore.h"

namespace VelmoraFDS::UI
{
std::unique_ptr<juce::FileChooser> createPresetChooser (const juce::String& title, const juce::File& startLocation)
{
    return std::make_unique<juce::FileChooser> (title, startLocation, presetFilePattern);
}

juce::File presetStartFolder()
{
    const auto remembered = loadLastPresetDirectory();

    // A remembered folder that has since gone falls back too.
    if (remembered.exists())
        return remembered;

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace VelmoraFDS::UI
