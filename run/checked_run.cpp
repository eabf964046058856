#include "checked_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace run {

namespace {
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

void CheckedRun::addEnvironment(QProcessEnvironment &env) const
{
    if (!m_checked)
        return;
    for (const QString &e : checkedEnvironment(m_reportBase))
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
    const QFileInfo base(m_reportBase);
    const QStringList files = base.dir().entryList({base.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::System);
    // A link is removed itself, never what it points to.
    for (const QString &name : files)
        QFile::remove(base.dir().filePath(name));
}

RuntimeFault CheckedRun::fault() const
{
    if (!m_checked)
        return {};
    QString report = m_filter.report();
    const QFileInfo base(m_reportBase);
    const QStringList files = base.dir().entryList({base.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(base.dir().filePath(name));
        // The program may have put anything there: never follow a link.
        if (QFileInfo(f.fileName()).isSymLink() || !f.open(QIODevice::ReadOnly))
            continue;
        report += u'\n' + QString::fromUtf8(f.read(kReportLimit));
    }
    if (report.trimmed().isEmpty())
        return {};
    return readFaultReport(report, m_sourceFile, m_source);
}

} // namespace run
