#include "processor/ParameterStateTree.h"

#include "processor/RestoreBounds.h"
#include "processor/ValueTextReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

double numberIn (const juce::var& value)
{
    return value.isString() ? readValueText (value.toString()) : (double) value;
}

// What a parameter without a usable child keeps: its value, unless that is itself not a
// number, which a restore must not carry on.
double keptValue (const juce::RangedAudioParameter& parameter)
{
    const auto current = parameter.convertFrom0to1 (parameter.getValue());
    return std::isfinite (current) ? current : parameter.convertFrom0to1 (parameter.getDefaultValue());
}

// XML allows an attribute once per element, but the framework's parser keeps repeats, and
// "base64:value" becomes a second "value": the tree would bind the first and save the last.
bool hasRepeatedProperty (const juce::ValueTree& element, std::vector<const void*>& names)
{
    names.clear();

    // Identifiers are pooled: one address per name.
    for (int i = 0; i < element.getNumProperties(); ++i)
        names.push_back (element.getPropertyName (i).getCharPointer().getAddress());

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) != names.end();
}

// What the next save writes must fit the bounds, and so load back: measured with every
// parameter's value at its longest, since the values are written as they stand then.
bool keepsWithinBounds (const juce::ValueTree& restored, const std::vector<bool>& namesParameter)
{
    const auto xml = restored.createXml();

    if (xml == nullptr)
        return false;

    const auto longestValue = juce::String::repeatedString ("0", longestValueTextLength);
    size_t index = 0;

    for (auto* child : xml->getChildIterator())
        if (namesParameter[index++])
            child->setAttribute (valueProperty, longestValue);

    return fitsRestoreBounds (*xml);
}

bool prepareRestoredTree (juce::AudioProcessorValueTreeState& tree, juce::ValueTree& restored)
{
    const auto& parameters = tree.processor.getParameters();
    std::vector<bool> hasChild ((size_t) parameters.size(), false);
    std::vector<bool> namesParameter ((size_t) restored.getNumChildren(), false);
    std::vector<const void*> names;

    if (hasRepeatedProperty (restored, names))
        return false;

    for (const auto& child : restored)
        if (hasRepeatedProperty (child, names))
            return false;

    for (int i = 0; i < restored.getNumChildren(); ++i)
    {
        auto child = restored.getChild (i);
        auto* parameter = tree.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        namesParameter[(size_t) i] = true;

        const auto index = parameter->getParameterIndex();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            hasChild[(size_t) index] = true;

        if (const auto* value = child.getPropertyPointer (valueProperty))
        {
            const auto number = numberIn (*value);

            // Finite but beyond a float's range still clamps to the parameter's end.
            child.setProperty (valueProperty,
                               std::isfinite (number) ? juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, number)
                                                      : keptValue (*parameter),
                               nullptr);
        }
    }

    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto index = parameter->getParameterIndex();

        if (ranged == nullptr || (juce::isPositiveAndBelow (index, parameters.size()) && hasChild[(size_t) index]))
            continue;

        juce::ValueTree added { parameterType };
        added.setProperty (idProperty, ranged->getParameterID(), nullptr);
        added.setProperty (valueProperty, keptValue (*ranged), nullptr);
        restored.appendChild (added, nullptr);
        namesParameter.push_back (true);
    }

    return keepsWithinBounds (restored, namesParameter);
}

// The framework's switch keeps whatever normalised number a host set (0.898, say), and a
// restore that leaves the switch's state unchanged does not touch it.
void snapSwitches (juce::AudioProcessorValueTreeState& tree)
{
    for (auto* parameter : tree.processor.getParameters())
    {
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
        {
            const auto value = parameter->getValue();

            if (value != 0.0f && value != 1.0f)
                parameter->setValueNotifyingHost (toggle->get() ? 1.0f : 0.0f);
        }
    }
}

// The framework rewrites a child's value only for a parameter that moved since the last
// save, so a text it reads differently ("0.5" for a switch now on, "2.5" for an integer)
// would be written back or not depending on what the processor held before. Each
// parameter's child (the last of its id, as the framework binds them) gets the value in
// force, in a copy taken and put back under the tree's own lock: the framework's timer
// may write values into the tree meanwhile. Put back, it changes no parameter.
void writeValuesInForce (juce::AudioProcessorValueTreeState& tree)
{
    auto state = tree.copyState();
    std::vector<bool> written ((size_t) tree.processor.getParameters().size(), false);

    for (auto i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);
        auto* parameter = tree.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const auto index = parameter->getParameterIndex();

        if (! juce::isPositiveAndBelow (index, (int) written.size()) || written[(size_t) index])
            continue;

        written[(size_t) index] = true;
        child.setProperty (valueProperty, (double) tree.getRawParameterValue (parameter->getParameterID())->load(), nullptr);
    }

    tree.replaceState (state);
}

juce::ValueTree copyStateForSaving (juce::AudioProcessorValueTreeState& tree)
{
    auto state = tree.copyState();

    for (auto child : state)
    {
        if (const auto* value = child.getPropertyPointer (valueProperty))
        {
            if (value->isDouble() && ! std::isfinite ((double) *value))
            {
                const auto number = (double) *value;
                child.setProperty (valueProperty, std::isnan (number) ? "nan" : (number > 0 ? "inf" : "-inf"), nullptr);
            }
        }
    }

    return state;
}
} // namespace

std::unique_ptr<juce::XmlElement> createStateXml (juce::AudioProcessorValueTreeState& tree)
{
    const auto state = copyStateForSaving (tree);
    return state.isValid() ? state.createXml() : nullptr;
}

bool replaceParameterState (juce::AudioProcessorValueTreeState& tree, juce::ValueTree restored)
{
    if (! prepareRestoredTree (tree, restored))
        return false;

    tree.replaceState (restored);
    snapSwitches (tree);
    writeValuesInForce (tree);
    return true;
}

bool replaceParameterStateFromXml (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document)
{
    if (! document.hasTagName (tree.state.getType().toString()) || ! binaryValuesFitRestoreBounds (document))
        return false;

    const auto restored = juce::ValueTree::fromXml (document);
    return restored.isValid() && replaceParameterState (tree, restored);
}
