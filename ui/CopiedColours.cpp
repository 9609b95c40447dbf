#include "ui/CopiedColours.h"

#include "ui/VelmoraFDSLookAndFeel.h"

namespace VelmoraFDS::UI
{
namespace
{
// The text of a combo box and the value box of a slider are their only label children.
juce::Label* labelChildOf (juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void recolourText (juce::TextEditor& editor)
{
    editor.applyColourToAllText (editor.findColour (juce::TextEditor::textColourId), false);
}

// The editor of a label being typed into took the label's colours when the edit began,
// its text colour from the label's colour for text being edited wherever that is set.
void refreshEditInProgress (juce::Label& label)
{
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    label.copyAllExplicitColoursTo (*editor);

    constexpr auto editingText = juce::Label::textWhenEditingColourId;
    if (label.isColourSpecified (editingText) || label.getLookAndFeel().isColourSpecified (editingText))
        editor->setColour (juce::TextEditor::textColourId, label.findColour (editingText));

    recolourText (*editor);
}

// The theme's part of what the box copies into its text when it meets a look-and-feel.
void refreshComboBoxText (juce::ComboBox& box, juce::Label& text)
{
    const auto colour = box.findColour (juce::ComboBox::textColourId);
    text.setColour (juce::Label::textColourId, colour);
    text.setColour (juce::TextEditor::textColourId, colour);
}

void refreshValueBox (juce::Slider& slider, juce::Label& valueBox)
{
    VelmoraFDSLookAndFeel::copySliderTextBoxColours (slider, valueBox);
    valueBox.setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId, true));
}
} // namespace

void refreshCopiedColours (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            if (auto* text = labelChildOf (*box))
            {
                refreshComboBoxText (*box, *text);
                refreshEditInProgress (*text);
            }
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            if (auto* valueBox = labelChildOf (*slider))
            {
                refreshValueBox (*slider, *valueBox);
                refreshEditInProgress (*valueBox);
            }
        }
        else if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
        {
            recolourText (*editor);
        }
        else
        {
            refreshCopiedColours (*child);
        }
    }
}
} // namespace VelmoraFDS::UI
