#include "standard_form.h"

#include "cpp_lexer.h"

#include <QStringView>

#include <algorithm>
#include <vector>

// The conversion runs in named steps, each readable on its own:
//  1. splicing: line continuations (a backslash at a line's end) are taken
//     out, as the compiler's first step does, keeping a map back to the
//     source;
//  2. scanning: a forward scan over the tokens of the shared lexer
//     (cpp_lexer.h), which never looks into comments, string and character
//     literals (raw strings included) or numbers; it yields the tokens of
//     code and the preprocessor lines, and rewrites old headers;
//  3. finding main's body: braces and parentheses tell file scope, the
//     body of `main` and the bodies of other functions (lambdas and member
//     functions of local classes inside `main` included) apart;
//  4. placing the using line after the right #include.
// Every change is an edit at a position of the source, applied at the end,
// so everything between the edits is copied unchanged.

namespace run {
namespace {

struct Edit {
    qsizetype at;     // position in the source
    qsizetype remove; // characters replaced there
    QString insert;
};

using lex::isIdentChar;

// ------------------------------------------------------------ 1. splicing

// The source with every backslash-newline taken out; origin[k] is where
// text[k] stands in the source (and origin[text.size()] its size).
struct Spliced {
    QString text;
    std::vector<qsizetype> origin;
};

Spliced splice(const QString &s)
{
    Spliced out;
    out.text.reserve(s.size());
    out.origin.reserve(std::size_t(s.size()) + 1);
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\\') {
            if (i + 1 < n && s[i + 1] == u'\n') {
                ++i;
                continue;
            }
            if (i + 2 < n && s[i + 1] == u'\r' && s[i + 2] == u'\n') {
                i += 2;
                continue;
            }
        }
        out.text += s[i];
        out.origin.push_back(i);
    }
    out.origin.push_back(n);
    return out;
}

// ------------------------------------------------------------ 2. scanning

struct Token {
    bool ident = false;
    QStringView text;
    qsizetype at = -1; // in the spliced text
    bool is(QLatin1StringView word) const { return ident && text == word; }
    bool isPunct(char16_t c) const { return !ident && text.size() == 1 && text[0] == c; }
    // One character of punctuation, not a word or a literal (a one-character literal is a digit).
    bool isPunctuation() const { return !ident && text.size() == 1 && !isIdentChar(text[0]); }
    qsizetype end() const { return at + text.size(); }
};

// A preprocessor line, as far as the using line cares.
struct Directive {
    enum Kind { Include, Open, Close, Other } kind = Other; // Open: #if, #ifdef, #ifndef; Close: #endif
    qsizetype at = -1;  // where its `#` stands
    qsizetype end = -1; // just past its line end (the text's end if it has none)
    QString eol;        // its line end, empty on a last line without one
};

struct Scan {
    std::vector<Token> tokens;         // the code, without directives and attributes
    std::vector<Directive> directives; // in order
    std::vector<qsizetype> dotH;       // where the ".h" of an old stream header starts
};

// Past blanks and block comments on the current line, from `i`.
qsizetype skipBlanksAndComments(const QString &s, qsizetype i)
{
    while (i < s.size()) {
        const lex::Token t = lex::next(s, i);
        if (t.kind != lex::Kind::Blank && t.kind != lex::Kind::BlockComment)
            break;
        i = t.end();
    }
    return i;
}

