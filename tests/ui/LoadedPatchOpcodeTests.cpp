#include "GlobalSectionTestSupport.h"
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/PresetFile.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace
{
using VelmoraFDS::UI::ModulatorSectionComponent;
constexpr int custom = ModulatorSectionComponent::customWaveType;
constexpr int sine = 2;

enum class Delivery
{
    presetLoad,
    stateRestore,
    stateRestoreFromHostThread,
    hostAutomation,           // each value of the document in its order, host notified
    hostAutomationFromItsThread
};

struct Arrival
{
    const char* name;
    bool waveTypeFirst; // as a hand-written file may have it; the plug-in's own lists ids alphabetically
    Delivery delivery;
};

void PrintTo (const Arrival& arrival, std::ostream* out)
{
    *out << arrival.name;
}

void automate (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document)
{
    for (const auto* child : document.getChildIterator())
    {
        auto* parameter = tree.getParameter (child->getStringAttribute ("id"));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) child->getDoubleAttribute ("value")));
    }
}

// Patch B: Custom, every opcode 7, custom opcodes on; everything else at its default.
std::unique_ptr<juce::XmlElement> documentOfPatchB (const juce::File& file, bool waveTypeFirst)
{
    NewProjectAudioProcessor maker;
    auto set = [&maker] (const juce::String& id, float plain)
    {
        auto* parameter = maker.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    set (ParamIds::modWaveType, (float) custom);
    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        set (ParamIds::modOpcode (k), 7.0f);
    set (ParamIds::modCustomOpcodesActive, 1.0f);

    if (! writePresetFile (maker.apvts, file))
        return nullptr;

    auto document = juce::parseXML (file);

    if (document != nullptr && waveTypeFirst)
    {
        auto* waveType = document->getChildByAttribute ("id", ParamIds::modWaveType);
        document->removeChildElement (waveType, false);
        document->prependChildElement (waveType);
        document->writeTo (file);
    }

    return document;
}

class LoadedPatchOpcodes : public ModulatorSectionTest,
                           public ::testing::WithParamInterface<Arrival>
{
protected:
    void deliver (const juce::File& presetFile, const juce::XmlElement& document)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (document, state);

        switch (GetParam().delivery)
        {
            case Delivery::presetLoad:
                globalProbe.loadButton().triggerClick();
                dispatchPendingMessages();
                script->answer (presetFile);
                break;

            case Delivery::stateRestore:
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;

            case Delivery::stateRestoreFromHostThread:
            {
                std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
                host.join();
                break;
            }

            case Delivery::hostAutomation:
                automate (apvts, document);
                break;

            case Delivery::hostAutomationFromItsThread:
            {
                std::thread host ([&] { automate (apvts, document); });
                host.join();
                break;
            }
        }

        dispatchPendingMessages();
    }

    std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>();
    VelmoraFDS::UI::GlobalSectionComponent global { processor, {}, std::make_unique<ScriptedPresetDialogs> (script) };
    VelmoraFDS::UI::GlobalSectionProbe globalProbe { global };
};
} // namespace

TEST_P (LoadedPatchOpcodes, PlaysAndShowsTheTableItBringsWithoutAnEditorWrite)
{
    const auto presetFile = temporaryHome.home().getChildFile ("B.xml");
    const auto document = documentOfPatchB (presetFile, GetParam().waveTypeFirst);
    ASSERT_NE (document, nullptr);
    ASSERT_EQ (document->getFirstChildElement()->getStringAttribute ("id") == ParamIds::modWaveType, GetParam().waveTypeFirst);

    // A fresh patch: the musician types a table in Custom, then leaves for Sine.
    openSection();
    clickWaveType (custom);
    typeOpcodes ("1111 1111 1111 1111 1111 1111 1111 1111");
    ASSERT_EQ (opcodeDigits(), std::string (32, '1'));
    clickWaveType (sine);
    gestures.clear();

    deliver (presetFile, *document);

    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (plainValue (ParamIds::modWaveType), (float) custom);
    EXPECT_EQ (plainValue (ParamIds::modCustomOpcodesActive), 1.0f);
    EXPECT_EQ (opcodeDigits(), std::string (32, '7'));
    EXPECT_TRUE (shownInSection (probe().opcodeEditor()));
    EXPECT_EQ (probe().opcodeEditor().getText(), juce::String (std::string (32, '7')));
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());

    const auto events = gestures.events();
    EXPECT_TRUE (std::all_of (events.begin(), events.end(), [] (const auto& e) { return e.kind == ParameterEvent::Kind::valueChange; }))
        << "the editor wrote: " << describeEvents();
}

INSTANTIATE_TEST_SUITE_P (
    Arrivals, LoadedPatchOpcodes,
    ::testing::Values (Arrival { "OwnPresetFile", false, Delivery::presetLoad },
                       Arrival { "HandWrittenPresetWaveTypeFirst", true, Delivery::presetLoad },
                       Arrival { "StateRestore", false, Delivery::stateRestore },
                       Arrival { "StateRestoreWaveTypeFirst", true, Delivery::stateRestore },
                       Arrival { "StateRestoreFromHostThread", false, Delivery::stateRestoreFromHostThread },
                       Arrival { "StateRestoreFromHostThreadWaveTypeFirst", true, Delivery::stateRestoreFromHostThread },
                       Arrival { "HostAutomation", false, Delivery::hostAutomation },
                       Arrival { "HostAutomationFromItsThread", false, Delivery::hostAutomationFromItsThread }),
    [] (const ::testing::TestParamInfo<Arrival>& arrival) { return std::string (arrival.param.name); });
