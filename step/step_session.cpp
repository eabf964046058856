#include "step_session.h"

#include "gdb_setup.h"
#include "input_wait_probe.h"
#include "mi_channel.h"
#include "pause_reader.h"
#include "value_display.h"
#include "python_cache.h"

#include "content/console.h"
#include "content/explanations.h"
#include "content/stepper.h"
#include "run/background_build.h"
#include "run/build_recipe.h"
#include "run/checked_run.h"
#include "run/compilation.h"
#include "run/child_process.h"
#include "run/compiler.h"
#include "run/sandbox.h"
#include "run/scratch_folder.h"
#include "run/session_core.h"
#include "run/runtime_faults.h"
#include "run/terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace step {

namespace {

using mi::Record;
using mi::Value;

// How often a running program is looked at, to notice it waiting for input.
constexpr int kWaitPollMs = 40;

QString fixed(const char *text) { return QString::fromLatin1(text); }

// With TAVRIN_STEP_TIMES set, the start's phases are written to stderr,
// in ms since F10, to see where a start spends its time.
struct PhaseClock {
    bool on = qEnvironmentVariableIsSet("TAVRIN_STEP_TIMES");
    QElapsedTimer clock;
    void restart() { if (on) clock.start(); }
    void mark(const char *phase)
    {
        if (!on || !clock.isValid())
            return;
        // And the processor time Tavrin itself has taken (it shares the
        // processors with the compiler and gdb).
        double cpu = 0;
#ifdef Q_OS_UNIX
        struct rusage self {};
        ::getrusage(RUSAGE_SELF, &self);
        cpu = (self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1e3
              + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e3;
#endif
        std::fprintf(stderr, "step %6.1f ms  (Tavrin's processor time %8.1f ms)  %s\n",
                     double(clock.nsecsElapsed()) / 1e6, cpu, phase);
    }
};
PhaseClock &phases()
{
    static PhaseClock c;
    return c;
}


} // namespace

class StepSession::Private
{
public:
    explicit Private(StepSession *session)
        : q(session)
        , output(
              [this](const QString &text) {
                  const quint64 now = generation;
                  // The checks' own report lines are taken out of the output.
                  return emitOutput(checks ? checks->filterOutput(text) : text) && generation == now && terminal;
              },
              [this] {
                  // (An end under way reads what is left, and stops here.)
                  if (!ending)
                      end(QStringLiteral("Program stopped: too much output."));
              })
        , channel([this](const Record &r) { handle(r); })
        , reader(channel)
    {
        waitPoll.setInterval(kWaitPollMs);
        QObject::connect(&waitPoll, &QTimer::timeout, q, [this] { checkWaiting(); });
        QObject::connect(&build, &run::ListingBuild::line, q,
                         [this](run::LineKind kind, const QString &text, int at) { emitLine(kind, text, at); });
        QObject::connect(&build, &run::ListingBuild::finished, q, [this](bool ok) {
            phases().mark("compile end");
            if (ok)
                startDebugger();
            else
                end(QStringLiteral("Compilation failed."));
        });
    }

    ~Private() { shutDown(); }

    // What a resumed program was told to do.
    enum class Motion { None, Step, Continue };

    StepSession *q;
    State state = State::Idle;
    quint64 generation = 0;
    QString name;
    QString debugger;
    std::unique_ptr<run::ScratchFolder> scratch;
    std::unique_ptr<run::BuildRecipe> recipe;
    QString sourceFile;
    QString executable;
    run::ListingBuild build; // the compile, and the precompile for the next sessions
    std::unique_ptr<run::VersionProbe> probe; // asks the compiler its version, once per compiler
    std::unique_ptr<PythonCache> pythonCache; // gdb's compiled Python, and its background compile
    run::Compiler compilerChoice;
    QString sourceText;


