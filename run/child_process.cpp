#include "child_process.h"

#include "content/console.h"
#include "sandbox.h"
#include "scratch_folder.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/ioctl.h>
#include <sys/prctl.h>
#endif

namespace run {

namespace {

// The environment variable that marks every process of one run, so that
// its processes are found even after they left its process group.
const char kRunMark[] = "TAVRIN_RUN";
const char kMarkProperty[] = "tavrinRunMark";
// Set on a learner's program (or its debugger), and on one Tavrin ended at
// the process limit.
const char kLearnersProperty[] = "tavrinLearners";
const char kProcessLimitProperty[] = "tavrinProcessLimit";
// How often the processes of a learner's program are counted.
constexpr int kProcessWatchMs = 200;

// Whether a learner's program or compile ever ran outside a sandbox in
// this Tavrin: only those can leave strays behind. Inside one, its first
// process ends with Tavrin's child, and every other process with it.
bool &unconfinedRunStarted()
{
    static bool started = false;
    return started;
}

// Processes Tavrin started and has not reaped yet: never mistaken for
// strays, and ended when Tavrin is told to quit.
QHash<QProcess *, qint64> &adopted()
{
    static QHash<QProcess *, qint64> processes;
    return processes;
}

#ifdef Q_OS_LINUX
struct ProcInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t session = 0;
    char state = '?';
};

// Every process as /proc shows it now.
QList<ProcInfo> processTable()
{
    QList<ProcInfo> table;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid pgrp session ...": the name may hold spaces
        // and parentheses, so read from the last ')'.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 4)
            continue;
        table.append({pid, pid_t(fields.at(1).toInt()), pid_t(fields.at(3).toInt()), fields.at(0).at(0)});
    }
    return table;
}

// The run mark in a process's environment, if it is the user's own.
QByteArray runMarkOf(pid_t pid)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = QByteArray(kRunMark) + '=';
    const QList<QByteArray> entries = environ.readAll().split('\0');
    for (const QByteArray &e : entries) {
        if (e.startsWith(prefix))
            return e.mid(prefix.size());
    }
    return {};
}

bool isAdoptedPid(pid_t pid)
{
    for (const qint64 p : std::as_const(adopted()))
        if (p == pid)
            return true;
    return false;
}

// Strays: processes that came back to Tavrin (its child subreaper role)
// without being started by it. Only processes of learners' runs lead
// sessions of their own; Tavrin's other children share its session.
bool isStray(const ProcInfo &p)
{
    return p.parent == ::getpid() && p.session != ::getsid(0) && !isAdoptedPid(p.pid);
}

// Reaps strays that have ended. Tavrin's own children (QProcess's) are
// never touched here: they are reaped by their QProcess.
void reapEndedStrays()
{
    for (const ProcInfo &p : processTable()) {
        if (p.state == 'Z' && isStray(p))
            ::waitpid(p.pid, nullptr, WNOHANG);
    }
}

// Kills, with their descendants, the processes `select` picks, over a few
// rounds, since a process may start another while the first is killed.
template <typename Select>
void killTrees(Select select)
{
    for (int round = 0; round < 4; ++round) {
        const QList<ProcInfo> table = processTable();
        QSet<pid_t> doomed;
        for (const ProcInfo &p : table) {
            if (p.pid != ::getpid() && p.state != 'Z' && select(p))
                doomed.insert(p.pid);
        }
        // Their descendants too.
        bool grew = !doomed.isEmpty();
        while (grew) {
            grew = false;
            for (const ProcInfo &p : table) {
                if (p.state != 'Z' && doomed.contains(p.parent) && !doomed.contains(p.pid)) {
                    doomed.insert(p.pid);
                    grew = true;
                }
            }
        }
        if (doomed.isEmpty())
            return;
        for (const pid_t pid : std::as_const(doomed))
            ::kill(pid, SIGKILL);
    }
}

// Strays are killed and reaped a moment after they are ended; an ended
// process becomes a zombie only once the kernel has finished it.
void reapSoon()
{
    // A process of an ended sandbox can come back to Tavrin as a zombie
    // well after the end when the machine is busy: the last look is late.
    for (const int ms : {20, 200, 1000, 5000})
        QTimer::singleShot(ms, qApp, [] { reapEndedStrays(); });
}


