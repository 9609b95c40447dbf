/*
 * Drives the modulator section's opcode text field through typed input and host changes, and
 * checks what it writes. Each test builds the section through the test base, usually already in
 * custom wave mode through openInCustomMode. It then types text with typeOpcodes and reads back
 * the error label, the field text, the opcode entries and the recorded gesture events. Gestures
 * are cleared before the typing under test, so an empty event list proves that nothing was
 * written. Valid text is expected to write only the entries that differ, each in its own begin,
 * change and end, and then to switch custom opcodes on; invalid text shows one message and writes
 * nothing.
 */
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "ui/ColourTheme.h"
#include "ui/ThemePalette.h"

#include <clocale>
#include <optional>

namespace
{
using VelmoraFDS::UI::ModulatorSectionComponent;
// Wave-type index that puts the section in custom mode; it is cast to float wherever it is written
// as a parameter value.
constexpr int custom = ModulatorSectionComponent::customWaveType;

// Builds strings from raw UTF-8 bytes, so the multi-byte characters in the cases keep their
// encoding whatever charset the source file is read in.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Builds the too-short and too-long digit runs: repeated ("7", 31) is 31 sevens, one short of a
// full table.
juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

// Restores the C library's character classification however the test ends.
class ScopedCtypeLocale
{
public:
    // Saves the current LC_CTYPE name before switching, and records whether the switch worked, so
    // the test can stop with ASSERT_TRUE instead of running under the wrong locale.
    explicit ScopedCtypeLocale (const char* name)
        : previous (std::setlocale (LC_CTYPE, nullptr)), active (std::setlocale (LC_CTYPE, name) != nullptr) {}
    // Puts the saved name back even when the switch failed, which then sets the same locale again.
    ~ScopedCtypeLocale() { std::setlocale (LC_CTYPE, previous.c_str()); }

    bool isActive() const { return active; }

private:
    // Held as a std::string because the pointer setlocale returns may be overwritten by the next
    // setlocale call, and the constructor makes that call at once.
    std::string previous;
    bool active;
};

// One typed text and its expected outcome. The test picks the branch by whether opcodes holds a
// value, not by whether error is empty, so a valid case must fill opcodes.
struct TextCase
{
    const char* what;
    juce::String text;
    juce::String error;                  // empty: valid
    std::optional<std::string> opcodes;  // what a valid text writes
};

class OpcodeStringEditor : public ModulatorSectionTest
{
protected:
    // Sets the wave type before the section opens, so it is built already in custom mode. It then
    // drops the gestures from setup, so later event checks see only the test's own writes.
    void openInCustomMode()
    {
        setParameter (ParamIds::modWaveType, (float) custom);
        openSection();
        gestures.clear();
    }
};
} // namespace

