#include "listing_traits.h"

#include <QRegularExpression>

namespace run {

namespace {

// Library headers that may go into the prelude: the standard ones a
// beginner's program includes, the C headers, and the layer's old ones.
bool isLibraryHeader(const QString &name)
{
    static const QStringList known = {
        QStringLiteral("algorithm"), QStringLiteral("array"),      QStringLiteral("bitset"),
        QStringLiteral("cassert"),   QStringLiteral("cctype"),     QStringLiteral("cfloat"),
        QStringLiteral("chrono"),    QStringLiteral("climits"),    QStringLiteral("cmath"),
        QStringLiteral("complex"),   QStringLiteral("cstddef"),    QStringLiteral("cstdint"),
        QStringLiteral("cstdio"),    QStringLiteral("cstdlib"),    QStringLiteral("cstring"),
        QStringLiteral("ctime"),     QStringLiteral("deque"),      QStringLiteral("exception"),
        QStringLiteral("fstream"),   QStringLiteral("functional"), QStringLiteral("iomanip"),
        QStringLiteral("ios"),       QStringLiteral("iosfwd"),     QStringLiteral("iostream"),
        QStringLiteral("istream"),   QStringLiteral("iterator"),   QStringLiteral("limits"),
        QStringLiteral("list"),      QStringLiteral("map"),        QStringLiteral("memory"),
        QStringLiteral("numeric"),   QStringLiteral("ostream"),    QStringLiteral("queue"),
        QStringLiteral("random"),    QStringLiteral("set"),        QStringLiteral("sstream"),
        QStringLiteral("stack"),     QStringLiteral("stdexcept"),  QStringLiteral("string"),
        QStringLiteral("string_view"), QStringLiteral("tuple"),    QStringLiteral("unordered_map"),
        QStringLiteral("unordered_set"), QStringLiteral("utility"), QStringLiteral("vector"),
        QStringLiteral("assert.h"),  QStringLiteral("ctype.h"),    QStringLiteral("float.h"),
        QStringLiteral("limits.h"),  QStringLiteral("math.h"),     QStringLiteral("stddef.h"),
        QStringLiteral("stdio.h"),   QStringLiteral("stdlib.h"),   QStringLiteral("string.h"),
        QStringLiteral("time.h"),    QStringLiteral("iostream.h"), QStringLiteral("fstream.h"),
    };
    return known.contains(name);
}

bool isLegacyHeader(const QString &name)
{
    return name == QLatin1String("iostream.h") || name == QLatin1String("fstream.h");
}

// The text with comments replaced by spaces (line breaks kept, so lines
// keep their numbers); with `blankLiterals` string and character literals
// are blanked as well.
QString withoutComments(const QString &text, bool blankLiterals)
{
    QString out = text;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
                out[++i] = u' ';
            } else if (c == u'"') {
                state = Str;
            } else if (c == u'\'') {
                state = Chr;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            } else if (c != u'\n' && c != u'\r') {
                out[i] = u' ';
            }
            break;
        case Str:
        case Chr:
            if (c == u'\\' && next != u'\n') {
                if (blankLiterals) {
                    out[i] = u' ';
                    out[i + 1] = u' ';
                }
                ++i;
            } else if ((state == Str && c == u'"') || (state == Chr && c == u'\'') || c == u'\n') {
                state = Code;
            } else if (blankLiterals && c != u'\r') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

} // namespace

ListingTraits inspectListing(const QString &source)
{
    ListingTraits t;
    static const QRegularExpression voidMain(QStringLiteral("\\bvoid\\s+main\\s*\\(\\s*(void\\s*)?\\)"));
    t.voidMain = voidMain.match(withoutComments(source, true)).hasMatch();

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]*)[>\"]"));
    bool leading = true;
    const QStringList lines = withoutComments(source, false).split(u'\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = include.match(line);
        const QString header = m.hasMatch() ? m.captured(2).trimmed() : QString();
        if (m.hasMatch() && isLegacyHeader(header))
            t.legacyHeaders = true;
        if (!leading || line.trimmed().isEmpty())
            continue;
        // Only library headers in angle brackets before any code or other
        // directive: moving those to the front changes nothing.
        if (m.hasMatch() && m.captured(1) == u'<' && isLibraryHeader(header))
            t.leadingHeaders.append(header);
        else
            leading = false;
    }
    return t;
}

} // namespace run