    std::unique_ptr<run::Terminal> terminal;
    // The program's output: past Run's limits the session stops, as a run
    // does.
    run::ProgramOutput output;
    // The program built with run-time checks: their environment, output
    // filter, report and memory watch.
    std::unique_ptr<run::CheckedRun> checks;
    // The signal the program crashed on, once it has, and what the crash
    // pause names as its cause (what the checks found, or the memory
    // limit), if anything.
    QString crashSignal;
    QString crashCause;
    // The memory watch found the program past the limit: it is stopped
    // where it is, as at a crash (memoryStop until it has, then
    // memoryCrash), and going on ends it as the checks end a run's.
    bool memoryStop = false;
    bool memoryCrash = false;
    std::unique_ptr<QProcess> gdb;
    MiChannel channel;
    PauseReader reader;
    qint64 inferiorPid = 0;

    StepHistory history;
    Motion motion = Motion::None;
    bool interruptedForInput = false;
    int waitLine = 0;
    QString waitFunction;
    QString finishing; // the function Step Out (or stepping off its end) leaves
    QString returnedFrom, returnedValue; // what it returned, for the next pause
    QString runToBreakpoint; // gdb's number of Run to Cursor's breakpoint, while there is one
    // The learner's breakpoints: the lines wanted, and gdb's number of
    // each one set in gdb (empty while its answer is awaited).
    QSet<int> breakpointsWanted;
    QHash<int, QString> breakpointsSet;
    bool programLoaded = false; // gdb has the program: breakpoints can go in
    QTimer waitPoll;

    // About the newest pause, for the next command.
    int lastLine = 0;       // the innermost function's last line
    bool innermostIsMain = false;
    // Per call, outermost first: where it was paused last and which of its
    // variables have been declared, for "not yet declared".
    struct CallMemo {
        QString function;
        int line = 0;
        QSet<QString> declared;
    };
    QList<CallMemo> memos;

    void emitLine(run::LineKind kind, const QString &text, int listingLine = 0)
    {
        emit q->line(kind, text, listingLine);
    }

    void setState(State s) { state = s; }

    // ---------------------------------------------------------------- start

    void begin(const QString &source, const QString &listingName, const run::Compiler &c, const QString &gdbPath)
    {
        phases().restart();
        name = run::sessionName(listingName);
        debugger = gdbPath;
        crashSignal.clear();
        crashCause.clear();
        memoryStop = false;
        memoryCrash = false;
        checks.reset();
        state = State::Compiling;
        run::SessionStart start = run::startSession(source);
        if (!start.scratch) {
            emitLine(run::LineKind::Header, run::headerLine(name, c));
            emitLine(run::LineKind::Message, start.problem);
            end(start.status);
            return;
        }
        scratch = std::move(start.scratch);
        sourceFile = start.sourceFile;
        compilerChoice = c;
        sourceText = source;
        // Built with Run's run-time checks wherever the compiler has them.
        checks = std::make_unique<run::CheckedRun>(!run::checkFlags(c).isEmpty(), scratch->path(), sourceFile, source);
        // gdb and the compiler start once Tavrin knows whether they run in
        // a sandbox.
        const quint64 now = generation;
        run::whenSandboxKnown(q, [this, now] {
            if (generation == now && state == State::Compiling)
                launch();
        });
    }

    void launch()
    {
        const run::Compiler &c = compilerChoice;
        launchDebugger();
        if (state == State::Idle)
            return;
        run::whenCompilerKnown(probe, c, scratch->path(), [this] { compile(); });
    }

    void compile()
    {
        recipe = std::make_unique<run::BuildRecipe>(compilerChoice, sourceText, scratch->path(),
                                                    run::buildCacheFolder(), run::BuildPurpose::Step);
        executable = scratch->filePath(recipe->executableName());
        const quint64 now = generation;
        emitLine(run::LineKind::Header,
                 run::headerLine(name, compilerChoice, recipe->traits().usesCompatLayer(), recipe->checked()));
        if (generation == now && !run::sandboxAvailable())
            emitLine(run::LineKind::Header, QString::fromLatin1(console::kNoSandboxLine));
        if (generation != now)
            return;
        phases().mark(recipe->hasPrecompiledHeader() ? "compile start (precompiled header)" : "compile start");
        startCompiler();
    }

    void retire(std::unique_ptr<QProcess> &p)
    {
        if (!p)
            return;
        p->disconnect();
        run::endTree(*p);
        p.release()->deleteLater();
    }

