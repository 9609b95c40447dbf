/*
 * Exercises saving and restoring processor state as a binary block: a four-byte magic, a
 * little-endian length, single-line XML text and a closing zero byte. Tests save with stateOf,
 * restore through the helper functions, and compare parameter values, the state tree and the saved
 * text. They check that good blocks round-trip to identical bytes and that malformed, oversized or
 * numerically odd input is refused or clamped into range. The last three tests call
 * isSafeToParseAsXml directly to pin which texts it lets through to the XML parser, under its
 * depth, element, attribute and UTF-8 rules.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"
#include "processor/XmlParseGuard.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ProcessorState : public TestWithTemporaryHome {};

// A minimal accepted document: the XML declaration, one space, and a PARAMS root holding only
// gain, which later tests expect to restore as 0.125.
const std::string validDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS><PARAM id=\"gain\" value=\"0.125\"/></PARAMS>";
} // namespace

TEST_F (ProcessorState, SavedStateRestoresEveryParameterInAFreshInstance)
{
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    const auto block = stateOf (source);

    NewProjectAudioProcessor target;
    // Without this, the equality after the restore would also hold if the restore did nothing.
    ASSERT_NE (plainValues (target), plainValues (source));

    restore (target, block);

    EXPECT_EQ (plainValues (target), plainValues (source));
    // A restored instance must save the very bytes it was given.
    EXPECT_EQ (stateOf (target), block);
}

TEST_F (ProcessorState, BlockIsMagicLengthSingleLineXmlAndZero)
{
    NewProjectAudioProcessor p;
    setParameter (p, "gain", 0.25f);
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Nine bytes is the fixed overhead: four of magic, four of length and the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length counts only the text: a 2009-byte block must carry 2000 here, leaving out the 8
    // header bytes and the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], '\0');

    const auto text = textOf (block);
    // rfind starting at position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS>", 0), 0u);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_EQ (text.substr (text.size() - 9), "</PARAMS>");

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    ASSERT_NE (xml, nullptr);
    // A default save has 127 children; the unknown-children test adds two and expects 129.
    EXPECT_EQ (xml->getNumChildElements(), 127);

    const auto* gain = xml->getChildByAttribute ("id", "gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_TRUE (gain->hasTagName ("PARAM"));
    EXPECT_EQ (gain->getDoubleAttribute ("value"), 0.25);
}

TEST_F (ProcessorState, BadBlocksChangeNothing)
{
    NewProjectAudioProcessor source;
    setParameter (source, "gain", 0.9f);
    setParameter (source, "modRate", 1234.0f);
    const auto good = stateOf (source);

    // Takes the block by value, so each case edits its own copy and good stays intact for the
    // final restore.
    auto withByte = [] (juce::MemoryBlock block, size_t index, char value)
    {
        static_cast<char*> (block.getData())[index] = value;
        return block;
    };

    auto withLength = [] (juce::MemoryBlock block, juce::uint32 length)
    {
        // Stored little-endian like the real header, whatever the machine's byte order.
        length = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
        return block;
    };

    auto truncated = [] (const juce::MemoryBlock& block, size_t size)
    {
        return juce::MemoryBlock (block.getData(), size);
    };

    // 100000 levels of nesting, far past the 64 that the guard accepts in its own test below.
    std::string deep = "<PARAMS>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    deep += "</PARAMS>";

    auto fromHex = [] (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (hex);
        return block;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        // Set only for the case that passes a null pointer with a non-zero size; its 64 zeroed
        // bytes just supply that size.
        bool nullData = false;
    };

    std::string longerThanARestoreReads = validDocument;
    longerThanARestoreReads.insert (longerThanARestoreReads.rfind ("</PARAMS>"), "<!-- -->");
    // Pads the comment with x so the whole text is maxRestoredTextBytes + 1 bytes: with a 120-byte
    // text and a bound of 1000, 881 x are added. The document stays well formed, so only its
    // length can get it refused.
    longerThanARestoreReads.insert (longerThanARestoreReads.rfind (" -->"),
                                    (size_t) maxRestoredTextBytes + 1 - longerThanARestoreReads.size(), 'x');

    // Cases run from bad headers and lengths through malformed or hostile XML to documents that
    // are well formed but give a value twice or put markup where the guard refuses it.
    std::vector<Case> cases = {
        { "null data", juce::MemoryBlock (64, true), true },
        { "empty", juce::MemoryBlock() },
        { "magic only", juce::MemoryBlock ("VC2!", 4) },
        { "header only, 8 bytes", truncated (good, 8) },
        { "wrong magic", withByte (good, 0, 'W') },
        { "length zero", withLength (good, 0) },
        { "negative length", withLength (good, 0xfffffff0u) },
        { "cut in the middle", truncated (good, good.getSize() / 2) },
        { "broken xml", wrapText ("<PARAMS><PARAM id=\"gain\" value=\"0.1\"/>") },
        { "other root", wrapText ("<OTHER><PARAM id=\"gain\" value=\"0.1\"/></OTHER>") },
        { "zero byte inside the text", wrapText (std::string ("<PARAMS><PARAM id=\"gain\"") + '\0' + " value=\"0.1\"/></PARAMS>") },
        { "recursive entity", wrapText ("<!DOCTYPE PARAMS [<!ENTITY a \"&xa;\">]><PARAMS><PARAM id=\"gain\" value=\"&a;\"/></PARAMS>") },
        { "deep nesting", wrapText (deep) },
        { "invalid utf-8", wrapText ("<PARAMS><PARAM id=\"gain\" value=\"0.1\xff\"/></PARAMS>") },
        // Found by an outside fuzzing run: each sent the parser past the end of its text.
        { "invalid utf-8 in an instruction", fromHex ("56433221721402003c3fff65bcf2f2f2f2f2f2f2f2f2f2f2f23f3e3c452f3e") },
        { "invalid utf-8 before a closing tag", fromHex ("56433221840102203c503ee13c2fff3e") },
        { "invalid utf-8 as text", fromHex ("56433221721400203c503ea6ff3c2f3e3b") },
        { "repeated value attribute", wrapText ("<PARAMS><PARAM id=\"gain\" value=\"0.1\" value=\"0.2\"/></PARAMS>") },
        { "repeated id attribute", wrapText ("<PARAMS><PARAM id=\"future\" id=\"gain\" value=\"0.1\"/></PARAMS>") },
        { "value given twice through base64", wrapText ("<PARAMS><PARAM id=\"gain\" value=\"0.1\" base64:value=\"1.AA\"/></PARAMS>") },
        { "repeated root attribute", wrapText ("<PARAMS a=\"1\" a=\"2\"><PARAM id=\"gain\" value=\"0.1\"/></PARAMS>") },
        { "instruction inside the root before text", wrapText ("<PARAMS><?pi x?>0<PARAM id=\"gain\" value=\"0.1\"/></PARAMS>") },
        { "text longer than a restore reads", wrapText (longerThanARestoreReads) },
    };

    // Adds the documents documentsPastEachBound builds from the source state, each wrapped into a
    // block the same way.
    for (const auto& document : documentsPastEachBound (source))
        cases.push_back ({ document.name, wrapText (document.text) });

    NewProjectAudioProcessor p;
    // Distinct values make any partial restore show up as a changed value.
    setDistinctValues (p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Three snapshots: the values, the tree object and its XML text. Comparing trees with ==
        // only tells whether the same shared tree is still in place, so the text also catches
        // edits made inside it.
        const auto valuesBefore = normalisedValues (p);
        const auto treeBefore = p.apvts.state;
        const auto xmlBefore = treeBefore.toXmlString();

        // A null pointer with size 64 must be refused before anything is read.
        if (c.nullData)
            p.setStateInformation (nullptr, (int) c.block.getSize());
        else
            restoreAtPageEnd (p, c.block);

        EXPECT_EQ (normalisedValues (p), valuesBefore);
        EXPECT_TRUE (p.apvts.state == treeBefore);
        EXPECT_EQ (p.apvts.state.toXmlString(), xmlBefore);
    }

    // The good block itself is taken, so the cases above fail for their own fault.
    restore (p, good);
    EXPECT_EQ (plainValues (p), plainValues (source));
}

TEST_F (ProcessorState, DocumentAtEveryBoundIsKeptWholeAndItsSaveRestoresToTheSameBytes)
{
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    const auto largest = largestRestoredDocument (source);

    // copyXmlToBinary writes the same magic, length and text form that stateOf produces, so the
    // document is restored like a saved block.
    auto blockOf = [] (const juce::XmlElement& document)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (document, block);
        return block;
    };

    NewProjectAudioProcessor p;
    // The largest document the restore accepts must still bring back every value.
    restore (p, blockOf (*largest));
    ASSERT_EQ (plainValues (p), plainValues (source));

    const auto saved = stateOf (p);
    const auto savedTree = juce::ValueTree::fromXml (juce::String (textOf (saved)));
    // The saved root has exactly maxRestoredAttributesPerElement attributes and as many children
    // as the document, so nothing at the bound was dropped; the PADDING fill text must also come
    // back unchanged.
    EXPECT_EQ (savedTree.getNumProperties(), maxRestoredAttributesPerElement);
    EXPECT_EQ (savedTree.getNumChildren(), largest->getNumChildElements());
    EXPECT_EQ (savedTree.getChildWithName ("PADDING").getProperty ("fill").toString(),
               largest->getChildByName ("PADDING")->getStringAttribute ("fill"));

    NewProjectAudioProcessor again;
    restore (again, saved);
    EXPECT_EQ (plainValues (again), plainValues (source));
    EXPECT_EQ (stateOf (again), saved);

    // One byte more as a preset file is refused.
    NewProjectAudioProcessor refusing;
    const auto treeBefore = refusing.apvts.state;
    restore (refusing, blockOf (*largestRestoredDocument (source, 1)));
    // == compares tree identity, so the same tree object shows the block was refused.
    EXPECT_TRUE (refusing.apvts.state == treeBefore);
}

TEST_F (ProcessorState, RestoresOfOneBlockSaveTheSameBytesWhateverTheProcessorHeldBefore)
{
    // Texts each parameter reads as another value than written, and a child without one.
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    auto tree = source.apvts.copyState();

    // Each text reads as something other than written: fractions on switches and stepped
    // parameters, 0.1234567 beyond float precision, and 7000 and -3 outside their ranges.
    const std::pair<const char*, const char*> texts[] = {
        { "lowpassEnabled", "0.5" }, { "modCustomOpcodesActive", "0.5" }, { "bendRange", "2.5" },
        { "carrierPulseWidth", "31.5" }, { "colorTheme", "2.5" }, { "polyphony", "3.4" },
        { "gain", "0.1234567" }, { "modRate", "7000" }, { "carrierMorphAmount", "-3" },
    };

    for (const auto& [id, text] : texts)
        childFor (tree, id).setProperty ("value", text, nullptr);

    // carrierA's child loses its value, so its result comes from the missing-value rule rather
    // than from any text.
    childFor (tree, "carrierA").removeProperty ("value", nullptr);
    const auto block = wrapTree (tree);

    // Each history leaves its processor in a different prior state before the same block is
    // restored.
    auto histories = basicPatchSeeds();
    // The last history has restored this block already, so a second restore must settle on the
    // same result.
    histories.push_back ({ "restored from the same block before", [&] (NewProjectAudioProcessor& p) { restore (p, block); } });

    std::vector<std::string> saves;

    for (const auto& history : histories)
    {
        SCOPED_TRACE (history.name);

        NewProjectAudioProcessor p;
        history.setUp (p);
        restore (p, block);
        saves.push_back (textOf (stateOf (p)));

        // Every parameter's child holds the value in force.
        const auto saved = juce::ValueTree::fromXml (juce::String (saves.back()));

        for (auto* parameter : p.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
            // The saved value, read back as double and narrowed to float, must equal the plain
            // value, so a save writes the value in force rather than the text that was restored.
            EXPECT_EQ ((float) (double) childFor (saved, id).getProperty ("value"), plainValue (p, id)) << id;
        }

        // Every history must save the same text as the first, so the result depends only on the
        // block.
        EXPECT_EQ (saves.back(), saves.front());
    }
}

TEST_F (ProcessorState, StoredLengthBeyondTheBlockUsesTheBytesPresent)
{
    NewProjectAudioProcessor source;
    setParameter (source, "gain", 0.3f);
    auto block = stateOf (source);

    // Claims 1000 bytes more than the block holds; the restore must read only what is there and
    // still find gain.
    const auto longer = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() + 1000);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &longer, 4);

    NewProjectAudioProcessor p;
    restore (p, block);
    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.3f);
}

TEST_F (ProcessorState, BlockEndingInsideACharacterIsReadWithinItsBytes)
{
    // A sound document, then the first two bytes of a three-byte character, and no zero byte.
    const auto text = validDocument + "\xe2\x82";
    const auto block = wrapText (text);

    NewProjectAudioProcessor p;
    // 8 header bytes plus the text end the block on the cut character and leave out anything
    // wrapText put after the text.
    restoreAtPageEnd (p, juce::MemoryBlock (block.getData(), 8 + text.size()));

    // The complete document before the cut bytes still restores gain.
    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.125f);
}

TEST_F (ProcessorState, RootDifferingOnlyInLetterCaseIsAcceptedAndWrittenBack)
{
    NewProjectAudioProcessor p;
    restore (p, wrapText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <params><PARAM id=\"gain\" value=\"0.125\"/></params>"));

    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.125f);
    // The root keeps its own spelling and is saved that way.
    EXPECT_EQ (p.apvts.state.getType().toString(), "params");
    EXPECT_EQ (textOf (stateOf (p)).rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <params>", 0), 0u);
    expectEveryParameterInRange (p);
}

TEST_F (ProcessorState, ParameterWithoutChildKeepsItsValueAndGainsAChild)
{
    NewProjectAudioProcessor other;
    setParameter (other, "modRate", 1000.0f);
    auto tree = other.apvts.copyState();
    // With gain's child removed, the document says nothing about gain.
    tree.removeChild (childFor (tree, "gain"), nullptr);

    NewProjectAudioProcessor p;
    setParameter (p, "gain", 0.8f);
    restore (p, wrapTree (tree));

    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.8f);
    EXPECT_FLOAT_EQ (plainValue (p, "modRate"), 1000.0f);

    // The child made for gain is appended after the restored children.
    const auto last = p.apvts.state.getChild (p.apvts.state.getNumChildren() - 1);
    EXPECT_EQ (last.getType().toString(), "PARAM");
    EXPECT_EQ (last.getProperty ("id").toString(), "gain");

    // The value also survives the next save.
    NewProjectAudioProcessor fresh;
    restore (fresh, stateOf (p));
    EXPECT_FLOAT_EQ (plainValue (fresh, "gain"), 0.8f);
}

TEST_F (ProcessorState, UnknownChildrenAndRootAttributesSurviveIntoTheNextSave)
{
    NewProjectAudioProcessor other;
    auto tree = other.apvts.copyState();
    tree.setProperty ("version", 2, nullptr);
    // A PARAM with an id no parameter uses, and a child of another type, must both be carried
    // through.
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "futureParameter", nullptr).setProperty ("value", 3, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("EXTRA").setProperty ("note", "kept", nullptr), nullptr);

    NewProjectAudioProcessor p;
    restore (p, wrapTree (tree));

    const auto saved = juce::ValueTree::fromXml (juce::String (textOf (stateOf (p))));
    EXPECT_EQ (saved.getProperty ("version").toString(), "2");
    EXPECT_EQ (childFor (saved, "futureParameter").getProperty ("value").toString(), "3");
    EXPECT_EQ (saved.getChildWithName ("EXTRA").getProperty ("note").toString(), "kept");
    // The 127 children of a default save plus the two added.
    EXPECT_EQ (saved.getNumChildren(), 129);
}

TEST_F (ProcessorState, ChildWithoutValueSetsTheDefault)
{
    NewProjectAudioProcessor other;
    auto tree = other.apvts.copyState();
    childFor (tree, "modRate").removeProperty ("value", nullptr);
    childFor (tree, "gain").removeProperty ("value", nullptr);

    NewProjectAudioProcessor p;
    setParameter (p, "modRate", 1000.0f);
    setParameter (p, "gain", 0.9f);
    restore (p, wrapTree (tree));

    // With no value, a parameter takes its default rather than the value it held: modRate 256 and
    // gain 0.5, though they stood at 1000 and 0.9.
    EXPECT_FLOAT_EQ (plainValue (p, "modRate"), 256.0f);
    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.5f);
}

TEST_F (ProcessorState, OutOfRangeOrNonNumericValuesEndInsideTheRange)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };

    // Numbers are clamped to the range, and text that does not read as a number counts as 0 before
    // clamping: modRate's abc gives 0, raised to its lowest value 1. Stepped values round, so
    // bendRange 12.6 becomes 13.
    const Case cases[] = {
        { "gain", "7", 1.0f },        { "gain", "-3", 0.0f },          { "gain", "abc", 0.0f },
        { "gain", "1e300", 1.0f },    { "gain", "-1e300", 0.0f },
        { "modRate", "99999", 4095.0f }, { "modRate", "abc", 1.0f },   { "modRate", "-5", 1.0f },
        { "polyphony", "0", 1.0f },   { "polyphony", "40", 32.0f },    { "colorTheme", "12", 6.0f },
        { "lowpassEnabled", "5", 1.0f }, { "carrierA", "100", 5.0f },  { "bendRange", "12.6", 13.0f },
        { "carrierMorphAmount", "-2", -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + c.text);

        NewProjectAudioProcessor p;
        auto tree = p.apvts.copyState();
        childFor (tree, c.id).setProperty ("value", c.text, nullptr);
        restore (p, wrapTree (tree));

        EXPECT_FLOAT_EQ (plainValue (p, c.id), c.expected);
        expectEveryParameterInRange (p);
    }
}

TEST_F (ProcessorState, StateSavedWithANaNFromTheHostRestoresEveryOtherValue)
{
    // A normalised NaN passes the framework's clamps, so the plug-in holds and saves it.
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    // Only gain holds the NaN; every other parameter keeps its distinct value.
    source.apvts.getParameter ("gain")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    const auto block = stateOf (source);

    NewProjectAudioProcessor fresh;
    restore (fresh, block);

    auto expected = plainValues (source);
    const auto gainIndex = (size_t) fresh.apvts.getParameter ("gain")->getParameterIndex();
    expected[gainIndex] = 0.5f; // the fresh instance's own value, as for a missing child

    EXPECT_EQ (plainValues (fresh), expected);
    expectEveryParameterInRange (fresh);
}

TEST_F (ProcessorState, ValueThatIsNotAFiniteNumberKeepsItsParameterAndTheRestIsRestored)
{
    // Each reads as NaN or an infinity, 1e999 by overflowing; every one must leave gain where it
    // stood.
    const char* const texts[] = { "nan", "-nan", "NaN", "+nan", "nan(1)", "inf", "-inf", "Infinity", "1e999", "-1e999" };

    NewProjectAudioProcessor source;
    setDistinctValues (source);
    const auto sourceValues = plainValues (source);

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);

        auto tree = source.apvts.copyState();
        childFor (tree, "gain").setProperty ("value", text, nullptr);

        NewProjectAudioProcessor target;
        setParameter (target, "gain", 0.8f);
        restore (target, wrapTree (tree));

        auto expected = sourceValues;
        // Gain's slot is taken from the target, so comparing the vectors checks every other
        // parameter.
        expected[(size_t) target.apvts.getParameter ("gain")->getParameterIndex()] = plainValue (target, "gain");

        EXPECT_FLOAT_EQ (plainValue (target, "gain"), 0.8f);
        EXPECT_EQ (plainValues (target), expected);
        expectEveryParameterInRange (target);
    }
}

TEST_F (ProcessorState, ValueWithAnExponentBeyondAnyRangeIsReadSafely)
{
    struct Case
    {
        const char* text;
        float expected; // gain afterwards; it stood at 0.8 before
    };

    // Exponents far past double's range: overflowing ones read as infinite and keep 0.8,
    // underflowing ones read as 0 or -0 and end at 0, and the zero-padded exponent still means
    // e-2, giving 0.25.
    const Case cases[] = {
        { "0e3900035720", 0.8f },            // as the framework reads "0e400": infinite, so kept
        { "1e3900035720", 0.8f },            { "-1e99999999999999999999", 0.8f },
        { "1e-3900035720", 0.0f },           { "-7e-2147483648", 0.0f },
        { "1e4294967297", 0.8f },            { "25e-00000000000000000000000000000000000000000002", 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);

        NewProjectAudioProcessor p;
        setParameter (p, "gain", 0.8f);
        auto tree = p.apvts.copyState();
        childFor (tree, "gain").setProperty ("value", c.text, nullptr);
        restore (p, wrapTree (tree));

        EXPECT_FLOAT_EQ (plainValue (p, "gain"), c.expected);
        expectEveryParameterInRange (p);
    }

    // The block an outside fuzzing run found: a child of another type that still binds to "gain".
    NewProjectAudioProcessor p;
    setParameter (p, "gain", 0.8f);
    juce::MemoryBlock block;
    block.loadFromHexString ("564332217114ee013c504152414d533e3c502069643d226761696e2276616c75653d22306533393030303335373230222f3e3c2f3e");
    restoreAtPageEnd (p, block);

    EXPECT_FLOAT_EQ (plainValue (p, "gain"), 0.8f);
    expectEveryParameterInRange (p);
}

TEST_F (ProcessorState, SwitchesReadExactlyOffOrOnAfterARestore)
{
    // Normalised values a host may have left on a switch before the restore.
    const float hostValues[] = { 0.898f, 0.2f, 0.5f, 0.999f, 0.001f };

    NewProjectAudioProcessor probe;
    juce::StringArray switches;

    // Collects every AudioParameterBool; the ASSERT pins the list at two, so a new switch has to
    // be added to the expectation.
    for (auto* parameter : probe.getParameters())
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
            switches.add (toggle->getParameterID());

    ASSERT_EQ (switches, juce::StringArray ({ "lowpassEnabled", "modCustomOpcodesActive" }));

    for (const auto& id : switches)
    {
        for (const auto hostValue : hostValues)
        {
            for (const auto stateOn : { false, true })
            {
                SCOPED_TRACE (id + " at " + juce::String (hostValue) + (stateOn ? ", state on" : ", state off"));

                NewProjectAudioProcessor source;
                setParameter (source, id, stateOn ? 1.0f : 0.0f);

                NewProjectAudioProcessor p;
                // The host value is set first, so the restore must overwrite it with exactly 0 or
                // 1 and not leave anything in between.
                p.apvts.getParameter (id)->setValueNotifyingHost (hostValue);
                restore (p, stateOf (source));

                EXPECT_EQ (p.apvts.getParameter (id)->getValue(), stateOn ? 1.0f : 0.0f);
            }
        }
    }
}

TEST_F (ProcessorState, RestoredPolyphonyReachesTheVoicesAtTheNextBlock)
{
    NewProjectAudioProcessor other;
    setParameter (other, "polyphony", 5.0f);

    NewProjectAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    restore (p, stateOf (other));

    // Right after the restore the voices are still as before, one of them; the count of 5 only
    // takes effect inside processBlock.
    EXPECT_EQ (ProcessorTestAccess::voiceCount (p), 1);
    EXPECT_EQ (ProcessorTestAccess::usableVoices (p), 1);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (ProcessorTestAccess::voiceCount (p), 5);
    EXPECT_EQ (ProcessorTestAccess::usableVoices (p), 5);
}

TEST_F (ProcessorState, MutatedBlocksAreIgnoredOrLeaveEveryParameterInRange)
{
    NewProjectAudioProcessor source;
    setDistinctValues (source);
    const auto base = stateOf (source);
    const auto baseText = textOf (base);

    // Markup tokens, partial UTF-8 lead bytes and a single zero byte, which case 4 drops into the
    // text.
    const std::string structuralTokens[] = { "<", ">", "\"", "'", "&", "/", "=", "<!--", "-->", "<![CDATA[", "]]>",
                                             "<!DOCTYPE", "<?", "&#x41;", "&amp", "\xc3", "\xf0\x9f", std::string (1, '\0') };
    // Value texts for case 5: non-finite, unreadable, empty, out of range, or forms such as hex
    // and a decimal comma.
    const std::string valueTexts[] = { "nan", "-nan", "NaN", "+nan", "inf", "-inf", "1e999", "-1e999", "abc", "",
                                       "-5", "99999", "0x10", "1,5", "0.5e", " 3 ", "1e-50" };

    // A fixed seed makes the 4000 mutations the same on every run, so a failing iteration number
    // can be repeated.
    std::mt19937 rng (0x5eed1234u);
    // Returns a value from 0 to upTo - 1.
    auto uniform = [&rng] (size_t upTo) { return std::uniform_int_distribution<size_t> (0, upTo - 1) (rng); };
    auto randomByte = [&] { return (char) uniform (256); };

    auto mutate = [&]() -> juce::MemoryBlock
    {
        juce::MemoryBlock block (base);
        auto* bytes = static_cast<char*> (block.getData());

        // uniform (7) gives 0 to 6, so the default branch takes one draw in seven.
        switch (uniform (7))
        {
            case 0: // bit flips
                for (auto n = 1 + uniform (8); n > 0; --n)
                    bytes[uniform (block.getSize())] ^= (char) (1 << uniform (8));
                return block;

            case 1: // truncation
                // Keeps 0 to size - 1 bytes, so the block always comes out shorter.
                return juce::MemoryBlock (block.getData(), uniform (block.getSize()));

            case 2: // extension, with or without a matching length
            {
                for (auto n = 1 + uniform (64); n > 0; --n)
                {
                    const auto b = randomByte();
                    block.append (&b, 1);
                }

                if (uniform (2) == 0)
                {
                    // Rewrites the length by the same size - 9 rule a saved block follows.
                    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() - 9);
                    std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
                }

                return block;
            }

            case 3: // byte overwrites
                for (auto n = 1 + uniform (16); n > 0; --n)
                    bytes[uniform (block.getSize())] = randomByte();
                return block;

            case 4: // a bit of markup dropped into the text
            {
                auto text = baseText;
                const auto& token = structuralTokens[uniform (std::size (structuralTokens))];
                text.replace (uniform (text.size()), uniform (4), token);
                return wrapText (text);
            }

            case 5: // an odd value text
            {
                auto text = baseText;
                auto position = text.find ("value=\"");

                // Skips up to 126 further matches, landing on one of the first 127 value
                // attributes; if there are fewer, the block goes back unchanged.
                for (auto skip = uniform (127); skip > 0 && position != std::string::npos; --skip)
                    position = text.find ("value=\"", position + 1);

                if (position == std::string::npos)
                    return block;

                // Seven characters past the match is the first byte of the value, so the replace
                // swaps only the text between the quotes.
                const auto start = position + 7;
                text.replace (start, text.find ('"', start) - start, valueTexts[uniform (std::size (valueTexts))]);
                return wrapText (text);
            }

            default: // any length field
            {
                // A random 32-bit length, which may claim far more or less than the block holds.
                const auto length = (juce::uint32) rng();
                std::memcpy (bytes + 4, &length, 4);
                return block;
            }
        }
    };

    NewProjectAudioProcessor p;
    setDistinctValues (p);

    int accepted = 0, ignored = 0;

    for (int iteration = 0; iteration < 4000; ++iteration)
    {
        SCOPED_TRACE (iteration);

        const auto block = mutate();
        const auto valuesBefore = normalisedValues (p);
        const auto treeBefore = p.apvts.state;

        restoreAtPageEnd (p, block);

        // An unchanged tree object means the block was ignored, and then every value must be
        // untouched as well.
        if (p.apvts.state == treeBefore)
        {
            ++ignored;
            ASSERT_EQ (normalisedValues (p), valuesBefore);
        }
        else
        {
            ++accepted;
            // Whatever is taken must have a PARAMS root in any letter case and leave every
            // parameter in range.
            ASSERT_TRUE (p.apvts.state.getType().toString().equalsIgnoreCase ("PARAMS"));
            expectEveryParameterInRange (p);

            // A fatal failure inside a helper only ends that helper; this ends the test instead of
            // running the remaining iterations.
            if (HasFatalFailure())
                return;
        }

        // Whatever was taken saves and restores cleanly again.
        if (iteration % 100 == 0)
        {
            // Every hundredth iteration, 40 in all, checks that the current state round-trips to
            // the same values.
            NewProjectAudioProcessor copy;
            restore (copy, stateOf (p));
            ASSERT_EQ (plainValues (copy), plainValues (p));
        }
    }

    // Both outcomes must have been exercised for the run to mean anything.
    EXPECT_GT (accepted, 400);
    // Each outcome must take more than a tenth of the 4000 iterations.
    EXPECT_GT (ignored, 400);
}

TEST (XmlParseGuard, AcceptsPlainDocumentsAndRefusesWhatTheParserCouldChokeOn)
{
    auto nested = [] (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };

    struct Case
    {
        std::string text;
        bool safe;
    };

    // With no limit argument, the guard accepts 64 nested elements and refuses 65. It accepts
    // comments and instructions before the root, CDATA, character references and anything after
    // the root. It refuses a DOCTYPE, malformed tags or references, an unclosed root, text before
    // the root, an instruction inside the root, and empty text.
    const Case cases[] = {
        { validDocument, true },
        { "<PARAMS/>", true },
        { "<!-- c --><?pi x?>\n<R a='1' b = \"&lt;&#60;&#x3c;\"><![CDATA[<<<]]>text &amp; more<!-- <a> --></R>", true },
        { "<R/>trailing <garbage", true },
        { nested (64), true },
        { nested (65), false },
        { "<!DOCTYPE R [<!ENTITY a \"b\">]><R/>", false },
        { "<R a\"<a><a><a>\"/>", false },
        { "<R a=\"&x\"><a>;\"/>", false },
        { "<R>&bad entity;</R>", false },
        { "< R/>", false },
        { "<R><!x></R>", false },
        { "<R>", false },
        { "<R a=\"1></R>", false },
        { "<R><?pi x?>text</R>", false },
        { "<R>text<?pi?>more</R>", false },
        { "<?a?><P><?b?>></P>", false },
        { "<R><?pi?><a/></R>", false },
        { "text<R/>", false },
        { "", false },
        // Minimised from blocks an outside fuzzing run found (their text, without the header).
        { "<?\xff" "e\xbc\xf2\xf2\xf2\xf2\xf2\xf2\xf2\xf2\xf2\xf2\xf2\xf2?><E/>", false },
        { "<P>\xe1<\x2f\xff>", false },
        { "<P>\xa6\xff</>;", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 80));
        EXPECT_EQ (isSafeToParseAsXml (c.text.data(), c.text.size()), c.safe);
    }

    // A third integer argument sets the nesting limit: 3 levels pass, 4 fail.
    EXPECT_TRUE (isSafeToParseAsXml (nested (3).data(), nested (3).size(), 3));
    EXPECT_FALSE (isSafeToParseAsXml (nested (4).data(), nested (4).size(), 3));

    // Reading ends at the first zero byte, as the parser's does.
    const std::string cutByZero ("<R>\0</R>", 8);
    // Reading stops at the zero byte, leaving only <R>, an unclosed root, so the text is refused.
    EXPECT_FALSE (isSafeToParseAsXml (cutByZero.data(), cutByZero.size()));
}

TEST (XmlParseGuard, CountsElementsAndAttributesUpToTheEndOfTheRoot)
{
    // Elements are counted with the root included, and attributes both per element and across the
    // whole document.
    XmlShapeLimits limits;
    limits.maxElements = 3;
    limits.maxAttributesPerElement = 2;
    limits.maxAttributes = 3;

    struct Case
    {
        std::string text;
        bool safe;
    };

    // The first case sits on every limit: three elements R, b and e, and three attributes in all,
    // two of them on b. Markup inside a comment is not counted.
    const Case cases[] = {
        { "<R a='1'><b c='2' d='3'/><e/></R>", true },
        { "<R><b/><c/><d/></R>", false },              // four elements
        { "<R><b c='1' d='2' e='3'/></R>", false },    // three attributes on one element
        { "<R a='1' b='2'><c d='3' e='4'/></R>", false }, // four in all
        { "<R a='1'><!-- <b/><c/><d/> --><e/></R>", true },
        { "<R/><a/><b/><c/><d e='1' f='2' g='3'/>", true }, // what follows the root is not read
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isSafeToParseAsXml (c.text.data(), c.text.size(), limits), c.safe);
    }
}

TEST (XmlParseGuard, RefusesTextThatIsNotValidUtf8UpToTheEndOfTheRoot)
{
    struct Case
    {
        const char* name;
        std::string bytes; // placed as text, as an attribute value, in a comment and in an instruction
        bool valid;
    };

    // The valid cases give one character of each length up to U+10FFFF; the rest are overlong
    // forms, a surrogate, values past U+10FFFF, stray or missing continuation bytes and bytes
    // never used in UTF-8.
    const Case cases[] = {
        { "two-byte character", "\xc3\xa9", true },
        { "three-byte character", "\xe2\x82\xac", true },
        { "four-byte character", "\xf0\x9f\x8e\xb9", true },
        { "largest code point", "\xf4\x8f\xbf\xbf", true },
        { "byte 0xff", "\xff", false },
        { "byte 0xfe", "\xfe", false },
        { "lone continuation byte", "\x80", false },
        { "lead byte without its continuation", "\xe2\x82", false },
        { "lead byte before markup", "\xe2<", false },
        { "overlong slash", "\xc0\xaf", false },
        { "overlong three-byte form", "\xe0\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte form", "\xf8\x88\x80\x80\x80", false },
    };

    for (const auto& c : cases)
    {
        // Each sequence is tried in element text, an attribute value, a comment before the root,
        // an instruction and a CDATA section, so the check holds wherever the bytes appear.
        const std::string documents[] = {
            "<R>" + c.bytes + "</R>",
            "<R a=\"" + c.bytes + "\"/>",
            "<!--" + c.bytes + "--><R/>",
            "<?pi " + c.bytes + "?><R/>",
            "<R><![CDATA[" + c.bytes + "]]></R>",
        };

        for (const auto& document : documents)
        {
            SCOPED_TRACE (std::string (c.name) + " in " + document);
            EXPECT_EQ (isSafeToParseAsXml (document.data(), document.size()), c.valid);
        }
    }

    // The parser never reads past the root element, so what follows it is not looked at.
    const std::string trailing = "<R/>\xff\xe2\x82";
    EXPECT_TRUE (isSafeToParseAsXml (trailing.data(), trailing.size()));
}
