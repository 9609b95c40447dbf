#pragma once

namespace VelmoraFDS::UI::SectionLayout
{
// The pixel rules every section shares: a heading and its gap, the height of a control
// row, and the gap between groups of rows.
inline constexpr int headingHeight = 22;
inline constexpr int headingGap = 8;
inline constexpr int rowHeight = 28;
inline constexpr int groupGap = 2;
} // namespace VelmoraFDS::UI::SectionLayout
