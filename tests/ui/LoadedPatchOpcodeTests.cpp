/*
 * Checks that a patch whose opcodes are all 7 reaches both the parameters and the modulator
 * section's opcode field, whichever way it arrives: the editor's preset load, a state restore on
 * the message thread or another thread, or host automation. Each test builds the patch with a
 * separate processor, writes it as a preset file and parses it back. It then has the musician type
 * a table of 1s through the UI before delivering the patch. After delivery, pending messages are
 * dispatched so queued reactions run before the assertions. The assertions check values, field
 * text, the error label and that no gesture was opened, and a final test closes an editor while a
 * restore's notice is still queued.
 */
#include "EditorProbe.h"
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
// The wave type clicked to leave Custom, so the field's typed text stays behind while another wave
// type is selected.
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

// Used by GoogleTest to print a parameter in failure messages, so only the name is shown instead
// of raw struct bytes.
void PrintTo (const Arrival& arrival, std::ostream* out)
{
    *out << arrival.name;
}

void automate (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document)
{
    // Children are applied in document order, so the parameter order of the file is the order in
    // which the host would send the changes.
    for (const auto* child : document.getChildIterator())
    {
        auto* parameter = tree.getParameter (child->getStringAttribute ("id"));
        // The document stores plain values, so each is mapped to the 0..1 range before it is set,
        // as a host would send it.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) child->getDoubleAttribute ("value")));
    }
}

