#include "standard_form.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

// A small forward scan over the program's text. It knows just enough of
// the language's lexical rules to never look into comments, string and
// character literals (raw strings included) or numbers, and it follows
// braces and parentheses to tell file scope, the body of `main` and the
// bodies of other functions (lambdas and member functions inside `main`
// included) apart. Every change is recorded as an edit at a position and
// applied at the end, so everything between the edits is copied unchanged.

namespace run {
namespace {

struct Edit {
    qsizetype at;     // position in the source
    qsizetype remove; // characters replaced there
    QString insert;
};

bool isIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\f' || u == '\v';
}

// Past the string or character literal opening at `i`. A literal left open
// ends at the line end, as the compiler's own recovery does, so one stray
// quote cannot swallow the rest of the program.
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    const QChar quote = s[i];
    const qsizetype n = s.size();
    for (qsizetype j = i + 1; j < n; ++j) {
        if (s[j] == u'\\') {
            ++j; // the escaped character (a CR LF after a backslash joins lines)
            if (j + 1 < n && s[j] == u'\r' && s[j + 1] == u'\n')
                ++j;
        } else if (s[j] == quote) {
            return j + 1;
        } else if (s[j] == u'\n') {
            return j;
        }
    }
    return n;
}

// Past the raw string literal whose opening quote is at `i`: R"delim( ... )delim".
qsizetype skipRaw(const QString &s, qsizetype i)
{
    const qsizetype open = s.indexOf(u'(', i + 1);
    if (open < 0)
        return s.size();
    const QString close = u')' + s.mid(i + 1, open - i - 1) + u'"';
    const qsizetype end = s.indexOf(close, open + 1);
    return end < 0 ? s.size() : end + close.size();
}

// Past the number starting at `i`, digit separators and exponents included.
qsizetype skipNumber(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    qsizetype j = i + 1;
    while (j < n) {
        const QChar c = s[j];
        if (isIdentChar(c) || c == u'.') {
            ++j;
        } else if (c == u'\'' && j + 1 < n && isIdentChar(s[j + 1])) {
            j += 2;
        } else if ((c == u'+' || c == u'-') && QStringLiteral("eEpP").contains(s[j - 1])) {
            ++j;
        } else {
            break;
        }
    }
    return j;
}

struct Token {
    bool ident = false;
    QStringView text;
    qsizetype at = -1;
    bool is(QLatin1StringView word) const { return ident && text == word; }
    bool isPunct(char16_t c) const { return !ident && text.size() == 1 && text[0] == c; }
};

// What a `{` opens: a plain block (if, loops, a class body, an initialiser),
// the body of `main`, or the body of some other function or lambda.
enum class Brace { Block, Main, Function };

} // namespace

