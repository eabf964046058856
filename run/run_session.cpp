#include "run_session.h"

#include "background_build.h"
#include "build_recipe.h"
#include "child_process.h"
#include "compilation.h"
#include "compiler.h"
#include "content/console.h"
#include "explainer.h"
#include "sandbox.h"
#include "terminal.h"
#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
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

// Ends a process for good, with everything it started. The object itself
// goes later, since this may run inside one of its own signals; when the
// session itself goes, at once.
void retire(std::unique_ptr<QProcess> &process, bool later = true)
{
    if (!process)
        return;
    process->disconnect();
    endTree(*process);
    if (later)
        process.release()->deleteLater();
    else
        process.reset();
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
        // The compile is shared with Step Through: the same messages and
        // explanations, and a precompiled header for the next runs.
        QObject::connect(&build, &ListingBuild::line, q,
                         [this](LineKind kind, const QString &text, int at) { emitLine(kind, text, at); });
        QObject::connect(&build, &ListingBuild::finished, q, [this](bool ok) {
            if (ok)
                startProgram();
            else
                end(QStringLiteral("Compilation failed."));
        });
        // A program that ended while something it started still holds its
        // terminal: that something ends too, shortly after.
        lingering.setSingleShot(true);
        lingering.setInterval(kLingerMs);
        QObject::connect(&lingering, &QTimer::timeout, q, [this] { finishProgram(); });
    }

    ~Private()
    {
        // Everything ends quietly: nobody listens any more.
        drain.stop();
        probe.reset();
        build.end();
        retire(program, false);
        terminal.reset();
        scratch.reset(); // only now that nothing runs in it
        endStrays();
    }

    enum class State { Idle, Compiling, Running };

    // How long a program's terminal may stay held by what the program
    // left behind, once the program itself has ended.
    static constexpr int kLingerMs = 250;

    RunSession *q;
    State state = State::Idle;
    QString name;
    QString source;
    Compiler compilerChoice;
    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<BuildRecipe> recipe;
    QString sourceFile;
    QString executable;

    std::unique_ptr<VersionProbe> probe; // the compiler's version, asked once

    ListingBuild build; // the compile, and the precompile for the next runs

    std::unique_ptr<QProcess> program;
    std::unique_ptr<Terminal> terminal;
    QStringDecoder decoder{QStringDecoder::Utf8};
    qint64 outputChars = 0;
    qint64 outputLines = 0;
    QTimer drain;
    QTimer lingering;
    // How the program ended, once it has; the run ends when its terminal
    // has given all that was written to it.
    bool programEnded = false;
    bool farEndGone = false; // nobody holds the program's terminal any more
    QProcess::ExitStatus endedStatus = QProcess::NormalExit;
    int endedCode = 0;
    bool processLimitHit = false;
    // The end of the output so far, to recognise the runtime's words on
    // running out of memory.
    QString outputTail;


    void emitLine(LineKind kind, const QString &text, int listingLine = 0)
    {
        emit q->line(kind, text, listingLine);
    }

    // ---------------------------------------------------------------- start

    void begin(const QString &text, const QString &listingName, const Compiler &c)
    {
        name = listingName.isEmpty() ? QStringLiteral("listing") : listingName;
        source = text;
        compilerChoice = c;
        outputChars = 0;
        outputLines = 0;
        outputTail.clear();
        programEnded = false;
        processLimitHit = false;
        farEndGone = false;
        decoder = QStringDecoder(QStringDecoder::Utf8);
        state = State::Compiling;
        guardRuns();

        // Folders left by a Tavrin that was killed go at the next run (in
        // the background).
        removeStaleScratchFolders();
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

        // The recipe needs the compiler's version for its precompiled
        // headers; it is asked once, without holding up the windows.
        if (c.family != Compiler::Family::Msvc && !knownCompilerIdentity(c)) {
            probe = std::make_unique<VersionProbe>(c, scratch->path(), [this] {
                probe.release()->deleteLater();
                compile();
            });
            return;
        }
        compile();
    }

    // The compile starts once Tavrin knows whether it runs in a sandbox.
    void compile()
    {
        const quint64 run = generation;
        whenSandboxKnown(q, [this, run] {
            if (generation == run && state == State::Compiling)
                compileNow();
        });
    }

    void compileNow()
    {
        recipe = std::make_unique<BuildRecipe>(compilerChoice, source, scratch->path());
        executable = scratch->filePath(recipe->executableName());
        QString header = QStringLiteral("Compiling %1 with %2 (%3)").arg(name, compilerChoice.displayName, compilerChoice.program);
        if (recipe->traits().usesCompatLayer())
            header += QStringLiteral(", through Tavrin's compatibility layer for pre-standard C++");
        const quint64 run = generation;
        emitLine(LineKind::Header, header + u'.');
        if (generation == run && !sandboxAvailable())
            emitLine(LineKind::Header, QString::fromLatin1(console::kNoSandboxLine));
        if (generation == run)
            startCompiler();
    }

    // ------------------------------------------------------------- compiler

    void startCompiler()
    {
        build.start(*recipe, source, sourceFile, executable, name, scratch->path());
    }

    // -------------------------------------------------------------- program

    void startProgram()
    {
        state = State::Running;
        // Where the system has no terminal to give, the program's output
        // comes through pipes (buffered as the program's library buffers
        // a pipe), and it runs all the same.
        terminal = std::make_unique<Terminal>();
        if (terminal->open()) {
            QObject::connect(terminal.get(), &Terminal::readyRead, q, [this] { readOutput(); });
            QObject::connect(terminal.get(), &Terminal::farEndClosed, q, [this] {
                farEndGone = true;
                if (programEnded)
                    finishProgram();
            });
        } else {
            terminal.reset();
        }
        program = std::make_unique<QProcess>();
        program->setWorkingDirectory(scratch->path());
        program->setProcessEnvironment(environmentFor(scratch->path()));
        setSandboxedCommand(*program, SandboxRole::Program, scratch->path(), executable, {});
        prepareChild(*program, {.learnersProgram = true, .terminal = terminal.get()});
        if (!terminal) {
            program->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(program.get(), &QProcess::readyRead, q, [this] { readOutput(); });
        }
        QObject::connect(program.get(), &QProcess::started, q, [this] { emit q->programStarted(); });
        QObject::connect(program.get(), &QProcess::finished, q,
                         [this](int code, QProcess::ExitStatus status) { programFinished(code, status); });
        QObject::connect(program.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                programFailedToStart();
        });
        program->start();
        if (!program)
            return;
        adopt(*program);
        // The program holds its terminal now; once it and all it started
        // have let go of it, everything they wrote has been read.
        if (terminal)
            terminal->closeFarEnd();
    }

    void endProgram()
    {
        lingering.stop();
        retire(program);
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
        const QByteArray bytes = terminal ? terminal->read(kReadChunk) : program ? program->read(kReadChunk) : QByteArray();
        if (bytes.isEmpty())
            return true;
        QString text = decoder.decode(bytes);
        const qint64 room = kOutputLimit - outputChars;
        bool flood = text.size() > room;
        if (flood)
            text.truncate(room);
        // A flood of short lines costs as much as one of characters.
        qint64 lines = outputLines;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\n' && ++lines >= kOutputLineLimit) {
                text.truncate(i + 1);
                flood = true;
                break;
            }
        }
        outputLines = std::min(lines, kOutputLineLimit);
        outputChars += text.size();
        outputTail = (outputTail + text).right(64);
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
        if (state != State::Running || !readChunk())
            return;
        if (hasOutput())
            drain.start();
        else
            drain.stop();
    }

    bool hasOutput() const
    {
        return terminal ? terminal->hasOutput() : program && program->bytesAvailable() > 0;
    }

    // Everything the program wrote and Tavrin has not shown yet.
    bool readAllOutput()
    {
        drain.stop();
        while (state == State::Running && hasOutput()) {
            if (!readChunk())
                return false;
        }
        return true;
    }

    void programFinished(int code, QProcess::ExitStatus status)
    {
        realExit(*program, code, status);
        processLimitHit = reachedProcessLimit(*program);
        programEnded = true;
        endedStatus = status;
        endedCode = code;
        // The last of its output may still be on the way through the
        // terminal: the run ends when the terminal says all is read, or,
        // if something the program started still holds it, shortly.
        if (!terminal || farEndGone)
            finishProgram();
        else
            lingering.start();
    }

    void finishProgram()
    {
        if (!programEnded || state != State::Running)
            return;
        lingering.stop();
        // Whatever the program left running ends with it.
        if (program) {
            program->disconnect();
            endTree(*program);
        }
        if (!readAllOutput())
            return;
        endProgram();
        const quint64 run = generation;
        if (const QString limit = limitLine(); !limit.isEmpty()) {
            emitLine(LineKind::Message, limit);
            if (generation != run)
                return;
        }
        end(endStatus(endedStatus, endedCode));
    }

    // The line saying a limit ended the program, if one did.
    QString limitLine() const
    {
#ifdef Q_OS_UNIX
        if (endedStatus != QProcess::CrashExit)
            return {};
        const ProgramLimits limits = programLimits();
        if (processLimitHit)
            return QString::fromLatin1(console::kProcessLimitLine).arg(console::kProcessLimit);
        if (endedCode == SIGXFSZ)
            return QString::fromLatin1(console::kFileSizeLimitLine).arg(sizeText(limits.fileSize));
        // The C++ runtime's last words when memory runs out.
        if ((endedCode == SIGABRT || endedCode == SIGSEGV) && outputTail.contains(QLatin1String("bad_alloc")))
            return QString::fromLatin1(console::kMemoryLimitLine).arg(sizeText(limits.addressSpace));
#endif
        return {};
    }

    // ------------------------------------------------------------------ end

    quint64 generation = 0; // counts runs and their ends, to notice a listener's start() or stop()

    void stopNow()
    {
        if (state == State::Idle)
            return;
        probe.reset();
        build.abort();
        if (program) {
            // What the program wrote before it was stopped is still shown.
            program->disconnect();
            endTree(*program);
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
        lingering.stop();
        probe.reset();
        build.abort();
        endProgram();
        terminal.reset();
        scratch.reset();
        endStrays();
        const QPointer<RunSession> alive(q);
        // An abnormal end is explained just before the status line.
        if (const QString why = Explainer::forStatus(status); !why.isEmpty()) {
            const quint64 run = generation;
            emitLine(LineKind::Explanation, why);
            if (!alive || generation != run)
                return;
        }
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
    if (d->generation != run)
        return;
    const QByteArray bytes = (text + u'\n').toUtf8();
    if (d->terminal)
        d->terminal->write(bytes);
    else if (d->program)
        d->program->write(bytes);
}

void RunSession::stop() { d->stopNow(); }

bool RunSession::isActive() const { return d->state != Private::State::Idle; }

bool RunSession::isRunning() const { return d->state == Private::State::Running; }

QString RunSession::scratchFolder() const { return d->scratch ? d->scratch->path() : QString(); }

bool RunSession::isPrecompiling() const { return d->build.isPrecompiling(); }

} // namespace run
