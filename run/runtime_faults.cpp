/*
 * Turns the sanitizer and library-assertion reports of a checked program into a RuntimeFault with
 * a filled-in explanation, separates those reports from the program's own output as it streams in,
 * and supplies the compile flags and environment that make the checks write reports.
 * readFaultReport tries the recognised report shapes in a fixed order: an
 * UndefinedBehaviorSanitizer runtime error, a library assertion, a failed allocation, then an
 * AddressSanitizer error line. It places the fault at the first stack frame inside the listing.
 * ReportFilter keeps state between pieces of output (held text, whether output stopped mid-line,
 * whether a report is under way), so a report start split across pieces is held until it can be
 * decided; flush() settles whatever is still held once output ends.
 */
#include "runtime_faults.h"

#include "content/explanations.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <optional>

namespace run {

namespace {

// One parsed stack-frame line of a report; `file` is the path exactly as the report wrote it, and
// `function` keeps its whole signature.
struct Frame {
    QString function; // as the report writes it, e.g. "countdown(int)"
    QString file;
    int line = 0;
};

// "    #3 0x55d0c1 in countdown(int) /tmp/tavrin-run-1/listing.cpp:5:9"
std::optional<Frame> frameOf(const QString &line)
{
    static const QRegularExpression frame(QStringLiteral("^\\s*#\\d+ 0x[0-9a-fA-F]+ in (.+) (\\S+?):(\\d+)(?::\\d+)?$"));
    const QRegularExpressionMatch m = frame.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return Frame{m.captured(1), m.captured(2), m.captured(3).toInt()};
}

// "countdown(int)" -> "countdown"; "std::vector<int>::operator[](unsigned long)" stays whole.
QString bareName(const QString &function)
{
    // A '(' at position 0, or no '(' at all, leaves the whole text as the name.
    const qsizetype paren = function.indexOf(u'(');
    const QString name = paren > 0 ? function.left(paren) : function;
    // A name with '<' or a space (a template, an operator) would lose its meaning when cut, so the
    // full signature is returned instead.
    return name.contains(u'<') || name.contains(u' ') ? function : name;
}

// Holds the report and the listing's text, each split into lines. Only the listing's file name is
// kept, so frames naming it under any directory still match.
class Report
{
public:
    Report(const QString &text, const QString &sourceFile, const QString &source)
        : m_lines(linesOf(text))
        , m_sourceName(QFileInfo(sourceFile).fileName())
        , m_source(linesOf(source))
    {
    }

    static QStringList linesOf(const QString &text)
    {
        // Stripping a trailing '\r' lets the '$'-anchored patterns match reports written with CRLF
        // line ends.
        QStringList lines = text.split(u'\n');
        for (QString &l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        return lines;
    }

    bool isListing(const QString &file) const
    {
        // The '/' keeps "mylisting.cpp" from matching "listing.cpp", while "/tmp/x/listing.cpp"
        // does match.
        return file == m_sourceName || file.endsWith(u'/' + m_sourceName);
    }

    // The frames of the section that starts at line `from` (up to the next
    // line that is not a frame, once frames began).
    QList<Frame> framesFrom(qsizetype from) const
    {
        QList<Frame> frames;
        bool began = false;
        static const QRegularExpression anyFrame(QStringLiteral("^\\s*#\\d+ 0x"));
        // Lines before the first frame are skipped. A frame line that frameOf cannot parse still
        // marks the section as begun and does not end it, but it adds no Frame.
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            const QString &line = m_lines.at(i);
            if (!anyFrame.match(line).hasMatch()) {
                if (began)
                    break;
                continue;
            }
            began = true;
            // A frame without a file and line (a library without line tables) still counts.
            if (const std::optional<Frame> f = frameOf(line))
                frames << *f;
        }
        return frames;
    }

    // The pointer points into `frames` and is only valid while that list lives.
    const Frame *firstListingFrame(const QList<Frame> &frames) const
    {
        for (const Frame &f : frames)
            if (isListing(f.file))
                return &f;
        return nullptr;
    }