Scan scan(const QString &s)
{
    Scan out;
    const qsizetype n = s.size();
    bool lineStart = true; // nothing but blanks and comments so far on this line
    bool inDirective = false;

    // A UTF-8 byte-order mark before the first line is no part of the code.
    qsizetype i = n > 0 && s[0] == QChar(0xFEFF) ? 1 : 0;
    while (i < n) {
        const lex::Token t = lex::next(s, i);
        const QStringView text = QStringView(s).mid(t.at, t.length);
        switch (t.kind) {
        case lex::Kind::Newline:
            if (inDirective) {
                inDirective = false;
                out.directives.back().end = t.end();
                out.directives.back().eol = i >= 1 && s[i - 1] == u'\r' ? QStringLiteral("\r\n")
                                                                        : QStringLiteral("\n");
            }
            lineStart = true;
            i = t.end();
            continue;
        case lex::Kind::Blank:
        case lex::Kind::LineComment:
        case lex::Kind::BlockComment:
            i = t.end();
            continue;
        default:
            break;
        }

        if (t.kind == lex::Kind::Punct && text == u"#" && lineStart) {
            lineStart = false;
            inDirective = true;
            Directive d;
            d.at = i;
            d.end = n;
            i = skipBlanksAndComments(s, i + 1);
            const qsizetype word = i;
            while (i < n && isIdentChar(s[i]))
                ++i;
            const QStringView name = QStringView(s).mid(word, i - word);
            if (name == u"if" || name == u"ifdef" || name == u"ifndef")
                d.kind = Directive::Open;
            else if (name == u"endif")
                d.kind = Directive::Close;
            else if (name == u"include")
                d.kind = Directive::Include;
            out.directives.push_back(d);
            if (d.kind != Directive::Include)
                continue;
            i = skipBlanksAndComments(s, i);
            if (i < n && s[i] == u'<') {
                // A header name is no token of the language: read to its `>`.
                const qsizetype close = s.indexOf(u'>', i + 1);
                const qsizetype eol = s.indexOf(u'\n', i + 1);
                if (close < 0 || (eol >= 0 && eol < close))
                    continue;
                const QStringView header = QStringView(s).mid(i + 1, close - i - 1);
                if (header == QLatin1StringView("iostream.h") || header == QLatin1StringView("fstream.h"))
                    out.dotH.push_back(close - 2);
                i = close + 1;
            }
            continue;
        }
        lineStart = false;
        i = t.end();
        if (inDirective)
            continue;

        // Literals are tokens too: `return 0;` is no bare return.
        if (t.kind == lex::Kind::Identifier) {
            out.tokens.push_back({true, text, t.at});
            continue;
        }
        // An attribute, [[likely]] and the like, says nothing about blocks.
        if (text == u"[") {
            const qsizetype inner = skipBlanksAndComments(s, i);
            if (inner < n && s[inner] == u'[') {
                const qsizetype end = s.indexOf(QStringLiteral("]]"), inner + 1);
                i = end < 0 ? n : end + 2;
                continue;
            }
        }
        out.tokens.push_back({false, text, t.at});
    }
    return out;
}

// ------------------------------------------------------------ 3. finding main's body

struct MainFacts {
    std::vector<qsizetype> voids;       // the `void` of each `void main(` at file scope
    std::vector<qsizetype> bareReturns; // just past each `return` of `return;` in main's own body
    bool ownUsing = false;              // `using namespace std;` at file scope
};

// Keywords whose parenthesis starts a statement, not a parameter list
// (`constexpr` of `if constexpr (...)`).
bool ownsStatement(const Token &t)
{
    for (const char *w : {"if", "while", "for", "switch", "catch", "constexpr"})
        if (t.is(QLatin1StringView(w)))
            return true;
    return false;
}

// Whether a `[` after `prev` opens a lambda rather than a subscript.
bool opensLambda(const Token *prev)
{
    if (!prev)
        return true;
    if (prev->ident) {
        for (const char *w : {"return", "co_return", "co_yield", "throw", "else", "do"})
            if (prev->is(QLatin1StringView(w)))
                return true;
        return false;
    }
    return prev->isPunctuation() && !prev->isPunct(u')') && !prev->isPunct(u']');
}

// Words between a function's parameter list and its body.
bool specifiesFunction(const Token &t)
{
    for (const char *w : {"const", "volatile", "noexcept", "override", "final", "mutable", "constexpr"})
        if (t.is(QLatin1StringView(w)))
            return true;
    return false;
}

