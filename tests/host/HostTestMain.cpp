#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's plug-in hosting runs on the message thread: this thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