    // ------------------------------------------------------------- compiler

    // The compile is Run's: the same messages and explanations.
    void startCompiler()
    {
        build.start(*recipe, sourceText, sourceFile, executable, name, scratch->path());
    }

    // ------------------------------------------------------------- debugger

    // gdb starts while the listing compiles, since its own start takes
    // about as long as a compile; it gets the program once that is built.
    void launchDebugger()
    {
        terminal = std::make_unique<run::Terminal>();
        if (!terminal->open()) {
            emitLine(run::LineKind::Message, fixed(stepper::kNoTerminal).arg(terminal->errorString()));
            end(QStringLiteral("Program stopped."));
            return;
        }
        QObject::connect(terminal.get(), &run::Terminal::readyRead, q, [this] { readTerminal(false); });
        output.watch(terminal.get(), nullptr);

        gdb = std::make_unique<QProcess>();
        gdb->setWorkingDirectory(scratch->path());
        // (The program gets gdb's environment, the checks' settings too.)
        QProcessEnvironment env = run::environmentFor(scratch->path());
        checks->addEnvironment(env);
        gdb->setProcessEnvironment(env);
        run::ChildOptions options;
        options.learnersProgram = true;
        // A checked program's memory is watched, with gdb's, instead.
        options.memoryWatched = checks->checked();
        channel.attach(gdb.get());
        QObject::connect(gdb.get(), &QProcess::finished, q, [this] { gdbEnded(); });
        QObject::connect(gdb.get(), &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                const QString why = gdb->errorString();
                emitLine(run::LineKind::Message, fixed(stepper::kDebuggerFailed).arg(why));
                end(QStringLiteral("Program stopped."));
            }
        });
        // The compiled printers, used only while they are what Tavrin
        // compiled; a compile of them still under way goes on.
        if (!pythonCache || !pythonCache->isBusy())
            pythonCache = std::make_unique<PythonCache>(run::buildCacheFolder());
        const QStringList args = gdbArguments(pythonCache->prefix());
        // gdb runs in the sandbox with the program, and opens its terminal
        // there.
        run::setSandboxedCommand(*gdb, run::SandboxRole::Debugger, scratch->path(), debugger, args,
                                 terminal->farEndName());
        run::prepareChild(*gdb, options);
        gdb->start();
        if (!gdb || gdb->state() == QProcess::NotRunning)
            return;
        run::adopt(*gdb);
        if (checks->checked()) {
            QObject::connect(&checks->memory(), &run::MemoryWatch::limitExceeded, q, [this] { memoryExceeded(); });
            checks->memory().watch(gdb->processId(), run::programLimits().addressSpace);
        }

