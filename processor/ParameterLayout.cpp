/*
 * Builds the plug-in's whole parameter set in one fixed order, which is the order hosts see.
 * Shared ranges and choice lists are set up first, then a builder makes each parameter with the
 * same version in its id and keeps it in call order, with numbered families added in loops. The
 * list goes either straight to tests or moved into the layout the processor's tree is built from.
 */
#include "processor/ParameterLayout.h"

#include "engine/ModWavePresets.h"
#include "engine/ParameterIds.h"


// %02d pads to two digits: index 3 gives "carrierFreeDraw03", while 123 stays
// "carrierFreeDraw123".
juce::String carrierFreeDrawParamId (int index)
{
    return "carrierFreeDraw" + juce::String::formatted ("%02d", index);
}

// Same padding rule as the free-draw ids, so index 7 gives "modOpcode07".
juce::String modOpcodeParamId (int index)
{
    return "modOpcode" + juce::String::formatted ("%02d", index);
}

namespace
{
// Every ParameterID the builder makes carries this one version.
constexpr int parameterVersion = 1;

// Turns a fixed table of UTF-8 texts into a StringArray, keeping the table's order.
template <std::size_t N>
juce::StringArray toStringArray (const std::array<const char*, N>& texts)
{
    juce::StringArray result;
    for (auto* text : texts)
        result.add (juce::String::fromUTF8 (text));
    return result;
}

// Keeps parameters in the order they are added; take moves the whole list out, so it is meant to
// be called once, after the last add.
class LayoutBuilder
{
public:
    void addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersion }, name, range, defaultValue));
    }

    void addInt (const juce::String& id, const juce::String& name, int minValue, int maxValue, int defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, parameterVersion }, name, minValue, maxValue, defaultValue));
    }

    void addBool (const juce::String& id, const juce::String& name, bool defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, parameterVersion }, name, defaultValue));
    }

    void addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
    {
        params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersion }, name, choices, defaultIndex));
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> take() { return std::move (params); }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
};
} // namespace

std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameterList()
{
    const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f, 0.001f, 1.0f };
    // A skew of 0.5 gives short times more of the travel: normalised 0.5 maps to 5 * 0.5^2 = 1.25
    // s.
    const juce::NormalisableRange<float> envelopeTimeRange { 0.0f, 5.0f, 0.001f, 0.5f };
    // A step of 1 keeps polyphony to whole voices from 1 to 32.
    const juce::NormalisableRange<float> voicesRange { 1.0f, 32.0f, 1.0f, 1.0f };
    const juce::NormalisableRange<float> morphRange { -1.0f, 1.0f, 0.001f, 1.0f };

    // A choice parameter holds an index into its list, so reordering a list changes what a stored
    // index means.
    const std::array<const char*, 4> carrierModes { "Additive", "Preset Morph", "Pulse Shape", "Free Draw" };
    const std::array<const char*, 3> carrierPresets { "Triangle", "Sawtooth", "Sine" };
    const std::array<const char*, 7> modWaveTypes { "Triangle", "Sawtooth", "Sine", "Square", "Rise", "Fall", "Custom" };
    const std::array<const char*, 6> modPresetWaveTypes { "Triangle", "Sawtooth", "Sine", "Square", "Rise", "Fall" };
    const std::array<const char*, 3> modRateUses { "LFO", "FM", "OFF" };

    LayoutBuilder b;

    // Each call appends, so moving a line here moves that parameter in the host's order.
    b.addFloat (ParamIds::gain, "Gain", unitRange, 0.5f);
    b.addFloat (ParamIds::polyphony, "Polyphony", voicesRange, 1.0f);
    b.addInt (ParamIds::bendRange, "Bend Range", 0, 24, 2);
    b.addChoice (ParamIds::colorTheme, "Color Theme", toStringArray (colorThemeNames), 0);
    b.addBool (ParamIds::lowpassEnabled, "Lowpass", true);

    b.addFloat (ParamIds::carrierA, "Carrier Attack", envelopeTimeRange, 0.0f);
    b.addFloat (ParamIds::carrierD, "Carrier Decay", envelopeTimeRange, 0.0f);
    b.addFloat (ParamIds::carrierS, "Carrier Sustain", unitRange, 1.0f);
    b.addFloat (ParamIds::carrierR, "Carrier Release", envelopeTimeRange, 0.0f);
    b.addChoice (ParamIds::carrierMode, "Carrier Wave Mode", toStringArray (carrierModes), 0);

    // Drawbar ids use the bare index ("carrierDrawbar0"), not the padded helpers. Only the first
    // drawbar starts full. numDrawbars must not exceed the footage table's eight names.
    for (int i = 0; i < ParamIds::numDrawbars; ++i)
        b.addFloat ("carrierDrawbar" + juce::String (i),
                    "Drawbar " + juce::String::fromUTF8 (drawbarFootageNames[(size_t) i]),
                    unitRange,
                    i == 0 ? 1.0f : 0.0f);

    b.addChoice (ParamIds::carrierPreset, "Carrier Preset", toStringArray (carrierPresets), 0);
    b.addFloat (ParamIds::carrierMorphAmount, "Morph Amount", morphRange, 0.0f);
    b.addInt (ParamIds::carrierPulseWidth, "Pulse Width", 1, 63, 32);

    // Each step runs 0 to 63 and starts at 32, the middle of that range.
    for (int i = 0; i < ParamIds::numFreeDrawSteps; ++i)
        b.addInt (carrierFreeDrawParamId (i), "Free Draw " + juce::String (i), 0, 63, 32);

    b.addFloat (ParamIds::modA, "Mod Attack", envelopeTimeRange, 0.0f);
    b.addFloat (ParamIds::modD, "Mod Decay", envelopeTimeRange, 0.0f);
    b.addFloat (ParamIds::modS, "Mod Sustain", unitRange, 1.0f);
    b.addFloat (ParamIds::modR, "Mod Release", envelopeTimeRange, 0.0f);
    b.addChoice (ParamIds::modWaveType, "Mod Wave Type", toStringArray (modWaveTypes), 0);
    b.addChoice (ParamIds::modLastPresetWaveType, "Mod Last Preset", toStringArray (modPresetWaveTypes), 0);
    b.addBool (ParamIds::modCustomOpcodesActive, "Mod Custom Opcodes Active", false);

    // Opcode defaults come from the triangle preset's row, so custom opcodes start out as that
    // wave. The row must hold at least numModOpcodes entries.
    for (int i = 0; i < ParamIds::numModOpcodes; ++i)
        b.addInt (modOpcodeParamId (i), "Mod Opcode " + juce::String (i), 0, 7,
                  modWavePresets[modWaveTriangle][(size_t) i]);

    // Default index 1 selects "FM".
    b.addChoice (ParamIds::modRateUse, "Mod Rate Use", toStringArray (modRateUses), 1);
    b.addInt (ParamIds::modRate, "Mod Rate", 1, 4095, 256);
    b.addInt (ParamIds::modDepth, "Mod Depth", 0, 63, 0);

    return b.take();
}

// Each parameter is moved out of the list into the layout, which then owns it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    auto list = createParameterList();
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}
