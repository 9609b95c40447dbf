#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "processor/CheckedPropertiesFile.h"

// The per-user settings file: opened afresh for every read or write and closed at once,
// so each use sees what is on disk, including what another instance wrote.
namespace SettingsKeys
{
inline constexpr const char* colorThemeIndex = "colorThemeIndex";
inline constexpr const char* lastPresetDirectory = "lastPresetDirectory";
} // namespace SettingsKeys

juce::PropertiesFile::Options settingsFileOptions();

// Where the file lives. On Linux that is where Linux programs keep per-user settings,
// $XDG_CONFIG_HOME/Zemb (~/.config/Zemb when the variable is unset or not an absolute
// path), rather than the framework's folder directly in the home folder; elsewhere it is
// the framework's place for the options above. Read afresh on every call.
juce::File settingsFileLocation();

// Checked before anything of it is used: a damaged file reads as empty and is replaced by
// the next save. The framework's properties file is neither copyable nor movable; C++17's
// guaranteed elision still lets it be returned by value and built in the caller's storage.
CheckedPropertiesFile openSettingsFile();

// The remembered preset folder, or the empty file when none is stored or it no longer
// names an existing folder.
juce::File loadLastPresetDirectory();

// Remembers an existing folder; anything else leaves the settings file untouched.
void saveLastPresetDirectory (const juce::File& directory);
