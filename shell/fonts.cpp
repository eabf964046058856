/*
 * Maps the two design faces to installed look-alikes once per process. The builders always name
 * the design faces, so the substitution table decides what is actually drawn.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace fonts {
namespace {
const char *const kSans = "MS Sans Serif";
const char *const kMono = "Courier New";
} // namespace

void installSubstitutes()
{
    // A static flag makes later calls return at once, so substitutions are inserted a single time.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList families = QFontDatabase::families();
    const auto map = [&](const char *wanted, const QStringList &candidates) {
        // An installed family is left alone. Otherwise the first installed candidate wins, and
        // when no candidate is installed nothing is mapped.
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
    f.setStyleHint(QFont::TypeWriter);
    return f;
}
} // namespace fonts
