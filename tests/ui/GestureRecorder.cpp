/*
 * Records, as a processor listener, every gesture begin, value change and gesture end with the
 * parameter's ID, under a lock because the processor can call from any thread. The query methods
 * take a copy under that lock and filter it by parameter. join renders the result as words and can
 * merge runs of value changes, so tests compare gesture shapes however many changes a drag sent.
 */
#include "GestureRecorder.h"

#include <algorithm>

namespace
{
// One word per kind; "?" only for a value outside the three enumerators.
const char* wordFor (ParameterEvent::Kind kind)
{
    switch (kind)
    {
        case ParameterEvent::Kind::gestureBegin: return "begin";
        case ParameterEvent::Kind::valueChange:  return "change";
        case ParameterEvent::Kind::gestureEnd:   return "end";
    }

    return "?";
}

std::string join (const std::vector<ParameterEvent>& events, bool mergeChanges)
{
    std::string text;
    const ParameterEvent* previous = nullptr;

    for (const auto& e : events)
    {
        // previous moves on with every event, skipped ones included, so a run of any length
        // collapses to one word: begin change change end becomes begin change end.
        const auto repeatedChange = mergeChanges && previous != nullptr
                                 && previous->kind == ParameterEvent::Kind::valueChange
                                 && e.kind == ParameterEvent::Kind::valueChange;
        previous = &e;

        if (repeatedChange)
            continue;

        if (! text.empty())
            text += ' ';

        text += wordFor (e.kind);
    }

    return text;
}
} // namespace

GestureRecorder::GestureRecorder (juce::AudioProcessor& p)
    : processor (p)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        // Parameters without an ID fall back to their index as text; the list follows
        // getParameters order, so a callback's index finds its ID.
        idsByIndex.add (withId != nullptr ? withId->getParameterID() : juce::String (parameter->getParameterIndex()));
    }

    // Registered only after the ID list is complete.
    processor.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    // Unregistered so the processor stops calling this recorder once it is gone.
    processor.removeListener (this);
}

std::vector<ParameterEvent> GestureRecorder::events() const
{
    // Returns a copy, so callers read it without holding the lock.
    const juce::ScopedLock sl (lock);
    return recorded;
}

std::vector<ParameterEvent> GestureRecorder::eventsFor (const juce::String& parameterId) const
{
    std::vector<ParameterEvent> result;

    for (const auto& e : events())
        if (e.parameterId == parameterId)
            result.push_back (e);

    return result;
}

std::string GestureRecorder::sequenceFor (const juce::String& parameterId) const
{
    return join (eventsFor (parameterId), false);
}

std::string GestureRecorder::gestureShapeFor (const juce::String& parameterId) const
{
    return join (eventsFor (parameterId), true);
}

std::vector<float> GestureRecorder::valuesFor (const juce::String& parameterId) const
{
    std::vector<float> values;

    for (const auto& e : eventsFor (parameterId))
        if (e.kind == ParameterEvent::Kind::valueChange)
            values.push_back (e.normalisedValue);

    return values;
}

std::vector<juce::String> GestureRecorder::touchedParameters() const
{
    std::vector<juce::String> ids;

    for (const auto& e : events())
        if (std::find (ids.begin(), ids.end(), e.parameterId) == ids.end())
            ids.push_back (e.parameterId);

    return ids;
}

void GestureRecorder::clear()
{
    const juce::ScopedLock sl (lock);
    recorded.clear();
}

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    record (parameterIndex, ParameterEvent::Kind::valueChange, newValue);
}

void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    record (parameterIndex, ParameterEvent::Kind::gestureBegin, -1.0f);
}

void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    record (parameterIndex, ParameterEvent::Kind::gestureEnd, -1.0f);
}

void GestureRecorder::record (int parameterIndex, ParameterEvent::Kind kind, float value)
{
    if (kind != ParameterEvent::Kind::valueChange)
        if (auto* parameter = processor.getParameters()[parameterIndex])
            value = parameter->getValue();

    // The lock covers only the append, since callbacks can arrive from several threads.
    const juce::ScopedLock sl (lock);
    recorded.push_back ({ idsByIndex[parameterIndex], kind, value });
}
