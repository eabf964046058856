#include "run_session.h"

#include "checked_run.h"
#include "content/console.h"

#include "background_build.h"
#include "build_recipe.h"
#include "child_process.h"
#include "compilation.h"
#include "compiler.h"
#include "prepared_compile.h"
#include "sandbox.h"
#include "terminal.h"
#include "scratch_folder.h"
#include "session_core.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <utility>

namespace run {

namespace {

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

} // namespace

class RunSession::Private
{
public:
    explicit Private(RunSession *session)
        : q(session)
        , output(
              [this](const QString &text) {
                  const quint64 run = generation;
                  // The checks' own report lines are taken out of the output.
                  return emitOutput(checks ? checks->filterOutput(text) : text) && generation == run;
              },
              [this] {
                  endProgram();
                  end(QStringLiteral("Program stopped: too much output."));
              })
    {
        // The compile is shared with Step Through: the same messages and
        // explanations, and a precompiled header for the next runs.
        QObject::connect(&build, &ListingBuild::line, q,
                         [this](LineKind kind, const QString &text, int at) { emitLine(kind, text, at); });
        QObject::connect(&build, &ListingBuild::finished, q, [this](bool ok) {
            if (ok && buildOnly) {
                // Kept for runBuilt(), until the next start or the end.
                state = State::Idle;
                keepBuild = true;
                emit q->built();
            } else if (ok)
                startProgram();
            else
                end(QStringLiteral("Compilation failed."));
        });
        // A program that ended while something it started still holds its
        // terminal: that something ends too, shortly after.
        lingering.setSingleShot(true);
        lingering.setInterval(kLingerMs);
        QObject::connect(&lingering, &QTimer::timeout, q, [this] { finishProgram(); });
        preparing.setSingleShot(true);
        QObject::connect(&preparing, &QTimer::timeout, q, [this] { prepareNext(); });
    }

