#pragma once

#include <juce_graphics/juce_graphics.h>

// The X server's own pointer, moved and pressed through its XTest extension: the events
// reach the windows under it as a person's mouse would, through the framework's whole
// routing. Opens its own connection to DISPLAY, so it needs nothing from the framework's.
class ServerPointer
{
public:
    ServerPointer();
    ~ServerPointer();

    // False when there is no display or it lacks XTest; nothing else then works.
    bool isAvailable() const { return display != nullptr; }

    // Screen position in the framework's logical pixels.
    void moveTo (juce::Point<int> screenPosition);
    void pressLeftButton();
    void releaseLeftButton();

    // Sends the window's client a message it ignores. The framework reads its X events only
    // when its connection has new data, so events that Xlib queued while the framework
    // waited for a reply stay unread until something else arrives.
    void wake (void* nativeWindow);

    ServerPointer (const ServerPointer&) = delete;
    ServerPointer& operator= (const ServerPointer&) = delete;

private:
    void leftButton (bool down);

    void* display = nullptr; // Xlib's Display, kept out of this header for its macros
};
