/*
 * Builds the fixture's Global section on the shared processor, with file dialogs answered from a
 * script, and wraps its buttons and settings file the way the tests use them. saveAs and load
 * click first, let the click's messages run, and only then answer the script.
 */
#include "GlobalSectionTestSupport.h"

// The callback counts each preset load and runs whilePresetLoads only when a test has set it, so a
// test can act in the middle of a load.
GlobalSectionTest::GlobalSectionTest()
    : section (makeSection (processor, script, [this]
      {
          ++presetsLoaded;

          if (whilePresetLoads)
              whilePresetLoads();
      }))
{
    // Same size as the first row of the section layout table.
    section->setSize (780, 114);
    section->setVisible (true);
}

GlobalSectionTest::~GlobalSectionTest()
{
    // The section is destroyed before the queue is drained, so nothing it left queued is still
    // pending when the rest of the fixture is torn down.
    section.reset();
    dispatchPendingMessages();
}

std::unique_ptr<GlobalSectionTest::Section> GlobalSectionTest::makeSection (NewProjectAudioProcessor& target,
                                                                            std::shared_ptr<DialogScript> dialogScript,
                                                                            std::function<void()> onPresetLoaded)
{
    return std::make_unique<Section> (target, std::move (onPresetLoaded), std::make_unique<ScriptedPresetDialogs> (std::move (dialogScript)));
}

void GlobalSectionTest::clickSave()
{
    // probe() dereferences the section member, so these helpers need the section to exist.
    probe().saveButton().triggerClick();
    dispatchPendingMessages();
}

void GlobalSectionTest::clickLoad()
{
    probe().loadButton().triggerClick();
    dispatchPendingMessages();
}

void GlobalSectionTest::saveAs (const juce::File& file)
{
    clickSave();
    script->answer (file);
}

void GlobalSectionTest::load (const juce::File& file)
{
    clickLoad();
    script->answer (file);
}

juce::File GlobalSectionTest::makeFolder (const juce::String& relativePath) const
{
    auto folder = temporaryHome.home().getChildFile (relativePath);
    folder.createDirectory();
    return folder;
}

juce::StringPairArray GlobalSectionTest::storedSettings() const
{
    juce::StringPairArray values;

    // A missing or unparsable file gives an empty array. Each VALUE child contributes its name and
    // val attributes.
    if (auto xml = juce::parseXML (temporaryHome.settingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));

    return values;
}