    // Returns the index of the first matching line at or after `from`, or -1; `match` is only
    // written on success.
    qsizetype find(const QRegularExpression &re, qsizetype from = 0, QRegularExpressionMatch *match = nullptr) const
    {
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            QRegularExpressionMatch m = re.match(m_lines.at(i));
            if (m.hasMatch()) {
                if (match)
                    *match = m;
                return i;
            }
        }
        return -1;
    }

    // `line` is 1-based; 0 or a line past the end gives an empty string, for which indexingOn
    // finds no array.
    QString sourceLine(int line) const { return line >= 1 && line <= m_source.size() ? m_source.at(line - 1) : QString(); }

    const QStringList m_lines;
    const QString m_sourceName;
    const QStringList m_source;
};

// Each {key} gets its value; a placeholder that has no value stays as written.
QString fill(QString text, const QHash<QString, QString> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(u'{' + it.key() + u'}', it.value());
    return text;
}

// The array used with [ ] on a line of code (the first one), and whether
// the line stores into it.
struct Indexing {
    // Empty when the line shows no indexing.
    QString array;
    QString verb; // "reads", "stores into" or "changes"
};
Indexing indexingOn(const QString &code)
{
    // Captures a name, a bracket pair without ']' inside, and an optional operator after it; "=="
    // is tried before "=". For "a[i] = 3" the verb is "stores into", for "a[i] += 3" it is
    // "changes", and for "sum += v[i];" it is "reads".
    static const QRegularExpression use(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\[[^\\]]*\\]\\s*(==|[-+*/%&|^]?=)?"));
    // A type written before brackets, as in "new int[n]", is skipped so that it is not taken for
    // the array.
    static const QRegularExpression types(QStringLiteral("^(?:int|double|char|float|long|short|bool|unsigned|auto|string)$"));
    QRegularExpressionMatchIterator it = use.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (types.match(m.captured(1)).hasMatch())
            continue;
        const QString op = m.captured(2);
        const QString verb = op.isEmpty() || op == QLatin1String("==") ? QStringLiteral("reads")
                             : op == QLatin1String("=")                 ? QStringLiteral("stores into")
                                                                        : QStringLiteral("changes");
        return {m.captured(1), verb};
    }
    // No array found: both fields are empty, and callers fall back to generic words.
    return {};
}

QString largestOf(const QString &type)
{
    // Only int, long, long long and short have a largest value here; long and long long both give
    // LLONG_MAX, and every other type gives an empty string.
    if (type == QLatin1String("int"))
        return QString::number(INT_MAX);
    if (type == QLatin1String("long") || type == QLatin1String("long long"))
        return QString::number(LLONG_MAX);
    if (type == QLatin1String("short"))
        return QString::number(SHRT_MAX);
    return {};
}

} // namespace

bool isLibraryAssertion(const QString &line)
{
    // Matches an assertion line that begins with an absolute header path, then ":line: function:
    // Assertion '...' failed.".
    static const QRegularExpression assertion(QStringLiteral("^/\\S+:\\d+: .*: Assertion '.*' failed\\.\\s*$"));
    return assertion.match(line).hasMatch();
}

