/*
 * Checks that a plug-in instance made through the host harness still sounds a note when its
 * settings file is damaged. ScopedConfigHome points XDG_CONFIG_HOME at a fresh folder for each
 * test. For each format case, the test writes three damaged files in turn to the settings path and
 * creates an instance after each. It renders a held note and requires audible output.
 */
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "../CraftedSettingsFiles.h"
#include "../ScopedEnvironmentVariable.h"
#include "HostHarness.h"

namespace
{
using namespace CraftedSettings;

// The plug-in's settings file lives below XDG_CONFIG_HOME: pointed at a fresh folder for the
// lifetime of the object, and put back as it was.
class ScopedConfigHome
{
public:
    ScopedConfigHome() { folder.createDirectory(); }
    ~ScopedConfigHome() { folder.deleteRecursively(); }

    ScopedConfigHome (const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator= (const ScopedConfigHome&) = delete;

    // The relative path below XDG_CONFIG_HOME where the settings file is written.
    juce::File settingsFile() const { return folder.getChildFile ("Zemb/VelmoraTonvik.settings"); }

private:
    // Named by process and at random: the suite's tests run in processes side by side.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("VelmoraTonvikHostConfig-" + juce::String ((int) ::getpid()) + "-"
                                                 + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    // Declared after folder so it is initialised with folder's path; destruction runs in reverse,
    // so the variable is put back before folder is deleted.
    const ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", folder.getFullPathName() };
};

class DamagedSettingsFile : public ::testing::TestWithParam<FormatCase>
{
protected:
    ScopedConfigHome configHome;
};

TEST_P (DamagedSettingsFile, InstanceIsCreatedAndANoteSounds)
{
    const auto wellFormed = xmlFile (value ("colorThemeIndex", "4"));

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // "cut mid-tag" keeps everything up to 12 characters from the start of the first "<VALUE".
    const Case cases[] = {
        { "30,000 nested elements inside the root", xmlFile (value ("colorThemeIndex", "4") + nestedElements (hostileDepth)) },
        { "cut mid-tag", wellFormed.substr (0, wellFormed.find ("<VALUE") + 12) },
        { "empty", "" },
    };

    const auto file = configHome.settingsFile();
    // Makes the folder that holds the settings file, which the fresh config home does not have
    // yet.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    HostedPlugin plugin (GetParam());
    ASSERT_TRUE (plugin.found()) << plugin.problem();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Rewritten before each instance is made, so each new instance finds only this case's
        // bytes.
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        juce::String error;
        auto instance = plugin.createInstance (error);
        ASSERT_NE (instance, nullptr) << error;

        // Renders 0.5 of channel 0 with a note-on at time 0. The window from 0.1 to 0.5 leaves out
        // the start of the note.
        const auto out = renderChannel0 (*instance, { { 0.0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) } }, 0.5);
        EXPECT_GT (rmsBetween (out, hostRate, 0.1, 0.5), 0.01) << "the held note is silent";
    }
}

// Each instance of the suite is named after its format case.
INSTANTIATE_TEST_SUITE_P (Formats, DamagedSettingsFile, ::testing::ValuesIn (formatCases()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
