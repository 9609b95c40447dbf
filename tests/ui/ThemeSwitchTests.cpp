/*
 * Checks that texts in an open editor are drawn in the new theme's colours after a theme change.
 * The change comes either from the Theme box or from a parameter write on another thread. Each
 * check renders a widget to an image and measures a text area in two ways: the colour of its
 * strokes, and how much of the area shows the theme's fill. A text passes when its ink is within
 * inkTolerance of the expected colour and more than half of its area is fill.
 */
#include "UiTestSupport.h"
#include "EditorProbe.h"
#include "GlobalSectionTestSupport.h"
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "ui/ThemePalette.h"

#include <memory>
#include <string>
#include <vector>

// What the editor's texts are drawn in after the theme changes while it is open: the boxes
// and fields that copy colours into themselves included.
namespace
{
using VelmoraFDS::UI::ThemePalette;

// One theme per name in colorThemeNames; the tests loop over choice indices 0 to themeCount - 1.
constexpr int themeCount = (int) colorThemeNames.size();

// A fully covered pixel of a stroke shows the text colour itself; this allows for the
// rounding of blending it over the fill.
constexpr int inkTolerance = 6;

// Choice indices are mapped to theme ids through themeIdForChoiceIndex before a palette is built.
ThemePalette paletteOfTheme (int choiceIndex)
{
    return VelmoraFDS::UI::makeThemePalette (VelmoraFDS::UI::themeIdForChoiceIndex[(size_t) choiceIndex]);
}

// The part of the area drawn in the fill colour.
double shareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
{
    // An empty area gives 0 rather than dividing by zero. For example, a 100 by 20 area with 1500
    // pixels near the fill gives 0.75.
    return area.isEmpty() ? 0.0 : countPixelsNear (image, area, fill, inkTolerance) / (double) (area.getWidth() * area.getHeight());
}

enum class ThemePath
{
    themeBox,
    hostThread
};

class ThemeSwitch : public UiTest
{
protected:
    ThemeSwitch()
    {
        // Custom with its opcodes in force: the field shows their digits.
        setParameter (ParamIds::modWaveType, (float) VelmoraFDS::UI::ModulatorSectionComponent::customWaveType);
        setParameter (ParamIds::modCustomOpcodesActive, 1.0f);
    }

    // The old editor is destroyed first and the theme parameter is set before the new one is
    // built, so the editor opens already in that theme.
    void openEditor (int choiceIndex)
    {
        editor.reset();
        setParameter (ParamIds::colorTheme, (float) choiceIndex);
        editor = std::make_unique<NewProjectAudioProcessorEditor> (processor);
    }

    VelmoraFDS::UI::GlobalSectionProbe global() const { return { EditorProbe::global (*editor) }; }
    VelmoraFDS::UI::ModulatorSectionProbe modulator() const { return { EditorProbe::modulator (*editor) }; }
    juce::Slider& valueBoxSlider() const { return EditorProbe::carrier (*editor).attackControl.slider; }

    void switchTheme (ThemePath path, int choiceIndex)
    {
        if (path == ThemePath::themeBox)
            global().themeControl().comboBox.setSelectedId (choiceIndex + 1, juce::sendNotificationSync);
        else
            setParameterFromAnotherThread (ParamIds::colorTheme, (float) choiceIndex);

        // Runs what the change posted to the message loop, so the editor has updated before
        // anything is measured.
        dispatchPendingMessages();
    }

    // A text as drawn: the colour of its strokes and how much of its area shows the fill.
    struct Drawn
    {
        juce::Colour ink;
        double fillShare;
    };

    struct ShownText
    {
        std::string what;
        Drawn drawn;
        juce::Colour expected;
    };

    static Drawn drawnText (juce::Component& widget, juce::Rectangle<int> area, juce::Colour fill)
    {
        const auto image = renderComponent (widget);
        return { inkColour (image, area, fill), shareNear (image, area, fill) };
    }

