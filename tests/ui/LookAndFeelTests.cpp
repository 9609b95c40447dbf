#include "UiTestSupport.h"

#include "ui/BipolarMorphProperty.h"
#include "ui/ColourTheme.h"
#include "ui/SectionLabel.h"

namespace
{
constexpr int fdsChoice = 0;
constexpr int zembChoice = 1; // track, fill and thumb in three distinct colours

class LookAndFeelDrawing : public UiTest
{
protected:
    // A slider without text box whose track rectangle is 200 x 28 at x = 12 (the framework
    // indents the track by the thumb radius, 12 at this height).
    static void makeHorizontalSlider (juce::Slider& slider, double minimum, double value)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (minimum, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, 224, 28);
    }

    static juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    static bool isOpaque (juce::Colour c) { return c.getAlpha() > 0xC0; }
};

juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
} // namespace

TEST_F (LookAndFeelDrawing, NewLookAndFeelHoldsTheFdsPaletteAndTheFrameworkColours)
{
    const juce::LookAndFeel_V4 framework;
    const VelmoraFDS::VelmoraFDSLookAndFeel fresh;

    EXPECT_EQ (fresh.getPalette().background, juce::Colour (0xFF3C3C3C));
    EXPECT_EQ (fresh.getPalette().text, juce::Colour (0xFFEED27D));
    EXPECT_EQ (fresh.findColour (juce::ResizableWindow::backgroundColourId), framework.findColour (juce::ResizableWindow::backgroundColourId));
    EXPECT_FALSE (fresh.isColourSpecified (VelmoraFDS::UI::themeAccentColourId));
}

TEST_F (LookAndFeelDrawing, HorizontalSliderDrawsAThinInsetTrackValueFillAndThumb)
{
    selectTheme (zembChoice);
    juce::Slider slider;
    makeHorizontalSlider (slider, 0.0, 0.75); // thumb centre at x = 12 + 0.75 * 200 = 162

    const auto image = renderComponent (slider, lookAndFeel);
    const auto& p = palette();

    EXPECT_TRUE (pixelNear (image, 60, 14, p.highlight));        // value fill left of the thumb
    EXPECT_TRUE (pixelNear (image, 60, 11, p.highlight));        // track 6 high: rows 11..16
    EXPECT_TRUE (pixelNear (image, 60, 16, p.highlight));
    EXPECT_EQ (maxAlpha (image, { 60, 10, 1, 1 }), 0);
    EXPECT_EQ (maxAlpha (image, { 60, 17, 1, 1 }), 0);
    EXPECT_TRUE (pixelNear (image, 190, 14, p.trackBackground)); // track right of the thumb
    EXPECT_EQ (maxAlpha (image, { 15, 10, 1, 8 }), 0);           // inset 5 from the left end (x = 17)
    EXPECT_EQ (maxAlpha (image, { 208, 10, 1, 8 }), 0);          // and from the right end (x = 207)

    EXPECT_TRUE (pixelNear (image, 162, 14, p.thumb));           // thumb of diameter 12
    EXPECT_TRUE (pixelNear (image, 157, 14, p.thumb));
    EXPECT_TRUE (pixelNear (image, 166, 14, p.thumb));
    EXPECT_TRUE (pixelNear (image, 162, 9, p.thumb));
    EXPECT_TRUE (pixelNear (image, 153, 14, p.highlight));
    EXPECT_TRUE (pixelNear (image, 171, 14, p.trackBackground));
}

namespace
{
enum class Bipolar { absent, setTrue, setFalse };

struct FillCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    Bipolar property;
    double value; // range minimum..1
    std::vector<juce::Point<int>> filled, unfilled;
    double minimum = -1.0;
};

