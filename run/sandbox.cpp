#include "sandbox.h"

#include "build_recipe.h"
#include "child_process.h"
#include "content/console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace run {

namespace {

const char kSandboxedProperty[] = "tavrinSandboxed";
const char kHandlesProperty[] = "tavrinSandboxHandles";
// Where the program's terminal appears inside the sandbox: the sandbox has
// a terminal folder of its own, so the device gets a name of its own.
const char kTerminalInside[] = "/dev/tavrin-terminal";
// How long the system may take to show that it can make a sandbox.
constexpr int kProbeMs = 5000;
// The users the learner's processes run as when Tavrin runs as root: one
// of Tavrin's own per Tavrin process, named by its process id, so that
// the process limit (which counts every process of a user) is each
// Tavrin's alone. The range is one no system gives to its users or
// containers, with room for every process id (at most 2^22).
constexpr qint64 kProgramUserBase = 0x70000000;

enum class Known { Not, Probing, Yes, No };

struct Probe {
    Known known = Known::Not;
    bool disabled = false;
    QString bwrap;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

Probe &probe()
{
    static Probe p;
    return p;
}

// Whether the learner's processes of `role` run as another user: then
// bubblewrap runs as root, without a user namespace (in one, root could
// not become another user), and the sandbox's first command changes user.
bool changesUser(SandboxRole role) { return role != SandboxRole::Compile && programUserId() >= 0; }

// What every sandbox has: its own user (unless it changes user), process,
// network, IPC and host name namespaces, the system read-only, a device
// folder of its own, empty /tmp and /run (which hold the desktop's
// sockets), a new session, and an end with Tavrin.
QStringList commonArguments(SandboxRole role)
{
    QStringList args;
    if (changesUser(role)) {
        // Only what changing user takes; it goes with the change.
        args << QStringLiteral("--cap-add") << QStringLiteral("CAP_SETUID") << QStringLiteral("--cap-add")
             << QStringLiteral("CAP_SETGID");
    } else {
        args << QStringLiteral("--unshare-user");
    }
    return args + QStringList{
        QStringLiteral("--unshare-pid"), QStringLiteral("--unshare-net"),
        QStringLiteral("--unshare-ipc"), QStringLiteral("--unshare-uts"), QStringLiteral("--unshare-cgroup-try"),
        QStringLiteral("--die-with-parent"), QStringLiteral("--new-session"),
        QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
        QStringLiteral("--dev"), QStringLiteral("/dev"),
        QStringLiteral("--proc"), QStringLiteral("/proc"),
        QStringLiteral("--size"), QString::number(console::kFileSizeLimitMiB << 20), QStringLiteral("--tmpfs"), QStringLiteral("/tmp"),
        QStringLiteral("--size"), QString::number(1 << 20), QStringLiteral("--tmpfs"), QStringLiteral("/run"),
    };
}

// The command that starts the learner's processes of `role` inside: as
// the user they run as, within the process limit (which holds inside the
// sandbox's own user namespace, or for that user).
QStringList commandPrefix(SandboxRole role)
{
    QStringList args;
    if (role == SandboxRole::Compile)
        return args;
    if (changesUser(role)) {
        args << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(programUserId())
             << QStringLiteral("--regid=%1").arg(programGroupId()) << QStringLiteral("--clear-groups");
    }
    args << QStringLiteral("prlimit") << QStringLiteral("--nproc=%1:%1").arg(console::kProcessLimit)
         << QStringLiteral("--");
    return args;
}

// Folders bound into a sandbox are handed to it open: the user the
// program runs as may not be able to reach them by name. Tavrin's copies
// close once the process has started.
class Handles : public QObject
{
public:
    explicit Handles(QProcess &process)
        : QObject(&process)
    {
        connect(&process, &QProcess::started, this, [this] { close(); });
    }
    ~Handles() override { close(); }

    // The folder opened, or -1.
    int open(const QString &folder)
    {
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            fds.append(fd);
        return fd;
#else
        Q_UNUSED(folder);
        return -1;
#endif
    }

    void close()
    {
#ifdef Q_OS_UNIX
        for (const int fd : std::as_const(fds))
            ::close(fd);
#endif
        fds.clear();
    }

