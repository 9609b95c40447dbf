#include "UiTestSupport.h"
#include "EditorProbe.h"
#include "ModulatorSectionTestSupport.h"

#include "engine/ParameterIds.h"
#include "ui/SectionLabel.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

// Every caption of the editor is drawn whole: the framework draws a label's text squeezed
// down to the label's minimum horizontal scale (its font's default when the label says 0)
// and cuts it with an ellipsis beyond that.
namespace
{
// The editor itself is shown by its host; everything below it must be visible.
bool shownIn (const juce::Component& top, const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (p == &top)
            return true;
        if (! p->isVisible())
            return false;
    }
    return false;
}

// The captions: labels of the editor's own, not the headings, the slider value boxes, a
// combo box's text or the opcode field's error line.
std::vector<juce::Label*> shownCaptions (NewProjectAudioProcessorEditor& editor)
{
    const auto* errorLine = &VelmoraFDS::UI::ModulatorSectionProbe { EditorProbe::modulator (editor) }.opcodeErrorLabel();
    std::vector<juce::Label*> captions;
    std::vector<juce::Component*> pending { &editor };

    while (! pending.empty())
    {
        auto* c = pending.back();
        pending.pop_back();
        for (auto* child : c->getChildren())
            pending.push_back (child);

        auto* label = dynamic_cast<juce::Label*> (c);
        if (label == nullptr || label == errorLine || dynamic_cast<VelmoraFDS::UI::SectionLabel*> (c) != nullptr
            || dynamic_cast<juce::Slider*> (c->getParentComponent()) != nullptr
            || dynamic_cast<juce::ComboBox*> (c->getParentComponent()) != nullptr)
            continue;
        if (label->getText().isNotEmpty() && shownIn (editor, *label))
            captions.push_back (label);
    }
    return captions;
}

// What drawLabel works with: the look-and-feel's font and the bounds less its border.
struct CaptionFit
{
    juce::Font font;
    float naturalWidth, neededWidth;
    int room;
};

CaptionFit fitOf (juce::Label& label)
{
    auto& lf = label.getLookAndFeel();
    const auto font = lf.getLabelFont (label);
    const auto natural = font.getStringWidthFloat (label.getText().trim());
    const auto room = textAreaOf (label).getWidth();
    return { font, natural, natural * minimumScaleOf (label), room };
}

const char* const carrierModeNames[] { "Additive", "Preset Morph", "Pulse Shape", "Free Draw" };

using Captions = UiTest;
} // namespace

TEST_F (Captions, EveryCaptionFitsItsRoomAtTheFontItIsDrawnWithInEveryLayout)
{
    // Captions that only some layouts show, to be sure each layout was looked at.
    const std::map<int, std::vector<std::string>> captionsOfMode {
        { 0, { "8'", "2 2/3'", "1 3/5'", "1 1/7'" } }, { 1, { "Preset", "Morph" } }, { 2, { "Pulse width" } }, { 3, {} },
    };

    for (const auto custom : { false, true })
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (std::string (carrierModeNames[mode]) + (custom ? ", Custom" : ", Triangle"));
        setParameter (ParamIds::carrierMode, (float) mode);
        setParameter (ParamIds::modWaveType, custom ? 6.0f : 0.0f);
        NewProjectAudioProcessorEditor editor (processor);

        std::set<std::string> seen;
        for (auto* label : shownCaptions (editor))
        {
            const auto text = label->getText().toStdString();
            seen.insert (text);
            const auto fit = fitOf (*label);
            EXPECT_LE (fit.neededWidth, (float) fit.room)
                << "\"" << text << "\" at " << fit.font.getHeight() << " px is " << fit.naturalWidth
                << " px wide, at least " << fit.neededWidth << " px squeezed, in " << fit.room << " px";

            // Only what cannot be squeezed into its room is drawn smaller.
            if (fit.font.getHeight() < 15.0f)
            {
                EXPECT_GT (fit.font.withHeight (15.0f).getStringWidthFloat (label->getText().trim()) * minimumScaleOf (*label),
                           (float) fit.room) << "\"" << text << "\" would fit at 15 px";
            }
        }

        for (const auto* expected : { "Gain", "Polyphony", "Bend", "Theme", "LPF", "Attack", "Release", "Wave mode",
                                      "Use", "Mod rate", "Mod depth" })
            EXPECT_EQ (seen.count (expected), 1u) << "caption \"" << expected << "\" not found";
        for (const auto& expected : captionsOfMode.at (mode))
            EXPECT_EQ (seen.count (expected), 1u) << "caption \"" << expected << "\" not found";
    }
}

TEST_F (Captions, WaveModeHasInkWhereTheEllipsisWouldStart)
{
    NewProjectAudioProcessorEditor editor (processor);
    auto& caption = EditorProbe::carrier (editor).modeControl.label;
    ASSERT_EQ (caption.getText(), "Wave mode");

    // Where the framework puts the ellipsis when it draws the caption at the label's 15 px;
    // the letters reach well above the dots.
    const auto strip = stripAboveEllipsis (juce::Font (15.0f), caption.getText(), textAreaOf (caption).toFloat(),
                                           caption.getJustificationType(), minimumScaleOf (caption));
    ASSERT_TRUE (strip.has_value()) << "at 15 px the caption is no longer cut";
    const auto aboveTheDots = editor.getLocalArea (&caption, *strip);

    const auto image = renderComponent (editor);
    const auto background = EditorProbe::lookAndFeel (editor).getPalette().background;
    EXPECT_GT (countPixelsDifferentFrom (image, aboveTheDots, background, 60), 6)
        << "no letters in " << aboveTheDots.toString() << ", where the ellipsis starts";
}
