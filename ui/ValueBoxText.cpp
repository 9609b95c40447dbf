#include "ui/ValueBoxText.h"

#include <utility>

namespace VelmoraFDS::UI
{
namespace
{
bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

template <typename CharPointer>
int skipDigits (CharPointer& p)
{
    int count = 0;

    for (; isAsciiDigit (*p); ++p)
        ++count;

    return count;
}

template <typename CharPointer>
void skipSign (CharPointer& p)
{
    if (*p == '+' || *p == '-')
        ++p;
}
} // namespace

bool isPlainDecimalNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    skipSign (p);
    auto mantissaDigits = skipDigits (p);

    if (*p == '.')
    {
        ++p;
        mantissaDigits += skipDigits (p);
    }

    // No exponent: the integer boxes and the boxes without a parameter would read "1e3" as 1.
    return mantissaDigits > 0 && p.isEmpty();
}

void keepValueForTextThatIsNoNumber (juce::Slider& slider)
{
    auto reading = std::move (slider.valueFromTextFunction);

    // The function lives in the slider, so the reference cannot outlive it.
    slider.valueFromTextFunction = [&slider, reading = std::move (reading)] (const juce::String& text)
    {
        if (! isPlainDecimalNumber (text))
            return slider.getValue();

        // A plain decimal number reads here as the slider's own reading would read it.
        return reading != nullptr ? reading (text) : text.getDoubleValue();
    };
}
} // namespace VelmoraFDS::UI
