#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// What a host sees of parameter edits: gesture begins and ends and value changes (with
// host notification), per parameter, in the order they arrive.
struct ParameterEvent
{
    enum class Kind
    {
        gestureBegin,
        valueChange,
        gestureEnd
    };

    juce::String parameterId;
    Kind kind;
    float normalisedValue; // the new value for valueChange, the value at that moment otherwise
};

// Listens to a processor the way a host does. Thread-safe: hosts automate from their own
// threads, so events may arrive from any thread.
class GestureRecorder final : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& processor);
    ~GestureRecorder() override;

    std::vector<ParameterEvent> events() const;
    std::vector<ParameterEvent> eventsFor (const juce::String& parameterId) const;

    // One word per event, "begin", "change" or "end", separated by spaces.
    std::string sequenceFor (const juce::String& parameterId) const;

    // The same with each run of changes merged into one "change": a single user drag is
    // "begin change end" however many values it passed through.
    std::string gestureShapeFor (const juce::String& parameterId) const;

    // The normalised values of the parameter's value changes, in order.
    std::vector<float> valuesFor (const juce::String& parameterId) const;

    // Ids with at least one event, in the order of their first event.
    std::vector<juce::String> touchedParameters() const;

    void clear();

    GestureRecorder (const GestureRecorder&) = delete;
    GestureRecorder& operator= (const GestureRecorder&) = delete;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    void record (int parameterIndex, ParameterEvent::Kind kind, float value);

    juce::AudioProcessor& processor;
    juce::StringArray idsByIndex;
    mutable juce::CriticalSection lock;
    std::vector<ParameterEvent> recorded;
};
