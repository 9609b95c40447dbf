#include "ui/ModulatorSectionComponent.h"

#include "engine/ParameterIds.h"
#include "ui/CaptionColumn.h"
#include "ui/SectionLayout.h"
#include "ui/ThemePalette.h"
#include "ui/ValueBoxText.h"

#include <cmath>

namespace VelmoraFDS::UI
{
namespace
{
constexpr std::array<const char*, ModulatorSectionComponent::waveTypeCount> waveTypeButtonTexts {
    "Triangle", "Saw", "Sine", "Square", "Rise", "Fall", "Custom"
};

// The parameters whose changes the section follows itself.
constexpr std::array<const char*, 4> followedParameterIds {
    ParamIds::modWaveType, ParamIds::modRateUse, ParamIds::modRate, ParamIds::modDepth
};

constexpr int lfoUse = 0;
constexpr int offUse = 2;

struct IntRange
{
    int lo, hi;
};

// Any use other than LFO and OFF takes the FM ranges.
IntRange rateRangeFor (int use)  { return use == lfoUse ? IntRange { 1, 30 } : IntRange { 30, 4095 }; }
IntRange depthRangeFor (int use) { return use == lfoUse ? IntRange { 1, 5 } : IntRange { 0, 63 }; }

// An opcode as the engine reads it: its low three bits, 0 when the parameter is missing.
int opcodeInForce (const juce::AudioParameterInt* opcode)
{
    return opcode != nullptr ? juce::jlimit (0, 7, opcode->get()) : 0;
}

// One complete change gesture per write, as a host expects of a user's edit.
void writeWithGesture (juce::RangedAudioParameter& parameter, int plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) plainValue));
    parameter.endChangeGesture();
}

void clampToUse (juce::AudioParameterChoice* rateUse, juce::AudioParameterInt* target, IntRange (*rangeFor) (int))
{
    if (rateUse == nullptr || target == nullptr)
        return;

    const auto use = rateUse->getIndex();
    if (use == offUse)
        return;

    const auto range = rangeFor (use);
    const auto value = target->get();
    const auto clamped = juce::jlimit (range.lo, range.hi, value);

    if (clamped != value)
        writeWithGesture (*target, clamped);
}

// Returns whether the slider is shown.
bool showOnSlider (juce::AudioParameterChoice* rateUse, juce::AudioParameterInt* source,
                   IntRange (*rangeFor) (int), juce::Slider& slider)
{
    const auto use = rateUse->getIndex();
    if (use == offUse)
    {
        slider.setVisible (false);
        return false;
    }

    const auto range = rangeFor (use);
    slider.setVisible (true);
    slider.setRange (range.lo, range.hi, 1.0);
    slider.setValue (juce::jlimit (range.lo, range.hi, source->get()), juce::dontSendNotification);
    return true;
}

void writeSliderValue (const juce::Slider& slider, juce::AudioParameterInt* target)
{
    if (! slider.isVisible() || target == nullptr)
        return;

    const auto value = (int) std::lround (slider.getValue());
    if (value != target->get())
        writeWithGesture (*target, value);
}

void setUpValueSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 28);
    slider.setScrollWheelEnabled (false);
    keepValueForTextThatIsNoNumber (slider);
}

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
}
} // namespace

