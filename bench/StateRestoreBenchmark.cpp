#include <benchmark/benchmark.h>

#include "bench/BenchTemporaryHome.h"
#include "processor/NewProjectAudioProcessor.h"
#include "tests/LargestRestoredDocument.h"

#include <string>

// What a restored state costs on the host's thread: the restore itself, and every save
// the host asks for afterwards, since whatever the state carried is written again.
namespace
{
juce::MemoryBlock stateBlock (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block;
}

// What the plug-in writes itself, for scale.
juce::MemoryBlock theProcessorsOwnState()
{
    NewProjectAudioProcessor source;
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

juce::MemoryBlock largestRestoredState()
{
    NewProjectAudioProcessor source;
    return stateBlock (*largestRestoredDocument (source));
}

// A hostile state: 50,000 unknown attributes on the root, about 540 KB. Written as text:
// the framework's element would take seconds to gather them.
juce::MemoryBlock stateWithFiftyThousandRootAttributes()
{
    NewProjectAudioProcessor source;
    auto text = source.apvts.copyState().createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    std::string attributes;

    for (int i = 0; i < 50000; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";

    text.insert (text.find ("<PARAMS") + 7, attributes);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (text)), block);
    return block;
}

void reportKept (benchmark::State& state, NewProjectAudioProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    state.counters["savedBytes"] = (double) saved.getSize();
    state.counters["keptChildren"] = (double) p.apvts.state.getNumChildren();
}

using StateMaker = juce::MemoryBlock (*)();

void saveAfterRestoring (benchmark::State& state, StateMaker makeState)
{
    const auto block = makeState();
    NewProjectAudioProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        p.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    reportKept (state, p);
}

void restore (benchmark::State& state, StateMaker makeState)
{
    const auto block = makeState();
    NewProjectAudioProcessor p;

    for (auto _ : state)
        p.setStateInformation (block.getData(), (int) block.getSize());

    reportKept (state, p);
}
} // namespace

BENCHMARK_CAPTURE (saveAfterRestoring, theProcessorsOwnState, &theProcessorsOwnState)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (restore, theProcessorsOwnState, &theProcessorsOwnState)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (saveAfterRestoring, theLargestStateKept, &largestRestoredState)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (restore, theLargestStateKept, &largestRestoredState)->Unit (benchmark::kMillisecond);
// Seconds per save where such a state is kept: one iteration is enough to show it.
BENCHMARK_CAPTURE (saveAfterRestoring, fiftyThousandRootAttributes, &stateWithFiftyThousandRootAttributes)
    ->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK_CAPTURE (restore, fiftyThousandRootAttributes, &stateWithFiftyThousandRootAttributes)->Unit (benchmark::kMillisecond);