    QList<int> fds;
};

void settle(bool available)
{
    Probe &p = probe();
    p.known = available ? Known::Yes : Known::No;
    const auto waiting = std::exchange(p.waiting, {});
    for (const auto &[context, then] : waiting) {
        if (context)
            QMetaObject::invokeMethod(context, then, Qt::QueuedConnection);
    }
}

// Starts `bwrap ... true` once, as the learner's program would be started,
// and settles on its answer.
void startProbe()
{
    Probe &p = probe();
    p.known = Known::Probing;
    p.bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (p.bwrap.isEmpty()) {
        // Settled at once, after the caller has been queued.
        QTimer::singleShot(0, [] { settle(false); });
        return;
    }
    auto *process = new QProcess;
    process->setProgram(p.bwrap);
    process->setArguments(commonArguments(SandboxRole::Program) << QStringLiteral("--")
                          << commandPrefix(SandboxRole::Program) << QStringLiteral("true"));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto *timeout = new QTimer(process);
    timeout->setSingleShot(true);
    QObject::connect(timeout, &QTimer::timeout, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
        process->deleteLater();
        settle(false);
    });
    QObject::connect(process, &QProcess::finished, process, [process](int code, QProcess::ExitStatus status) {
        process->disconnect();
        process->deleteLater();
        settle(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->disconnect();
        process->deleteLater();
        settle(false);
    });
    timeout->start(kProbeMs);
    process->start();
}

} // namespace

void whenSandboxKnown(QObject *context, std::function<void()> then)
{
    Probe &p = probe();
    if (p.disabled || p.known == Known::Yes || p.known == Known::No) {
        then();
        return;
    }
    p.waiting.append({QPointer<QObject>(context), std::move(then)});
    if (p.known == Known::Not)
        startProbe();
}

bool sandboxAvailable()
{
    const Probe &p = probe();
    return !p.disabled && p.known == Known::Yes;
}

void setSandboxDisabledForTests(bool disabled) { probe().disabled = disabled; }

int programUserIdOf(qint64 tavrin)
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0 && tavrin > 0 && tavrin < (qint64(1) << 22) ? int(kProgramUserBase + tavrin) : -1;
#else
    Q_UNUSED(tavrin);
    return -1;
#endif
}

int programUserId()
{
#ifdef Q_OS_UNIX
    return programUserIdOf(::getpid());
#else
    return -1;
#endif
}

int programGroupId() { return programUserId(); }

void setSandboxedCommand(QProcess &process, SandboxRole role, const QString &workFolder, const QString &program,
                         const QStringList &arguments, const QString &terminal)
{
    const bool learners = role != SandboxRole::Compile;
#ifdef Q_OS_UNIX
    // The program writes in its folder (and opens its terminal) as the
    // user it runs as; the compiler, as Tavrin's user, through the group.
    if (learners && programUserId() >= 0) {
        const QByteArray folder = QFile::encodeName(workFolder);
        if (::lchown(folder.constData(), uid_t(programUserId()), ::getegid()) != 0
            || ::chmod(folder.constData(), 0770) != 0) {
            // It then cannot write there, and says so itself.
        }
        if (!terminal.isEmpty() && ::chown(QFile::encodeName(terminal).constData(), uid_t(programUserId()), gid_t(-1)) != 0) {
            // gdb then says it cannot open the terminal.
        }
    }
#endif
    if (!sandboxAvailable()) {
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProperty(kSandboxedProperty, false);
        return;
    }
    auto *handles = new Handles(process);
    QStringList args = commonArguments(role);
    const auto bind = [&](const char *how, const QString &folder) {
        const int fd = handles->open(folder);
        if (fd < 0)
            return;
        // Below the sandbox's own /tmp or /run, the folders on the way are
        // made open to pass through (bubblewrap would copy the modes of
        // the originals, which the program's user may not pass).
        for (const QString &top : {QStringLiteral("/tmp/"), QStringLiteral("/run/")}) {
            if (!folder.startsWith(top))
                continue;
            for (qsizetype at = folder.indexOf(u'/', top.size()); at > 0; at = folder.indexOf(u'/', at + 1))
                args << QStringLiteral("--perms") << QStringLiteral("0755") << QStringLiteral("--dir") << folder.left(at);
        }
        args << QString::fromLatin1(how) << QString::number(fd) << folder;
    };
    bind("--bind-fd", workFolder);
    // A compiler or debugger in a folder the sandbox hides, read-only.
    if (const QString home = QFileInfo(program).absolutePath();
        role != SandboxRole::Program && (home.startsWith(QStringLiteral("/tmp/")) || home.startsWith(QStringLiteral("/run/"))))
        bind("--ro-bind-fd", home);
    // The cache, read-only, where it is not below a folder the sandbox
    // hides; not for a program that runs as another user, who may not
    // reach it.
    if (!changesUser(role)) {
        if (const QString cache = buildCacheFolder(); !cache.isEmpty())
            bind("--ro-bind-fd", cache);
    }
    if (!terminal.isEmpty())
        args << QStringLiteral("--dev-bind") << terminal << QString::fromLatin1(kTerminalInside);
    args << QStringLiteral("--chdir") << workFolder;
    args << QStringLiteral("--") << commandPrefix(role) << program << arguments;
    process.setProgram(probe().bwrap);
    process.setArguments(args);
    process.setProperty(kSandboxedProperty, true);
    QVariantList open;
    for (const int fd : std::as_const(handles->fds))
        open.append(fd);
    process.setProperty(kHandlesProperty, open);
}

