#include "tests/ui/EditorProbe.h"
#include "tests/ui/ModulatorSectionTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "ui/ColourContrast.h"

#include <memory>
#include <string>

// Selected text as the musician sees it: in the editor's own window, with the keyboard focus
// in the field, which is when the framework draws the selection's highlight at full strength.
namespace
{
constexpr int themeCount = (int) colorThemeNames.size();

// Pixels of the highlight, allowing for the rounding of blending it over the fill.
constexpr int highlightTolerance = 3;
// Allows for strokes that cover no pixel whole; inverse video reads exactly as well.
constexpr double contrastMargin = 0.97;

// The smallest rectangle holding every pixel of the area near the colour; empty for none.
juce::Rectangle<int> extentOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    juce::Rectangle<int> extent;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, highlightTolerance))
                extent = extent.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : extent.getUnion ({ x, y, 1, 1 });

    return extent;
}

struct Legibility
{
    double selected = 0.0;   // the selected text's strokes against the highlight
    double unselected = 0.0; // the same text's strokes against the field's fill
    juce::Colour highlight, selectedInk, fill, ink;
    bool focused = false;
    int highlightPixels = 0;
};

// Measures the field as drawn with its whole text selected, then once more with nothing
// selected. The caret, which blinks, stays hidden meanwhile.
Legibility measure (juce::TextEditor& field)
{
    Legibility result;
    result.focused = field.hasKeyboardFocus (true);
    result.fill = field.findColour (juce::TextEditor::backgroundColourId);
    result.highlight = composite (result.fill, field.findColour (juce::TextEditor::highlightColourId));

    const auto inside = field.getLocalBounds().reduced (3);
    field.setCaretVisible (false);
    field.selectAll();
    const auto selected = renderComponent (field);

    // Inside the highlight, clear of its blended edges.
    const auto highlighted = extentOf (selected, inside, result.highlight).reduced (1);
    result.highlightPixels = countPixelsNear (selected, highlighted, result.highlight, highlightTolerance);
    result.selectedInk = inkColour (selected, highlighted, result.highlight);
    result.selected = VelmoraFDS::UI::contrastRatio (result.selectedInk, result.highlight);

    field.setHighlightedRegion ({});
    const auto plain = renderComponent (field);
    result.ink = inkColour (plain, inside, result.fill);
    result.unselected = VelmoraFDS::UI::contrastRatio (result.ink, result.fill);

    field.selectAll();
    field.setCaretVisible (true);
    return result;
}

void expectSelectionReadsAsWell (const std::string& what, const Legibility& l)
{
    ASSERT_TRUE (l.focused) << what << ": the field has no keyboard focus";
    ASSERT_GT (l.highlightPixels, 100) << what << ": no highlight in " << describeColour (l.highlight);

    EXPECT_GE (l.selected, l.unselected * contrastMargin)
        << what << ": selected text " << describeColour (l.selectedInk) << " on " << describeColour (l.highlight)
        << " reads " << l.selected << ":1, the text " << describeColour (l.ink) << " on " << describeColour (l.fill)
        << " " << l.unselected << ":1";
}

class SelectedTextInAWindow : public UiTest
{
protected:
    void SetUp() override
    {
        // Custom with its opcodes in force: the field shows their digits.
        setParameter (ParamIds::modWaveType, (float) VelmoraFDS::UI::ModulatorSectionComponent::customWaveType);
        setParameter (ParamIds::modCustomOpcodesActive, 1.0f);

        // As the plug-in clients open it.
        editor.reset (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<NewProjectAudioProcessorEditor*> (editor.get()), nullptr);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (opcodeField().isVisible());
    }

    void TearDown() override
    {
        if (auto* box = valueBox(); box != nullptr && box->isBeingEdited())
            box->hideEditor (true);
        editor.reset();
    }

    NewProjectAudioProcessorEditor& pluginEditor() { return static_cast<NewProjectAudioProcessorEditor&> (*editor); }

    juce::TextEditor& opcodeField()
    {
        return VelmoraFDS::UI::ModulatorSectionProbe { EditorProbe::modulator (pluginEditor()) }.opcodeEditor();
    }

    juce::Label* valueBox() { return labelChildOf (EditorProbe::carrier (pluginEditor()).attackControl.slider); }

    // The window maps in its own time: focus is asked for until the field has it and the
    // window holds the server's input focus.
    static bool focus (juce::TextEditor& field)
    {
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            field.grabKeyboardFocus();
            const auto focused = [&field]
            {
                auto* peer = field.getPeer();
                return field.hasKeyboardFocus (false) && peer != nullptr && peer->isFocused();
            };
            if (runMessageLoopUntil (focused, 25))
            {
                dispatchPendingMessages(); // the server's news of it, which might move it
                if (focused())
                    return true;
            }
        }
        return false;
    }

    void showTheme (int choiceIndex)
    {
        setParameter (ParamIds::colorTheme, (float) choiceIndex);
        dispatchPendingMessages();
        const auto& shown = EditorProbe::lookAndFeel (pluginEditor()).getPalette();
        const auto expected = VelmoraFDS::UI::makeThemePalette (VelmoraFDS::UI::themeIdForChoiceIndex[(size_t) choiceIndex]);
        ASSERT_EQ (shown.text, expected.text);
        ASSERT_EQ (shown.fieldBackground, expected.fieldBackground);
    }

    // A click into the value box: it opens its editor with the whole value selected.
    juce::TextEditor* beginValueBoxEdit()
    {
        auto* box = valueBox();
        if (box == nullptr)
            return nullptr;
        box->showEditor();
        auto* field = box->getCurrentTextEditor();
        return field != nullptr && focus (*field) ? field : nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (SelectedTextInAWindow, SelectedTextReadsAtLeastAsWellAsTheTextInEveryTheme)
{
    for (int theme = 0; theme < themeCount; ++theme)
    {
        SCOPED_TRACE (colorThemeNames[(size_t) theme]);
        showTheme (theme);

        auto* boxField = beginValueBoxEdit();
        ASSERT_NE (boxField, nullptr) << "the value box opened no focused editor";
        expectSelectionReadsAsWell ("value box", measure (*boxField));
        valueBox()->hideEditor (true);

        auto& field = opcodeField();
        ASSERT_TRUE (focus (field));
        expectSelectionReadsAsWell ("opcode field", measure (field));
    }
}

TEST_F (SelectedTextInAWindow, SelectedTextInAValueBoxReadsAfterTheThemeChangesDuringTheEdit)
{
    for (int theme = 0; theme < themeCount; ++theme)
    {
        const auto before = (theme + themeCount - 1) % themeCount;
        SCOPED_TRACE (std::string (colorThemeNames[(size_t) before]) + " to " + colorThemeNames[(size_t) theme]);
        showTheme (before);

        auto* boxField = beginValueBoxEdit();
        ASSERT_NE (boxField, nullptr) << "the value box opened no focused editor";

        setParameterFromAnotherThread (ParamIds::colorTheme, (float) theme);
        dispatchPendingMessages();
        ASSERT_TRUE (valueBox()->isBeingEdited());
        ASSERT_EQ (valueBox()->getCurrentTextEditor(), boxField);

        expectSelectionReadsAsWell ("value box", measure (*boxField));
        valueBox()->hideEditor (true);
    }
}
