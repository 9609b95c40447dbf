#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
inline constexpr const char* presetFilePattern = "*.xml";
inline constexpr const char* defaultPresetFileName = "VelmoraTonvik.xml";

inline constexpr int savePresetDialogFlags = juce::FileBrowserComponent::saveMode
                                           | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting;
inline constexpr int loadPresetDialogFlags = juce::FileBrowserComponent::openMode
                                           | juce::FileBrowserComponent::canSelectFiles;

// Where both preset dialogs open: the remembered folder while it still exists, else Documents.
juce::File presetStartFolder();
} // namespace VelmoraFDS::UI
