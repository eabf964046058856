#include "listing_traits.h"

#include "cpp_lexer.h"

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

// Whether a string literal is a raw one (R"x(...)x", u8R"(...)").
bool isRaw(QStringView literal)
{
    const qsizetype quote = literal.indexOf(u'"');
    return quote > 0 && literal[quote - 1] == u'R';
}

// The text with comments and raw strings (which may span lines) replaced
// by spaces, line breaks kept so that lines keep their numbers; with
// `blankLiterals` every string and character literal is blanked as well.
QString withoutComments(const QString &text, bool blankLiterals)
{
    QString out = text;
    for (qsizetype i = 0; i < text.size();) {
        const lex::Token t = lex::next(text, i);
        const QStringView token = QStringView(text).mid(t.at, t.length);
        bool blank = false;
        switch (t.kind) {
        case lex::Kind::LineComment:
        case lex::Kind::BlockComment:
            blank = true;
            break;
        case lex::Kind::String:
            blank = blankLiterals || isRaw(token);
            break;
        case lex::Kind::Char:
            blank = blankLiterals;
            break;
        default:
            break;
        }
        if (blank) {
            for (qsizetype k = t.at; k < t.end(); ++k)
                if (out[k] != u'\n' && out[k] != u'\r')
                    out[k] = u' ';
        }
        i = t.end();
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