TEST_F (OpcodeStringEditor, EachTypedTextIsAppliedOrAnsweredWithItsMessage)
{
    // A locale that knows the ideographic space, so a three-byte character before the
    // offending one shows that positions count characters.
    const ScopedCtypeLocale locale ("C.UTF-8");
    ASSERT_TRUE (locale.isActive());

    // The digits 0 to 7 four times over, so all 32 entries take a known value and any misplaced
    // digit shows in the comparison.
    const juce::String ascending = "01234567012345670123456701234567";
    const juce::String fullWidthOne = juce::String::charToString (0xFF11);

    // Positions in messages are 1-based and count every typed character, whitespace included: in
    // "0123 9" the 9 is character 6. The first offending character decides the message, so "0", a
    // full-width one, then "8" reports the full-width digit, while "8" before a full-width one
    // reports the 8 at 1. Character errors come before the count: 32 digits then "-" names the "-"
    // at 33 and does not report 33 characters.
    const TextCase cases[] {
        { "32 digits", ascending, {}, ascending.toStdString() },
        { "groups of eight", "01234567 01234567 01234567 01234567", {}, ascending.toStdString() },
        { "whitespace anywhere", " \t0123\v4567\f0123" + utf8 ("\xe3\x80\x80") + "4567 01234567 0123 4567 ", {}, ascending.toStdString() },
        { "31 digits", repeated ("7", 31), "Expected 32 digits (0-7), got 31.", {} },
        { "33 digits", repeated ("7", 33), "Expected 32 digits (0-7), got 33.", {} },
        { "8 after a space", " 8", "Invalid character '8' at position 2.", {} },
        { "a letter", "x", "Invalid character 'x' at position 1.", {} },
        { "9", "0123 9", "Invalid character '9' at position 6.", {} },
        { "a sign after 32 digits", ascending + "-", "Invalid character '-' at position 33.", {} },
        { "non-ASCII, quoted as typed", "0123" + utf8 ("\xc3\xa9"), "Invalid character '" + utf8 ("\xc3\xa9") + "' at position 5.", {} },
        { "after a non-ASCII space", utf8 ("\xe3\x80\x80") + "x", "Invalid character 'x' at position 2.", {} },
        { "no-break space is no whitespace", utf8 ("\xc2\xa0"), "Invalid character '" + utf8 ("\xc2\xa0") + "' at position 1.", {} },
        { "outside the BMP", "0" + utf8 ("\xf0\x9f\x8e\xb5"), "Invalid character '" + utf8 ("\xf0\x9f\x8e\xb5") + "' at position 2.", {} },
        { "full-width digit before an 8", "0" + fullWidthOne + "8", "Full-width digits are not allowed.", {} },
        { "full-width digit after 32 digits", ascending + fullWidthOne, "Full-width digits are not allowed.", {} },
        { "8 before a full-width digit", "8" + fullWidthOne, "Invalid character '8' at position 1.", {} },
        { "full-width letter", utf8 ("\xef\xbc\xa1"), "Invalid character '" + utf8 ("\xef\xbc\xa1") + "' at position 1.", {} },
        { "empty", "", "Expected 32 digits (0-7), got 0.", {} },
        { "only whitespace", "   ", "Expected 32 digits (0-7), got 0.", {} },
    };

    openInCustomMode();
    const auto& errorLabel = probe().opcodeErrorLabel();

    // Each case starts from the triangle table with custom opcodes off and no events. A valid
    // text's writes and its switch to 1 are therefore its own, and an invalid text's empty event
    // list proves that it wrote nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setOpcodeDigits (triangleDigits());
        setParameter (ParamIds::modCustomOpcodesActive, 0.0f);
        gestures.clear();

        typeOpcodes (c.text);

        if (c.opcodes.has_value())
        {
            EXPECT_FALSE (errorLabel.isVisible());
            EXPECT_EQ (opcodeDigits(), *c.opcodes);
            EXPECT_EQ (plainValue (ParamIds::modCustomOpcodesActive), 1.0f);
        }
        else
        {
            EXPECT_TRUE (errorLabel.isVisible());
            EXPECT_EQ (errorLabel.getText(), c.error);
            EXPECT_TRUE (gestures.events().empty()) << describeEvents();
        }
    }
}

TEST_F (OpcodeStringEditor, WritesOnlyTheEntriesThatDifferEachInItsOwnGestureThenSwitchesCustomOn)
{
    openInCustomMode();

    // Entries 3 and 17 are changed from the triangle table. The expected events show them written
    // in index order, each in its own gesture, with the custom switch last.
    auto text = triangleDigits();
    text[3] = '7';
    text[17] = '1';
    typeOpcodes (text);
    EXPECT_EQ (describeEvents(),
               "modOpcode03 begin, modOpcode03 change, modOpcode03 end, "
               "modOpcode17 begin, modOpcode17 change, modOpcode17 end, "
               "modCustomOpcodesActive begin, modCustomOpcodesActive change, modCustomOpcodesActive end");
    EXPECT_EQ (opcodeDigits(), text);

    // Custom opcodes are on now: a further edit writes its entry only.
    gestures.clear();
    text[0] = '2';
    typeOpcodes (text);
    EXPECT_EQ (describeEvents(), "modOpcode00 begin, modOpcode00 change, modOpcode00 end");

    // The same digits grouped differently are the table already in force.
    gestures.clear();
    // Splitting after 16 digits leaves the same 32 digits. No entry differs and custom is already
    // on, so nothing is written.
    typeOpcodes (juce::String (text).substring (0, 16) + " " + juce::String (text).substring (16));
    EXPECT_TRUE (gestures.events().empty()) << describeEvents();
}

