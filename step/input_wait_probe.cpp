/*
 * Checks in /proc whether a process sleeps (state 'S') and, when its syscall file can be read,
 * whether its current call is number 0.
 */
#include "input_wait_probe.h"

#include <QFile>
#include <QString>

namespace step {

bool blockedInRead(qint64 pid)
{
#ifdef Q_OS_LINUX
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The state sits two bytes past the last ')', because the name in parentheses may itself hold
    // ')'.
    const qsizetype close = s.lastIndexOf(')');
    if (close < 0 || close + 2 >= s.size() || s.at(close + 2) != 'S')
        return false;
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly))
        return true; // sleeping, and nothing says it is not a read
    return syscall.readAll().startsWith("0 "); // read()
#else
    Q_UNUSED(pid);
    return false;
#endif
}

} // namespace step
