#include "ui/PresetChooser.h"

#include "processor/SettingsStore.h"

namespace VelmoraFDS::UI
{
juce::File presetStartFolder()
{
    const auto remembered = loadLastPresetDirectory();

    if (remembered.exists())
        return remembered;

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace VelmoraFDS::UI