// Horizontal: track x = 17..207, value 0 at x = 112, thumb at 112 + 100 * value.
// Vertical (28 x 224): track y = 17..207, thumb at 112 - 100 * value.
const FillCase fillCases[] {
    { "bipolar above zero fills from zero to the thumb", juce::Slider::LinearHorizontal, Bipolar::setTrue, 0.5, { { 137, 14 } }, { { 90, 14 }, { 60, 14 }, { 180, 14 } } },
    { "bipolar below zero fills from the thumb to zero", juce::Slider::LinearHorizontal, Bipolar::setTrue, -0.5, { { 87, 14 } }, { { 40, 14 }, { 137, 14 } } },
    { "bipolar at zero draws no fill", juce::Slider::LinearHorizontal, Bipolar::setTrue, 0.0, {}, { { 90, 14 }, { 134, 14 } } },
    { "without the property the fill starts at the left end", juce::Slider::LinearHorizontal, Bipolar::absent, -0.5, { { 40, 14 } }, { { 87, 14 } } },
    { "with the property false the fill starts at the left end", juce::Slider::LinearHorizontal, Bipolar::setFalse, -0.5, { { 40, 14 } }, { { 87, 14 } } },
    { "at the minimum no fill is drawn", juce::Slider::LinearHorizontal, Bipolar::absent, -1.0, {}, { { 40, 14 }, { 100, 14 } } },
    { "a vertical slider with the property still fills from the bottom", juce::Slider::LinearVertical, Bipolar::setTrue, 0.5, { { 14, 150 }, { 14, 90 } }, { { 14, 40 } } },
    // The framework puts the thumb of an empty range at the centre, where zero then is too.
    { "with a zero-length range zero is the track centre", juce::Slider::LinearHorizontal, Bipolar::setTrue, 1.0, {}, { { 40, 14 }, { 90, 14 }, { 137, 14 } }, 1.0 },
};
} // namespace

TEST_F (LookAndFeelDrawing, LinearSliderFillFollowsTheBipolarProperty)
{
    selectTheme (zembChoice);

    for (const auto& c : fillCases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider;
        makeHorizontalSlider (slider, c.minimum, c.value);

        if (c.style == juce::Slider::LinearVertical)
        {
            slider.setSliderStyle (juce::Slider::LinearVertical);
            slider.setBounds (0, 0, 28, 224);
        }

        if (c.property != Bipolar::absent)
            slider.getProperties().set (VelmoraFDS::UI::bipolarMorphProperty, c.property == Bipolar::setTrue);

        const auto image = renderComponent (slider, lookAndFeel);

        for (auto point : c.filled)
            EXPECT_TRUE (pixelNear (image, point.x, point.y, palette().highlight)) << "fill";
        for (auto point : c.unfilled)
            EXPECT_TRUE (pixelNear (image, point.x, point.y, palette().trackBackground)) << "no fill";
    }
}

namespace
{
struct VerticalThumbCase
{
    int width, height;
    float diameter; // min(0.12 * height, width - 4, 12)
};

const VerticalThumbCase verticalThumbCases[] {
    { 28, 224, 12.0f },
    { 12, 224, 8.0f },
    { 28, 50, 6.0f },
};
} // namespace

TEST_F (LookAndFeelDrawing, VerticalSliderThumbDiameterFollowsTheTrackLength)
{
    selectTheme (zembChoice);
    const auto& p = palette();

    for (const auto& c : verticalThumbCases)
    {
        SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height));
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        const ScopedLookAndFeel scoped (slider, lookAndFeel); // the slider's colours
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        const auto pos = (float) (c.height / 2);
        {
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 0, 0, c.width, c.height, pos, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        }

        // Along the centre column: thumb 1.5 px inside its edges, track 1.5 px outside them.
        const auto cx = c.width / 2;
        const auto half = c.diameter * 0.5f;
        EXPECT_TRUE (pixelNear (image, cx, (int) (pos - half + 1.0f), p.thumb)) << "top of the thumb";
        EXPECT_TRUE (pixelNear (image, cx, (int) (pos + half - 2.0f), p.thumb)) << "bottom of the thumb";
        EXPECT_TRUE (pixelNear (image, cx, (int) (pos - half - 2.0f), p.trackBackground)) << "above the thumb";
        EXPECT_TRUE (pixelNear (image, cx, (int) (pos + half + 1.0f), p.highlight)) << "below the thumb";
    }
}

