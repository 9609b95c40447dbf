#include "processor/ValueTextReader.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// As many significant digits as the framework's reader keeps; later ones are dropped.
constexpr int maxKeptDigits = 18;

// Far beyond any double's decimal range, yet small enough that no sum overflows.
constexpr std::int64_t exponentLimit = 999999;

void appendExponent (std::array<char, 48>& buffer, std::size_t& length, std::int64_t exponent)
{
    exponent = juce::jlimit (-exponentLimit, exponentLimit, exponent);
    buffer[length++] = 'e';

    if (exponent < 0)
    {
        buffer[length++] = '-';
        exponent = -exponent;
    }

    char digits[8];
    std::size_t count = 0;

    do
    {
        digits[count++] = (char) ('0' + (char) (exponent % 10));
        exponent /= 10;
    } while (exponent > 0);

    while (count > 0)
        buffer[length++] = digits[--count];
}
} // namespace

double readValueText (const juce::String& text)
{
    auto t = text.getCharPointer().findEndOfWhitespace();

    // Sign, kept digits with the point where it stood, exponent: the framework's own
    // intermediate form, which its reader then turns into the same double.
    std::array<char, 48> buffer {};
    std::size_t length = 0;

    if (*t == '-' || *t == '+')
        buffer[length++] = (char) t.getAndAdvance();

    const auto first = *t;

    // "nan" and "inf": the framework's reader looks at three letters and stops.
    if (first == 'n' || first == 'N' || first == 'i' || first == 'I')
        return text.getDoubleValue();

    const auto digitsStart = length;
    int keptDigits = 0;
    std::int64_t extraExponent = 0;
    bool pointFound = false, leadingZeros = false;

    for (;;)
    {
        if (t.isDigit())
        {
            const auto digit = (char) t.getAndAdvance();

            if (keptDigits >= maxKeptDigits)
            {
                // An integer digit that is not kept still scales the number.
                if (! pointFound && extraExponent < exponentLimit)
                    ++extraExponent;

                continue;
            }

            if (! pointFound && keptDigits == 0 && digit == '0')
            {
                leadingZeros = true;
                continue;
            }

            buffer[length++] = digit;
            ++keptDigits;
        }
        else if (! pointFound && *t == '.')
        {
            ++t;
            buffer[length++] = '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (keptDigits == 0)
    {
        if (! leadingZeros)
            return 0.0;

        // One zero keeps the framework's distinction between "0e400" and "e400".
        std::copy_backward (buffer.begin() + (std::ptrdiff_t) digitsStart, buffer.begin() + (std::ptrdiff_t) length,
                            buffer.begin() + (std::ptrdiff_t) length + 1);
        buffer[digitsStart] = '0';
        ++length;
    }

    if (*t == 'e' || *t == 'E')
    {
        ++t;
        bool negative = false;

        if (*t == '-' || *t == '+')
            negative = t.getAndAdvance() == '-';

        std::int64_t exponent = 0;

        while (t.isDigit())
        {
            const auto digit = (std::int64_t) (t.getAndAdvance() - '0');

            if (exponent <= exponentLimit)
                exponent = exponent * 10 + digit;
        }

        appendExponent (buffer, length, extraExponent + (negative ? -exponent : exponent));
    }
    else if (extraExponent > 0)
    {
        appendExponent (buffer, length, extraExponent);
    }

    buffer[length] = 0;
    return juce::CharacterFunctions::getDoubleValue (juce::CharPointer_ASCII (buffer.data()));
}
