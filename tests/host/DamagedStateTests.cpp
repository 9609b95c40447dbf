#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "HostHarness.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

const juce::String componentTag ("IComponent");

// The framework's VST3 host keeps the bytes it gives the component as base64 text in an
// "IComponent" element of its own state, and hands them to IComponent::setState as they are.
Bytes componentStateOf (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock bytes;

    if (auto* element = xml != nullptr ? xml->getChildByName (componentTag) : nullptr)
        bytes.fromBase64Encoding (element->getAllSubText());

    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    return { data, data + bytes.getSize() };
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const Bytes& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = xml->getChildByName (componentTag);
    element->deleteAllTextElements();
    element->addTextElement (juce::MemoryBlock (component.data(), component.size()).toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// What the framework's wrapper writes after the plug-in's own state: an int64 zero, its
// private data (a tree holding the host's bypass), the private data's size as a
// little-endian int64, and "JUCEPrivateData".
struct Trailer
{
    static constexpr const char* identifier = "JUCEPrivateData";
    static constexpr std::size_t identifierSize = 15;

    Bytes front; // the plug-in's state and the int64 zero
    Bytes privateData;
    std::uint64_t size = 0;

    static bool split (const Bytes& state, Trailer& trailer)
    {
        if (state.size() < identifierSize + 16
            || std::memcmp (state.data() + state.size() - identifierSize, identifier, identifierSize) != 0)
            return false;

        const auto sizeAt = state.size() - identifierSize - 8;
        std::memcpy (&trailer.size, state.data() + sizeAt, 8);

        if (trailer.size > sizeAt - 8)
            return false;

        const auto privateAt = sizeAt - (std::size_t) trailer.size;
        trailer.front.assign (state.begin(), state.begin() + (std::ptrdiff_t) privateAt);
        trailer.privateData.assign (state.begin() + (std::ptrdiff_t) privateAt, state.begin() + (std::ptrdiff_t) sizeAt);
        return true;
    }

    Bytes join() const
    {
        auto state = front;
        state.insert (state.end(), privateData.begin(), privateData.end());
        const auto* sizeBytes = reinterpret_cast<const std::uint8_t*> (&size);
        state.insert (state.end(), sizeBytes, sizeBytes + 8);
        state.insert (state.end(), identifier, identifier + identifierSize);
        return state;
    }

    // The private data with `length` bytes at `at` replaced, its size following.
    void replace (std::size_t at, std::size_t length, const Bytes& with)
    {
        privateData.erase (privateData.begin() + (std::ptrdiff_t) at, privateData.begin() + (std::ptrdiff_t) (at + length));
        privateData.insert (privateData.begin() + (std::ptrdiff_t) at, with.begin(), with.end());
        size = privateData.size();
    }

    std::uint64_t stateSize() const { return front.size() + privateData.size() + 8 + identifierSize; }
};

// 2^31 - 1 as the framework's tree writer stores a count.
const Bytes hugeCount { 0x04, 0xff, 0xff, 0xff, 0x7f };

// What a damaged state leaves: the plug-in's parameters and the host's bypass each kept as
// they were or taken from the state.
enum class Kept
{
    previous,
    saved,
    either // a damaged trailer may lose the bypass
};

struct DamageCase
{
    const char* name;
    std::function<void (Trailer&)> damage;
    Kept parameters;
    Kept bypass;
};

void PrintTo (const DamageCase& damageCase, std::ostream* os)
{
    *os << damageCase.name;
}

const std::vector<DamageCase>& damageCases()
{
    using K = Kept;
    static const std::vector<DamageCase> cases {
        { "Intact", [] (Trailer&) {}, K::saved, K::saved },
        // A size pointing outside the state: the private data is ignored, the plug-in's own
        // block, which records its length, is restored. One damaged byte: the size's top byte.
        { "SizeWithItsTopByteSet", [] (Trailer& t) { t.size |= std::uint64_t { 1 } << 56; }, K::saved, K::previous },
        { "SizeAllOnes", [] (Trailer& t) { t.size = ~std::uint64_t {}; }, K::saved, K::previous },
        { "SizeOfTheWholeState", [] (Trailer& t) { t.size = t.stateSize(); }, K::saved, K::previous },
        { "SizeOnePastTheState", [] (Trailer& t) { t.size = t.stateSize() + 1; }, K::saved, K::previous },
        // The int64 zero before the private data must fit too.
        { "SizeLeavingNoRoomForTheZero", [] (Trailer& t) { t.size = t.stateSize() - 30; }, K::saved, K::previous },
        // Inside the state, but leaving nothing before the zero for the plug-in.
        { "SizeTakingAllBeforeTheZero", [] (Trailer& t) { t.size = t.stateSize() - 31; }, K::previous, K::previous },
        { "SizeOneTooLarge", [] (Trailer& t) { t.size += 1; }, K::saved, K::either },
        { "SizeOneTooSmall", [] (Trailer& t) { t.size -= 1; }, K::saved, K::either },
        { "SizeZero", [] (Trailer& t) { t.size = 0; }, K::saved, K::either },
        // The tree: "JUCEPrivateData" and its zero, then the property count, one byte long.
        { "PropertyCountHuge", [] (Trailer& t) { t.replace (16, 2, hugeCount); }, K::saved, K::either },
        { "ChildCountHuge", [] (Trailer& t) { t.replace (t.privateData.size() - 1, 1, hugeCount); }, K::saved, K::either },
        // The plug-in's own block damaged ("VC2!" no more): it refuses it, the trailer is whole.
        { "PluginStateDamaged", [] (Trailer& t) { t.front[0] ^= 0xff; }, K::previous, K::saved },
    };
    return cases;
}

// Instances of one format, each with every value set from an offset, as the tests below
// make them.
class HostedStates
{
protected:
    // Fails the test (in its set-up) when the format's bundle cannot be scanned.
    void findPlugin (const char* formatName)
    {
        for (const auto& formatCase : formatCases())
            if (std::string (formatCase.name) == formatName)
                plugin = std::make_unique<HostedPlugin> (formatCase);

        ASSERT_NE (plugin, nullptr) << formatName;
        ASSERT_TRUE (plugin->found()) << plugin->problem();
    }

    std::unique_ptr<juce::AudioPluginInstance> makeInstance (float offset, bool bypassed) const
    {
        juce::String error;
        auto instance = plugin->createInstance (error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return nullptr;
        }

        int index = 0;

        for (auto* p : automatableParameters (*instance))
            p->setValueNotifyingHost (std::fmod (offset + 0.618034f * (float) index++, 1.0f));

        if (auto* bypass = instance->getBypassParameter())
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        processEmptyBlocks (*instance, 2);

        // The host shows what it set until it next reads the plug-in's values back (a value
        // between an integer parameter's steps, say): a restore of its own state does that.
        juce::MemoryBlock own;
        instance->getStateInformation (own);
        instance->setStateInformation (own.getData(), (int) own.getSize());
        return instance;
    }

    // Every automatable parameter, then the bypass.
    static std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;

        for (auto* p : automatableParameters (instance))
            values.push_back (p->getValue());

        values.push_back (instance.getBypassParameter() != nullptr ? instance.getBypassParameter()->getValue() : -1.0f);
        return values;
    }

    // The first of the first `count` values that differ, or nothing when none does.
    static std::string firstDifference (const std::vector<float>& a, const std::vector<float>& b, std::size_t count)
    {
        if (a.size() < count || b.size() < count)
            return "fewer than " + std::to_string (count) + " values";

        for (std::size_t i = 0; i < count; ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-4f)
                return "value " + std::to_string (i) + ": " + std::to_string (a[i]) + " instead of " + std::to_string (b[i]);

        return {};
    }

    std::unique_ptr<HostedPlugin> plugin;
};

class DamagedVST3State : public ::testing::TestWithParam<DamageCase>,
                         protected HostedStates
{
protected:
    void SetUp() override { findPlugin ("VST3"); }
};

class DamagedLV2State : public ::testing::Test,
                        protected HostedStates
{
protected:
    void SetUp() override { findPlugin ("LV2"); }
};

// A host restores a project whose plug-in state was damaged in the framework's trailer:
// what is whole is restored, what is damaged keeps its values, never a crash or a hang.
TEST_P (DamagedVST3State, RestoresWhatIsWholeAndNeverCrashes)
{
    const auto saved = makeInstance (0.37f, true);
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getBypassParameter(), nullptr);

    juce::MemoryBlock hostState;
    saved->getStateInformation (hostState);
    const auto savedValues = valuesOf (*saved);
    ASSERT_EQ (savedValues.back(), 1.0f) << "the bypass did not reach the saved instance";

    Trailer trailer;
    ASSERT_TRUE (Trailer::split (componentStateOf (hostState), trailer)) << "the component state has no trailer";
    ASSERT_GE (trailer.privateData.size(), 18u);
    ASSERT_EQ (Bytes (trailer.privateData.begin() + 16, trailer.privateData.begin() + 18), (Bytes { 0x01, 0x01 }))
        << "the private data holds other than one property";

    GetParam().damage (trailer);

    const auto target = makeInstance (0.11f, false);
    ASSERT_NE (target, nullptr);
    const auto previousValues = valuesOf (*target);
    ASSERT_NE (firstDifference (previousValues, savedValues, savedValues.size() - 1), "") << "the two instances hold the same values";

    const auto damaged = withComponentState (hostState, trailer.join());
    target->setStateInformation (damaged.getData(), (int) damaged.getSize());
    processEmptyBlocks (*target, 2);
    const auto values = valuesOf (*target);

    const auto parameterCount = savedValues.size() - 1;
    const auto& expectedParameters = GetParam().parameters == Kept::saved ? savedValues : previousValues;
    EXPECT_EQ (firstDifference (values, expectedParameters, parameterCount), "")
        << (GetParam().parameters == Kept::saved ? "the parameters were not restored" : "the parameters changed");

    if (GetParam().bypass != Kept::either)
    {
        const auto expectedBypass = (GetParam().bypass == Kept::saved ? savedValues : previousValues).back();
        EXPECT_EQ (values.back(), expectedBypass) << "the bypass";
    }
}