TEST_F (LookAndFeelDrawing, SliderThumbOutlineIsDrawnAtAlpha0x73)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // Only the outline draws, so the image's alpha is the outline's.
    for (auto id : { juce::Slider::backgroundColourId, juce::Slider::trackColourId, juce::Slider::thumbColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white);

    for (const auto style : { juce::Slider::LinearHorizontal, juce::Slider::LinearVertical })
    {
        SCOPED_TRACE (style == juce::Slider::LinearHorizontal ? "horizontal" : "vertical");
        slider.setSliderStyle (style);
        const auto horizontal = style == juce::Slider::LinearHorizontal;
        juce::Image image (juce::Image::ARGB, horizontal ? 200 : 28, horizontal ? 28 : 200, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 0, 0, image.getWidth(), image.getHeight(), 100.0f, 0.0f, 0.0f, style, slider);
        }

        // A 1-px ring of diameter 12 round (100, 14) or (14, 100): the line from 90 to the
        // centre crosses it once, with a pixel's worth of coverage in all.
        int crossing = 0;
        for (int i = 90; i < 100; ++i)
            crossing += horizontal ? image.getPixelAt (i, 14).getAlpha() : image.getPixelAt (14, i).getAlpha();
        EXPECT_NEAR (crossing, 0x73, 6);
        EXPECT_TRUE (coloursNear ((horizontal ? image.getPixelAt (94, 14) : image.getPixelAt (14, 94)).withAlpha (1.0f),
                                  juce::Colours::white, 8));
    }
}

TEST_F (LookAndFeelDrawing, RadioButtonDrawsCircleDotAndTextRightOfTheCircle)
{
    selectTheme (fdsChoice);
    const auto& p = palette();

    juce::ToggleButton button ("Saw");
    button.setRadioGroupId (1);
    button.setBounds (0, 0, 120, 28); // circle (6, 5.5, 17, 17), dot inset 4.76, text from x = 31

    const auto off = renderComponent (button, lookAndFeel);
    EXPECT_TRUE (pixelNear (off, 14, 14, withAlphaByte (p.text, 0x59), 4));   // circle fill
    EXPECT_TRUE (pixelNear (off, 14, 5, p.outline, 12));                       // outline at the top

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = renderComponent (button, lookAndFeel);
    EXPECT_TRUE (pixelNear (on, 14, 14, p.text));                              // dot
    EXPECT_TRUE (pixelNear (on, 14, 11, p.text));
    EXPECT_TRUE (pixelNear (on, 14, 9, withAlphaByte (p.text, 0x59), 4));      // outside the dot
    EXPECT_TRUE (pixelNear (on, 14, 5, p.outline, 12));

    EXPECT_EQ (maxAlpha (on, { 25, 0, 6, 28 }), 0) << "gap between circle and text";
    EXPECT_GT (countPixelsNear (on, { 31, 0, 89, 28 }, p.text, 24), 10) << "the text draws";
}

TEST_F (LookAndFeelDrawing, DisabledRadioButtonDimsOnlyItsText)
{
    selectTheme (fdsChoice);
    juce::ToggleButton button ("Square");
    button.setRadioGroupId (1);
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (0, 0, 120, 28);

    const auto enabled = renderComponent (button, lookAndFeel);
    button.setEnabled (false);
    const auto disabled = renderComponent (button, lookAndFeel);

    for (auto point : { juce::Point<int> (14, 14), { 14, 5 }, { 14, 9 } })
        EXPECT_EQ (describeColour (disabled.getPixelAt (point.x, point.y)), describeColour (enabled.getPixelAt (point.x, point.y)));

    const juce::Rectangle<int> textArea (31, 0, 89, 28);
    const auto full = maxAlpha (enabled, textArea);
    ASSERT_GT (full, 200);
    EXPECT_NEAR (maxAlpha (disabled, textArea), full * 0.5, 3.0);
}

