/*
 * Checks two things every UI test depends on: installed fonts, so that labels draw visible text,
 * and the message-loop helpers, which must run both posted calls and timers.
 */
#include "UiTestSupport.h"

#include <atomic>

namespace
{
using UiTestSupport = UiTest;
} // namespace

TEST_F (UiTestSupport, FontsAreInstalledSoLabelsDrawTheirText)
{
    ASSERT_FALSE (juce::Font::findAllTypefaceNames().isEmpty())
        << "the framework found no fonts: install fonts-dejavu-core and fontconfig-config (scripts/install-deps.sh)";

    juce::Label label ({}, "Attack");
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setBounds (0, 0, 80, 24);
    // A black label in an 80 x 24 area must leave more than ten pixels within 40 of black, or its
    // text was never drawn.
    EXPECT_GT (countPixelsNear (renderComponent (label), label.getLocalBounds(), juce::Colours::black, 40), 10);
}

TEST_F (UiTestSupport, MessageLoopRunsPostedCallsAndTimers)
{
    bool posted = false;
    juce::MessageManager::callAsync ([&posted] { posted = true; });
    dispatchPendingMessages();
    EXPECT_TRUE (posted);

    struct Ticker final : juce::Timer
    {
        std::atomic<int> ticks { 0 };
        void timerCallback() override { ++ticks; }
    } ticker;

    // Waiting for two ticks at 20 ms shows the timer repeats as well as starting.
    ticker.startTimer (20);
    EXPECT_TRUE (runMessageLoopUntil ([&ticker] { return ticker.ticks >= 2; }));
    ticker.stopTimer();
}
