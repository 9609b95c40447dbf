#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/ThemePalette.h"

namespace VelmoraFDS
{
// The editor's look: radio-style wave buttons, flat combo boxes, section headings and
// thin linear sliders; everything else is LookAndFeel_V4's.
class VelmoraFDSLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelmoraFDSLookAndFeel();
    ~VelmoraFDSLookAndFeel() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&,
                      float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // The box's text keeps the usual font unless its item would be cut even squeezed; then
    // it gets the largest smaller font that shows it whole, as the captions do.
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    // The colours a slider's value box copies from the slider, for the framework's drawing
    // and the text editor while the box is typed into.
    static void copySliderTextBoxColours (juce::Slider&, juce::Label& valueBox);

    const UI::ThemePalette& getPalette() const noexcept { return palette; }
    void setPalette (const UI::ThemePalette& newPalette) noexcept { palette = newPalette; }

private:
    void drawSectionHeading (juce::Graphics&, juce::Label&);
    void drawSliderTextBox (juce::Graphics&, juce::Label&, juce::Slider&);

    UI::ThemePalette palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraFDSLookAndFeel)
};
} // namespace VelmoraFDS
