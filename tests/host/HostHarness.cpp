/*
 * Turns each format case into a scanned plug-in and gives tests the tools to drive it. A case
 * makes the format and prepares the bundle, HostedPlugin scans it once into a description, and
 * createInstance builds instances at hostRate and hostBlock. renderChannel0 feeds timed MIDI
 * through whole blocks and keeps output channel 0, which rmsBetween and frequencyBetween then
 * measure. processEmptyBlocks reuses the renderer with no events so that queued parameter changes
 * are applied.
 */
#include "HostHarness.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::File bundle (const char* path)
{
    return juce::File (juce::String::fromUTF8 (path));
}

juce::String vst3ParameterId (const juce::String& id)
{
    // The wrapper hashes each id and clears the top bit for host compatibility.
    return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
}

juce::String lv2ParameterId (const juce::String& id)
{
    // The framework's LV2 host marks patch parameters with "des:" before their URI.
    return "des:" + juce::String (VELMORA_LV2_URI) + ":" + id;
}
} // namespace

const std::vector<FormatCase>& formatCases()
{
    // Built once on first call, so the returned reference stays valid for the whole run; VST3
    // scans the bundle path directly, while LV2 scans the bundle's folder and is then asked for by
    // URI.
    static const std::vector<FormatCase> cases {
        { "VST3",
          [] { return std::unique_ptr<juce::AudioPluginFormat> (std::make_unique<juce::VST3PluginFormat>()); },
          [] (juce::AudioPluginFormat&) { return bundle (VELMORA_VST3_BUNDLE).getFullPathName(); },
          vst3ParameterId,
          false },
        { "LV2",
          [] { return std::unique_ptr<juce::AudioPluginFormat> (std::make_unique<juce::LV2PluginFormat>()); },
          [] (juce::AudioPluginFormat& format)
          {
              // The framework's LV2 host needs an absolute folder; it finds plug-ins by URI.
              format.searchPathsForPlugins (juce::FileSearchPath (bundle (VELMORA_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                            false, false);
              return juce::String (VELMORA_LV2_URI);
          },
          lv2ParameterId,
          true },
    };
    return cases;
}

void PrintTo (const FormatCase& formatCase, std::ostream* os)
{
    *os << formatCase.name;
}

HostedPlugin::HostedPlugin (const FormatCase& formatCase)
    : format (formatCase.makeFormat())
{
    const auto identifier = formatCase.prepare (*format);

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, identifier);

    // Zero or several matches leave description null, so found() is false and createInstance hands
    // back this message as its error.
    if (types.size() != 1)
    {
        scanProblem = juce::String (formatCase.name) + " scan of " + identifier + " found " + juce::String (types.size())
                      + " plug-ins instead of one";
        return;
    }

    description = std::make_unique<juce::PluginDescription> (*types[0]);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (juce::String& error, bool enableBuses) const
{
    if (description == nullptr)
    {
        error = scanProblem;
        return nullptr;
    }

    auto instance = format->createInstanceFromDescription (*description, hostRate, hostBlock, error);
    if (instance != nullptr && enableBuses)
    {
        // As a host does: buses the plug-in does not enable by default (LV2 marks them
        // connectionOptional) stay off otherwise.
        instance->enableAllBuses();
        instance->setNonRealtime (true);
        instance->prepareToPlay (hostRate, hostBlock);
    }
    return instance;
}

std::vector<float> renderChannel0 (juce::AudioPluginInstance& instance, const std::vector<MidiAt>& events, double seconds)
{
    // Renders in whole blocks but keeps exactly total samples: 1.5 s is 72000 samples, 141 blocks,
    // the last contributing only 320.
    const auto total = (int) std::lround (seconds * hostRate);
    // At least one channel, so channel 0 exists even when the plug-in reports none.
    const auto channels = std::max ({ 1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (channels, hostBlock);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve ((size_t) total);

    for (int start = 0; start < total; start += hostBlock)
    {
        midi.clear();
        for (const auto& e : events)
        {
            // Each event lands in the block holding its sample, at its offset there: 0.1 s is
            // sample 4800, block 4608, offset 192; events at or past total are dropped.
            const auto at = (int) std::lround (e.seconds * hostRate);
            if (at >= start && at < start + hostBlock)
                midi.addEvent (e.message, at - start);
        }

        buffer.clear();
        instance.processBlock (buffer, midi);

        const auto n = std::min (hostBlock, total - start);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    return out;
}

void processEmptyBlocks (juce::AudioPluginInstance& instance, int count)
{
    // Two blocks is 1024 / 48000 s, which renders back to exactly 1024 samples.
    renderChannel0 (instance, {}, count * hostBlock / hostRate);
}

double rmsBetween (const std::vector<float>& samples, double sampleRate, double fromSeconds, double toSeconds)
{
    const auto from = std::min (samples.size(), (size_t) (fromSeconds * sampleRate));
    const auto to = std::min (samples.size(), (size_t) (toSeconds * sampleRate));
    if (to <= from)
        return 0.0;

    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) (to - from));
}

double frequencyBetween (const std::vector<float>& samples, double sampleRate, double fromSeconds, double toSeconds)
{
    const auto from = std::min (samples.size(), (size_t) (fromSeconds * sampleRate));
    const auto to = std::min (samples.size(), (size_t) (toSeconds * sampleRate));
    // An empty or reversed window, or one of fewer than three samples, yields 0.
    if (to <= from + 2)
        return 0.0;

    // Crossings are taken about the mean, so a DC offset does not shift them.
    double mean = 0.0;
    for (auto i = from; i < to; ++i)
        mean += samples[i];
    mean /= (double) (to - from);

    const auto level = rmsBetween (samples, sampleRate, fromSeconds, toSeconds);
    if (level < 1.0e-4)
        return 0.0;

    // Hysteresis keeps the small wavetable steps near zero from counting twice.
    const auto hysteresis = 0.25 * level;
    bool armed = false;
    int crossings = 0;
    double first = 0.0, last = 0.0;

    for (auto i = from + 1; i < to; ++i)
    {
        const auto previous = samples[i - 1] - mean;
        const auto current = samples[i] - mean;

        // A crossing counts only after the signal has gone below minus the hysteresis, and
        // counting one disarms until it does so again.
        if (current < -hysteresis)
            armed = true;

        if (armed && previous < 0.0 && current >= 0.0)
        {
            // Linear interpolation gives the sub-sample time: previous -0.2 and current 0.6 put
            // the crossing a quarter of the way past i - 1.
            const auto t = (double) (i - 1) + previous / (previous - current);
            if (crossings == 0)
                first = t;
            last = t;
            ++crossings;
            armed = false;
        }
    }

    if (crossings < 2)
        return 0.0;

    // Whole periods between the first and last crossing over their span, ignoring partial cycles
    // at the ends: 11 crossings 1200 samples apart at 48000 Hz give 400 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

std::vector<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    // Keeps the instance's order, which the parameter tests compare index by index;
    // non-automatable parameters and the bypass are skipped.
    for (auto* p : instance.getParameters())
        if (p->isAutomatable() && p != instance.getBypassParameter())
            result.push_back (p);
    return result;
}