TEST_F (OpcodeStringEditor, TheDefaultTableTypedSwitchesOnlyCustomOn)
{
    openInCustomMode();

    // The triangle table matches the entries already in force, so the only write is turning custom
    // opcodes on.
    typeOpcodes (triangleDigits());
    EXPECT_EQ (describeEvents(), "modCustomOpcodesActive begin, modCustomOpcodesActive change, modCustomOpcodesActive end");
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());

    // The same with a space after every eighth digit, on a fresh editor.
    closeSection();
    // Custom is switched back off before reopening, so the grouped text again has a switch to
    // make; openInCustomMode clears the events from the close and reopen.
    setParameter (ParamIds::modCustomOpcodesActive, 0.0f);
    openInCustomMode();
    const juce::String t = triangleDigits();
    typeOpcodes (t.substring (0, 8) + " " + t.substring (8, 16) + " " + t.substring (16, 24) + " " + t.substring (24));
    EXPECT_EQ (describeEvents(), "modCustomOpcodesActive begin, modCustomOpcodesActive change, modCustomOpcodesActive end");
}

TEST_F (OpcodeStringEditor, SelectingCustomOnAFreshInstanceShowsAnEmptyFieldAndTheCountMessage)
{
    openSection();
    gestures.clear();

    // Only the wave type is written. The field starts empty, the message for 0 digits shows at
    // once, and custom opcodes stay off.
    clickWaveType (custom);

    EXPECT_EQ (describeEvents(), "modWaveType begin, modWaveType change, modWaveType end");
    EXPECT_TRUE (probe().opcodeEditor().isVisible());
    EXPECT_TRUE (probe().opcodeEditor().getText().isEmpty());
    EXPECT_TRUE (probe().opcodeErrorLabel().isVisible());
    EXPECT_EQ (probe().opcodeErrorLabel().getText(), "Expected 32 digits (0-7), got 0.");
    EXPECT_EQ (plainValue (ParamIds::modCustomOpcodesActive), 0.0f);
    EXPECT_EQ (plainValue (ParamIds::modLastPresetWaveType), 0.0f);
}

TEST_F (OpcodeStringEditor, AValidEditAfterAnErrorHidesTheErrorLineAndLeavingCustomHidesBothRows)
{
    openInCustomMode();
    typeOpcodes ("0x");
    ASSERT_TRUE (probe().opcodeErrorLabel().isVisible());

    typeOpcodes ("3333 3333 3333 3333 3333 3333 3333 3333");
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());
    EXPECT_EQ (opcodeDigits(), std::string (32, '3'));
    // The message stays in the label until the next error replaces it.
    EXPECT_EQ (probe().opcodeErrorLabel().getText(), "Invalid character 'x' at position 2.");

    // A single digit is too few, so the error row is showing when wave type 2 is clicked. Both
    // rows must hide, and no opcode entry is written in the process.
    typeOpcodes ("1");
    gestures.clear();
    clickWaveType (2);
    EXPECT_FALSE (probe().opcodeEditor().isVisible());
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());
    for (int k = 0; k < ParamIds::numModOpcodes; ++k)
        EXPECT_TRUE (gestures.eventsFor (ParamIds::modOpcode (k)).empty()) << k;
}

TEST_F (OpcodeStringEditor, TypedTextSurvivesAVisitToAPresetWaveTypeButNotAClosedEditor)
{
    openInCustomMode();
    const juce::String typed = "1111 2222 1111 2222 1111 2222 1111 2222";
    typeOpcodes (typed);
    ASSERT_EQ (opcodeDigits(), "11112222111122221111222211112222");

    // Leaves custom mode while the typed text is still in the field, with its spaces.
    clickWaveType (2); // Sine
    EXPECT_FALSE (probe().opcodeEditor().isVisible());

    // Meanwhile the host changes an entry: coming back puts the typed table in force again.
    setParameter (ParamIds::modOpcode (5), 7.0f);
    gestures.clear();
    // Coming back rewrites entry 5 from the typed text in a gesture of its own. The field shows
    // the text exactly as typed, spaces included.
    clickWaveType (custom);
    EXPECT_EQ (probe().opcodeEditor().getText(), typed);
    EXPECT_EQ (opcodeDigits(), "11112222111122221111222211112222");
    EXPECT_EQ (gestures.sequenceFor (ParamIds::modOpcode (5)), "begin change end");

    // A new editor knows nothing of the typed text: the entries' digits, without spaces.
    closeSection();
    openSection();
    EXPECT_EQ (probe().opcodeEditor().getText(), "11112222111122221111222211112222");
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());
}