ModulatorSectionComponent::ModulatorSectionComponent (juce::AudioProcessorValueTreeState& parameterTree)
    : apvts (parameterTree),
      parameters (parameterTree),
      sectionLabel ("Modulator"),
      waveDisplay (parameterTree, WaveDisplayComponent::modulationCurveMode),
      waveTypeButtons { { juce::ToggleButton { waveTypeButtonTexts[0] }, juce::ToggleButton { waveTypeButtonTexts[1] },
                          juce::ToggleButton { waveTypeButtonTexts[2] }, juce::ToggleButton { waveTypeButtonTexts[3] },
                          juce::ToggleButton { waveTypeButtonTexts[4] }, juce::ToggleButton { waveTypeButtonTexts[5] },
                          juce::ToggleButton { waveTypeButtonTexts[6] } } },
      rateUseControl (parameterTree, ParamIds::modRateUse, "Use"),
      attackControl (parameterTree, ParamIds::modA, "Attack", false),
      decayControl (parameterTree, ParamIds::modD, "Decay", false),
      sustainControl (parameterTree, ParamIds::modS, "Sustain", false),
      releaseControl (parameterTree, ParamIds::modR, "Release", false)
{
    addAndMakeVisible (sectionLabel);
    addAndMakeVisible (waveDisplay);

    for (auto& button : waveTypeButtons)
        button.setRadioGroupId (waveTypeRadioGroupId);

    for (auto& button : waveTypeButtons)
    {
        button.setClickingTogglesState (true);
        addAndMakeVisible (button);
    }

    for (int i = 0; i < waveTypeCount; ++i)
        waveTypeButtons[(size_t) i].onClick = [this, i] { waveTypeButtonClicked (i); };

    opcodeEditor.setMultiLine (false);
    opcodeEditor.setReturnKeyStartsNewLine (false);
    opcodeEditor.setScrollbarsShown (false);
    opcodeEditor.setFont (juce::Font (14.0f, juce::Font::plain));
    opcodeEditor.onTextChange = [this] { customOpcodeTextChanged(); };
    addChildComponent (opcodeEditor);

    opcodeErrorLabel.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (opcodeErrorLabel);

    addAndMakeVisible (rateUseControl);

    setUpCaption (rateLabel, "Mod rate");
    addAndMakeVisible (rateLabel);
    setUpValueSlider (rateSlider);
    addAndMakeVisible (rateSlider);
    rateSlider.onValueChange = [this] { rateSliderValueChanged(); };

    setUpCaption (depthLabel, "Mod depth");
    addAndMakeVisible (depthLabel);
    setUpValueSlider (depthSlider);
    addAndMakeVisible (depthSlider);
    depthSlider.onValueChange = [this] { depthSliderValueChanged(); };

    addAndMakeVisible (attackControl);
    addAndMakeVisible (decayControl);
    addAndMakeVisible (sustainControl);
    addAndMakeVisible (releaseControl);

    for (auto* id : followedParameterIds)
        apvts.addParameterListener (id, this);

    syncWaveTypeButtons();
    syncCustomOpcodeEditor();
    clampModRateToUse();
    updateModRateSlider();
    clampModDepthToUse();
    updateModDepthSlider();
}

ModulatorSectionComponent::~ModulatorSectionComponent()
{
    // The tree's listener lists are locked while they call out, so once these return no
    // other thread is inside parameterChanged and none can enter it again.
    for (auto* id : followedParameterIds)
        apvts.removeParameterListener (id, this);
}

int ModulatorSectionComponent::getPreferredHeight() const
{
    return isCustomMode() ? 540 : 492;
}

int ModulatorSectionComponent::waveTypeIndex() const
{
    return parameters.modWaveType != nullptr ? parameters.modWaveType->getIndex() : -1;
}

//==============================================================================
void ModulatorSectionComponent::parameterChanged (const juce::String& parameterID, float)
{
    unsigned reactions = 0;

    if (parameterID == ParamIds::modWaveType)
        reactions = waveTypeReaction;
    else if (parameterID == ParamIds::modRateUse)
        reactions = rateUseReaction;
    else if (parameterID == ParamIds::modRate)
        reactions = rateReaction;
    else if (parameterID == ParamIds::modDepth)
        reactions = depthReaction;

    if (reactions != 0)
        pendingReactions.request (reactions);
}

void ModulatorSectionComponent::runReactions (unsigned reactions)
{
    // Before a new switch to Custom below, which asks for this again for itself. Not over
    // an edit whose change message is still on its way.
    if ((reactions & opcodesInForceReaction) != 0 && isCustomMode() && opcodeEditor.getText() == cachedCustomText)
        showOpcodesInForce();

    if ((reactions & waveTypeReaction) != 0)
    {
        syncWaveTypeButtons();
        syncCustomOpcodeEditor();

        // A preset or restore sets its parameters one by one and may set the opcodes after
        // "modWaveType": once it is done, the field shows what it left in force.
        if (! musicianSelectsWaveType && isCustomMode())
            pendingReactions.requestAfterCurrentMessage (opcodesInForceReaction);
    }

    if ((reactions & rateUseReaction) != 0)
    {
        clampModRateToUse();
        updateModRateSlider();
        clampModDepthToUse();
        updateModDepthSlider();
    }

    if ((reactions & rateReaction) != 0)
        updateModRateSlider();

    if ((reactions & depthReaction) != 0)
        updateModDepthSlider();
}

//==============================================================================
void ModulatorSectionComponent::syncWaveTypeButtons()
{
    const auto index = parameters.modWaveType != nullptr ? parameters.modWaveType->getIndex() : 0;

    for (int i = 0; i < waveTypeCount; ++i)
        waveTypeButtons[(size_t) i].setToggleState (i == index, juce::dontSendNotification);
}

void ModulatorSectionComponent::waveTypeButtonClicked (int waveType)
{
    // Inside the radio group every button whose state flips calls back; only the one now on acts.
    if (waveTypeButtons[(size_t) waveType].getToggleState())
        selectWaveType (waveType);
}

