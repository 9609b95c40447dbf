#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class StateFuzzSeeds : public TestWithTemporaryHome {};

class ProcessorStateFuzzFindings : public TestWithTemporaryHome {};
} // namespace

// Real states of instances set up in different ways. With VELMORA_FUZZ_SEED_DIR set, they
// are written there as the seed corpus of the state fuzzer.
TEST_F (StateFuzzSeeds, RealStatesRestoreExactlyIntoAFreshInstance)
{
    auto seeds = basicPatchSeeds();
    seeds.insert (seeds.end(), {
        { "switches-between", [] (NewProjectAudioProcessor& p)
          {
              setParameter (p, "modWaveType", 6.0f);
              p.apvts.getParameter ("lowpassEnabled")->setValueNotifyingHost (0.3f);
              p.apvts.getParameter ("modCustomOpcodesActive")->setValueNotifyingHost (0.898f);
          } },
        { "extras-kept", [] (NewProjectAudioProcessor& p)
          {
              // Restored from a tree with a lower-case root, a root attribute and unknown children.
              auto tree = p.apvts.copyState();
              tree.setProperty ("version", 2, nullptr);
              tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "futureParameter", nullptr).setProperty ("value", "3", nullptr), nullptr);
              const juce::String note (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9 &<>\"'"));
              tree.appendChild (juce::ValueTree ("EXTRA").setProperty ("note", note, nullptr), nullptr);
              auto xml = tree.createXml();
              xml->setTagName ("params");
              juce::MemoryBlock block;
              juce::AudioProcessor::copyXmlToBinary (*xml, block);
              restore (p, block);
              setParameter (p, "polyphony", 7.0f);
          } },
    });

    const auto* seedDirectory = std::getenv ("VELMORA_FUZZ_SEED_DIR");

    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.name);

        NewProjectAudioProcessor source;
        seed.setUp (source);
        const auto block = stateOf (source);

        NewProjectAudioProcessor fresh;
        restore (fresh, block);

        EXPECT_EQ (plainValues (fresh), plainValues (source));
        EXPECT_EQ (stateOf (fresh), block);

        if (seedDirectory != nullptr)
        {
            const auto file = juce::File (seedDirectory).getChildFile (juce::String (seed.name) + ".state");
            EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize())) << file.getFullPathName();
        }
    }
}

// Every block the state fuzzer found, minimised, in hex. Each is refused, or taken whole
// with every parameter in range, and whatever is taken saves and restores cleanly. (The
// blocks of an outside fuzzing run have rows of their own: BadBlocksChangeNothing and
// ValueWithAnExponentBeyondAnyRangeIsReadSafely.)
TEST_F (ProcessorStateFuzzFindings, AreRefusedOrLeaveEveryParameterInRange)
{
    struct Finding
    {
        const char* origin;
        const char* hex;
    };

    const Finding findings[] = {
        // This suite's fuzzer, first run: a repeated attribute restored one value and saved another.
        { "repeated value attribute", "564332214c0000003c504152414d533e3c504152414d2069643d226361727269657246726565447261773532222076616c75653d2233322e64653030222076616c75653d22302e30222f3e3c2f504152414d533e00" },
    };

    for (const auto& finding : findings)
    {
        SCOPED_TRACE (finding.origin);

        juce::MemoryBlock block;
        block.loadFromHexString (finding.hex);
        ASSERT_EQ (block.getSize() * 2, std::string (finding.hex).size());

        NewProjectAudioProcessor p;
        setDistinctValues (p);
        const auto valuesBefore = normalisedValues (p);
        const auto treeBefore = p.apvts.state;

        restoreAtPageEnd (p, block);

        if (p.apvts.state == treeBefore)
        {
            EXPECT_EQ (normalisedValues (p), valuesBefore);
            continue;
        }

        expectEveryParameterInRange (p);

        NewProjectAudioProcessor copy;
        restore (copy, stateOf (p));
        EXPECT_EQ (plainValues (copy), plainValues (p));
    }
}