namespace
{
struct HaloCase
{
    bool highlighted, down;
    int alpha; // 0: no halo
};

const HaloCase haloCases[] {
    { false, false, 0 },
    { true, false, 0x0D },
    { true, true, 0x14 },
    { false, true, 0x14 },
};
} // namespace

TEST_F (LookAndFeelDrawing, RadioButtonHaloShowsHoverAndPress)
{
    selectTheme (fdsChoice);
    // No outline, and the circle filled in the halo's colour, so only alphas add up.
    auto noOutline = palette();
    noOutline.outline = juce::Colours::transparentBlack;
    lookAndFeel.setPalette (noOutline);
    const auto highlight = noOutline.highlight;

    juce::ToggleButton button;
    button.setRadioGroupId (1);
    button.setColour (juce::ToggleButton::tickDisabledColourId, highlight);
    button.setBounds (0, 0, 120, 28); // circle (6, 5.5, 17, 17), halo (5, 4.5, 19, 19)

    for (const auto& c : haloCases)
    {
        SCOPED_TRACE ("highlighted " + std::to_string (c.highlighted) + ", down " + std::to_string (c.down));
        juce::Image image (juce::Image::ARGB, 120, 28, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawToggleButton (g, button, c.highlighted, c.down);
        }

        // Inside the circle its fill at 0x59 lies over the halo.
        const auto centre = image.getPixelAt (14, 14);
        EXPECT_NEAR (centre.getAlpha(), 0x59 + c.alpha * (255 - 0x59) / 255.0, 1.0);
        EXPECT_TRUE (coloursNear (centre.withAlpha (1.0f), highlight, 8)) << describeColour (centre);

        // Between the circle and its 1-px enlargement only the halo draws.
        const auto ring = image.getPixelAt (5, 14);
        EXPECT_NEAR (ring.getAlpha(), c.alpha, 2) << describeColour (ring);
        EXPECT_EQ (maxAlpha (image, { 0, 0, 5, 28 }), 0) << "the halo is the circle enlarged by 1";
    }
}

namespace
{
struct CircleCase
{
    int height;
    int circleRight; // the last pixel column the circle's outline touches
    int textLeft;
};

// s = min(H - 10, 17), never below 0; the text starts 8 px right of the circle.
const CircleCase circleCases[] {
    { 28, 23, 31 },
    { 20, 16, 24 },
    { 12, 8, 16 },
    { 8, 6, 14 }, // s = 0: the outline of an empty circle is a dot at x = 6
};
} // namespace

TEST_F (LookAndFeelDrawing, RadioButtonCircleShrinksWithTheHeightBelow27Pixels)
{
    selectTheme (fdsChoice);

    for (const auto& c : circleCases)
    {
        SCOPED_TRACE ("height " + std::to_string (c.height));
        juce::ToggleButton button ("Saw");
        button.setRadioGroupId (1);
        button.setBounds (0, 0, 120, c.height);

        const auto image = renderComponent (button, lookAndFeel);
        const auto row = c.height / 2;

        EXPECT_GT (maxAlpha (image, { 5, row - 1, 2, 2 }), 0x40) << "left edge of the circle";
        EXPECT_GT (maxAlpha (image, { c.circleRight - 1, row - 1, 2, 2 }), 0x40) << "right edge of the circle";
        EXPECT_EQ (maxAlpha (image, { c.circleRight + 1, 0, c.textLeft - c.circleRight - 1, c.height }), 0)
            << "gap between circle and text";
        EXPECT_GT (maxAlpha (image, { c.textLeft, 0, 12, c.height }), 0x40) << "the text starts at x = " << c.textLeft;
    }
}