void ModulatorSectionComponent::selectWaveType (int waveType)
{
    const juce::ScopedValueSetter<bool> musiciansChoice (musicianSelectsWaveType, true);

    if (waveType != customWaveType && isCustomMode())
        cachedCustomText = opcodeEditor.getText();

    if (auto* lastPreset = parameters.modLastPresetWaveType;
        lastPreset != nullptr && waveType >= 0 && waveType < customWaveType && lastPreset->getIndex() != waveType)
        writeWithGesture (*lastPreset, waveType);

    // Written even when it already holds the value: a click on the selected button is a user edit too.
    if (parameters.modWaveType != nullptr)
        writeWithGesture (*parameters.modWaveType, waveType);

    syncWaveTypeButtons();
    syncCustomOpcodeEditor();
}

//==============================================================================
void ModulatorSectionComponent::clampModRateToUse()
{
    clampToUse (parameters.modRateUse, parameters.modRate, rateRangeFor);
}

void ModulatorSectionComponent::clampModDepthToUse()
{
    clampToUse (parameters.modRateUse, parameters.modDepth, depthRangeFor);
}

void ModulatorSectionComponent::updateModRateSlider()
{
    if (parameters.modRateUse == nullptr || parameters.modRate == nullptr)
        return;

    // The "Mod rate" caption stays on screen under OFF.
    showOnSlider (parameters.modRateUse, parameters.modRate, rateRangeFor, rateSlider);
}

void ModulatorSectionComponent::updateModDepthSlider()
{
    if (parameters.modRateUse == nullptr || parameters.modDepth == nullptr)
        return;

    depthLabel.setVisible (showOnSlider (parameters.modRateUse, parameters.modDepth, depthRangeFor, depthSlider));
}

void ModulatorSectionComponent::rateSliderValueChanged()
{
    writeSliderValue (rateSlider, parameters.modRate);
}

void ModulatorSectionComponent::depthSliderValueChanged()
{
    writeSliderValue (depthSlider, parameters.modDepth);
}

//==============================================================================
void ModulatorSectionComponent::syncCustomOpcodeEditor()
{
    if (isCustomMode())
    {
        opcodeEditor.setVisible (true);
        opcodeErrorLabel.setVisible (opcodeErrorLabel.getText().isNotEmpty());

        if (musicianSelectsWaveType)
        {
            // The musician's own choice brings the typed table back, over whatever a host or
            // preset set meanwhile.
            fillOpcodeEditor (cachedCustomText.isNotEmpty() ? cachedCustomText : opcodeEntriesText());
            applyCustomOpcodeText();
        }
        else
        {
            // Custom from a preset, a restore or the host: the table it brought is what plays.
            showOpcodesInForce();
        }
    }
    else
    {
        cachedCustomText = opcodeEditor.getText();
        opcodeEditor.setVisible (false);
        opcodeErrorLabel.setVisible (false);
    }

    if (onLayoutChanged != nullptr)
        onLayoutChanged();

    resized();
}

void ModulatorSectionComponent::showReplacedPatch()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // As on opening: nothing cached, so a later click on Custom takes the parameters, and
    // outside Custom an empty field, which leaving Custom would otherwise copy into the cache.
    // A wave-type reaction of the same restore that runs after this finds what it would
    // have left itself.
    cachedCustomText.clear();

    if (! isCustomMode())
    {
        fillOpcodeEditor ({});
        opcodeErrorLabel.setText ({}, juce::dontSendNotification);
    }

    syncWaveTypeButtons();
    syncCustomOpcodeEditor();
}

void ModulatorSectionComponent::customOpcodeTextChanged()
{
    applyCustomOpcodeText();
}

void ModulatorSectionComponent::applyCustomOpcodeText()
{
    if (ignoreTextChanges)
        return;

    // Invalid: nothing is written, the engine keeps the table in force before the edit.
    const auto parsed = parseOpcodeEditorText();

    if (! parsed.valid || isTableInForce (parsed.opcodes))
        return;

    for (size_t k = 0; k < parsed.opcodes.size(); ++k)
        if (auto* opcode = parameters.modOpcode[k]; opcode != nullptr && opcode->get() != parsed.opcodes[k])
            writeWithGesture (*opcode, parsed.opcodes[k]);

    if (auto* active = parameters.modCustomOpcodesActive; active != nullptr && ! active->get())
        writeWithGesture (*active, 1);
}

void ModulatorSectionComponent::fillOpcodeEditor (const juce::String& text)
{
    const juce::ScopedValueSetter<bool> filling (ignoreTextChanges, true);
    opcodeEditor.setText (text, false);
}

OpcodeStringParse ModulatorSectionComponent::parseOpcodeEditorText()
{
    cachedCustomText = opcodeEditor.getText();
    auto parsed = parseOpcodeString (cachedCustomText);

    if (parsed.valid)
        opcodeErrorLabel.setVisible (false);
    else
        showOpcodeError (parsed.error);

    return parsed;
}