// How many tasks (processes and their threads, which the process limit
// counts alike: gdb has threads of its own) there are in the tree below
// `root` (itself included), counting no further than `enough`.
int treeSize(pid_t root, int enough)
{
    int size = 0;
    for (const qint64 pid : processTree(root, enough)) {
        const qsizetype threads =
            QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        size += std::max(1, int(threads));
    }
    return size;
}

// Ends, off the GUI thread, the processes of runs whose Tavrin is gone
// (killed before it could end them): outside a sandbox, a daemon that
// left its session, or a child that ignores the hangup, outlives it.
void endOrphanedRuns()
{
    QThreadPool::globalInstance()->start([] {
        for (int round = 0; round < 2; ++round) {
            for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const pid_t pid = pid_t(entry.toInt());
                if (pid <= 0)
                    continue;
                const QByteArray mark = runMarkOf(pid);
                if (!mark.isEmpty() && ownerTagGone(QString::fromLatin1(mark)))
                    ::kill(pid, SIGKILL);
            }
        }
    });
}

// The processes the user `uid` has now.
int processesOf(uid_t uid)
{
    int count = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        struct stat st;
        if (entry.front().isDigit() && ::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &st) == 0
            && st.st_uid == uid)
            ++count;
    }
    return count;
}
#endif

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char c = 1;
    const ssize_t n = ::write(signalPipe[1], &c, 1);
    Q_UNUSED(n);
}
#endif

} // namespace

QList<qint64> processTree(qint64 root, int most)
{
    QList<qint64> tree = {root};
#ifdef Q_OS_LINUX
    for (qsizetype i = 0; i < tree.size() && tree.size() < most; ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(tree.at(i));
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + u'/' + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &child : children.readAll().simplified().split(' ')) {
                if (const qint64 c = child.toLongLong(); c > 0)
                    tree.append(c);
            }
        }
    }
#else
    Q_UNUSED(most);
#endif
    return tree;
}

ProgramLimits programLimits()
{
    quint64 space = console::kAddressSpaceLimitMiB << 20;
#ifdef Q_OS_UNIX
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        space = std::min(space, quint64(pages) * quint64(pageSize) / 2);
#endif
    return {space, console::kFileSizeLimitMiB << 20};
}

CompileLimits compileLimits()
{
    return {console::kCompileMemoryLimitMiB << 20, console::kFileSizeLimitMiB << 20, console::kCompileTimeLimitSeconds};
}

QString sizeText(quint64 bytes)
{
    const quint64 mib = bytes >> 20;
    if (mib >= 1024 && mib % 1024 == 0)
        return QStringLiteral("%1 GiB").arg(mib / 1024);
    return QStringLiteral("%1 MiB").arg(mib);
}

QString compileLimitLine(const QString &messages, int code, bool normalExit)
{
#ifdef Q_OS_UNIX
    const CompileLimits limits = compileLimits();
    const auto says = [&](const char *words) { return messages.contains(QLatin1String(words), Qt::CaseInsensitive); };
    // The driver names the signal that ended the compiler proper; an
    // in-process compiler (clang) ends by it itself.
    const bool crashed = !normalExit;
    if ((crashed && code == SIGXCPU) || says("CPU time limit exceeded")
        || (crashed && code == SIGKILL) || says("Killed signal terminated"))
        return QString::fromLatin1(console::kCompileTimeLimitLine)
            .arg(QStringLiteral("%1 seconds").arg(limits.processorSeconds));
    if ((crashed && code == SIGXFSZ) || says("File size limit exceeded"))
        return QString::fromLatin1(console::kCompileFileSizeLimitLine).arg(sizeText(limits.fileSize));
    if (says("out of memory") || says("memory exhausted") || says("cannot allocate memory") || says("bad_alloc"))
        return QString::fromLatin1(console::kCompileMemoryLimitLine).arg(sizeText(limits.addressSpace));
#else
    Q_UNUSED(messages);
    Q_UNUSED(code);
    Q_UNUSED(normalExit);
#endif
    return {};
}

bool reachedProcessLimit(const QProcess &process) { return process.property(kProcessLimitProperty).toBool(); }

