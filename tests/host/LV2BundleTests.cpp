/*
 * Checks the built LV2 bundle's dsp.ttl, found under the folder named by VELMORA_LV2_BUNDLE.
 * portsOf cuts each port's bracketed description out of the Turtle text, and the test counts audio
 * ports by class, expecting exactly two outputs, neither marked connectionOptional, and no audio
 * input.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace
{
// The port descriptions of the bundle's dsp.ttl, each the text between its brackets.
std::vector<juce::String> portsOf (const juce::String& turtle)
{
    std::vector<juce::String> ports;
    const auto start = turtle.indexOf ("lv2:port [");

    if (start < 0)
        return ports;

    int depth = 0, from = -1;

    for (int i = start; i < turtle.length(); ++i)
    {
        const auto c = turtle[i];

        // Only the outermost '[' sets from, and only its matching ']' ends a port, so nested blank
        // nodes stay inside it; e.g. "[ a [ b ] ], [ c ] ." yields " a [ b ] " and " c ", and the
        // '.' outside brackets ends the scan.
        if (c == '[' && depth++ == 0)
            from = i + 1;
        else if (c == ']' && depth > 0 && --depth == 0)
            ports.push_back (turtle.substring (from, i));
        else if (c == '.' && depth == 0)
            break;
    }

    return ports;
}
} // namespace

TEST (LV2Bundle, DeclaresTwoRequiredAudioOutputsAndNoAudioInput)
{
    const auto dsp = juce::File (juce::String::fromUTF8 (VELMORA_LV2_BUNDLE)).getChildFile ("dsp.ttl");
    ASSERT_TRUE (dsp.existsAsFile()) << dsp.getFullPathName();

    const auto ports = portsOf (dsp.loadFileAsString());
    ASSERT_FALSE (ports.empty()) << "no ports found in " << dsp.getFullPathName();

    int outputs = 0, inputs = 0;

    for (const auto& port : ports)
    {
        if (! port.contains ("lv2:AudioPort"))
            continue;

        if (port.contains ("lv2:InputPort"))
            ++inputs;

        if (port.contains ("lv2:OutputPort"))
        {
            ++outputs;
            EXPECT_FALSE (port.contains ("lv2:connectionOptional")) << "a host may leave this output unconnected:\n" << port;
        }
    }

    EXPECT_EQ (outputs, 2);
    EXPECT_EQ (inputs, 0);
}
