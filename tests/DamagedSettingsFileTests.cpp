/*
 * Writes each crafted settings file into a temporary home, then checks what three readers see: the
 * settings file opened directly, the last preset folder and a new processor's colour theme. Each
 * must see either both stored values or none, and reading must leave the file's bytes as they
 * were. A later write through ScopedTemporaryHome::writeSetting must then replace the file with
 * well-formed XML. fileBytes and storedValues read the result back without the framework's
 * properties class, so a fault in that class cannot hide a bad file.
 */
#include <gtest/gtest.h>

#include "CraftedSettingsFiles.h"
#include "ProcessorTestSupport.h"
#include "processor/SettingsStore.h"

namespace
{
using namespace CraftedSettings;

class DamagedSettingsFile : public TestWithTemporaryHome
{
protected:
    std::string fileBytes() const
    {
        juce::MemoryBlock bytes;
        temporaryHome.settingsFile().loadFileAsData (bytes);
        // The (pointer, size) constructor keeps embedded zero bytes, so binary and compressed
        // cases compare whole.
        return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
    }

    // The stored pairs, read without the framework's properties class.
    juce::StringPairArray storedValues() const
    {
        juce::StringPairArray values;
        const auto xml = juce::parseXML (temporaryHome.settingsFile());

        // On anything but XML with a PROPERTIES root, the test fails here and returns an empty
        // array, so the later comparison with the expected pairs also fails.
        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        {
            ADD_FAILURE() << "the settings file is not a well-formed properties file";
            return values;
        }

        for (const auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));

        return values;
    }
};

int colourThemeIndex (NewProjectAudioProcessor& p)
{
    // A dynamic_cast on a reference throws std::bad_cast if colorTheme is not a choice parameter,
    // rather than giving a null pointer.
    return dynamic_cast<juce::AudioParameterChoice&> (*p.apvts.getParameter ("colorTheme")).getIndex();
}
} // namespace

TEST_F (DamagedSettingsFile, ReadsAsDefaultsOrItsValuesAndOnlyTheNextWriteReplacesIt)
{
    const auto presets = temporaryHome.home().getChildFile ("presets");
    ASSERT_TRUE (presets.createDirectory());

    const auto theme = value (SettingsKeys::colorThemeIndex, "4");
    const auto folder = value (SettingsKeys::lastPresetDirectory, presets.getFullPathName().toStdString());
    const auto wellFormed = xmlFile (theme + folder);

    const Pairs pairs { { SettingsKeys::colorThemeIndex, "4" }, { SettingsKeys::lastPresetDirectory, presets.getFullPathName().toStdString() } };
    auto withDeepValue = pairs;
    withDeepValue.push_back ({ "note", nestedElements (hostileDepth) });
    auto withLargeValue = pairs;
    withLargeValue.push_back ({ "note", std::string (5 * 1024 * 1024, 'x') });

    struct Case
    {
        const char* name;
        std::string bytes;
        bool keepsItsValues; // else it reads as empty
    };

    // Cut mid-tag keeps the text up to twelve characters into the folder's VALUE element, which
    // ends inside its opening tag. The bad binary count claims 1000 pairs where two are stored,
    // and the compressed bound case expands a 5 MiB value.
    const Case cases[] = {
        { "30,000 nested elements inside the root", xmlFile (theme + folder + nestedElements (hostileDepth)), false },
        { "cut mid-tag", wellFormed.substr (0, wellFormed.find (folder) + 12), false },
        { "empty", "", false },
        { "well-formed", wellFormed, true },
        { "a value of 30,000 nested elements as text, left out", xmlFile (theme + folder + value ("note", nestedElements (hostileDepth))), true },
        { "binary", binaryFile (pairs), true },
        { "binary, a value of 30,000 nested elements, left out", binaryFile (withDeepValue), true },
        { "binary, a count more than its bytes can hold", "PROP" + binaryBody (pairs, 1000), false },
        { "compressed", compressedFile (binaryBody (pairs, 2)), true },
        { "compressed, expanding beyond the bound", compressedFile (binaryBody (withLargeValue, 3)), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        temporaryHome.writeSettingsText (c.bytes);

        {
            const auto settings = openSettingsFile();
            EXPECT_EQ (settings.containsKey (SettingsKeys::colorThemeIndex), c.keepsItsValues);
            // Without the key, getIntValue falls back to 0, the same index the processor check
            // below expects for a lost theme.
            EXPECT_EQ (settings.getIntValue (SettingsKeys::colorThemeIndex), c.keepsItsValues ? 4 : 0);
            EXPECT_FALSE (settings.containsKey ("note"));
        }

        // A file whose values are lost yields a default-constructed juce::File, not the presets
        // folder.
        EXPECT_EQ (loadLastPresetDirectory(), c.keepsItsValues ? presets : juce::File());

        {
            NewProjectAudioProcessor processor;
            EXPECT_EQ (colourThemeIndex (processor), c.keepsItsValues ? 4 : 0);
        }

        EXPECT_EQ (fileBytes(), c.bytes) << "read, the file must stay as it was";

        // After one write the file must hold the new theme, and also the preset folder only when
        // the damaged file's values were readable; a file read as empty contributes nothing to
        // what is written.
        ScopedTemporaryHome::writeSetting (SettingsKeys::colorThemeIndex, 2);

        auto expected = juce::StringPairArray();
        expected.set (SettingsKeys::colorThemeIndex, "2");

        if (c.keepsItsValues)
            expected.set (SettingsKeys::lastPresetDirectory, presets.getFullPathName());

        const auto stored = storedValues();
        EXPECT_TRUE (stored == expected) << stored.getDescription();
    }
}
