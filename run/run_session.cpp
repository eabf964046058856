#include "run_session.h"

#include "build_recipe.h"
#include "compiler.h"
#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace run {

namespace {

// The most of a program's output read in one turn of the event loop: a
// program that floods its output cannot hold up the windows.
constexpr qint64 kReadChunk = 64 * 1024;

// Precompiled headers being built by some session of this process: one
// build of each is enough.
QSet<QString> &precompilesUnderway()
{
    static QSet<QString> underway;
    return underway;
}

// Every process a run starts leads a process group (a session) of its
// own, so that ending the group ends whatever it started in turn.
void prepareGroup(QProcess &process, bool lowPriority)
{
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([lowPriority] {
        ::setsid();
        if (lowPriority && ::nice(10) == -1) {
            // Running at normal priority is fine too.
        }
    });
#else
    Q_UNUSED(process);
    Q_UNUSED(lowPriority);
#endif
}

// Kills the group `leader` led, and the process itself, and waits for it.
void endGroup(QProcess &process, qint64 leader)
{
#ifdef Q_OS_UNIX
    if (leader > 0)
        ::kill(-pid_t(leader), SIGKILL);
#else
    Q_UNUSED(leader);
#endif
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Ends a process for good. The object itself goes later, since this may
// run inside one of its own signals; when the session itself goes, at once.
void retire(std::unique_ptr<QProcess> &process, qint64 &leader, bool later = true)
{
    if (!process)
        return;
    process->disconnect();
    endGroup(*process, leader);
    if (later)
        process.release()->deleteLater();
    else
        process.reset();
    leader = 0;
}

// A private environment for a run: temporary files of the compiler and
// of the program go to the scratch folder, and are removed with it.
QProcessEnvironment environmentFor(const QString &scratch)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    env.insert(QStringLiteral("TMP"), QDir::toNativeSeparators(scratch));
    env.insert(QStringLiteral("TEMP"), QDir::toNativeSeparators(scratch));
#else
    env.insert(QStringLiteral("TMPDIR"), scratch);
#endif
    return env;
}

QString signalName(int signal)
{
    struct Name {
        int number;
        const char *name;
    };
    static const Name names[] = {
        {1, "SIGHUP"},   {2, "SIGINT"},   {3, "SIGQUIT"},  {4, "SIGILL"},   {5, "SIGTRAP"},
        {6, "SIGABRT"},  {7, "SIGBUS"},   {8, "SIGFPE"},   {9, "SIGKILL"},  {10, "SIGUSR1"},
        {11, "SIGSEGV"}, {12, "SIGUSR2"}, {13, "SIGPIPE"}, {14, "SIGALRM"}, {15, "SIGTERM"},
        {24, "SIGXCPU"}, {25, "SIGXFSZ"}, {31, "SIGSYS"},
    };
    for (const Name &n : names) {
        if (n.number == signal)
            return QString::fromLatin1(n.name);
    }
    return QStringLiteral("SIG%1").arg(signal);
}

// The status line of a program that ended by itself.
QString endStatus(QProcess::ExitStatus status, int code)
{
#ifdef Q_OS_WIN
    // Windows reports a crash as an exception code; the common ones are
    // named like the signals a learner reads about.
    switch (quint32(code)) {
    case 0xC0000005u: // access violation
    case 0xC00000FDu: // stack overflow
        return QStringLiteral("Program ended by signal 11 (SIGSEGV).");
    case 0xC0000094u: // integer division by zero
    case 0xC000008Eu: // floating-point division by zero
        return QStringLiteral("Program ended by signal 8 (SIGFPE).");
    case 0xC000001Du: // illegal instruction
        return QStringLiteral("Program ended by signal 4 (SIGILL).");
    default:
        break;
    }
    Q_UNUSED(status);
    return QStringLiteral("Program finished with exit code %1.").arg(code);
#else
    // On Unix the code of a crashed process is the signal that ended it.
    if (status == QProcess::CrashExit)
        return QStringLiteral("Program ended by signal %1 (%2).").arg(code).arg(signalName(code));
    return QStringLiteral("Program finished with exit code %1.").arg(code);
#endif
}

} // namespace