        phases().mark("gdb launched");
        send("-gdb-set mi-async on", [](const Record &) { phases().mark("gdb ready (its Python set up)"); });
        send("-enable-pretty-printing");
        send("-inferior-tty-set " + mi::quote(run::terminalPathInside(*gdb, terminal->farEndName())));
    }

    void startDebugger()
    {
        setState(State::Starting);
        if (!gdb)
            return;
        for (const QString &folder : recipe->supportFolders())
            console(QStringLiteral("skip -gfi ") + folder + QStringLiteral("/*"));
        // The checks catch these themselves and report the line before
        // they stop the program (by SIGABRT, where the session pauses).
        if (recipe->checked())
            console(QStringLiteral("handle SIGSEGV SIGBUS SIGFPE nostop noprint pass"));
        send("-file-exec-and-symbols " + mi::quote(executable), [this](const Record &r) {
            phases().mark("exec-and-symbols done");
            if (r.recordClass == u"error")
                fail(r.field(u"msg"));
        });
        programLoaded = true;
        syncBreakpoints();
        const QString entry = recipe->traits().voidMain ? QString::fromLatin1(kRenamedEntry) : QStringLiteral("main");
        send("-break-insert -t --qualified " + entry.toUtf8(), [this](const Record &r) {
            phases().mark("breakpoint set");
            if (r.recordClass == u"error")
                fail(r.field(u"msg"));
        });
        send("-exec-run", [this](const Record &r) {
            phases().mark("run answered");
            if (r.recordClass != u"error")
                return;
            const QString msg = r.field(u"msg") + u'\n' + channel.log().join(u'\n');
            if (msg.contains(QLatin1String("ptrace"), Qt::CaseInsensitive)
                || msg.contains(QLatin1String("not permitted"), Qt::CaseInsensitive)
                || msg.contains(QLatin1String("During startup program exited"))) {
                emitLine(run::LineKind::Message, fixed(stepper::kNoTracing));
                end(QStringLiteral("Program stopped."));
            } else {
                fail(r.field(u"msg"));
            }
        });
        motion = Motion::Continue;
    }

    void fail(const QString &why)
    {
        if (state == State::Idle)
            return;
        emitLine(run::LineKind::Message, fixed(stepper::kDebuggerFailed).arg(why.trimmed()));
        end(QStringLiteral("Program stopped."));
    }

    void gdbEnded()
    {
        if (state == State::Idle)
            return;
        channel.read();
        if (state == State::Idle)
            return;
        if (run::reachedProcessLimit(*gdb)) {
            const quint64 now = generation;
            emitLine(run::LineKind::Message, fixed(console::kProcessLimitLine).arg(console::kProcessLimit));
            if (generation == now)
                end(QStringLiteral("Program ended by signal 9 (SIGKILL)."));
            return;
        }
        fail(channel.log().isEmpty() ? QStringLiteral("gdb ended.") : channel.log().last());
    }

    void send(const QByteArray &command, MiChannel::Callback done = {}) { channel.send(command, std::move(done)); }
    void console(const QString &command) { channel.console(command); }

    // Every record that answers no command of the session's.
    void handle(const Record &r)
    {
        switch (r.type) {
        case Record::Type::Exec:
            if (r.recordClass == u"stopped")
                stopped(r);
            else if (r.recordClass == u"running" && state != State::Waiting)
                nowRunning();
            break;
        case Record::Type::Notify:
            if (r.recordClass == u"thread-group-started")
                inferiorPid = run::hostPid(*gdb, r.field(u"pid").toLongLong());
            break;
        case Record::Type::Target:
            emitLine(run::LineKind::Output, r.text);
            break;
        default:
            break;
        }
    }

    // ------------------------------------------------------------- terminal

    // What the program wrote: a chunk (and the rest in the next turns of
    // the event loop), or `all` of it now.
    void readTerminal(bool all)
    {
        if (!terminal)
            return;
        if (all)
            output.readAll();
        else
            output.read();
    }

    // ------------------------------------------------------------- running

    void nowRunning()
    {
        if (state == State::Running || state == State::Idle)
            return;
        setState(State::Running);
        waitPoll.start();
        emit q->running();
    }

    // Resumes the program with `command`.
    void resume(const QByteArray &command, Motion m)
    {
        // Going on from a crash: the signal ends the program, without a
        // second pause when it is raised again on the way; from the memory
        // limit, the program gets that signal to end by, as the checks end
        // a run's there.
        if (state == State::Crashed && !crashSignal.isEmpty())
            console(QStringLiteral("handle ") + crashSignal + QStringLiteral(" nostop noprint pass"));
        if (state == State::Crashed && memoryCrash) {
            setState(State::Running);
            emit q->running();
            console(QStringLiteral("signal ") + crashSignal);
            return;
        }
        syncBreakpoints();
        motion = m;
        interruptedForInput = false;
        setState(State::Running);
        waitPoll.start();
        send(command, [this](const Record &r) {
            if (r.recordClass == u"error")
                fail(r.field(u"msg"));
        });
        emit q->running();
    }

    void checkWaiting()
    {
        if (state != State::Running || interruptedForInput) {
            if (state != State::Running)
                waitPoll.stop();
            return;
        }
        if (!blockedInRead(inferiorPid))
            return;
        if (motion == Motion::Step && !history.isEmpty()) {
            // A step from a line waits on that line.
            waitLine = history.newest().line();
            waitFunction = history.newest().function();
            nowWaiting();
            return;
        }
        // Where a Continue waits is asked of the program: stop it for a
        // moment, read its stack, let it go on.
        interruptedForInput = true;
        send("-exec-interrupt");
    }

    void nowWaiting()
    {
        waitPoll.stop();
        setState(State::Waiting);
        readTerminal(true);
        if (state == State::Waiting)
            emit q->waitingForInput();
    }

    // ------------------------------------------------------------- stopping

    bool inListing(const Value &frame) const
    {
        const QString full = frame.text(u"fullname");
        return full == sourceFile || (full.isEmpty() && frame.text(u"file") == QLatin1String("listing.cpp"));
    }

    void stopped(const Record &r)
    {
        if (history.isEmpty())
            phases().mark("stopped");
        waitPoll.stop();
        readTerminal(true);
        if (state == State::Idle)
            return;
        const QString reason = r.field(u"reason");
        const bool exited = reason.startsWith(QLatin1String("exited"));
        if (const Value *frame = r.find(u"frame"); frame && !inListing(*frame)) {
            // Symbols of the libraries loaded so far (none new: at once),
            // before the stack is read below: gdb takes commands in order.
            console(QStringLiteral("sharedlibrary"));
        }
        if (memoryStop && !exited) {
            // Stopped at the memory limit (whatever else stopped it too).
            memoryStop = false;
            memoryCrash = true;
            interruptedForInput = false;
            explainCrash(QStringLiteral("SIGABRT"), run::Limit::Memory);
            if (state == State::Idle)
                return;
            collect(Pause::Kind::Crashed);
            return;
        }
        if (reason == u"signal-received" && r.field(u"signal-name") == u"SIGINT" && interruptedForInput) {
            // Stopped only to see where the program waits: it goes on as
            // it was told (a Run to Cursor's breakpoint stays).
            locateWait();
            return;
        }
        if (!runToBreakpoint.isEmpty()) {
            // (Gone by itself if it was hit.)
            send("-break-delete " + std::exchange(runToBreakpoint, QString()).toUtf8());
        }
        if (reason == u"exited-normally") {
            end(QStringLiteral("Program finished with exit code 0."));
            return;
        }
        if (reason == u"exited") {
            bool ok = false;
            const int code = r.field(u"exit-code").toInt(&ok, 8);
            end(QStringLiteral("Program finished with exit code %1.").arg(ok ? code : 0));
            return;
        }
        if (reason == u"exited-signalled") {
            const int signal = run::signalNumber(r.field(u"signal-name"));
            const bool memoryFull = checks && checks->checked()
                                        ? checks->outOfMemory()
                                        : run::outOfMemoryNoted(scratch ? scratch->path() : QString());
            const run::Limit limit = run::limitReached(signal, output.tail(), memoryFull);
            const quint64 now = generation;
            if (!flushChecked() || generation != now)
                return;
            if (checks && limit == run::Limit::None) {
                // As a run ends: what the checks found, again after its pause.
                for (const run::EndLine &l : checks->faultLines(name)) {
                    emitLine(l.kind, l.text, l.listingLine);
                    if (generation != now)
                        return;
                }
            }
            end(run::signalStatus(signal), limit);
            return;
        }
        if (reason == u"signal-received") {
            if (r.field(u"signal-name") != u"SIGINT") {
                explainCrash(r.field(u"signal-name"));
                if (state == State::Idle)
                    return;
                collect(Pause::Kind::Crashed);
                return;
            }
        }
        if (reason == u"function-finished" && !finishing.isEmpty()) {
            const QString value = r.field(u"return-value");
            if (!value.isEmpty()) {
                // Shown with the pause it leads to, not in the program's output.
                returnedFrom = finishing;
                returnedValue = displayValue(value, {});
            }
        }
        finishing.clear();
        collect(Pause::Kind::Paused);
    }

    // A crash is explained at its pause, before the learner goes on, as
    // the end of a run explains it (once: the program's own last words on
    // it may raise it again): what the checks found, in a line naming the
    // listing's line and in plain words, the line of a limit that ended
    // it, the signal's own explanation where the checks had none.
    void explainCrash(const QString &signalName, run::Limit limit = run::Limit::None)
    {
        if (!crashSignal.isEmpty())
            return;
        crashSignal = signalName;
        const int signal = run::signalNumber(signalName);
        const quint64 now = generation;
        QList<run::EndLine> lines;
        if (checks && checks->checked()) {
            if (!flushChecked() || generation != now)
                return;
            if (limit == run::Limit::None)
                limit = run::limitReached(signal, output.tail(), checks->outOfMemory());
            if (limit == run::Limit::None) {
                lines = checks->faultLines(name);
                if (checks->explained())
                    crashCause = checks->fault().shortName;
            }
        } else if (limit == run::Limit::None) {
            limit = run::limitReached(signal, output.tail(), run::atMemoryLimit(inferiorPid));
        }
        if (limit == run::Limit::Memory)
            crashCause = QString::fromUtf8(explanations::faultTexts().shortMemory);
        lines += run::crashLines(signal, limit, checks && checks->explained());
        for (const run::EndLine &l : std::as_const(lines)) {
            emitLine(l.kind, l.text, l.listingLine);
            if (generation != now)
                return;
        }
    }

    // The program has stopped or ended: output that waited in the checks'
    // filter (it might have begun a report) is its own. False when the
    // session ended on the way.
    bool flushChecked() { return !checks || emitOutput(checks->flushOutput()); }

    // The program's output, in pieces no longer than one read. False when
    // the session ended on the way.
    bool emitOutput(const QString &text)
    {
        const quint64 now = generation;
        return run::showInPieces(text, [this, now](const QString &piece) {
            emitLine(run::LineKind::Output, piece);
            return generation == now;
        });
    }

    // The memory watch found the program (with gdb) past the limit: a
    // running program is stopped where it is, as at a crash; otherwise the
    // session ends.
    void memoryExceeded()
    {
        if (state == State::Running || state == State::Waiting) {
            memoryStop = true;
            send("-exec-interrupt");
            return;
        }
        if (state != State::Idle)
            end(run::signalStatus(SIGKILL), run::Limit::Memory);
    }

    void locateWait()
    {
        interruptedForInput = false;
        const quint64 now = generation;
        send("-stack-list-frames 0 200", [this, now](const Record &r) {
            if (generation != now)
                return;
            waitLine = 0;
            const Value *stack = r.find(u"stack");
            for (const Value *f : stack ? stack->elements() : QList<const Value *>()) {
                if (inListing(*f)) {
                    waitLine = f->text(u"line").toInt();
                    waitFunction = functionName(f->text(u"func"));
                    break;
                }
            }
            send("-exec-continue");
            nowWaiting();
        });
    }

    // Reads the stack and every call's variables into a new pause.
    void collect(Pause::Kind kind)
    {
        const quint64 now = generation;
        send("-stack-list-frames 0 200", [this, now, kind](const Record &r) {
            if (generation != now)
                return;
            if (history.isEmpty())
                phases().mark("stack read");
            const Value *stack = r.find(u"stack");
            const auto all = stack ? stack->elements() : QList<const Value *>();
            QList<int> levels;
            Pause pause;
            pause.kind = kind;
            if (kind == Pause::Kind::Crashed)
                pause.cause = crashCause;
            pause.returnedFrom = std::exchange(returnedFrom, QString());
            pause.returnedValue = std::exchange(returnedValue, QString());
            for (const Value *f : all) {
                if (!inListing(*f))
                    continue;
                levels << f->text(u"level").toInt();
                Frame frame;
                frame.function = functionName(f->text(u"func"));
                frame.line = f->text(u"line").toInt();
                pause.frames << frame;
            }
            if (levels.isEmpty()) {
                // Out of the listing (its main has returned into the
                // layer's, or a crash before main): on to the end.
                resume("-exec-continue", Motion::Continue);
                return;
            }
            if (kind == Pause::Kind::Paused && levels.first() > 0) {
                // Stopped in library code: back out to the listing.
                resume("-exec-finish --thread 1 --frame " + QByteArray::number(levels.first() - 1), Motion::Step);
                return;
            }
            innermostIsMain = levels.size() == 1 && pause.frames.first().function == u"main";
            reader.read(std::move(pause), levels, [this, now](PauseRead &read) {
                if (generation == now)
                    finishPause(read);
            });
        });
    }

    // Which of the pause's variables are declared yet, then the pause is
    // the newest.
    void finishPause(PauseRead &read)
    {
        lastLine = read.lastLine;
        Pause pause = std::move(read.pause);
        const int n = pause.frames.size();
        // Calls matched from the outermost in keep what they knew.
        QList<CallMemo> next;
        for (int k = 0; k < n; ++k) {
            const Frame &f = pause.frames.at(n - 1 - k);
            CallMemo memo;
            if (k < memos.size() && memos.at(k).function == f.function)
                memo = memos.at(k);
            else
                memo.function = f.function;
            next << memo;
        }
        for (int i = 0; i < read.frames.size(); ++i) {
            Frame &f = pause.frames[i];
            CallMemo &memo = next[n - 1 - i];
            const FrameRead &frame = read.frames.at(i);
            QList<Variable> params, locals;
            for (int k = 0; k < frame.variables.size(); ++k) {
                Variable v = frame.variables.at(k);
                const int declLine = frame.declLines.at(k);
                const bool argument = frame.arguments.at(k);
                const QString key = v.name + u'@' + QString::number(declLine);
                if (!argument && declLine > 0) {
                    v.declared = declLine < f.line || memo.declared.contains(key)
                                 || (declLine == f.line && memo.line > f.line);
                }
                if (v.declared)
                    memo.declared.insert(key);
                else {
                    v.value = fixed(stepper::kNotDeclared);
                    v.children.clear();
                }
                (argument ? params : locals) << v;
            }
            memo.line = f.line;
            f.variables = params + locals;
        }
        memos = next;
        const bool first = history.isEmpty();
        if (first)
            phases().mark("variables read, paused");
        history.add(std::move(pause));
        setState(history.newest().kind == Pause::Kind::Crashed ? State::Crashed : State::Paused);
        emit q->paused();
        if (first)
            phases().mark("pause shown");
    }

    // ------------------------------------------------------------- commands

    bool takesCommands() const { return state == State::Paused || state == State::Crashed; }

    void step(bool into)
    {
        if (!takesCommands())
            return;
        if (state == State::Crashed) {
            resume("-exec-continue", Motion::Continue);
            return;
        }
        const Pause &now = history.newest();
        if (!innermostIsMain && lastLine > 0 && now.line() == lastLine) {
            // Off a function's last line: its returned value is told.
            finishing = now.function();
            resume("-exec-finish", Motion::Step);
            return;
        }
        resume(into ? "-exec-step" : "-exec-next", Motion::Step);
    }

    void stepOut()
    {
        if (!takesCommands())
            return;
        if (state == State::Crashed || innermostIsMain) {
            resume("-exec-continue", Motion::Continue);
            return;
        }
        finishing = history.newest().function();
        resume("-exec-finish", Motion::Step);
    }

    void runTo(int line)
    {
        if (!takesCommands())
            return;
        if (state == State::Crashed) {
            resume("-exec-continue", Motion::Continue);
            return;
        }
        runToBreakpoint = QStringLiteral("?");
        send("-break-insert -t " + mi::quote(QStringLiteral("listing.cpp:%1").arg(line)), [this](const Record &r) {
            const Value *b = r.find(u"bkpt");
            if (!runToBreakpoint.isEmpty() && b)
                runToBreakpoint = b->text(u"number");
        });
        resume("-exec-continue", Motion::Continue);
    }

    // ---------------------------------------------------------- breakpoints

    // Sets in gdb the breakpoints the learner wants and clears the others
    // (gdb takes them while the program is stopped, so this runs before
    // it goes on).
    void syncBreakpoints()
    {
        if (!programLoaded)
            return;
        for (int line : std::as_const(breakpointsWanted)) {
            if (breakpointsSet.contains(line))
                continue;
            breakpointsSet.insert(line, QString());
            send("-break-insert " + mi::quote(QStringLiteral("listing.cpp:%1").arg(line)), [this, line](const Record &r) {
                const Value *b = r.find(u"bkpt");
                if (!b) {
                    breakpointsSet.remove(line);
                    return;
                }
                breakpointsSet[line] = b->text(u"number");
                if (!breakpointsWanted.contains(line) && takesCommands())
                    syncBreakpoints();
            });
        }
        for (auto it = breakpointsSet.begin(); it != breakpointsSet.end();) {
            if (breakpointsWanted.contains(it.key()) || it.value().isEmpty()) {
                ++it;
                continue;
            }
            send("-break-delete " + it.value().toUtf8());
            it = breakpointsSet.erase(it);
        }
    }

    // ------------------------------------------------------------------ end

    // Ends every process and removes the folder, reporting nothing.
    void shutDown()
    {
        waitPoll.stop();
        if (checks)
            checks->memory().stop();
        output.forget();
        reader.cancel();
        channel.detach();
        probe.reset();
        build.end();
        if (gdb) {
            gdb->disconnect();
            run::endTree(*gdb);
            gdb.reset();
        }
        terminal.reset();
        scratch.reset();
    }

    bool ending = false; // end() is under way

    void end(const QString &status, run::Limit limit = run::Limit::None)
    {
        if (ending)
            return;
        ending = true;
        ++generation;
        waitPoll.stop();
        if (checks)
            checks->memory().stop();
        reader.cancel();
        channel.forgetPending();
        readTerminal(true);
        flushChecked();
        output.forget();
        probe.reset();
        build.abort();
        channel.detach();
        retire(gdb);
        terminal.reset();
        scratch.reset();
        run::endStrays();
        setState(State::Idle);
        ending = false;
        const QPointer<StepSession> alive(q);
        const quint64 now = generation;
        const QList<run::EndLine> lines = run::endLines(status, limit, checks && checks->explained());
        for (const run::EndLine &l : lines) {
            emitLine(l.kind, l.text);
            if (!alive || (l.kind != run::LineKind::Status && generation != now))
                return;
        }
        emit q->finished();
    }
};

