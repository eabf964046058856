#include "output_check.h"

#include <algorithm>

namespace run {

namespace {

using checks::Rule;

OutputComparison differs(Rule rule, const QStringList &args = {})
{
    OutputComparison c;
    c.hasDifference = true;
    c.passed = !checks::rule(rule).counts;
    c.rule = rule;
    c.text = ruleText(rule, args);
    return c;
}

QString withoutTrailingSpaces(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == u' ')
        --end;
    line.truncate(end);
    return line;
}

QString withoutSpaces(QString line) { return line.remove(u' '); }

// The lines of an output, and whether its last line is ended.
struct Lines {
    QStringList lines;
    bool ended = false;
};

Lines linesOf(const QString &text)
{
    Lines l;
    if (text.isEmpty())
        return l;
    l.lines = text.split(u'\n');
    l.ended = text.endsWith(u'\n');
    if (l.ended)
        l.lines.removeLast();
    return l;
}

// The words of a line: runs of anything but spaces.
QStringList wordsOf(const QString &line) { return line.split(u' ', Qt::SkipEmptyParts); }

// The text of the line before `at` back to the space before it (the word
// a space follows).
QString wordBefore(const QString &line, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && line.at(start - 1) != u' ')
        --start;
    return line.mid(start, at - start);
}

QString wordFrom(const QString &line, qsizetype at)
{
    while (at < line.size() && line.at(at) == u' ')
        ++at;
    qsizetype end = at;
    while (end < line.size() && line.at(end) != u' ')
        ++end;
    return line.mid(at, end - at);
}

// Two lines that differ only in their spaces: where the first extra or
// missing space is.
OutputComparison spaceDifference(int number, const QString &want, const QString &have)
{
    qsizetype i = 0;
    while (i < want.size() && i < have.size() && want.at(i) == have.at(i))
        ++i;
    const QString n = QString::number(number);
    // The line that has a space here has one more than the other.
    const bool extra = i < have.size() && have.at(i) == u' ';
    const QString &line = extra ? have : want;
    const QString before = wordBefore(line, i);
    if (before.isEmpty())
        return differs(extra ? Rule::ExtraSpaceAtStart : Rule::MissingSpaceAtStart, {n, wordFrom(line, i)});
    return differs(extra ? Rule::ExtraSpace : Rule::MissingSpace, {n, before});
}

OutputComparison lineDifference(int number, const QString &want, const QString &have)
{
    const QString n = QString::number(number);
    if (withoutSpaces(want) == withoutSpaces(have))
        return spaceDifference(number, want, have);
    if (want.isEmpty())
        return differs(Rule::EmptyLineExpected, {n, have});
    if (have.isEmpty())
        return differs(Rule::EmptyLineGot, {n, want});
    const QStringList a = wordsOf(want);
    const QStringList b = wordsOf(have);
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k])
            return differs(Rule::DifferentWord, {n, a[k], b[k]});
    if (a.size() > b.size())
        return differs(Rule::MissingWord, {n, a[b.size()]});
    return differs(Rule::ExtraWord, {n, b[a.size()]});
}

} // namespace

QString ruleText(checks::Rule rule, const QStringList &args)
{
    QString text = QString::fromLatin1(checks::rule(rule).text);
    for (const QString &a : args)
        text = text.arg(a);
    return text;
}

OutputComparison compareOutput(const QString &expected, const QString &got)
{
    if (got.isEmpty())
        return expected.isEmpty() ? OutputComparison{} : differs(Rule::NoOutput);

    const Lines want = linesOf(expected);
    const Lines have = linesOf(got);
    QStringList a, b;
    for (const QString &l : want.lines)
        a << withoutTrailingSpaces(l);
    for (const QString &l : have.lines)
        b << withoutTrailingSpaces(l);

    if (a != b) {
        // The right lines, all of them, only not in their order.
        if (a.size() == b.size()) {
            QStringList sa = a, sb = b;
            sa.sort();
            sb.sort();
            if (sa == sb) {
                for (qsizetype i = 0; i < a.size(); ++i)
                    if (a[i] != b[i])
                        return differs(Rule::WrongOrder, {QString::number(i + 1), a[i]});
            }
        }
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] == b[i])
                continue;
            // One line left out, or one put in, and the rest as expected.
            if (a.mid(i + 1) == b.mid(i))
                return differs(Rule::MissingLine, {QString::number(i + 1), a[i]});
            if (a.mid(i) == b.mid(i + 1))
                return differs(Rule::ExtraLine, {QString::number(i + 1), b[i]});
            return lineDifference(int(i + 1), a[i], b[i]);
        }
        if (a.size() > b.size())
            return differs(Rule::MissingLine, {QString::number(b.size() + 1), a[b.size()]});
        return differs(Rule::ExtraLine, {QString::number(a.size() + 1), b[a.size()]});
    }
    if (want.ended && !have.ended)
        return differs(Rule::MissingFinalNewline);
    if (have.ended && !want.ended)
        return differs(Rule::ExtraFinalNewline);
    for (qsizetype i = 0; i < want.lines.size(); ++i)
        if (want.lines[i] != have.lines[i])
            return differs(Rule::TrailingSpaces, {QString::number(i + 1)});
    return {};
}

} // namespace run