// A host restores a session whose LV2 state text (the framework's base64: the byte count,
// a dot, six bits to a character) claims more bytes than its characters hold, by damage or
// as a count that reads as negative: refused with every value as it was. The same text
// with its own count restores.
TEST_F (DamagedLV2State, ACountTheTextCannotHoldIsRefused)
{
    const auto saved = makeInstance (0.37f, false);
    ASSERT_NE (saved, nullptr);
    juce::MemoryBlock hostState;
    saved->getStateInformation (hostState);

    // What the intact session restores to (the LV2 host reads values back through the
    // plug-in's ports, so compare restored with restored).
    const auto reference = makeInstance (0.11f, false);
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (hostState.getData(), (int) hostState.getSize());
    processEmptyBlocks (*reference, 2);
    const auto savedValues = valuesOf (*reference);

    const auto session = hostState.toString().toStdString();
    std::smatch count;
    ASSERT_TRUE (std::regex_search (session, count, std::regex (R"("([0-9]+)\.)"))) << "no state text in " << session;

    const auto withCount = [&] (const std::string& newCount)
    {
        auto damaged = session;
        damaged.replace ((std::size_t) count.position (1), (std::size_t) count.length (1), newCount);
        return damaged;
    };

    const std::pair<std::string, bool> counts[] {
        { count.str (1), true },
        { std::to_string (std::stoll (count.str (1)) + 1), false },
        { "2147483647", false },
        { "4294967295", false },
        { "-1", false },
    };

    for (const auto& [newCount, restores] : counts)
    {
        const auto target = makeInstance (0.11f, false);
        ASSERT_NE (target, nullptr);
        const auto previousValues = valuesOf (*target);
        ASSERT_NE (firstDifference (previousValues, savedValues, savedValues.size()), "");

        const auto damaged = withCount (newCount);
        target->setStateInformation (damaged.data(), (int) damaged.size());
        processEmptyBlocks (*target, 2);

        EXPECT_EQ (firstDifference (valuesOf (*target), restores ? savedValues : previousValues, savedValues.size()), "")
            << "count " << newCount << (restores ? " did not restore" : " changed the values");
    }
}

INSTANTIATE_TEST_SUITE_P (Trailers, DamagedVST3State, ::testing::ValuesIn (damageCases()),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