TEST_F (LookAndFeelDrawing, SwitchWithoutRadioGroupDrawsTheTickBoxWithTheStretchedTick)
{
    selectTheme (fdsChoice);
    const auto text = palette().text;

    juce::ToggleButton button;
    button.setBounds (0, 0, 100, 28); // the framework places the box at (4, 5.75, 16.5, 16.5)

    const juce::Rectangle<int> boxInside (6, 8, 13, 12);
    const juce::Rectangle<int> tickArea (9, 11, 7, 6); // the pixels (9, 11.75, 6.5, 4.5) touches

    const auto unticked = renderComponent (button, lookAndFeel);
    EXPECT_TRUE (pixelNear (unticked, 12, 8, withAlphaByte (text, 0x38), 4));
    EXPECT_EQ (countPixels (unticked, boxInside, isOpaque), 0);

    button.setToggleState (true, juce::dontSendNotification);
    const auto ticked = renderComponent (button, lookAndFeel);
    EXPECT_TRUE (pixelNear (ticked, 12, 8, withAlphaByte (text, 0x38), 4));
    EXPECT_GE (countPixels (ticked, tickArea, isOpaque), 4);
    EXPECT_EQ (countPixels (ticked, boxInside, isOpaque), countPixels (ticked, tickArea, isOpaque)) << "tick outside its area";
}

TEST_F (LookAndFeelDrawing, ComboBoxDrawsFillStripOutlineArrowAndText)
{
    selectTheme (fdsChoice);
    const auto& p = palette();

    juce::ComboBox box;
    box.addItemList ({ "FDS", "ZEMB" }, 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 150, 24); // arrow zone from x = 120, vertex at (130, 15)

    const auto enabled = renderComponent (box, lookAndFeel);
    EXPECT_TRUE (pixelNear (enabled, 100, 12, p.buttonFill));
    EXPECT_TRUE (pixelNear (enabled, 100, 0, p.outline, 12));
    EXPECT_TRUE (pixelNear (enabled, 130, 14, composite (p.buttonFill, withAlphaByte (p.buttonText, 0xE6)), 6));
    EXPECT_LT (maxAlpha (enabled, { 0, 0, 1, 1 }), 0x60) << "rounded corner";
    EXPECT_GT (countPixelsDifferentFrom (enabled, { 3, 4, 40, 16 }, p.buttonFill, 24), 10) << "the selected text draws";

    // The outline overlaps the strip's first row; without it the strip shows alone.
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    EXPECT_TRUE (pixelNear (renderComponent (box, lookAndFeel), 100, 1,
                            composite (p.buttonFill, withAlphaByte (juce::Colours::white, 0x24))));

    box.setEnabled (false);
    const auto disabled = renderComponent (box, lookAndFeel);
    EXPECT_TRUE (pixelNear (disabled, 100, 1, composite (p.buttonFill, withAlphaByte (juce::Colours::white, 0x0F))));
    EXPECT_TRUE (pixelNear (disabled, 130, 14, composite (p.buttonFill, withAlphaByte (p.buttonText, 0x33)), 6));
}

TEST_F (LookAndFeelDrawing, ComboBoxFontIsPlainAndAtMost14Point5High)
{
    juce::ComboBox box;
    for (const auto& [height, expected] : { std::pair<int, float> { 10, 7.8f }, { 18, 14.04f }, { 19, 14.5f }, { 40, 14.5f } })
    {
        box.setSize (150, height);
        const auto font = lookAndFeel.getComboBoxFont (box);
        EXPECT_NEAR (font.getHeight(), expected, 1.0e-3f) << "height " << height;
        EXPECT_FALSE (font.isBold() || font.isItalic() || font.isUnderlined()) << "height " << height;
    }
}

TEST_F (LookAndFeelDrawing, ComboBoxInsideAChoicePropertyHasSquareCorners)
{
    struct ChoiceProperty final : juce::ChoicePropertyComponent
    {
        ChoiceProperty() : juce::ChoicePropertyComponent ("Theme") {}
        void setIndex (int) override {}
        int getIndex() const override { return 0; }
    };

    selectTheme (fdsChoice);
    ChoiceProperty property;
    juce::ComboBox box;
    property.addAndMakeVisible (box);
    box.setBounds (0, 0, 150, 24);

    const ScopedLookAndFeel scoped (property, lookAndFeel);
    EXPECT_GT (maxAlpha (renderComponent (box), { 0, 0, 1, 1 }), 0xC0);
}