// A patch with the wave type and custom opcodes switch given, every opcode 7; everything
// else at its default.
std::unique_ptr<juce::XmlElement> documentOfPatch (const juce::File& file, bool waveTypeFirst, int waveType, bool customOpcodesOn)
{
    // A separate processor, so the processor under test and its editor see nothing until the
    // delivery step.
    NewProjectAudioProcessor maker;
    auto set = [&maker] (const juce::String& id, float plain)
    {
        auto* parameter = maker.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    set (ParamIds::modWaveType, (float) waveType);
    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        set (ParamIds::modOpcode (k), 7.0f);
    set (ParamIds::modCustomOpcodesActive, customOpcodesOn ? 1.0f : 0.0f);

    if (! writePresetFile (maker.apvts, file))
        return nullptr;

    auto document = juce::parseXML (file);

    // Only the first child is moved, and the file is rewritten so that a preset load reads the
    // same order that a state restore gets from the returned document.
    if (document != nullptr && waveTypeFirst)
    {
        auto* waveTypeElement = document->getChildByAttribute ("id", ParamIds::modWaveType);
        // false keeps the element alive, because the same pointer is prepended straight after;
        // deleting it here would leave that pointer dangling.
        document->removeChildElement (waveTypeElement, false);
        document->prependChildElement (waveTypeElement);
        document->writeTo (file);
    }

    return document;
}

// Custom, every opcode 7, custom opcodes on; everything else at its default.
std::unique_ptr<juce::XmlElement> documentOfCustomSevens (const juce::File& file, bool waveTypeFirst)
{
    return documentOfPatch (file, waveTypeFirst, custom, true);
}

class LoadedPatchOpcodes : public ModulatorSectionTest,
                           public ::testing::WithParamInterface<Arrival>
{
protected:
    void deliver (const juce::File& presetFile, const juce::XmlElement& document)
    {
        juce::MemoryBlock state;
        // Packs the document in the binary form setStateInformation reads; it is built before the
        // switch even for the routes that do not use it.
        juce::AudioProcessor::copyXmlToBinary (document, state);

        switch (GetParam().delivery)
        {
            case Delivery::presetLoad:
                globalProbe.loadButton().triggerClick();
                // Lets the load request reach the script before it is answered with the file.
                dispatchPendingMessages();
                script->answer (presetFile);
                break;

            case Delivery::stateRestore:
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;

            case Delivery::stateRestoreFromHostThread:
            {
                // The thread is joined at once, so the restore has finished, but anything it
                // posted to the message thread waits for the dispatch below.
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

        // Runs the reactions that the delivery posted, so the assertions see the editor after
        // every queued update.
        dispatchPendingMessages();
    }

    // Declared before global, which takes a copy of it; members are built in declaration order, so
    // moving it below would hand the dialogs an unbuilt pointer.
    std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>();
    VelmoraFDS::UI::GlobalSectionComponent global { processor, {}, std::make_unique<ScriptedPresetDialogs> (script) };
    VelmoraFDS::UI::GlobalSectionProbe globalProbe { global };
};
} // namespace

TEST_P (LoadedPatchOpcodes, PlaysAndShowsTheTableItBringsWithoutAnEditorWrite)
{
    const auto presetFile = temporaryHome.home().getChildFile ("B.xml");
    const auto document = documentOfCustomSevens (presetFile, GetParam().waveTypeFirst);
    ASSERT_NE (document, nullptr);
    // Proves the reordering took effect, and in the false case that the written file does not
    // already start with the wave type, so the two orders really differ.
    ASSERT_EQ (document->getFirstChildElement()->getStringAttribute ("id") == ParamIds::modWaveType, GetParam().waveTypeFirst);

    // A fresh patch: the musician types a table in Custom, then leaves for Sine.
    openSection();
    clickWaveType (custom);
    typeOpcodes ("1111 1111 1111 1111 1111 1111 1111 1111");
    // The typed text has 8 groups of 4 digits, one per opcode, so 32 ones are in force before the
    // delivery.
    ASSERT_EQ (opcodeDigits(), std::string (32, '1'));
    clickWaveType (sine);
    // Clears what the typing recorded, so the check at the end sees only events caused by the
    // delivery.
    gestures.clear();

    deliver (presetFile, *document);

    // Loading raised no warning dialog.
    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (plainValue (ParamIds::modWaveType), (float) custom);
    EXPECT_EQ (plainValue (ParamIds::modCustomOpcodesActive), 1.0f);
    EXPECT_EQ (opcodeDigits(), std::string (32, '7'));
    EXPECT_TRUE (shownInSection (probe().opcodeEditor()));
    EXPECT_EQ (probe().opcodeEditor().getText(), juce::String (std::string (32, '7')));
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());

    const auto events = gestures.events();
    // Passes on no events at all; any gesture begin or end means the editor wrote its own table,
    // such as the stale 1s, over the loaded one.
    EXPECT_TRUE (std::all_of (events.begin(), events.end(), [] (const auto& e) { return e.kind == ParameterEvent::Kind::valueChange; }))
        << "the editor wrote: " << describeEvents();
}

// The host-automation rows use only the plug-in's own order; the name lambda turns each Arrival
// name into the test name, so names must stay unique.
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

//==============================================================================
// The whole patch replaced while the editor shows Custom with a table the musician typed.
namespace
{
enum class Replacement
{
    editorPresetLoad,
    stateRestore,
    stateRestoreFromHostThread,
    // The first (the state as it is) leaves its notice posted, so the second restore's
    // wave-type reaction arrives after the notice.
    twoStateRestoresFromHostThread,
    // Not a replacement: the loaded patch's values one by one, as host automation.
    singleEntryAutomationFromHostThread
};

struct Replacing
{
    const char* name;
    Replacement replacement;
    int waveType;          // of the loaded patch, whose opcodes are all 7
    bool customOpcodesOn;  // of the loaded patch
    const char* fieldText; // shown after the delivery while Custom is selected
    const char* errorText; // shown under it; empty: the error line is hidden
    char entriesAfterSineAndCustom; // every opcode, after the musician clicks Sine, then Custom
};

void PrintTo (const Replacing& row, std::ostream* out)
{
    *out << row.name;
}

// Compared verbatim with the field's text later, spaces included, so the field must keep the text
// exactly as typed.
constexpr const char* typedOnes = "1111 1111 1111 1111 1111 1111 1111 1111";

class ReplacedPatchOpcodes : public UiTest,
                             public ::testing::WithParamInterface<Replacing>
{
protected:
    // shown() requires the editor itself to be visible, so without this every check of shown()
    // would fail.
    ReplacedPatchOpcodes() { editor.setVisible (true); }
    // Runs messages still posted at the end of a test while the editor and its members still
    // exist.
    ~ReplacedPatchOpcodes() override { dispatchPendingMessages(); }

    // Built fresh on each call from the editor's current modulator section.
    VelmoraFDS::UI::ModulatorSectionProbe modulator() { return { EditorProbe::modulator (editor) }; }

    // Visible itself and in every parent up to the editor (the editor has no window).
    bool shown (const juce::Component& child) const
    {
        // Returns true only on reaching this editor; an invisible component on the way, or a chain
        // that ends without the editor, gives false.
        for (auto* c = &child; c != nullptr; c = c->getParentComponent())
        {
            if (! c->isVisible())
                return false;
            if (c == &editor)
                return true;
        }
        return false;
    }

    void clickWaveType (int waveType)
    {
        auto& button = modulator().waveTypeButton (waveType);
        ASSERT_TRUE (shown (button));
        // The button's centre is mapped into the editor's coordinates, because the click is given
        // to the editor.
        SyntheticMouse (editor).click (editor.getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat());
        dispatchPendingMessages();
    }

    void typeOpcodes (const juce::String& text)
    {
        auto& field = modulator().opcodeEditor();
        ASSERT_TRUE (shown (field));
        // Selecting everything first makes the insertion replace the whole field, as typing over a
        // selection would.
        field.selectAll();
        field.insertTextAtCaret (text);
        dispatchPendingMessages();
    }

    static std::string digitsOf (const juce::AudioProcessorValueTreeState& tree)
    {
        std::string digits;
        for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        {
            const auto* parameter = tree.getParameter (ParamIds::modOpcode (k));
            // Maps the stored 0..1 value back to its plain value and rounds it, so a plain 7
            // becomes the character '7'.
            digits += (char) ('0' + juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));
        }
        return digits;
    }

    // What the gesture recorder saw of gestures: "modOpcode03 begin, ..." (value changes left out).
    std::string gesturesSeen() const
    {
        // Value changes are skipped, so an empty result means no gesture was opened or closed; two
        // gestures read as "id begin, id end, ".
        std::string seen;
        for (const auto& event : gestures.events())
            if (event.kind != ParameterEvent::Kind::valueChange)
                seen += event.parameterId.toStdString() + (event.kind == ParameterEvent::Kind::gestureBegin ? " begin, " : " end, ");
        return seen;
    }

    void deliver (const juce::File& presetFile, const juce::XmlElement& document)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (document, state);
        // Captures the state by reference; this is valid for the thread routes only because each
        // thread is joined before the state goes out of scope.
        const auto restore = [this, &state] { processor.setStateInformation (state.getData(), (int) state.getSize()); };

        switch (GetParam().replacement)
        {
            case Replacement::editorPresetLoad:
                globalProbe.loadButton().triggerClick();
                dispatchPendingMessages();
                // A failed assertion returns from deliver at once, skipping the answer and the
                // dispatch.
                ASSERT_FALSE (script->requests.empty());
                script->answer (presetFile);
                break;

            case Replacement::stateRestore:
                restore();
                break;

            case Replacement::stateRestoreFromHostThread:
            {
                std::thread host (restore);
                host.join();
                break;
            }

            case Replacement::twoStateRestoresFromHostThread:
            {
                juce::MemoryBlock asItIs;
                // Taken before the thread starts, so it holds the Custom patch with the typed 1s.
                processor.getStateInformation (asItIs);
                std::thread host ([&]
                {
                    processor.setStateInformation (asItIs.getData(), (int) asItIs.getSize());
                    restore();
                });
                host.join();
                break;
            }

            case Replacement::singleEntryAutomationFromHostThread:
            {
                std::thread host ([&]
                {
                    // The wave type is not sent, so it stays at the Custom the musician clicked,
                    // which matches the row's wave type.
                    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
                        setParameter (ParamIds::modOpcode (k), 7.0f);
                    setParameter (ParamIds::modCustomOpcodesActive, GetParam().customOpcodesOn ? 1.0f : 0.0f);
                });
                host.join();
                break;
            }
        }

        dispatchPendingMessages();
    }

    std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>();
    NewProjectAudioProcessorEditor editor { processor, std::make_unique<ScriptedPresetDialogs> (script) };
    VelmoraFDS::UI::GlobalSectionProbe globalProbe { EditorProbe::global (editor) };
};
} // namespace

