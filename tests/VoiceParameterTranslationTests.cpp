/*
 * Tests updateVoiceParameters, which fills a VoiceParameters record's scalar voice settings from
 * the parameter tree, through both of its overloads: one reading the tree directly and one given a
 * ParameterRefs resolved from it. Each parameterised test fills a ParameterTreeHost, translates
 * into a poisoned record and compares fields by their Field index. This shows which parameter
 * feeds each field, how out-of-range levels clamp, what a missing or other-kind parameter falls
 * back to, and that the lowpass switch keeps its previous value without its parameter. Separate
 * tests cover the record's construction, what ParameterRefs resolves, and that a NaN in any
 * parameter translates like its default.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include <functional>
#include <ostream>
#include <string>

#include "ParameterTreeFixture.h"
#include "engine/ParameterRefs.h"
#include "engine/VoiceParameterTranslation.h"
#include "engine/WaveAndModTables.h"

namespace
{
// The scalar fields this translation owns, in one list so records compare field by field.
enum Field
{
    // Each value indexes both fieldNames and the array fieldsOf returns, so all three must keep
    // the same order. numFields sizes them.
    bendRange, gain, modDepth,
    carrierAttack, carrierDecay, carrierSustain, carrierRelease,
    modAttack, modDecay, modSustain, modRelease,
    lowpassEnabled,
    numFields
};

constexpr std::array<const char*, numFields> fieldNames {
    "bendRange", "gain", "modDepth",
    "carrierAdsr.attack", "carrierAdsr.decay", "carrierAdsr.sustain", "carrierAdsr.release",
    "modAdsr.attack", "modAdsr.decay", "modAdsr.sustain", "modAdsr.release",
    "lowpassEnabled"
};

std::array<float, numFields> fieldsOf (const VoiceParameters& vp)
{
    // modDepth is an integer in the record and lowpassEnabled a bool. Both become floats here, the
    // switch as 0 or 1, so every field compares in one array.
    return { vp.bendRange, vp.gain, (float) vp.modDepth,
             vp.carrierAdsr.attack, vp.carrierAdsr.decay, vp.carrierAdsr.sustain, vp.carrierAdsr.release,
             vp.modAdsr.attack, vp.modAdsr.decay, vp.modAdsr.sustain, vp.modAdsr.release,
             vp.lowpassEnabled ? 1.0f : 0.0f };
}

// Values no fallback or default gives, so an unwritten field shows.
VoiceParameters poisonedRecord (bool lowpass)
{
    VoiceParameters vp;
    // The wave, modTable and modRate fields are not this translation's, so they are poisoned as
    // well, letting a test see that it left them alone.
    vp.wave.fill (200);
    vp.modTable.fill (200);
    vp.modRate = 60000;
    // 99 lies outside every range these tests give. A field still reading 99 after a translation
    // was never written.
    vp.bendRange = 99.0f;
    vp.gain = 99.0f;
    vp.modDepth = 99;
    vp.carrierAdsr = { 99.0f, 99.0f, 99.0f, 99.0f };
    vp.modAdsr = { 99.0f, 99.0f, 99.0f, 99.0f };
    // The switch takes the caller's value instead, because without its parameter it must keep the
    // previous value, and the tests need both starting states.
    vp.lowpassEnabled = lowpass;
    return vp;
}

// Passes each parameter through unchanged, except the one with the given id, which is replaced by
// whatever make builds.
ParameterTreeHost::Filter replacedBy (juce::String id, std::function<std::unique_ptr<juce::RangedAudioParameter>()> make)
{
    return [id, make] (std::unique_ptr<juce::RangedAudioParameter> p) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        return p->getParameterID() == id ? make() : std::move (p);
    };
}

// A parameter of the same id and kind whose range reaches past the table's.
ParameterTreeHost::Filter widened (juce::String id, float minValue, float maxValue)
{
    return replacedBy (id, [id, minValue, maxValue]() -> std::unique_ptr<juce::RangedAudioParameter>
    {
        // bendRange and modDepth are widened as AudioParameterInt so they stay integer parameters.
        // Every other id becomes a float parameter with a default of 0.
        if (id == "bendRange" || id == "modDepth")
            return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, id, (int) minValue, (int) maxValue, 0);
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> { minValue, maxValue }, 0.0f);
    });
}

// Reads the plain value the parameter holds, in its own range, according to its concrete type. A
// choice parameter gives -1.
float storedValue (juce::RangedAudioParameter& parameter)
{
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
        return f->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
        return (float) i->get();
    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
        return b->get() ? 1.0f : 0.0f;
    return -1.0f;
}

struct Overload
{
    const char* name;
    void (*update) (juce::AudioProcessorValueTreeState&, VoiceParameters&);
};

// The ResolvedRefs entry builds a fresh ParameterRefs on each call, so both entries read the tree
// as it stands at that moment.
const Overload overloads[] {
    { "ResolvedRefs", [] (juce::AudioProcessorValueTreeState& tree, VoiceParameters& vp) { updateVoiceParameters (ParameterRefs { tree }, vp); } },
    { "TreeLookup", [] (juce::AudioProcessorValueTreeState& tree, VoiceParameters& vp) { updateVoiceParameters (tree, vp); } },
};

// Lets gtest print an overload by its name in failure messages.
void PrintTo (const Overload& value, std::ostream* os) { *os << value.name; }

class VoiceParameterTranslation : public ::testing::TestWithParam<Overload>
{
protected:
    // Translates into a poisoned record, so any field the call skips still reads 99 or 200.
    VoiceParameters translate (ParameterTreeHost& host, bool previousLowpass = false) const
    {
        auto vp = poisonedRecord (previousLowpass);
        GetParam().update (host.tree, vp);
        return vp;
    }
};
} // namespace

// Names each instance after its overload, ResolvedRefs or TreeLookup, rather than after an index.
INSTANTIATE_TEST_SUITE_P (BothOverloads, VoiceParameterTranslation, ::testing::ValuesIn (overloads),
                          [] (const ::testing::TestParamInfo<Overload>& testInfo) { return std::string (testInfo.param.name); });

TEST (VoiceParametersRecord, ConstructionGivesTheStartingValues)
{
    const VoiceParameters vp;

    for (auto step : vp.wave)
        EXPECT_EQ (step, 0);
    for (auto opcode : vp.modTable)
        EXPECT_EQ (opcode, 0);

    // These are the values a record holds before any translation writes to it.
    EXPECT_EQ (vp.modRate, 256);
    EXPECT_EQ (vp.bendRange, 2.0f);
    EXPECT_EQ (vp.gain, 0.5f);
    EXPECT_EQ (vp.modDepth, 0);
    EXPECT_TRUE (vp.lowpassEnabled);

    // Not the framework's own 0.1, 0.1, 1, 0.1.
    for (const auto* adsr : { &vp.carrierAdsr, &vp.modAdsr })
    {
        EXPECT_EQ (adsr->attack, 0.0f);
        EXPECT_EQ (adsr->decay, 0.0f);
        EXPECT_EQ (adsr->sustain, 1.0f);
        EXPECT_EQ (adsr->release, 0.0f);
    }
}

TEST_P (VoiceParameterTranslation, DefaultTreeGivesTheDefaultVoiceSettings)
{
    ParameterTreeHost host;
    const auto fields = fieldsOf (translate (host));
    // In Field order: bend range 2, gain 0.5, depth 0, each envelope 0, 0, 1, 0, and lowpass on.
    // These match a freshly constructed record, yet here every one had to be written over a 99.
    const std::array<float, numFields> expected { 2, 0.5f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1 };

    for (int f = 0; f < numFields; ++f)
        EXPECT_EQ (fields[(size_t) f], expected[(size_t) f]) << fieldNames[(size_t) f];
}

TEST_P (VoiceParameterTranslation, EveryValueReachesItsOwnField)
{
    // Distinct values throughout, so two fields fed from the wrong parameters would show.
    struct Setting { const char* id; float value; Field field; };
    // lowpassEnabled is set to 0 while the record starts with it on, so the field can only read 0
    // if it came from the parameter.
    const Setting settings[] {
        { "bendRange", 13, bendRange },
        { "gain", 0.25f, gain },
        { "modDepth", 41, modDepth },
        { "carrierA", 1.25f, carrierAttack },
        { "carrierD", 5.0f, carrierDecay },
        { "carrierS", 0.3f, carrierSustain },
        { "carrierR", 0.75f, carrierRelease },
        { "modA", 2.0f, modAttack },
        { "modD", 0.01f, modDecay },
        { "modS", 0.6f, modSustain },
        { "modR", 4.5f, modRelease },
        { "lowpassEnabled", 0, lowpassEnabled },
    };

    ParameterTreeHost host;
    for (const auto& s : settings)
        host.set (s.id, s.value);

    const auto vp = translate (host, true);
    const auto fields = fieldsOf (vp);

    for (const auto& s : settings)
    {
        // Exactly what the parameter holds after snapping to its interval.
        EXPECT_EQ (fields[(size_t) s.field], storedValue (*host.tree.getParameter (s.id))) << s.id;
        // The near check confirms each test value already lies on its parameter's steps, so the
        // exact comparison above is comparing the intended value.
        EXPECT_NEAR (fields[(size_t) s.field], s.value, 1.0e-6f) << s.id;
    }

    // The fields of the other translation stay as they were.
    EXPECT_EQ ((int) vp.modRate, 60000);
    EXPECT_EQ ((int) vp.wave[0], 200);
    EXPECT_EQ ((int) vp.modTable[31], 200);
}

TEST_P (VoiceParameterTranslation, LevelsAreClampedAndTimesPassThrough)
{
    struct Case { const char* id; float minValue, maxValue, stored; Field field; float expected; };
    // Levels clamp: bend range to 0..24, gain and both sustains to 0..1, and mod depth to 0..63.
    // For example, bend range stored as 40 reads 24 and stored as -10 reads 0. Envelope times are
    // copied as stored, even negative, as with -1 for carrierD.
    const Case cases[] {
        { "bendRange", -10, 40, 40, bendRange, 24 },
        { "bendRange", -10, 40, -10, bendRange, 0 },
        { "gain", -1, 2, 2, gain, 1 },
        { "gain", -1, 2, -1, gain, 0 },
        { "modDepth", -5, 100, 100, modDepth, 63 },
        { "modDepth", -5, 100, -5, modDepth, 0 },
        { "carrierS", -2, 2, 1.5f, carrierSustain, 1 },
        { "carrierS", -2, 2, -0.5f, carrierSustain, 0 },
        { "modS", -2, 2, 2, modSustain, 1 },
        { "modS", -2, 2, -2, modSustain, 0 },
        { "carrierA", -1, 10, 7, carrierAttack, 7 },
        { "carrierD", -1, 10, -1, carrierDecay, -1 },
        { "carrierR", -1, 10, 9.5f, carrierRelease, 9.5f },
        { "modA", -1, 10, 8, modAttack, 8 },
        { "modD", -1, 10, -0.5f, modDecay, -0.5f },
        { "modR", -1, 10, 10, modRelease, 10 },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh host with only its own parameter widened, so the stored value can
        // leave the usual range.
        ParameterTreeHost host { widened (c.id, c.minValue, c.maxValue) };
        host.set (c.id, c.stored);

        EXPECT_FLOAT_EQ (fieldsOf (translate (host))[(size_t) c.field], c.expected) << c.id << " stored as " << c.stored;
    }
}

TEST_P (VoiceParameterTranslation, MissingOrOtherKindParameterGivesItsFallbackAndNothingElseChanges)
{
    struct Case { const char* id; Field field; float fallback; };
    // Every fallback is 0, even for gain and the sustains, whose defaults are 0.5 and 1.
    const Case cases[] {
        { "bendRange", bendRange, 0 },
        { "gain", gain, 0 },
        { "modDepth", modDepth, 0 },
        { "carrierA", carrierAttack, 0 },
        { "carrierD", carrierDecay, 0 },
        { "carrierS", carrierSustain, 0 },
        { "carrierR", carrierRelease, 0 },
        { "modA", modAttack, 0 },
        { "modD", modDecay, 0 },
        { "modS", modSustain, 0 },
        { "modR", modRelease, 0 },
    };

    // Sets every listed parameter the host still holds and that is not a switch. The removed or
    // replaced id keeps whatever value its other kind starts with.
    auto configure = [] (ParameterTreeHost& host)
    {
        // Away from every fallback, so each one shows.
        const std::pair<const char*, float> values[] {
            { "bendRange", 7 }, { "gain", 0.8f }, { "modDepth", 12 },
            { "carrierA", 0.5f }, { "carrierD", 0.6f }, { "carrierS", 0.7f }, { "carrierR", 0.9f },
            { "modA", 1.1f }, { "modD", 1.2f }, { "modS", 0.4f }, { "modR", 1.3f },
        };
        for (const auto& [id, value] : values)
            if (host.tree.getParameter (id) != nullptr && dynamic_cast<juce::AudioParameterBool*> (host.tree.getParameter (id)) == nullptr)
                host.set (id, value);
    };

    ParameterTreeHost full;
    configure (full);
    // The reference comes from a complete tree with the same settings. Every field except the one
    // under test must match it.
    const auto reference = fieldsOf (translate (full));

    for (const auto& c : cases)
    {
        for (const bool missing : { true, false })
        {
            // Each id is tried both removed and replaced by a parameter of another kind, and both
            // must yield the fallback.
            ParameterTreeHost host { missing ? withoutParameter (c.id) : withWrongKind (c.id) };
            configure (host);
            const auto fields = fieldsOf (translate (host));

            for (int f = 0; f < numFields; ++f)
            {
                // Only the field fed by the broken parameter changes; a mismatch anywhere else
                // means a translation leaked into a neighbouring field.
                const auto expected = f == c.field ? c.fallback : reference[(size_t) f];
                EXPECT_EQ (fields[(size_t) f], expected)
                    << c.id << (missing ? " missing" : " of another kind") << ", field " << fieldNames[(size_t) f];
            }
        }
    }
}

TEST_P (VoiceParameterTranslation, LowpassSwitchKeepsItsPreviousValueWithoutItsParameter)
{
    for (const bool missing : { true, false })
    {
        for (const bool previous : { true, false })
        {
            // lowpassEnabled has no fallback value; whether it is removed or replaced, the
            // record's previous value must survive.
            ParameterTreeHost host { missing ? withoutParameter ("lowpassEnabled") : withWrongKind ("lowpassEnabled") };
            const auto vp = translate (host, previous);

            EXPECT_EQ (vp.lowpassEnabled, previous) << (missing ? "missing" : "of another kind");
            // Gain still reads its default of 0.5, showing the rest of the record was translated
            // while the switch was kept.
            EXPECT_EQ (vp.gain, 0.5f);
        }
    }

    // Present, it always wins over the previous value.
    ParameterTreeHost host;
    // The default tree holds the switch on, so it turns a previous false into true. Set to 0, it
    // turns a previous true into false.
    EXPECT_TRUE (translate (host, false).lowpassEnabled);
    host.set ("lowpassEnabled", 0);
    EXPECT_FALSE (translate (host, true).lowpassEnabled);
}

TEST (ParameterRefs, ResolvesEveryParameterAndNullForMissingOrOtherKind)
{
    ParameterTreeHost full;
    const ParameterRefs refs { full.tree };

    EXPECT_EQ (refs.gain, full.tree.getParameter ("gain"));
    EXPECT_EQ (refs.polyphony, full.tree.getParameter ("polyphony"));
    EXPECT_EQ (refs.colorTheme, full.tree.getParameter ("colorTheme"));
    EXPECT_EQ (refs.lowpassEnabled, full.tree.getParameter ("lowpassEnabled"));
    EXPECT_EQ (refs.modRate, full.tree.getParameter ("modRate"));
    // Checks the indexed arrays member by member: 8 drawbars, 64 free-draw points and 32 mod
    // opcodes, each against the parameter under its own id.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (refs.carrierDrawbar[(size_t) i], full.tree.getParameter ("carrierDrawbar" + juce::String (i))) << i;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (refs.carrierFreeDraw[(size_t) i], full.tree.getParameter (carrierFreeDrawParamId (i))) << i;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (refs.modOpcode[(size_t) i], full.tree.getParameter (modOpcodeParamId (i))) << i;

    // pick reads one member as an untyped pointer, so members of different types can share one
    // list.
    struct Case { const char* id; std::function<const void* (const ParameterRefs&)> pick; };
    const Case cases[] {
        { "gain", [] (const ParameterRefs& r) { return (const void*) r.gain; } },
        { "lowpassEnabled", [] (const ParameterRefs& r) { return (const void*) r.lowpassEnabled; } },
        { "carrierMode", [] (const ParameterRefs& r) { return (const void*) r.carrierMode; } },
        { "carrierDrawbar7", [] (const ParameterRefs& r) { return (const void*) r.carrierDrawbar[7]; } },
        { "carrierFreeDraw33", [] (const ParameterRefs& r) { return (const void*) r.carrierFreeDraw[33]; } },
        { "modOpcode31", [] (const ParameterRefs& r) { return (const void*) r.modOpcode[31]; } },
        { "modRate", [] (const ParameterRefs& r) { return (const void*) r.modRate; } },
    };

    for (const auto& c : cases)
    {
        ParameterTreeHost missing { withoutParameter (c.id) };
        ParameterTreeHost otherKind { withWrongKind (c.id) };
        // Confirms the id is still present in otherKind, so a null from it below comes from the
        // kind check, not from absence.
        ASSERT_NE (otherKind.tree.getParameter (c.id), nullptr);

        EXPECT_EQ (c.pick (ParameterRefs { missing.tree }), nullptr) << c.id << " missing";
        EXPECT_EQ (c.pick (ParameterRefs { otherKind.tree }), nullptr) << c.id << " of another kind";
        EXPECT_NE (c.pick (ParameterRefs { full.tree }), nullptr) << c.id;
        // The rest still resolve.
        EXPECT_NE (ParameterRefs { missing.tree }.modDepth, nullptr) << c.id;
    }
}

TEST (Translation, NonFiniteValueOfAnyParameterTranslatesAsItsDefault)
{
    // Float parameters and switches keep a NaN a host sets; the framework snaps one given to
    // an integer or choice parameter to a whole number, which the clamps then handle.
    // Settings under which, between them, every parameter is read.
    const std::vector<std::vector<std::pair<const char*, float>>> contexts {
        { { "carrierMode", 0.0f }, { "modWaveType", 6.0f }, { "modCustomOpcodesActive", 1.0f }, { "modRateUse", 0.0f } },
        { { "carrierMode", 1.0f }, { "carrierMorphAmount", 0.4f }, { "carrierPreset", 2.0f }, { "modWaveType", 6.0f },
          { "modCustomOpcodesActive", 0.0f }, { "modLastPresetWaveType", 3.0f } },
        { { "carrierMode", 2.0f }, { "carrierPulseWidth", 9.0f }, { "modRateUse", 1.0f }, { "modRate", 3000.0f } },
        { { "carrierMode", 3.0f }, { "modRateUse", 2.0f }, { "lowpassEnabled", 0.0f }, { "gain", 0.8f } },
    };

    // Runs both table and voice translations, by tree and by refs, into two records, so wave,
    // modTable and modRate are compared as well.
    const auto translateBoth = [] (juce::AudioProcessorValueTreeState& tree)
    {
        std::array<VoiceParameters, 2> byTreeAndByRefs;
        updateWaveAndModTables (tree, byTreeAndByRefs[0]);
        updateVoiceParameters (tree, byTreeAndByRefs[0]);

        const ParameterRefs refs (tree);
        updateWaveAndModTables (refs, byTreeAndByRefs[1]);
        updateVoiceParameters (refs, byTreeAndByRefs[1]);
        return byTreeAndByRefs;
    };

    int checked = 0;

    for (size_t c = 0; c < contexts.size(); ++c)
    {
        // Two hosts share the same context. One gets a NaN in the parameter under test, the other
        // that parameter's default.
        ParameterTreeHost withNaN, withDefault;

        for (auto* host : { &withNaN, &withDefault })
            for (const auto& [id, value] : contexts[c])
                host->set (id, value);

        auto& parameters = withNaN.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* spoilt = parameters[i];
            auto* reference = withDefault.getParameters()[i];
            const auto id = dynamic_cast<juce::RangedAudioParameter&> (*spoilt).getParameterID();
            SCOPED_TRACE ("context " + std::to_string (c) + ", " + id.toStdString());

            const auto spoiltWas = spoilt->getValue();
            const auto referenceWas = reference->getValue();
            spoilt->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

            const bool keepsNaN = dynamic_cast<juce::AudioParameterFloat*> (spoilt) != nullptr
                               || dynamic_cast<juce::AudioParameterBool*> (spoilt) != nullptr;
            // Checks per kind that float parameters and switches keep the NaN while others don't.
            // Parameters that do not keep it are put back and skipped.
            ASSERT_EQ (std::isnan (spoilt->getValue()), keepsNaN);

            if (! keepsNaN)
            {
                spoilt->setValueNotifyingHost (spoiltWas);
                continue;
            }

            // The reference parameter goes to its default, so the NaN must translate exactly as
            // the default would.
            reference->setValueNotifyingHost (reference->getDefaultValue());

            const auto got = translateBoth (withNaN.tree);
            const auto expected = translateBoth (withDefault.tree);

            for (size_t way = 0; way < got.size(); ++way)
            {
                SCOPED_TRACE (way == 0 ? "by tree" : "by refs");
                EXPECT_EQ (got[way].wave, expected[way].wave);
                EXPECT_EQ (got[way].modTable, expected[way].modTable);
                EXPECT_EQ (got[way].modRate, expected[way].modRate);

                const auto fields = fieldsOf (got[way]);
                const auto expectedFields = fieldsOf (expected[way]);

                for (size_t f = 0; f < fields.size(); ++f)
                {
                    EXPECT_TRUE (std::isfinite (fields[f])) << fieldNames[f];
                    EXPECT_EQ (fields[f], expectedFields[f]) << fieldNames[f];
                }
            }

            // Both hosts are restored, so the next parameter is tested with only its own NaN in
            // place.
            spoilt->setValueNotifyingHost (spoiltWas);
            reference->setValueNotifyingHost (referenceWas);
            // Counts parameters that kept a NaN, which the closing check expects to be 21 in each
            // of the 4 contexts.
            ++checked;
        }
    }

    // gain, polyphony, eight envelope settings, eight drawbars, morph; two switches.
    EXPECT_EQ (checked, 4 * 21);
}
