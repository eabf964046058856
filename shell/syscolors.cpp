/*
 * Maps the system colour indices named in syscolors.h to colours, reading the application palette
 * each time it is called.
 */
#include "syscolors.h"

#include <QApplication>
#include <QPalette>

namespace syscolor {
QColor color(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case InactiveCaption: return QColor(128, 128, 128);
    case ActiveBorder: return QColor(212, 208, 200);
    case HighlightText: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case ButtonFace: return pal.color(QPalette::Active, QPalette::Button);
    // Any other index gets the palette's window colour.
    default: return pal.color(QPalette::Window);
    }
}
} // namespace syscolor
