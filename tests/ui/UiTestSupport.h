#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ComponentImage.h"
#include "GestureRecorder.h"
#include "MessageLoop.h"
#include "TemporaryHomeEnvironment.h"
#include "SyntheticMouse.h"
#include "processor/NewProjectAudioProcessor.h"
#include "ui/VelmoraFDSLookAndFeel.h"

// The text label of a combo box, or the value box of a slider: their only label child.
juce::Label* labelChildOf (juce::Component& widget);

// The common ground of the editor tests: a fresh home, a real processor (which reads its
// settings file there), the editor's look-and-feel and a host-side gesture recorder.
// The framework's GUI is initialised by the test program's main, on this thread.
class UiTest : public ::testing::Test
{
protected:
    ~UiTest() override;

    // Sets a parameter as a host would (normalised from plain units, host notified).
    void setParameter (const juce::String& id, float plainValue);

    // The same from another thread, as host automation does; waits until it is set.
    void setParameterFromAnotherThread (const juce::String& id, float plainValue);

    float plainValue (const juce::String& id) const;

    // Sets "colorTheme" to the choice and applies it to lookAndFeel, as the editor does.
    void selectTheme (int choiceIndex);

    const VelmoraFDS::UI::ThemePalette& palette() const { return lookAndFeel.getPalette(); }

    ScopedTemporaryHome temporaryHome;
    NewProjectAudioProcessor processor;
    juce::AudioProcessorValueTreeState& apvts = processor.apvts;
    VelmoraFDS::VelmoraFDSLookAndFeel lookAndFeel;
    GestureRecorder gestures { processor };
};
