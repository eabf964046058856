/*
 * Adds plain-language explanations to compiler output, one line of output at a time. The
 * constructor first reads the listing once, recording per line the code with comments blanked, the
 * brace depth and whether it is a preprocessor line, and it collects the includes. beforeMessage
 * is given each output line in order. When a line begins a new error or warning, it returns the
 * explanation held for the previous message and matches the new one against the rule table, using
 * the GNU or Clang pattern by compiler family. The first fitting rule's text is held until the
 * message's notes have been seen, since a note can withdraw or replace it; afterMessages releases
 * what is still held, and forStatus explains a status that names a signal.
 */
#include "explainer.h"

#include "content/explanations.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace run {

namespace {

// Holds each rule's two patterns, compiled once; the pointer back to the rule gives its other
// fields.
struct CompiledRule {
    const explanations::Rule *rule;
    QRegularExpression gnu, clang;
};

const std::vector<CompiledRule> &compiledRules()
{
    // Built on the first call, from every rule in table order. That order decides which rule wins,
    // since beforeMessage stops at the first one that fits.
    static const std::vector<CompiledRule> all = [] {
        std::vector<CompiledRule> out;
        for (const explanations::Rule &r : explanations::rules())
            out.push_back({&r, QRegularExpression(QString::fromUtf8(r.gnu)), QRegularExpression(QString::fromUtf8(r.clang))});
        return out;
    }();
    return all;
}

// g++ quotes names with typographic quotes in a UTF-8 locale; the patterns
// are written with plain ones.
QString plainQuotes(QString s)
{
    return s.replace(QChar(0x2018), u'\'').replace(QChar(0x2019), u'\'');
}

// Returns the first non-empty capture group, or an empty string. With alternatives in a pattern,
// only the branch that matched has caught anything.
QString firstCapture(const QRegularExpressionMatch &m)
{
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    return {};
}

bool isNote(const QString &message)
{
    // Matches a file name, a line number, an optional column, then "note: ", as in main.cpp:4:7:
    // note: ...
    static const QRegularExpression note(QStringLiteral("^\\S.*?:\\d+:(?:\\d+:)? note: "));
    return note.match(message).hasMatch();
}

bool isErrorOrWarning(const QString &message)
{
    static const QRegularExpression diagnostic(QStringLiteral("^\\S.*?:\\d+:(?:\\d+:)? (?:fatal error|error|warning): "));
    return diagnostic.match(message).hasMatch();
}

// The linker's "(.text+0x17): undefined reference to ..." goes on with the
// line before, but is the message itself.
bool isLinkerReport(const QString &line)
{
    static const QRegularExpression report(QStringLiteral("^\\(\\.[\\w.]+\\+0x[0-9a-fA-F]+\\): "));
    return report.match(line).hasMatch();
}

} // namespace

Explainer::Explainer(Compiler::Family family, const QString &source)
    : m_family(family)
{
    // One pass over the text: comments blanked out (so that columns stay),
    // braces counted outside strings, characters and comments.
    enum { Code, LineComment, BlockComment, String, Char } state = Code;
    QString line;
    int depth = 0;
    bool lineStarted = false, directive = false;
    m_depth << 0;
    const auto endLine = [&] {
        if (line.endsWith(u'\r'))
            line.chop(1);
        m_code << line;
        m_directive << directive;
        m_depth << depth;
        line.clear();
        lineStarted = directive = false;
        // A line comment, string or character literal never runs past its line, so the next line
        // starts in code; a block comment carries on.
        if (state == LineComment || state == String || state == Char)
            state = Code;
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        if (c == u'\n') {
            endLine();
            continue;
        }
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = LineComment;
                // Only the first '/' becomes a space here; the LineComment case blanks the second
                // on the next turn.
                line += u' ';
                continue;
            }
            if (c == u'/' && next == u'*') {
                state = BlockComment;
                line += QStringLiteral("  ");
                ++i;
                continue;
            }
            // A line whose first non-space character is '#' is a directive, and its braces are not
            // counted.
            if (!lineStarted && !c.isSpace()) {
                lineStarted = true;
                directive = c == u'#';
            }
            if (c == u'"')
                state = String;
            else if (c == u'\'')
                state = Char;
            else if (c == u'{' && !directive)
                ++depth;
            else if (c == u'}' && !directive)
                --depth;
            line += c;
            break;
        case LineComment:
            line += u' ';
            break;
        case BlockComment:
            line += u' ';
            if (c == u'*' && next == u'/') {
                line += u' ';
                ++i;
                state = Code;
            }
            break;
        case String:
        case Char:
            line += c;
            // A backslash takes the next character with it, so \" does not end the string. A
            // backslash at the line's end is left alone, and the LF then ends the line.
            if (c == u'\\' && !next.isNull() && next != u'\n') {
                line += next;
                ++i;
            } else if ((state == String && c == u'"') || (state == Char && c == u'\'')) {
                state = Code;
            }
            break;
        }
    }
    // The text's last line has no LF after it and is ended here. After a final LF this adds an
    // empty line.
    endLine();
    m_openBraces = depth;
    // Includes are read from the blanked code, so a commented-out #include does not count. For
    // #include <vector> the captured name is vector.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]\\s*([^>\"]+?)\\s*[>\"]"));
    for (const QString &l : std::as_const(m_code))
        if (const QRegularExpressionMatch m = include.match(l); m.hasMatch())
            m_includes << m.captured(1);
}

