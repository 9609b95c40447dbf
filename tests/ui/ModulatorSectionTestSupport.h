#pragma once

#include "UiTestSupport.h"

#include "ui/ModulatorSectionComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace VelmoraFDS::UI
{
// The section's children as the tests look at them.
struct ModulatorSectionProbe
{
    ModulatorSectionComponent& section;

    juce::ToggleButton& waveTypeButton (int waveType) const { return section.waveTypeButtons[(size_t) waveType]; }
    juce::TextEditor& opcodeEditor() const { return section.opcodeEditor; }
    juce::Label& opcodeErrorLabel() const { return section.opcodeErrorLabel; }
    SectionLabel& sectionLabel() const { return section.sectionLabel; }
    WaveDisplayComponent& waveDisplay() const { return section.waveDisplay; }
    ChoiceControl& rateUseControl() const { return section.rateUseControl; }
    juce::Label& rateLabel() const { return section.rateLabel; }
    juce::Slider& rateSlider() const { return section.rateSlider; }
    juce::Label& depthLabel() const { return section.depthLabel; }
    juce::Slider& depthSlider() const { return section.depthSlider; }
    HorizontalSliderControl& attackControl() const { return section.attackControl; }
    HorizontalSliderControl& decayControl() const { return section.decayControl; }
    HorizontalSliderControl& sustainControl() const { return section.sustainControl; }
    HorizontalSliderControl& releaseControl() const { return section.releaseControl; }
};
} // namespace VelmoraFDS::UI

// A modulator section on a real processor, sized as the editor sizes it and shown, so the
// synthetic mouse reaches it.
class ModulatorSectionTest : public UiTest
{
protected:
    ~ModulatorSectionTest() override;

    // Builds the section from the parameters as they are now, counting its layout calls.
    void openSection();
    void closeSection();

    VelmoraFDS::UI::ModulatorSectionProbe probe() const { return { *section }; }

    // Visible itself and in every parent up to the section (the section has no window).
    bool shownInSection (const juce::Component& child) const;

    // Clicks the middle of a wave-type button as the user does.
    void clickWaveType (int waveType);

    // Replaces the field's whole text as typing or pasting does, and lets the field report it.
    void typeOpcodes (const juce::String& text);

    // The 32 opcode parameters as digits, entry 0 first.
    std::string opcodeDigits() const;
    void setOpcodeDigits (const std::string& digits);

    // "modOpcode03 begin, modOpcode03 change, ..." for every recorded event.
    std::string describeEvents() const;

    std::unique_ptr<VelmoraFDS::UI::ModulatorSectionComponent> section;
    int layoutChanges = 0;
    bool layoutChangedOffTheMessageThread = false;
};

// Entry 0 first; the Triangle table is also the opcode parameters' default.
std::string triangleDigits();