void ModulatorSectionComponent::showOpcodesInForce()
{
    // Writes nothing, whatever another thread changes meanwhile. The musician's spelling
    // stays while it is the table in force.
    const auto cached = parseOpcodeString (cachedCustomText);
    fillOpcodeEditor (cached.valid && isTableInForce (cached.opcodes) ? cachedCustomText : opcodeEntriesText());
    parseOpcodeEditorText();
}

juce::String ModulatorSectionComponent::opcodeEntriesText() const
{
    juce::String text;

    if (parameters.modCustomOpcodesActive != nullptr && parameters.modCustomOpcodesActive->get())
        for (auto* opcode : parameters.modOpcode)
            text << opcodeInForce (opcode);

    return text;
}

bool ModulatorSectionComponent::isTableInForce (const std::array<int, opcodeStringDigitCount>& opcodes) const
{
    if (parameters.modCustomOpcodesActive == nullptr || ! parameters.modCustomOpcodesActive->get())
        return false;

    for (size_t k = 0; k < opcodes.size(); ++k)
        if (opcodeInForce (parameters.modOpcode[k]) != opcodes[k])
            return false;

    return true;
}

void ModulatorSectionComponent::showOpcodeError (const juce::String& message)
{
    opcodeErrorLabel.setText (message, juce::dontSendNotification);
    takeErrorColourFromTheme();
    opcodeErrorLabel.setVisible (isCustomMode());
}

void ModulatorSectionComponent::takeErrorColourFromTheme()
{
    // While the section is being built it is not yet below the editor, whose look-and-feel
    // gets the theme's colours only after the sections are added; paint() settles it then.
    errorColourPending = ! (isColourSpecified (themeAccentColourId)
                            || getLookAndFeel().isColourSpecified (themeAccentColourId));

    // A copy: a later theme switch reaches it only through themeApplied, or the next error.
    if (! errorColourPending)
        opcodeErrorLabel.setColour (juce::Label::textColourId, findColour (themeAccentColourId));
}

void ModulatorSectionComponent::themeApplied()
{
    takeErrorColourFromTheme();
}

void ModulatorSectionComponent::paint (juce::Graphics&)
{
    if (errorColourPending)
        takeErrorColourFromTheme();
}

//==============================================================================
void ModulatorSectionComponent::resized()
{
    using namespace SectionLayout;
    constexpr int displayRowHeight = 168, displayWidth = 252;
    constexpr int errorRowHeight = 18;

    auto area = getLocalBounds();
    const auto w = area.getWidth();

    sectionLabel.setBounds (area.removeFromTop (headingHeight));
    area.removeFromTop (headingGap);

    const auto displayRow = area.removeFromTop (displayRowHeight);
    const auto shownDisplayWidth = juce::jmin (w, displayWidth);
    waveDisplay.setBounds (displayRow.getX() + (w - shownDisplayWidth) / 2,
                           displayRow.getY() + (displayRow.getHeight() - displayRowHeight) / 2,
                           shownDisplayWidth, displayRowHeight);

    const auto columnWidth = w / 3;
    for (int row = 0; row < 3; ++row)
    {
        area.removeFromTop (groupGap);
        auto cells = area.removeFromTop (rowHeight);

        for (int column = 0; column < 3; ++column)
        {
            const auto cell = column < 2 ? cells.removeFromLeft (columnWidth) : cells;
            const auto index = row * 3 + column;

            if (index < waveTypeCount)
                waveTypeButtons[(size_t) index].setBounds (cell.reduced (2, 1));
        }
    }

    if (isCustomMode())
    {
        area.removeFromTop (groupGap);
        opcodeEditor.setBounds (area.removeFromTop (rowHeight).reduced (0, 1));
        area.removeFromTop (groupGap);
        opcodeErrorLabel.setBounds (area.removeFromTop (errorRowHeight));
    }

    area.removeFromTop (groupGap);
    rateUseControl.setBounds (area.removeFromTop (rowHeight));

    const auto layOutValueRow = [&area] (juce::Label& caption, juce::Slider& slider)
    {
        area.removeFromTop (groupGap);
        const auto row = area.removeFromTop (rowHeight);
        const auto column = captionColumnFor (row.getWidth(), row.getHeight());
        caption.setBounds (column.label + row.getPosition());
        slider.setBounds (row.getX() + column.widgetX, row.getY() + 1,
                          column.widgetWidth, juce::jmax (row.getHeight() - 2, 0));
    };

    layOutValueRow (rateLabel, rateSlider);
    layOutValueRow (depthLabel, depthSlider);

    area.removeFromTop (groupGap);
    for (auto* control : { &attackControl, &decayControl, &sustainControl, &releaseControl })
        control->setBounds (area.removeFromTop (rowHeight));
}
} // namespace VelmoraFDS::UI