// Tells whether a line of build output starts a new message, rather than continuing one. Each
// alternative is one way a compiler, collect2 or the linker opens a message.
bool Explainer::beginsMessage(const QString &line)
{
    static const QRegularExpression begins(QStringLiteral(
        "^(?:In file included from "
        "|\\S.*?:\\d+:(?:\\d+:)? (?:fatal error|error|warning|note|remark): " // a file's line: compilers
        "|\\S.*: (?:In |At global scope)"                                     // g++: the function it is in
        "|\\S+: (?:fatal error|error|warning): "                              // collect2, clang without a file
        "|\\S*\\bld(?:\\.\\w+)?: "                                            // the linker
        "|\\S.*?: (?:undefined reference to|multiple definition of|in function) " // the linker, as the session words it
        "|\\d+ (?:warnings?|errors?)(?: and \\d+ errors?)? generated\\."
        "|compilation terminated\\.)"));
    return begins.match(line).hasMatch();
}

std::optional<Explanation> Explainer::takeHeld()
{
    if (!m_held)
        return std::nullopt;
    std::optional<Explanation> out = std::move(m_held->explanation);
    m_held.reset();
    return out;
}

QString Explainer::codeAt(int line) const
{
    // Lines count from 1; a line outside the listing gives an empty string.
    return line >= 1 && line <= m_code.size() ? m_code.at(line - 1) : QString();
}

// The last line of code above `line`: blank lines, comments and
// preprocessor lines are passed over.
int Explainer::codeLineBefore(int line) const
{
    // Starts one line above `line`, capped at the last line, and walks upward; 0 means no line of
    // code lies above.
    for (int before = std::min<int>(line, m_code.size() + 1) - 1; before >= 1; --before)
        if (!m_directive.at(before - 1) && !m_code.at(before - 1).trimmed().isEmpty())
            return before;
    return 0;
}

// The compiler names where the next thing begins once it sees that a
// statement has not ended: when that is the start of a line, the ';' is
// missing at the end of the last line of code before it; when it is the
// end of a line (clang), there.
int Explainer::statementEnd(int line, int column) const
{
    if (line < 1 || line > m_code.size() || column < 1)
        return line;
    const QByteArray code = m_code.at(line - 1).toUtf8();
    if (code.left(column - 1).trimmed().isEmpty()) {
        const int before = codeLineBefore(line);
        return before ? before : line;
    }
    if (code.mid(column - 1).trimmed().isEmpty())
        return line;
    return 0;
}

