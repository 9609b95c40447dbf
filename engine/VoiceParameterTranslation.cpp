/*
 * Copies the scalar voice settings (bend range, gain, modulation depth, both envelopes and the
 * lowpass switch) from the parameters into VoiceParameters. One template does the work for both
 * entry points. With ResolvedParameterSource it reads the cached pointers, and with
 * TreeParameterSource it searches the tree by id. A missing parameter sets its field to the
 * fallback passed to value, not to the default in VoiceParameters.
 */
#include "engine/VoiceParameterTranslation.h"

#include "engine/ParameterSource.h"
#include "engine/ParameterIds.h"

namespace
{
template <typename Source>
void translate (const Source& source, VoiceParameters& voiceParams)
{
    using ParameterRead::value;
    using R = ParameterRefs;

    // Bend range is clamped to 0..24 semitones. A missing bend-range parameter gives 0, not
    // VoiceParameters' default of 2.
    voiceParams.bendRange = (float) juce::jlimit (0, 24, value (source.get (&R::bendRange, ParamIds::bendRange), 0));
    voiceParams.gain = juce::jlimit (0.0f, 1.0f, value (source.get (&R::gain, ParamIds::gain), 0.0f));
    // The clamp to 0..63 keeps the depth within its 6-bit range whatever the parameter allows.
    voiceParams.modDepth = juce::jlimit (0, 63, value (source.get (&R::modDepth, ParamIds::modDepth), 0));

    // Envelope times pass through as the parameters give them; only sustain levels are clamped.
    auto& carrier = voiceParams.carrierAdsr;
    carrier.attack = value (source.get (&R::carrierA, ParamIds::carrierA), 0.0f);
    carrier.decay = value (source.get (&R::carrierD, ParamIds::carrierD), 0.0f);
    carrier.sustain = juce::jlimit (0.0f, 1.0f, value (source.get (&R::carrierS, ParamIds::carrierS), 0.0f));
    carrier.release = value (source.get (&R::carrierR, ParamIds::carrierR), 0.0f);

    auto& mod = voiceParams.modAdsr;
    mod.attack = value (source.get (&R::modA, ParamIds::modA), 0.0f);
    mod.decay = value (source.get (&R::modD, ParamIds::modD), 0.0f);
    mod.sustain = juce::jlimit (0.0f, 1.0f, value (source.get (&R::modS, ParamIds::modS), 0.0f));
    mod.release = value (source.get (&R::modR, ParamIds::modR), 0.0f);

    // The one field that keeps its previous value when its parameter is absent.
    if (auto* lowpass = source.get (&R::lowpassEnabled, ParamIds::lowpassEnabled))
        voiceParams.lowpassEnabled = value (lowpass, voiceParams.lowpassEnabled);
}
} // namespace

void updateVoiceParameters (const ParameterRefs& params, VoiceParameters& voiceParams)
{
    translate (ResolvedParameterSource { params }, voiceParams);
}

void updateVoiceParameters (juce::AudioProcessorValueTreeState& tree, VoiceParameters& voiceParams)
{
    translate (TreeParameterSource { tree }, voiceParams);
}
