#pragma once
// What a run adds for a program built with run-time checks: the checks'
// environment, the separation of their report from the program's output,
// Tavrin's watch of its memory in place of the address-space limit, and,
// at the end, what the report says in plain words. Run and Step Through
// share it; it starts no process itself.
#include "memory_watch.h"
#include "runtime_faults.h"
#include "session_core.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace run {

class CheckedRun
{
public:
    // `checked`: the program was built with checks (else everything here
    // passes output through and finds nothing). `scratchFolder` is the
    // run's own folder, where the reports go.
    CheckedRun(bool checked, const QString &scratchFolder, const QString &sourceFile, const QString &source);

    bool checked() const { return m_checked; }
    // Adds the checks' settings to a program's environment; with
    // `memoryLimit`, the checks end the program at that much resident
    // memory themselves (its output flushed first), and the watch is left
    // to stop what escapes them, a little past it.
    void addEnvironment(QProcessEnvironment &env, quint64 memoryLimit = 0) const;
    // The program's own part of a piece of its output.
    QString filterOutput(const QString &piece);
    // Before the built program runs once more: nothing of an earlier run's
    // report (in its output or in its files) counts for this one.
    void newRun();
    // At the end: output that waited and is the program's.
    QString flushOutput();
    // Once the program has stopped at a fault or ended: what the checks
    // found, if anything (read once, then kept until newRun()).
    const RuntimeFault &fault();
    // The lines that say what the checks found, for a program stopped or
    // ended by a signal: one naming the listing `name` and its line as a
    // compiler's message does, and the explanation in plain words. Empty
    // when they found nothing to tell; otherwise explained() is true from
    // then on, and the signal's own explanation is left out.
    QList<EndLine> faultLines(const QString &name);
    bool explained() const { return m_explained; }
    // The program went past Tavrin's memory limit: its watched memory, or
    // an allocation larger than any memory there is.
    bool outOfMemory();

    MemoryWatch &memory() { return m_memory; }

private:
    bool m_checked;
    QString m_reportBase;
    QString m_sourceFile;
    QString m_source;
    ReportFilter m_filter;
    MemoryWatch m_memory;
    std::optional<RuntimeFault> m_fault;
    bool m_explained = false;
};

} // namespace run
