#pragma once

namespace VelmoraFDS::UI
{
// Slider property (boolean true) that makes the look-and-feel fill a horizontal track from
// the position of value 0 instead of from the minimum; only the carrier's Morph slider sets it.
inline constexpr const char* bipolarMorphProperty = "velmoraFdsBipolarMorph";
} // namespace VelmoraFDS::UI
