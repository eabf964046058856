#pragma once
// Keeps a checked program within Tavrin's memory limit by watching its
// resident memory, as fuzzers keep theirs: AddressSanitizer reserves a
// vast address space before main() starts, so the address-space limit an
// unchecked program runs under would stop every checked one at once.
//
// What is watched is a process and everything below it: in a sandbox the
// process Tavrin started is the sandbox's own, and the program (with all
// it started, which cannot leave the sandbox's process tree) runs below
// it; outside one, what left the tree but stayed in the session the
// process leads counts too. Polls a few times a second, from the event
// loop; never blocks.
#include <QObject>
#include <QTimer>

namespace run {

class MemoryWatch : public QObject
{
    Q_OBJECT

public:
    explicit MemoryWatch(QObject *parent = nullptr);

    // Starts watching `pid` and everything below it; stops watching what
    // it watched before.
    void watch(qint64 pid, quint64 limitBytes);
    void stop();
    bool exceeded() const { return m_exceeded; }

    // The resident memory of `pid` and every process below it, in bytes;
    // with `session`, also of every other process of the session `pid`
    // leads.
    static quint64 residentMemory(qint64 pid, bool session = false);

signals:
    // Once, the first time the memory was found past the limit; the
    // owner ends the program.
    void limitExceeded();

private:
    void poll();

    QTimer m_timer;
    qint64 m_pid = 0;
    quint64 m_limit = 0;
    bool m_exceeded = false;
    int m_polls = 0;
};

} // namespace run