StepSession::StepSession(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
}

StepSession::~StepSession() = default;

void StepSession::start(const QString &source, const QString &name, const run::Compiler &compiler,
                        const QString &debugger)
{
    if (d->state != State::Idle)
        return;
    ++d->generation;
    d->history.clear();
    d->memos.clear();
    d->returnedFrom.clear();
    d->returnedValue.clear();
    d->breakpointsSet.clear();
    d->runToBreakpoint.clear();
    d->programLoaded = false;
    d->begin(source, name, compiler, debugger);
}

void StepSession::stepOver() { d->step(false); }
void StepSession::stepInto() { d->step(true); }
void StepSession::stepOut() { d->stepOut(); }

void StepSession::continueRun()
{
    if (d->takesCommands())
        d->resume("-exec-continue", Private::Motion::Continue);
}

void StepSession::runToLine(int line) { d->runTo(line); }

void StepSession::pause()
{
    if (d->state == State::Running && !d->interruptedForInput)
        d->send("-exec-interrupt");
}

void StepSession::setBreakpoint(int line, bool on)
{
    if (on)
        d->breakpointsWanted.insert(line);
    else
        d->breakpointsWanted.remove(line);
    if (d->takesCommands())
        d->syncBreakpoints();
}

void StepSession::stop()
{
    if (d->state != State::Idle)
        d->end(QStringLiteral("Program stopped."));
}

void StepSession::sendLine(const QString &text)
{
    if (!d->terminal || (d->state != State::Running && d->state != State::Waiting))
        return;
    const quint64 now = d->generation;
    d->readTerminal(true);
    if (d->generation != now)
        return;
    d->emitLine(run::LineKind::Echo, text);
    if (d->generation != now || !d->terminal)
        return;
    d->terminal->write((text + u'\n').toUtf8());
    if (d->state == State::Waiting) {
        d->setState(State::Running);
        d->waitPoll.start();
        emit running();
    }
}

StepSession::State StepSession::state() const { return d->state; }
StepHistory &StepSession::history() { return d->history; }
int StepSession::waitingLine() const { return d->waitLine; }
QString StepSession::waitingFunction() const { return d->waitFunction; }
QString StepSession::scratchFolder() const { return d->scratch ? d->scratch->path() : QString(); }

} // namespace step
