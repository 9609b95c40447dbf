/*
 * Checks, on Linux, how StandaloneSettings treats a settings file at the framework Standalone's
 * location, written intact or damaged in several ways. For each case the test first reads the file
 * as the Standalone would at start. It expects a set outcome for the patch, the audio setup and
 * the other keys, and requires that reading neither changes the bytes nor marks the settings as
 * needing a save. A second instance then saves a new patch, and the test checks which keys the
 * rewritten file keeps.
 */
#include <gtest/gtest.h>

#include "CraftedSettingsFiles.h"
#include "TemporaryHomeEnvironment.h"
#include "processor/StandaloneSettings.h"

namespace
{
using namespace CraftedSettings;

class StandaloneSettingsFile : public TestWithTemporaryHome
{
protected:
    // Where the framework's Standalone keeps its settings on Linux, under the home.
    juce::File file() const { return temporaryHome.home().getChildFile (".config/VelmoraTonvik.settings"); }

    // Creates the parent folder first, because a fresh temporary home has no .config.
    void write (const std::string& bytes) const
    {
        file().getParentDirectory().createDirectory();
        file().replaceWithData (bytes.data(), bytes.size());
    }

    // Reads raw bytes, so content with zero bytes compares exactly against what was written.
    std::string bytes() const
    {
        juce::MemoryBlock block;
        file().loadFileAsData (block);
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }
};
} // namespace

#if JUCE_LINUX
TEST_F (StandaloneSettingsFile, WhatTheStandaloneDecodesAtStartIsCheckedAndOnlyTheNextSaveReplacesIt)
{
    // The 11 is the length of the text, so no terminating zero is included.
    const juce::MemoryBlock savedPatch ("patch bytes", 11);
    const auto patch = value ("filterState", savedPatch.toBase64Encoding().toStdString());
    const auto audioSetup = std::string ("<VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\"/></VALUE>");
    const auto window = value ("windowX", "40");
    const auto wellFormed = xmlFile (patch + audioSetup + window);

    struct Case
    {
        const char* name;
        std::string bytes;
        // Per case: whether the patch decodes, whether the audio setup parses as XML, and whether
        // windowX reads back as 40.
        bool keepsPatch, keepsAudioSetup, keepsOtherKeys;
    };

    // The same files as tests/window/damaged-standalone-settings.py writes for the built
    // Standalone: a case added here belongs there too.
    const Case cases[] = {
        { "patch with a byte count of -1", xmlFile (value ("filterState", "-1.A") + audioSetup + window), false, true, true },
        { "patch with a byte count of 2^31", xmlFile (value ("filterState", "2147483648.AAAA") + audioSetup + window), false, true, true },
        { "patch with a byte count of 2^32 - 1", xmlFile (value ("filterState", "4294967295.AAAA") + audioSetup + window), false, true, true },
        { "audio setup nested 30,000 deep", xmlFile (patch + value ("audioSetup", nestedElements (hostileDepth)) + window), true, false, true },
        { "file nested 30,000 deep", xmlFile (patch + audioSetup + window + nestedElements (hostileDepth)), false, false, false },
        { "cut mid-tag", wellFormed.substr (0, wellFormed.find (window) + 12), false, false, false },
        { "empty", "", false, false, false },
        { "well-formed", wellFormed, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        write (c.bytes);

        {
            StandaloneSettings settings;
            auto& user = settings.user();

            // What the framework's Standalone reads of them as it starts.
            juce::MemoryBlock restored;
            // fromBase64Encoding reports failure, which for the damaged patch counts must match
            // keepsPatch being false.
            EXPECT_EQ (restored.fromBase64Encoding (user.getValue ("filterState")), c.keepsPatch);
            // (The framework compares empty blocks with a null pointer: sizes only then.)
            if (c.keepsPatch)
            {
                EXPECT_EQ (restored, savedPatch);
            }
            else
            {
                EXPECT_EQ (restored.getSize(), 0u);
            }
            EXPECT_EQ (user.getXmlValue ("audioSetup") != nullptr, c.keepsAudioSetup);
            // The default of -100 tells a missing key apart from the stored 40.
            EXPECT_EQ (user.getIntValue ("windowX", -100), c.keepsOtherKeys ? 40 : -100);
            // Reading alone must never mark the settings as changed.
            EXPECT_FALSE (user.needsToBeSaved());
        }

        // Checked after the reading instance is destroyed, so its destruction must not write
        // either.
        EXPECT_EQ (bytes(), c.bytes) << "read, the file must stay as it was";

        const auto nextPatch = juce::MemoryBlock ("next patch", 10).toBase64Encoding();

        {
            StandaloneSettings settings;
            settings.user().setValue ("filterState", nextPatch);
            // A changed value has to be written, so saveIfNeeded must report success.
            EXPECT_TRUE (settings.saveIfNeeded());
        }

        const auto saved = juce::parseXML (file());
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->hasTagName ("PROPERTIES"));

        juce::StringArray keys;
        for (const auto* e : saved->getChildWithTagNameIterator ("VALUE"))
        {
            keys.add (e->getStringAttribute ("name"));

            // Only the new patch's value is checked; the other keys are checked by name below.
            if (keys.strings.getLast() == "filterState")
            {
                EXPECT_EQ (e->getStringAttribute ("val"), nextPatch);
            }
        }

        // filterState is always expected because it was just saved; the other keys survive only
        // when the damaged file still yielded them.
        juce::StringArray expected ("filterState");
        if (c.keepsAudioSetup)
            expected.add ("audioSetup");
        if (c.keepsOtherKeys)
            expected.add ("windowX");

        // Sorting both lists, case-sensitively, makes the comparison independent of the order in
        // which the file holds the keys.
        keys.sort (false);
        expected.sort (false);
        EXPECT_EQ (keys, expected) << keys.joinIntoString (", ");
    }
}
#endif
