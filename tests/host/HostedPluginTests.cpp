/*
 * Runs the same host-side checks against each format case, as a host sees the built plug-in. SetUp
 * scans it, and each test makes fresh instances through the harness to check the scanned
 * description and buses, the parameter names and ids against the independent expected list, the
 * pitch of a held A4 with and without full pitch bend, and a saved state restored into a second
 * instance. Audio checks measure only the steady window, after the attack and any bend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "ExpectedParameters.h"
#include "HostHarness.h"

namespace
{
class HostedPluginTest : public ::testing::TestWithParam<FormatCase>
{
protected:
    // A fatal failure here skips the test body, so each test may take plugin->getDescription() as
    // valid.
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam());
        ASSERT_TRUE (plugin->found()) << plugin->problem();
    }

    std::unique_ptr<juce::AudioPluginInstance> makeInstance() const
    {
        juce::String error;
        auto instance = plugin->createInstance (error);
        // A non-fatal check, since a fatal assertion cannot return a value; callers check for null
        // themselves.
        EXPECT_NE (instance, nullptr) << GetParam().name << " instance failed: " << error;
        return instance;
    }

    // A held A4 (note 69), with whatever else the test adds.
    std::vector<float> renderHeldA4 (std::vector<MidiAt> extra = {}) const
    {
        auto instance = makeInstance();
        if (instance == nullptr)
            return {};

        // The note-on is appended to the extras at time 0, and 1.5 s of output covers the steady
        // window up to 1.4 s.
        extra.push_back ({ 0.0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) });
        return renderChannel0 (*instance, extra, 1.5);
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// The steady part of a held note, past the attack and any bend change at 0.1 s.
constexpr double steadyFrom = 0.4;
// One second of steady sound, 48000 samples at hostRate.
constexpr double steadyTo = 1.4;

TEST_P (HostedPluginTest, IsAnInstrumentWithOneStereoOutputAndNoInput)
{
    const auto& description = plugin->getDescription();
    EXPECT_EQ (description.name, "VelmoraTonvik");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    // Every enabled output bus must be stereo and exactly one may be enabled; disabled buses are
    // not checked.
    int activeOutputBuses = 0;
    for (int i = 0; i < instance->getBusCount (false); ++i)
        if (instance->getBus (false, i)->isEnabled())
        {
            ++activeOutputBuses;
            EXPECT_EQ (instance->getChannelLayoutOfBus (false, i), juce::AudioChannelSet::stereo());
        }
    EXPECT_EQ (activeOutputBuses, 1);
}

TEST_P (HostedPluginTest, FreshInstanceHasOneStereoOutputBeforeAnyBusIsEnabled)
{
    // A host may connect only the outputs it must; an instrument's only outputs must count.
    juce::String error;
    // With enableBuses false the instance is neither bus-enabled nor prepared, so what is counted
    // here is the plug-in's own default.
    auto instance = plugin->createInstance (error, false);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    ASSERT_GE (instance->getBusCount (false), 1);
    EXPECT_TRUE (instance->getBus (false, 0)->isEnabled());
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST_P (HostedPluginTest, ShowsTheAutomatableParametersWithTheirNames)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);

    const auto& format = GetParam();
    auto expected = expectedParameters();
    // Expected ids become what the host reports, and for LV2 are then re-sorted by that id to
    // match the host's order.
    for (auto& e : expected)
        e.id = format.hostParameterId (e.id);

    if (format.sortedByHostId)
        std::sort (expected.begin(), expected.end(), [] (const auto& a, const auto& b) { return a.id < b.id; });

    const auto seen = automatableParameters (*instance);
    std::cout << "[ figures  ] " << format.name << ": " << instance->getParameters().size() << " parameters, "
              << seen.size() << " automatable besides bypass" << std::endl;

    // Fatal, so the loop below never indexes past either list.
    ASSERT_EQ (seen.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (seen[i]->getName (1024), expected[i].name) << "at host index " << i;
        // Only a hosted parameter carries an id; any other kind at this index is a failure.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (seen[i]))
            EXPECT_EQ (withId->getParameterID(), expected[i].id) << "at host index " << i << " (" << expected[i].name << ")";
        else
            ADD_FAILURE() << "host index " << i << " has no parameter id";
    }
}

TEST_P (HostedPluginTest, NoteA4SoundsAt440Hz)
{
    const auto out = renderHeldA4();
    ASSERT_FALSE (out.empty());

    const auto level = rmsBetween (out, hostRate, steadyFrom, steadyTo);
    const auto frequency = frequencyBetween (out, hostRate, steadyFrom, steadyTo);
    std::cout << "[ figures  ] " << GetParam().name << ": note 69 at " << juce::String (frequency, 3)
              << " Hz, rms " << juce::String (level, 4) << std::endl;

    ASSERT_GT (level, 0.01) << "the held note is silent";
    EXPECT_NEAR (frequency, 440.0, 0.5);
}

TEST_P (HostedPluginTest, FullPitchWheelRaisesByTheDefaultBendRange)
{
    const auto plain = renderHeldA4();
    // Full upward bend at 0.1 s, before the steady window, so both renders are compared over the
    // same settled stretch.
    const auto bent = renderHeldA4 ({ { 0.1, juce::MidiMessage::pitchWheel (1, 16383) } });
    ASSERT_FALSE (plain.empty());
    ASSERT_FALSE (bent.empty());

    const auto plainHz = frequencyBetween (plain, hostRate, steadyFrom, steadyTo);
    const auto bentHz = frequencyBetween (bent, hostRate, steadyFrom, steadyTo);
    ASSERT_GT (plainHz, 0.0) << "the held note is silent";
    ASSERT_GT (bentHz, 0.0) << "the bent note is silent";

    // Pitch ratio to semitones: 440 Hz to 493.88 Hz gives 12 * log2(1.1225), about 2.0.
    const auto semitones = 12.0 * std::log2 (bentHz / plainHz);
    std::cout << "[ figures  ] " << GetParam().name << ": " << juce::String (plainHz, 3) << " Hz -> "
              << juce::String (bentHz, 3) << " Hz = " << juce::String (semitones, 4) << " semitones" << std::endl;

    EXPECT_NEAR (semitones, 2.0, 0.05);
}

TEST_P (HostedPluginTest, SavedStateRestoresIntoAFreshInstance)
{
    auto original = makeInstance();
    ASSERT_NE (original, nullptr);

    // Plain values chosen on each parameter's own steps.
    const std::map<juce::String, float> changes {
        { "gain", 0.25f },                       // unit range
        { "polyphony", 7.0f / 31.0f },            // 8 voices
        { "bendRange", 7.0f / 24.0f },            // 7 semitones
        { "lowpassEnabled", 0.0f },
        { "carrierMode", 2.0f / 3.0f },           // "Pulse Shape"
        { "carrierFreeDraw05", 10.0f / 63.0f },
        { "modOpcode09", 6.0f / 7.0f },
        { "modRate", 999.0f / 4094.0f },          // 1000
    };

    const auto& format = GetParam();
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    const auto ids = expectedParameters();
    const auto originalParameters = automatableParameters (*original);

    for (auto* p : originalParameters)
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            byId[withId->getParameterID()] = p;

    // operator[] inserts null for an id the host lacks, which the assertion below then reports by
    // name.
    for (const auto& [id, value] : changes)
    {
        auto* p = byId[format.hostParameterId (id)];
        ASSERT_NE (p, nullptr) << id;
        // Wrapped in a gesture, as a host does when a user moves a control.
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }

    processEmptyBlocks (*original, 2);

    for (const auto& [id, value] : changes)
        EXPECT_NEAR (byId[format.hostParameterId (id)]->getValue(), value, 1.0e-4f) << id << " did not take the change";

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = makeInstance();
    ASSERT_NE (restored, nullptr);
    // Restored into a separate fresh instance, then run so the restored values settle before they
    // are read.
    restored->setStateInformation (state.getData(), (int) state.getSize());
    processEmptyBlocks (*restored, 2);

    const auto restoredParameters = automatableParameters (*restored);
    ASSERT_EQ (restoredParameters.size(), originalParameters.size());

    // Compared by index, which relies on both instances listing their parameters in the same
    // order; every parameter is checked, not only the changed ones.
    for (size_t i = 0; i < originalParameters.size(); ++i)
        EXPECT_NEAR (restoredParameters[i]->getValue(), originalParameters[i]->getValue(), 1.0e-4f)
            << "parameter " << originalParameters[i]->getName (64);
}

// Each format becomes its own instantiation named by the format, e.g.
// Formats/HostedPluginTest.NoteA4SoundsAt440Hz/VST3.
INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::ValuesIn (formatCases()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
