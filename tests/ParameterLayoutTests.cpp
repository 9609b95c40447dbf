/*
 * Checks, against a table written out by hand, that the host sees 127 parameters in a fixed order
 * with the expected id, name, kind, range, default and text, and that the numbered id helpers and
 * constant lists agree with it. Most tests are parameterised: each runs once on the plain
 * parameter list the fixtures build and once on the real processor, with a fresh instance made in
 * SetUp. tree() reaches the value tree state of whichever one the test got, so lookups by id can
 * be checked against the host-ordered parameter array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ParameterTreeFixture.h"
#include "ProcessorTestSupport.h"
#include "engine/ParameterIds.h"
#include "processor/ParameterLayout.h"

namespace
{
// Which JUCE parameter class an entry must be; the layout test casts to that class and checks only
// the fields that class has.
enum class Kind { Float, Int, Bool, Choice };

// Mirrors the four numbers of juce::NormalisableRange that expectRange compares; Bool and Choice
// entries leave it value-initialised and never read it.
struct Range { float start, end, interval, skew; };

struct ExpectedParameter
{
    std::string id;
    std::string name;
    Kind kind;
    Range range;                    // Float: the normalisable range; Int: start and end
    float defaultValue;             // plain value, choice index, or 0 / 1
    std::vector<std::string> choices;
};

// Zero-pads to two digits the way the numbered ids are written: 7 gives "07", 12 gives "12".
std::string twoDigits (int i) { return (i < 10 ? "0" : "") + std::to_string (i); }

// The host's view, written out independently of the code that builds it.
std::vector<ExpectedParameter> expectedTable()
{
    const Range unit { 0, 1, 0.001f, 1 };
    // Skew 0.5 makes the plain time five times the square of the normalised value, which
    // EnvelopeTimesFollowTheSquareLaw checks.
    const Range envelope { 0, 5, 0.001f, 0.5f };
    // Polyphony is a Float parameter with a whole-number interval, so its values snap to voice
    // counts.
    const Range voices { 1, 32, 1, 1 };
    const Range morph { -1, 1, 0.001f, 1 };

    std::vector<ExpectedParameter> t;
    auto addFloat = [&t] (std::string id, std::string name, Range r, float def) { t.push_back ({ id, name, Kind::Float, r, def, {} }); };
    // Int entries store an interval and skew of 1 only to fill the struct; the Int check reads
    // just start and end.
    auto addInt = [&t] (std::string id, std::string name, int lo, int hi, int def) { t.push_back ({ id, name, Kind::Int, { (float) lo, (float) hi, 1, 1 }, (float) def, {} }); };
    auto addBool = [&t] (std::string id, std::string name, bool def) { t.push_back ({ id, name, Kind::Bool, {}, def ? 1.0f : 0.0f, {} }); };
    auto addChoice = [&t] (std::string id, std::string name, std::vector<std::string> choices, int def) { t.push_back ({ id, name, Kind::Choice, {}, (float) def, choices }); };

    addFloat ("gain", "Gain", unit, 0.5f);
    addFloat ("polyphony", "Polyphony", voices, 1);
    addInt ("bendRange", "Bend Range", 0, 24, 2);
    addChoice ("colorTheme", "Color Theme", { "FDS", "ZEMB", "ZEMB Dark", "Japan", "Worldwide", "Monotone", "Mono Dark" }, 0);
    addBool ("lowpassEnabled", "Lowpass", true);

    addFloat ("carrierA", "Carrier Attack", envelope, 0);
    addFloat ("carrierD", "Carrier Decay", envelope, 0);
    addFloat ("carrierS", "Carrier Sustain", unit, 1);
    addFloat ("carrierR", "Carrier Release", envelope, 0);
    addChoice ("carrierMode", "Carrier Wave Mode", { "Additive", "Preset Morph", "Pulse Shape", "Free Draw" }, 0);

    // Footage names are in drawbar order, so carrierDrawbar3 is named "Drawbar 2'".
    const char* footages[] { "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1 1/7'", "1'" };
    // Only the first drawbar defaults fully up.
    for (int i = 0; i < 8; ++i)
        addFloat ("carrierDrawbar" + std::to_string (i), std::string ("Drawbar ") + footages[i], unit, i == 0 ? 1.0f : 0.0f);

    addChoice ("carrierPreset", "Carrier Preset", { "Triangle", "Sawtooth", "Sine" }, 0);
    addFloat ("carrierMorphAmount", "Morph Amount", morph, 0);
    addInt ("carrierPulseWidth", "Pulse Width", 1, 63, 32);

    for (int i = 0; i < 64; ++i)
        addInt ("carrierFreeDraw" + twoDigits (i), "Free Draw " + std::to_string (i), 0, 63, 32);

    addFloat ("modA", "Mod Attack", envelope, 0);
    addFloat ("modD", "Mod Decay", envelope, 0);
    addFloat ("modS", "Mod Sustain", unit, 1);
    addFloat ("modR", "Mod Release", envelope, 0);
    addChoice ("modWaveType", "Mod Wave Type", { "Triangle", "Sawtooth", "Sine", "Square", "Rise", "Fall", "Custom" }, 0);
    addChoice ("modLastPresetWaveType", "Mod Last Preset", { "Triangle", "Sawtooth", "Sine", "Square", "Rise", "Fall" }, 0);
    addBool ("modCustomOpcodesActive", "Mod Custom Opcodes Active", false);

    // With opcode 0 adding nothing, 5 subtracting 4 and 3 adding 4, these defaults step the
    // counter by -16, then +32, then -16 across the 32 entries, so it ends each pass where it
    // started.
    const int triangleOpcodes[] { 0, 5, 0, 5, 0, 5, 0, 5,  0, 3, 0, 3, 0, 3, 0, 3,  0, 3, 0, 3, 0, 3, 0, 3,  0, 5, 0, 5, 0, 5, 0, 5 };
    for (int i = 0; i < 32; ++i)
        addInt ("modOpcode" + twoDigits (i), "Mod Opcode " + std::to_string (i), 0, 7, triangleOpcodes[i]);

    // Default index 1 is "FM".
    addChoice ("modRateUse", "Mod Rate Use", { "LFO", "FM", "OFF" }, 1);
    addInt ("modRate", "Mod Rate", 1, 4095, 256);
    addInt ("modDepth", "Mod Depth", 0, 63, 0);

    return t;
}

// The table is checked both as the plain list tests build trees from and as the real
// processor shows it to the host.
struct ParameterSource
{
    const char* name;
    // Factory for the processor under test; SetUp calls it so every test gets its own instance and
    // no value set in one test reaches another.
    std::unique_ptr<juce::AudioProcessor> (*make)();
};

const ParameterSource sources[] {
    { "ParameterList", [] () -> std::unique_ptr<juce::AudioProcessor> { return std::make_unique<ParameterTreeHost>(); } },
    { "Processor", [] () -> std::unique_ptr<juce::AudioProcessor> { return std::make_unique<NewProjectAudioProcessor>(); } },
};

// Lets GoogleTest print a parameter value by its name in failure messages rather than as raw
// bytes.
void PrintTo (const ParameterSource& value, std::ostream* os) { *os << value.name; }

class ParameterTable : public ::testing::TestWithParam<ParameterSource>
{
protected:
    void SetUp() override { processor = GetParam().make(); }

    const juce::Array<juce::AudioProcessorParameter*>& parameters() const { return processor->getParameters(); }

    // The fixture host exposes its state as tree and the processor as apvts; the reference
    // dynamic_cast throws std::bad_cast if the processor is neither.
    juce::AudioProcessorValueTreeState& tree() const
    {
        if (auto* host = dynamic_cast<ParameterTreeHost*> (processor.get()))
            return host->tree;
        return dynamic_cast<NewProjectAudioProcessor&> (*processor).apvts;
    }

    // Declared before processor, so it is constructed before the processor and destroyed after it.
    ScopedTemporaryHome home;
    std::unique_ptr<juce::AudioProcessor> processor;
};

// Uses exact float equality, so each expected field must be the same float the layout uses; the
// skew must also be one-sided.
void expectRange (const juce::NormalisableRange<float>& actual, const Range& expected, const std::string& id)
{
    EXPECT_EQ (actual.start, expected.start) << id;
    EXPECT_EQ (actual.end, expected.end) << id;
    EXPECT_EQ (actual.interval, expected.interval) << id;
    EXPECT_EQ (actual.skew, expected.skew) << id;
    EXPECT_FALSE (actual.symmetricSkew) << id;
}
} // namespace

// The name generator makes the instances read ParameterList and Processor instead of numeric
// suffixes.
INSTANTIATE_TEST_SUITE_P (BothBuilds, ParameterTable, ::testing::ValuesIn (sources),
                          [] (const ::testing::TestParamInfo<ParameterSource>& testInfo) { return std::string (testInfo.param.name); });

TEST_P (ParameterTable, HostSeesEveryParameterInOrderWithItsIdNameKindRangeAndDefault)
{
    const auto expected = expectedTable();
    // 127 = 5 general + 5 carrier envelope and mode + 8 drawbars + 3 preset, morph and pulse width
    // + 64 free-draw points + 7 mod envelope and wave + 32 opcodes + 3 rate settings; both sizes
    // are asserted so the loop can index either list.
    ASSERT_EQ (expected.size(), 127u);
    ASSERT_EQ (parameters().size(), 127);

    for (int i = 0; i < 127; ++i)
    {
        const auto& e = expected[(size_t) i];
        // Every host parameter must be ranged, since ids and the plain-value conversions live
        // there.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters()[i]);
        ASSERT_NE (p, nullptr) << "index " << i;

        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->getParameterID().toStdString(), e.id) << "index " << i;
        EXPECT_EQ (p->getName (1024).toStdString(), e.name) << e.id;
        EXPECT_EQ (p->getVersionHint(), 1) << e.id;
        // Looking the id up in the value tree state must give the very object at this host index.
        EXPECT_EQ (tree().getParameter (e.id), p) << e.id;

        // getDefaultValue is normalised; converting back gives the plain default, which for a
        // Choice is the index, for example 1 for modRateUse.
        const auto plainDefault = p->convertFrom0to1 (p->getDefaultValue());

        switch (e.kind)
        {
            case Kind::Float:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr) << e.id << " is not a Float";
                expectRange (f->range, e.range, e.id);
                // FLOAT_EQ allows the few ulps a normalise-and-back round trip can cost; get()
                // checks that the current value starts at the default.
                EXPECT_FLOAT_EQ (plainDefault, e.defaultValue) << e.id;
                EXPECT_FLOAT_EQ (f->get(), e.defaultValue) << e.id;
                break;
            }
            case Kind::Int:
            {
                auto* n = dynamic_cast<juce::AudioParameterInt*> (p);
                ASSERT_NE (n, nullptr) << e.id << " is not an Int";
                EXPECT_EQ (n->getRange().getStart(), (int) e.range.start) << e.id;
                EXPECT_EQ (n->getRange().getEnd(), (int) e.range.end) << e.id;
                EXPECT_EQ (plainDefault, e.defaultValue) << e.id;
                EXPECT_EQ (n->get(), (int) e.defaultValue) << e.id;
                break;
            }
            case Kind::Bool:
            {
                auto* b = dynamic_cast<juce::AudioParameterBool*> (p);
                ASSERT_NE (b, nullptr) << e.id << " is not a Bool";
                // A Bool's normalised default is already 0 or 1, so it is compared directly.
                EXPECT_EQ (p->getDefaultValue(), e.defaultValue) << e.id;
                EXPECT_EQ (b->get(), e.defaultValue > 0.5f) << e.id;
                break;
            }
            case Kind::Choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr) << e.id << " is not a Choice";
                // Asserted so the loop below never reads past the shorter list.
                ASSERT_EQ (c->choices.size(), (int) e.choices.size()) << e.id;
                for (int k = 0; k < c->choices.size(); ++k)
                    EXPECT_EQ (c->choices[k].toStdString(), e.choices[(size_t) k]) << e.id << " choice " << k;
                EXPECT_EQ (plainDefault, e.defaultValue) << e.id;
                EXPECT_EQ (c->getIndex(), (int) e.defaultValue) << e.id;
                break;
            }
        }
    }
}

TEST_P (ParameterTable, EveryParameterKeepsTheFrameworkAttributes)
{
    // Each parameter must keep the framework defaults for label, category, meta flag, automation
    // and orientation.
    for (auto* p : parameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).getParameterID();
        EXPECT_TRUE (p->getLabel().isEmpty()) << id;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << id;
        EXPECT_FALSE (p->isMetaParameter()) << id;
        EXPECT_TRUE (p->isAutomatable()) << id;
        EXPECT_FALSE (p->isOrientationInverted()) << id;
    }
}

TEST_P (ParameterTable, TextComesFromTheFrameworksOwnConversion)
{
    struct Case { const char* id; float plain; const char* text; };
    const Case cases[] {
        { "gain", 0.5f, "0.500" },        // three decimals from the 0.001 interval
        { "carrierA", 1.25f, "1.250" },
        { "carrierMorphAmount", -0.25f, "-0.250" },
        { "polyphony", 7, "7" },          // whole-number interval: no decimals
        { "bendRange", 12, "12" },
        { "modRate", 4095, "4095" },
        { "lowpassEnabled", 1, "On" },
        { "modCustomOpcodesActive", 0, "Off" },
        { "colorTheme", 3, "Japan" },
        { "modRateUse", 2, "OFF" },
    };

    for (const auto& c : cases)
    {
        auto* p = tree().getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // The plain value goes to normalised and back out through getText, so the expected text is
        // what the parameter's own conversion yields at that value.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.plain), 64), juce::String (c.text)) << c.id;
    }
}

// The first and last member of each family sit at the indices the family counts imply, for example
// free draw from 21 to 84, which is 64 entries.
TEST_P (ParameterTable, HostIndicesOfTheFamilyEdges)
{
    struct Case { int index; const char* id; };
    const Case cases[] {
        { 0, "gain" }, { 4, "lowpassEnabled" }, { 5, "carrierA" }, { 9, "carrierMode" },
        { 10, "carrierDrawbar0" }, { 17, "carrierDrawbar7" }, { 18, "carrierPreset" }, { 20, "carrierPulseWidth" },
        { 21, "carrierFreeDraw00" }, { 84, "carrierFreeDraw63" }, { 85, "modA" }, { 91, "modCustomOpcodesActive" },
        { 92, "modOpcode00" }, { 123, "modOpcode31" }, { 124, "modRateUse" }, { 126, "modDepth" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter&> (*parameters()[c.index]).getParameterID(), juce::String (c.id)) << c.index;
}

TEST_P (ParameterTable, IdsOutsideTheFamiliesFindNothing)
{
    // Indices past either end and ids with the wrong padding, a two-digit drawbar or an unpadded
    // free-draw or opcode number, must find no parameter.
    const juce::String ids[] {
        carrierFreeDrawParamId (64), carrierFreeDrawParamId (-1), carrierFreeDrawParamId (100),
        modOpcodeParamId (32), modOpcodeParamId (-1),
        "carrierDrawbar8", "carrierDrawbar00", "carrierFreeDraw5", "modOpcode9",
    };

    for (const auto& id : ids)
        EXPECT_EQ (tree().getParameter (id), nullptr) << id;
}

TEST_P (ParameterTable, EnvelopeTimesFollowTheSquareLaw)
{
    // Normalised 0.5 gives 5 × 0.5² = 1.25, and plain 1 maps back to √(1/5) ≈ 0.4472.
    for (const char* id : { "carrierA", "carrierD", "carrierR", "modA", "modD", "modR" })
    {
        auto* p = tree().getParameter (id);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (0.0f), 0.0f) << id;
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (0.5f), 1.25f) << id;
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (1.0f), 5.0f) << id;
        EXPECT_NEAR (p->convertTo0to1 (1.0f), 0.4472f, 1.0e-4f) << id;

        // Setting through the host path must land on the plain value the conversion predicts.
        p->setValueNotifyingHost (0.5f);
        EXPECT_FLOAT_EQ (dynamic_cast<juce::AudioParameterFloat&> (*p).get(), 1.25f) << id;
    }
}

TEST_P (ParameterTable, PolyphonySnapsToWholeVoiceCounts)
{
    auto& polyphony = dynamic_cast<juce::AudioParameterFloat&> (*tree().getParameter ("polyphony"));

    // Steps through 101 normalised positions; each must come out a whole count within 1 to 32, and
    // the top must reach 32 exactly.
    for (int k = 0; k <= 100; ++k)
    {
        polyphony.setValueNotifyingHost ((float) k / 100.0f);
        const float voices = polyphony.get();
        EXPECT_EQ (voices, std::round (voices)) << "normalised " << k / 100.0;
        EXPECT_GE (voices, 1.0f);
        EXPECT_LE (voices, 32.0f);
    }

    polyphony.setValueNotifyingHost (1.0f);
    EXPECT_EQ (polyphony.get(), 32.0f);
}

TEST_P (ParameterTable, ColourThemeResetThroughTheHostGivesTheFirstTheme)
{
    auto& theme = dynamic_cast<juce::AudioParameterChoice&> (*tree().getParameter ("colorTheme"));
    // Moves away from the default first, so the reset below is a visible change.
    theme.setValueNotifyingHost (theme.convertTo0to1 (5.0f));
    ASSERT_EQ (theme.getIndex(), 5);

    // The reset goes through the base-class interface with its normalised default, the way a host
    // holds the parameter.
    auto& asHostSeesIt = static_cast<juce::AudioProcessorParameter&> (theme);
    asHostSeesIt.setValueNotifyingHost (asHostSeesIt.getDefaultValue());
    EXPECT_EQ (theme.getIndex(), 0);
    EXPECT_EQ (theme.getCurrentChoiceName(), "FDS");
}

// Both id helpers, the juce::String one and the ParamIds one, must give the padded id for every
// index in range.
TEST (ParameterIds, NumberedFamiliesFormTheirIdsAsTheTableNamesThem)
{
    for (int i = 0; i < 64; ++i)
    {
        const auto expected = "carrierFreeDraw" + twoDigits (i);
        EXPECT_EQ (carrierFreeDrawParamId (i).toStdString(), expected);
        // ParamIds returns a C string, so the text is compared rather than the pointer.
        EXPECT_STREQ (ParamIds::carrierFreeDraw (i), expected.c_str());
    }

    for (int i = 0; i < 32; ++i)
    {
        const auto expected = "modOpcode" + twoDigits (i);
        EXPECT_EQ (modOpcodeParamId (i).toStdString(), expected);
        EXPECT_STREQ (ParamIds::modOpcode (i), expected.c_str());
    }

    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ (ParamIds::carrierDrawbar (i), ("carrierDrawbar" + std::to_string (i)).c_str());

    // Ids carry two digits and names do not.
    ParameterTreeHost host;
    struct Case { juce::String id; const char* name; };
    const Case cases[] {
        { carrierFreeDrawParamId (5), "Free Draw 5" },
        { modOpcodeParamId (9), "Mod Opcode 9" },
        { "carrierDrawbar3", "Drawbar 2'" },
    };
    for (const auto& c : cases)
    {
        // Ids are padded while names keep the plain index; carrierDrawbar3 takes the fourth
        // footage.
        auto* p = host.tree.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_EQ (p->getName (64), juce::String (c.name));
    }
}

TEST (ParameterIds, ConstantListsHoldTheThemesAndFootages)
{
    const std::vector<std::string> themes { "FDS", "ZEMB", "ZEMB Dark", "Japan", "Worldwide", "Monotone", "Mono Dark" };
    const std::vector<std::string> footages { "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1 1/7'", "1'" };

    EXPECT_EQ (std::vector<std::string> (colorThemeNames.begin(), colorThemeNames.end()), themes);
    EXPECT_EQ (std::vector<std::string> (drawbarFootageNames.begin(), drawbarFootageNames.end()), footages);
    // Six is the last index of the seven themes.
    EXPECT_EQ (maxColorThemeIndex, 6);
}
