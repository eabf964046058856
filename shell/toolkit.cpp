/*
 * Provides the system colour lookup and the program's two font faces. Substitutes are installed
 * once, before the first widget, so that a machine without the classic faces falls back to ones
 * that have the same kind of metrics. sans and mono always ask for the classic family names and
 * leave the substitution to Qt.
 */
#include "fonts.h"
#include "syscolors.h"

#include <QApplication>
#include <QFontDatabase>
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
    default: return pal.color(QPalette::Window);
    }
}
} // namespace syscolor

namespace fonts {
namespace {
const char *const kSans = "MS Sans Serif";
const char *const kMono = "Courier New";
} // namespace

void installSubstitutes()
{
    // Later calls return at once, so the substitutes are installed only on the first call.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList families = QFontDatabase::families();
    const auto map = [&](const char *wanted, const QStringList &candidates) {
        // A family that is installed is left alone; otherwise the first candidate present wins,
        // and nothing is mapped if none is present.
        if (families.contains(QString::fromLatin1(wanted)))
            return;
        for (const QString &c : candidates) {
            if (families.contains(c)) {
                QFont::insertSubstitution(QString::fromLatin1(wanted), c);
                return;
            }
        }
    };
    map(kSans, {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    map(kMono, {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont sans(double pointSize, bool bold)
{
    QFont f(QString::fromLatin1(kSans));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont mono(double pointSize)
{
    QFont f(QString::fromLatin1(kMono));
    f.setPointSizeF(pointSize);
    // The hint lets Qt choose a fixed-pitch face when neither the family nor a substitute exists.
    f.setStyleHint(QFont::TypeWriter);
    return f;
}
} // namespace fonts
