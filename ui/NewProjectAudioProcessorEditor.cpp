#include "ui/NewProjectAudioProcessorEditor.h"

#include "engine/ParameterIds.h"
#include "processor/EditorFactory.h"
#include "ui/ColourTheme.h"
#include "ui/CopiedColours.h"

namespace
{
constexpr int edgeGap = 10;
constexpr int bottomGap = 20;
constexpr int globalHeight = 114;
constexpr int sectionGap = 16;
constexpr int carrierWidth = 458;

// The Carrier section's natural height: the window never gets shorter than it needs.
constexpr int carrierNaturalHeight = 536;
// 160 of fixed rows (edges, Global, gap) plus 30 that both lower sections get beyond
// the bounded preferred height.
constexpr int fixedHeight = 190;
} // namespace

NewProjectAudioProcessorEditor::NewProjectAudioProcessorEditor (NewProjectAudioProcessor& p,
                                                                std::unique_ptr<VelmoraFDS::UI::PresetDialogs> presetDialogs)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      globalSection (p, [this] { handlePresetLoaded(); }, std::move (presetDialogs)),
      carrierSection (p.apvts),
      modulatorSection (p.apvts)
{
    addAndMakeVisible (globalSection);
    addAndMakeVisible (carrierSection);
    addAndMakeVisible (modulatorSection);
    // Set once the sections are children, so that every box below builds itself with it.
    setLookAndFeel (&lookAndFeel);

    // Only now: the section's own construction brings its rows in line without it.
    modulatorSection.onLayoutChanged = [this] { updateEditorSize(); };

    applyColourTheme();
    audioProcessor.apvts.addParameterListener (ParamIds::colorTheme, this);
    audioProcessor.wholeStateReplaced.addChangeListener (this);
    updateEditorSize();
}

NewProjectAudioProcessorEditor::~NewProjectAudioProcessorEditor()
{
    // Once this returns no other thread is inside parameterChanged: the tree holds its
    // listener lock while it calls.
    audioProcessor.apvts.removeParameterListener (ParamIds::colorTheme, this);
    // Called only on the message thread, so nothing is inside the callback now; a notice
    // still posted reaches only the listeners left.
    audioProcessor.wholeStateReplaced.removeChangeListener (this);
    setLookAndFeel (nullptr);
}

void NewProjectAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId, false));
}

void NewProjectAudioProcessorEditor::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (edgeGap);
    area.removeFromLeft (edgeGap);
    area.removeFromRight (edgeGap);
    area.removeFromBottom (bottomGap);

    globalSection.setBounds (area.removeFromTop (globalHeight));
    area.removeFromTop (sectionGap);
    carrierSection.setBounds (area.removeFromLeft (carrierWidth));
    area.removeFromLeft (sectionGap);
    modulatorSection.setBounds (area);
}

void NewProjectAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == ParamIds::colorTheme)
        themeUpdate.request (1);
}

void NewProjectAudioProcessorEditor::applyColourTheme()
{
    VelmoraFDS::UI::applyColourTheme (lookAndFeel, audioProcessor.apvts);

    // What widgets copied from the previous theme (or, on opening, from the framework's
    // colours) would stay unreadable on the new one.
    VelmoraFDS::UI::refreshCopiedColours (*this);
    modulatorSection.themeApplied();
    repaint();
}

void NewProjectAudioProcessorEditor::updateEditorSize()
{
    setSize (editorWidth, juce::jmax (modulatorSection.getPreferredHeight(), carrierNaturalHeight) + fixedHeight);
}

void NewProjectAudioProcessorEditor::handlePresetLoaded()
{
    // A preset is read into the parameters directly, without setStateInformation's notice.
    modulatorSection.showReplacedPatch();
    applyColourTheme();
    updateEditorSize();
}

void NewProjectAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    modulatorSection.showReplacedPatch();
}

juce::AudioProcessorEditor* createVelmoraEditor (NewProjectAudioProcessor& processor)
{
    return new NewProjectAudioProcessorEditor (processor);
}