    static Drawn drawnComboBoxText (juce::ComboBox& box, juce::Colour fill)
    {
        auto* text = labelChildOf (box);
        // With no label inside the box this returns a fill share of 0, which fails the readability
        // check.
        return text != nullptr ? drawnText (box, text->getBounds().reduced (2), fill) : Drawn { fill, 0.0 };
    }

    // The text of the value box's editor, the whole of it deselected as it is once typing begins.
    static Drawn drawnValueBoxBeingEdited (juce::Slider& slider, juce::Colour fill)
    {
        auto* valueBox = labelChildOf (slider);
        if (valueBox == nullptr || valueBox->getCurrentTextEditor() == nullptr)
            return { fill, 0.0 };

        // Clears the selection so the text is drawn in its normal colours rather than as
        // highlighted text.
        valueBox->getCurrentTextEditor()->setHighlightedRegion ({});
        return drawnText (slider, valueBox->getBounds().reduced (3), fill);
    }

    static Drawn drawnFieldText (juce::TextEditor& field, juce::Colour fill)
    {
        return drawnText (field, field.getLocalBounds().reduced (3), fill);
    }

    // The three drop-down boxes, a value box as the user starts typing into it, the opcode
    // field's digits and a caption.
    std::vector<ShownText> shownTexts (int choiceIndex)
    {
        const auto p = paletteOfTheme (choiceIndex);
        std::vector<ShownText> texts {
            { "Theme box", drawnComboBoxText (global().themeControl().comboBox, p.buttonFill), p.buttonText },
            { "Wave mode box", drawnComboBoxText (EditorProbe::carrier (*editor).modeControl.comboBox, p.buttonFill), p.buttonText },
            { "Use box", drawnComboBoxText (modulator().rateUseControl().comboBox, p.buttonFill), p.buttonText },
        };

        // The editor is opened only for this one measurement and closed with hideEditor (true), so
        // the slider's value does not change.
        auto* valueBox = labelChildOf (valueBoxSlider());
        if (valueBox != nullptr)
            valueBox->showEditor();
        texts.push_back ({ "value box being typed into", drawnValueBoxBeingEdited (valueBoxSlider(), p.fieldBackground), p.text });
        if (valueBox != nullptr)
            valueBox->hideEditor (true);

        texts.push_back ({ "opcode field", drawnFieldText (modulator().opcodeEditor(), p.fieldBackground), p.text });

        // Drawn on the editor's background; alone, on nothing.
        auto& caption = modulator().rateLabel();
        // The caption is rendered alone over transparent black, so its fill share counts the
        // transparent pixels around the letters.
        texts.push_back ({ "caption", drawnText (caption, caption.getLocalBounds(), juce::Colours::transparentBlack), p.text });
        return texts;
    }

    static void expectReadable (const ShownText& text)
    {
        EXPECT_TRUE (coloursNear (text.drawn.ink, text.expected, inkTolerance))
            << text.what << " drawn in " << describeColour (text.drawn.ink) << ", expected " << describeColour (text.expected);
        // A fill share of 0.5 or less means the wrong fill, or no text found.
        EXPECT_GT (text.drawn.fillShare, 0.5) << text.what << ": most of it shows the theme's fill";
    }

    void expectTextsInTheme (int choiceIndex)
    {
        for (const auto& text : shownTexts (choiceIndex))
            expectReadable (text);
    }

    std::unique_ptr<NewProjectAudioProcessorEditor> editor;
};

std::string switchName (int from, int to)
{
    return std::string (colorThemeNames[(size_t) from]) + " to " + colorThemeNames[(size_t) to];
}
} // namespace

