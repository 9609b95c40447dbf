#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VelmoraFDS::UI
{
// The text a combo box shows its selected item in. The box asks the look-and-feel to place
// it and pick its font only when it is resized, so a new item (chosen, automated or loaded)
// asks again here: its font then suits the item it shows.
class ComboBoxText : public juce::Label
{
public:
    ComboBoxText() = default;

private:
    void textWasChanged() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxText)
};
} // namespace VelmoraFDS::UI
