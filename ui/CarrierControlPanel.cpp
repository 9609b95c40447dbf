/*
 * Builds one page of controls per carrier wave mode and switches between them by visibility alone.
 * Every page is a child and every page gets bounds in resized, so the pages overlap. setMode shows
 * only the page whose index matches. The preset-morph page stacks two 28 px rows, and the
 * free-draw placeholder fills the space below the first row.
 */
#include "ui/CarrierControlPanel.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr int rowHeight = 28;
constexpr int stripInset = 2;

enum Page
{
    additivePage = 0,
    presetMorphPage,
    pulseShapePage,
    freeDrawPage
};
} // namespace

CarrierControlPanel::AdditiveStrip::AdditiveStrip (juce::AudioProcessorValueTreeState& apvts)
{
    for (size_t i = 0; i < drawbars.size(); ++i)
    {
        drawbars[i] = std::make_unique<VerticalSliderControl> (apvts, ParamIds::carrierDrawbar ((int) i),
                                                               juce::String::fromUTF8 (drawbarFootageNames[i]));
        addAndMakeVisible (*drawbars[i]);
    }
}

// The array destroys its drawbars from the last to the first.
CarrierControlPanel::AdditiveStrip::~AdditiveStrip() = default;

void CarrierControlPanel::AdditiveStrip::resized()
{
    const auto count = (int) drawbars.size();
    const auto inner = juce::jmax (getWidth() - 2 * stripInset, 0);
    // The width inside a 2 px inset is split evenly among the drawbars, at least 1 px each; 170
    // wide gives 166 / 8 = 20 px each, from x = 2 to 162.
    const auto per = juce::jmax (inner / count, 1);

    for (int i = 0; i < count; ++i)
        drawbars[(size_t) i]->setBounds (stripInset + i * per, 0, per, juce::jmax (getHeight(), 0));
}

CarrierControlPanel::CarrierControlPanel (juce::AudioProcessorValueTreeState& apvts)
    : additiveStrip (apvts),
      presetControl (apvts, ParamIds::carrierPreset, "Preset"),
      morphControl (apvts, ParamIds::carrierMorphAmount, "Morph", true),
      pulseWidthControl (apvts, ParamIds::carrierPulseWidth, "Pulse width", false)
{
    addAndMakeVisible (additiveStrip);
    // These stay hidden until setMode picks their page.
    addChildComponent (presetControl);
    addChildComponent (morphControl);
    addChildComponent (pulseWidthControl);
    addAndMakeVisible (freeDrawPlaceholder);
    // Clicks on the empty free-draw page pass through to what lies beneath it.
    freeDrawPlaceholder.setInterceptsMouseClicks (false, false);

    // currentMode starts at -1, so this first call is never skipped and sets the visibility of
    // every page.
    setMode (additivePage);
}

CarrierControlPanel::~CarrierControlPanel() = default;

void CarrierControlPanel::setMode (int mode)
{
    if (mode == currentMode)
        return;

    currentMode = mode;
    additiveStrip.setVisible (mode == additivePage);
    presetControl.setVisible (mode == presetMorphPage);
    morphControl.setVisible (mode == presetMorphPage);
    pulseWidthControl.setVisible (mode == pulseShapePage);
    freeDrawPlaceholder.setVisible (mode == freeDrawPage);
}

void CarrierControlPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto r = juce::jmin (h, rowHeight);

    additiveStrip.setBounds (0, 0, w, h);
    presetControl.setBounds (0, 0, w, r);
    // Morph sits under the Preset row and gets zero height when the panel is one row tall or less.
    morphControl.setBounds (0, r, w, juce::jmin (h - r, rowHeight));
    pulseWidthControl.setBounds (0, 0, w, r);
    freeDrawPlaceholder.setBounds (0, r, w, h - r);
}
} // namespace VelmoraFDS::UI
