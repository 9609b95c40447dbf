/*
 * Listens to each parameter the processor holds when built, counting every value change; the
 * destructor unhooks from that same list.
 */
#include "processor/ParameterChangeCounter.h"

ParameterChangeCounter::ParameterChangeCounter (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterChangeCounter::~ParameterChangeCounter()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}
