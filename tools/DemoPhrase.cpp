#include "DemoPhrase.h"

juce::MidiMessageSequence makeDemoPhrase()
{
    constexpr int channel = 1;
    constexpr double eighth = 0.25;     // 120 bpm
    constexpr double gate = 0.85;       // slightly detached
    constexpr double start = 0.05;

    struct Step { int note; double eighths; juce::uint8 velocity; };

    // An A minor figure that climbs, falls back through the dominant and lands on the tonic.
    const Step melody[] = {
        { 69, 1, 110 }, { 72, 1, 80 }, { 76, 1, 90 }, { 81, 1, 100 },
        { 79, 1, 105 }, { 76, 1, 80 }, { 72, 1, 85 }, { 76, 1, 80 },
        { 77, 1, 110 }, { 74, 1, 80 }, { 69, 1, 85 }, { 74, 1, 80 },
        { 76, 2, 110 }, { 68, 1, 85 }, { 71, 1, 90 },
    };

    juce::MidiMessageSequence phrase;
    auto t = start;

    for (const auto& step : melody)
    {
        const auto length = step.eighths * eighth;
        phrase.addEvent (juce::MidiMessage::noteOn (channel, step.note, step.velocity).withTimeStamp (t));
        phrase.addEvent (juce::MidiMessage::noteOff (channel, step.note).withTimeStamp (t + length * gate));
        t += length;
    }

    // Final tonic scooped up from a semitone below with the pitch wheel (bend range 2).
    constexpr int centre = 8192;
    constexpr int scoopSteps = 16;
    constexpr double scoopTime = 0.15;
    phrase.addEvent (juce::MidiMessage::pitchWheel (channel, centre - 4096).withTimeStamp (t));
    phrase.addEvent (juce::MidiMessage::noteOn (channel, 69, (juce::uint8) 115).withTimeStamp (t));

    for (int i = 1; i <= scoopSteps; ++i)
    {
        const auto value = centre - 4096 + 4096 * i / scoopSteps;
        phrase.addEvent (juce::MidiMessage::pitchWheel (channel, value).withTimeStamp (t + scoopTime * i / scoopSteps));
    }

    phrase.addEvent (juce::MidiMessage::noteOff (channel, 69).withTimeStamp (t + 1.2));
    phrase.sort();
    return phrase;
}

std::vector<std::pair<juce::String, juce::String>> demoPatch()
{
    // Soft edges so the detached notes do not click, and a release tail to hear.
    return { { "carrierA", "0.005" }, { "carrierR", "0.25" } };
}