void prepareChild(QProcess &process, const ChildOptions &options)
{
    // Every process of a run carries the run's mark.
    QProcessEnvironment env = process.processEnvironment();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    QByteArray mark = process.property(kMarkProperty).toByteArray();
    if (mark.isEmpty()) {
        // It names this Tavrin: what a Tavrin that is gone left running
        // is ended at the next run (endOrphanedRuns()).
        mark = (ownerTag() + u'-').toLatin1() + QUuid::createUuid().toByteArray(QUuid::Id128);
        process.setProperty(kMarkProperty, mark);
    }
    env.insert(QString::fromLatin1(kRunMark), QString::fromLatin1(mark));
    process.setProcessEnvironment(env);

#ifdef Q_OS_UNIX
    const int terminal = options.terminal ? options.terminal->farEndDescriptor() : -1;
    if (options.terminal) {
        // The terminal takes the place of QProcess's channels.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    const pid_t tavrin = ::getpid();
    const ProgramLimits limits = programLimits();
    const bool learners = options.learnersProgram;
    const bool compile = options.learnersCompile;
    const bool low = options.lowPriority;
    const bool watched = options.memoryWatched;
    const CompileLimits compiling = compileLimits();
    process.setProperty(kLearnersProperty, learners);
    // The program runs as another user where Tavrin runs as root (so that
    // the process limit holds): a sandbox changes user itself, inside.
    // Outside a sandbox its limit counts every process of that user, so it
    // leaves room for those already running.
    const int uid = learners && !isSandboxed(process) ? programUserId() : -1;
    const int gid = learners && !isSandboxed(process) ? programGroupId() : -1;
    const QList<int> handles = sandboxHandles(process);
    rlim_t processes = RLIM_INFINITY;
#ifdef Q_OS_LINUX
    // Runs of a Tavrin that was killed are looked for once; and at every
    // start outside a sandbox, which is what such runs could be.
    static bool orphansLookedFor = false;
    if ((learners || compile) && (!orphansLookedFor || !isSandboxed(process))) {
        orphansLookedFor = true;
        endOrphanedRuns();
    }
    if ((learners || compile) && !isSandboxed(process))
        unconfinedRunStarted() = true;
    if (learners && !isSandboxed(process))
        processes = rlim_t(processesOf(uid >= 0 ? uid_t(uid) : ::getuid()) + console::kProcessLimit);
#endif
    // Runs in the child between fork and exec: only calls that are safe
    // there.
    process.setChildProcessModifier([=] {
        ::setsid();
        for (const int fd : handles)
            ::fcntl(fd, F_SETFD, 0);
        if (low && ::nice(10) == -1) {
            // Normal priority is fine too.
        }
        if (terminal >= 0) {
#ifdef TIOCSCTTY
            ::ioctl(terminal, TIOCSCTTY, 0);
#endif
            ::dup2(terminal, 0);
            ::dup2(terminal, 1);
            ::dup2(terminal, 2);
        }
        if (compile) {
            // The compiler's files are for the program that runs as
            // another user too.
            ::umask(022);
            const rlimit space{rlim_t(compiling.addressSpace), rlim_t(compiling.addressSpace)};
            const rlimit file{rlim_t(compiling.fileSize), rlim_t(compiling.fileSize)};
            const rlimit cpu{rlim_t(compiling.processorSeconds), rlim_t(compiling.processorSeconds + 1)};
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_AS, &space);
            ::setrlimit(RLIMIT_FSIZE, &file);
            ::setrlimit(RLIMIT_CPU, &cpu);
            ::setrlimit(RLIMIT_CORE, &core);
        }
        if (learners && uid >= 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(gid), gid_t(gid), gid_t(gid)) != 0
                || ::setresuid(uid_t(uid), uid_t(uid), uid_t(uid)) != 0)
                ::_exit(127);
        }
        if (learners && processes != RLIM_INFINITY) {
            const rlimit nproc{processes, processes};
            ::setrlimit(RLIMIT_NPROC, &nproc);
        }
        if (learners || compile) {
#ifdef Q_OS_LINUX
            // After any change of user, which clears it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Tavrin may have died before the line above took effect.
            if (::getppid() != tavrin)
                ::_exit(127);
#endif
        }
        if (learners) {
            const rlimit space{rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
            const rlimit file{rlim_t(limits.fileSize), rlim_t(limits.fileSize)};
            const rlimit core{0, 0};
            if (!watched)
                ::setrlimit(RLIMIT_AS, &space);
            ::setrlimit(RLIMIT_FSIZE, &file);
            ::setrlimit(RLIMIT_CORE, &core);
        }
    });
