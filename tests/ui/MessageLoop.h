#pragma once

#include <functional>

// The test's main thread is the message thread. These run what has been posted to it
// (callAsync, AsyncUpdater, attachments updated from another thread, timers): the
// framework only offers its own timed loop when modal loops are compiled in.

// Runs every message already posted, and whatever those post in turn, then returns.
void dispatchPendingMessages();

// Keeps dispatching for this long, so timers get their turns.
void runMessageLoopFor (int milliseconds);

// Dispatches until the condition holds (checked after every round) or the time is up;
// returns the condition's last result.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// Dispatches for this long, waiting in the queue's own wait between messages instead of
// polling, so all the thread does in that time is what the messages ask for.
void dispatchMessagesWithoutPollingFor (int milliseconds);
