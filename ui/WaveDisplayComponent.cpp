/*
 * Shows a voice table as a row of integer bars, each 0 to 63: 64 for the carrier wave, 32 for the
 * modulation curve. Outside free drawing, a timer re-runs updateWaveAndModTables on a local
 * VoiceParameters record and pushes the result into the bars without notifications, so the bars
 * only display. In carrier free drawing the timer stops, each bar is attached to its free-draw
 * parameter, and the overlay above them takes the mouse, since the bars never take clicks
 * themselves. The constructor and setFreeDrawEnabled both switch between these states through
 * updateDisplayMode.
 */
#include "ui/WaveDisplayComponent.h"

#include "engine/ModulationUnit.h"
#include "engine/VoiceParameters.h"
#include "engine/WaveAndModTables.h"
#include "processor/ParameterLayout.h"
#include "ui/CarrierFreeDrawOverlay.h"

#include <cmath>

namespace VelmoraFDS::UI
{
namespace
{
constexpr int carrierStepCount = 64;
constexpr int modulationStepCount = 32;
constexpr int maxStepValue = 63;
constexpr int inset = 4;
constexpr float cornerSize = 4.0f;

// The counter after each entry, mapped from -64..63 onto the bars' 0..63. Each entry is
// applied once: the table's own shape, not the doubled steps of a running cycle.
int modulationCurveBarValue (int counter)
{
    // For example, -64 gives 0, 0 gives round(31.75) = 32 and 63 gives 63; jlimit keeps any
    // counter outside -64..63 within the bar range.
    const auto v = std::lround (((double) counter + 64.0) * 63.0 / 127.0);
    return (int) juce::jlimit (0L, (long) maxStepValue, v);
}
} // namespace

// freeDrawAttachments is sized from stepCount, which works only because stepCount is declared
// before it in the class.
WaveDisplayComponent::WaveDisplayComponent (juce::AudioProcessorValueTreeState& tree, int displayMode)
    : apvts (tree),
      mode (displayMode),
      stepCount (displayMode == carrierWaveMode ? carrierStepCount : modulationStepCount),
      parameters (tree),
      freeDrawAttachments ((size_t) stepCount)
{
    bars.reserve ((size_t) stepCount);

    for (int i = 0; i < stepCount; ++i)
    {
        auto bar = std::make_unique<juce::Slider>();
        bar->setSliderStyle (juce::Slider::LinearVertical);
        bar->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        bar->setRange (0.0, (double) maxStepValue, 1.0);
        bar->setScrollWheelEnabled (false);
        addAndMakeVisible (*bar);
        bars.push_back (std::move (bar));
    }

    if (mode == carrierWaveMode)
    {
        freeDrawOverlay = std::make_unique<CarrierFreeDrawOverlay> (apvts, stepCount);
        // Added hidden; it is shown only while free drawing is on.
        addChildComponent (*freeDrawOverlay);
    }

    // Sets the starting state: in modes 0 and 1 this fills the bars and starts the refresh timer.
    updateDisplayMode();
}

WaveDisplayComponent::~WaveDisplayComponent()
{
    stopTimer();
    // Members go in reverse order: the overlay (closing a stroke's gestures), the
    // attachments, then the bars they listen to.
}

void WaveDisplayComponent::setFreeDrawEnabled (bool enabled)
{
    if (mode != carrierWaveMode)
        return;

    freeDrawEnabled = enabled;
    updateDisplayMode();
}

void WaveDisplayComponent::updateDisplayMode()
{
    // Dropped on every call, so leaving free drawing unbinds the bars, and re-entering builds
    // fresh attachments with no stale ones left for missing parameters.
    for (auto& attachment : freeDrawAttachments)
        attachment.reset();

    if (mode == carrierWaveMode && freeDrawEnabled)
    {
        // The timer would otherwise overwrite the bound bars with the built wave table.
        stopTimer();

        for (int i = 0; i < stepCount; ++i)
        {
            auto& bar = *bars[(size_t) i];
            bar.setEnabled (true);
            bar.setInterceptsMouseClicks (false, false);

            // A missing parameter leaves its bar unbound.
            const auto id = carrierFreeDrawParamId (i);
            if (apvts.getParameter (id) != nullptr)
                freeDrawAttachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, id, bar);
        }

        freeDrawOverlay->setVisible (true);
        // Keeps the overlay above the bars without taking keyboard focus.
        freeDrawOverlay->toFront (false);
        return;
    }

    if (freeDrawOverlay != nullptr)
    {
        // Ends any stroke in progress before the overlay is hidden.
        freeDrawOverlay->endStroke();
        freeDrawOverlay->setVisible (false);
    }

    for (auto& bar : bars)
    {
        bar->setEnabled (true);
        bar->setInterceptsMouseClicks (false, false);
    }

    // Refreshes at once rather than showing free-draw values until the first tick, up to 66 ms
    // later.
    updateBarsFromParameters();

    if (mode == carrierWaveMode || mode == modulationCurveMode)
        startTimer (refreshIntervalMs);
    else
        stopTimer();
}

void WaveDisplayComponent::updateBarsFromParameters()
{
    VoiceParameters record;
    updateWaveAndModTables (parameters, record, morphCache);

    // setValue repaints a bar only when its value changes, so an unchanged table draws nothing.
    if (mode == carrierWaveMode)
    {
        for (int i = 0; i < stepCount; ++i)
            bars[(size_t) i]->setValue ((double) record.wave[(size_t) i], juce::dontSendNotification);
    }
    else if (mode == modulationCurveMode)
    {
        // Opcodes act on a running counter from 0, so bar i shows the counter after opcodes 0..i.
        int counter = 0;

        for (int i = 0; i < stepCount; ++i)
        {
            counter = applyModOpcode (counter, record.modTable[(size_t) i]);
            bars[(size_t) i]->setValue ((double) modulationCurveBarValue (counter), juce::dontSendNotification);
        }
    }
}

void WaveDisplayComponent::timerCallback()
{
    updateBarsFromParameters();
}

void WaveDisplayComponent::paint (juce::Graphics& g)
{
    // The half-pixel inset puts the 1 px outline on pixel centres; a 200 x 100 display gives the
    // rectangle 0.5, 0.5, 199, 99.
    const juce::Rectangle<float> r (0.5f, 0.5f,
                                    juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 1.0f, 0.0f));

    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));
    g.drawRoundedRectangle (r, cornerSize, 1.0f);
}

void WaveDisplayComponent::resized()
{
    const auto innerW = juce::jmax (getWidth() - 2 * inset, 0);
    const auto innerH = juce::jmax (getHeight() - 2 * inset, 0);
    // Integer division: a width of 300 gives innerW 292 and per 4 for 64 bars, so the bars span
    // 256 px and leave a 36 px strip on the right. Below one pixel per bar, per stays 1 and the
    // bars run past innerW.
    const auto per = juce::jmax (innerW / stepCount, 1);

    for (int i = 0; i < stepCount; ++i)
        bars[(size_t) i]->setBounds (inset + i * per, inset, per, innerH);

    // The whole inner area, the free strip right of the last bar included.
    if (freeDrawOverlay != nullptr)
        freeDrawOverlay->setBounds (inset, inset, innerW, innerH);
}
} // namespace VelmoraFDS::UI
