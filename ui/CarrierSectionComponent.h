#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/CarrierControlPanel.h"
#include "ui/ChoiceControl.h"
#include "ui/HorizontalSliderControl.h"
#include "ui/SectionLabel.h"
#include "ui/WaveDisplayComponent.h"

namespace VelmoraFDS::UI
{
// The carrier block of the editor: heading, amplitude envelope, wave-mode selector, the live
// wave display and the panel of the current wave mode. Paints nothing of its own.
class CarrierSectionComponent : public juce::Component
{
public:
    explicit CarrierSectionComponent (juce::AudioProcessorValueTreeState& apvts);
    ~CarrierSectionComponent() override;

    void resized() override;

private:
    juce::AudioProcessorValueTreeState& apvts;

public:
    SectionLabel sectionLabel;
    HorizontalSliderControl attackControl;
    HorizontalSliderControl decayControl;
    HorizontalSliderControl sustainControl;
    HorizontalSliderControl releaseControl;
    ChoiceControl modeControl;
    WaveDisplayComponent waveDisplay;
    CarrierControlPanel controlPanel;

private:
    // Page and display follow the parameter, whoever changed it: the box's attachment
    // re-selects the box, which runs this, on the message thread.
    void applyCarrierMode();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarrierSectionComponent)
};
} // namespace VelmoraFDS::UI
