/*
 * Resolves each parameter of the tree to a typed pointer once, at construction, so that readers on
 * the audio thread skip the id search. Every lookup goes through find, which yields null for an
 * unknown id or for a parameter of another class. The three families are filled in index order
 * from the numbered ids.
 */
#include "engine/ParameterRefs.h"

#include "engine/ParameterIds.h"

namespace
{
template <typename ParameterType>
ParameterType* find (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    // dynamic_cast gives null, rather than a wrongly typed pointer, when the id names a parameter
    // of another class. A null from getParameter for an unknown id passes through the cast
    // unchanged.
    return dynamic_cast<ParameterType*> (tree.getParameter (id));
}
} // namespace

ParameterRefs::ParameterRefs (juce::AudioProcessorValueTreeState& tree)
{
    using Float = juce::AudioParameterFloat;
    using Int = juce::AudioParameterInt;
    using Choice = juce::AudioParameterChoice;
    using Bool = juce::AudioParameterBool;

    gain = find<Float> (tree, ParamIds::gain);
    polyphony = find<Float> (tree, ParamIds::polyphony);
    bendRange = find<Int> (tree, ParamIds::bendRange);
    colorTheme = find<Choice> (tree, ParamIds::colorTheme);
    lowpassEnabled = find<Bool> (tree, ParamIds::lowpassEnabled);

    carrierA = find<Float> (tree, ParamIds::carrierA);
    carrierD = find<Float> (tree, ParamIds::carrierD);
    carrierS = find<Float> (tree, ParamIds::carrierS);
    carrierR = find<Float> (tree, ParamIds::carrierR);
    carrierMode = find<Choice> (tree, ParamIds::carrierMode);
    // The loop bounds come from the ParamIds counts, while the arrays in ParameterRefs have fixed
    // sizes of 8, 64 and 32. The two must agree, or the index runs past the array.
    for (int i = 0; i < ParamIds::numDrawbars; ++i)
        carrierDrawbar[(size_t) i] = find<Float> (tree, ParamIds::carrierDrawbar (i));
    carrierPreset = find<Choice> (tree, ParamIds::carrierPreset);
    carrierMorphAmount = find<Float> (tree, ParamIds::carrierMorphAmount);
    carrierPulseWidth = find<Int> (tree, ParamIds::carrierPulseWidth);
    for (int i = 0; i < ParamIds::numFreeDrawSteps; ++i)
        carrierFreeDraw[(size_t) i] = find<Int> (tree, ParamIds::carrierFreeDraw (i));

    modA = find<Float> (tree, ParamIds::modA);
    modD = find<Float> (tree, ParamIds::modD);
    modS = find<Float> (tree, ParamIds::modS);
    modR = find<Float> (tree, ParamIds::modR);
    modWaveType = find<Choice> (tree, ParamIds::modWaveType);
    modLastPresetWaveType = find<Choice> (tree, ParamIds::modLastPresetWaveType);
    modCustomOpcodesActive = find<Bool> (tree, ParamIds::modCustomOpcodesActive);
    for (int i = 0; i < ParamIds::numModOpcodes; ++i)
        modOpcode[(size_t) i] = find<Int> (tree, ParamIds::modOpcode (i));
    modRateUse = find<Choice> (tree, ParamIds::modRateUse);
    modRate = find<Int> (tree, ParamIds::modRate);
    modDepth = find<Int> (tree, ParamIds::modDepth);
}
