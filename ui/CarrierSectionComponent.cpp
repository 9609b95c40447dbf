/*
 * Lays out the carrier section from top to bottom: heading, four envelope rows, the wave-mode box,
 * a 360 x 240 wave display and a 120 px mode panel, with the gaps taken from SectionLayout. The
 * mode box's onChange runs applyCarrierMode. That method reads the mode parameter and passes it to
 * both the control panel and the display, and it enables free drawing only for mode 3.
 */
#include "ui/CarrierSectionComponent.h"

#include "engine/ParameterIds.h"
#include "ui/SectionLayout.h"

namespace VelmoraFDS::UI
{
namespace
{
using namespace SectionLayout;

constexpr int envelopeRows = 4;
constexpr int displayWidth = 360;
constexpr int displayHeight = 240;
constexpr int panelHeight = 120;
constexpr int freeDrawMode = 3;
} // namespace

CarrierSectionComponent::CarrierSectionComponent (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree),
      sectionLabel ("Carrier"),
      attackControl (tree, ParamIds::carrierA, "Attack", false),
      decayControl (tree, ParamIds::carrierD, "Decay", false),
      sustainControl (tree, ParamIds::carrierS, "Sustain", false),
      releaseControl (tree, ParamIds::carrierR, "Release", false),
      modeControl (tree, ParamIds::carrierMode, "Wave mode"),
      waveDisplay (tree, WaveDisplayComponent::carrierWaveMode),
      controlPanel (tree)
{
    addAndMakeVisible (sectionLabel);
    addAndMakeVisible (attackControl);
    addAndMakeVisible (decayControl);
    addAndMakeVisible (sustainControl);
    addAndMakeVisible (releaseControl);
    addAndMakeVisible (modeControl);
    addAndMakeVisible (waveDisplay);
    addAndMakeVisible (controlPanel);

    modeControl.comboBox.onChange = [this] { applyCarrierMode(); };
    // Called once here, so the page and the display match the stored mode before any change
    // arrives.
    applyCarrierMode();
}

CarrierSectionComponent::~CarrierSectionComponent() = default;

void CarrierSectionComponent::applyCarrierMode()
{
    // The parameter, not the box: the box may not have caught up with it yet.
    const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParamIds::carrierMode));
    // A missing or non-choice parameter falls back to the first page.
    const auto mode = choice != nullptr ? choice->getIndex() : 0;

    controlPanel.setMode (mode);
    waveDisplay.setFreeDrawEnabled (mode == freeDrawMode);
}

void CarrierSectionComponent::resized()
{
    const auto w = getWidth();
    auto area = getLocalBounds();

    sectionLabel.setBounds (area.removeFromTop (headingHeight));
    area.removeFromTop (headingGap);

    auto envelope = area.removeFromTop (envelopeRows * rowHeight);
    for (auto* control : { &attackControl, &decayControl, &sustainControl, &releaseControl })
        control->setBounds (envelope.removeFromTop (rowHeight));

    area.removeFromTop (groupGap);
    modeControl.setBounds (area.removeFromTop (rowHeight));
    area.removeFromTop (groupGap);

    // The display keeps its size and is centred on its slot, reaching beyond a short one.
    const auto slot = area.removeFromTop (displayHeight);
    const auto width = juce::jmin (w, displayWidth);
    // The width is capped at 360 and centred; a 200 px slot puts the display 20 px above and 20 px
    // below it, because (200 - 240) / 2 = -20.
    waveDisplay.setBounds ((w - width) / 2, slot.getY() + (slot.getHeight() - displayHeight) / 2, width, displayHeight);

    area.removeFromTop (groupGap);
    // The panel gets up to 120 px; removeFromTop gives less when the remaining area is shorter.
    controlPanel.setBounds (area.removeFromTop (panelHeight));
}
} // namespace VelmoraFDS::UI