bool Explainer::programFits(int checkValue, const QString &name, int line) const
{
    using explanations::Check;
    // TopLevel and InsideBraces look at the depth at the start of `line`, and a line beyond the
    // listing fits neither of them.
    const auto check = Check(checkValue);
    const auto headerOf = [&](const QString &n) -> const explanations::LibraryName * {
        for (const explanations::LibraryName &l : explanations::libraryNames())
            if (n == QLatin1String(l.name))
                return &l;
        return nullptr;
    };
    const auto included = [&](const explanations::LibraryName &l) {
        return m_includes.contains(QLatin1String(l.header)) || (l.alsoFrom && m_includes.contains(QLatin1String(l.alsoFrom)));
    };
    switch (check) {
    case Check::None:
        return true;
    case Check::TopLevel:
        return line >= 1 && line < m_depth.size() && m_depth.at(line - 1) <= 0;
    case Check::InsideBraces:
        return line >= 1 && line < m_depth.size() && m_depth.at(line - 1) > 0;
    case Check::BracesBalanced:
        return m_openBraces == 0;
    case Check::BracesUnbalanced:
        return m_openBraces != 0;
    case Check::HeaderMissing: {
        const explanations::LibraryName *l = headerOf(name);
        return l && !included(*l);
    }
    case Check::HeaderIncluded: {
        // The name is std's, and nothing brings std's names in.
        static const QRegularExpression usingStd(QStringLiteral("\\busing\\s+namespace\\s+std\\s*;"));
        const explanations::LibraryName *l = headerOf(name);
        return l && included(*l) && !usingStd.match(m_code.join(u'\n')).hasMatch();
    }
    case Check::NameSeenBefore:
    case Check::NameNotSeenBefore: {
        // Declared above: after a type, as a variable, parameter or function.
        const QRegularExpression word(
            QStringLiteral("\\b(?:int|double|float|char|bool|long|short|unsigned|string|auto|void)\\b[\\s*&]+[^;{}]*\\b%1\\b")
                .arg(QRegularExpression::escape(name)));
        bool seen = false;
        for (int l = 1; l < line && l <= m_code.size() && !seen; ++l)
            seen = !m_directive.at(l - 1) && word.match(m_code.at(l - 1)).hasMatch();
        return seen == (check == Check::NameSeenBefore);
    }
    case Check::FunctionDefined:
    case Check::FunctionNotDefined: {
        // A definition is the name, then a parameter list without nested parentheses, then '{',
        // optionally after const; a declaration ending in ';' does not count. The search covers
        // the whole listing.
        const QRegularExpression definition(
            QStringLiteral("\\b%1\\s*\\([^;{}()]*\\)\\s*(?:const\\s*)?\\{").arg(QRegularExpression::escape(name)));
        const bool defined = definition.match(m_code.join(u'\n')).hasMatch();
        return defined == (check == Check::FunctionDefined);
    }
    }
    return false;
}

namespace {

// Whether `code` fits a rule's code pattern (a leading '!' turns it
// round), with {name} standing for `name`; what its first capture caught
// goes to `captured`.
bool codeFits(const char *pattern, const QString &name, const QString &code, QString *captured)
{
    // A rule without this pattern fits any code.
    if (!pattern)
        return true;
    QString p = QString::fromUtf8(pattern);
    const bool negated = p.startsWith(u'!');
    if (negated)
        p.remove(0, 1);
    // The name is escaped, so characters such as + or * in it match literally.
    p.replace(QStringLiteral("{name}"), QRegularExpression::escape(name));
    const QRegularExpression re(p);
    const QRegularExpressionMatch m = re.match(code);
    if (m.hasMatch() && captured)
        *captured = firstCapture(m);
    // With a leading '!', a match means no fit. The capture is still written whenever the pattern
    // matched.
    return m.hasMatch() != negated;
}

} // namespace

