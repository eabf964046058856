#include "explainer.h"

#include "content/explanations.h"

#include <QRegularExpression>

#include <vector>

namespace run {

namespace {

struct CompiledRule {
    const explanations::Rule *rule;
    QRegularExpression gnu, clang;
};

const std::vector<CompiledRule> &compiledRules()
{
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

QString firstCapture(const QRegularExpressionMatch &m)
{
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    return {};
}

bool isNote(const QString &message)
{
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
    m_source = source.split(u'\n');
    for (QString &l : m_source)
        if (l.endsWith(u'\r'))
            l.chop(1);
}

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

std::optional<Explanation> Explainer::beforeMessage(const QString &shown, int listingLine)
{
    if (m_family == Compiler::Family::Msvc)
        return std::nullopt;
    std::optional<Explanation> out;
    const bool begins = beginsMessage(shown);
    if (begins) {
        out = std::move(m_held);
        m_held.reset();
        if (isErrorOrWarning(shown))
            m_errorLine = listingLine;
    }
    // One explanation per message, and none for the lines quoting code.
    if (m_held || !(begins || isLinkerReport(shown)))
        return out;

    const QString message = plainQuotes(shown);
    const bool note = isNote(message);
    for (const CompiledRule &c : compiledRules()) {
        const QRegularExpression &pattern = m_family == Compiler::Family::Clang ? c.clang : c.gnu;
        const QRegularExpressionMatch m = pattern.match(message);
        if (!m.hasMatch())
            continue;
        const explanations::Rule &r = *c.rule;
        // A note explains its error: the line is the error's.
        int line = note ? m_errorLine : listingLine;
        if (r.where == explanations::Where::StatementBefore && !note && line > 0) {
            static const QRegularExpression column(QStringLiteral(":(\\d+):(\\d+): "));
            const QRegularExpressionMatch at = column.match(message);
            if (at.hasMatch() && at.captured(1).toInt() == line)
                line = lineBefore(line, at.captured(2).toInt());
        }
        const QString key = r.oncePerRun ? QString::fromLatin1(r.id) : QStringLiteral("%1@%2").arg(QLatin1String(r.id)).arg(line);
        if (m_given.contains(key))
            break;
        m_given.insert(key);
        QString text = QString::fromUtf8(r.text);
        text.replace(QStringLiteral("{line}"), QString::number(line));
        text.replace(QStringLiteral("{name}"), firstCapture(m));
        if (r.glossary)
            text += QString::fromUtf8(explanations::kGlossaryRef).arg(QString::fromUtf8(r.glossary));
        m_held = Explanation{QString::fromUtf8(explanations::kPrefix) + text, line};
        break;
    }
    return out;
}

std::optional<Explanation> Explainer::afterMessages()
{
    std::optional<Explanation> out = std::move(m_held);
    m_held.reset();
    return out;
}

// The compiler names where the next thing begins once it sees that a
// statement has not ended: when that is the start of a line, the ';' is
// missing at the end of the last line of code before it.
int Explainer::lineBefore(int line, int column) const
{
    if (line < 1 || line > m_source.size())
        return line;
    const QByteArray text = m_source.at(line - 1).toUtf8();
    if (!text.left(column - 1).trimmed().isEmpty())
        return line;
    for (int before = line - 1; before >= 1; --before) {
        const QString code = m_source.at(before - 1).trimmed();
        if (!code.isEmpty() && !code.startsWith(QLatin1String("//")))
            return before;
    }
    return line;
}

QString Explainer::forStatus(const QString &status)
{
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
