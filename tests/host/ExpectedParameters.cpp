/*
 * Builds, independently of the plug-in, the ordered list of automatable parameter ids and display
 * names a host should show: ten fixed entries, eight drawbars, three carrier entries, sixty-four
 * free-draw points, seven modulator entries, thirty-two opcodes and three rate and depth entries,
 * 127 in all.
 */
#include "ExpectedParameters.h"

std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> list {
        { "gain", "Gain" },
        { "polyphony", "Polyphony" },
        { "bendRange", "Bend Range" },
        { "colorTheme", "Color Theme" },
        { "lowpassEnabled", "Lowpass" },
        { "carrierA", "Carrier Attack" },
        { "carrierD", "Carrier Decay" },
        { "carrierS", "Carrier Sustain" },
        { "carrierR", "Carrier Release" },
        { "carrierMode", "Carrier Wave Mode" },
    };

    // Each drawbar's name takes its footage by index: i = 2 gives id carrierDrawbar2 and name
    // "Drawbar 2 2/3'".
    const char* footages[] { "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1 1/7'", "1'" };
    for (int i = 0; i < 8; ++i)
        list.push_back ({ "carrierDrawbar" + juce::String (i), juce::String ("Drawbar ") + footages[i] });

    list.push_back ({ "carrierPreset", "Carrier Preset" });
    list.push_back ({ "carrierMorphAmount", "Morph Amount" });
    list.push_back ({ "carrierPulseWidth", "Pulse Width" });

    // Ids are padded to two digits but names are not: i = 5 gives carrierFreeDraw05 and "Free Draw
    // 5"; the opcodes below follow the same rule.
    for (int i = 0; i < 64; ++i)
        list.push_back ({ "carrierFreeDraw" + juce::String (i).paddedLeft ('0', 2), "Free Draw " + juce::String (i) });

    list.push_back ({ "modA", "Mod Attack" });
    list.push_back ({ "modD", "Mod Decay" });
    list.push_back ({ "modS", "Mod Sustain" });
    list.push_back ({ "modR", "Mod Release" });
    list.push_back ({ "modWaveType", "Mod Wave Type" });
    list.push_back ({ "modLastPresetWaveType", "Mod Last Preset" });
    list.push_back ({ "modCustomOpcodesActive", "Mod Custom Opcodes Active" });

    for (int i = 0; i < 32; ++i)
        list.push_back ({ "modOpcode" + juce::String (i).paddedLeft ('0', 2), "Mod Opcode " + juce::String (i) });

    list.push_back ({ "modRateUse", "Mod Rate Use" });
    list.push_back ({ "modRate", "Mod Rate" });
    list.push_back ({ "modDepth", "Mod Depth" });

    return list;
}
