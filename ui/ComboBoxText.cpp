#include "ui/ComboBoxText.h"

namespace VelmoraFDS::UI
{
void ComboBoxText::textWasChanged()
{
    // Only once the box has placed it: a new one gets its text before the box takes it in,
    // and a box not sized yet places nothing.
    if (auto* box = dynamic_cast<juce::ComboBox*> (getParentComponent()); box != nullptr && ! getBounds().isEmpty())
        getLookAndFeel().positionComboBoxText (*box, *this);
}
} // namespace VelmoraFDS::UI
