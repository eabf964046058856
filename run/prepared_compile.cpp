#include "prepared_compile.h"

#include "build_recipe.h"
#include "child_process.h"
#include "compilation.h"
#include "compiler.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace run {

namespace {

// How often Tavrin looks whether the compiler has opened the pipe: often
// while it starts, seldom once it should have long since.
constexpr int kQuickPollMs = 5;
constexpr int kQuickPolls = 400;
constexpr int kSlowPollMs = 200;

QString partName(const QString &sourceFile) { return sourceFile + QStringLiteral(".part"); }

std::unique_ptr<PreparedCompile> &held()
{
    static std::unique_ptr<PreparedCompile> compile;
    return compile;
}

bool preparing = true;

#ifdef Q_OS_UNIX
// write() to a pipe whose reader has gone, without the SIGPIPE that would
// end Tavrin: the signal is held back for the call, and one it raised is
// taken off before it is let through again.
ssize_t writeToPipe(int fd, const char *data, size_t size)
{
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) == -1 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
}
#endif

} // namespace

bool writeListing(const QString &path, const QString &source)
{
    QFile::remove(path);
    QFile file(path);
    const QByteArray bytes = source.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void prepareCompile(const Compiler &compiler, const QString &source)
{
    if (!preparing)
        return;
    std::unique_ptr<PreparedCompile> &compile = held();
    if (compile && compile->isAlive()
        && compile->matches(compiler, BuildRecipe(compiler, source, compile->folder())))
        return;
    compile.reset();
    compile = PreparedCompile::start(compiler, source);
    static bool dropAtQuit = false;
    if (compile && !dropAtQuit) {
        // Before the scratch folders' removals are waited for (the
        // routines run last added first).
        qAddPostRoutine(dropPreparedCompile);
        dropAtQuit = true;
    }
}

std::unique_ptr<PreparedCompile> takePreparedCompile(const Compiler &compiler, const QString &source,
                                                     std::unique_ptr<BuildRecipe> &recipe)
{
    std::unique_ptr<PreparedCompile> compile = std::move(held());
    if (!compile || !compile->isAlive())
        return nullptr;
    auto made = std::make_unique<BuildRecipe>(compiler, source, compile->folder());
    if (!compile->matches(compiler, *made))
        return nullptr;
    recipe = std::move(made);
    return compile;
}

bool isCompilePrepared() { return held() && held()->isWaiting(); }

void dropPreparedCompile() { held().reset(); }

QString preparedCompileFolder() { return held() ? held()->folder() : QString(); }

void setCompilePreparingForTests(bool enabled)
{
    preparing = enabled;
    if (!enabled)
        dropPreparedCompile();
}

std::unique_ptr<PreparedCompile> PreparedCompile::start(const Compiler &compiler, const QString &source)
{
#ifdef Q_OS_UNIX
    if (compiler.family == Compiler::Family::Msvc)
        return nullptr;
    std::unique_ptr<PreparedCompile> p(new PreparedCompile);
    p->m_scratch = ScratchFolder::create();
    if (!p->m_scratch)
        return nullptr;
    p->m_folder = p->m_scratch->path();
    p->m_sourceFile = p->m_scratch->filePath(QStringLiteral("listing.cpp"));
    const BuildRecipe recipe(compiler, source, p->m_folder);
    if (!recipe.hasPrecompiledHeader())
        return nullptr;
    if (::mkfifo(QFile::encodeName(p->m_sourceFile).constData(), 0666) != 0)
        return nullptr;
    const QString executable = p->m_scratch->filePath(recipe.executableName());
    p->m_program = compiler.program;
    p->m_arguments = recipe.compileArguments(p->m_sourceFile, executable);
    p->m_compiler = std::make_unique<QProcess>();
    setUpCompile(*p->m_compiler, recipe, p->m_sourceFile, executable, p->m_folder);
    p->m_compiler->start();
    if (p->m_compiler->state() == QProcess::NotRunning)
        return nullptr;
    adopt(*p->m_compiler);
    p->m_poll.setSingleShot(true);
    connect(&p->m_poll, &QTimer::timeout, p.get(), &PreparedCompile::pollPipe);
    p->pollPipe();
    return p;
#else
    Q_UNUSED(compiler);
    Q_UNUSED(source);
    return nullptr;
#endif
}

PreparedCompile::~PreparedCompile()
{
    m_poll.stop();
    m_writable.reset();
    if (m_compiler) {
        m_compiler->disconnect();
        endTree(*m_compiler);
        m_compiler.reset();
    }
    closePipe();
    // The folder goes (off this thread) once nothing runs in it any more.
    m_scratch.reset();
}

QString PreparedCompile::folder() const { return m_folder; }

QString PreparedCompile::sourceFile() const { return m_sourceFile; }

bool PreparedCompile::isAlive() const { return m_compiler && m_compiler->state() != QProcess::NotRunning; }

bool PreparedCompile::isWaiting() const { return isAlive() && m_pipe >= 0; }

bool PreparedCompile::matches(const Compiler &compiler, const BuildRecipe &recipe) const
{
    return compiler.program == m_program && recipe.hasPrecompiledHeader()
           && recipe.compileArguments(m_sourceFile, QDir(m_folder).filePath(recipe.executableName())) == m_arguments;
}

std::unique_ptr<ScratchFolder> PreparedCompile::takeFolder() { return std::move(m_scratch); }

std::unique_ptr<QProcess> PreparedCompile::takeCompiler()
{
    if (m_compiler)
        m_compiler->disconnect(this);
    return std::move(m_compiler);
}

void PreparedCompile::pollPipe()
{
#ifdef Q_OS_UNIX
    if (m_pipe >= 0 || m_fed)
        return;
    // Opening a pipe for writing without waiting works only once somebody
    // has it open for reading: the compiler, waiting for the text. Until
    // then the text could not be handed over (it would go with the last
    // descriptor closed).
    m_pipe = ::open(QFile::encodeName(m_sourceFile).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_pipe >= 0) {
        if (m_feeding)
            deliver();
        return;
    }
    if (errno != ENXIO)
        return; // not a pipe any more: nothing to wait for
    // A compiler that ended never opens it; the taker sees it ended.
    if (m_compiler && m_compiler->state() == QProcess::NotRunning)
        return;
    ++m_polls;
    m_poll.start(m_polls < kQuickPolls ? kQuickPollMs : kSlowPollMs);
#endif
}

void PreparedCompile::feed(const QString &source)
{
    m_feeding = true;
    m_text = source.toUtf8();
    // The real file under another name first, to take the pipe's name in
    // one step once the compiler is reading from the pipe.
    if (!writeListing(partName(m_sourceFile), source)) {
        m_text.clear(); // an empty listing: the compile fails, as it would without a file
    }
    if (m_pipe >= 0)
        deliver();
    else
        pollPipe();
}

void PreparedCompile::deliver()
{
#ifdef Q_OS_UNIX
    // The compiler has opened the pipe by its name already; from now on
    // the name is the real file's, for whoever reads it by name later.
    ::rename(QFile::encodeName(partName(m_sourceFile)).constData(), QFile::encodeName(m_sourceFile).constData());
    // Room for the whole text where the system allows, so that it goes in
    // one write.
    ::fcntl(m_pipe, F_SETPIPE_SZ, int(std::min<qint64>(qMax<qint64>(m_text.size(), 4096), 1 << 20)));
    m_written = 0;
    writeSome();
#endif
}

void PreparedCompile::writeSome()
{
#ifdef Q_OS_UNIX
    while (m_written < m_text.size()) {
        const ssize_t n = writeToPipe(m_pipe, m_text.constData() + m_written, size_t(m_text.size() - m_written));
        if (n > 0) {
            m_written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The rest once the compiler has read some.
            if (!m_writable) {
                m_writable = std::make_unique<QSocketNotifier>(m_pipe, QSocketNotifier::Write);
                connect(m_writable.get(), &QSocketNotifier::activated, this, [this] { writeSome(); });
            }
            m_writable->setEnabled(true);
            return;
        }
        break; // the compiler went: it reports its own end
    }
    if (m_writable) {
        // (This may be inside the notifier's own signal.)
        m_writable->setEnabled(false);
        m_writable.release()->deleteLater();
    }
    closePipe(); // the end of the text
    m_fed = true;
#endif
}

void PreparedCompile::closePipe()
{
#ifdef Q_OS_UNIX
    if (m_pipe >= 0)
        ::close(m_pipe);
#endif
    m_pipe = -1;
}

} // namespace run
