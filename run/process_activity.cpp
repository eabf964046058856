/*
 * Adds up, from Linux's /proc, the processor time of a process and everything below it, and notes
 * whether any of their threads runs or waits for the disk. sampleTree() walks the tree breadth
 * first from the given pid, through each thread's children list, and addThread() adds each
 * thread's stat line to the one TreeActivity they share.
 */
#include "process_activity.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

namespace run {

namespace {

QByteArray readSmall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes; a file that cannot be opened reads as empty.
    return f.read(4096);
}

// One thread's state and time from its stat line; false if it is gone.
// The command name in parentheses may hold anything, so the fields are
// counted from the last ')'.
bool addThread(const QString &statPath, TreeActivity &a)
{
    const QByteArray stat = readSmall(statPath);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    // Skipping ") " puts the state at index 0, so indexes 11 and 12 are the user and system times
    // (stat fields 14 and 15).
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return false;
    const char state = fields[0].isEmpty() ? '?' : fields[0].at(0);
    if (state == 'R' || state == 'D')
        a.anyRunnable = true;
    a.cpuTicks += fields[11].toULongLong() + fields[12].toULongLong();
    return true;
}

} // namespace

TreeActivity sampleTree(qint64 pid)
{
    TreeActivity a;
#ifdef Q_OS_LINUX
    if (pid <= 0)
        return a;
    QList<qint64> todo{pid};
    QSet<qint64> seen;
    while (!todo.isEmpty()) {
        const qint64 p = todo.takeFirst();
        // A pid reached twice counts once.
        if (seen.contains(p) || seen.size() > 512)
            continue;
        seen.insert(p);
        const QString base = QStringLiteral("/proc/%1/task").arg(p);
        const QStringList tasks = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &t : tasks) {
            // Only a thread of the starting process itself sets `found`.
            if (addThread(base + u'/' + t + QStringLiteral("/stat"), a) && p == pid)
                a.found = true;
            // An empty read splits into one empty piece, which parses as 0 and is skipped.
            const QList<QByteArray> children = readSmall(base + u'/' + t + QStringLiteral("/children")).split(' ');
            for (const QByteArray &c : children)
                if (const qint64 child = c.trimmed().toLongLong(); child > 0)
                    todo.append(child);
        }
    }
#else
    Q_UNUSED(pid);
#endif
    return a;
}

} // namespace run
