#include "compiler_messages.h"

#include <QDir>
#include <QRegularExpression>

namespace run {

namespace {

// The linker's messages name the compiler's scratch object files and the
// start-up code that calls main; the learner wrote neither. They become
// messages about the listing: "While 5: undefined reference to 'area(int,
// int)'", "While 5: in function 'main':". Returns "-" for a line to leave
// out, and an empty string for a line that is not the linker's.
QString presentLinkerMessage(const QString &message, const QString &name)
{
    // The compiler's own objects, as opposed to the system's start-up code.
    static const QRegularExpression scratchObject(QStringLiteral("(?:^|/)(?:cc[A-Za-z0-9]{6}|listing-[0-9a-f]{6})\\.o$"));
    const auto ours = [](const QString &object) { return scratchObject.match(object).hasMatch(); };
    const auto quoted = [](const QString &what) { return u'\'' + what + u'\''; };

    // GNU ld: "/usr/bin/ld: /tmp/x/ccAbCdEf.o: in function `main':"
    static const QRegularExpression bfdFunction(QStringLiteral("^\\S*ld(?:\\.\\w+)?: (\\S+\\.o): in function [`'](.+)':$"));
    QRegularExpressionMatch m = bfdFunction.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) ? QStringLiteral("%1: in function %2:").arg(name, quoted(m.captured(2)))
                                   : QStringLiteral("-");
    // GNU ld: "listing.cpp:(.text+0xf): undefined reference to `area(int, int)'"
    static const QRegularExpression bfdReference(QStringLiteral(
        "^(?:\\S*:)?\\(\\.[\\w.]+(?:\\+0x[0-9a-f]+)?\\): (undefined reference to|multiple definition of) [`'](.+?)'(?:;.*)?$"));
    m = bfdReference.match(message);
    if (m.hasMatch())
        return QStringLiteral("%1: %2 %3").arg(name, m.captured(1), quoted(m.captured(2)));
    // GNU ld and gold where the program has line tables (a checked build):
    // "/tmp/x/listing.cpp:5: undefined reference to `area(int, int)'",
    // gold's with "error: " before it. The line is the listing's.
    static const QRegularExpression lineReference(QStringLiteral(
        "^(\\S+?):(\\d+): (?:error: )?(undefined reference to|multiple definition of) [`'](.+?)'(?:;.*)?$"));
    m = lineReference.match(message);
    if (m.hasMatch()) {
        const bool listing = m.captured(1) == QLatin1String("listing.cpp") || m.captured(1).endsWith(QLatin1String("/listing.cpp"));
        return listing ? QStringLiteral("%1:%2: %3 %4").arg(name, m.captured(2), m.captured(3), quoted(m.captured(4)))
                       : QStringLiteral("%1: %2 %3").arg(name, m.captured(3), quoted(m.captured(4)));
    }
    // gold: "/tmp/x/ccAbCdEf.o:listing.cpp:function main: error: undefined reference to 'area(int, int)'"
    static const QRegularExpression gold(QStringLiteral("^(\\S+\\.o):(?:[^:]*:)?function (.+): error: (.+)$"));
    m = gold.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) ? QStringLiteral("%1: %2 (in function %3)").arg(name, m.captured(3), quoted(m.captured(2)))
                                   : QStringLiteral("%1: %2").arg(name, m.captured(3));
    // lld: "ld.lld: error: undefined symbol: area(int, int)"; mold the same,
    // as "mold: error: ..."
    static const QRegularExpression lldSymbol(QStringLiteral("^(?:ld\\.lld|mold): error: undefined symbol: (.+)$"));
    m = lldSymbol.match(message);
    if (m.hasMatch())
        return QStringLiteral("%1: undefined reference to %2").arg(name, quoted(m.captured(1)));
    // lld and mold: ">>> referenced by listing.cpp", ">>>   /tmp/x/ccAbCdEf.o:(main)"
    static const QRegularExpression lldWhere(QStringLiteral("^>>>\\s+(?:referenced by\\s+)?(\\S+?)(?::\\((.+)\\))?$"));
    m = lldWhere.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) && !m.captured(2).isEmpty()
                   ? QStringLiteral("%1: in function %2").arg(name, quoted(m.captured(2)))
                   : QStringLiteral("-");
    return {};
}

} // namespace

QString presentCompilerMessage(const QString &message, const QString &sourceFile, const QString &name,
                               const QStringList &supportFolders, const QString &workFolder, int *listingLine)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (listingLine)
        *listingLine = 0;
    // Lines about the prelude and the force-included layer header, which
    // the learner never wrote.
    static const QRegularExpression ownChain(QStringLiteral(
        "^\\s*(?:In file included from|from) (?:<command-line>|\\S*(?:prelude[\\w-]*\\.h|void_main\\.h|program_start\\.h)(?::\\d+)?)[:,]?\\s*$"));
    if (ownChain.match(message).hasMatch())
        return {};
    static const QRegularExpression entry(QStringLiteral("\\btavrin_legacy_main\\b"));
    QString linked = presentLinkerMessage(message, name);
    if (!linked.isEmpty())
        return linked == u'-' ? QString() : linked.replace(entry, QStringLiteral("main"));

    QString s = message;
    const auto replace = [&](const QString &from, const QString &to) {
        s.replace(from, to, cs);
        const QString native = QDir::toNativeSeparators(from);
        if (native != from)
            s.replace(native, to, cs);
    };
    replace(sourceFile, name);
    for (const QString &folder : supportFolders)
        replace(folder + u'/', QString());
    replace(workFolder + u'/', QString());
    replace(workFolder, QStringLiteral("."));
    s.replace(entry, QStringLiteral("main"));
    // Any other mention of the compiler's scratch object files.
    static const QRegularExpression object(QStringLiteral("\\b(?:cc[A-Za-z0-9]{6}|listing-[0-9a-f]{6})\\.o\\b"));
    s.replace(object, name);

    if (listingLine) {
        // "While 5:12:3: error: ...", "In file included from While 5:4:",
        // and cl's "While 5(12): error ...".
        const QRegularExpression at(QStringLiteral("^(?:In file included from |\\s+from )?")
                                    + QRegularExpression::escape(name) + QStringLiteral("(?::(\\d+)[:,]|\\((\\d+)\\))"));
        const QRegularExpressionMatch m = at.match(s);
        if (m.hasMatch())
            *listingLine = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
    }
    return s;
}

} // namespace run