QString standardForm(const QString &source)
{
    const QString &s = source;
    const qsizetype n = s.size();
    std::vector<Edit> edits;

    std::array<Token, 3> recent; // the last three tokens of code, newest last
    auto push = [&recent](Token t) {
        recent[0] = recent[1];
        recent[1] = recent[2];
        recent[2] = t;
    };

    std::vector<Brace> braces;     // open braces, innermost last
    std::vector<Token> parenOwner; // for each open parenthesis, the token before it
    Token lastClosedOwner;         // that token for the parenthesis closed last
    bool mainHeader = false;       // `main(` seen at file scope; its body is the next `{`

    bool lineStart = true;   // nothing but blanks and comments so far on this line
    bool inDirective = false;
    bool inInclude = false;  // on an #include line, up to its line end
    bool oldHeader = false;  // an old ".h" stream header was replaced
    bool hasUsing = false;
    qsizetype afterLastInclude = -1;
    QString lastIncludeEol;

    auto innermostFunction = [&braces]() {
        for (auto it = braces.rbegin(); it != braces.rend(); ++it)
            if (*it != Brace::Block)
                return *it;
        return Brace::Block;
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();

        if (c == u'\n') {
            const bool spliced = (i >= 1 && s[i - 1] == u'\\') || (i >= 2 && s[i - 1] == u'\r' && s[i - 2] == u'\\');
            if (inDirective && !spliced) {
                inDirective = false;
                if (inInclude) {
                    inInclude = false;
                    afterLastInclude = i + 1;
                    lastIncludeEol = i >= 1 && s[i - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
                }
            }
            lineStart = true;
            ++i;
            continue;
        }
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == u'/' && next == u'/') {
            const qsizetype eol = s.indexOf(u'\n', i);
            i = eol < 0 ? n : eol;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }

        if (c == u'#' && lineStart) {
            lineStart = false;
            inDirective = true;
            ++i;
            while (i < n && (s[i] == u' ' || s[i] == u'\t'))
                ++i;
            const qsizetype word = i;
            while (i < n && isIdentChar(s[i]))
                ++i;
            if (QStringView(s).mid(word, i - word) != QLatin1StringView("include"))
                continue;
            inInclude = true;
            while (i < n && (s[i] == u' ' || s[i] == u'\t'))
                ++i;
            if (i < n && s[i] == u'<') {
                const qsizetype close = s.indexOf(u'>', i + 1);
                const qsizetype eol = s.indexOf(u'\n', i + 1);
                if (close < 0 || (eol >= 0 && eol < close))
                    continue;
                const QStringView header = QStringView(s).mid(i + 1, close - i - 1);
                if (header == QLatin1StringView("iostream.h") || header == QLatin1StringView("fstream.h")) {
                    edits.push_back({close - 2, 2, QString()}); // the ".h"
                    oldHeader = true;
                }
                i = close + 1;
            }
            continue;
        }
        lineStart = false;

        // Literals are tokens too: `return 0;` is no bare return.
        if (c == u'"' || c == u'\'' || isDigit(c) || (c == u'.' && isDigit(next))) {
            const qsizetype start = i;
            i = isDigit(c) || c == u'.' ? skipNumber(s, i) : skipQuoted(s, i);
            if (!inDirective)
                push({false, QStringView(s).mid(start, i - start), start});
            continue;
        }
        if (isIdentChar(c)) {
            const qsizetype start = i;
            while (i < n && isIdentChar(s[i]))
                ++i;
            const QStringView word = QStringView(s).mid(start, i - start);
            if (i < n && s[i] == u'"' && word.endsWith(u'R')
                && (word == u"R" || word == u"LR" || word == u"uR" || word == u"UR" || word == u"u8R")) {
                i = skipRaw(s, i);
                if (!inDirective)
                    push({false, QStringView(s).mid(start, i - start), start});
                continue;
            }
            if (!inDirective)
                push({true, word, start});
            continue;
        }

        // A punctuation character.
        if (!inDirective) {
            const Token here{false, QStringView(s).mid(i, 1), i};
            switch (c.unicode()) {
            case u'(':
                // `main(` at file scope, not a member `X::main(`.
                if (braces.empty() && parenOwner.empty() && recent[2].is(QLatin1StringView("main"))
                    && !recent[1].isPunct(u':')) {
                    mainHeader = true;
                    if (recent[1].is(QLatin1StringView("void")))
                        edits.push_back({recent[1].at, 4, QStringLiteral("int")});
                }
                parenOwner.push_back(recent[2]);
                break;
            case u')':
                lastClosedOwner = parenOwner.empty() ? Token() : parenOwner.back();
                if (!parenOwner.empty())
                    parenOwner.pop_back();
                break;
            case u'{': {
                Brace kind = Brace::Block;
                if (braces.empty() && mainHeader) {
                    kind = Brace::Main;
                    mainHeader = false;
                } else if (recent[2].isPunct(u')')) {
                    // After a parenthesis: a function's parameters, unless
                    // the parenthesis belonged to a statement.
                    static const char *const statements[] = {"if", "while", "for", "switch", "catch"};
                    const bool statement = std::any_of(std::begin(statements), std::end(statements),
                                                       [&](const char *w) {
                                                           return lastClosedOwner.is(QLatin1StringView(w));
                                                       });
                    if (!statement)
                        kind = Brace::Function;
                } else if (recent[2].isPunct(u']')) {
                    kind = Brace::Function; // a lambda without parameters
                } else if (recent[2].is(QLatin1StringView("const")) || recent[2].is(QLatin1StringView("mutable"))
                           || recent[2].is(QLatin1StringView("noexcept"))
                           || recent[2].is(QLatin1StringView("override"))
                           || recent[2].is(QLatin1StringView("final"))) {
                    kind = Brace::Function;
                }
                braces.push_back(kind);
                break;
            }
            case u'}':
                if (!braces.empty())
                    braces.pop_back();
                break;
            case u';':
                if (braces.empty() && parenOwner.empty())
                    mainHeader = false; // only a declaration of main
                if (recent[2].is(QLatin1StringView("return")) && innermostFunction() == Brace::Main)
                    edits.push_back({recent[2].at + 6, 0, QStringLiteral(" 0")});
                if (recent[0].is(QLatin1StringView("using")) && recent[1].is(QLatin1StringView("namespace"))
                    && recent[2].is(QLatin1StringView("std")))
                    hasUsing = true;
                break;
            default:
                break;
            }
            push(here);
        }
        ++i;
    }

    if (oldHeader && !hasUsing) {
        const QString line = QStringLiteral("using namespace std;");
        if (inInclude) // the last #include is the text's last line, without a line end
            edits.push_back({n, 0, (s.contains(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n")) + line});
        else if (afterLastInclude >= 0)
            edits.push_back({afterLastInclude, 0, line + lastIncludeEol});
    }
    if (edits.empty())
        return source;

    // At one position an insertion goes before a replacement, so the added
    // line comes before a `void main` that starts the next line.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        if (a.at != b.at)
            return a.at < b.at;
        return a.remove == 0 && b.remove != 0;
    });
    QString out;
    out.reserve(n + 32);
    qsizetype from = 0;
    for (const Edit &e : edits) {
        out += QStringView(s).mid(from, e.at - from);
        out += e.insert;
        from = e.at + e.remove;
    }
    out += QStringView(s).mid(from);
    return out;
}

} // namespace run
