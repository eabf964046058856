/*
 * Implements CheckedRun: each run starts with newRun(), its output passes through filterOutput()
 * while it runs, and at the end flushOutput() gives what the filter held back. fault() then reads
 * the checks' report once, from the filter and from the "checks.*" files in the scratch folder,
 * and keeps it. faultLines() and outOfMemory() both build on that kept fault.
 */
#include "checked_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace run {

namespace {
// Each report file is read up to this many bytes; the rest of a longer file is left out.
constexpr qint64 kReportLimit = 1 << 20; // a stack overflow's report lists thousands of frames
}

CheckedRun::CheckedRun(bool checked, const QString &scratchFolder, const QString &sourceFile, const QString &source)
    : m_checked(checked)
    , m_reportBase(QDir(scratchFolder).filePath(QStringLiteral("checks")))
    , m_sourceFile(sourceFile)
    , m_source(source)
    , m_filter(sourceFile)
{
}

void CheckedRun::addEnvironment(QProcessEnvironment &env, quint64 memoryLimit) const
{
    if (!m_checked)
        return;
    // Each "NAME=value" entry is split at its first '=' only, so "A=b=c" sets A to "b=c".
    for (const QString &e : checkedEnvironment(m_reportBase, memoryLimit))
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
}

QString CheckedRun::filterOutput(const QString &piece)
{
    return m_checked ? m_filter.take(piece) : piece;
}

QString CheckedRun::flushOutput()
{
    return m_checked ? m_filter.flush() : QString();
}

void CheckedRun::newRun()
{
    m_filter = ReportFilter(m_sourceFile);
    m_fault.reset();
    m_explained = false;
    const QFileInfo base(m_reportBase);
    // QDir::System also lists links whose target is gone, so those are removed too.
    const QStringList files = base.dir().entryList({base.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::System);
    // A link is removed itself, never what it points to.
    for (const QString &name : files)
        QFile::remove(base.dir().filePath(name));
}

const RuntimeFault &CheckedRun::fault()
{
    if (m_fault)
        return *m_fault;
    // Stored before any reading, so an unchecked program or an empty report is kept as "nothing
    // found" and never read again.
    m_fault = RuntimeFault{};
    if (!m_checked)
        return *m_fault;
    QString report = m_filter.report();
    const QFileInfo base(m_reportBase);
    // Sorted by name, so the files are joined in the same order every time.
    const QStringList files = base.dir().entryList({base.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(base.dir().filePath(name));
        // The program may have put anything there: never follow a link.
        if (QFileInfo(f.fileName()).isSymLink() || !f.open(QIODevice::ReadOnly))
            continue;
        report += u'\n' + QString::fromUtf8(f.read(kReportLimit));
    }
    if (!report.trimmed().isEmpty())
        m_fault = readFaultReport(report, m_sourceFile, m_source);
    return *m_fault;
}

QList<EndLine> CheckedRun::faultLines(const QString &name)
{
    const RuntimeFault &f = fault();
    // (Memory past the limit is the limit's own line.)
    if (!f.found() || f.kind == FaultKind::OutOfMemory)
        return {};
    m_explained = true;
    const QString where = f.line > 0 ? QStringLiteral("%1:%2: %3").arg(name).arg(f.line).arg(f.summary)
                                     : QStringLiteral("%1: %2").arg(name, f.summary);
    return {{LineKind::Message, where, f.line}, {LineKind::Explanation, f.explanation, f.line}};
}

bool CheckedRun::outOfMemory()
{
    // fault() is read only when the memory watch has not already been exceeded.
    return m_checked && (m_memory.exceeded() || fault().kind == FaultKind::OutOfMemory);
}

} // namespace run