#else
    Q_UNUSED(options);
#endif
}

namespace {

// Kills the process and its whole tree, without waiting for it.
void killTree(QProcess &process)
{
    const qint64 leader = adopted().value(&process, 0);
    const QByteArray mark = process.property(kMarkProperty).toByteArray();
#ifdef Q_OS_UNIX
    // The group is killed only while its leader is unreaped: its number
    // cannot have been given to another process yet.
    if (leader > 0 && process.state() != QProcess::NotRunning)
        ::kill(-pid_t(leader), SIGKILL);
#endif
#ifdef Q_OS_LINUX
    // A sandbox's processes all stay below the one Tavrin started (orphans
    // go to the sandbox's first process), and they end with it anyway: no
    // need to look through every process of the system. They are ended
    // at once rather than when the system gets round to it.
    if (isSandboxed(process)) {
        if (leader > 0 && process.state() != QProcess::NotRunning) {
            for (const qint64 pid : processTree(leader, 1 << 16))
                ::kill(pid_t(pid), SIGKILL);
        }
        return;
    }
    const bool unreaped = process.state() != QProcess::NotRunning;
    killTrees([&](const ProcInfo &p) {
        // The leader while unreaped, and its session, whose number stays
        // taken while any process is in it.
        if (leader > 0 && ((unreaped && p.pid == pid_t(leader)) || p.session == pid_t(leader)))
            return true;
        // Processes that carry the run's mark, wherever they went, and
        // strays that shed every mark.
        const QByteArray m = runMarkOf(p.pid);
        if (!mark.isEmpty() && m == mark)
            return true;
        return m.isEmpty() && isStray(p);
    });
#else
    Q_UNUSED(leader);
    Q_UNUSED(mark);
#endif
}

// Counts the processes of a learner's program a few times a second and
// ends them all when they reach the process limit: the limit only makes
// the next start fail, and a program that keeps trying would go on.
void watchProcessCount(QProcess &process)
{
#ifdef Q_OS_LINUX
    auto *watch = new QTimer(&process);
    // Outside its own: the sandbox's two processes (the one Tavrin started
    // and the first inside).
    const int own = isSandboxed(process) ? 2 : 0;
    QObject::connect(watch, &QTimer::timeout, &process, [&process, watch, own] {
        const qint64 leader = adopted().value(&process, 0);
        if (leader <= 0 || process.state() == QProcess::NotRunning) {
            watch->stop();
            return;
        }
        if (treeSize(pid_t(leader), console::kProcessLimit + own) - own < console::kProcessLimit - 1)
            return;
        watch->stop();
        process.setProperty(kProcessLimitProperty, true);
        killTree(process);
    });
    watch->start(kProcessWatchMs);
#else
    Q_UNUSED(process);
#endif
}

} // namespace

void adopt(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    adopted().insert(&process, pid);
    QObject::connect(&process, &QObject::destroyed, qApp, [p = &process] { adopted().remove(p); });
    if (process.property(kLearnersProperty).toBool())
        watchProcessCount(process);
}

void endTree(QProcess &process)
{
    killTree(process);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    adopted().remove(&process);
#ifdef Q_OS_LINUX
    reapSoon();
#endif
}

void endStrays()
{
#ifdef Q_OS_LINUX
    if (!unconfinedRunStarted())
        return;
    // Strays of runs still going are theirs to end.
    QSet<QByteArray> live;
    for (auto it = adopted().cbegin(); it != adopted().cend(); ++it)
        live.insert(it.key()->property(kMarkProperty).toByteArray());
    killTrees([&](const ProcInfo &p) { return isStray(p) && !live.contains(runMarkOf(p.pid)); });
    reapSoon();
#endif
}

void guardRuns()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        const ssize_t n = ::read(signalPipe[0], &c, 1);
        Q_UNUSED(n);
        // Every run ends now; the windows then close as when the frame is
        // closed, and their scratch folders go with them.
        const QList<QProcess *> running = adopted().keys();
        for (QProcess *p : running)
            endTree(*p);
        endStrays();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
#endif
}

} // namespace run
