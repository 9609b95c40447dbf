#pragma once

// float (product / divisor), the double quotient rounded to float, without the divider in
// nearly every case. The estimate product * (1 / divisor) is off by at most 3 units of
// 2^-53 (relative) from the true quotient, and the double quotient lies within 2^-53 of
// that; every double within 2^-50 of the estimate, the quotient among them, rounds to one
// float when both ends of that range do. Only otherwise is the division done. Far from
// the subnormal range only, where the relative bounds hold; 0 is exact.
namespace FloatQuotient
{
inline constexpr double lowEnd = 1.0 - 0x1p-50;
inline constexpr double highEnd = 1.0 + 0x1p-50;
inline constexpr double smallestSettled = 0x1p-900;

inline float of (double product, double divisor, double reciprocal) noexcept
{
    const double estimate = product * reciprocal;
    const auto low = static_cast<float> (estimate * lowEnd);
    const auto high = static_cast<float> (estimate * highEnd);
    const bool settled = low == high && (estimate == 0.0 || estimate >= smallestSettled);
    return settled ? low : static_cast<float> (product / divisor);
}
} // namespace FloatQuotient
