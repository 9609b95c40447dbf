#pragma once

// Free of the test framework: the benchmarks and the fuzzers use it too.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "processor/SettingsStore.h"
#include "ScopedEnvironmentVariable.h"

// Points HOME and XDG_CONFIG_HOME at a fresh empty folder for the lifetime of the object, so
// the settings file and the preset folders the code under test opens live there and the real
// user's files are never touched. The framework resolves every user folder from HOME afresh
// each time (the XDG folders through ~/.config/user-dirs.dirs); the settings store reads
// XDG_CONFIG_HOME afresh on every use, on Linux.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
        : folder (createFolder()),
          homeVariable ("HOME", folder.getFullPathName()),
          configHomeVariable ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName())
    {
    }

    ~ScopedTemporaryHome() { folder.deleteRecursively(); }

    const juce::File& home() const noexcept { return folder; }

    // Where the settings store keeps its file under this home.
    juce::File settingsFile() const { return settingsFileLocation(); }

    void writeSettingsText (const std::string& bytes) const
    {
        const auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    // Stores one key the way the plug-in does: open, set, save, close.
    static void writeSetting (const char* key, const juce::var& value)
    {
        auto settings = openSettingsFile();
        settings.setValue (key, value);
        settings.saveIfNeeded();
    }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

private:
    // Process id and a random part: test processes may run side by side.
    static juce::File createFolder()
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("VelmoraTonvikTestHome-" + juce::String ((int) ::getpid()) + "-"
                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }

    juce::File folder;
    ScopedEnvironmentVariable homeVariable;
    ScopedEnvironmentVariable configHomeVariable;
};