    ~Private()
    {
        // Everything ends quietly: nobody listens any more.
        output.forget();
        probe.reset();
        preparing.stop();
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
    // How long after a run's end the compile for the next one is made
    // ready (the last lines are drawn first), and how often Tavrin looks
    // again while the precompiled header is still being built.
    static constexpr int kPrepareDelayMs = 150;

    RunSession *q;
    State state = State::Idle;
    QString name;
    QString source;
    Compiler compilerChoice;
    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<BuildRecipe> recipe;
    QString sourceFile;
    QString executable;
    // build(): the program is built but not run; once built, it is kept
    // for runBuilt() across the ends of its runs.
    bool buildOnly = false;
    bool keepBuild = false;
    QByteArray pendingInput; // for the program of runBuilt(), as it starts

    std::unique_ptr<VersionProbe> probe; // the compiler's version, asked once

    ListingBuild build; // the compile, and the precompile for the next runs
    // Makes the compile of the next run ready once this one has ended
    // (prepared_compile.h).
    QTimer preparing;
    bool compiled = false; // this run's compile started: its text is worth making ready again

    std::unique_ptr<QProcess> program;
    std::unique_ptr<Terminal> terminal;
    ProgramOutput output;
    std::unique_ptr<CheckedRun> checks; // for a program built with run-time checks
    QTimer lingering;
    // How the program ended, once it has; the run ends when its terminal
    // has given all that was written to it.
    bool programEnded = false;
    bool farEndGone = false; // nobody holds the program's terminal any more
    bool programHeld = false; // its sandbox made while the listing compiles, the program not started yet
    QProcess::ExitStatus endedStatus = QProcess::NormalExit;
    int endedCode = 0;
    bool processLimitHit = false;

    void emitLine(LineKind kind, const QString &text, int listingLine = 0)
    {
        emit q->line(kind, text, listingLine);
    }

    // The program's output, in pieces no longer than one read. False when
    // a listener ended the run on the way.
    bool emitOutput(const QString &text)
    {
        const quint64 run = generation;
        return showInPieces(text, [this, run](const QString &piece) {
            emitLine(LineKind::Output, piece);
            return generation == run;
        });
    }

    // ---------------------------------------------------------------- start

    // A new run, or a build kept for runBuilt() (`buildOnly`): whatever
    // still went is stopped first.
    void restart(const QString &text, const QString &listingName, const Compiler &c, bool onlyBuild)
    {
        const QPointer<RunSession> alive(q);
        stopNow();
        if (!alive)
            return;
        ++generation;
        buildOnly = onlyBuild;
        begin(text, listingName, c);
    }

    void begin(const QString &text, const QString &listingName, const Compiler &c)
    {
        keepBuild = false;
        pendingInput.clear();
        checks.reset();
        name = sessionName(listingName);
        source = text;
        compilerChoice = c;
        programEnded = false;
        processLimitHit = false;
        farEndGone = false;
        compiled = false;
        state = State::Compiling;
        preparing.stop();
        if (takeNext())
            return;
        SessionStart start = startSession(source);
        if (!start.scratch) {
            emitLine(LineKind::Header, headerLine(name, c));
            emitLine(LineKind::Message, start.problem);
            end(start.status);
            return;
        }
        scratch = std::move(start.scratch);
        sourceFile = start.sourceFile;
        whenCompilerKnown(probe, c, scratch->path(), [this] { compile(); });
    }

    // The compile made ready after the last run, when this run builds
    // exactly what it was made for: its folder becomes this run's, and its
    // compiler gets the text.
    bool takeNext()
    {
        std::unique_ptr<BuildRecipe> made;
        std::unique_ptr<PreparedCompile> ready = takePreparedCompile(compilerChoice, source, made);
        if (!ready)
            return false;
        guardRuns();
        scratch = ready->takeFolder();
        sourceFile = ready->sourceFile();
        recipe = std::move(made);
        compileNow(std::move(ready));
        return true;
    }

    void prepareNext()
    {
        if (state != State::Idle)
            return;
        // Once the precompiled header for the text is there.
        if (build.isPrecompiling()) {
            preparing.start(kPrepareDelayMs);
            return;
        }
        prepareCompile(compilerChoice, source);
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

    void compileNow(std::unique_ptr<PreparedCompile> prepared = {})
    {
        if (!prepared)
            recipe = std::make_unique<BuildRecipe>(compilerChoice, source, scratch->path());
        executable = scratch->filePath(recipe->executableName());
        checks = std::make_unique<CheckedRun>(recipe->checked(), scratch->path(), sourceFile, source);
        // (Once for the build: Check My Fix runs it again and again.)
        QObject::connect(&checks->memory(), &MemoryWatch::limitExceeded, q, [this] {
            if (program)
                endTree(*program);
        });
        const quint64 run = generation;
        emitLine(LineKind::Header, headerLine(name, compilerChoice, recipe->traits().usesCompatLayer(), recipe->checked()));
        if (generation == run && !sandboxAvailable())
            emitLine(LineKind::Header, QString::fromLatin1(console::kNoSandboxLine));
        if (generation == run)
            startCompiler(std::move(prepared));
    }

    // ------------------------------------------------------------- compiler

    void startCompiler(std::unique_ptr<PreparedCompile> prepared)
    {
        compiled = !buildOnly;
        build.start(*recipe, source, sourceFile, executable, name, scratch->path(), std::move(prepared));
        // The program's sandbox is made while the listing compiles; the
        // program itself starts in it once it is built.
        if (!buildOnly && state == State::Compiling && sandboxAvailable())
            launchProgram(true);
    }

    // -------------------------------------------------------------- program

    void startProgram()
    {
        // Its sandbox made already, while the listing compiled.
        if (program && programHeld) {
            programHeld = false;
            state = State::Running;
            releaseSandboxedStart(*program);
            sendPendingInput();
            if (program->state() == QProcess::Running)
                emit q->programStarted();
            return;
        }
        state = State::Running;
        launchProgram(false);
    }

    // Starts the program, or, `held`, its sandbox alone, the program to
    // follow at startProgram(): nothing of it shows until then, and if the
    // sandbox fails meanwhile, the program starts anew then.
    void launchProgram(bool held)
    {
        programHeld = held;
        farEndGone = false;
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
        QProcessEnvironment env = environmentFor(scratch->path());
        // The checks end a program at the memory limit themselves, so
        // that what it printed is flushed and shown; the watch ends
        // whatever escapes them (what the program started), a sixteenth
        // past it.
        const quint64 memoryLimit = programLimits().addressSpace;
        checks->addEnvironment(env, memoryLimit);
        program->setProcessEnvironment(env);
        setSandboxedCommand(*program, SandboxRole::Program, scratch->path(), executable, {});
        if (held && !holdSandboxedStart(*program)) {
            program.reset();
            terminal.reset();
            programHeld = false;
            return;
        }
        prepareChild(*program, {.learnersProgram = true, .memoryWatched = checks->checked(), .terminal = terminal.get()});
        if (!terminal) {
            program->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(program.get(), &QProcess::readyRead, q, [this] { readOutput(); });
        }
        QObject::connect(program.get(), &QProcess::started, q, [this] {
            if (!programHeld)
                emit q->programStarted();
        });
        QObject::connect(program.get(), &QProcess::finished, q, [this](int code, QProcess::ExitStatus status) {
            if (programHeld)
                dropHeldProgram();
            else
                programFinished(code, status);
        });
        QObject::connect(program.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            if (programHeld)
                dropHeldProgram();
            else
                programFailedToStart();
        });
        output.watch(terminal.get(), program.get());
        program->start();
        if (!program)
            return;
        adopt(*program);
        if (checks->checked()) {
            checks->memory().watch(program->processId(), memoryLimit + memoryLimit / 16);
        }
        // The program (or its sandbox, holding it for the program) holds
        // its terminal now; once it and all it started have let go of it,
        // everything they wrote has been read.
        if (terminal)
            terminal->closeFarEnd();
        if (!held)
            sendPendingInput();
    }

    void sendPendingInput()
    {
        if (pendingInput.isEmpty() || !program)
            return;
        if (terminal)
            terminal->write(pendingInput);
        else
            program->write(pendingInput);
        pendingInput.clear();
    }

    // Runs the program kept by build() once more.
    void runAgain(const QByteArray &input)
    {
        programEnded = false;
        farEndGone = false;
        if (checks)
            checks->newRun();
        pendingInput = input;
        startProgram();
    }

    // Ends the running program, with all it started, and the run with
    // `status`.
    void endRunningProgram(const QString &status)
    {
        if (state != State::Running)
            return;
        if (program && !endProgramAfterOutput())
            return;
        end(status);
    }

    // Ends the program, with all it started, once everything it wrote has
    // been shown; false when the run ended on the way (too much output,
    // or a listener stopped it).
    bool endProgramAfterOutput()
    {
        if (program) {
            program->disconnect();
            endTree(*program);
        }
        if (!readAllOutput())
            return false;
        endProgram();
        return true;
    }

    void endProgram()
    {
        lingering.stop();
        programHeld = false;
        if (checks)
            checks->memory().stop();
        retire(program);
    }

    // A sandbox made for the program ahead of time that ended before the
    // program could start in it: the program starts the usual way.
    void dropHeldProgram()
    {
        programHeld = false;
        output.forget();
        retire(program);
        terminal.reset();
    }

    void programFailedToStart()
    {
        const QString error = program->errorString();
        endProgram();
        emitLine(LineKind::Message, QStringLiteral("Tavrin could not start the program: %1").arg(error));
        end(QStringLiteral("Program stopped."));
    }

    // One chunk per turn of the event loop; the reader comes back for more.
    void readOutput()
    {
        if (state == State::Running)
            output.read();
    }

    // Everything the program wrote and Tavrin has not shown yet; false
    // when the run ended on the way (too much output, or a listener
    // stopped it).
    bool readAllOutput() { return state != State::Running || output.readAll(); }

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
        if (!endProgramAfterOutput())
            return;
        const quint64 run = generation;
        if (checks) {
            checks->memory().stop();
            if (!emitOutput(checks->flushOutput()))
                return;
        }
        const Limit limit = limitReached();
        if (limit == Limit::None && checks && endedStatus == QProcess::CrashExit) {
            // What the checks found, in one line naming the listing's line
            // (as a compiler's message does) and in plain words.
            for (const EndLine &l : checks->faultLines(name)) {
                emitLine(l.kind, l.text, l.listingLine);
                if (generation != run)
                    return;
            }
        }
        end(endStatus(endedStatus, endedCode), limit);
    }

