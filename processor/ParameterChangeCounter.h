#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// Counts the changes of a processor's parameters, wherever they come from: the host's
// automation thread, the message thread, a state restore. The audio thread asks once per
// block whether anything changed since it last asked. Both sides are lock-free and
// allocate nothing.
//
// The count is read before the caller reads any parameter, and a change stores its value
// before it counts: a change that lands while a block reads the parameters is counted
// after that read of the count, so the next block sees it and reads them again.
class ParameterChangeCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterChangeCounter (juce::AudioProcessor& processorToWatch);
    ~ParameterChangeCounter() override;

    // For changes no parameter reports (a restore, a new sample rate); any thread.
    void markChanged() noexcept { changes.fetch_add (1, std::memory_order_release); }

    // Audio thread only: true when something changed since the last call that returned true.
    bool takeChanges() noexcept
    {
        const auto now = changes.load (std::memory_order_acquire);

        if (now == seen)
            return false;

        seen = now;
        return true;
    }

    ParameterChangeCounter (const ParameterChangeCounter&) = delete;
    ParameterChangeCounter& operator= (const ParameterChangeCounter&) = delete;

private:
    void parameterValueChanged (int, float) override { markChanged(); }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;
    // Starts ahead of what was seen, so the first block reads the parameters.
    std::atomic<std::uint32_t> changes { 1 };
    std::uint32_t seen = 0;

    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
};
