#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drives components with mouse events made in the test, without a window or a display.
// Points are in the root component's coordinates; the root must be visible (setVisible),
// as the framework's hit test asks, or the press fails the test. As with a real mouse, the press goes to
// the deepest visible component under the point that takes clicks (getComponentAt), and
// that component receives every drag and the release, in its own coordinates, until the
// button goes up. The events are delivered to the component's own mouse handlers;
// juce::MouseListeners registered on it are not called.
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& root);
    ~SyntheticMouse();

    void press (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Point<float> position);
    void release();

    // press, dragTo each of steps evenly spaced points ending at `to`, release.
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 8,
               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    // press and release at one point.
    void click (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    // A wheel turn over whatever lies under the point (deltaY > 0 is away from the user).
    void scrollWheel (juce::Point<float> position, float deltaY);

    // The component holding the current press, if any.
    juce::Component* pressedComponent() const { return target.getComponent(); }

    SyntheticMouse (const SyntheticMouse&) = delete;
    SyntheticMouse& operator= (const SyntheticMouse&) = delete;

private:
    juce::MouseEvent eventFor (juce::Component& component, juce::Point<float> rootPosition,
                               juce::Point<float> rootDownPosition, juce::ModifierKeys modifiers, bool dragged) const;

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> target;
    juce::ModifierKeys heldButtons;
    juce::Point<float> lastPosition, downPosition;
    juce::Time downTime;
    bool moved = false;
};