// Returns a default RuntimeFault when none of the shapes below is recognised, or when the report
// is of a kind whose ending explains itself.
RuntimeFault readFaultReport(const QString &text, const QString &sourceFile, const QString &source)
{
    const explanations::FaultTexts &texts = explanations::faultTexts();
    const Report report(text, sourceFile, source);
    RuntimeFault fault;
    QHash<QString, QString> values;
    // Reads fault.line, fault.function and fault.summary at the moment it is called, so the place
    // and the summary must be set first. The prefix goes only on the explanation, not on the short
    // name.
    const auto finish = [&](FaultKind kind, const char *explanation, const char *shortName) {
        fault.kind = kind;
        values.insert(QStringLiteral("line"), QString::number(fault.line));
        values.insert(QStringLiteral("function"), fault.function);
        values.insert(QStringLiteral("summary"), fault.summary);
        fault.explanation = QString::fromUtf8(explanations::kPrefix) + fill(QString::fromUtf8(explanation), values);
        fault.shortName = fill(QString::fromUtf8(shortName), values);
        return fault;
    };
    // Leaves the line and function untouched when no frame lies in the listing.
    const auto placeFrom = [&](const QList<Frame> &frames) {
        if (const Frame *f = report.firstListingFrame(frames)) {
            fault.line = f->line;
            fault.function = bareName(f->function);
        }
    };
    // The array name and verb are guessed from the listing's line. A verb passed in from
    // AddressSanitizer's READ/WRITE line wins over the guess. "last" is count - 1, so index 5 into
    // a count of 5 reports 4 as the last valid index; a negative index picks the before-start
    // text.
    const auto indexPastEnd = [&](qint64 index, qint64 count, const QString &verb) {
        const Indexing on = indexingOn(report.sourceLine(fault.line));
        values.insert(QStringLiteral("array"), on.array.isEmpty() ? QStringLiteral("the array") : on.array);
        values.insert(QStringLiteral("verb"), verb.isEmpty() ? (on.verb.isEmpty() ? QStringLiteral("uses") : on.verb) : verb);
        values.insert(QStringLiteral("index"), QString::number(index));
        values.insert(QStringLiteral("count"), QString::number(count));
        values.insert(QStringLiteral("last"), QString::number(count - 1));
        if (index < 0)
            return finish(FaultKind::IndexPastEnd, texts.indexBeforeStart, texts.shortIndex);
        return finish(FaultKind::IndexPastEnd, texts.indexPastEnd, texts.shortIndex);
    };

    // UndefinedBehaviorSanitizer: "listing.cpp:8:19: runtime error: ..."
    static const QRegularExpression ubsan(QStringLiteral("^(\\S.*?):(\\d+):\\d+: runtime error: (.*)$"));
    QRegularExpressionMatch m;
    // Only the first runtime-error line is read; any later ones are ignored.
    if (const qsizetype at = report.find(ubsan, 0, &m); at >= 0) {
        const QString what = m.captured(3).trimmed();
        fault.summary = what;
        // Frames give a place first; the error line's own position then overrides it when that
        // position is in the listing, since it points at the exact expression.
        const QList<Frame> frames = report.framesFrom(at + 1);
        placeFrom(frames);
        if (report.isListing(m.captured(1)))
            fault.line = m.captured(2).toInt();
        // The count comes from the array type: "index 10 out of bounds for type 'int [5]'" gives
        // index 10 and count 5.
        static const QRegularExpression index(QStringLiteral("^index (-?\\d+) out of bounds for type '.*?\\[(\\d+)\\]'"));
        static const QRegularExpression overflow(
            QStringLiteral("^signed integer overflow: (-?\\d+) ([-+*]) (-?\\d+) cannot be represented in type '([^']+)'"));
        static const QRegularExpression negation(QStringLiteral("^negation of (-?\\d+) cannot be represented in type '([^']+)'"));
        if (const QRegularExpressionMatch i = index.match(what); i.hasMatch())
            return indexPastEnd(i.captured(1).toLongLong(), i.captured(2).toLongLong(), {});
        // For example "signed integer overflow: 2147483647 + 1 cannot be represented in type
        // 'int'" gives a, op, b, type "int" and max INT_MAX.
        if (const QRegularExpressionMatch o = overflow.match(what); o.hasMatch()) {
            values.insert(QStringLiteral("a"), o.captured(1));
            values.insert(QStringLiteral("op"), o.captured(2));
            values.insert(QStringLiteral("b"), o.captured(3));
            values.insert(QStringLiteral("type"), o.captured(4));
            values.insert(QStringLiteral("name"), o.captured(4));
            values.insert(QStringLiteral("max"), largestOf(o.captured(4)));
            return finish(FaultKind::Overflow, texts.overflow, texts.shortOverflow);
        }
        // A negation is written as 0 - value, so the same overflow text fits: "negation of
        // -2147483648 ..." gives a = 0, op "-", b = -2147483648.
        if (const QRegularExpressionMatch n = negation.match(what); n.hasMatch()) {
            values.insert(QStringLiteral("a"), QStringLiteral("0"));
            values.insert(QStringLiteral("op"), QStringLiteral("-"));
            values.insert(QStringLiteral("b"), n.captured(1));
            values.insert(QStringLiteral("type"), n.captured(2));
            values.insert(QStringLiteral("name"), n.captured(2));
            values.insert(QStringLiteral("max"), largestOf(n.captured(2)));
            return finish(FaultKind::Overflow, texts.overflow, texts.shortOverflow);
        }
        if (what.startsWith(QLatin1String("division by zero")) || what.startsWith(QLatin1String("integer divide by zero")))
            return finish(FaultKind::DivisionByZero, texts.divisionByZero, texts.shortDivision);
        if (what.contains(QLatin1String("null pointer")))
            return finish(FaultKind::NullPointer, texts.nullPointer, texts.shortNull);
        if (what.startsWith(QLatin1String("execution reached the end of a value-returning function"))) {
            // UBSan names the function's head; the first frame is the function.
            if (!frames.isEmpty())
                fault.function = bareName(frames.first().function);
            if (report.isListing(m.captured(1)))
                fault.line = m.captured(2).toInt();
            return finish(FaultKind::MissingReturn, texts.missingReturn, texts.shortMissingReturn);
        }
        // An unrecognised runtime error is named by its own message.
        values.insert(QStringLiteral("name"), what);
        return finish(FaultKind::Other, texts.other, texts.shortOther);
    }

    // The standard library's assertion, then AddressSanitizer's report of
    // the abort with the frames.
    for (qsizetype i = 0; i < report.m_lines.size(); ++i) {
        // Only the first assertion line counts; the frames that follow it give the place.
        const QString &line = report.m_lines.at(i);
        if (!isLibraryAssertion(line))
            continue;
        placeFrom(report.framesFrom(i + 1));
        static const QRegularExpression assertion(QStringLiteral("Assertion '(.*)' failed\\."));
        // The summary quotes the asserted expression taken from the line.
        fault.summary = QStringLiteral("assertion %1 failed").arg(assertion.match(line).captured(1));
        // An operator[] assertion comes from the checked containers that -D_GLIBCXX_ASSERTIONS
        // turns on in checkFlags; it carries no index or count, so only the array name is filled.
        if (line.contains(QLatin1String("operator[]"))) {
            const Indexing on = indexingOn(report.sourceLine(fault.line));
            values.insert(QStringLiteral("array"), on.array.isEmpty() ? QStringLiteral("the vector") : on.array);
            return finish(FaultKind::IndexPastEnd, texts.indexPastEndOfVector, texts.shortIndex);
        }
        values.insert(QStringLiteral("name"), fault.summary);
        return finish(FaultKind::Other, texts.other, texts.shortOther);
    }

    // An allocation that failed: the memory limit's own lines say it.
    static const QRegularExpression failedAllocation(QStringLiteral(
        "^==\\d+==(?:ERROR: )?AddressSanitizer(?: failed to allocate|: (?:out of memory|requested allocation size"
        "|allocation-size-too-big|calloc parameters overflow|hard rss limit|pvalloc parameters overflow"
        "|invalid allocation))"));
    // Only the kind is set: no place and no explanation text.
    if (report.find(failedAllocation) >= 0) {
        fault.kind = FaultKind::OutOfMemory;
        return fault;
    }

    // AddressSanitizer: "==1234==ERROR: AddressSanitizer: heap-use-after-free on address ..."
    static const QRegularExpression asan(QStringLiteral("^==\\d+==ERROR: AddressSanitizer: ([\\w-]+)"));
    // No AddressSanitizer error line either: the fault stays default.
    const qsizetype at = report.find(asan, 0, &m);
    if (at < 0)
        return fault;
    const QString kind = m.captured(1);
    const QList<Frame> frames = report.framesFrom(at + 1);
    placeFrom(frames);
    fault.summary = kind;
    static const QRegularExpression access(QStringLiteral("^(READ|WRITE) of size (\\d+)"));
    QRegularExpressionMatch a;
    // The access line is searched from the error line onward. Size falls back to 1 and is at least
    // 1, so the byte-to-element divisions below never divide by zero. With no access line the verb
    // is left empty, so it is guessed from the code.
    const bool accessed = report.find(access, at, &a) >= 0;
    const qint64 size = accessed ? std::max<qint64>(1, a.captured(2).toLongLong()) : 1;
    const QString verb = !accessed ? QString() : a.captured(1) == QLatin1String("READ") ? QStringLiteral("reads") : QStringLiteral("stores into");
    if (accessed)
        fault.summary += QStringLiteral(" (%1 of size %2)").arg(a.captured(1), a.captured(2));

    if (kind == QLatin1String("heap-buffer-overflow")) {
        static const QRegularExpression region(QStringLiteral("located (\\d+) bytes to the (right|left) of (\\d+)-byte region"));
        QRegularExpressionMatch r;
        if (report.find(region, at, &r) >= 0) {
            // Bytes become elements at the access size. "4 bytes to the right of 20-byte region"
            // with size 4 gives count 5, offset 1 and index 6; the left side gives a negative
            // index.
            const qint64 count = r.captured(3).toLongLong() / size;
            const qint64 offset = r.captured(1).toLongLong() / size;
            const qint64 index = r.captured(2) == QLatin1String("right") ? count + offset : -offset - 1;
            return indexPastEnd(index, count, verb);
        }
    }
    if (kind == QLatin1String("stack-buffer-overflow") || kind == QLatin1String("stack-buffer-underflow")) {
        static const QRegularExpression variable(
            QStringLiteral("\\[(\\d+), (\\d+)\\) '(\\w+)'.*<== Memory access at offset (\\d+) (?:partially )?(overflows|underflows)"));
        QRegularExpressionMatch v;
        if (report.find(variable, at, &v) >= 0) {
            const qint64 begin = v.captured(1).toLongLong(), end = v.captured(2).toLongLong();
            const qint64 offset = v.captured(4).toLongLong();
            // With "[32, 52) 'a'", size 4 and offset 52: count (52-32)/4 = 5 and index 5. Offset
            // 28 gives -((32-28+3)/4) = -1, because the division rounds up so any byte before the
            // start is at least index -1.
            const qint64 count = (end - begin) / size;
            const qint64 index = offset >= begin ? (offset - begin) / size : -((begin - offset + size - 1) / size);
            return indexPastEnd(index, count, verb);
        }
    }
    if (kind == QLatin1String("global-buffer-overflow")) {
        static const QRegularExpression global(QStringLiteral("located (\\d+) bytes to the right of global variable '(\\w+)'.* of size (\\d+)"));
        QRegularExpressionMatch g;
        if (report.find(global, at, &g) >= 0) {
            // "0 bytes to the right of global variable 'g' ... of size 20" with size 4 gives count
            // 5 and index 5.
            const qint64 count = g.captured(3).toLongLong() / size;
            return indexPastEnd(count + g.captured(1).toLongLong() / size, count, verb);
        }
    }
    if (kind == QLatin1String("heap-use-after-free")) {
        static const QRegularExpression freedBy(QStringLiteral("^freed by thread"));
        // The frames after "freed by thread" show where the memory was given back. freedLine is
        // filled only when one of those frames lies in the listing.
        const qsizetype freedAt = report.find(freedBy, at);
        const QList<Frame> freeing = freedAt >= 0 ? report.framesFrom(freedAt + 1) : QList<Frame>();
        if (const Frame *f = report.firstListingFrame(freeing))
            values.insert(QStringLiteral("freedLine"), QString::number(f->line));
        // Given back by a growing vector (or string), not by the listing's delete.
        const bool moved = std::any_of(freeing.cbegin(), freeing.cend(), [](const Frame &f) {
            return f.function.contains(QLatin1String("_M_realloc")) || f.function.contains(QLatin1String("std::vector"))
                   || f.function.contains(QLatin1String("basic_string"));
        });
        if (moved)
            return finish(FaultKind::UseAfterMove, texts.useAfterMove, texts.shortMoved);
        return finish(FaultKind::UseAfterDelete, texts.useAfterDelete, texts.shortFreed);
    }
    if (kind == QLatin1String("stack-use-after-return") || kind == QLatin1String("stack-use-after-scope")) {
        static const QRegularExpression variable(QStringLiteral("'(\\w+)' \\(line \\d+\\) <== Memory access"));
        QRegularExpressionMatch v;
        // The variable is named from AddressSanitizer's frame description, or "a variable" when no
        // such line is found.
        values.insert(QStringLiteral("name"), report.find(variable, at, &v) >= 0 ? v.captured(1) : QStringLiteral("a variable"));
        return finish(FaultKind::DeadLocal, texts.deadLocal, texts.shortDeadLocal);
    }
    if (kind == QLatin1String("stack-overflow")) {
        // The listing's function that fills the stack, and the line of its call.
        QHash<QString, int> calls;
        for (const Frame &f : frames)
            if (report.isListing(f.file))
                ++calls[bareName(f.function) + u'\n' + QString::number(f.line)];
        int most = 0;
        for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
            // The test is strictly greater, so on a tie the pair met first in QHash's unspecified
            // order wins. With no listing frames, the place stays as placeFrom left it.
            if (it.value() > most) {
                most = it.value();
                fault.function = it.key().section(u'\n', 0, 0);
                fault.line = it.key().section(u'\n', 1).toInt();
            }
        }
        return finish(FaultKind::Recursion, texts.recursion, texts.shortRecursion);
    }
    if (kind == QLatin1String("SEGV")) {
        // An access in the zero page is reported as a null pointer.
        static const QRegularExpression zeroPage(QStringLiteral("address points to the zero page"));
        if (report.find(zeroPage, at) >= 0)
            return finish(FaultKind::NullPointer, texts.nullPointer, texts.shortNull);
        // Any other SEGV with a known listing line is bad memory; without a line it falls through
        // to the empty result below.
        if (fault.line > 0)
            return finish(FaultKind::BadMemory, texts.badMemory, texts.shortBadMemory);
    }
    if (kind == QLatin1String("FPE"))
        return finish(FaultKind::DivisionByZero, texts.divisionByZero, texts.shortDivision);
    // An abort the program asked for itself, or a signal: the ending's own
    // explanation says it.
    if (kind == QLatin1String("ABRT") || kind == QLatin1String("SEGV") || kind == QLatin1String("BUS")
        || kind == QLatin1String("ILL") || fault.line == 0)
        return RuntimeFault{};
    // Any other AddressSanitizer kind with a known line is named by that kind.
    values.insert(QStringLiteral("name"), kind);
    return finish(FaultKind::Other, texts.other, texts.shortOther);
}

