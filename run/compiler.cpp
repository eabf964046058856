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

#ifdef Q_OS_UNIX
#include <csignal>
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
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    const qint64 group = process.processId();
    const bool finished = process.waitForFinished(60000);
#ifdef Q_OS_UNIX
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL); // what it left behind, too
#endif
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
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
    QString fastest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QString &linker : {QStringLiteral("lld"), QStringLiteral("mold"), QStringLiteral("gold")}) {
        // Not installed: no need to ask the compiler.
        if (QStandardPaths::findExecutable(QStringLiteral("ld.") + linker).isEmpty())
            continue;
        qint64 time = std::numeric_limits<qint64>::max();
        bool works = true;
        for (int round = 0; round < 3 && works; ++round) {
            QFile::remove(program);
            QElapsedTimer clock;
            clock.start();
            works = runsCleanly(compiler.program, {QStringLiteral("-fuse-ld=") + linker, object, QStringLiteral("-o"), program},
                                folder->path());
            time = std::min(time, clock.nsecsElapsed());
        }
        if (works && runsCleanly(program, {}, folder->path()) && time < best) {
            best = time;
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
