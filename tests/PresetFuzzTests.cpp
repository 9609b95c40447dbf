#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"
#include "processor/PresetFile.h"

#include <cstdlib>
#include <string>

namespace
{
class PresetFuzzSeeds : public TestWithTemporaryHome {};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

// Preset files the plug-in writes, and one as a text editor might leave it. With
// VELMORA_FUZZ_SEED_DIR set, they are written there as the seed corpus of the preset fuzzer.
TEST_F (PresetFuzzSeeds, RealPresetsLoadExactlyIntoAFreshInstance)
{
    const auto seeds = basicPatchSeeds();

    const auto* seedDirectory = std::getenv ("VELMORA_FUZZ_SEED_DIR");
    const auto keep = [&] (const juce::File& file)
    {
        if (seedDirectory != nullptr)
        {
            EXPECT_TRUE (file.copyFileTo (juce::File (seedDirectory).getChildFile (file.getFileNameWithoutExtension() + ".preset")));
        }
    };

    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.name);

        NewProjectAudioProcessor source;
        seed.setUp (source);
        const auto file = temporaryHome.home().getChildFile (juce::String (seed.name) + ".xml");
        ASSERT_TRUE (writePresetFile (source.apvts, file));

        NewProjectAudioProcessor fresh;
        ASSERT_TRUE (readPresetFile (fresh.apvts, file));
        EXPECT_EQ (plainValues (fresh), plainValues (source));

        const auto again = temporaryHome.home().getChildFile (juce::String (seed.name) + "-again.xml");
        ASSERT_TRUE (writePresetFile (fresh.apvts, again));
        EXPECT_EQ (bytesOf (again), bytesOf (file));

        keep (file);
    }

    // Edited by hand: a byte-order mark, LF line ends, the root in lower case, an unknown
    // element, a comment, and only some of the parameters.
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    const auto edited = temporaryHome.home().getChildFile ("edited.xml");
    const std::string editedText = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!-- gain and polyphony only -->\n"
                                   "<params>\n"
                                   "  <PARAM id=\"gain\" value=\"0.25\"/>\n"
                                   "  <PARAM id=\"polyphony\" value=\"6\"/>\n"
                                   "  <NOTE text=\"caf\xc3\xa9 &#233;\"/>\n"
                                   "</params>\n";
    ASSERT_TRUE (edited.replaceWithData (editedText.data(), editedText.size()));

    auto expected = plainValues (source);
    expected[(size_t) source.apvts.getParameter ("gain")->getParameterIndex()] = 0.25f;
    expected[(size_t) source.apvts.getParameter ("polyphony")->getParameterIndex()] = 6.0f;

    ASSERT_TRUE (readPresetFile (source.apvts, edited));
    EXPECT_EQ (plainValues (source), expected);
    keep (edited);
}