namespace {

// A report's lines name themselves within this many characters.
constexpr qsizetype kLongestReportStart = 1024;

// The pattern is built once per source name and cached in a function-local hash. The name is
// escaped so its dot is literal. It matches four starts: a runtime error naming the listing under
// any directory, the deadly-signal banner, "==pid==" followed by text, and a library assertion.
const QRegularExpression &reportStart(const QString &sourceName)
{
    static QHash<QString, QRegularExpression> starts;
    auto it = starts.find(sourceName);
    if (it == starts.end())
        it = starts.insert(sourceName, QRegularExpression(QStringLiteral(
                                           "^(?:(?:\\S*/)?%1:\\d+:\\d+: runtime error: "
                                           "|AddressSanitizer:DEADLYSIGNAL"
                                           "|==\\d+==\\S"
                                           "|/\\S+:\\d+: .*: Assertion '.*' failed\\.)")
                                           .arg(QRegularExpression::escape(sourceName))));
    return *it;
}

// A line that goes on a report once one has begun: a stack frame, an
// empty line, a note, the checks' own lines, another report's start.
const QRegularExpression &reportLine()
{
    // Lines given to this pattern still carry their '\n', hence the optional "\r?\n?" before '$'.
    // Hex dumps of shadow bytes and caret lines also continue a report.
    static const QRegularExpression line(QStringLiteral(
        "^(?:\\s*#\\d+ 0x|\\s*\\r?\\n?$|SUMMARY: |==\\d+==|AddressSanitizer|UndefinedBehaviorSanitizer"
        "|\\S*:\\d+:\\d+: (?:runtime error|note): |0x[0-9a-f]+: note: |\\s+[0-9a-f]{2}(?: [0-9a-f ]{2})* *\\r?\\n?$"
        "|\\s+\\^|/\\S+:\\d+: .*: Assertion '.*' failed\\."
        // AddressSanitizer's, where its report file could not be written
        "|(?:READ|WRITE) of size |Address 0x|0x[0-9a-f]+ is located |This frame has |\\s+\\[\\d+, \\d+\\) '"
        "|HINT: |Hint: |freed by thread |previously allocated by thread |Shadow byte|\\s+0x[0-9a-f]+: "
        "|\\s+[A-Z][\\w -]+: [0-9a-f]{2}|The signal is caused by |Thread T\\d|\\s+\\(longjmp)"));
    return line;
}

} // namespace