TEST_F (LookAndFeelDrawing, SectionHeadingDrawsBarUnderlineAndBoldText)
{
    selectTheme (zembChoice);
    const auto& p = palette();

    VelmoraFDS::UI::SectionLabel heading;
    heading.setText ("Carrier", juce::dontSendNotification);
    heading.setBounds (0, 0, 200, 22);

    const auto image = renderComponent (heading, lookAndFeel);
    EXPECT_TRUE (pixelNear (image, 1, 11, p.thumb));               // bar, 4 wide
    EXPECT_EQ (maxAlpha (image, { 5, 8, 4, 4 }), 0);
    // The 1-px underline sits on y = 21 at alpha 0x8C, shared by rows 20 and 21.
    EXPECT_TRUE (coloursNear (image.getPixelAt (150, 21).withAlpha (1.0f), p.text, 4));
    EXPECT_NEAR (image.getPixelAt (150, 20).getAlpha() + image.getPixelAt (150, 21).getAlpha(), 0x8C, 4);
    EXPECT_EQ (maxAlpha (image, { 150, 0, 40, 19 }), 0) << "no background";
    EXPECT_GT (countPixelsNear (image, { 10, 0, 180, 20 }, p.text, 24), 20) << "the heading text draws";

    // Bold: more ink than the same text in the label's own plain font.
    juce::Image plain (juce::Image::ARGB, 200, 22, true);
    {
        juce::Graphics g (plain);
        g.setColour (p.text);
        g.setFont (heading.getFont());
        g.drawText (heading.getText(), juce::Rectangle<int> (10, 0, 184, 22), heading.getJustificationType(), true);
    }
    const auto ink = [] (const juce::Image& i)
    {
        int sum = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 194; ++x)
                sum += i.getPixelAt (x, y).getAlpha();
        return sum;
    };
    ASSERT_GT (ink (plain), 0);
    EXPECT_GT (ink (image), ink (plain) * 1.3) << "bold text";
}

TEST_F (LookAndFeelDrawing, SectionHeadingNarrowerThanItsBarIsAllBar)
{
    selectTheme (zembChoice);
    VelmoraFDS::UI::SectionLabel heading;
    heading.setText ("Carrier", juce::dontSendNotification);
    heading.setBounds (0, 0, 3, 22);

    const auto image = renderComponent (heading, lookAndFeel);
    const auto thumb = palette().thumb;
    EXPECT_TRUE (pixelNear (image, 1, 11, thumb));
    EXPECT_EQ (countPixels (image, image.getBounds(), [thumb] (juce::Colour c)
                            { return c.getAlpha() > 0 && ! coloursNear (c.withAlpha (1.0f), thumb, 8); }), 0);
}

TEST_F (LookAndFeelDrawing, SliderTextBoxIsDrawnFromTheSlidersCurrentColours)
{
    selectTheme (fdsChoice);
    const auto fds = palette();
    const juce::Colour sectionOutline (0xFF2040C0);

    // A colour set on a parent reaches the box only through lookups with inheritance.
    juce::Component section;
    section.setColour (juce::Slider::textBoxOutlineColourId, sectionOutline);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 28);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setBounds (0, 0, 160, 28); // text box at (80, 0, 80, 28)
    section.addAndMakeVisible (slider);

    const ScopedLookAndFeel scoped (section, lookAndFeel);
    auto* box = textBoxOf (slider);
    ASSERT_NE (box, nullptr);

    // The copies taken when the framework creates the box, for its own drawing while editing.
    const std::pair<int, juce::Colour> copies[] {
        { juce::Label::textColourId, fds.text },           { juce::Label::backgroundColourId, fds.fieldBackground },
        { juce::Label::outlineColourId, sectionOutline },  { juce::TextEditor::textColourId, fds.text },
        { juce::TextEditor::backgroundColourId, fds.fieldBackground }, { juce::TextEditor::outlineColourId, sectionOutline },
    };
    for (const auto& [id, colour] : copies)
        EXPECT_EQ (describeColour (box->findColour (id)), describeColour (colour)) << "id 0x" << std::hex << id;

    auto image = renderComponent (slider);
    EXPECT_TRUE (pixelNear (image, 83, 14, fds.fieldBackground));
    EXPECT_TRUE (pixelNear (image, 120, 0, sectionOutline, 12));
    EXPECT_GT (countPixelsNear (image, { 82, 2, 76, 24 }, fds.text, 40), 5) << "the value draws";

    // A theme switch shows at the next paint although the copies keep the old colours.
    selectTheme (zembChoice);
    image = renderComponent (slider);
    EXPECT_TRUE (pixelNear (image, 83, 14, palette().fieldBackground));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), fds.fieldBackground);
}