TEST_P (ReplacedPatchOpcodes, FieldShowsTheLoadedTableAndNeitherOldTextNorOldCacheIsWrittenOverIt)
{
    const auto& row = GetParam();
    const auto presetFile = temporaryHome.home().getChildFile ("Loaded.xml");
    // The plug-in's own order is used here, since only the delivery route and the patch contents
    // vary between rows.
    const auto document = documentOfPatch (presetFile, false, row.waveType, row.customOpcodesOn);
    ASSERT_NE (document, nullptr);

    // The musician selects Custom and types a table of 1s.
    clickWaveType (custom);
    typeOpcodes (typedOnes);
    ASSERT_EQ (digitsOf (apvts), std::string (32, '1'));
    ASSERT_EQ (modulator().opcodeEditor().getText(), juce::String (typedOnes));
    // From here on, gesturesSeen reports only what the delivery did.
    gestures.clear();

    deliver (presetFile, *document);

    // The loaded patch plays, and the refresh wrote nothing and opened no gesture.
    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (plainValue (ParamIds::modWaveType), (float) row.waveType);
    EXPECT_EQ (plainValue (ParamIds::modCustomOpcodesActive), row.customOpcodesOn ? 1.0f : 0.0f);
    EXPECT_EQ (digitsOf (apvts), std::string (32, '7'));
    EXPECT_EQ (gesturesSeen(), "");

    // Shown as on opening the editor (for a patch not in Custom: once Custom is shown).
    if (row.waveType == custom)
    {
        EXPECT_TRUE (shown (modulator().opcodeEditor()));
        EXPECT_EQ (modulator().opcodeEditor().getText(), juce::String (row.fieldText));
        EXPECT_EQ (shown (modulator().opcodeErrorLabel()), juce::String (row.errorText).isNotEmpty());
        if (juce::String (row.errorText).isNotEmpty())
        {
            EXPECT_EQ (modulator().opcodeErrorLabel().getText(), juce::String (row.errorText));
        }
    }
    else
    {
        EXPECT_FALSE (shown (modulator().opcodeEditor()));
    }

    // The musician leaves for Sine and comes back to Custom.
    clickWaveType (sine);
    // Leaving for Sine and returning to Custom is what could put a cached table back in force; the
    // row's entry digit says which table must win.
    clickWaveType (custom);

    const std::string entries (32, row.entriesAfterSineAndCustom);
    EXPECT_EQ (digitsOf (apvts), entries);
    // The field text is the same as right after delivery, so the round trip through Sine changes
    // nothing shown.
    EXPECT_EQ (modulator().opcodeEditor().getText(), juce::String (row.fieldText));

    // A state saved now holds what is in force.
    juce::MemoryBlock saved;
    // Saved and restored into a fresh processor, so the check covers what a host would store, not
    // just the live parameters.
    processor.getStateInformation (saved);
    NewProjectAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (digitsOf (reopened.apvts), entries);
    // The switch is read as a normalized value, so above 0.5 counts as on.
    EXPECT_EQ (reopened.apvts.getParameter (ParamIds::modCustomOpcodesActive)->getValue() > 0.5f, row.customOpcodesOn);
}

