/*
 * Tests the code that rebuilds a voice's 64-step carrier wave, its 32-entry modulation table and
 * its modulation rate from the parameter tree. Every parameterised case runs twice, once through
 * the overload taking resolved ParameterRefs and once through the one that looks ids up in the
 * tree. A test builds a ParameterTreeHost, sometimes with a Filter that drops, retypes or
 * re-ranges one parameter, sets values, and rebuilds into a record poisoned with out-of-range
 * values. Expected waves are literal tables or are recomputed with quantiseWaveStep. Two plain
 * tests pin the quantiser itself and check that no translation call touches the heap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "ParameterTreeFixture.h"
#include "engine/ParameterRefs.h"
#include "engine/VoiceParameterTranslation.h"
#include "engine/WaveAndModTables.h"
#include "engine/WaveStepQuantiser.h"

namespace
{
using Wave = std::array<std::uint8_t, 64>;

// Swaps in a parameter of the same id but another range or choice list, to reach values
// the real table cannot hold.
ParameterTreeHost::Filter replacedBy (juce::String id, std::function<std::unique_ptr<juce::RangedAudioParameter>()> make)
{
    // Each parameter handed to the filter is either swapped for a fresh one from make, when its id
    // matches, or moved through unchanged, so only one entry of the tree differs from the real
    // layout.
    return [id, make] (std::unique_ptr<juce::RangedAudioParameter> p) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        return p->getParameterID() == id ? make() : std::move (p);
    };
}

// The replacement's default is minValue. A wide range such as -5..100 lets a test store widths or
// steps that the translation must clamp.
ParameterTreeHost::Filter withIntRange (juce::String id, int minValue, int maxValue)
{
    return replacedBy (id, [id, minValue, maxValue] { return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, id, minValue, maxValue, minValue); });
}

// The replacement has count entries named "Choice 0" onwards and defaults to index 0. This lets a
// test store an index past the list the translation knows, such as 4 out of 7 for carrierMode.
ParameterTreeHost::Filter withChoiceCount (juce::String id, int count)
{
    return replacedBy (id, [id, count]
    {
        juce::StringArray choices;
        for (int i = 0; i < count; ++i)
            choices.add ("Choice " + juce::String (i));
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, id, choices, 0);
    });
}

// Builds the text that failure messages print, so a wrong wave shows all 64 steps.
std::string waveText (const Wave& wave)
{
    std::string text;
    for (auto step : wave)
        text += std::to_string ((int) step) + " ";
    return text;
}

// The two ways in: the pointers the processor resolves once, and the tree itself.
struct Overload
{
    // Becomes the suffix of each test name through the instantiation's name generator, and is what
    // PrintTo shows.
    const char* name;
    // Calls updateWaveAndModTables through one of the two overloads.
    void (*update) (juce::AudioProcessorValueTreeState&, VoiceParameters&);
    // Calls buildAdditiveWave through the same overload as update, so both entry points are
    // compared with identical expectations.
    void (*additive) (juce::AudioProcessorValueTreeState&, Wave&);
};

// Each TEST_P on WaveAndModTables runs once for each of these two entries.
const Overload overloads[] {
    { "ResolvedRefs",
      [] (juce::AudioProcessorValueTreeState& tree, VoiceParameters& vp) { updateWaveAndModTables (ParameterRefs { tree }, vp); },
      [] (juce::AudioProcessorValueTreeState& tree, Wave& wave) { buildAdditiveWave (ParameterRefs { tree }, wave); } },
    { "TreeLookup",
      [] (juce::AudioProcessorValueTreeState& tree, VoiceParameters& vp) { updateWaveAndModTables (tree, vp); },
      [] (juce::AudioProcessorValueTreeState& tree, Wave& wave) { buildAdditiveWave (tree, wave); } },
};

// Every rebuilt field starts far from any value a rebuild can give, so nothing passes by luck.
VoiceParameters poisonedRecord()
{
    VoiceParameters vp;
    vp.wave.fill (200);
    vp.modTable.fill (200);
    // 60000 lies above 4095, the highest rate any case expects, so an unwritten rate cannot match.
    vp.modRate = 60000;
    return vp;
}

// The expected modTable for modWaveType 0 to 5, indexed by type. Row 0 is also the fallback the
// tests expect for Custom when it is off, for unknown types and for a missing type.
constexpr std::array<ModTable, 6> presetRows {{
    { 0, 5, 0, 5, 0, 5, 0, 5,  0, 3, 0, 3, 0, 3, 0, 3,  0, 3, 0, 3, 0, 3, 0, 3,  0, 5, 0, 5, 0, 5, 0, 5 },
    { 3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3, 3, 3, 3, 3 },
    { 1, 1, 2, 2, 3, 2, 2, 1,  7, 7, 6, 6, 5, 6, 6, 7,  7, 7, 6, 6, 5, 6, 6, 7,  1, 1, 2, 2, 3, 2, 2, 1 },
    { 3, 3, 0, 0, 0, 0, 0, 0,  5, 5, 0, 0, 0, 0, 0, 0,  5, 5, 0, 0, 0, 0, 0, 0,  3, 3, 0, 0, 0, 0, 0, 0 },
    { 3, 3, 3, 3, 3, 3, 3, 3,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0 },
    { 5, 5, 5, 5, 5, 5, 5, 5,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0 },
}};

// These serve both as carrierPreset indices and as presetRows rows. Index 1 is used as a literal,
// and in the preset morph it is the rising ramp.
constexpr int triangle = 0, sine = 2;

// gtest calls this to print an Overload parameter in failure output.
void PrintTo (const Overload& value, std::ostream* os) { *os << value.name; }

class WaveAndModTables : public ::testing::TestWithParam<Overload>
{
protected:
    // Starts from the poisoned record, so any of the three rebuilt fields that the update skips
    // keeps 200 or 60000 and fails the comparison.
    VoiceParameters rebuild (ParameterTreeHost& host) const
    {
        auto vp = poisonedRecord();
        GetParam().update (host.tree, vp);
        return vp;
    }

    Wave waveOf (ParameterTreeHost& host) const { return rebuild (host).wave; }

    // Pre-filled with 200 for the same reason: a step that buildAdditiveWave leaves unwritten can
    // never equal a valid step in 0..63.
    Wave additiveOf (ParameterTreeHost& host) const
    {
        Wave wave;
        wave.fill (200);
        GetParam().additive (host.tree, wave);
        return wave;
    }

    // Sets carrierDrawbar0 to carrierDrawbar7 in order. Entry i weights harmonic i + 1.
    static void setDrawbars (ParameterTreeHost& host, const std::array<float, 8>& weights)
    {
        for (int i = 0; i < 8; ++i)
            host.set ("carrierDrawbar" + juce::String (i), weights[(size_t) i]);
    }
};
} // namespace

// The lambda turns each entry's name into the test-name suffix, so ResolvedRefs and TreeLookup
// cases can be told apart.
INSTANTIATE_TEST_SUITE_P (BothOverloads, WaveAndModTables, ::testing::ValuesIn (overloads),
                          [] (const ::testing::TestParamInfo<Overload>& testInfo) { return std::string (testInfo.param.name); });

// Together the cases pin step = round((value + 1) * 31.5), with halves rounded away from zero,
// clamped to 0..63, and NaN giving 0. For example, 0.5 gives 1.5 * 31.5 = 47.25, which rounds to
// 47.
TEST (WaveStepQuantiser, MapsMinusOneToZeroZeroToThirtyTwoAndOneToSixtyThree)
{
    struct Case { float value; int step; };
    const Case cases[] {
        { -1.0f, 0 },
        { 0.0f, 32 },     // 31.5: the half goes away from zero
        { 1.0f, 63 },
        { 0.5f, 47 },     // 47.25
        { -0.5f, 16 },    // 15.75
        { -5.0f, 0 },     // clamped
        { 5.0f, 63 },
        // Offset and halving in double: in single precision 1 - 1e-8 would round to 1 and give 32.
        { -1.0e-8f, 31 },
        { 1.0e-8f, 32 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    // The cast to int makes failures print numbers rather than the uint8_t as a character.
    for (const auto& c : cases)
        EXPECT_EQ ((int) quantiseWaveStep (c.value), c.step) << "value " << c.value;
}

// The default tree's mode produces the same wave as the additive builder: a single first harmonic.
// For example, step 1 gives sin(2π/64) ≈ 0.098, then 1.098 * 31.5 ≈ 34.6, which rounds to 35.
TEST_P (WaveAndModTables, DefaultTreeGivesTheSixtyFourStepSine)
{
    ParameterTreeHost host;
    const Wave expected { 32, 35, 38, 41, 44, 46, 49, 51, 54, 56, 58, 59, 61, 62, 62, 63, 63, 63, 62, 62, 61, 59, 58, 56, 54, 51, 49, 46, 44, 41, 38, 35,
                          32, 28, 25, 22, 19, 17, 14, 12, 9, 7, 5, 4, 2, 1, 1, 0, 0, 0, 1, 1, 2, 4, 5, 7, 9, 12, 14, 17, 19, 22, 25, 28 };

    // waveOf in the message runs only when the comparison fails.
    EXPECT_EQ (waveOf (host), expected) << waveText (waveOf (host));
    EXPECT_EQ (additiveOf (host), expected);
}

// All weights at zero sum to 0 at every step, and 0 quantises to 32. Both the mode path and the
// direct builder must agree on this.
TEST_P (WaveAndModTables, AdditiveWithoutDrawbarsIsFlatAtMidScale)
{
    ParameterTreeHost host;
    setDrawbars (host, { 0, 0, 0, 0, 0, 0, 0, 0 });

    Wave flat;
    flat.fill (32);
    EXPECT_EQ (waveOf (host), flat);
    EXPECT_EQ (additiveOf (host), flat);
}

// A fresh host for each k, with every other drawbar set to 0, isolates one harmonic. Drawbar k
// must give sin((k + 1) * 2πj / 64) at step j.
TEST_P (WaveAndModTables, EachDrawbarWeightsItsOwnHarmonic)
{
    for (int k = 0; k < 8; ++k)
    {
        ParameterTreeHost host;
        std::array<float, 8> weights {};
        weights[(size_t) k] = 1.0f;
        setDrawbars (host, weights);

        // A single harmonic never peaks above 1, so no scaling applies.
        Wave expected;
        for (int j = 0; j < 64; ++j)
            expected[(size_t) j] = quantiseWaveStep ((float) std::sin ((k + 1) * (j * 2.0 * juce::MathConstants<double>::pi / 64.0)));

        EXPECT_EQ (additiveOf (host), expected) << "drawbar " << k << ": " << waveText (additiveOf (host));
    }
}

// Scaling divides by the largest magnitude only when that magnitude exceeds 1. In the first case,
// sin x + sin 2x peaks near ±1.755: step 10 reaches 63 and step 54 reaches 0, and step 16 sums to
// 1, giving 1 / 1.755 ≈ 0.57, then 1.57 * 31.5 ≈ 49. In the second case, step 8 is 0.5 * sin(π/4)
// ≈ 0.354, which stays unscaled, then 1.354 * 31.5 ≈ 42.6, which rounds to 43.
TEST_P (WaveAndModTables, LoudAdditiveSumIsScaledToFullRangeAndQuietOneIsNot)
{
    struct Case { std::array<float, 8> weights; std::array<std::pair<int, int>, 4> stepAndValue; };
    const Case cases[] {
        // Peak about 1.755 at steps 10 and 54; step 16 sums to 1 and is scaled to 0.5697.
        { { 1, 1, 0, 0, 0, 0, 0, 0 }, {{ { 10, 63 }, { 54, 0 }, { 16, 49 }, { 0, 32 } }} },
        // Peak 0.5: left at half level rather than scaled up.
        { { 0.5f, 0, 0, 0, 0, 0, 0, 0 }, {{ { 16, 47 }, { 48, 16 }, { 0, 32 }, { 8, 43 } }} },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host;
        setDrawbars (host, c.weights);
        const auto wave = additiveOf (host);

        for (const auto& [step, value] : c.stepAndValue)
            EXPECT_EQ ((int) wave[(size_t) step], value) << "step " << step << ": " << waveText (wave);
    }

    // Every drawbar full: scaled so that the extremes land on both ends of the range.
    ParameterTreeHost host;
    // With eight harmonics the sum exceeds 1, so scaling must bring the extreme steps exactly to 0
    // and 63.
    setDrawbars (host, { 1, 1, 1, 1, 1, 1, 1, 1 });
    const auto wave = additiveOf (host);
    EXPECT_EQ (*std::max_element (wave.begin(), wave.end()), 63) << waveText (wave);
    EXPECT_EQ (*std::min_element (wave.begin(), wave.end()), 0) << waveText (wave);
}

// Once carrierDrawbar0 is dropped, the wave matches the all-zero case, so a missing drawbar adds
// nothing. The default tree's sine also comes only from that drawbar.
TEST_P (WaveAndModTables, MissingDrawbarCountsAsZeroWeight)
{
    ParameterTreeHost host { withoutParameter ("carrierDrawbar0") };

    Wave flat;
    flat.fill (32);
    EXPECT_EQ (waveOf (host), flat);
}

// carrierMode 1 selects the preset morph. With the amount at its default of 0, bases 0 and 1 must
// match exact integer shapes.
TEST_P (WaveAndModTables, PresetMorphWithoutAmountGivesThePlainBaseShapes)
{
    for (int base : { 0, 1 })
    {
        ParameterTreeHost host;
        host.set ("carrierMode", 1);
        host.set ("carrierPreset", (float) base);

        // Both shapes are exact in float, so their steps follow from integer arithmetic.
        Wave expected;
        for (int j = 0; j < 64; ++j)
        {
            // Base 0 is a triangle rising 0 to 63 over steps 0 to 32 and then falling. Base 1 is a
            // ramp of 63j / 64. Adding 32 before dividing by 64 rounds halves up. For example, the
            // ramp at j = 63 gives 4001 / 64, which truncates to 62.
            const int numerator = base == 0 ? 63 * (j < 32 ? j : 64 - j) * 2 : 63 * j;
            expected[(size_t) j] = (std::uint8_t) ((numerator + 32) / 64);
        }

        EXPECT_EQ (waveOf (host), expected) << "base " << base << ": " << waveText (waveOf (host));
    }
}

TEST_P (WaveAndModTables, PresetMorphShapesStepsAsTheExampleNumbers)
{
    struct Case { int base; float amount; int step; int expected; };
    // Each case reads one step. Write the shape as u in [-1, 1] (triangle step 24 is 0.5, ramp
    // step j is j / 32 - 1). The morph replaces u with sign(u) * |u|^p, and the cases fit p =
    // 10^amount. At amount 0.5, p ≈ 3.16 and 0.5^3.16 ≈ 0.112, which lifts step 24 to 35. At
    // amount -1, p = 0.1, so sine step 32 goes from -8.7e-8 to about -0.197, giving 25.
    const Case cases[] {
        { triangle, 0.0f, 0, 0 },
        { triangle, 0.0f, 16, 32 },
        { triangle, 0.0f, 32, 63 },
        { 1, 0.0f, 0, 0 },
        { 1, 0.0f, 63, 62 },
        { sine, 0.0f, 16, 63 },
        { sine, 0.0f, 48, 0 },
        // The sine base is single precision: sin of the float nearest pi is about -8.7e-8.
        { sine, 0.0f, 32, 31 },
        { sine, -1.0f, 32, 25 },
        // Amount 1 raises |u| to the power 10, keeping its sign.
        { triangle, 1.0f, 24, 32 },
        { triangle, 1.0f, 8, 31 },
        { triangle, 1.0f, 31, 48 },
        { triangle, 1.0f, 32, 63 },
        { triangle, 1.0f, 0, 0 },
        // Zero stays at mid-scale rather than reaching the power.
        { triangle, 1.0f, 16, 32 },
        // Amount -1: power 0.1, towards a square.
        { triangle, -1.0f, 24, 61 },
        { triangle, -1.0f, 15, 8 },
        { 1, -1.0f, 48, 61 },
        { triangle, 0.5f, 24, 35 },
        { sine, 0.5f, 8, 42 },
    };

    // A new host for each case keeps an earlier case's preset and amount from carrying over.
    for (const auto& c : cases)
    {
        ParameterTreeHost host;
        host.set ("carrierMode", 1);
        host.set ("carrierPreset", (float) c.base);
        host.set ("carrierMorphAmount", c.amount);

        EXPECT_EQ ((int) waveOf (host)[(size_t) c.step], c.expected)
            << "base " << c.base << ", amount " << c.amount << ", step " << c.step;
    }
}

TEST_P (WaveAndModTables, PresetMorphFallbacks)
{
    // The sets are skipped when the id is absent. A retyped parameter still receives the value, so
    // the fallbacks are checked with something actually stored.
    auto morphWave = [this] (const ParameterTreeHost::Filter& filter, int base, float amount)
    {
        ParameterTreeHost host { filter };
        host.set ("carrierMode", 1);
        if (host.tree.getParameter ("carrierPreset") != nullptr)
            host.set ("carrierPreset", (float) base);
        if (host.tree.getParameter ("carrierMorphAmount") != nullptr)
            host.set ("carrierMorphAmount", amount);
        return waveOf (host);
    };

    // The identity filter leaves the real tree, giving reference waves to compare the fallback
    // results against.
    const auto keepAll = [] (std::unique_ptr<juce::RangedAudioParameter> p) { return p; };
    const auto plainTriangle = morphWave (keepAll, triangle, 0.0f);
    const auto plainSine = morphWave (keepAll, sine, 0.0f);

    // Indices past the list give the sine base; a missing preset gives Triangle.
    EXPECT_EQ (morphWave (withChoiceCount ("carrierPreset", 6), 3, 0.0f), plainSine);
    EXPECT_EQ (morphWave (withChoiceCount ("carrierPreset", 6), 5, 0.0f), plainSine);
    EXPECT_EQ (morphWave (withoutParameter ("carrierPreset"), sine, 0.0f), plainTriangle);
    EXPECT_EQ (morphWave (withWrongKind ("carrierPreset"), sine, 0.0f), plainTriangle);

    // A missing amount is 0.
    EXPECT_EQ (morphWave (withoutParameter ("carrierMorphAmount"), sine, 0.0f), plainSine);
    EXPECT_EQ (morphWave (withWrongKind ("carrierMorphAmount"), sine, 0.0f), plainSine);
}

// Amounts beyond ±1 must act as ±1. A stored amount above 0 but no more than 1e-6 must give the
// unmorphed shape.
TEST_P (WaveAndModTables, PresetMorphAmountsOutsideTheRangeActAsTheEnds)
{
    auto continuousAmount = [] (float minValue, float maxValue)
    {
        return replacedBy ("carrierMorphAmount", [=]
        {
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "carrierMorphAmount", 1 }, "Morph Amount",
                                                                juce::NormalisableRange<float> { minValue, maxValue }, 0.0f);
        });
    };

    auto morphWave = [this] (ParameterTreeHost& host, int base, float amount)
    {
        host.set ("carrierMode", 1);
        host.set ("carrierPreset", (float) base);
        host.set ("carrierMorphAmount", amount);
        return waveOf (host);
    };

    for (int base : { 0, 1, 2 })
    {
        ParameterTreeHost reference;
        const auto atOne = morphWave (reference, base, 1.0f);
        const auto atMinusOne = morphWave (reference, base, -1.0f);
        const auto atZero = morphWave (reference, base, 0.0f);

        // The -4..4 replacement lets 3 and -3 actually be stored, instead of being limited by the
        // real parameter's range.
        ParameterTreeHost wide { continuousAmount (-4.0f, 4.0f) };
        EXPECT_EQ (morphWave (wide, base, 3.0f), atOne) << "base " << base;
        EXPECT_EQ (morphWave (wide, base, -3.0f), atMinusOne) << "base " << base;

        // Too small to count: the plain shape.
        ParameterTreeHost fine { continuousAmount (-1.0f, 1.0f) };
        const auto tiny = morphWave (fine, base, 1.0e-7f);
        // Reads back the value the parameter holds after normalisation. The ASSERTs make sure it
        // is really nonzero and really tiny, so the case tests the small-amount cutoff rather than
        // an amount already rounded to 0.
        const auto storedAmount = dynamic_cast<juce::AudioParameterFloat&> (*fine.tree.getParameter ("carrierMorphAmount")).get();
        ASSERT_GT (storedAmount, 0.0f);
        ASSERT_LE (storedAmount, 1.0e-6f);
        EXPECT_EQ (tiny, atZero) << "base " << base;
    }
}

// carrierMode 2 is a pulse: the first w steps sit at 63 and the rest at 0. Width is clamped to
// 1..63, and a missing or retyped width acts as 1, so expectedHigh is the clamped count.
TEST_P (WaveAndModTables, PulseShapeHoldsTopForTheWidthThenBottom)
{
    struct Case { ParameterTreeHost::Filter filter; float width; int expectedHigh; };
    const auto keepAll = [] (std::unique_ptr<juce::RangedAudioParameter> p) { return p; };
    const Case cases[] {
        { keepAll, 1, 1 },
        { keepAll, 32, 32 },
        { keepAll, 63, 63 },
        { keepAll, 17, 17 },
        { withIntRange ("carrierPulseWidth", -5, 100), 0, 1 },
        { withIntRange ("carrierPulseWidth", -5, 100), -3, 1 },
        { withIntRange ("carrierPulseWidth", -5, 100), 64, 63 },
        { withIntRange ("carrierPulseWidth", -5, 100), 100, 63 },
        { withoutParameter ("carrierPulseWidth"), 0, 1 },
        { withWrongKind ("carrierPulseWidth"), 0, 1 },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host { c.filter };
        host.set ("carrierMode", 2);
        // The width is stored only when it is an int parameter. A removed or retyped width keeps
        // the host's default, and the case expects 1 high step from the fallback.
        if (dynamic_cast<juce::AudioParameterInt*> (host.tree.getParameter ("carrierPulseWidth")) != nullptr)
            host.set ("carrierPulseWidth", c.width);

        Wave expected;
        for (int j = 0; j < 64; ++j)
            expected[(size_t) j] = j < c.expectedHigh ? 63 : 0;

        EXPECT_EQ (waveOf (host), expected) << "width " << c.width << ": " << waveText (waveOf (host));
    }
}

// carrierMode 3 copies the per-step free-draw parameters into the wave.
TEST_P (WaveAndModTables, FreeDrawCopiesTheStepsClampedAndMissingOnesAreZero)
{
    {
        ParameterTreeHost host;
        host.set ("carrierMode", 3);

        Wave drawn;
        for (int j = 0; j < 64; ++j)
        {
            // The multiplier 37 is odd and so coprime with 64, which makes the 64 values all
            // distinct. A shifted or reordered copy of the steps would therefore fail.
            drawn[(size_t) j] = (std::uint8_t) ((j * 37 + 11) % 64);
            host.set (carrierFreeDrawParamId (j), drawn[(size_t) j]);
        }

        EXPECT_EQ (waveOf (host), drawn);
    }

    {
        // Fresh steps: flat at mid-scale.
        ParameterTreeHost host;
        host.set ("carrierMode", 3);
        Wave flat;
        flat.fill (32);
        EXPECT_EQ (waveOf (host), flat);
    }

    // Every case leaves the other steps at their fresh value of 32. A missing or retyped step
    // reads 0, and stored values clamp into 0..63: -10 gives 0 and 100 gives 63.
    struct Case { ParameterTreeHost::Filter filter; int step; float stored; int expected; };
    const Case cases[] {
        { withoutParameter ("carrierFreeDraw05"), 5, 0, 0 },
        { withWrongKind ("carrierFreeDraw63"), 63, 0, 0 },
        { withIntRange ("carrierFreeDraw00", -10, 100), 0, -10, 0 },
        { withIntRange ("carrierFreeDraw40", -10, 100), 40, 100, 63 },
        { withIntRange ("carrierFreeDraw40", -10, 100), 40, 63, 63 },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host { c.filter };
        host.set ("carrierMode", 3);
        // The value is stored only when the step is still an int parameter. Dropped or retyped
        // steps must read 0 without any stored value.
        if (dynamic_cast<juce::AudioParameterInt*> (host.tree.getParameter (carrierFreeDrawParamId (c.step))) != nullptr)
            host.set (carrierFreeDrawParamId (c.step), c.stored);

        Wave expected;
        expected.fill (32);
        expected[(size_t) c.step] = (std::uint8_t) c.expected;
        EXPECT_EQ (waveOf (host), expected) << "step " << c.step << ", stored " << c.stored;
    }
}

// Carrier modes past the four the translation handles, or a missing or retyped mode, must all
// build the additive wave.
TEST_P (WaveAndModTables, UnknownOrMissingCarrierModeBuildsTheAdditiveWave)
{
    ParameterTreeHost reference;
    setDrawbars (reference, { 0.2f, 0.9f, 0, 0.4f, 0, 0, 0.7f, 0 });
    const auto additive = additiveOf (reference);
    // This anchors the reference: with the default mode, the mode path already equals the direct
    // additive build.
    ASSERT_EQ (waveOf (reference), additive);

    struct Case { const char* what; ParameterTreeHost::Filter filter; float mode; };
    const Case cases[] {
        { "index past the list", withChoiceCount ("carrierMode", 7), 4 },
        { "last index of a longer list", withChoiceCount ("carrierMode", 7), 6 },
        { "missing", withoutParameter ("carrierMode"), 0 },
        { "other kind", withWrongKind ("carrierMode"), 0 },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host { c.filter };
        setDrawbars (host, { 0.2f, 0.9f, 0, 0.4f, 0, 0, 0.7f, 0 });
        // Width 5 makes the pulse mode's output differ from the additive wave, so a fallback into
        // pulse would fail the comparison.
        host.set ("carrierPulseWidth", 5);
        if (dynamic_cast<juce::AudioParameterChoice*> (host.tree.getParameter ("carrierMode")) != nullptr)
            host.set ("carrierMode", c.mode);

        EXPECT_EQ (waveOf (host), additive) << c.what;
    }
}

// modWaveType 0 to 5 must copy presetRows[type]. Setting the last preset to a different type,
// (type + 3) % 6, shows that it is ignored there.
TEST_P (WaveAndModTables, PresetWaveTypesGiveTheirTables)
{
    for (int type = 0; type < 6; ++type)
    {
        ParameterTreeHost host;
        host.set ("modWaveType", (float) type);
        // The last preset only matters for Custom.
        host.set ("modLastPresetWaveType", (float) ((type + 3) % 6));

        EXPECT_EQ (rebuild (host).modTable, presetRows[(size_t) type]) << "type " << type;
    }
}

// modWaveType 6 is Custom. The 32 opcodes are used only while modCustomOpcodesActive is on.
// Otherwise the row named by modLastPresetWaveType is used, with Triangle for a missing, retyped
// or out-of-list last preset. A missing or retyped switch counts as off.
TEST_P (WaveAndModTables, CustomUsesTheOpcodesOnlyWhileTheirSwitchIsOn)
{
    ModTable custom {};
    // The step 5 is odd and so coprime with 8, so each run of eight entries holds every opcode 0
    // to 7 once, a table unlike every preset row.
    for (int i = 0; i < 32; ++i)
        custom[(size_t) i] = (std::uint8_t) ((i * 5 + 3) % 8);

    auto customHost = [&custom] (const ParameterTreeHost::Filter& filter, float active, float lastPreset)
    {
        auto host = std::make_unique<ParameterTreeHost> (filter);
        host->set ("modWaveType", 6);
        for (int i = 0; i < 32; ++i)
            host->set (modOpcodeParamId (i), custom[(size_t) i]);
        // The switch and last preset are stored only when they keep their real kinds. Dropped or
        // retyped ones are left at their defaults for the fallback under test.
        if (dynamic_cast<juce::AudioParameterBool*> (host->tree.getParameter ("modCustomOpcodesActive")) != nullptr)
            host->set ("modCustomOpcodesActive", active);
        if (dynamic_cast<juce::AudioParameterChoice*> (host->tree.getParameter ("modLastPresetWaveType")) != nullptr)
            host->set ("modLastPresetWaveType", lastPreset);
        return host;
    };

    const auto keepAll = [] (std::unique_ptr<juce::RangedAudioParameter> p) { return p; };

    struct Case { const char* what; ParameterTreeHost::Filter filter; float active; float lastPreset; ModTable expected; };
    const Case cases[] {
        { "switch on ignores the last preset", keepAll, 1, 2, custom },
        { "switch off uses the last preset", keepAll, 0, 2, presetRows[sine] },
        { "switch off, last preset Fall", keepAll, 0, 5, presetRows[5] },
        { "switch off, last preset Triangle", keepAll, 0, 0, presetRows[triangle] },
        { "switch missing", withoutParameter ("modCustomOpcodesActive"), 1, 3, presetRows[3] },
        { "switch of another kind", withWrongKind ("modCustomOpcodesActive"), 1, 4, presetRows[4] },
        { "last preset missing", withoutParameter ("modLastPresetWaveType"), 0, 0, presetRows[triangle] },
        { "last preset of another kind", withWrongKind ("modLastPresetWaveType"), 0, 0, presetRows[triangle] },
        { "last preset past the list", withChoiceCount ("modLastPresetWaveType", 9), 0, 6, presetRows[triangle] },
        { "last preset far past the list", withChoiceCount ("modLastPresetWaveType", 9), 0, 8, presetRows[triangle] },
    };

    for (const auto& c : cases)
    {
        auto host = customHost (c.filter, c.active, c.lastPreset);
        EXPECT_EQ (rebuild (*host).modTable, c.expected) << c.what;
    }
}

// The fresh opcode defaults reproduce the Triangle row exactly. Last preset 1 is set so that
// falling back to the last preset would give a different row.
TEST_P (WaveAndModTables, FreshCustomTableEqualsTriangle)
{
    ParameterTreeHost host;
    host.set ("modWaveType", 6);
    host.set ("modCustomOpcodesActive", 1);
    host.set ("modLastPresetWaveType", 1);

    EXPECT_EQ (rebuild (host).modTable, presetRows[triangle]);
}

// Starting from the fresh opcodes, which equal the Triangle row, opcode 3 is dropped and opcode 4
// retyped, and both must read 0. Opcodes 10 and 20 get a -20..20 range and store values that clamp
// to 7 and 0.
TEST_P (WaveAndModTables, CustomOpcodesAreClampedAndMissingOnesAreZero)
{
    ParameterTreeHost host { [] (std::unique_ptr<juce::RangedAudioParameter> p) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        const auto id = p->getParameterID();
        if (id == "modOpcode03")
            return nullptr;
        if (id == "modOpcode04")
            return withWrongKind (id) (std::move (p));
        if (id == "modOpcode10" || id == "modOpcode20")
            return withIntRange (id, -20, 20) (std::move (p));
        return p;
    } };

    host.set ("modWaveType", 6);
    host.set ("modCustomOpcodesActive", 1);
    host.set ("modOpcode10", 20);
    host.set ("modOpcode20", -20);

    auto expected = presetRows[triangle];
    expected[3] = 0;
    expected[4] = 0;
    expected[10] = 7;
    expected[20] = 0;
    EXPECT_EQ (rebuild (host).modTable, expected);
}

// Custom is switched on with every opcode at 7, and the last preset is set to 1. An unknown type
// still gives the Triangle row, which proves neither custom table nor last preset leaks into the
// fallback.
TEST_P (WaveAndModTables, UnknownOrMissingWaveTypeGivesTriangle)
{
    struct Case { const char* what; ParameterTreeHost::Filter filter; float type; };
    const Case cases[] {
        { "index past the list", withChoiceCount ("modWaveType", 10), 7 },
        { "far past the list", withChoiceCount ("modWaveType", 10), 9 },
        { "missing", withoutParameter ("modWaveType"), 0 },
        { "other kind", withWrongKind ("modWaveType"), 0 },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host { c.filter };
        host.set ("modLastPresetWaveType", 1);
        host.set ("modCustomOpcodesActive", 1);
        for (int i = 0; i < 32; ++i)
            host.set (modOpcodeParamId (i), 7);
        if (dynamic_cast<juce::AudioParameterChoice*> (host.tree.getParameter ("modWaveType")) != nullptr)
            host.set ("modWaveType", c.type);

        EXPECT_EQ (rebuild (host).modTable, presetRows[triangle]) << c.what;
    }
}

// The rate is clamped by modRateUse: 0 clamps to 1..30, 1 clamps to 30..4095, and 2 forces 0,
// which is why the shared value 30 survives both. A missing or retyped use acts as 0. Indices past
// the list act as 1, for example 5 becomes 30 and 1000 stays 1000. A missing or retyped rate reads
// 0 before clamping.
TEST_P (WaveAndModTables, ModulationRateIsLimitedByItsUse)
{
    const auto keepAll = [] (std::unique_ptr<juce::RangedAudioParameter> p) { return p; };
    const auto wideRate = withIntRange ("modRate", -100, 10000);

    struct Case { const char* what; ParameterTreeHost::Filter filter; float use; float rate; int expected; };
    const Case cases[] {
        { "off", keepAll, 2, 256, 0 },
        { "off at the top", keepAll, 2, 4095, 0 },
        { "LFO above its limit", keepAll, 0, 256, 30 },
        { "LFO at its floor", keepAll, 0, 1, 1 },
        { "LFO inside", keepAll, 0, 17, 17 },
        { "LFO at the shared value", keepAll, 0, 30, 30 },
        { "FM below its floor", keepAll, 1, 5, 30 },
        { "FM inside", keepAll, 1, 1000, 1000 },
        { "FM at the top", keepAll, 1, 4095, 4095 },
        { "FM above the top", wideRate, 1, 10000, 4095 },
        { "LFO below 1", wideRate, 0, -100, 1 },
        // A missing use means LFO, though the parameter's own default is FM.
        { "use missing", withoutParameter ("modRateUse"), 0, 256, 30 },
        { "use missing, low rate", withoutParameter ("modRateUse"), 0, 5, 5 },
        { "use of another kind", withWrongKind ("modRateUse"), 0, 256, 30 },
        { "use past the list", withChoiceCount ("modRateUse", 5), 3, 5, 30 },
        { "use past the list, high rate", withChoiceCount ("modRateUse", 5), 4, 1000, 1000 },
        { "rate missing, FM", withoutParameter ("modRate"), 1, 0, 30 },
        { "rate missing, LFO", withoutParameter ("modRate"), 0, 0, 1 },
        { "rate missing, off", withoutParameter ("modRate"), 2, 0, 0 },
        { "rate of another kind, FM", withWrongKind ("modRate"), 1, 0, 30 },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost host { c.filter };
        // Use and rate are stored only when they keep their real kinds. Otherwise the case checks
        // the fallback read alone.
        if (dynamic_cast<juce::AudioParameterChoice*> (host.tree.getParameter ("modRateUse")) != nullptr)
            host.set ("modRateUse", c.use);
        if (dynamic_cast<juce::AudioParameterInt*> (host.tree.getParameter ("modRate")) != nullptr)
            host.set ("modRate", c.rate);

        EXPECT_EQ ((int) rebuild (host).modRate, c.expected) << c.what;
    }
}

// The default tree gives rate 256, which needs a default use other than LFO, since LFO would clamp
// 256 to 30.
TEST_P (WaveAndModTables, DefaultTreeGivesTriangleTableAndFullRate)
{
    ParameterTreeHost host;
    const auto vp = rebuild (host);

    EXPECT_EQ (vp.modTable, presetRows[triangle]);
    EXPECT_EQ ((int) vp.modRate, 256);
}

// Both the tree and the record are moved away from their defaults in fields the update does not
// own. Any write to those fields would then show as a changed sentinel.
TEST_P (WaveAndModTables, WritesOnlyTheWaveTheTableAndTheRate)
{
    ParameterTreeHost host;
    host.set ("gain", 0.9f);
    host.set ("modDepth", 40);

    auto vp = poisonedRecord();
    vp.bendRange = 11.0f;
    vp.gain = 0.125f;
    vp.modDepth = 7;
    vp.lowpassEnabled = false;
    vp.carrierAdsr = { 1.0f, 2.0f, 0.25f, 3.0f };
    vp.modAdsr = { 4.0f, 0.5f, 0.75f, 0.1f };

    GetParam().update (host.tree, vp);

    EXPECT_EQ (vp.bendRange, 11.0f);
    EXPECT_EQ (vp.gain, 0.125f);
    EXPECT_EQ (vp.modDepth, 7);
    EXPECT_FALSE (vp.lowpassEnabled);
    EXPECT_EQ (vp.carrierAdsr.attack, 1.0f);
    EXPECT_EQ (vp.carrierAdsr.decay, 2.0f);
    EXPECT_EQ (vp.carrierAdsr.sustain, 0.25f);
    EXPECT_EQ (vp.carrierAdsr.release, 3.0f);
    EXPECT_EQ (vp.modAdsr.attack, 4.0f);
    EXPECT_EQ (vp.modAdsr.decay, 0.5f);
    EXPECT_EQ (vp.modAdsr.sustain, 0.75f);
    EXPECT_EQ (vp.modAdsr.release, 0.1f);

    // And the three it owns are rebuilt.
    EXPECT_EQ ((int) vp.wave[16], 63);
    EXPECT_EQ (vp.modTable, presetRows[triangle]);
    EXPECT_EQ ((int) vp.modRate, 256);
}

// The parameter list is built reversed, so the lookup must find every id no matter where it sits
// in the tree.
TEST_P (WaveAndModTables, ParametersAreFoundWhateverTheirOrderInTheTree)
{
    auto list = createParameterList();
    std::reverse (list.begin(), list.end());
    ParameterTreeHost host { std::move (list) };

    host.set ("carrierMode", 3);
    host.set ("modWaveType", 6);
    host.set ("modCustomOpcodesActive", 1);
    host.set ("modRateUse", 0);
    host.set ("modRate", 12);

    Wave drawn;
    for (int j = 0; j < 64; ++j)
    {
        // The multiplier 29 is odd, so the 64 drawn values are distinct. The opcode pattern (3i +
        // 1) % 8 also covers all eight values in each run, so both copies must be exact.
        drawn[(size_t) j] = (std::uint8_t) ((j * 29 + 5) % 64);
        host.set (carrierFreeDrawParamId (j), drawn[(size_t) j]);
    }

    ModTable custom;
    for (int i = 0; i < 32; ++i)
    {
        custom[(size_t) i] = (std::uint8_t) ((i * 3 + 1) % 8);
        host.set (modOpcodeParamId (i), custom[(size_t) i]);
    }

    const auto vp = rebuild (host);
    EXPECT_EQ (vp.wave, drawn) << waveText (vp.wave);
    EXPECT_EQ (vp.modTable, custom);
    EXPECT_EQ ((int) vp.modRate, 12);
}

// Runs both overloads of the wave-and-table update, the voice update and the additive build for
// every combination of carrier mode, preset, mod type, custom switch and rate use: 4 * 3 * 7 * 2 *
// 3 = 504 cases. None may allocate.
TEST (Translation, AllocatesNothingInAnyModeTypeOrUse)
{
    ParameterTreeHost host;
    const ParameterRefs refs { host.tree };
    VoiceParameters vp;
    Wave wave {};

    // The tree overloads look every id up afresh, and the resolved ones do not: both must stay off the heap.
    auto translateAll = [&]
    {
        updateWaveAndModTables (refs, vp);
        updateVoiceParameters (refs, vp);
        updateWaveAndModTables (host.tree, vp);
        updateVoiceParameters (host.tree, vp);
        buildAdditiveWave (refs, wave);
        buildAdditiveWave (host.tree, wave);
    };

    // This first call runs with no count active, so only the calls inside the loop are checked.
    translateAll();

    for (int mode = 0; mode < 4; ++mode)
        for (int preset = 0; preset < 3; ++preset)
            for (int type = 0; type < 7; ++type)
                for (int active = 0; active < 2; ++active)
                    for (int use = 0; use < 3; ++use)
                    {
                        host.set ("carrierMode", (float) mode);
                        host.set ("carrierPreset", (float) preset);
                        // The amount comes out as -0.3, 0 and 0.3 across the presets, so negative,
                        // zero and positive morphs all run.
                        host.set ("carrierMorphAmount", 0.3f * (float) (preset - 1));
                        host.set ("modWaveType", (float) type);
                        host.set ("modCustomOpcodesActive", (float) active);
                        host.set ("modRateUse", (float) use);

                        // The count is created after the parameter sets, so only the translation
                        // calls below are counted.
                        const ScopedAllocationCount count;
                        translateAll();
                        EXPECT_EQ (count.allocations(), 0u)
                            << "mode " << mode << ", preset " << preset << ", type " << type << ", custom " << active << ", use " << use;
                    }
}
