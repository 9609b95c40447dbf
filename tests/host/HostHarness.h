#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

// How one plug-in format is found and how it presents the parameters.
struct FormatCase
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    // Makes the bundle known to the format and returns the identifier to scan.
    std::function<juce::String (juce::AudioPluginFormat&)> prepare;
    // The id a host sees for one of our parameter ids.
    std::function<juce::String (const juce::String&)> hostParameterId;
    // LV2 has no parameter order; the framework's LV2 host sorts by URI.
    bool sortedByHostId;
};

const std::vector<FormatCase>& formatCases();

// Test names and failure messages show the format's name.
void PrintTo (const FormatCase&, std::ostream*);

// One scanned plug-in; instances are made synchronously on the message thread.
class HostedPlugin
{
public:
    explicit HostedPlugin (const FormatCase&);

    bool found() const { return description != nullptr; }
    const juce::String& problem() const { return scanProblem; }
    const juce::PluginDescription& getDescription() const { return *description; }

    // Prepared at hostRate / hostBlock with every bus the plug-in offers enabled, as a host
    // does; or, with enableBuses false, as the format made it, unprepared.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error, bool enableBuses = true) const;

private:
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
    juce::String scanProblem;
};

inline constexpr double hostRate = 48000.0;
inline constexpr int hostBlock = 512;

struct MidiAt
{
    double seconds;
    juce::MidiMessage message;
};

// Renders from the instance's current state and returns output channel 0.
std::vector<float> renderChannel0 (juce::AudioPluginInstance&, const std::vector<MidiAt>& events, double seconds);

// Runs silent blocks so that parameter changes made by the host reach the plug-in.
void processEmptyBlocks (juce::AudioPluginInstance&, int count);

double rmsBetween (const std::vector<float>&, double sampleRate, double fromSeconds, double toSeconds);

// Mean rising-zero-crossing rate between the two times; 0 when there is no signal.
double frequencyBetween (const std::vector<float>&, double sampleRate, double fromSeconds, double toSeconds);

// What a host offers for automation: the plug-in's own parameters, without the
// wrapper's bypass and MIDI-controller stand-ins.
std::vector<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance&);
