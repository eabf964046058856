#include "compiler.h"

#include "scratch_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <future>
#include <limits>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace run {

namespace {

struct Search {
    bool done = false;
    std::optional<Compiler> found;
};

Search &search()
{
    static Search s;
    return s;
}

std::optional<Compiler> onPath(const QString &name, const QString &displayName, Compiler::Family family)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    return Compiler{QFileInfo(path).absoluteFilePath(), displayName, family};
}

#ifdef Q_OS_WIN
// MinGW installs that are often left off the PATH.
std::optional<Compiler> mingwOffPath()
{
    const QStringList roots = {QStringLiteral("C:/msys64/ucrt64/bin"), QStringLiteral("C:/msys64/mingw64/bin"),
                               QStringLiteral("C:/msys64/clang64/bin"), QStringLiteral("C:/mingw64/bin"),
                               QStringLiteral("C:/MinGW/bin")};
    const QString path = QStandardPaths::findExecutable(QStringLiteral("g++"), roots);
    if (path.isEmpty())
        return std::nullopt;
    return Compiler{QFileInfo(path).absoluteFilePath(), QStringLiteral("g++"), Compiler::Family::Gnu};
}
#endif

std::optional<Compiler> searchNow()
{
    if (auto c = onPath(QStringLiteral("g++"), QStringLiteral("g++"), Compiler::Family::Gnu))
        return c;
    if (auto c = onPath(QStringLiteral("clang++"), QStringLiteral("clang++"), Compiler::Family::Clang))
        return c;
#ifdef Q_OS_WIN
    if (auto c = mingwOffPath())
        return c;
    if (auto c = onPath(QStringLiteral("cl"), QStringLiteral("cl"), Compiler::Family::Msvc))
        return c;
#endif
    return std::nullopt;
}

// Linker searches by compiler program, each running or done.
struct LinkerSearches {
    QMutex mutex;
    QHash<QString, std::shared_future<QString>> byCompiler;
};

LinkerSearches &linkerSearches()
{
    static LinkerSearches searches; // its end waits for a search still running
    return searches;
}

#ifdef Q_OS_UNIX
// Ends what a finished command of the group `group` left behind (mold,
// for one, leaves a process that finishes its work after it has exited),
// and reaps it: as Tavrin takes in orphans, they are Tavrin's zombies
// otherwise. Never blocks on a process that is not in the group.
void endGroup(pid_t group)
{
    ::kill(-group, SIGKILL);
    for (;;) {
        const pid_t r = ::waitpid(-group, nullptr, 0);
        if (r > 0 || (r < 0 && errno == EINTR))
            continue;
        break;
    }
}
#endif