TEST_F (LookAndFeelDrawing, DisabledSliderTextBoxShowsItsTextAtReducedAlpha)
{
    selectTheme (fdsChoice);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 28);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setBounds (0, 0, 160, 28);
    // A transparent box, so the text's own alpha is what the image holds.
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);

    const ScopedLookAndFeel scoped (slider, lookAndFeel);
    const juce::Rectangle<int> inside (82, 2, 76, 24);

    const auto full = maxAlpha (renderComponent (slider), inside);
    ASSERT_GT (full, 200);

    slider.setEnabled (false);
    EXPECT_NEAR (maxAlpha (renderComponent (slider), inside), full * 0.45, 3.0); // 255 gives 115
}

TEST_F (LookAndFeelDrawing, HoveredMenuItemTextReadsOnTheHighlightInEveryTheme)
{
    // Where the theme's hovered pair is hard to read, the theme colour that reads best.
    const std::pair<int, juce::uint32> hoveredText[] {
        { 0, 0xFF101010 }, // "FDS": its own pair
        { 1, 0xFFFFFFFF }, // "ZEMB": its own pair; no colour of the theme reads better on its blue
        { 2, 0xFF000000 }, // "ZEMB Dark": white on light blue gives way to its black
        { 3, 0xFF101010 }, // "Japan": its own pair
        { 4, 0xFFFFFFFF }, // "Worldwide": its own pair
        { 5, 0xFFFFFFFF }, // "Monotone": black on near-black gives way to its white
        { 6, 0xFF000000 }, // "Mono Dark": white on white gives way to its black
    };

    juce::PopupMenu::Item item ("Worldwide");
    item.itemID = 5;
    item.isTicked = true; // the hovered item is often the one selected

    for (const auto& [choice, text] : hoveredText)
    {
        SCOPED_TRACE ("choice " + std::to_string (choice));
        selectTheme (choice);
        const auto& p = palette();

        juce::Image image (juce::Image::ARGB, 160, 24, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawPopupMenuItemWithOptions (g, image.getBounds(), true, item, juce::PopupMenu::Options());
        }

        EXPECT_TRUE (pixelNear (image, 150, 12, p.highlight)) << "the hovered item's fill";
        EXPECT_TRUE (coloursNear (inkColour (image, image.getBounds().reduced (2), p.highlight), juce::Colour (text), 6))
            << "text drawn in " << describeColour (inkColour (image, image.getBounds().reduced (2), p.highlight));
        EXPECT_GT (countPixelsNear (image, image.getBounds().reduced (2), juce::Colour (text), 6), 20);

        // Items not hovered keep the menu's text colour.
        image.clear (image.getBounds());
        {
            juce::Graphics g (image);
            lookAndFeel.drawPopupMenuItemWithOptions (g, image.getBounds(), false, item, juce::PopupMenu::Options());
        }
        EXPECT_TRUE (coloursNear (inkColour (image, image.getBounds(), juce::Colours::transparentBlack), p.text, 6));
    }
}