// Keeps both the whole path, which is searched for mid-line, and the bare file name, which may
// start a line.
ReportFilter::ReportFilter(const QString &sourceFile)
    : m_sourceFile(sourceFile)
    , m_sourceName(QFileInfo(sourceFile).fileName())
{
}

// Reports on the terminal (g++'s UndefinedBehaviorSanitizer, the
// library's assertions) may begin in the middle of a line the program
// left unfinished: they name the compiled file or a library header by
// its whole path.
qsizetype ReportFilter::reportStartIn(const QString &line) const
{
    const QRegularExpression &start = reportStart(m_sourceName);
    // A report is only taken to start at position 0 when the program's shown output last ended
    // with a line end.
    if (!m_midLine && start.match(line).hasMatch())
        return 0;
    // Otherwise each '/' is tried as the start of the compiled file's whole path followed by ':',
    // or of "/usr/". After the prompt "Enter n: ", a report naming the listing's path is found at
    // 9. When not mid-line the search starts at 1, because 0 was already tried.
    for (qsizetype at = line.indexOf(u'/', m_midLine ? 0 : 1); at >= 0; at = line.indexOf(u'/', at + 1)) {
        const QStringView rest = QStringView(line).mid(at);
        if ((rest.startsWith(QString(m_sourceFile + u':')) || rest.startsWith(QLatin1String("/usr/")))
            && start.match(rest).hasMatch())
            return at;
    }
    return -1;
}

