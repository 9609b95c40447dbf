#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VelmoraFDS::UI
{
inline constexpr const char* presetFilePattern = "*.xml";
inline constexpr const char* defaultPresetFileName = "VelmoraTonvik.xml";

inline constexpr int savePresetDialogFlags = juce::FileBrowserComponent::saveMode
                                           | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting;
inline constexpr int loadPresetDialogFlags = juce::FileBrowserComponent::openMode
                                           | juce::FileBrowserComponent::canSelectFiles;

// A chooser that lists preset files and starts at the given file or folder, using the
// platform's own dialog where there is one.
std::unique_ptr<juce::FileChooser> createPresetChooser (const juce::String& title, const juce::File& startLocation);

// Where both preset dialogs open: the remembered folder while it still exists, else Documents.
juce::File presetStartFolder();
} // namespace VelmoraFDS::UI
