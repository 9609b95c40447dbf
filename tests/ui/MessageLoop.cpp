#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#if ! (JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS)
 #error "The UI tests pump the message queue the way the framework's Linux and Windows plug-in clients do"
#endif

namespace juce
{
// The framework's own one-step pump, which its plug-in clients call when the host drives
// the event loop (juce_LinuxMessageThread.h declares it the same way).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void dispatchPendingMessages()
{
    JUCE_ASSERT_MESSAGE_THREAD

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

void runMessageLoopFor (int milliseconds)
{
    runMessageLoopUntil ([] { return false; }, milliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    for (;;)
    {
        dispatchPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (1);
    }
}

void dispatchMessagesWithoutPollingFor (int milliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The deadline arrives as a message of its own and wakes the wait.
    struct Deadline final : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            reached = true;
        }

        bool reached = false;
    } deadline;

    deadline.startTimer (juce::jmax (1, milliseconds));

    while (! deadline.reached)
        juce::dispatchNextMessageOnSystemQueue (false);
}