// Where in an unfinished line a report's start may be under way, or -1.
qsizetype ReportFilter::unfinishedStartIn(const QString &line) const
{
    const QRegularExpression &start = reportStart(m_sourceName);
    const QString file = m_sourceFile + u':';
    const QString name = m_sourceName + u':';
    // Only the beginnings reports really have: what a program prints
    // without a line end (a prompt) must show as it comes.
    const auto mayBegin = [&](QStringView text, bool atLineStart) {
        if (text.size() >= kLongestReportStart)
            return false;
        QStringList beginnings = {file, QStringLiteral("/usr/")};
        // The bare name, the deadly-signal banner and "==" can only begin a report at the start of
        // a line, so a prompt such as "=" at a line start is held until more arrives.
        if (atLineStart)
            beginnings << name << QStringLiteral("AddressSanitizer:DEADLYSIGNAL") << QStringLiteral("==");
        for (const QString &b : std::as_const(beginnings)) {
            if (b.startsWith(text))
                return true;
            if (text.startsWith(b)) {
                const QRegularExpressionMatch m = start.match(text.toString(), 0, QRegularExpression::PartialPreferFirstMatch);
                return m.hasMatch() || m.hasPartialMatch();
            }
        }
        return false;
    };
    // A prompt like "Enter n: " contains no '/' and starts no beginning, so the result is -1 and
    // the prompt shows at once.
    if (!m_midLine && mayBegin(line, true))
        return 0;
    for (qsizetype at = line.indexOf(u'/', m_midLine ? 0 : 1); at >= 0; at = line.indexOf(u'/', at + 1)) {
        if (mayBegin(QStringView(line).mid(at), false))
            return at;
    }
    return -1;
}

