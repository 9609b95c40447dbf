/*
 * Turns a test's press, drag, release, click and wheel calls into mouse events sent straight to
 * the handlers of components under a root. press picks the target with the root's hit test and
 * records the down point, time and buttons. dragTo and release reuse that state, so every event of
 * one gesture goes to one component, and eventFor converts the root points into that component's
 * coordinates. Button flags are set in the global modifier state on press and cleared on release.
 */
#include "SyntheticMouse.h"

#include <gtest/gtest.h>

SyntheticMouse::SyntheticMouse (juce::Component& r)
    : root (r)
{
}

SyntheticMouse::~SyntheticMouse()
{
    // Closes a gesture the test left open, as long as the pressed component still exists.
    if (target != nullptr)
        release();
}

juce::MouseEvent SyntheticMouse::eventFor (juce::Component& component, juce::Point<float> rootPosition,
                                           juce::Point<float> rootDownPosition, juce::ModifierKeys modifiers, bool dragged) const
{
    const auto local = component.getLocalPoint (&root, rootPosition);
    const auto localDown = component.getLocalPoint (&root, rootDownPosition);

    // The target is both the event and originating component, and the click count is 1. The down
    // time is the press's, so a handler that measures a hold sees the elapsed time.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                             localDown, downTime, 1, dragged);
}

void SyntheticMouse::press (juce::Point<float> position, juce::ModifierKeys buttons)
{
    if (target != nullptr)
        release();

    // Off screen nothing is showing, but the framework still asks for visibility.
    if (! root.isVisible())
        ADD_FAILURE() << "SyntheticMouse: the root component is not visible, so it takes no clicks; call setVisible (true)";

    target = root.getComponentAt (position);
    // Keyboard modifiers passed in are dropped, so events carry only mouse buttons.
    heldButtons = buttons.withOnlyMouseButtons();
    downPosition = lastPosition = position;
    downTime = juce::Time::getCurrentTime();
    moved = false;

    // With nothing under the point no event is sent, but the state is still reset, so the drags
    // and release that follow send nothing.
    if (target == nullptr)
        return;

    // Some widgets read the global state rather than the event's.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (heldButtons.getRawFlags());
    target->mouseDown (eventFor (*target, position, downPosition, heldButtons, false));
}

void SyntheticMouse::dragTo (juce::Point<float> position)
{
    lastPosition = position;
    moved = moved || position != downPosition;

    if (target != nullptr)
        target->mouseDrag (eventFor (*target, position, downPosition, heldButtons, moved));
}

void SyntheticMouse::release()
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

    if (auto* component = target.getComponent())
    {
        // Cleared before mouseUp, so a release reached again from inside the handler finds no
        // target and sends no second event.
        target = nullptr;
        // The framework's release event still names the buttons that were held.
        component->mouseUp (eventFor (*component, lastPosition, downPosition, heldButtons, moved));
    }

    heldButtons = {};
}

void SyntheticMouse::drag (juce::Point<float> from, juce::Point<float> to, int steps, juce::ModifierKeys buttons)
{
    press (from, buttons);

    // Steps below 1 count as 1. With from (0,0), to (80,0) and 8 steps, the drag points are x =
    // 10, 20, up to 80, so the last one is exactly `to`.
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        dragTo (from + (to - from) * ((float) i / (float) juce::jmax (1, steps)));

    release();
}

void SyntheticMouse::click (juce::Point<float> position, juce::ModifierKeys buttons)
{
    press (position, buttons);
    release();
}

void SyntheticMouse::scrollWheel (juce::Point<float> position, float deltaY)
{
    if (auto* component = root.getComponentAt (position))
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = false;
        wheel.isSmooth = false;
        wheel.isInertial = false;

        // Goes to whatever lies under the point, whether or not a press is held, with no buttons
        // and the point as its own down position.
        component->mouseWheelMove (eventFor (*component, position, position, {}, false), wheel);
    }
}