TEST_F (OpcodeStringEditor, OpeningInCustomModeFillsTheFieldFromTheEntriesOnlyWhileCustomOpcodesAreOn)
{
    setOpcodeDigits ("76543210765432107654321076543210");

    // Custom opcodes on and wave type custom before opening: the field is filled from the entries,
    // and opening writes nothing.
    setParameter (ParamIds::modCustomOpcodesActive, 1.0f);
    setParameter (ParamIds::modWaveType, (float) custom);
    gestures.clear();
    openSection();
    EXPECT_EQ (probe().opcodeEditor().getText(), "76543210765432107654321076543210");
    EXPECT_FALSE (probe().opcodeErrorLabel().isVisible());
    EXPECT_TRUE (gestures.events().empty()) << describeEvents();
    closeSection();

    // With custom opcodes off the entries are not shown. The field starts empty with the 0-digit
    // message, and the entries keep their values.
    setParameter (ParamIds::modCustomOpcodesActive, 0.0f);
    openInCustomMode();
    EXPECT_TRUE (probe().opcodeEditor().getText().isEmpty());
    EXPECT_TRUE (probe().opcodeErrorLabel().isVisible());
    EXPECT_EQ (probe().opcodeErrorLabel().getText(), "Expected 32 digits (0-7), got 0.");
    EXPECT_EQ (opcodeDigits(), "76543210765432107654321076543210");
}

TEST_F (OpcodeStringEditor, TypingRightAfterTheHostSelectsCustomKeepsTheTypedText)
{
    openSection();
    setParameter (ParamIds::modWaveType, (float) custom);

    // The keystroke lands before anything posted meanwhile has run.
    typeOpcodes ("12x");

    // The field keeps "12x" and the message is computed on it: x is the third character.
    EXPECT_EQ (probe().opcodeEditor().getText(), "12x");
    EXPECT_EQ (probe().opcodeErrorLabel().getText(), "Invalid character 'x' at position 3.");
}

TEST_F (OpcodeStringEditor, OpcodeEditsFromTheHostLeaveTheFieldAlone)
{
    openInCustomMode();
    typeOpcodes ("0000 0000 0000 0000 0000 0000 0000 0000");

    // An entry changed directly, and the custom switch changed from another thread with its posted
    // update then run, must both leave the typed text and its spaces in place.
    setParameter (ParamIds::modOpcode (0), 3.0f);
    setParameterFromAnotherThread (ParamIds::modCustomOpcodesActive, 0.0f);
    dispatchPendingMessages();

    EXPECT_EQ (probe().opcodeEditor().getText(), "0000 0000 0000 0000 0000 0000 0000 0000");
}

TEST_F (OpcodeStringEditor, ErrorShownWhileOpeningTakesTheAccentOfTheThemeTheEditorOpensWith)
{
    // Seven themes, 0 to 6. Each iteration opens its own section and closes it at the end.
    for (int theme = 0; theme < 7; ++theme)
    {
        SCOPED_TRACE ("colorTheme " + std::to_string (theme));
        setParameter (ParamIds::colorTheme, (float) theme);

        // As the editor opens: the section is built, added below the look-and-feel, and only
        // then does the look-and-feel receive the theme.
        openInCustomMode();
        juce::Component editor;
        editor.setLookAndFeel (&lookAndFeel);
        editor.setBounds (section->getBounds());
        editor.addAndMakeVisible (*section);
        // The theme arrives only after the section is a child, so an error already shown must
        // still pick up this theme's accent.
        VelmoraFDS::UI::applyColourTheme (lookAndFeel, apvts);

        const auto image = renderComponent (editor);
        const auto& label = probe().opcodeErrorLabel();
        // Checks both the label's text colour and the rendered image: more than 10 pixels inside
        // the label's bounds must lie within distance 40 of the accent.
        const auto accent = palette().accent;
        EXPECT_EQ (describeColour (label.findColour (juce::Label::textColourId)), describeColour (accent));
        EXPECT_GT (countPixelsNear (image, label.getBounds(), accent, 40), 10);

        // On its own the section keeps a shown error's colour through a theme switch (the
        // editor refreshes it); the next error takes the new accent.
        const auto nextTheme = (theme + 2) % 7; // a theme with another accent
        selectTheme (nextTheme);
        // accent still holds the old theme's colour, taken before the switch.
        EXPECT_EQ (describeColour (label.findColour (juce::Label::textColourId)), describeColour (accent));
        typeOpcodes ("x");
        EXPECT_EQ (describeColour (label.findColour (juce::Label::textColourId)), describeColour (palette().accent));

        // Detaches the section and the look-and-feel before closeSection and before the local
        // editor goes out of scope, so neither is left linked to the other.
        editor.removeChildComponent (section.get());
        editor.setLookAndFeel (nullptr);
        closeSection();
    }
}
