#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "MessageLoop.h"

#include <memory>

namespace
{
// Set up only when tests run, so listing them (test discovery at build time) starts no GUI.
// No display is needed: components paint into images and take synthesised mouse events.
class JuceGuiEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }

    void TearDown() override
    {
        dispatchPendingMessages();
        gui.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment());
    return RUN_ALL_TESTS();
}