// Returns the part of `piece` that is the program's own output; report text is gathered in
// m_report. Text held from the last call is put in front, and the input is handled one line at a
// time, each line including its '\n'.
QString ReportFilter::take(const QString &piece)
{
    const QString text = m_waiting + piece;
    m_waiting.clear();
    QString own;
    const auto passOn = [&](const QString &part) {
        if (part.isEmpty())
            return;
        own += part;
        // m_midLine records whether the shown output stopped without a line end; that decides
        // whether the next text may start a report at position 0.
        m_midLine = !part.endsWith(u'\n');
    };
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf(u'\n', from);
        const bool complete = end >= 0;
        const QString line = complete ? text.mid(from, end - from + 1) : text.mid(from);
        from = complete ? end + 1 : text.size();
        if (m_inReport) {
            // The report's frames, notes and the checks' own lines; the
            // first other line is the program's again.
            if (complete && (reportLine().match(line).hasMatch() || reportStart(m_sourceName).match(line).hasMatch())) {
                m_report += line;
                continue;
            }
            // An unfinished line that could still become a report line is held until the next
            // piece or flush().
            if (!complete && line.size() < kLongestReportStart) {
                const QRegularExpressionMatch m = reportLine().match(line, 0, QRegularExpression::PartialPreferFirstMatch);
                if (m.hasMatch() || m.hasPartialMatch()) {
                    m_waiting = line;
                    return own;
                }
            }
            // Any other line ends the report and is handled below as the program's, at a line
            // start.
            m_inReport = false;
            m_midLine = false;
        }
        if (complete) {
            // Text before the report's start on the line is the program's; the rest begins the
            // report.
            if (const qsizetype at = reportStartIn(line); at >= 0) {
                passOn(line.left(at));
                m_report += line.mid(at);
                m_inReport = true;
                continue;
            }
            passOn(line);
            continue;
        }
        // An unfinished line waits from where it may still become a
        // report's start; a long one is the program's own.
        if (const qsizetype at = unfinishedStartIn(line); at >= 0) {
            passOn(line.left(at));
            m_waiting = line.mid(at);
            return own;
        }
        passOn(line);
    }
    return own;
}

