/*
 * Builds, drives and inspects a modulator section that sits on the fixture's own parameter tree.
 * openSection creates the section, hooks its layout callback to count calls and to flag any that
 * arrive off the message thread, then sizes and shows it; closeSection destroys it. The click and
 * typing helpers first assert that their target is shown, then act the way a user would. The digit
 * helpers turn the opcode parameters into a digit string and back, and describeEvents turns the
 * recorded gestures into one comparable line.
 */
#include "ModulatorSectionTestSupport.h"

#include "engine/ModWavePresets.h"
#include "engine/ParameterIds.h"

ModulatorSectionTest::~ModulatorSectionTest()
{
    closeSection();
}

void ModulatorSectionTest::openSection()
{
    section = std::make_unique<VelmoraFDS::UI::ModulatorSectionComponent> (apvts);
    // The callback captures this, which is safe only because the fixture owns the section and
    // resets it no later than its own destructor.
    section->onLayoutChanged = [this]
    {
        ++layoutChanges;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            layoutChangedOffTheMessageThread = true;
    };
    // As the editor sizes it: 566 high, 570 in Custom mode (the carrier section needs 536).
    section->setBounds (0, 0, 306, juce::jmax (section->getPreferredHeight(), 536) + 30);
    section->setVisible (true);
}

void ModulatorSectionTest::closeSection()
{
    section.reset();
}

bool ModulatorSectionTest::shownInSection (const juce::Component& child) const
{
    // Walks from the child up through its parents. It fails at the first hidden component and
    // succeeds on reaching the section. If the chain ends without meeting the section, the child
    // is not inside it.
    for (auto* c = &child; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        if (c == section.get())
            return true;
    }
    return false;
}

void ModulatorSectionTest::clickWaveType (int waveType)
{
    const auto& button = probe().waveTypeButton (waveType);
    ASSERT_TRUE (shownInSection (button));
    SyntheticMouse (*section).click (button.getBounds().getCentre().toFloat());
}

void ModulatorSectionTest::typeOpcodes (const juce::String& text)
{
    auto& editor = probe().opcodeEditor();
    ASSERT_TRUE (shownInSection (editor));
    // Selecting everything first makes the insert replace the whole text, not add to it. The
    // dispatch then lets any reports the field posts reach the section before the caller checks
    // anything.
    editor.selectAll();
    editor.insertTextAtCaret (text);
    dispatchPendingMessages();
}

std::string ModulatorSectionTest::opcodeDigits() const
{
    std::string digits;
    // Each value is rounded to the nearest integer and offset from '0', so a plain value of 3.0
    // becomes '3'.
    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        digits += (char) ('0' + juce::roundToInt (plainValue (ParamIds::modOpcode (k))));
    return digits;
}

void ModulatorSectionTest::setOpcodeDigits (const std::string& digits)
{
    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        setParameter (ParamIds::modOpcode (k), (float) (digits[(size_t) k] - '0'));
}

std::string ModulatorSectionTest::describeEvents() const
{
    std::string description;
    for (const auto& event : gestures.events())
    {
        if (! description.empty())
            description += ", ";

        description += event.parameterId.toStdString();
        switch (event.kind)
        {
            case ParameterEvent::Kind::gestureBegin: description += " begin"; break;
            case ParameterEvent::Kind::valueChange:  description += " change"; break;
            case ParameterEvent::Kind::gestureEnd:   description += " end"; break;
        }
    }
    return description;
}

std::string triangleDigits()
{
    std::string digits;
    // Each preset opcode becomes one digit, in table order.
    for (auto opcode : modWavePresets[modWaveTriangle])
        digits += (char) ('0' + opcode);
    return digits;
}
