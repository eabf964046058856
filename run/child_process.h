#pragma once
// Starting and ending the processes Tavrin runs for a learner (compilers,
// the learner's program, a debugger). Each leads a session and process
// group of its own; ending it ends its whole tree: the group, every
// descendant that is still found below it, and those that left the group
// and were orphaned (Tavrin is a child subreaper, so they come back to it
// and are ended and reaped here). The learner's program dies with Tavrin
// (parent-death signal) and runs within limits on memory, file size,
// processes and core dumps; the compile of the learner's text dies with
// Tavrin too, within limits on memory, processor time and file size.
// Where the program is sandboxed (sandbox.h), these hold inside the
// sandbox. Free of widgets.
#include <QList>
#include <QString>

class QProcess;

namespace run {

class Terminal;

struct ChildOptions {
    // Lower scheduling priority (background work such as precompiling).
    bool lowPriority = false;
    // The learner's program (or the debugger that runs it): the limits
    // below apply, and it is killed when Tavrin dies.
    bool learnersProgram = false;
    // A program built with run-time checks: its memory is kept within the
    // limit by watching it (MemoryWatch), not by an address-space limit,
    // under which the checks cannot start.
    bool memoryWatched = false;
    // The compile of the learner's text: the compile's limits apply, and
    // it is killed when Tavrin dies.
    bool learnersCompile = false;
    // Standard input, output and error on this terminal's far end, which
    // becomes the process's controlling terminal. Null: QProcess's own
    // channels.
    const Terminal *terminal = nullptr;
};

// The limits a learner's program runs within.
struct ProgramLimits {
    quint64 addressSpace; // bytes
    quint64 fileSize;     // bytes
};
ProgramLimits programLimits();

// The limits the compile of a learner's text runs within.
struct CompileLimits {
    quint64 addressSpace; // bytes
    quint64 fileSize;     // bytes
    int processorSeconds;
};
CompileLimits compileLimits();

// A limit in bytes as the transcript says it: "2 GiB", "256 MiB".
QString sizeText(quint64 bytes);

// The line saying that a limit ended the compile of a learner's text, if
// one did, from how the compiler ended and what it said.
QString compileLimitLine(const QString &messages, int code, bool normalExit);

// True when Tavrin ended the learner's program (or its debugger) because
// it reached console::kProcessLimit processes. Tavrin looks a few times a
// second while it runs.
bool reachedProcessLimit(const QProcess &process);

// `root` and the processes below it (root first, at most `most`), from
// the system's list of each of their threads' children; just `root` where
// the system has no such list.
QList<qint64> processTree(qint64 root, int most);

// Prepares a process that has not started yet. Call before start(); after
// start(), call adopt() with it.
void prepareChild(QProcess &process, const ChildOptions &options);
// Notes a started process as Tavrin's, so that its tree can be ended.
void adopt(QProcess &process);
// Ends the process and its whole tree now, and reaps it. Safe on a
// process that has already finished or never started.
void endTree(QProcess &process);

// Ends and reaps every process left over from learners' runs that has no
// living parent in Tavrin (orphans that came back to Tavrin). Called when
// a run ends; also safe at any time.
void endStrays();

// Installs handlers so that SIGTERM, SIGINT and SIGHUP end every run
// cleanly (Tavrin quits as if its frame were closed) and makes Tavrin a
// child subreaper. Idempotent; called at the start of every session (a run, a step
// session), never at start-up.
void guardRuns();

} // namespace run