// Runs `program` with `arguments` in `folder`, in a process group of its
// own that is ended as a whole when it takes too long; true when it ran
// and exited with 0.
bool runsCleanly(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), folder);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // A group, not a session: processes that lead sessions of their own
    // are taken for a learner's program's strays and ended when a run or a
    // step session ends, which cut the linker search short (every linker
    // whose link was ended counted as broken).
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    const qint64 group = process.processId();
    const bool finished = process.waitForFinished(60000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
#ifdef Q_OS_UNIX
    if (group > 0)
        endGroup(pid_t(group)); // what it left behind, too
#endif
    if (!finished)
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// How long a link takes: `program` run with `arguments` like
// runsCleanly(), timed on the clock; -1 when it failed. Where the system
// tells, the processor time it took with everything it started counts
// instead: the search runs beside the first compile (and a precompile),
// and the clock would count the time the link waited for a processor,
// which can make the slower linker look the faster.
qint64 linkTime(const QString &program, const QStringList &arguments, const QString &folder)
{
#ifdef Q_OS_UNIX
    QList<QByteArray> args{QFile::encodeName(program)};
    for (const QString &a : arguments)
        args << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder);
    QList<QByteArray> env;
    for (const QString &e : environment.toStringList())
        env << QFile::encodeName(e);
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_init(&attributes);
    // A group of its own (not a session: see runsCleanly()).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv.front(), &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return -1;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    struct rusage usage {};
    while (true) {
        const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
        if (r == pid)
            break;
        if ((r < 0 && errno != EINTR) || clock.elapsed() > 60000) {
            ::kill(-pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            endGroup(pid);
            return -1;
        }
        ::usleep(2000);
    }
    endGroup(pid); // what it left behind, too
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto ns = [](const timeval &t) { return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
#else
    QElapsedTimer clock;
    clock.start();
    return runsCleanly(program, arguments, folder) ? clock.nsecsElapsed() : -1;
#endif
}

// Links a small program with each candidate installed, a few times each,
// and runs it: of those that work, the one that linked fastest is the
// answer. Timed rather than ranked by name: how fast a linker is for a
// program this small is mostly how fast it starts, and that depends on
// how it was built (Debian's lld loads all of LLVM's shared library
// first, and takes longer than gold).
QString searchLinker(const Compiler &compiler)
{
    if (compiler.family == Compiler::Family::Msvc)
        return {};
    const std::unique_ptr<ScratchFolder> folder = ScratchFolder::create();
    if (!folder)
        return {};
    const QString source = folder->filePath(QStringLiteral("probe.cpp"));
    const QString object = folder->filePath(QStringLiteral("probe.o"));
    const QString program = folder->filePath(QStringLiteral("probe"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write("int main() { return 0; }\n") < 0)
        return {};
    file.close();
    if (!runsCleanly(compiler.program, {QStringLiteral("-c"), source, QStringLiteral("-o"), object}, folder->path()))
        return {};
    QStringList candidates;
    for (const QString &linker : {QStringLiteral("lld"), QStringLiteral("mold"), QStringLiteral("gold")}) {
        // Not installed: no need to ask the compiler.
        if (!QStandardPaths::findExecutable(QStringLiteral("ld.") + linker).isEmpty())
            candidates << linker;
    }
    // The candidates take turns, each round in a new order, so that a
    // moment of load weighs on each of them alike; each one's fastest link
    // counts.
    QHash<QString, qint64> times;
    for (const QString &linker : std::as_const(candidates))
        times.insert(linker, std::numeric_limits<qint64>::max());
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            const QString linker = candidates.at((i + round) % candidates.size());
            if (!times.contains(linker))
                continue;
            QFile::remove(program);
            const qint64 time = linkTime(
                compiler.program, {QStringLiteral("-fuse-ld=") + linker, object, QStringLiteral("-o"), program},
                folder->path());
            // What it linked must run, too.
            if (time < 0 || (round == 0 && !runsCleanly(program, {}, folder->path()))) {
                times.remove(linker);
                continue;
            }
            times[linker] = std::min(times.value(linker), time);
        }
    }
    QString fastest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QString &linker : std::as_const(candidates)) {
        if (times.contains(linker) && times.value(linker) < best) {
            best = times.value(linker);
            fastest = linker;
        }
    }
    return fastest;
}

} // namespace

QString fastLinker(const Compiler &compiler, bool wait)
{
    LinkerSearches &searches = linkerSearches();
    std::shared_future<QString> search;
    {
        QMutexLocker lock(&searches.mutex);
        auto it = searches.byCompiler.find(compiler.program);
        if (it == searches.byCompiler.end())
            it = searches.byCompiler.insert(compiler.program,
                                            std::async(std::launch::async, searchLinker, compiler).share());
        search = *it;
    }
    if (!wait && search.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return {};
    return search.get();
}

std::optional<Compiler> findCompiler()
{
    Search &s = search();
    if (!s.done) {
        s.found = searchNow();
        s.done = true;
    }
    return s.found;
}

void forgetCompilerSearch()
{
    search() = Search{};
    QHash<QString, std::shared_future<QString>> running;
    {
        QMutexLocker lock(&linkerSearches().mutex);
        running.swap(linkerSearches().byCompiler);
    }
    for (const std::shared_future<QString> &f : std::as_const(running))
        f.wait();
}

} // namespace run
