#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// A section heading; the look-and-feel recognises the type and draws it bold, with a bar
// on the left and an underline. The owning section sets the text.
class SectionLabel : public juce::Label
{
public:
    SectionLabel();
    ~SectionLabel() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionLabel)
};
} // namespace VelmoraFDS::UI