MainFacts findMain(const std::vector<Token> &tokens)
{
    // What a `{` opens: a plain block (if, loops, a class body, an
    // initialiser), the body of `main`, or the body of some other function
    // or lambda.
    enum class Brace { Block, Main, Function };
    struct Open {
        Brace kind;
        bool resumes;     // a class body or an initialiser: the statement goes on after it
        bool afterParams; // what the statement had seen before it
    };
    struct Lambda {
        std::size_t braces, parens; // depths at its `[`; its body is the next `{` at the same depths
    };

    MainFacts facts;
    std::vector<Open> braces;
    std::vector<const Token *> parenOwner; // for each open parenthesis, the token before it
    std::vector<Lambda> lambdas;           // introduced, body still to come
    bool mainHeader = false;  // `main(` seen at file scope; its body is the next `{`
    bool afterParams = false; // this statement has closed a function's parameter list
    bool arrow = false;       // and a trailing return type follows it

    auto inMain = [&braces]() {
        for (auto it = braces.rbegin(); it != braces.rend(); ++it)
            if (it->kind != Brace::Block)
                return it->kind == Brace::Main;
        return false;
    };

    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        const Token *prev = k >= 1 ? &tokens[k - 1] : nullptr;
        const Token *prev2 = k >= 2 ? &tokens[k - 2] : nullptr;
        if (t.ident || t.text.size() != 1)
            continue;
        switch (t.text[0].unicode()) {
        case u'(':
            // `main(` at file scope, not a member `X::main(`.
            if (braces.empty() && parenOwner.empty() && prev && prev->is(QLatin1StringView("main"))
                && !(prev2 && prev2->isPunct(u':'))) {
                mainHeader = true;
                if (prev2 && prev2->is(QLatin1StringView("void")))
                    facts.voids.push_back(prev2->at);
            }
            parenOwner.push_back(prev);
            break;
        case u')':
            if (!parenOwner.empty()) {
                const Token *owner = parenOwner.back();
                parenOwner.pop_back();
                if (parenOwner.empty())
                    afterParams = !(owner && ownsStatement(*owner));
            }
            while (!lambdas.empty() && lambdas.back().braces == braces.size()
                   && lambdas.back().parens > parenOwner.size())
                lambdas.pop_back();
            break;
        case u'>':
            if (afterParams && prev && prev->isPunct(u'-') && prev->at + 1 == t.at)
                arrow = true;
            break;
        case u'[':
            if (opensLambda(prev))
                lambdas.push_back({braces.size(), parenOwner.size()});
            break;
        case u'{': {
            // After a name (`struct S {`, `x{1}`) or inside an expression
            // the braces belong to the statement, which goes on after them.
            const bool resumes = prev && !arrow
                                 && ((prev->ident && !specifiesFunction(*prev) && !prev->is(QLatin1StringView("else"))
                                      && !prev->is(QLatin1StringView("do")) && !prev->is(QLatin1StringView("try")))
                                     || prev->isPunct(u'=') || prev->isPunct(u',') || prev->isPunct(u'('));
            Brace kind = Brace::Block;
            if (braces.empty() && mainHeader) {
                kind = Brace::Main;
                mainHeader = false;
            } else if (!lambdas.empty() && lambdas.back().braces == braces.size()
                       && lambdas.back().parens == parenOwner.size()) {
                kind = Brace::Function;
                lambdas.pop_back();
            } else if (afterParams && !resumes) {
                kind = Brace::Function;
            }
            braces.push_back({kind, resumes && kind == Brace::Block, afterParams});
            afterParams = arrow = false;
            break;
        }
        case u'}':
            if (!braces.empty()) {
                afterParams = braces.back().resumes && braces.back().afterParams;
                braces.pop_back();
            }
            arrow = false;
            while (!lambdas.empty() && lambdas.back().braces > braces.size())
                lambdas.pop_back();
            break;
        case u';':
            if (!parenOwner.empty())
                break; // inside a for header
            if (braces.empty())
                mainHeader = false; // only a declaration of main
            afterParams = arrow = false;
            while (!lambdas.empty() && lambdas.back().braces == braces.size())
                lambdas.pop_back();
            if (prev && prev->is(QLatin1StringView("return")) && inMain())
                facts.bareReturns.push_back(prev->end());
            if (braces.empty() && k >= 3 && tokens[k - 3].is(QLatin1StringView("using"))
                && prev2->is(QLatin1StringView("namespace")) && prev->is(QLatin1StringView("std")))
                facts.ownUsing = true;
            break;
        default:
            break;
        }
    }
    return facts;
}