// Called once output ends. Held text joins the report when it fits the running report or starts
// one at 0, is split at a later start, or otherwise is returned as the program's.
QString ReportFilter::flush()
{
    QString rest;
    rest.swap(m_waiting);
    if (rest.isEmpty())
        return {};
    if ((m_inReport && reportLine().match(rest).hasMatch()) || reportStartIn(rest) == 0) {
        m_inReport = true;
        m_report += rest;
        return {};
    }
    if (const qsizetype at = reportStartIn(rest); at > 0) {
        m_report += rest.mid(at);
        m_inReport = true;
        rest.truncate(at);
    } else {
        m_inReport = false;
    }
    // Kept in step with the returned text, as passOn does.
    m_midLine = !rest.endsWith(u'\n');
    return rest;
}

namespace {
// A file-wide switch that makes checkFlags return no flags.
bool checksDisabled = false;
}

void setChecksDisabledForTests(bool disabled) { checksDisabled = disabled; }

QStringList checkFlags(const Compiler &compiler)
{
    // Only Gnu and Clang compilers get checks; on Windows the list is empty as well.
    if (checksDisabled || (compiler.family != Compiler::Family::Gnu && compiler.family != Compiler::Family::Clang))
        return {};
#ifdef Q_OS_WIN
    // MinGW's compilers come without the checks' libraries.
    return {};
#endif
    // object-size is left out: where it fires first (g++ optimising), its report
    // lacks the sizes AddressSanitizer gives for the same fault.
    return {QStringLiteral("-fsanitize=address,undefined"), QStringLiteral("-fno-sanitize=object-size"),
            QStringLiteral("-fno-omit-frame-pointer"), QStringLiteral("-D_GLIBCXX_ASSERTIONS")};
}

QStringList checkedEnvironment(const QString &reportBase, quint64 memoryLimit)
{
    // memoryLimit is in bytes and is shifted down to MiB: 268435456 gives 256. A limit of 0 adds
    // no RSS limit.
    const QString ownLimit = memoryLimit > 0 ? QStringLiteral(":hard_rss_limit_mb=%1").arg(memoryLimit >> 20) : QString();
    // Reports go to files named from reportBase; the run stops and aborts at the first error
    // found.
    const QString common = QStringLiteral("color=never:log_path=%1:abort_on_error=1:halt_on_error=1").arg(reportBase);
    return {
        // Leaks are not faults a beginner's program is stopped for; the
        // memory limit is Tavrin's (it watches the resident memory), and
        // an allocation that fails ends the program with a report, as
        // running out of memory.
        QStringLiteral("ASAN_OPTIONS=%1:detect_stack_use_after_return=1:handle_abort=1:detect_leaks=0:"
                       "allocator_may_return_null=0:print_summary=1%2")
            .arg(common, ownLimit),
        QStringLiteral("UBSAN_OPTIONS=%1:print_stacktrace=1").arg(common),
    };
}

} // namespace run