TEST_F (ThemeSwitch, EveryTextTakesTheNewThemesColoursAfterEachSwitchFromTheThemeBoxOrTheHost)
{
    for (const auto path : { ThemePath::themeBox, ThemePath::hostThread })
    {
        SCOPED_TRACE (path == ThemePath::themeBox ? "from the Theme box" : "from the host's thread");

        for (int from = 0; from < themeCount; ++from)
        {
            // The editor is opened once per starting theme, and each switch away from it is
            // followed by a switch back.
            openEditor (from);

            for (int to = 0; to < themeCount; ++to)
            {
                if (to == from)
                    continue;

                SCOPED_TRACE (switchName (from, to));
                switchTheme (path, to);
                // Stops this path if the theme parameter did not take the new index, since the
                // colours would then mean nothing.
                ASSERT_EQ ((int) plainValue (ParamIds::colorTheme), to);
                expectTextsInTheme (to);

                switchTheme (path, from); // each switch starts from the theme the editor opened with
            }
        }
    }
}

TEST_F (ThemeSwitch, OpcodeDigitsAreDrawnInTheTextColourOfTheThemeTheEditorOpensWith)
{
    for (int theme = 0; theme < themeCount; ++theme)
    {
        SCOPED_TRACE (colorThemeNames[(size_t) theme]);
        openEditor (theme);
        const auto p = paletteOfTheme (theme);
        auto& field = modulator().opcodeEditor();
        ASSERT_TRUE (field.isVisible());
        // The field must show the digits the constructor's custom wave settings produce before its
        // colour is judged.
        ASSERT_EQ (field.getText(), juce::String (triangleDigits()));

        expectReadable ({ "the digits", drawnFieldText (field, p.fieldBackground), p.text });
        // Needs more than 30 pixels in the text colour, so a field whose digits are barely drawn
        // does not pass on the ink check alone.
        EXPECT_GT (countPixelsNear (renderComponent (field), field.getLocalBounds().reduced (3), p.text, inkTolerance), 30);
    }
}

TEST_F (ThemeSwitch, EditsInProgressKeepTheirTextAndTakeTheNewColours)
{
    openEditor (0); // "FDS"
    auto& field = modulator().opcodeEditor();
    // Replaces the whole text, as typing over a full selection would.
    field.selectAll();
    field.insertTextAtCaret ("1234 567"); // as typed: too few digits, so the error line shows
    dispatchPendingMessages();
    const auto& error = modulator().opcodeErrorLabel();
    ASSERT_TRUE (error.isVisible());
    // The caret and both texts are kept, to show the switch leaves the edits in progress
    // untouched.
    const auto caret = field.getCaretPosition();

    auto* valueBox = labelChildOf (valueBoxSlider());
    ASSERT_NE (valueBox, nullptr);
    valueBox->showEditor();
    const auto boxText = valueBox->getCurrentTextEditor()->getText();
    // Clears the recorded gestures so only writes made during the switch are counted below.
    gestures.clear();

    const auto monotone = 5;
    // Goes through the host-thread path while both edits are open.
    switchTheme (ThemePath::hostThread, monotone);
    const auto p = paletteOfTheme (monotone);

    EXPECT_EQ (field.getText(), "1234 567");
    EXPECT_EQ (field.getCaretPosition(), caret);
    expectReadable ({ "opcode field", drawnFieldText (field, p.fieldBackground), p.text });
    EXPECT_TRUE (error.isVisible());
    // The error line is measured inside the editor's render, with its bounds converted to editor
    // coordinates, on the theme's background and in its accent colour.
    expectReadable ({ "error line", drawnText (*editor, editor->getLocalArea (&error, error.getLocalBounds()), p.background), p.accent });

    ASSERT_TRUE (valueBox->isBeingEdited());
    EXPECT_EQ (valueBox->getCurrentTextEditor()->getText(), boxText);
    expectReadable ({ "value box", drawnValueBoxBeingEdited (valueBoxSlider(), p.fieldBackground), p.text });
    valueBox->hideEditor (true);

    // Any parameter touched during the switch other than colorTheme fails the test.
    for (const auto& id : gestures.touchedParameters())
        EXPECT_EQ (id, ParamIds::colorTheme) << "the switch wrote " << id;
}
