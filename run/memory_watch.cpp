#include "memory_watch.h"

#include "child_process.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace run {

namespace {

constexpr int kPollMs = 100;
// A tree deeper or wider than this is cut short (the process limit keeps
// a program's far smaller).
constexpr int kMostProcesses = 4096;

// Fields of /proc/<pid>/stat after the command name: state is field 3,
// session field 6, rss (pages) field 24.
bool readStat(qint64 pid, qint64 *session, quint64 *rssPages)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = f.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 22)
        return false;
    *session = fields.at(3).toLongLong();
    *rssPages = fields.at(21).toULongLong();
    return true;
}


} // namespace

MemoryWatch::MemoryWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &MemoryWatch::poll);
}

void MemoryWatch::watch(qint64 pid, quint64 limitBytes)
{
    m_pid = pid;
    m_limit = limitBytes;
    m_exceeded = false;
    m_polls = 0;
    if (pid > 0 && limitBytes > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void MemoryWatch::stop()
{
    m_timer.stop();
    m_pid = 0;
}

quint64 MemoryWatch::residentMemory(qint64 pid, bool session)
{
#ifdef Q_OS_LINUX
    static const quint64 page = quint64(::sysconf(_SC_PAGESIZE));
    quint64 total = 0;
    qint64 sid = 0;
    quint64 pages = 0;
    const QList<qint64> tree = processTree(pid, kMostProcesses);
    for (const qint64 p : tree) {
        if (readStat(p, &sid, &pages))
            total += pages * page;
    }
    if (!session)
        return total;
    // What left the tree (its parent ended, or it was handed to Tavrin)
    // but not the session.
    const QSet<qint64> counted(tree.cbegin(), tree.cend());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool number = false;
        const qint64 p = e.toLongLong(&number);
        if (!number || counted.contains(p))
            continue;
        if (readStat(p, &sid, &pages) && sid == pid)
            total += pages * page;
    }
    return total;
#else
    Q_UNUSED(pid);
    Q_UNUSED(session);
    return 0;
#endif
}

void MemoryWatch::poll()
{
    if (m_pid <= 0 || m_exceeded)
        return;
    // The tree at every poll, the rest of the session once a second:
    // reading all of /proc costs more.
    const quint64 used = residentMemory(m_pid, ++m_polls % 10 == 0);
    if (used > m_limit) {
        m_exceeded = true;
        m_timer.stop();
        emit limitExceeded();
    }
}

} // namespace run