QList<int> sandboxHandles(const QProcess &process)
{
    QList<int> fds;
    for (const QVariant &v : process.property(kHandlesProperty).toList())
        fds.append(v.toInt());
    return fds;
}

bool isSandboxed(const QProcess &process) { return process.property(kSandboxedProperty).toBool(); }

namespace {

// The writing end of a held process's gate. It closes only with the
// process object, which is ended before it goes: bubblewrap goes on once
// its end of the gate reads anything, an end of file too.
class Gate : public QObject
{
public:
    Gate(QProcess &process, int writer)
        : QObject(&process)
        , m_writer(writer)
    {
    }
    ~Gate() override { close(); }
    void release()
    {
#ifdef Q_OS_UNIX
        if (m_writer < 0)
            return;
        const char go = 1;
        while (::write(m_writer, &go, 1) < 0 && errno == EINTR) {
        }
#endif
    }

private:
    void close()
    {
#ifdef Q_OS_UNIX
        if (m_writer >= 0)
            ::close(m_writer);
#endif
        m_writer = -1;
    }
    int m_writer = -1;
};

} // namespace

bool holdSandboxedStart(QProcess &process)
{
#ifdef Q_OS_UNIX
    if (!isSandboxed(process) || process.state() != QProcess::NotRunning)
        return false;
    QStringList args = process.arguments();
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    int gate[2];
    if (end < 0 || ::pipe2(gate, O_CLOEXEC) != 0)
        return false;
    // The reading end goes to the sandbox like the folders' handles, and
    // Tavrin's copy closes once it has started.
    Handles *handles = nullptr;
    for (QObject *child : process.children())
        handles = handles ? handles : dynamic_cast<Handles *>(child);
    if (!handles) {
        ::close(gate[0]);
        ::close(gate[1]);
        return false;
    }
    handles->fds.append(gate[0]);
    QVariantList open = process.property(kHandlesProperty).toList();
    open.append(gate[0]);
    process.setProperty(kHandlesProperty, open);
    args.insert(end, QString::number(gate[0]));
    args.insert(end, QStringLiteral("--block-fd"));
    process.setArguments(args);
    new Gate(process, gate[1]);
    return true;
#else
    Q_UNUSED(process);
    return false;
#endif
}

void releaseSandboxedStart(QProcess &process)
{
    for (QObject *child : process.children()) {
        if (auto *gate = dynamic_cast<Gate *>(child))
            gate->release();
    }
}

QString terminalPathInside(const QProcess &process, const QString &terminal)
{
    return isSandboxed(process) ? QString::fromLatin1(kTerminalInside) : terminal;
}

void realExit(const QProcess &process, int &code, QProcess::ExitStatus &status)
{
#ifdef Q_OS_UNIX
    if (isSandboxed(process) && status == QProcess::NormalExit && code > 128 && code < 128 + NSIG) {
        code -= 128;
        status = QProcess::CrashExit;
    }
#else
    Q_UNUSED(process);
    Q_UNUSED(code);
    Q_UNUSED(status);
#endif
}

qint64 hostPid(const QProcess &leader, qint64 pid)
{
#ifdef Q_OS_LINUX
    if (!isSandboxed(leader) || pid <= 0)
        return pid;
    // The sandbox's processes are below its leader; each one's status
    // lists its number in every namespace it is in, the innermost last.
    const QList<qint64> below = processTree(leader.processId(), 4 * console::kProcessLimit);
    for (qsizetype i = 1; i < below.size(); ++i) {
        QFile status(QStringLiteral("/proc/%1/status").arg(below.at(i)));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("NSpid:"))
                continue;
            const QList<QByteArray> numbers = line.mid(6).simplified().split(' ');
            if (numbers.size() > 1 && numbers.last().toLongLong() == pid)
                return below.at(i);
        }
    }
    return 0;
#else
    Q_UNUSED(leader);
    return pid;
#endif
}

} // namespace run
