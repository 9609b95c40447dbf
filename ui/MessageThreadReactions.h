#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace VelmoraFDS::UI
{
// Runs an owner's reactions, a set of bits, on the message thread: at once when asked there,
// otherwise gathered and run there in one go. Each reaction reads what it needs when it runs,
// so running one once for several requests gives what running it for each would. A request
// from another thread allocates nothing of ours and posts at most one message until it has
// run; that post goes through the framework's message queue, which takes the queue's lock,
// may grow its array, and on Linux writes a wake-up byte to a socket.
// The owner declares it last, so it is gone, with anything still posted, before the members
// its reactions touch.
class MessageThreadReactions final : private juce::AsyncUpdater
{
public:
    using Run = std::function<void (unsigned reactions)>;

    explicit MessageThreadReactions (Run runReactions) : run (std::move (runReactions)) {}
    ~MessageThreadReactions() override { cancelPendingUpdate(); }

    // Any thread.
    void request (unsigned reactions)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            run (reactions);
            return;
        }

        requested.fetch_or (reactions);
        triggerAsyncUpdate();
    }

    // Message thread: runs them once the message being handled now is done, so they see
    // what that message goes on to change.
    void requestAfterCurrentMessage (unsigned reactions)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        requested.fetch_or (reactions);
        triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override { run (requested.exchange (0)); }

    const Run run;
    std::atomic<unsigned> requested { 0 };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadReactions)
};
} // namespace VelmoraFDS::UI
