#pragma once
#include <QColor>

// The few system colours the screens name by index.
namespace syscolor {
inline constexpr int InactiveCaption = 3;
inline constexpr int ActiveBorder = 10;
inline constexpr int HighlightText = 14;
inline constexpr int ButtonFace = 15;

// Colour for a system colour index. Highlight text and button face follow
// the running desktop's palette; the two border/caption colours have no
// counterpart there and use the classic values.
QColor color(int index);
} // namespace syscolor