class RunSession::Private
{
public:
    explicit Private(RunSession *session)
        : q(session)
    {
        drain.setInterval(0);
        QObject::connect(&drain, &QTimer::timeout, q, [this] { readOutput(); });
    }

    ~Private()
    {
        // Everything ends quietly: nobody listens any more.
        drain.stop();
        retire(compiler, compilerGroup, false);
        retire(program, programGroup, false);
        retire(precompiler, precompilerGroup, false);
        if (precompileRecipe) {
            QFile::remove(precompileOutput);
            precompilesUnderway().remove(precompileRecipe->precompiledHeaderPath());
        }
        precompileScratch.reset();
        scratch.reset(); // only now that nothing runs in it
    }

    enum class State { Idle, Compiling, Running };

    RunSession *q;
    State state = State::Idle;
    QString name;
    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<BuildRecipe> recipe;
    QString sourceFile;
    QString executable;
    bool retried = false; // compiled again without an unreadable precompiled header

    std::unique_ptr<QProcess> compiler;
    qint64 compilerGroup = 0;
    bool compileWithPrecompiled = false;

    std::unique_ptr<QProcess> program;
    qint64 programGroup = 0;
    QStringDecoder decoder{QStringDecoder::System};
    qint64 outputChars = 0;
    QTimer drain;

    std::unique_ptr<QProcess> precompiler;
    qint64 precompilerGroup = 0;
    std::unique_ptr<BuildRecipe> precompileRecipe;
    QString precompileOutput;
    std::unique_ptr<ScratchFolder> precompileScratch; // the precompile's temporary files

    void emitLine(LineKind kind, const QString &text, int listingLine = 0)
    {
        emit q->line(kind, text, listingLine);
    }

    // ---------------------------------------------------------------- start

    void begin(const QString &source, const QString &listingName, const Compiler &c)
    {
        name = listingName.isEmpty() ? QStringLiteral("listing") : listingName;
        retried = false;
        outputChars = 0;
        decoder = QStringDecoder(QStringDecoder::System);
        state = State::Compiling;

        // Folders left by a Tavrin that was killed go at the first run.
        static const bool swept = (removeStaleScratchFolders(), true);
        Q_UNUSED(swept);
        QString problem;
        scratch = ScratchFolder::create(&problem);
        if (!scratch) {
            emitLine(LineKind::Header, QStringLiteral("Compiling %1 with %2 (%3).").arg(name, c.displayName, c.program));
            emitLine(LineKind::Message, problem);
            end(QStringLiteral("Program stopped."));
            return;
        }
        sourceFile = scratch->filePath(QStringLiteral("listing.cpp"));
        QFile file(sourceFile);
        const QByteArray bytes = source.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            emitLine(LineKind::Header, QStringLiteral("Compiling %1 with %2 (%3).").arg(name, c.displayName, c.program));
            emitLine(LineKind::Message, QStringLiteral("Tavrin could not write the listing to a scratch folder."));
            end(QStringLiteral("Compilation failed."));
            return;
        }
        file.close();

