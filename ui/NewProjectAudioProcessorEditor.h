#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/NewProjectAudioProcessor.h"
#include "ui/CarrierSectionComponent.h"
#include "ui/GlobalSectionComponent.h"
#include "ui/MessageThreadReactions.h"
#include "ui/ModulatorSectionComponent.h"
#include "ui/PresetDialogs.h"
#include "ui/VelmoraFDSLookAndFeel.h"

// The plug-in's window: owns the look of the whole interface and places the sections
// (Global along the top, Carrier lower left, Modulator lower right). Its height follows
// the Modulator section's layout; the colour theme follows "colorTheme".
class NewProjectAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       private juce::ChangeListener
{
public:
    static constexpr int editorWidth = 800;

    // Without dialogs of its own the Global section uses the platform's.
    explicit NewProjectAudioProcessorEditor (NewProjectAudioProcessor& processor,
                                             std::unique_ptr<VelmoraFDS::UI::PresetDialogs> presetDialogs = nullptr);
    ~NewProjectAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Any thread; the theme is applied on the message thread only, posted from elsewhere.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The theme "colorTheme" holds now, into the look-and-feel and into the colours that
    // widgets below copied from the previous one, then a repaint.
    void applyColourTheme();

    // 800 wide; as high as the taller of the lower sections needs, plus the fixed rows.
    void updateEditorSize();

    // After a successful preset load: the Modulator section's opcode rows, theme and size,
    // even when none changed.
    void handlePresetLoaded();

private:
    // The processor's notice that a host restored a whole state.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    friend struct EditorProbe; // the tests reach the sections through it

    NewProjectAudioProcessor& audioProcessor;
    VelmoraFDS::VelmoraFDSLookAndFeel lookAndFeel;
    VelmoraFDS::UI::GlobalSectionComponent globalSection;
    VelmoraFDS::UI::CarrierSectionComponent carrierSection;
    VelmoraFDS::UI::ModulatorSectionComponent modulatorSection;

    // Coalesces theme changes reported off the message thread into one application there.
    // Last, so nothing still posted outlives the members it would touch.
    VelmoraFDS::UI::MessageThreadReactions themeUpdate { [this] (unsigned) { applyColourTheme(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProjectAudioProcessorEditor)
};
