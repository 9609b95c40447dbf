#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "ComponentImage.h"
#include "GestureRecorder.h"
#include "MessageLoop.h"
#include "TemporaryHomeEnvironment.h"
#include "SyntheticMouse.h"
#include "processor/NewProjectAudioProcessor.h"
#include "ui/VelmoraFDSLookAndFeel.h"

// The text label of a combo box, or the value box of a slider: their only label child.
juce::Label* labelChildOf (juce::Component& widget);

// The squeeze drawLabel allows a label's text: its own, or the font's default when it sets 0.
float minimumScaleOf (const juce::Label& label);

// The label's bounds less its border, where drawLabel fits the text.
juce::Rectangle<int> textAreaOf (juce::Label& label);

// Where the framework puts the ellipsis when it fits the text into the area (label
// coordinates) at this font and squeeze: a strip just above the dots, which sit on the
// baseline, from the first dot to the area's right end; a text drawn whole has letters
// there. Nothing when the text is not cut at that font.
std::optional<juce::Rectangle<int>> stripAboveEllipsis (const juce::Font& font, const juce::String& text,
                                                       juce::Rectangle<float> area, juce::Justification justification,
                                                       float minimumScale);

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