// Only the last row expects '1': automation of single entries leaves the typed text, and clicking
// Custom applies it again; with custom opcodes off the loaded 7s stay in force.
INSTANTIATE_TEST_SUITE_P (
    Replacements, ReplacedPatchOpcodes,
    ::testing::Values (
        Replacing { "PresetLoadCustomSevens", Replacement::editorPresetLoad, custom, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "StateRestoreCustomSevens", Replacement::stateRestore, custom, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "StateRestoreFromHostThreadCustomSevens", Replacement::stateRestoreFromHostThread, custom, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "TwoStateRestoresFromHostThreadCustomSevens", Replacement::twoStateRestoresFromHostThread, custom, true, "77777777777777777777777777777777", "", '7' },
        // Not in Custom: the later click on Custom falls back to the parameters.
        Replacing { "PresetLoadSineSevens", Replacement::editorPresetLoad, sine, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "StateRestoreSineSevens", Replacement::stateRestore, sine, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "StateRestoreFromHostThreadSineSevens", Replacement::stateRestoreFromHostThread, sine, true, "77777777777777777777777777777777", "", '7' },
        Replacing { "TwoStateRestoresFromHostThreadSineSevens", Replacement::twoStateRestoresFromHostThread, sine, true, "77777777777777777777777777777777", "", '7' },
        // Custom opcodes off: an empty field and the count message, and nothing written.
        Replacing { "PresetLoadCustomOpcodesOff", Replacement::editorPresetLoad, custom, false, "", "Expected 32 digits (0-7), got 0.", '7' },
        Replacing { "StateRestoreCustomOpcodesOff", Replacement::stateRestore, custom, false, "", "Expected 32 digits (0-7), got 0.", '7' },
        Replacing { "StateRestoreFromHostThreadCustomOpcodesOff", Replacement::stateRestoreFromHostThread, custom, false, "", "Expected 32 digits (0-7), got 0.", '7' },
        // Automation of single entries is no replacement: the field keeps the typed text,
        // and the musician's click on Custom puts it back in force.
        Replacing { "SingleEntryAutomationFromHostThread", Replacement::singleEntryAutomationFromHostThread, custom, true,
                    "1111 1111 1111 1111 1111 1111 1111 1111", "", '1' }),
    [] (const ::testing::TestParamInfo<Replacing>& row) { return std::string (row.param.name); });

using ReplacedPatchNotice = UiTest;

TEST_F (ReplacedPatchNotice, EditorClosedWithTheNoticeStillPostedIsNotCalled)
{
    juce::MemoryBlock state;
    // The current state, so restoring it changes no value but still causes the notice to the
    // editor.
    processor.getStateInformation (state);

    {
        // Scoped so that the editor is destroyed after the restore has posted its notice but
        // before that notice is dispatched.
        NewProjectAudioProcessorEditor editor (processor);
        std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
        host.join();
    }

    // Whatever the closed editor was told of runs now, into nothing.
    dispatchPendingMessages();
    // The test passes by running the leftover notice without touching the destroyed editor.
    SUCCEED();
}