std::optional<Explanation> Explainer::beforeMessage(const QString &shown, int listingLine)
{
    // Output from the Msvc family gets no explanations.
    if (m_family == Compiler::Family::Msvc)
        return std::nullopt;
    std::optional<Explanation> out;
    const QString message = plainQuotes(shown);
    const bool begins = beginsMessage(shown);
    // Only a line that begins a message can be a note; continuation lines never are.
    const bool note = begins && isNote(message);
    // A note belongs to its error: the error's explanation waits for its
    // notes, which may show it does not fit, or fit better.
    if (begins && !note) {
        // A new error or warning releases the previous message's explanation, which is returned
        // with this line, and it starts a fresh list of notes.
        out = takeHeld();
        m_notes.clear();
        if (isErrorOrWarning(shown)) {
            m_errorLine = listingLine;
            // The first quoted identifier in the message, as in 'x' was not declared, is kept as a
            // fallback name for rules whose own pattern captures none.
            static const QRegularExpression quoted(QStringLiteral("'([A-Za-z_]\\w*)'"));
            m_errorName = quoted.match(message).captured(1);
        }
    }
    // A line that neither begins a message nor is a linker report is never matched against the
    // rules.
    if (!(begins || isLinkerReport(shown)))
        return out;
    if (note) {
        m_notes << message;
        if (m_held) {
            const auto *held = static_cast<const explanations::Rule *>(m_held->rule);
            // A held explanation whose veto fits this note is withdrawn and its key freed, so the
            // same explanation can still be given later.
            if (held->veto && QRegularExpression(QString::fromUtf8(held->veto)).match(message).hasMatch()) {
                m_given.remove(m_held->key);
                m_held.reset();
            }
        }
    } else if (m_held) {
        return out; // one explanation per message
    }

    for (const CompiledRule &c : compiledRules()) {
        const QRegularExpression &pattern = m_family == Compiler::Family::Clang ? c.clang : c.gnu;
        const QRegularExpressionMatch m = pattern.match(message);
        if (!m.hasMatch())
            continue;
        const explanations::Rule &r = *c.rule;
        if (m_held && m_held->rule == &r)
            break; // a note that says again what its error said
        // The line of the mistake: a note explains its error.
        const int errorLine = note ? m_errorLine : listingLine;
        int line = errorLine;
        // The rule decides which line it talks about: the error's own, the note's own, the code
        // line above, or, for a statement left open, the end found from the column. A column in
        // the middle of code gives 0.
        switch (r.where) {
        case explanations::Where::AtLine:
            break;
        case explanations::Where::OwnLine:
            line = listingLine;
            break;
        case explanations::Where::LineBefore:
            line = codeLineBefore(errorLine);
            break;
        case explanations::Where::StatementBefore:
            if (!note && line > 0) {
                static const QRegularExpression column(QStringLiteral(":(\\d+):(\\d+): "));
                const QRegularExpressionMatch at = column.match(message);
                if (at.hasMatch() && at.captured(1).toInt() == line)
                    line = statementEnd(line, at.captured(2).toInt());
            }
            break;
        }
        if (line == 0 && r.where != explanations::Where::AtLine)
            continue;
        QString name = firstCapture(m);
        // "std" stands for the name written after std:: (clang without any header).
        if (name == QLatin1String("std")) {
            static const QRegularExpression after(QStringLiteral("\\bstd::(\\w+)"));
            name = after.match(codeAt(errorLine)).captured(1);
        }
        // std::vector becomes vector, so the name compares equal to the plain names in the library
        // table.
        name.remove(QRegularExpression(QStringLiteral("^std::")));
        QString fromCode;
        // The code pattern is tried on the error's line and the named-code pattern on the line the
        // explanation points to. A name still empty falls back to what the code pattern caught,
        // then to the message's quoted name.
        if (!codeFits(r.code, name, codeAt(errorLine), &fromCode))
            continue;
        if (name.isEmpty())
            name = fromCode;
        if (name.isEmpty())
            name = m_errorName;
        if (!codeFits(r.namedCode, name, codeAt(line), nullptr))
            continue;
        if (!programFits(int(r.check), name, errorLine))
            continue;
        if (r.veto) {
            const QRegularExpression veto(QString::fromUtf8(r.veto));
            if (std::any_of(m_notes.cbegin(), m_notes.cend(), [&](const QString &n) { return veto.match(n).hasMatch(); }))
                continue;
        }
        // oncePerRun rules are keyed by id alone, others by id and line, as in id@12. So an
        // explanation is given once per line, or once in all.
        const QString key = r.oncePerRun ? QString::fromLatin1(r.id) : QStringLiteral("%1@%2").arg(QLatin1String(r.id)).arg(line);
        // This explanation was already given, so no other rule is tried for this message.
        if (m_given.contains(key))
            break;
        QString text = QString::fromUtf8(r.text);
        text.replace(QStringLiteral("{line}"), QString::number(line));
        text.replace(QStringLiteral("{name}"), name);
        // {header} is filled from the library table entry for the name; with no entry, the
        // placeholder stays as written.
        if (text.contains(QLatin1String("{header}"))) {
            for (const explanations::LibraryName &l : explanations::libraryNames())
                if (name == QLatin1String(l.name))
                    text.replace(QStringLiteral("{header}"), QString::fromLatin1(l.header));
        }
        if (r.glossary)
            text += QString::fromUtf8(explanations::kGlossaryRef).arg(QString::fromUtf8(r.glossary));
        // A note that fits a rule says more than its error did.
        if (m_held)
            m_given.remove(m_held->key);
        m_given.insert(key);
        // The explanation is held, not returned. It comes out with the next line that begins a
        // message, or from afterMessages.
        m_held = Held{Explanation{QString::fromUtf8(explanations::kPrefix) + text, line}, &r, key};
        break;
    }
    return out;
}

std::optional<Explanation> Explainer::afterMessages()
{
    return takeHeld();
}

QString Explainer::forStatus(const QString &status)
{
    // Only a status naming a signal in parentheses, such as (SIGSEGV), is explained, and only when
    // the endings table lists that signal.
    static const QRegularExpression signal(QStringLiteral("\\((SIG[A-Z]+)\\)"));
    const QRegularExpressionMatch m = signal.match(status);
    if (!m.hasMatch())
        return {};
    for (const explanations::Ending &e : explanations::endings())
        if (m.captured(1) == QLatin1String(e.signal))
            return QString::fromUtf8(explanations::kPrefix) + QString::fromUtf8(e.text);
    return {};
}

} // namespace run
