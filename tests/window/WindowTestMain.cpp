#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/ui/MessageLoop.h"

// Last: Xlib's macros (None, Bool, Status, ...) would clash with the framework's names.
#include <X11/Xlib.h>

// These tests show real windows, so the program runs on an X server (Xvfb, started for it
// alone by on-private-x-server.sh).
namespace
{
// Inside a plug-in the framework leaves X errors to the host, which handles them. Without
// a window manager (as on Xvfb) the framework asks for window properties no one has named
// yet, and Xlib's default handler would end the program there.
int carryOnAfterXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (carryOnAfterXError);
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto result = RUN_ALL_TESTS();
    dispatchPendingMessages();
    return result;
}
