/*
 * Turns gdb's texts for names, values and types into what the learner sees, and builds the
 * per-byte elements, the character and byte counts and the one-line summaries of strings, char
 * arrays and compound values. Each function works on the text alone, with regular expressions and
 * plain scans. The patterns are function-local statics, built on first use; nothing else is kept
 * between calls.
 */
#include "value_display.h"

#include "content/stepper.h"

#include <QRegularExpression>

namespace step {

namespace {
// Elements of a string shown one by one.
constexpr int kCharactersShown = 100;
// Elements or members named in a summary.
constexpr int kSummaryParts = 10;
} // namespace

const char *const kRenamedEntry = "tavrin_legacy_main";

QString functionName(const QString &gdbName)
{
    QString name = gdbName;
    // Only a parenthesis after the first character cuts the name: "Area(int, int)" becomes "Area",
    // and a name starting with "(" stays whole.
    const int paren = name.indexOf(u'(');
    if (paren > 0)
        name.truncate(paren);
    if (name == QLatin1String(kRenamedEntry))
        return QStringLiteral("main");
    return name;
}

QString displayValue(const QString &gdbValue, const QString &type)
{
    // gdb shows a char as its code and the quoted character, as "97 'a'".
    static const QRegularExpression character(QStringLiteral("^(-?\\d+) '(.*)'$"));
    const QRegularExpressionMatch m = character.match(gdbValue);
    if (m.hasMatch()) {
        // signed and unsigned char are small numbers in a program: the
        // number first, the character beside it when it is one to see.
        QString t = type;
        // Qualifiers go first, so "const unsigned char" is still taken as a number.
        t.remove(QLatin1String("const ")).remove(QLatin1String("volatile "));
        static const QStringList numeric = {QStringLiteral("unsigned char"), QStringLiteral("signed char"),
                                            QStringLiteral("uint8_t"), QStringLiteral("int8_t"),
                                            QStringLiteral("std::uint8_t"), QStringLiteral("std::int8_t")};
        if (numeric.contains(t.trimmed())) {
            const int code = m.captured(1).toInt();
            const bool printable = code >= 32 && code < 127;
            // "65 'A'" becomes "65 ('A')", and "10 '\n'" is outside 32 to 126, so it becomes just
            // "10".
            return printable ? QStringLiteral("%1 ('%2')").arg(m.captured(1), m.captured(2)) : m.captured(1);
        }
        return QStringLiteral("'%1' (%2)").arg(m.captured(2), m.captured(1));
    }
    // A char array: the text, without the run of zeros after it.
    static const QRegularExpression zeros(QStringLiteral("^(\".*\"), '\\\\000' <repeats \\d+ times>$"));
    const QRegularExpressionMatch z = zeros.match(gdbValue);
    if (z.hasMatch())
        return z.captured(1);
    return gdbValue;
}

QString displayType(const QString &gdbType)
{
    QString t = gdbType;
    static const QRegularExpression basicString(
        QStringLiteral("std::(__cxx11::)?basic_string<char, std::char_traits<char>, std::allocator<char> >"));
    // This has to come before the allocator pattern: that one would take the ",
    // std::allocator<char> >" off the string type, and then this pattern would no longer match.
    t.replace(basicString, QStringLiteral("std::string"));
    // Removes one level of nested allocator: "std::vector<std::string, std::allocator<std::string>
    // >" becomes "std::vector<std::string>".
    static const QRegularExpression allocator(QStringLiteral(", std::allocator<[^<>]*(<[^<>]*>)?[^<>]*> >"));
    t.replace(allocator, QStringLiteral(">"));
    return t;
}

namespace {

// The text of a string value as gdb quotes it.
QString unquoted(const QString &quoted)
{
    const int end = quoted.lastIndexOf(u'"');
    QString s;
    for (int i = 1; i < end; ++i) {
        QChar c = quoted.at(i);
        if (c == u'\\' && i + 1 < end) {
            const QChar e = quoted.at(++i);
            c = e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(u'\0') : e;
        }
        s += c;
    }
    return s;
}

QString shownCharacter(const QString &c)
{
    return c == u"\n" ? QStringLiteral("\\n") : c == u"\t" ? QStringLiteral("\\t") : c == u"'" ? QStringLiteral("\\'")
           : c == u"\\" ? QStringLiteral("\\\\") : c;
}

} // namespace

QList<Variable> stringCharacters(const QString &quoted)
{
    QList<Variable> out;
    // A value that is not a quoted string has no elements.
    if (!quoted.startsWith(u'"'))
        return out;
    // One element per byte, as the program indexes the string; a byte of
    // a character written in several (UTF-8) says which character.
    const QString text = unquoted(quoted);
    qsizetype index = 0;
    // Both loops stop at kCharactersShown elements, counted in bytes, not characters.
    for (qsizetype i = 0; i < text.size() && index < kCharactersShown;) {
        // A surrogate pair is kept together, so toUtf8 sees the whole character and gives all four
        // of its bytes.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, len);
        i += len;
        const QByteArray bytes = character.toUtf8();
        for (qsizetype b = 0; b < bytes.size() && index < kCharactersShown; ++b, ++index) {
            Variable v;
            v.name = QStringLiteral("[%1]").arg(index);
            v.type = QStringLiteral("char");
            // Read as a signed char: "é" is two bytes and shows as -61 and -87.
            const int code = static_cast<signed char>(bytes.at(b));
            v.value = bytes.size() == 1 ? QStringLiteral("'%1' (%2)").arg(shownCharacter(character)).arg(code)
                                        : QString::fromLatin1(stepper::kPartOfCharacter).arg(code).arg(character);
            out << v;
        }
    }
    return out;
}

QString stringValue(const QString &quoted)
{
    if (!quoted.startsWith(u'"'))
        return quoted;
    const QString text = unquoted(quoted);
    const qsizetype bytes = text.toUtf8().size();
    const qsizetype characters = text.toUcs4().size();
    // Plain ASCII has as many bytes as characters and keeps gdb's text; "héllo" has 5 characters
    // and 6 bytes, so both counts are added.
    if (bytes == characters)
        return quoted;
    return QString::fromLatin1(stepper::kCharactersAndBytes).arg(quoted).arg(characters).arg(bytes);
}

QString charArrayText(const QList<Variable> &elements)
{
    // The code is read from the trailing parentheses of an element's value, as in "'a' (97)"; an
    // element without it counts as 0 and ends the text.
    static const QRegularExpression code(QStringLiteral("\\((-?\\d+)\\)$"));
    QByteArray bytes;
    for (const Variable &c : elements) {
        const QRegularExpressionMatch m = code.match(c.value);
        const int ch = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (ch == 0)
            break;
        bytes += char(ch);
    }
    // The bytes are decoded together as UTF-8, so a character written in several bytes comes out
    // whole.
    QString text = QString::fromUtf8(bytes);
    text.replace(u'"', QStringLiteral("\\\"")).replace(u'\n', QStringLiteral("\\n"));
    return u'"' + text + u'"';
}

QString summary(const QList<Variable> &children, bool elements)
{
    QStringList parts;
    for (const Variable &c : children) {
        // At most kSummaryParts parts, then "..." if any are left; a child whose value is empty
        // shows as "{...}".
        if (parts.size() == kSummaryParts) {
            parts << QStringLiteral("...");
            break;
        }
        const QString value = c.value.isEmpty() ? QStringLiteral("{...}") : c.value;
        parts << (elements ? value : c.name + QStringLiteral(" = ") + value);
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

} // namespace step
