/*
 * Checks that readValueText turns value text into the same double that
 * juce::String::getDoubleValue gives, bit for bit. The first test builds every text the plug-in's
 * parameters can write, one per legal step of each parameter. The second feeds a fixed list of
 * edge-case texts and twenty thousand random ones. The third uses exponents or digit runs far
 * outside a double's range, which must come out as infinity or zero with the right sign. All three
 * compare through sameNumber.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/ValueTextReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace
{
// Same double, bit for bit; any NaN equals any NaN (the framework's is always the quiet one).
bool sameNumber (double a, double b)
{
    // NaNs are settled here because a NaN never compares equal, and two NaNs may differ in sign or
    // payload bits.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);

    // Comparing bytes rather than using == tells 0.0 from -0.0, so "-0" and "-0.000" must read as
    // negative zero, just as the framework reads them.
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Every value each parameter can hold: its legal steps, as the framework snaps them.
std::set<float> legalValues (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // Counts the intervals across the range, rounded to absorb float error. For example, a range
    // of 0 to 1 with interval 0.01 gives 100 steps and 101 candidate values.
    const auto steps = (int) std::lround ((range.end - range.start) / range.interval);
    std::set<float> values;

    // Each step is taken to 0..1 and back, so it lands exactly where the framework's snapping puts
    // it. The set drops steps that snap to the same float.
    for (int step = 0; step <= steps; ++step)
        values.insert (range.convertFrom0to1 (range.convertTo0to1 (range.start + (float) step * range.interval)));

    return values;
}
} // namespace

TEST (StateValueText, EveryTextThePluginWritesReadsAsWithTheFrameworksReader)
{
    ScopedTemporaryHome home;
    NewProjectAudioProcessor p;
    int texts = 0;

    for (auto* parameter : p.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);

        for (const auto value : legalValues (ranged))
        {
            // The parameter tree stores a parameter's value as a double and writes it so.
            const auto text = juce::var ((double) value).toString();
            // The text goes through both readers, and the two results must match.
            const auto read = readValueText (text);

            // Both readers must give the same double, and that double narrowed to float must equal
            // the step. A value written to the state therefore comes back unchanged.
            ASSERT_TRUE (sameNumber (read, text.getDoubleValue())) << ranged.getParameterID() << " " << text;
            ASSERT_EQ ((float) read, value) << ranged.getParameterID() << " " << text;
            ++texts;
        }
    }

    // Guards against the loop quietly checking too few texts, for example if no parameter had any
    // steps.
    EXPECT_GT (texts, 40000);
}

TEST (StateValueText, OrdinaryTextsReadAsWithTheFrameworksReader)
{
    const char* const texts[] = {
        "", " ", "0", "-0", "+0", "0.", "-0.", ".", "-.", ".5", "-.5", "5.", "007", "-007.50",
        "0.000", "-0.000", "1e5", "1E5", "1e+5", "1e-5", "1e", "1e+", "1e-", "e5", "-e5", ".e5",
        "0e400", "-0e400", "0.e400", "1e308", "1e309", "1e310", "2e-308", "1e-309", "1e-400",
        "  \t\n 3 ", "3 4", "1.2.3", "1,5", "0x10", "--1", "+-1", "-+1", "abc", "nan", "-nan",
        "NaNx", "inf", "-INF", "Infinity", "in", "na", "12345678901234567890123",
        "0.000000000000000000001234", "123456789012345678901234567890e-20", "0.8999999761581421",
        "4.749745130538940e-08", "1e0000000000000000000000000000000000005", "1.5e-0000000000000000000000000000000308",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (std::string ("\"") + text + "\"");
        const juce::String s (text);
        EXPECT_TRUE (sameNumber (readValueText (s), s.getDoubleValue())) << readValueText (s) << " " << s.getDoubleValue();
    }

    // Random texts of number characters, with exponents short enough for the framework.
    std::mt19937 rng (0x7e57u);
    // Digits, points, exponent letters, signs and a space. The 0, 1, 2, point and minus characters
    // are repeated so they come up more often.
    const std::string alphabet = "0000111223456789..eE+-- ";

    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        const auto length = std::uniform_int_distribution<int> (1, 30) (rng);

        for (int k = 0; k < length; ++k)
            text += alphabet[std::uniform_int_distribution<size_t> (0, alphabet.size() - 1) (rng)];

        const auto e = text.find_first_of ("eE");

        // Keeps at most seven characters after the first exponent letter, so exponents stay within
        // what the framework reads. Longer exponents are covered by the next test.
        if (e != std::string::npos && text.size() > e + 8)
            text.resize (e + 8);

        SCOPED_TRACE (text);
        const juce::String s (text);
        ASSERT_TRUE (sameNumber (readValueText (s), s.getDoubleValue())) << readValueText (s) << " " << s.getDoubleValue();
    }
}

TEST (StateValueText, ExponentsAndDigitRunsBeyondAnyRangeSaturate)
{
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        std::string text;
        double expected;
    };

    // Each case is an exponent too large for a 32-bit int, such as 1e2147483648, or a digit run
    // that carries the value past the range. A one followed by 5000 zeros reads as infinity, while
    // adding e-4998 brings it back to exactly 100.
    const Case cases[] = {
        { "0e3900035720", inf }, // as the framework reads "0e400"
        { "1e3900035720", inf },
        { "-1e3900035720", -inf },
        { "1e-3900035720", 0.0 },
        { "-1e-3900035720", -0.0 },
        { "1e2147483647", inf },
        { "1e2147483648", inf },
        { "1e-2147483649", 0.0 },
        { "9e99999999999999999999999999999999999999", inf },
        { "1" + std::string (5000, '0'), inf },
        { "1" + std::string (5000, '0') + "e-4998", 100.0 },
        { "1" + std::string (400, '0') + "e-3900035720", 0.0 },
        { "0." + std::string (5000, '0') + "1e-3900035720", 0.0 },
        { "0." + std::string (5000, '0') + "1e3900035720", inf }, // 18 digits kept after the point, all zeros
    };

    for (const auto& c : cases)
    {
        // The trace is cut to 60 characters so the 5000-digit texts don't flood a failure message.
        SCOPED_TRACE (c.text.substr (0, 60));
        EXPECT_TRUE (sameNumber (readValueText (juce::String (c.text)), c.expected)) << readValueText (juce::String (c.text));
    }
}
