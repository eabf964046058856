#include "memory_watch.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace run {

namespace {

constexpr int kPollMs = 100;

// Fields of /proc/<pid>/stat after the command name: state is field 3,
// session field 6, rss (pages) field 24.
bool readStat(const QString &pid, qint64 *session, quint64 *rssPages)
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
    if (pid > 0 && limitBytes > 0)
        m_timer.start();
}

void MemoryWatch::stop()
{
    m_timer.stop();
    m_pid = 0;
}

quint64 MemoryWatch::residentMemory(qint64 sid)
{
#ifdef Q_OS_LINUX
    static const quint64 page = quint64(::sysconf(_SC_PAGESIZE));
    quint64 total = 0;
    // The leader first: most programs start nothing else.
    qint64 session = 0;
    quint64 pages = 0;
    if (readStat(QString::number(sid), &session, &pages))
        total += pages * page;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool number = false;
        const qint64 pid = e.toLongLong(&number);
        if (!number || pid == sid)
            continue;
        if (readStat(e, &session, &pages) && session == sid)
            total += pages * page;
    }
    return total;
#else
    Q_UNUSED(sid);
    return 0;
#endif
}

void MemoryWatch::poll()
{
    if (m_pid <= 0 || m_exceeded)
        return;
    // The leader at every poll, the rest of its session (what it started)
    // once a second: reading all of /proc costs more.
    const bool whole = ++m_polls % 10 == 0;
    quint64 used = 0;
    if (whole) {
        used = residentMemory(m_pid);
    } else {
        qint64 session = 0;
        quint64 pages = 0;
        if (readStat(QString::number(m_pid), &session, &pages))
            used = pages * quint64(::sysconf(_SC_PAGESIZE));
    }
    if (used > m_limit) {
        m_exceeded = true;
        m_timer.stop();
        emit limitExceeded();
    }
}

} // namespace run