    // The limit that ended the program, if one did.
    Limit limitReached() const
    {
        if (endedStatus != QProcess::CrashExit)
            return Limit::None;
        if (processLimitHit)
            return Limit::Processes;
        // A checked program's memory is watched rather than limited.
        if (checks && checks->outOfMemory())
            return Limit::Memory;
        return run::limitReached(endedCode, output.tail(), outOfMemoryNoted(scratch ? scratch->path() : QString()));
    }

    // ------------------------------------------------------------------ end

    quint64 generation = 0; // counts runs and their ends, to notice a listener's start() or stop()

    void stopNow()
    {
        if (state == State::Idle)
            return;
        probe.reset();
        build.abort();
        keepBuild = false;
        // What the program wrote before it was stopped is still shown.
        if (program && !endProgramAfterOutput())
            return;
        end(QStringLiteral("Program stopped."));
    }

    // Reports the end of the run once everything is over: the limit that
    // ended the program, if one did, and the plain-words explanation of an
    // abnormal end come before the status line.
    void end(const QString &status, Limit limit = Limit::None)
    {
        ++generation;
        state = State::Idle;
        output.forget();
        lingering.stop();
        probe.reset();
        endProgram();
        terminal.reset();
        // A build kept for more runs keeps its folder (and its precompile
        // for the next runs goes on).
        if (!keepBuild) {
            build.abort();
            scratch.reset();
        }
        endStrays();
        // The learner is likely to change the text and run it again.
        if (compiled)
            preparing.start(kPrepareDelayMs);
        const QPointer<RunSession> alive(q);
        const quint64 run = generation;
        // (What the checks found has been explained already.)
        const QList<EndLine> lines = endLines(status, limit, checks && checks->explained());
        for (const EndLine &l : lines) {
            emitLine(l.kind, l.text);
            if (!alive || (l.kind != LineKind::Status && generation != run))
                return;
        }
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
    d->restart(source, name, compiler, false);
}

void RunSession::build(const QString &source, const QString &name, const Compiler &compiler)
{
    d->restart(source, name, compiler, true);
}

void RunSession::runBuilt(const QByteArray &input)
{
    if (d->state != Private::State::Idle || !d->keepBuild || !d->scratch)
        return;
    ++d->generation;
    d->state = Private::State::Running;
    d->runAgain(input);
}

void RunSession::endProgram(const QString &status) { d->endRunningProgram(status); }

qint64 RunSession::programProcessId() const
{
    return d->state == Private::State::Running && d->program ? d->program->processId() : 0;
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

bool RunSession::isNextCompileReady() const { return isCompilePrepared(); }

} // namespace run
