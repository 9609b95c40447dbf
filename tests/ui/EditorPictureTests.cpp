#include "UiTestSupport.h"
#include "EditorProbe.h"
#include "GlobalSectionTestSupport.h"
#include "WaveDisplayProbe.h"

#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "ui/SectionLabel.h"
#include "ui/ThemePalette.h"

#include <algorithm>
#include <string>

#ifndef VELMORA_PICTURE_DIR
 #error "the build names the folder the pictures go to"
#endif

// The whole editor as a person sees it, in every theme: size, where the sections are, and
// pixels of the parts every theme colours differently. The pictures land in the build
// folder for a look (the README's screenshot is one of them).
namespace
{
using Rect = juce::Rectangle<int>;
using VelmoraFDS::UI::ThemePalette;

ThemePalette paletteOfTheme (int choiceIndex)
{
    return VelmoraFDS::UI::makeThemePalette (VelmoraFDS::UI::themeIdForChoiceIndex[(size_t) choiceIndex]);
}

juce::File pictureFile (int choiceIndex, bool custom)
{
    const auto name = juce::String (colorThemeNames[(size_t) choiceIndex]).replaceCharacter (' ', '-');
    return juce::File (VELMORA_PICTURE_DIR).getChildFile ("editor-" + name + (custom ? "-custom" : "") + ".png");
}

void writePicture (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out)) << file.getFullPathName();
}

// The centre of a rectangle of the component, in editor coordinates.
juce::Point<int> inEditor (juce::Component& editor, juce::Component& c, juce::Point<int> local)
{
    return editor.getLocalPoint (&c, local);
}

// Where the slider draws its track: the middle row, 5 px in from each end of its layout.
struct Track
{
    juce::Point<int> nearStart, nearEnd;
};

Track trackOf (juce::Component& editor, juce::Slider& slider)
{
    const auto bounds = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
    const auto y = bounds.getCentreY();
    return { inEditor (editor, slider, { bounds.getX() + 9, y }), inEditor (editor, slider, { bounds.getRight() - 9, y }) };
}

// A point inside the heading's bar on the label's left edge.
juce::Point<int> headingBar (juce::Component& editor, juce::Label& heading)
{
    return inEditor (editor, heading, { 1, heading.getHeight() / 2 });
}

// The middle of a bar's fill, for a bar at the top of its range.
juce::Point<int> fullBar (juce::Component& editor, juce::Slider& bar)
{
    return inEditor (editor, bar, { bar.getWidth() / 2, bar.getHeight() / 2 });
}

template <typename Child>
Child* childOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<Child*> (child))
            return c;
    return nullptr;
}

::testing::AssertionResult shows (const juce::Image& image, juce::Point<int> p, juce::Colour colour, const char* what)
{
    auto result = pixelNear (image, p.x, p.y, colour, 2);
    if (! result)
        result << " (" << what << ")";
    return result;
}

using EditorPicture = UiTest;
} // namespace

TEST_F (EditorPicture, EveryThemeColoursBackgroundTracksHeadingsAndWaveBarsInBothModulatorLayouts)
{
    for (const auto custom : { false, true })
    for (int theme = 0; theme < (int) colorThemeNames.size(); ++theme)
    {
        setParameter (ParamIds::colorTheme, (float) theme);
        setParameter (ParamIds::modWaveType, custom ? 6.0f : 0.0f);
        NewProjectAudioProcessorEditor editor (processor);
        const auto image = renderComponent (editor);
        writePicture (image, pictureFile (theme, custom));

        SCOPED_TRACE (std::string (colorThemeNames[(size_t) theme]) + (custom ? ", Custom" : ", Triangle"));
        const auto p = paletteOfTheme (theme);
        auto& carrier = EditorProbe::carrier (editor);
        auto& modulator = EditorProbe::modulator (editor);
        const auto height = custom ? 730 : 726;

        ASSERT_EQ (image.getBounds(), Rect (0, 0, 800, height));
        EXPECT_EQ (carrier.getBounds(), Rect (10, 140, 458, height - 160));
        EXPECT_EQ (modulator.getBounds(), Rect (484, 140, 306, height - 160));

        // The margins and the gaps between the sections.
        for (const auto point : { juce::Point<int> (5, 5), juce::Point<int> (795, 363), juce::Point<int> (400, height - 11),
                                  juce::Point<int> (476, 400), juce::Point<int> (240, 132), juce::Point<int> (640, height - 30) })
            EXPECT_TRUE (shows (image, point, p.background, "background"));

        auto global = VelmoraFDS::UI::GlobalSectionProbe { EditorProbe::global (editor) };
        EXPECT_EQ (EditorProbe::global (editor).getBounds(), Rect (10, 10, 780, 114));
        EXPECT_TRUE (shows (image, headingBar (editor, global.sectionLabel()), p.thumb, "Global heading's bar"));
        EXPECT_TRUE (shows (image, headingBar (editor, carrier.sectionLabel), p.thumb, "Carrier heading's bar"));
        auto* modulatorHeading = childOfType<VelmoraFDS::UI::SectionLabel> (modulator);
        ASSERT_NE (modulatorHeading, nullptr);
        EXPECT_TRUE (shows (image, headingBar (editor, *modulatorHeading), p.thumb, "Modulator heading's bar"));

        // Gain at its default 0.5 fills the first half of its track.
        EXPECT_TRUE (shows (image, trackOf (editor, global.gainControl().slider).nearStart, p.highlight, "gain fill"));
        EXPECT_TRUE (shows (image, trackOf (editor, global.gainControl().slider).nearEnd, p.trackBackground, "gain track"));

        // Attack at 0 leaves its track empty; Sustain at 1 fills it.
        EXPECT_TRUE (shows (image, trackOf (editor, carrier.attackControl.slider).nearEnd, p.trackBackground, "attack track"));
        EXPECT_TRUE (shows (image, trackOf (editor, carrier.sustainControl.slider).nearStart, p.highlight, "sustain fill"));

        // The default sine's peak, step 16, and its trough, step 48.
        const auto bars = barsOf (carrier.waveDisplay);
        ASSERT_EQ (bars.size(), 64u);
        EXPECT_TRUE (shows (image, fullBar (editor, *bars[16]), p.highlight, "carrier wave bar at the peak"));
        EXPECT_TRUE (shows (image, fullBar (editor, *bars[48]), p.trackBackground, "carrier wave bar at the trough"));

        // The modulation curve's highest bar.
        auto* curve = childOfType<VelmoraFDS::UI::WaveDisplayComponent> (modulator);
        ASSERT_NE (curve, nullptr);
        const auto curveBars = barsOf (*curve);
        ASSERT_EQ (curveBars.size(), 32u);
        auto* highest = *std::max_element (curveBars.begin(), curveBars.end(),
                                            [] (auto* a, auto* b) { return a->getValue() < b->getValue(); });
        ASSERT_GE (highest->getValue(), 40.0);
        EXPECT_TRUE (shows (image, fullBar (editor, *highest), p.highlight, "modulation curve's highest bar"));

        // The opcode field, only in Custom mode, right of its 32 digits.
        auto* field = childOfType<juce::TextEditor> (modulator);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->isVisible(), custom);
        if (custom)
        {
            EXPECT_TRUE (shows (image, inEditor (editor, *field, { field->getWidth() - 8, field->getHeight() / 2 }),
                                p.fieldBackground, "right end of the opcode field"));
        }
    }
}
