/*
 * Turns left-button strokes over the carrier bars into free-draw step values. Each press or drag
 * point maps to a step column and a height from 0 to 63, and columns skipped between two events
 * are filled by linear interpolation. Each step whose value changes gets a host gesture, which
 * stays open until endAllGestures closes it on mouse-up, a new press, endStroke or destruction.
 */
#include "ui/CarrierFreeDrawOverlay.h"

#include "processor/ParameterLayout.h"

namespace VelmoraFDS::UI
{
namespace
{
constexpr int maxStepValue = 63;
} // namespace

WaveDisplayComponent::CarrierFreeDrawOverlay::CarrierFreeDrawOverlay (juce::AudioProcessorValueTreeState& tree, int steps)
    : apvts (tree),
      stepCount (steps),
      gestureOpen ((size_t) juce::jmax (steps, 0), false)
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

WaveDisplayComponent::CarrierFreeDrawOverlay::~CarrierFreeDrawOverlay()
{
    // An editor closed in mid-stroke must not leave the host with gestures open.
    endAllGestures();
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Any press, left button or not, lets drags draw again after endStroke.
    dragIgnoredUntilNextPress = false;

    if (! event.mods.isLeftButtonDown())
        return;

    // Closes gestures left by a stroke that never got its mouse-up, and forgets the last step so
    // this press is not joined to that stroke.
    endAllGestures();
    lastStep = -1;
    drawAt (event.getPosition());
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::mouseDrag (const juce::MouseEvent& event)
{
    // The framework keeps sending drags here after the pointer leaves; drawAt clamps them.
    if (event.mods.isLeftButtonDown() && ! dragIgnoredUntilNextPress)
        drawAt (event.getPosition());
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::mouseUp (const juce::MouseEvent&)
{
    endAllGestures();
    lastStep = -1;
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::endStroke()
{
    endAllGestures();
    lastStep = -1;
    dragIgnoredUntilNextPress = true;
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::paint (juce::Graphics&)
{
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::drawAt (juce::Point<int> position)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0 || stepCount <= 0)
        return;

    const auto cx = juce::jlimit (0, w - 1, position.x);
    const auto cy = juce::jlimit (0, h - 1, position.y);
    // Columns are w / stepCount px wide, at least 1, and pixels past the last whole column fall
    // into the last step; w = 100 with 32 steps gives 3 px columns, and x = 99 gives 33, clamped
    // to 31.
    const auto per = juce::jmax (w / stepCount, 1);
    const auto step = juce::jlimit (0, stepCount - 1, cx / per);
    // roundToInt sends halves to the even neighbour.
    const auto value = juce::jlimit (0, maxStepValue,
                                     juce::roundToInt ((double) (h - 1 - cy) / (double) juce::jmax (h - 1, 1) * 63.0));

    if (lastStep < 0 || step == lastStep)
    {
        setStepValue (step, value);
    }
    else
    {
        // A fast stroke skips columns between two events; fill them on the straight line.
        const auto d = step - lastStep;
        const auto s = d > 0 ? 1 : -1;

        // Walks from lastStep to step inclusive; going from step 2 at 10 to step 5 at 40 writes
        // 10, 20, 30, 40.
        for (int k = 0; k != d + s; k += s)
            setStepValue (lastStep + k, juce::roundToInt ((double) k / (double) d * (double) (value - lastValue) + (double) lastValue));
    }

    lastStep = step;
    lastValue = value;
}

juce::AudioParameterInt* WaveDisplayComponent::CarrierFreeDrawOverlay::stepParameter (int step) const
{
    return dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (carrierFreeDrawParamId (step)));
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::setStepValue (int step, int value)
{
    if (step < 0 || step >= stepCount)
        return;

    auto* parameter = stepParameter (step);
    if (parameter == nullptr)
        return;

    const auto v = juce::jlimit (0, maxStepValue, value);
    // An unchanged value opens no gesture and sends nothing to the host.
    if (v == parameter->get())
        return;

    if (! gestureOpen[(size_t) step])
    {
        parameter->beginChangeGesture();
        gestureOpen[(size_t) step] = true;
    }

    parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 ((float) v));
}

void WaveDisplayComponent::CarrierFreeDrawOverlay::endAllGestures()
{
    for (int i = 0; i < stepCount; ++i)
    {
        if (! gestureOpen[(size_t) i])
            continue;

        if (auto* parameter = stepParameter (i))
            parameter->endChangeGesture();

        gestureOpen[(size_t) i] = false;
    }
}
} // namespace VelmoraFDS::UI
