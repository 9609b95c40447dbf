/*
 * Checks the global section's preset save and load: the dialogs it requests, the bytes it writes,
 * what a load applies, refuses or keeps, and which folder it remembers. Dialogs go through a
 * DialogScript, which records requests and warnings for the tests to inspect; its answer call
 * plays the user's choice, and an empty file answers as a cancel. The helpers below build hard
 * inputs: a lowered file size limit for a disk that fills up, raw bytes including UTF-16, and a
 * named pipe that feeds its first reader. The test base's saveAs, load and savedText all go
 * through the section. A successful save therefore also moves the remembered folder, which is why
 * several tests check that folder before calling savedText.
 */
#include "GlobalSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/PresetFile.h"
#include "ui/PresetChooser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Warning = DialogScript::Warning;

// The one warning every refused load must show, compared by expectNothingChanged.
const char* const loadFailedTitle = "Load failed";
const char* const loadFailedMessage = "Could not read the preset file.";

// Lowers this process's file size limit, so that writes stop part-way as on a full disk
// (the tests run as root, who may write anywhere).
class ScopedFileSizeLimit
{
public:
    // Copies the current limits so that only the soft limit changes; the hard limit stays as it
    // was, and the destructor restores both. The limit holds for the whole process, not just one
    // file.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &lowered);
    }

    // Restores the size limit before the signal handler, so no write made in between can raise
    // SIGXFSZ while its default action is back in place.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // Copying is deleted so the saved limits and handler are restored only once.
    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

// Reads the whole file as a std::string for comparing with expected text.
std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

// Passes the size explicitly, so embedded zero bytes, such as those in the binary case, are
// written too.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
}

