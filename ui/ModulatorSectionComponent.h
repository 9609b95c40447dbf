#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ParameterRefs.h"
#include "ui/ChoiceControl.h"
#include "ui/HorizontalSliderControl.h"
#include "ui/MessageThreadReactions.h"
#include "ui/OpcodeString.h"
#include "ui/SectionLabel.h"
#include "ui/WaveDisplayComponent.h"

#include <array>
#include <functional>

namespace VelmoraFDS::UI
{
// The editor's lower-right block: the modulation curve, the wave type, the custom opcode
// string, "Use", rate, depth and the modulation envelope. It follows "modWaveType",
// "modRateUse", "modRate" and "modDepth" itself and writes the wave type, rate, depth and
// opcodes with its own change gestures; "Use" and the envelope rows are attached.
class ModulatorSectionComponent : public juce::Component,
                                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ModulatorSectionComponent (juce::AudioProcessorValueTreeState& parameterTree);
    ~ModulatorSectionComponent() override;

    void resized() override;

    // Draws nothing; settles an error colour that had no theme to come from yet.
    void paint (juce::Graphics&) override;

    // Any thread. Reactions run on the message thread: at once when called there,
    // otherwise posted.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // 540 in Custom mode, otherwise 492; the editor raises it to its own minimum.
    int getPreferredHeight() const;

    // After the editor has applied a colour theme: a shown error takes its accent.
    void themeApplied();

    // Message thread, after the whole patch was replaced (a preset loaded, a host's state
    // restored): the opcode rows start over from the loaded table as on opening, the typed
    // text and its cache forgotten. Writes nothing.
    void showReplacedPatch();

    static constexpr int waveTypeRadioGroupId = 90210;
    static constexpr int waveTypeCount = 7;
    static constexpr int customWaveType = 6;

private:
    // Bound before any other member is built.
    juce::AudioProcessorValueTreeState& apvts;

public:
    // Run whenever the opcode rows have been brought in line with the wave type.
    std::function<void()> onLayoutChanged;

private:
    friend struct ModulatorSectionProbe; // the tests reach the children through it

    enum Reaction : unsigned
    {
        waveTypeReaction = 1u << 0,
        rateUseReaction = 1u << 1,
        rateReaction = 1u << 2,
        depthReaction = 1u << 3,
        opcodesInForceReaction = 1u << 4
    };

    int waveTypeIndex() const; // -1 when "modWaveType" is missing
    bool isCustomMode() const { return waveTypeIndex() == customWaveType; }

    void runReactions (unsigned reactions);

    void syncWaveTypeButtons();
    void waveTypeButtonClicked (int waveType);
    void selectWaveType (int waveType);

    void clampModRateToUse();
    void updateModRateSlider();
    void clampModDepthToUse();
    void updateModDepthSlider();
    void rateSliderValueChanged();
    void depthSliderValueChanged();

    void syncCustomOpcodeEditor();
    void applyCustomOpcodeText();
    void customOpcodeTextChanged();
    void fillOpcodeEditor (const juce::String& text);
    OpcodeStringParse parseOpcodeEditorText();
    void showOpcodesInForce();
    juce::String opcodeEntriesText() const;
    bool isTableInForce (const std::array<int, opcodeStringDigitCount>& opcodes) const;
    void showOpcodeError (const juce::String& message);
    void takeErrorColourFromTheme();

    const ParameterRefs parameters; // resolved once; the tree's parameter set is fixed

    SectionLabel sectionLabel;
    WaveDisplayComponent waveDisplay;
    std::array<juce::ToggleButton, waveTypeCount> waveTypeButtons;

    juce::TextEditor opcodeEditor;
    juce::Label opcodeErrorLabel;
    juce::String cachedCustomText;
    bool ignoreTextChanges = false;
    // True only while the musician's own click selects a wave type, including the reactions
    // its write runs at once; never set by a listener call, from whatever thread.
    bool musicianSelectsWaveType = false;
    bool errorColourPending = false; // an error was shown before any theme was reachable

    ChoiceControl rateUseControl;
    juce::Label rateLabel;
    juce::Slider rateSlider;
    juce::Label depthLabel;
    juce::Slider depthSlider;

    HorizontalSliderControl attackControl;
    HorizontalSliderControl decayControl;
    HorizontalSliderControl sustainControl;
    HorizontalSliderControl releaseControl;

    // Last, so it is gone, with anything still posted, before the children it would touch.
    MessageThreadReactions pendingReactions { [this] (unsigned requested) { runReactions (requested); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorSectionComponent)
};
} // namespace VelmoraFDS::UI