        recipe = std::make_unique<BuildRecipe>(c, source, scratch->path());
        executable = scratch->filePath(recipe->executableName());
        QString header = QStringLiteral("Compiling %1 with %2 (%3)").arg(name, c.displayName, c.program);
        if (recipe->traits().usesCompatLayer())
            header += QStringLiteral(", through Tavrin's compatibility layer for pre-standard C++");
        emitLine(LineKind::Header, header + u'.');
        startCompiler();
    }

    // ------------------------------------------------------------- compiler

    void startCompiler()
    {
        compiler = std::make_unique<QProcess>();
        compiler->setProcessChannelMode(QProcess::MergedChannels);
        compiler->setWorkingDirectory(scratch->path());
        compiler->setProcessEnvironment(environmentFor(scratch->path()));
        prepareGroup(*compiler, false);
        compileWithPrecompiled = recipe->hasPrecompiledHeader();
        QObject::connect(compiler.get(), &QProcess::finished, q,
                         [this](int code, QProcess::ExitStatus status) { compilerFinished(code, status); });
        QObject::connect(compiler.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                compilerFailedToStart();
        });
        compiler->start(recipe->compiler().program, recipe->compileArguments(sourceFile, executable));
        // (A start that failed at once may have ended the run already.)
        if (compiler)
            compilerGroup = compiler->processId();
    }

    void endCompiler()
    {
        retire(compiler, compilerGroup);
    }

    void compilerFailedToStart()
    {
        const QString error = compiler->errorString();
        endCompiler();
        emitLine(LineKind::Message, QStringLiteral("Tavrin could not start %1: %2").arg(recipe->compiler().program, error));
        end(QStringLiteral("Compilation failed."));
    }

    void compilerFinished(int code, QProcess::ExitStatus status)
    {
        QString messages = QString::fromLocal8Bit(compiler->readAll());
        const bool ok = status == QProcess::NormalExit && code == 0 && QFileInfo::exists(executable);
        endCompiler();
        // A precompiled header the compiler passed over is made afresh
        // (startPrecompile() below); the learner is not told about it.
        if (compileWithPrecompiled)
            recipe->dropIgnoredPrecompiledHeader(messages);

        // A precompiled header the compiler could not read costs a second
        // compile without it, never a failure.
        if (!ok && compileWithPrecompiled && !retried && recipe->mentionsPrecompiledHeader(messages)) {
            retried = true;
            recipe->discardPrecompiledHeader();
            startCompiler();
            return;
        }

        const quint64 run = generation;
        QStringList lines = messages.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString &message : std::as_const(lines)) {
            int listingLine = 0;
            const QString shown = recipe->presentMessage(message, sourceFile, name, &listingLine);
            emitLine(LineKind::Message, shown, listingLine);
            if (generation != run)
                return; // stopped or started afresh by a listener
        }
        if (!ok) {
            end(QStringLiteral("Compilation failed."));
            return;
        }
        startPrecompile();
        startProgram();
    }

    // -------------------------------------------------- precompiled header

    void startPrecompile()
    {
        if (precompiler || !recipe->canPrecompile() || recipe->hasPrecompiledHeader())
            return;
        const QString target = recipe->precompiledHeaderPath();
        if (precompilesUnderway().contains(target))
            return;
        // Its temporary files go to a scratch folder of its own, never the cache.
        precompileScratch = ScratchFolder::create();
        if (!precompileScratch)
            return;
        precompilesUnderway().insert(target);
        precompileRecipe = std::make_unique<BuildRecipe>(*recipe);
        precompileOutput = target + QStringLiteral(".part-")
                           + QString::number(QRandomGenerator::global()->generate(), 16);
        precompiler = std::make_unique<QProcess>();
        precompiler->setProcessChannelMode(QProcess::MergedChannels);
        precompiler->setWorkingDirectory(precompileScratch->path());
        precompiler->setProcessEnvironment(environmentFor(precompileScratch->path()));
        // At low priority: the learner's program comes first.
        prepareGroup(*precompiler, true);
        QObject::connect(precompiler.get(), &QProcess::finished, q, [this](int code, QProcess::ExitStatus status) {
            const bool ok = status == QProcess::NormalExit && code == 0;
            retire(precompiler, precompilerGroup);
            precompilesUnderway().remove(precompileRecipe->precompiledHeaderPath());
            if (!ok || !precompileRecipe->adoptPrecompiledHeader(precompileOutput))
                QFile::remove(precompileOutput);
            precompileRecipe.reset();
            precompileScratch.reset();
        });
        QObject::connect(precompiler.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                endPrecompile();
        });
        precompiler->start(recipe->compiler().program, recipe->precompileArguments(precompileOutput));
        if (precompiler)
            precompilerGroup = precompiler->processId();
    }

    void endPrecompile()
    {
        if (!precompiler)
            return;
        retire(precompiler, precompilerGroup);
        QFile::remove(precompileOutput);
        if (precompileRecipe)
            precompilesUnderway().remove(precompileRecipe->precompiledHeaderPath());
        precompileRecipe.reset();
        precompileScratch.reset();
    }

    // -------------------------------------------------------------- program

    void startProgram()
    {
        state = State::Running;
        program = std::make_unique<QProcess>();
        program->setProcessChannelMode(QProcess::MergedChannels);
        program->setWorkingDirectory(scratch->path());
        program->setProcessEnvironment(environmentFor(scratch->path()));
        prepareGroup(*program, false);
        QObject::connect(program.get(), &QProcess::readyRead, q, [this] { readOutput(); });
        QObject::connect(program.get(), &QProcess::started, q, [this] { emit q->programStarted(); });
        QObject::connect(program.get(), &QProcess::finished, q,
                         [this](int code, QProcess::ExitStatus status) { programFinished(code, status); });
        QObject::connect(program.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                programFailedToStart();
        });
        program->start(executable, QStringList());
        if (program)
            programGroup = program->processId();
    }

    void endProgram()
    {
        retire(program, programGroup);
    }

    void programFailedToStart()
    {
        const QString error = program->errorString();
        endProgram();
        emitLine(LineKind::Message, QStringLiteral("Tavrin could not start the program: %1").arg(error));
        end(QStringLiteral("Program stopped."));
    }

    // Passes one chunk of what the program wrote on; returns false when
    // the run ended on the way (too much output, or a listener stopped it).
    bool readChunk()
    {
        const QByteArray bytes = program->read(kReadChunk);
        if (bytes.isEmpty())
            return true;
        QString text = decoder.decode(bytes);
        const qint64 room = kOutputLimit - outputChars;
        const bool flood = text.size() > room;
        if (flood)
            text.truncate(room);
        outputChars += text.size();
        const quint64 run = generation;
        if (!text.isEmpty())
            emitLine(LineKind::Output, text);
        if (generation != run)
            return false;
        if (flood) {
            drain.stop();
            endProgram();
            end(QStringLiteral("Program stopped: too much output."));
            return false;
        }
        return true;
    }

    // One chunk per turn of the event loop; the timer comes back for more.
    void readOutput()
    {
        if (!program || !readChunk())
            return;
        if (program && program->bytesAvailable() > 0)
            drain.start();
        else
            drain.stop();
    }

    // Everything the program wrote and Tavrin has not shown yet.
    bool readAllOutput()
    {
        drain.stop();
        while (program && program->bytesAvailable() > 0) {
            if (!readChunk())
                return false;
        }
        return true;
    }

    void programFinished(int code, QProcess::ExitStatus status)
    {
        if (!readAllOutput())
            return;
        // Whatever the program left running in its group ends with it.
        endProgram();
        end(endStatus(status, code));
    }

    // ------------------------------------------------------------------ end

    quint64 generation = 0; // counts runs and their ends, to notice a listener's start() or stop()

    void stopNow()
    {
        if (state == State::Idle)
            return;
        endCompiler();
        if (program) {
            // What the program wrote before it was stopped is still shown.
#ifdef Q_OS_UNIX
            if (programGroup > 0)
                ::kill(-pid_t(programGroup), SIGKILL);
#endif
            if (!readAllOutput())
                return;
            endProgram();
        }
        end(QStringLiteral("Program stopped."));
    }

    // Reports the end of the run once everything is over.
    void end(const QString &status)
    {
        ++generation;
        state = State::Idle;
        drain.stop();
        endCompiler();
        endProgram();
        scratch.reset();
        const QPointer<RunSession> alive(q);
        emitLine(LineKind::Status, status);
        if (alive)
            emit q->finished();
    }
};

RunSession::RunSession(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
}

RunSession::~RunSession() = default;

void RunSession::start(const QString &source, const QString &name, const Compiler &compiler)
{
    const QPointer<RunSession> alive(this);
    d->stopNow();
    if (!alive)
        return;
    ++d->generation;
    d->begin(source, name, compiler);
}

void RunSession::sendLine(const QString &text)
{
    if (d->state != Private::State::Running)
        return;
    const quint64 run = d->generation;
    // Output that came before the line is shown before its echo.
    if (!d->readAllOutput() || d->generation != run)
        return;
    d->emitLine(LineKind::Echo, text);
    if (d->generation != run || !d->program)
        return;
    d->program->write((text + u'\n').toLocal8Bit());
}

void RunSession::stop() { d->stopNow(); }

bool RunSession::isActive() const { return d->state != Private::State::Idle; }

bool RunSession::isRunning() const { return d->state == Private::State::Running; }

QString RunSession::scratchFolder() const { return d->scratch ? d->scratch->path() : QString(); }

bool RunSession::isPrecompiling() const { return d->precompiler != nullptr; }

} // namespace run