// ASCII text as UTF-16, low byte first, behind its byte-order mark.
std::string utf16LittleEndianWithMark (const std::string& ascii)
{
    // Each ASCII byte becomes itself followed by a zero byte: "<P" becomes the mark, then '<', 0,
    // 'P', 0.
    std::string bytes = "\xff\xfe";
    for (const auto c : ascii)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A named pipe that, as soon as anyone opens it for reading, is fed the given text and
// closed. A reader that opens it therefore gets the text instead of hanging, so a load
// that should have refused the pipe shows up as a load that succeeded.
class FeedingPipe
{
public:
    // The feeding thread starts in the body, after file and text are set, because it reads both.
    // If mkfifo fails, created stays false and no thread runs.
    FeedingPipe (const juce::File& path, std::string textToFeed)
        : file (path), text (std::move (textToFeed))
    {
        created = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;

        if (created)
            feeder = std::thread ([this] { feedFirstReader(); });
    }

    // Setting stop makes a thread still waiting for a reader leave its loop within about a
    // millisecond. The thread is joined before the pipe is removed from the folder.
    ~FeedingPipe()
    {
        stop = true;

        if (feeder.joinable())
            feeder.join();

        file.deleteFile();
    }

    FeedingPipe (const FeedingPipe&) = delete;
    FeedingPipe& operator= (const FeedingPipe&) = delete;

    // Checked by the test before loading, so a pipe that could not be made fails the test instead
    // of silently loading a missing file.
    bool created = false;

private:
    void feedFirstReader()
    {
        // A loader that opens the pipe only to refuse it may close it before the text is
        // written: the write then fails instead of ending the process.
        sigset_t brokenPipe;
        sigemptyset (&brokenPipe);
        sigaddset (&brokenPipe, SIGPIPE);
        // Blocks SIGPIPE for this thread only; the test thread's signal handling is unchanged.
        pthread_sigmask (SIG_BLOCK, &brokenPipe, nullptr);

        while (! stop)
        {
            // Without a reader this fails at once instead of waiting for one.
            const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (fd >= 0)
            {
                // One write and then close: the reader gets the text followed by end of file. A
                // failed or short write is ignored.
                [[maybe_unused]] const auto written = ::write (fd, text.data(), text.size());
                ::close (fd);
                return;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    juce::File file;
    std::string text;
    // Atomic because the test thread sets it while the feeder thread reads it.
    std::atomic<bool> stop { false };
    std::thread feeder;
};

class PresetFiles : public GlobalSectionTest
{
protected:
    juce::File documents() const { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

    // The text the section saves for the processor's current values.
    std::string savedText()
    {
        const auto file = makeFolder ("scratch").getChildFile ("saved.xml");
        saveAs (file);
        return fileBytes (file);
    }

    int voiceCount() const { return ProcessorTestAccess::voiceCount (processor); }
};
} // namespace

TEST_F (PresetFiles, DialogsOpenInTheRememberedFolderOrElseInDocuments)
{
    const auto remembered = makeFolder ("remembered");
    const auto deleted = makeFolder ("deleted");

    struct Case
    {
        const char* name;
        juce::File stored;
        juce::File expectedFolder;
    };

    // The cases run in order on shared settings. "Nothing remembered" must come first, before any
    // folder is stored, and the deleted folder is removed only after it has been stored.
    const Case cases[] = {
        { "nothing remembered", {}, documents() },
        { "remembered folder", remembered, remembered },
        { "remembered folder deleted since", deleted, documents() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.stored != juce::File())
            saveLastPresetDirectory (c.stored);

        if (c.stored == deleted)
        {
            ASSERT_TRUE (deleted.deleteRecursively());
        }

        // Both buttons are clicked without answering; the test reads only the two requests they
        // produced.
        script->requests.clear();
        clickSave();
        clickLoad();

        ASSERT_EQ (script->requests.size(), 2u);
        const auto& save = script->requests[0];
        const auto& load = script->requests[1];

        EXPECT_EQ (save.title, "Save preset");
        EXPECT_EQ (save.startLocation, c.expectedFolder.getChildFile ("VelmoraTonvik.xml"));
        EXPECT_EQ (save.flags, 134);
        EXPECT_EQ (load.title, "Load preset");
        EXPECT_EQ (load.startLocation, c.expectedFolder);
        EXPECT_EQ (load.flags, 5);
    }

    EXPECT_TRUE (script->warnings.empty());
}

TEST_F (PresetFiles, SavedFileIsTheTreeInTheFrameworksTextLayoutWithCrLf)
{
    setParameter (ParamIds::gain, 0.25f);
    const auto text = savedText();

    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMS>\r\n";

    // One two-space indented PARAM line per state child, in the state's order, each ending in
    // CRLF.
    for (const auto& child : apvts.copyState())
        expected += "  <PARAM id=\"" + child["id"].toString().toStdString() + "\" value=\""
                  + child["value"].toString().toStdString() + "\"/>\r\n";

    expected += "</PARAMS>\r\n";

    EXPECT_EQ (text, expected);
    EXPECT_NE (text.find ("\r\n  <PARAM id=\"gain\" value=\"0.25\"/>\r\n"), std::string::npos);
    // The declaration, the blank line and <PARAMS> make 3 lines. There is one line per PARAM, so
    // 127 must equal the number of parameters. </PARAMS> and the empty line after the final CRLF
    // make 2.
    EXPECT_EQ (juce::StringArray::fromLines (juce::String (text)).size(), 3 + 127 + 2); // the last line end leaves an empty line
}

TEST_F (PresetFiles, SavedPresetLoadsIntoAFreshProcessorValueForValue)
{
    setDistinctValues (processor);
    const auto file = makeFolder ("presets").getChildFile ("all values.xml");
    saveAs (file);

    NewProjectAudioProcessor fresh;
    // Proves the fresh processor starts with different values, so equal values afterwards can only
    // come from the load.
    ASSERT_NE (plainValues (fresh), plainValues (processor));

    const auto freshScript = std::make_shared<DialogScript>();
    int voicesWhenCalledBack = -1;
    // The callback records the fresh processor's voice count at the moment it is called.
    const auto freshSection = makeSection (fresh, freshScript, [&] { voicesWhenCalledBack = ProcessorTestAccess::voiceCount (fresh); });

    // The fresh section has its own script, so the load is driven by hand here and the dialog is
    // answered on freshScript.
    Probe { *freshSection }.loadButton().triggerClick();
    dispatchPendingMessages();
    freshScript->answer (file);

    EXPECT_EQ (plainValues (fresh), plainValues (processor));
    // The callback already sees the loaded polyphony as the voice count; the next check only rules
    // out the distinct value being 1.
    EXPECT_EQ (voicesWhenCalledBack, (int) ::plainValue (processor, ParamIds::polyphony));
    EXPECT_NE (voicesWhenCalledBack, 1);
    EXPECT_TRUE (freshScript->warnings.empty());
    // The test base's own script must stay untouched by the other section's load.
    EXPECT_TRUE (script->warnings.empty());
}

TEST_F (PresetFiles, LoadedPolyphonyReachesTheVoicesBeforeTheCallback)
{
    int voicesWhenCalledBack = -1;
    whilePresetLoads = [&] { voicesWhenCalledBack = voiceCount(); };

    setParameter (ParamIds::polyphony, 9.0f);
    const auto file = makeFolder ("presets").getChildFile ("nine.xml");
    saveAs (file);
    // Polyphony and voice count are both moved to 3, so only the load can bring them back to 9.
    setParameter (ParamIds::polyphony, 3.0f);
    processor.applyPolyphony();
    ASSERT_EQ (voiceCount(), 3);

    load (file);

    EXPECT_EQ (presetsLoaded, 1);
    EXPECT_EQ (voicesWhenCalledBack, 9);
    EXPECT_EQ (voiceCount(), 9);
}

TEST_F (PresetFiles, RootSpelledInLowerCaseLoads)
{
    const auto file = makeFolder ("presets").getChildFile ("lower.xml");
    // A root named params in lower case, around one PARAM element in upper case.
    writeBytes (file, "<params><PARAM id=\"gain\" value=\"0.125\"/></params>");

    // An editor that gave no callback.
    const auto quietScript = std::make_shared<DialogScript>();
    // An empty callback: the load must still apply the value and remember its folder.
    const auto quietSection = makeSection (processor, quietScript, {});
    Probe { *quietSection }.loadButton().triggerClick();
    dispatchPendingMessages();
    quietScript->answer (file);

    EXPECT_EQ (plainValue (ParamIds::gain), 0.125f);
    EXPECT_TRUE (quietScript->warnings.empty());
    EXPECT_EQ (loadLastPresetDirectory(), file.getParentDirectory());
}

TEST_F (PresetFiles, BadFilesShowLoadFailedAndChangeNothing)
{
    setDistinctValues (processor);
    processor.applyPolyphony();

    // savedText saves, and saving moves the remembered folder. It therefore runs before the folder
    // is stored and before the settings snapshot is taken.
    const auto goodText = savedText();
    const auto folder = makeFolder ("bad");
    saveLastPresetDirectory (makeFolder ("remembered"));

    // 200 opening <a> tags inside <PARAMS>, none of them closed.
    std::string deep = "<PARAMS>";
    for (int i = 0; i < 200; ++i)
        deep += "<a>";

    std::string huge = goodText;
    // The comment markup "<!--  -->" is 9 bytes, the same as "<!-- " plus " -->", and padding
    // fills the rest to one byte past the limit. With a 60-byte text and a limit of 100, padding
    // is 100 + 1 - 60 - 9 = 32, and the file is 101 bytes.
    const auto padding = (size_t) maxPresetFileBytes + 1 - huge.size() - std::string ("<!--  -->").size();
    // Inserted before the closing root tag, so the document stays well-formed and only its size is
    // wrong.
    huge.insert (huge.rfind ("</PARAMS>"), "<!-- " + std::string (padding, 'x') + " -->");
    ASSERT_EQ ((juce::int64) huge.size(), maxPresetFileBytes + 1);

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // The binary case passes length 13 so its leading zero byte is kept: 3 bytes before <PARAMS/>,
    // 9 for the tag, and 1 after it.
    std::vector<Case> cases = {
        { "empty", "" },
        { "truncated", goodText.substr (0, goodText.size() / 2) },
        { "larger than any preset", huge },
        { "not XML", "gain = 0.5\r\npolyphony = 4\r\n" },
        { "binary", std::string ("\x00\xff\xfe<PARAMS/>\x80", 13) },
        { "another root", "<PRESET><PARAM id=\"gain\" value=\"0.1\"/></PRESET>" },
        { "document type declaration",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS [<!ENTITY g \"0.1\">]>\n<PARAMS><PARAM id=\"gain\" value=\"&g;\"/></PARAMS>" },
        { "nested beyond any preset", deep },
        // Well-formed, but the plug-in reads and writes UTF-8 only.
        { "UTF-16 with a byte-order mark",
          utf16LittleEndianWithMark ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<PARAMS><PARAM id=\"gain\" value=\"0.0625\"/></PARAMS>\r\n") },
    };

    NewProjectAudioProcessor other; // values of its own, so a load that went through shows
    // Adds each document from documentsPastEachBound under its own name, built from the other
    // processor's values.
    for (const auto& document : documentsPastEachBound (other))
        cases.push_back ({ document.name, document.text });

    // Snapshots taken after the remembered folder is stored, so any later change to settings,
    // values or voices shows as a failure.
    const auto settingsBefore = temporaryHome.settingsFile().loadFileAsString();
    const auto valuesBefore = plainValues (processor);
    const auto voicesBefore = voiceCount();

    // Each refused load must show exactly one warning and leave the values, the voices, the
    // settings file and the callback count as they were; the warnings are then cleared for the
    // next case. The ASSERT returns from this lambda only, so a wrong warning count skips that
    // case's other checks while the loop goes on.
    const auto expectNothingChanged = [&]
    {
        ASSERT_EQ (script->warnings.size(), 1u);
        EXPECT_EQ (script->warnings[0].title, loadFailedTitle);
        EXPECT_EQ (script->warnings[0].message, loadFailedMessage);
        EXPECT_EQ (plainValues (processor), valuesBefore);
        EXPECT_EQ (voiceCount(), voicesBefore);
        EXPECT_EQ (temporaryHome.settingsFile().loadFileAsString(), settingsBefore);
        EXPECT_EQ (presetsLoaded, 0);
        script->warnings.clear();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".xml");
        writeBytes (file, c.bytes);
        load (file);
        expectNothingChanged();
    }

    {
        SCOPED_TRACE ("missing");
        load (folder.getChildFile ("missing.xml"));
        expectNothingChanged();
    }
    {
        // The settings file is XML but not a preset, and loading it must leave its bytes
        // unchanged.
        SCOPED_TRACE ("the settings file");
        load (temporaryHome.settingsFile());
        expectNothingChanged();
    }
    {
        SCOPED_TRACE ("a folder");
        // A folder named like a preset file.
        load (makeFolder ("bad/folder.xml"));
        expectNothingChanged();
    }
    {
        SCOPED_TRACE ("a named pipe");
        // The pipe is fed a valid preset, so a load that read it would change gain and fail the
        // checks; only refusing the pipe passes.
        const FeedingPipe pipe (folder.getChildFile ("pipe.xml"), "<PARAMS><PARAM id=\"gain\" value=\"0.0625\"/></PARAMS>");
        ASSERT_TRUE (pipe.created);
        load (folder.getChildFile ("pipe.xml"));
        expectNothingChanged();
    }
}

TEST_F (PresetFiles, MissingUnknownAndOutOfRangeValuesLoadWithEveryParameterInRange)
{
    setDistinctValues (processor);
    processor.applyPolyphony();
    const auto before = plainValues (processor);

    const auto file = makeFolder ("edited").getChildFile ("by hand.xml");
    writeBytes (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<PARAMS>\n"
                      "  <PARAM id=\"gain\" value=\"7\"/>\n"
                      "  <PARAM id=\"polyphony\" value=\"1000\"/>\n"
                      "  <PARAM id=\"bendRange\" value=\"-3\"/>\n"
                      "  <PARAM id=\"colorTheme\" value=\"99\"/>\n"
                      "  <PARAM id=\"modDepth\" value=\"nan\"/>\n"
                      "  <PARAM id=\"modRate\" value=\"inf\"/>\n"
                      "  <PARAM id=\"lowpassEnabled\" value=\"0.3\"/>\n"
                      "  <PARAM id=\"carrierA\"/>\n"
                      "  <PARAM id=\"noSuchParameter\" value=\"5\"/>\n"
                      "  <EXTRA note=\"kept\"/>\n"
                      "</PARAMS>\n");

    int voicesWhenCalledBack = -1;
    // Records the voice count while the callback runs, to show the clamped polyphony is already in
    // force.
    whilePresetLoads = [&] { voicesWhenCalledBack = voiceCount(); };

    load (file);

    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (presetsLoaded, 1);
    EXPECT_EQ (loadLastPresetDirectory(), file.getParentDirectory());
    expectEveryParameterInRange (processor);

    struct Expected
    {
        const char* id;
        float value;
    };

    // Gain 7 ends at 1, polyphony 1000 at 32, bend range -3 at 0 and theme 99 at 6, the ends of
    // their ranges; the switch given 0.3 ends off.
    const Expected changed[] = {
        { ParamIds::gain, 1.0f },             // clamped to the range
        { ParamIds::polyphony, 32.0f },
        { ParamIds::bendRange, 0.0f },
        { ParamIds::colorTheme, 6.0f },
        { ParamIds::lowpassEnabled, 0.0f },   // a switch ends exactly off or on
        { ParamIds::carrierA, 0.0f },         // no value: the default
    };

    for (const auto& c : changed)
        EXPECT_FLOAT_EQ (plainValue (c.id), c.value) << c.id;

    EXPECT_EQ (voicesWhenCalledBack, 32);

    // Parameters without a usable value (none given, not a finite number) keep theirs.
    const auto& parameters = processor.getParameters();
    // Compares each parameter not in changed with the snapshot by index, which assumes plainValues
    // lists values in getParameters order.
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameters[i]).getParameterID();
        const auto isChanged = std::any_of (std::begin (changed), std::end (changed), [&] (const Expected& c) { return id == c.id; });

        if (! isChanged)
        {
            EXPECT_EQ (plainValue (id), before[(size_t) i]) << id;
        }
    }

    // What the file held beyond the parameters survives into the next save.
    const auto saved = juce::parseXML (juce::String (savedText()));
    ASSERT_NE (saved, nullptr);
    // The unknown PARAM keeps its id and its value text, and the EXTRA element keeps its
    // attribute.
    ASSERT_NE (saved->getChildByAttribute ("id", "noSuchParameter"), nullptr);
    EXPECT_EQ (saved->getChildByAttribute ("id", "noSuchParameter")->getStringAttribute ("value"), "5");
    ASSERT_NE (saved->getChildByName ("EXTRA"), nullptr);
    EXPECT_EQ (saved->getChildByName ("EXTRA")->getStringAttribute ("note"), "kept");
}

TEST_F (PresetFiles, PresetOfExactlyTheSizeLimitStillLoads)
{
    setParameter (ParamIds::gain, 0.75f);
    std::string text = savedText();
    // Gain is moved off 0.75, so only the load can bring it back.
    setParameter (ParamIds::gain, 0.5f);

    // The same arithmetic as the oversized case but without the extra byte, so the file is exactly
    // maxPresetFileBytes long.
    const auto padding = (size_t) maxPresetFileBytes - text.size() - std::string ("<!--  -->").size();
    text.insert (text.rfind ("</PARAMS>"), "<!-- " + std::string (padding, 'x') + " -->");

    const auto file = makeFolder ("presets").getChildFile ("padded.xml");
    writeBytes (file, text);
    ASSERT_EQ (file.getSize(), maxPresetFileBytes);

    load (file);

    EXPECT_TRUE (script->warnings.empty());
    EXPECT_FLOAT_EQ (plainValue (ParamIds::gain), 0.75f);
    EXPECT_EQ (presetsLoaded, 1);
}

TEST_F (PresetFiles, LargestPresetALoadKeepsSavesAndLoadsBackUnchanged)
{
    NewProjectAudioProcessor source;
    setDistinctValues (source);

    const auto folder = makeFolder ("largest");
    const auto largest = folder.getChildFile ("largest.xml");
    writeBytes (largest, largestRestoredDocument (source)->toString().toStdString());
    // Pins the built document's size to maxKeptPresetBytes before it is loaded.
    ASSERT_EQ (largest.getSize(), maxKeptPresetBytes);

    load (largest);
    ASSERT_TRUE (script->warnings.empty());
    EXPECT_EQ (plainValues (processor), plainValues (source));

    // Saved with the values in force, whose texts are shorter: within what the loader reads.
    const auto saved = folder.getChildFile ("saved.xml");
    saveAs (saved);
    EXPECT_LE (saved.getSize(), maxKeptPresetBytes);

    NewProjectAudioProcessor fresh;
    // readPresetFile and writePresetFile are called directly, without the section: writing back
    // what was read must give the same bytes as the section's save.
    ASSERT_TRUE (readPresetFile (fresh.apvts, saved));
    EXPECT_EQ (plainValues (fresh), plainValues (source));

    const auto again = folder.getChildFile ("again.xml");
    ASSERT_TRUE (writePresetFile (fresh.apvts, again));
    EXPECT_EQ (fileBytes (again), fileBytes (saved));

    const auto keptTree = juce::ValueTree::fromXml (juce::String (fileBytes (saved)));
    EXPECT_EQ (keptTree.getNumProperties(), maxRestoredAttributesPerElement);
    EXPECT_EQ (keptTree.getNumChildren(), maxRestoredElements - 1);

    // One byte more is refused.
    writeBytes (largest, largestRestoredDocument (source, 1)->toString().toStdString());
    load (largest);
    ASSERT_EQ (script->warnings.size(), 1u);
    EXPECT_EQ (script->warnings[0].title, loadFailedTitle);
    // presetsLoaded stays at 1 from the first load, so the refused load did not call back.
    EXPECT_EQ (presetsLoaded, 1);
}

TEST_F (PresetFiles, FailedSaveKeepsTheOldFileWholeAndRemembersNothing)
{
    const std::string oldText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMS>\r\n  <PARAM id=\"gain\" value=\"0.1\"/>\r\n</PARAMS>\r\n";

    const auto presets = makeFolder ("presets");
    const auto oldPreset = presets.getChildFile ("VelmoraTonvik.xml");
    writeBytes (oldPreset, oldText);

    {
        SCOPED_TRACE ("a path below a regular file");
        // Cannot be created, because its parent is a regular file.
        saveAs (oldPreset.getChildFile ("inside.xml"));
    }
    {
        SCOPED_TRACE ("a disk that fills up part-way");
        // 1024 bytes is less than a full preset of 127 PARAM lines, so the write stops part-way.
        // The limit is lifted at the end of this block, before the checks.
        const ScopedFileSizeLimit limit (1024);
        saveAs (oldPreset);
    }

    EXPECT_EQ (script->warnings.size(), 2u);
    for (const auto& w : script->warnings)
    {
        EXPECT_EQ (w.title, "Save failed");
        EXPECT_EQ (w.message, "Could not write the preset file.");
    }

    EXPECT_EQ (fileBytes (oldPreset), oldText);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary file left
    // No save succeeded, so no setting was ever written.
    EXPECT_FALSE (temporaryHome.settingsFile().exists());
}

TEST_F (PresetFiles, RememberedFolderChangesOnlyWhenASaveOrLoadSucceeds)
{
    const auto first = makeFolder ("first");
    const auto second = makeFolder ("second");
    const auto third = makeFolder ("third");
    const auto bad = makeFolder ("bad");

    saveAs (first.getChildFile ("a.xml"));
    EXPECT_EQ (loadLastPresetDirectory(), first);

    // The folder "not a folder" is never created, so the save fails; the unclosed <PARAMS> then
    // makes the load fail.
    saveAs (bad.getChildFile ("not a folder").getChildFile ("b.xml")); // fails
    writeBytes (bad.getChildFile ("broken.xml"), "<PARAMS>");
    load (bad.getChildFile ("broken.xml")); // fails
    EXPECT_EQ (loadLastPresetDirectory(), first);
    EXPECT_EQ (script->warnings.size(), 2u);

    // Puts a good preset into a second folder, so that loading it moves the remembered folder
    // there.
    first.getChildFile ("a.xml").copyFileTo (second.getChildFile ("c.xml"));
    load (second.getChildFile ("c.xml"));
    EXPECT_EQ (loadLastPresetDirectory(), second);

    saveAs (third.getChildFile ("d.xml"));
    EXPECT_EQ (loadLastPresetDirectory(), third);

    // Cancelled dialogs, opened in `third` (the save dialog proposing a file there).
    clickSave();
    EXPECT_EQ (script->requests.back().startLocation, third.getChildFile ("VelmoraTonvik.xml"));
    // An empty file answers the dialog as cancelled.
    script->answer ({});
    clickLoad();
    EXPECT_EQ (script->requests.back().startLocation, third);
    script->answer ({});
    EXPECT_EQ (loadLastPresetDirectory(), third);
    EXPECT_EQ (third.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "only d.xml";
    EXPECT_EQ (script->warnings.size(), 2u);
}

TEST_F (PresetFiles, SaveOverAnExistingPresetReplacesItWhole)
{
    const auto presets = makeFolder ("presets");
    const auto preset = presets.getChildFile ("VelmoraTonvik.xml");

    setParameter (ParamIds::gain, 0.5f);
    saveAs (preset);
    ASSERT_NE (fileBytes (preset).find ("<PARAM id=\"gain\" value=\"0.5\"/>"), std::string::npos);

    // The user confirmed the dialog's overwrite question.
    setParameter (ParamIds::gain, 0.25f);
    saveAs (preset);

    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (loadLastPresetDirectory(), presets);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";

    const auto text = fileBytes (preset);
    EXPECT_NE (text.find ("<PARAM id=\"gain\" value=\"0.25\"/>"), std::string::npos);
    // savedText writes into its scratch folder, not presets. It runs last because it also moves
    // the remembered folder.
    EXPECT_EQ (text, savedText()) << "the whole new text, nothing of the old";
}

TEST_F (PresetFiles, CancelledDialogsChangeNothing)
{
    setDistinctValues (processor);
    const auto valuesBefore = plainValues (processor);

    clickSave();
    script->answer ({});
    clickLoad();
    script->answer ({});

    EXPECT_EQ (plainValues (processor), valuesBefore);
    EXPECT_TRUE (script->warnings.empty());
    EXPECT_EQ (presetsLoaded, 0);
    // No key is written at all, and the file the save dialog proposes in Documents is not created.
    EXPECT_FALSE (storedSettings().containsKey (SettingsKeys::lastPresetDirectory));
    EXPECT_FALSE (documents().getChildFile ("VelmoraTonvik.xml").exists());
}

TEST_F (PresetFiles, ClosingTheSectionWithADialogOpenEndsItUnanswered)
{
    const auto presets = makeFolder ("presets");
    const auto preset = presets.getChildFile ("preset.xml");
    setParameter (ParamIds::gain, 0.2f);
    saveAs (preset);
    setParameter (ParamIds::gain, 0.9f);

    clickSave();
    // Destroying the section while its save dialog is open must end the dialogs, which
    // dialogsExist reports.
    section.reset();
    EXPECT_FALSE (script->dialogsExist);

    // Even an answer that arrived late would reach nothing.
    script->answer (presets.getChildFile ("late.xml"));
    EXPECT_FALSE (presets.getChildFile ("late.xml").exists());

    // A new section whose callback counts loads, so a late load would show in presetsLoaded.
    section = makeSection (processor, script, [this] { ++presetsLoaded; });
    clickLoad();
    section.reset();
    script->answer (preset);

    // Gain stays at 0.9, not the 0.2 the preset holds.
    EXPECT_FLOAT_EQ (plainValue (ParamIds::gain), 0.9f);
    EXPECT_EQ (presetsLoaded, 0);
    EXPECT_TRUE (script->warnings.empty());
}
