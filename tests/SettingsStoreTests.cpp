/*
 * Tests the settings store inside a temporary home. The tests cover where the file lives on each
 * platform, that reading never creates it, and that damaged text or stored paths that are not
 * folders read as absent. They also check when the file is rewritten or left byte for byte, and
 * that saves of different keys merge into one file. Each test gets a fresh ScopedTemporaryHome
 * from the fixture. storedValues parses the file directly, so the checks see exactly what was
 * written rather than what the store reports.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/SettingsStore.h"

#include <memory>
#include <optional>

namespace
{
class SettingsStore : public ::testing::Test
{
protected:
    ScopedTemporaryHome temporaryHome;

    // Creates the folder under the temporary home and returns it; calling it again with the same
    // name is harmless.
    juce::File makeFolder (const juce::String& name) const
    {
        auto folder = temporaryHome.home().getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    // The stored pairs as the file holds them, read without the framework's properties class.
    juce::StringPairArray storedValues() const
    {
        juce::StringPairArray values;

        // A missing or unparsable file yields no XML and therefore an empty result.
        if (auto xml = juce::parseXML (temporaryHome.settingsFile()))
        {
            EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

            // A name that appears twice keeps its last value, because set replaces an existing
            // key.
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
        }

        return values;
    }
};

// Goes through the same open, set, save, close path as the plug-in, so the two writes in the last
// test are independent operations.
void writeColourThemeIndex (int index)
{
    ScopedTemporaryHome::writeSetting (SettingsKeys::colorThemeIndex, index);
}
} // namespace

// Pins every option field: -1 for millisecondsBeforeSaving means the framework writes only on an
// explicit save, and a null processLock means no lock is shared between processes.
TEST_F (SettingsStore, OptionsNameTheFileAfterThePluginInTheZembFolder)
{
    const auto options = settingsFileOptions();

    EXPECT_EQ (options.applicationName, "VelmoraTonvik");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "Zemb");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_EQ (options.millisecondsBeforeSaving, -1);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.processLock, nullptr);

#if JUCE_MAC
    // HOME points at the temporary folder, so the macOS library path is expected under it.
    const auto expected = temporaryHome.home().getChildFile ("Library/Application Support/Zemb/VelmoraTonvik.settings");
    EXPECT_EQ (options.getDefaultFile().getFullPathName(), expected.getFullPathName());
    EXPECT_EQ (settingsFileLocation().getFullPathName(), expected.getFullPathName());
#elif JUCE_WINDOWS
    // On Windows only agreement with the framework's default file is checked.
    EXPECT_EQ (settingsFileLocation(), options.getDefaultFile());
#endif
}

#if JUCE_LINUX
TEST_F (SettingsStore, OnLinuxTheFileLivesInTheConfigFolderThatXdgConfigHomeNames)
{
    const auto home = temporaryHome.home();
    const auto elsewhere = home.getChildFile ("elsewhere/config");
    const auto defaultFile = home.getChildFile (".config/Zemb/VelmoraTonvik.settings");

    struct Case
    {
        const char* name;
        std::optional<juce::String> configHome;
        juce::File expected;
    };

    // Only an absolute XDG_CONFIG_HOME is used. Unset, empty, relative and tilde values all fall
    // back to .config under the home.
    const Case cases[] = {
        { "absolute path", elsewhere.getFullPathName(), elsewhere.getChildFile ("Zemb/VelmoraTonvik.settings") },
        { "unset", std::nullopt, defaultFile },
        { "empty", juce::String(), defaultFile },
        { "relative path", juce::String ("relative/config"), defaultFile },
        { "tilde, which only a shell expands", juce::String ("~/elsewhere/config"), defaultFile },
    };

    const auto presets = makeFolder ("presets");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The variable is restored to the fixture's value as each iteration ends, when the pointer
        // is destroyed.
        const auto variable = c.configHome.has_value() ? std::make_unique<ScopedEnvironmentVariable> ("XDG_CONFIG_HOME", *c.configHome)
                                                       : std::make_unique<ScopedEnvironmentVariable> ("XDG_CONFIG_HOME", std::nullopt);

        EXPECT_EQ (settingsFileLocation().getFullPathName(), c.expected.getFullPathName());

        saveLastPresetDirectory (presets);

        EXPECT_TRUE (c.expected.existsAsFile());
        EXPECT_EQ (loadLastPresetDirectory(), presets);
        // Nothing may land in the folder the framework itself would pick directly under the home.
        EXPECT_FALSE (home.getChildFile ("Zemb").exists()); // the framework's own choice
        // A relative value must not be resolved against the working folder.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative/config/Zemb").exists());

        // Deleting the file makes each case prove that it creates the file itself.
        c.expected.deleteFile();
    }
}
#endif

TEST_F (SettingsStore, MissingFileReadsAsEmptyAndReadingCreatesNothing)
{
    {
        const auto settings = openSettingsFile();
        EXPECT_FALSE (settings.containsKey (SettingsKeys::colorThemeIndex));
        EXPECT_FALSE (settings.containsKey (SettingsKeys::lastPresetDirectory));
    }

    // Loading with no file yields a default File and must create neither the file nor its parent
    // folder.
    EXPECT_EQ (loadLastPresetDirectory(), juce::File());
    EXPECT_FALSE (temporaryHome.settingsFile().exists());
    EXPECT_FALSE (temporaryHome.settingsFile().getParentDirectory().exists());
}

TEST_F (SettingsStore, UnreadableFileReadsAsEmptyAndIsReplacedByTheNextWrite)
{
    // Covers empty, non-XML, wrong root, cut-off and binary text. The explicit length of 10 keeps
    // the bytes after the embedded zero, which the pointer-only constructor would drop.
    const std::string contents[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><OTHER><VALUE name=\"lastPresetDirectory\" val=\"/\"/></OTHER>",
        "<PROPERTIES><VALUE name=\"lastPresetDirectory\"",
        std::string ("\x01\x00\xfe\xff\x80 binary", 10),
    };

    for (const auto& text : contents)
    {
        SCOPED_TRACE (text);
        temporaryHome.writeSettingsText (text);

        EXPECT_EQ (loadLastPresetDirectory(), juce::File());

        const auto folder = makeFolder ("presets");
        saveLastPresetDirectory (folder);

        const auto values = storedValues();
        // A single pair means the damaged content was discarded, not merged with the new key.
        EXPECT_EQ (values.size(), 1);
        EXPECT_EQ (values[SettingsKeys::lastPresetDirectory], folder.getFullPathName());
        EXPECT_EQ (loadLastPresetDirectory(), folder);
    }
}

TEST_F (SettingsStore, TextThatIsNotANumberIsKeptAsWrittenWhenAnotherKeyIsSaved)
{
    temporaryHome.writeSettingsText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<PROPERTIES><VALUE name=\"colorThemeIndex\" val=\"abc\"/></PROPERTIES>\n");

    {
        const auto settings = openSettingsFile();
        ASSERT_TRUE (settings.containsKey (SettingsKeys::colorThemeIndex));
        // Text that is not a number reads as 0 through getIntValue.
        EXPECT_EQ (settings.getIntValue (SettingsKeys::colorThemeIndex), 0);
    }

    saveLastPresetDirectory (makeFolder ("presets"));

    // Saving a different key must write the unparsable text back unchanged, not as 0.
    EXPECT_EQ (storedValues()[SettingsKeys::colorThemeIndex], "abc");
}

TEST_F (SettingsStore, RemembersAnExistingFolderAndCreatesTheFileOnFirstWrite)
{
    const auto folder = makeFolder ("my presets");

    saveLastPresetDirectory (folder);

    ASSERT_TRUE (temporaryHome.settingsFile().existsAsFile());
    EXPECT_EQ (storedValues()[SettingsKeys::lastPresetDirectory], folder.getFullPathName());
    EXPECT_EQ (loadLastPresetDirectory(), folder);
}

TEST_F (SettingsStore, StoredPathThatIsNoFolderReadsAsAbsentAndStaysInTheFile)
{
    const auto deleted = makeFolder ("gone");
    saveLastPresetDirectory (deleted);
    ASSERT_TRUE (deleted.deleteRecursively());

    const auto plainFile = temporaryHome.home().getChildFile ("preset.xml");
    ASSERT_TRUE (plainFile.replaceWithText ("<PARAMS/>"));

    struct Case
    {
        const char* name;
        juce::String storedText;
    };

    const Case cases[] = {
        { "deleted folder", deleted.getFullPathName() },
        { "a file, not a folder", plainFile.getFullPathName() },
        { "relative path", "presets" },
        { "empty text", "" },
    };

    makeFolder ("presets"); // a relative text must not find this through the working folder

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        ScopedTemporaryHome::writeSetting (SettingsKeys::lastPresetDirectory, c.storedText);

        // Taken before loading so the file can be shown untouched by the read.
        const auto before = temporaryHome.settingsFile().loadFileAsString();

        // Any stored text that names no existing folder, including a relative one and an empty
        // one, loads as a default File.
        EXPECT_EQ (loadLastPresetDirectory(), juce::File());
        EXPECT_EQ (temporaryHome.settingsFile().loadFileAsString(), before);
        EXPECT_EQ (storedValues()[SettingsKeys::lastPresetDirectory], c.storedText);
    }
}

TEST_F (SettingsStore, SavingSomethingThatIsNoFolderLeavesTheFileUntouched)
{
    const auto plainFile = temporaryHome.home().getChildFile ("preset.xml");
    ASSERT_TRUE (plainFile.replaceWithText ("<PARAMS/>"));

    // Covers an empty path, a missing path and a plain file.
    const juce::File candidates[] = { juce::File(), temporaryHome.home().getChildFile ("missing"), plainFile };

    for (const auto& candidate : candidates)
    {
        SCOPED_TRACE (candidate.getFullPathName());
        saveLastPresetDirectory (candidate);
        // With no prior file, refusing these must not create one.
        EXPECT_FALSE (temporaryHome.settingsFile().exists());
    }

    const auto kept = makeFolder ("kept");
    saveLastPresetDirectory (kept);
    const auto before = temporaryHome.settingsFile().loadFileAsString();

    for (const auto& candidate : candidates)
        saveLastPresetDirectory (candidate);

    // With a stored folder, each refused save leaves the file byte for byte, and the earlier
    // folder still loads.
    EXPECT_EQ (temporaryHome.settingsFile().loadFileAsString(), before);
    EXPECT_EQ (loadLastPresetDirectory(), kept);
}

TEST_F (SettingsStore, KeysWrittenByDifferentOperationsAreAllKept)
{
    const auto first = makeFolder ("first");
    const auto second = makeFolder ("second");

    writeColourThemeIndex (3);
    saveLastPresetDirectory (first);

    auto values = storedValues();
    EXPECT_EQ (values.size(), 2);
    // Integers are stored as their decimal text.
    EXPECT_EQ (values[SettingsKeys::colorThemeIndex], "3");
    EXPECT_EQ (values[SettingsKeys::lastPresetDirectory], first.getFullPathName());

    saveLastPresetDirectory (second);
    // The keys are written in the reverse order here, and both values must still be replaced
    // without losing the other key.
    writeColourThemeIndex (5);

    values = storedValues();
    EXPECT_EQ (values.size(), 2);
    EXPECT_EQ (values[SettingsKeys::colorThemeIndex], "5");
    EXPECT_EQ (values[SettingsKeys::lastPresetDirectory], second.getFullPathName());
    EXPECT_EQ (loadLastPresetDirectory(), second);
}
