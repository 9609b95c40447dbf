#include "ui/SectionLabel.h"

namespace VelmoraFDS::UI
{
SectionLabel::SectionLabel()
    : juce::Label ({}, {})
{
    setJustificationType (juce::Justification::centredLeft);
    // The height only: the look-and-feel draws the heading bold.
    setFont (juce::Font (17.0f, juce::Font::plain));
}

SectionLabel::SectionLabel (const juce::String& heading)
    : SectionLabel()
{
    setText (heading, juce::dontSendNotification);
}

SectionLabel::~SectionLabel() = default;
} // namespace VelmoraFDS::UI