// ------------------------------------------------------------ 4. placing the using line

// Where `using namespace std;` goes, in the spliced text, and what is
// inserted there: after the last #include that comes before the first
// line of code (after the #endif of a conditional block it stands in),
// or, with none before the code, after the last #include of all.
struct UsingLine {
    qsizetype at = -1;
    QString insert;
};

UsingLine placeUsing(const Scan &scanned, const QString &text)
{
    const qsizetype firstCode = scanned.tokens.empty() ? text.size() : scanned.tokens.front().at;
    const auto &ds = scanned.directives;
    const Directive *before = nullptr, *any = nullptr;
    int depth = 0;
    for (std::size_t k = 0; k < ds.size(); ++k) {
        if (ds[k].kind == Directive::Open)
            ++depth;
        else if (ds[k].kind == Directive::Close && depth > 0)
            --depth;
        if (ds[k].kind != Directive::Include)
            continue;
        // Inside a conditional block: after the #endif that closes the outermost one.
        const Directive *after = &ds[k];
        for (std::size_t m = k + 1, d = std::size_t(depth); d > 0 && m < ds.size(); ++m) {
            if (ds[m].kind == Directive::Open)
                ++d;
            else if (ds[m].kind == Directive::Close && --d == 0)
                after = &ds[m];
        }
        any = after;
        if (ds[k].at < firstCode)
            before = after;
    }
    const Directive *chosen = before ? before : any;
    if (!chosen)
        return {};
    const QString line = QStringLiteral("using namespace std;");
    if (chosen->eol.isEmpty()) // the text's last line, without a line end
        return {text.size(), (text.contains(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n")) + line};
    return {chosen->end, line + chosen->eol};
}

// ------------------------------------------------------------ applying the edits

// Edits on the spliced text become edits on the source: a replaced word
// split by a line continuation keeps the continuation where it was, one
// character of the new word in each place of the old.
struct Editor {
    const Spliced &spliced;
    std::vector<Edit> edits;

    qsizetype sourceAfter(qsizetype at) const // where an insertion at `at` goes
    {
        if (at >= spliced.text.size())
            return spliced.origin.back();
        return at == 0 ? 0 : spliced.origin[std::size_t(at - 1)] + 1;
    }
    void insert(qsizetype at, const QString &what) { edits.push_back({sourceAfter(at), 0, what}); }
    void replace(qsizetype at, qsizetype length, const QString &with)
    {
        for (qsizetype k = 0; k < length; ++k) {
            QString put;
            if (k < with.size())
                put = with[k];
            if (k == length - 1 && with.size() > length)
                put += with.mid(length);
            edits.push_back({spliced.origin[std::size_t(at + k)], 1, put});
        }
    }

    QString apply(const QString &source)
    {
        if (edits.empty())
            return source;
        // At one position an insertion goes before a replacement, so the
        // added line comes before a `void main` that starts the next line.
        std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
            if (a.at != b.at)
                return a.at < b.at;
            return a.remove == 0 && b.remove != 0;
        });
        QString out;
        out.reserve(source.size() + 32);
        qsizetype from = 0;
        for (const Edit &e : edits) {
            out += QStringView(source).mid(from, e.at - from);
            out += e.insert;
            from = e.at + e.remove;
        }
        out += QStringView(source).mid(from);
        return out;
    }
};

} // namespace

QString standardForm(const QString &source)
{
    const Spliced spliced = splice(source);
    const QString &text = spliced.text;
    const Scan scanned = scan(text);
    const MainFacts main = findMain(scanned.tokens);

    Editor editor{spliced, {}};
    for (qsizetype at : scanned.dotH)
        editor.replace(at, 2, QString());
    for (qsizetype at : main.voids)
        editor.replace(at, 4, QStringLiteral("int"));
    for (qsizetype at : main.bareReturns)
        editor.insert(at, QStringLiteral(" 0"));
    if (!scanned.dotH.empty() && !main.ownUsing) {
        const UsingLine line = placeUsing(scanned, text);
        if (line.at >= 0)
            editor.insert(line.at, line.insert);
    }
    return editor.apply(source);
}

} // namespace run
