#pragma once
// The sandbox a learner's processes run in: the compile of the learner's
// text, the learner's program, and the debugger that runs it. Where the
// system has bubblewrap (bwrap) and lets it make namespaces, each runs in
// its own: the whole system read-only, the run's scratch folder the one
// writable place, a private empty /tmp and /run, no network, a process
// tree of its own (so the program can signal only its own processes, and
// everything it started ends when it does), a new session, and at most
// console::kProcessLimit processes. Where it has not, the processes run
// as before, with the process limit still set (sandboxAvailable() says
// which). When Tavrin runs as root, the program and the debugger run as an
// unprivileged user of its own (programUserId()), so that the process
// limit holds.
//
// A process is sandboxed by setSandboxedCommand() before prepareChild()
// and start(). Free of widgets.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace run {

enum class SandboxRole {
    Compile,  // the compiler, on the learner's text: the cache read-only
    Program,  // the learner's program
    Debugger, // the debugger, with the learner's program inside it
};

// Finds out once, in the background, whether the system offers a sandbox,
// and calls `then` (on `context`'s thread, unless `context` is gone) when
// that is known: at once if it is already.
void whenSandboxKnown(QObject *context, std::function<void()> then);
// Whether learners' processes run sandboxed (false until known).
bool sandboxAvailable();
// For tests: behave as on a system without a sandbox (or stop doing so).
void setSandboxDisabledForTests(bool disabled);

// Sets `process`'s program and arguments so that `program` runs with
// `arguments` in the sandbox for `role`, working in `workFolder`; where no
// sandbox is available, as they are. `terminal` is the device of the
// program's terminal when the program opens it by name (a debugger's
// inferior terminal); terminalPathInside() says its name in there.
void setSandboxedCommand(QProcess &process, SandboxRole role, const QString &workFolder, const QString &program,
                         const QStringList &arguments, const QString &terminal = QString());
bool isSandboxed(const QProcess &process);

// Holds a sandboxed process (after setSandboxedCommand(), before
// prepareChild() and start()): once started, its sandbox is made at once,
// and its command waits until releaseSandboxedStart(). A Run starts the
// program's sandbox this way while the listing compiles. False (and
// nothing held) where the process is not sandboxed. A held process that is
// never released is to be ended (endTree()) before it is deleted.
bool holdSandboxedStart(QProcess &process);
void releaseSandboxedStart(QProcess &process);
// The descriptors the sandboxed process must inherit (prepareChild()
// lets them through).
QList<int> sandboxHandles(const QProcess &process);
QString terminalPathInside(const QProcess &process, const QString &terminal);

// The user the program runs as, where it is not Tavrin's own (Tavrin runs
// as root): a user id, or -1; a user of its own for each Tavrin process,
// and the same number as its group.
int programUserId();
int programGroupId();
// The same for the Tavrin process `tavrin` (a process id).
int programUserIdOf(qint64 tavrin);

// How a sandboxed process really ended: the sandbox reports a program
// ended by signal N as exit code 128 + N.
void realExit(const QProcess &process, int &code, QProcess::ExitStatus &status);

// The number, as Tavrin sees it, of the process that the sandbox started
// by `leader` knows as `pid`; `pid` itself outside a sandbox, 0 if not
// found.
qint64 hostPid(const QProcess &leader, qint64 pid);

} // namespace run
