#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// A section heading; the look-and-feel recognises the type and draws it bold, with a bar
// on the left and an underline.
class SectionLabel : public juce::Label
{
public:
    SectionLabel();
    // Sets the heading as soon as the label exists, so a section's heading is complete
    // before the controls below it are built.
    explicit SectionLabel (const juce::String& heading);
    ~SectionLabel() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionLabel)
};
} // namespace VelmoraFDS::UI
