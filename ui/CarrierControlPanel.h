#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "ui/ChoiceControl.h"
#include "ui/HorizontalSliderControl.h"
#include "ui/VerticalSliderControl.h"

namespace VelmoraFDS::UI
{
// The controls of the carrier's wave mode, one page per mode; every page is laid out, only
// the current one is shown. Free Draw has an empty page: the drawing happens in the display.
class CarrierControlPanel : public juce::Component
{
public:
    // The eight drawbars, 8' on the left.
    class AdditiveStrip : public juce::Component
    {
    public:
        explicit AdditiveStrip (juce::AudioProcessorValueTreeState& apvts);
        ~AdditiveStrip() override;

        void resized() override;

        std::array<std::unique_ptr<VerticalSliderControl>, 8> drawbars;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdditiveStrip)
    };

    explicit CarrierControlPanel (juce::AudioProcessorValueTreeState& apvts);
    ~CarrierControlPanel() override;

    void resized() override;

    // Shows the page of a "carrierMode" index; the same index again changes nothing.
    void setMode (int mode);

    AdditiveStrip additiveStrip;
    ChoiceControl presetControl;
    HorizontalSliderControl morphControl;
    HorizontalSliderControl pulseWidthControl;
    juce::Component freeDrawPlaceholder;

private:
    int currentMode = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarrierControlPanel)
};
} // namespace VelmoraFDS::UI
