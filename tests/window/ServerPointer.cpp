/*
 * Drives the X server's pointer through XTest over a private Xlib connection. The constructor
 * keeps that connection only when the extension answers, and every other method returns at once
 * without it. Each fake event is flushed straight away, so it reaches the server now rather than
 * with the next request.
 */
#include "ServerPointer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Last: Xlib's macros (None, Bool, Status, ...) would clash with the framework's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* xDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

ServerPointer::ServerPointer()
{
    auto* opened = XOpenDisplay (nullptr);
    if (opened == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Without XTest no call here could act, so the connection is closed instead of being kept
    // half-working.
    if (! XTestQueryExtension (opened, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (opened);
        return;
    }

    display = opened;
}

ServerPointer::~ServerPointer()
{
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

void ServerPointer::moveTo (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;

    // XTest works in physical screen pixels, so at a display scale of 2 the logical (100, 50)
    // becomes (200, 100); screen -1 means the pointer's current screen.
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (screenPosition);
    XTestFakeMotionEvent (xDisplay (display), -1, physical.x, physical.y, CurrentTime);
    XFlush (xDisplay (display));
}

void ServerPointer::pressLeftButton()
{
    leftButton (true);
}

void ServerPointer::releaseLeftButton()
{
    leftButton (false);
}

void ServerPointer::leftButton (bool down)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (xDisplay (display), Button1, down ? True : False, CurrentTime);
    XFlush (xDisplay (display));
}

void ServerPointer::wake (void* nativeWindow)
{
    if (display == nullptr || nativeWindow == nullptr)
        return;

    XEvent message {};
    message.xclient.type = ClientMessage;
    // The framework's native handle is the X window id, cast through a pointer-sized integer.
    message.xclient.window = (Window) (juce::pointer_sized_uint) nativeWindow;
    message.xclient.message_type = XInternAtom (xDisplay (display), "VELMORA_TEST_WAKE", False);
    message.xclient.format = 32;
    // With an empty event mask and no propagation, X delivers the message to the client that
    // created the window.
    XSendEvent (xDisplay (display), message.xclient.window, False, NoEventMask, &message);
    XFlush (xDisplay (display));
}
