#pragma once
// What a run adds for a program built with run-time checks: the checks'
// environment, the separation of their report from the program's output,
// Tavrin's watch of its memory in place of the address-space limit, and,
// at the end, what the report says in plain words. Run and Step Through
// share it; it starts no process itself.
#include "memory_watch.h"
#include "runtime_faults.h"

#include <QProcessEnvironment>
#include <QString>

namespace run {

class CheckedRun
{
public:
    // `checked`: the program was built with checks (else everything here
    // passes output through and finds nothing). `scratchFolder` is the
    // run's own folder, where the reports go.
    CheckedRun(bool checked, const QString &scratchFolder, const QString &sourceFile, const QString &source);

    bool checked() const { return m_checked; }
    // Adds the checks' settings to a program's environment.
    void addEnvironment(QProcessEnvironment &env) const;
    // The program's own part of a piece of its output.
    QString filterOutput(const QString &piece);
    // Before the built program runs once more: nothing of an earlier run's
    // report (in its output or in its files) counts for this one.
    void newRun();
    // At the end: output that waited and is the program's.
    QString flushOutput();
    // After the program ended: what the checks found, if anything.
    RuntimeFault fault() const;

    MemoryWatch &memory() { return m_memory; }

private:
    bool m_checked;
    QString m_reportBase;
    QString m_sourceFile;
    QString m_source;
    ReportFilter m_filter;
    MemoryWatch m_memory;
};

} // namespace run
