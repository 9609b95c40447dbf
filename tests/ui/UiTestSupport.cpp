#include "UiTestSupport.h"

#include "engine/ParameterIds.h"
#include "ui/ColourTheme.h"

#include <thread>

UiTest::~UiTest()
{
    // Anything a test left posted runs while what it refers to still exists.
    dispatchPendingMessages();
}

void UiTest::setParameter (const juce::String& id, float plain)
{
    auto* parameter = apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

void UiTest::setParameterFromAnotherThread (const juce::String& id, float plain)
{
    auto* parameter = apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    std::thread host ([parameter, plain] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain)); });
    host.join();
}

float UiTest::plainValue (const juce::String& id) const
{
    auto* parameter = apvts.getParameter (id);
    return parameter == nullptr ? -1.0e9f : parameter->convertFrom0to1 (parameter->getValue());
}

void UiTest::selectTheme (int choiceIndex)
{
    setParameter (ParamIds::colorTheme, (float) choiceIndex);
    VelmoraFDS::UI::applyColourTheme (lookAndFeel, apvts);
}

juce::Label* labelChildOf (juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
