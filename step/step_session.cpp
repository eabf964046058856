#include "step_session.h"

#include "mi_parser.h"
#include "python_cache.h"

#include "content/stepper.h"
#include "run/background_build.h"
#include "run/build_recipe.h"
#include "run/compilation.h"
#include "run/child_process.h"
#include "run/compiler.h"
#include "run/scratch_folder.h"
#include "run/terminal.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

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
// Calls beyond this many from the innermost get no variables.
constexpr int kFramesWithVariables = 16;
// Elements and members shown per level, and how deep a value is opened.
constexpr int kChildrenShown = 100;
constexpr int kDepth = 3;
// The most of the program's output read at once.
constexpr qint64 kReadChunk = 64 * 1024;

const QString kEntry = QStringLiteral("tavrin_legacy_main");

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

// The folders of the system's library headers. gdb's `skip -gfi` globs do
// not cross '/', so every folder gets a rule of its own.
const QStringList &libraryHeaderFolders()
{
    static const QStringList folders = [] {
        QStringList out;
        const QString root = QStringLiteral("/usr/include");
        if (!QFileInfo(root).isDir())
            return out;
        out << root;
        QStringList trees;
        trees << QDir(root).filePath(QStringLiteral("c++"));
        for (const QString &d : QDir(root).entryList({QStringLiteral("*-linux-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            trees << QDir(root).filePath(d);
        for (const QString &tree : std::as_const(trees)) {
            if (!QFileInfo(tree).isDir())
                continue;
            out << tree;
            QDirIterator it(tree, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
        }
        return out;
    }();
    return folders;
}

// gdb's Python: the standard library's value printers (found without
// auto-loading anything), and one MI command that tells a frame's
// variables' declaration lines and its function's last line, which MI
// itself does not. The printers' module is large: its compiled form is
// read from `pycachePrefix`, which Tavrin's own background gdb filled
// (python_cache.h), when there is one; gdb itself writes no compiled file
// anywhere. And the skip rules for the library headers' folders, all at
// once rather than as many commands.
QString pythonSetup(const QString &pycachePrefix)
{
    // Paths as hex digits: no quoting to get wrong.
    const auto hex = [](const QString &path) { return QString::fromLatin1(QFile::encodeName(path).toHex()); };
    QStringList lines = {QStringLiteral("import gdb, os, sys"), QStringLiteral("sys.dont_write_bytecode = True")};
    if (!pycachePrefix.isEmpty()) {
        lines << QStringLiteral("sys.pycache_prefix = os.fsdecode(bytes.fromhex('%1'))").arg(hex(pycachePrefix));
    }
    QStringList folders;
    for (const QString &folder : libraryHeaderFolders())
        folders << QStringLiteral("'%1'").arg(hex(folder));
    lines << QStringLiteral("try:") << QStringLiteral("    for f in [%1]:").arg(folders.join(u','))
          << QStringLiteral("        gdb.execute('skip -gfi ' + os.fsdecode(bytes.fromhex(f)) + '/*', to_string=True)")
          << QStringLiteral("except Exception:") << QStringLiteral("    pass");
    lines << QStringList{
        QStringLiteral("try:"),
        QStringLiteral("    sys.path.insert(0, '/usr/share/gcc/python')"),
        QStringLiteral("    from libstdcxx.v6 import register_libstdcxx_printers"),
        QStringLiteral("    register_libstdcxx_printers(None)"),
        QStringLiteral("except Exception:"),
        QStringLiteral("    pass"),
        QStringLiteral("class TavrinFrame(gdb.MICommand):"),
        QStringLiteral("    def __init__(self):"),
        QStringLiteral("        super().__init__('-tavrin-frame')"),
        QStringLiteral("    def invoke(self, argv):"),
        QStringLiteral("        frame = gdb.newest_frame()"),
        QStringLiteral("        for _ in range(int(argv[0])):"),
        QStringLiteral("            frame = frame.older()"),
        QStringLiteral("        block = frame.block()"),
        QStringLiteral("        decls = []"),
        QStringLiteral("        last = 0"),
        QStringLiteral("        while block is not None:"),
        QStringLiteral("            for sym in block:"),
        QStringLiteral("                if sym.is_variable or sym.is_argument:"),
        QStringLiteral("                    decls.append({'name': sym.name, 'line': str(sym.line), 'arg': '1' if sym.is_argument else '0'})"),
        QStringLiteral("            if block.function is not None:"),
        QStringLiteral("                last = gdb.find_pc_line(block.end - 1).line"),
        QStringLiteral("                break"),
        QStringLiteral("            block = block.superblock"),
        QStringLiteral("        return {'decls': decls, 'last': str(last)}"),
        QStringLiteral("try:"),
        QStringLiteral("    TavrinFrame()"),
        QStringLiteral("except Exception:"),
        QStringLiteral("    pass"),
    };
    return QStringLiteral("python exec(\"") + lines.join(QStringLiteral("\\n")) + QStringLiteral("\")");
}

QString signalNumberName(const QString &name)
{
    static const QHash<QString, int> numbers = {
        {QStringLiteral("SIGHUP"), 1},   {QStringLiteral("SIGINT"), 2},   {QStringLiteral("SIGQUIT"), 3},
        {QStringLiteral("SIGILL"), 4},   {QStringLiteral("SIGTRAP"), 5},  {QStringLiteral("SIGABRT"), 6},
        {QStringLiteral("SIGBUS"), 7},   {QStringLiteral("SIGFPE"), 8},   {QStringLiteral("SIGKILL"), 9},
        {QStringLiteral("SIGUSR1"), 10}, {QStringLiteral("SIGSEGV"), 11}, {QStringLiteral("SIGUSR2"), 12},
        {QStringLiteral("SIGPIPE"), 13}, {QStringLiteral("SIGALRM"), 14}, {QStringLiteral("SIGTERM"), 15},
        {QStringLiteral("SIGXCPU"), 24}, {QStringLiteral("SIGXFSZ"), 25}, {QStringLiteral("SIGSYS"), 31},
    };
    const int n = numbers.value(name, 0);
    return QStringLiteral("Program ended by signal %1 (%2).").arg(n).arg(name);
}

// One variable (or element, or member) being read from gdb.
struct Node {
    Variable v;
    QString varObject;
    bool aggregate = false;
    bool isString = false;
    bool isArray = false; // elements rather than members
    bool access = false;  // a "public:" section, whose members count as the parent's
    QList<std::shared_ptr<Node>> kids;
};

// The characters of a string value as gdb quotes it, each as a child.
QList<Variable> stringCharacters(const QString &quoted)
{
    QList<Variable> out;
    if (!quoted.startsWith(u'"'))
        return out;
    const int end = quoted.lastIndexOf(u'"');
    QString s;
    for (int i = 1; i < end; ++i) {
        QChar c = quoted.at(i);
        if (c == u'\\' && i + 1 < end) {
            const QChar e = quoted.at(++i);
            c = e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(u'\0') : e;
        }
        s += c;
    }
    for (int i = 0; i < s.size() && i < kChildrenShown; ++i) {
        Variable v;
        v.name = QStringLiteral("[%1]").arg(i);
        v.type = QStringLiteral("char");
        const QChar c = s.at(i);
        const QString shown = c == u'\n' ? QStringLiteral("\\n") : c == u'\t' ? QStringLiteral("\\t") : c == u'\'' ? QStringLiteral("\\'") : c == u'\\' ? QStringLiteral("\\\\") : QString(c);
        v.value = QStringLiteral("'%1' (%2)").arg(shown).arg(c.unicode());
        out << v;
    }
    return out;
}

Variable toVariable(const Node &n)
{
    Variable v = n.v;
    for (const auto &k : n.kids) {
        if (k->access)
            v.children << toVariable(*k).children;
        else
            v.children << toVariable(*k);
    }
    if (n.isString)
        v.children = stringCharacters(v.value);
    if (n.isArray && !v.children.isEmpty() && v.children.first().type == u"char") {
        // A char array reads as the text it holds, up to its first zero.
        static const QRegularExpression code(QStringLiteral("\\((-?\\d+)\\)$"));
        QString text;
        for (const Variable &c : std::as_const(v.children)) {
            const QRegularExpressionMatch m = code.match(c.value);
            const int ch = m.hasMatch() ? m.captured(1).toInt() : 0;
            if (ch == 0)
                break;
            text += ch == '"' ? QStringLiteral("\\\"") : ch == '\n' ? QStringLiteral("\\n") : QString(QChar(ch & 0xff));
        }
        v.value = u'"' + text + u'"';
        return v;
    }
    if (n.aggregate && !n.isString) {
        // A summary of the elements or members, so a change shows at a glance.
        QStringList parts;
        for (const Variable &c : std::as_const(v.children)) {
            if (parts.size() == 10) {
                parts << QStringLiteral("...");
                break;
            }
            const QString value = c.value.isEmpty() ? QStringLiteral("{...}") : c.value;
            parts << (n.isArray ? value : c.name + QStringLiteral(" = ") + value);
        }
        v.value = u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    return v;
}

} // namespace

QString functionName(const QString &gdbName)
{
    QString name = gdbName;
    const int paren = name.indexOf(u'(');
    if (paren > 0)
        name.truncate(paren);
    if (name == kEntry)
        return QStringLiteral("main");
    return name;
}

QString displayValue(const QString &gdbValue, const QString &type)
{
    Q_UNUSED(type);
    static const QRegularExpression character(QStringLiteral("^(-?\\d+) '(.*)'$"));
    const QRegularExpressionMatch m = character.match(gdbValue);
    if (m.hasMatch())
        return QStringLiteral("'%1' (%2)").arg(m.captured(2), m.captured(1));
    // A char array: the text, without the run of zeros after it.
    static const QRegularExpression zeros(QStringLiteral("^(\".*\"), '\\\\000' <repeats \\d+ times>$"));
    const QRegularExpressionMatch z = zeros.match(gdbValue);
    if (z.hasMatch())
        return z.captured(1);
    return gdbValue;
}

QString displayType(const QString &gdbType)
{
    QString t = gdbType;
    static const QRegularExpression basicString(
        QStringLiteral("std::(__cxx11::)?basic_string<char, std::char_traits<char>, std::allocator<char> >"));
    t.replace(basicString, QStringLiteral("std::string"));
    static const QRegularExpression allocator(QStringLiteral(", std::allocator<[^<>]*(<[^<>]*>)?[^<>]*> >"));
    t.replace(allocator, QStringLiteral(">"));
    return t;
}

class StepSession::Private
{
public:
    explicit Private(StepSession *session)
        : q(session)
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
    QStringDecoder decoder{QStringDecoder::Utf8};
    // The program's output so far: past Run's limits the session stops,
    // as a run does.
    qint64 outputChars = 0;
    qint64 outputLines = 0;
    std::unique_ptr<QProcess> gdb;
    QByteArray gdbBuffer;
    QStringList gdbLog; // gdb's own messages, for saying why it failed
    qint64 nextToken = 1;
    QHash<qint64, std::function<void(const Record &)>> pending;
    qint64 inferiorPid = 0;

    StepHistory history;
    Motion motion = Motion::None;
    bool interruptedForInput = false;
    int waitLine = 0;
    QString waitFunction;
    QString finishing; // the function Step Out (or stepping off its end) leaves
    bool runToBreakpoint = false;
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
        name = listingName.isEmpty() ? QStringLiteral("listing") : listingName;
        debugger = gdbPath;
        outputChars = 0;
        outputLines = 0;
        state = State::Compiling;
        QString problem;
        scratch = run::ScratchFolder::create(&problem);
        const QString header = QStringLiteral("Compiling %1 with %2 (%3)").arg(name, c.displayName, c.program);
        if (!scratch) {
            emitLine(run::LineKind::Header, header + u'.');
            emitLine(run::LineKind::Message, fixed(stepper::kNoScratchFolder).arg(problem));
            end(QStringLiteral("Compilation failed."));
            return;
        }
        sourceFile = scratch->filePath(QStringLiteral("listing.cpp"));
        QFile file(sourceFile);
        const QByteArray bytes = source.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            emitLine(run::LineKind::Header, header + u'.');
            emitLine(run::LineKind::Message, QStringLiteral("Tavrin could not write the listing to a scratch folder."));
            end(QStringLiteral("Compilation failed."));
            return;
        }
        file.close();
        compilerChoice = c;
        sourceText = source;
        launchDebugger();
        if (state == State::Idle)
            return;
        // The recipe needs the compiler's version for its precompiled
        // headers; it is asked once, without holding up the windows.
        if (c.family != run::Compiler::Family::Msvc && !run::knownCompilerIdentity(c)) {
            probe = std::make_unique<run::VersionProbe>(c, scratch->path(), [this] {
                probe.release()->deleteLater();
                compile(QStringLiteral("Compiling %1 with %2 (%3)")
                            .arg(name, compilerChoice.displayName, compilerChoice.program));
            });
            return;
        }
        compile(header);
    }

    void compile(const QString &header)
    {
        recipe = std::make_unique<run::BuildRecipe>(compilerChoice, sourceText, scratch->path(),
                                                    run::buildCacheFolder(), run::BuildPurpose::Step);
        executable = scratch->filePath(recipe->executableName());
        QString h = header;
        if (recipe->traits().usesCompatLayer())
            h += QStringLiteral(", through Tavrin's compatibility layer for pre-standard C++");
        emitLine(run::LineKind::Header, h + u'.');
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

        gdb = std::make_unique<QProcess>();
        gdb->setWorkingDirectory(scratch->path());
        gdb->setProcessEnvironment(run::environmentFor(scratch->path()));
        run::ChildOptions options;
        options.learnersProgram = true;
        run::prepareChild(*gdb, options);
        QObject::connect(gdb.get(), &QProcess::readyReadStandardOutput, q, [this] { readGdb(); });
        QObject::connect(gdb.get(), &QProcess::readyReadStandardError, q, [this] {
            const QString text = QString::fromLocal8Bit(gdb->readAllStandardError());
            gdbLog << text.split(u'\n', Qt::SkipEmptyParts);
        });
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
        QStringList args = {QStringLiteral("--interpreter=mi3"), QStringLiteral("-nx"), QStringLiteral("-q")};
        for (const QString &setting : {
                 QStringLiteral("set debuginfod enabled off"),
                 // No separate debug files for the system's libraries
                 // (libc6-dbg and the like): reading libc's takes longer
                 // than the rest of a start, and the learner never sees
                 // inside a library. Their own symbols and unwinding
                 // tables still load, so a crash inside one unwinds to the
                 // listing's line, and a step over a library call works.
                 QStringLiteral("set debug-file-directory"),
                 // Nor the libraries' own symbols at the start (the C
                 // library's still load, for threads): the standard C++
                 // library's take a good part of the run to main. A stop
                 // outside the listing loads them all before the stack is
                 // read (stopped()), so that a crash or a wait for input
                 // inside a library unwinds to the listing's line.
                 QStringLiteral("set auto-solib-add off"),
                 QStringLiteral("set auto-load off"),
                 QStringLiteral("set startup-with-shell off"),
                 QStringLiteral("set disable-randomization off"),
                 QStringLiteral("set confirm off"),
                 QStringLiteral("set pagination off"),
                 QStringLiteral("set print elements 200"),
                 QStringLiteral("set charset UTF-8"),
                 pythonSetup(pythonCache->prefix()),
             })
            args << QStringLiteral("-iex") << setting;
        gdb->start(debugger, args);
        if (!gdb || gdb->state() == QProcess::NotRunning)
            return;
        run::adopt(*gdb);

        phases().mark("gdb launched");
        send("-gdb-set mi-async on", [](const Record &) { phases().mark("gdb ready (its Python set up)"); });
        send("-enable-pretty-printing");
        send("-inferior-tty-set " + mi::quote(terminal->farEndName()));
    }

    void startDebugger()
    {
        setState(State::Starting);
        if (!gdb)
            return;
        for (const QString &folder : recipe->supportFolders())
            console(QStringLiteral("skip -gfi ") + folder + QStringLiteral("/*"));
        send("-file-exec-and-symbols " + mi::quote(executable), [this](const Record &r) {
            phases().mark("exec-and-symbols done");
            if (r.recordClass == u"error")
                fail(r.field(u"msg"));
        });
        const QString entry = recipe->traits().voidMain ? kEntry : QStringLiteral("main");
        send("-break-insert -t --qualified " + entry.toUtf8(), [this](const Record &r) {
            phases().mark("breakpoint set");
            if (r.recordClass == u"error")
                fail(r.field(u"msg"));
        });
        send("-exec-run", [this](const Record &r) {
            phases().mark("run answered");
            if (r.recordClass != u"error")
                return;
            const QString msg = r.field(u"msg") + u'\n' + gdbLog.join(u'\n');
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
        readGdb();
        if (state == State::Idle)
            return;
        fail(gdbLog.isEmpty() ? QStringLiteral("gdb ended.") : gdbLog.last());
    }

    void send(const QByteArray &command, std::function<void(const Record &)> done = {})
    {
        if (!gdb)
            return;
        const qint64 token = nextToken++;
        if (done)
            pending.insert(token, std::move(done));
        gdb->write(QByteArray::number(token) + command + '\n');
    }

    void console(const QString &command)
    {
        send("-interpreter-exec console " + mi::quote(command));
    }

    void readGdb()
    {
        if (!gdb)
            return;
        gdbBuffer += gdb->readAllStandardOutput();
        qsizetype start = 0;
        const quint64 now = generation;
        while (true) {
            const qsizetype nl = gdbBuffer.indexOf('\n', start);
            if (nl < 0)
                break;
            const QByteArrayView line(gdbBuffer.constData() + start, nl - start);
            start = nl + 1;
            Record r;
            if (mi::parseRecord(line, &r))
                handle(r);
            if (generation != now || !gdb)
                return;
        }
        gdbBuffer.remove(0, start);
    }

    void handle(const Record &r)
    {
        switch (r.type) {
        case Record::Type::Result:
            if (r.token >= 0) {
                auto done = pending.take(r.token);
                if (done)
                    done(r);
            }
            break;
        case Record::Type::Exec:
            if (r.recordClass == u"stopped")
                stopped(r);
            else if (r.recordClass == u"running" && state != State::Waiting)
                nowRunning();
            break;
        case Record::Type::Notify:
            if (r.recordClass == u"thread-group-started")
                inferiorPid = r.field(u"pid").toLongLong();
            break;
        case Record::Type::Target:
            emitLine(run::LineKind::Output, r.text);
            break;
        case Record::Type::Log:
            gdbLog << r.text.trimmed();
            if (gdbLog.size() > 50)
                gdbLog.removeFirst();
            break;
        default:
            break;
        }
    }

    // ------------------------------------------------------------- terminal

    void readTerminal(bool all)
    {
        if (!terminal)
            return;
        do {
            const QByteArray bytes = terminal->read(kReadChunk);
            if (bytes.isEmpty())
                break;
            QString text = decoder.decode(bytes);
            bool flood = outputChars + text.size() > run::RunSession::kOutputLimit;
            if (flood)
                text.truncate(run::RunSession::kOutputLimit - outputChars);
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i) == u'\n' && ++outputLines >= run::RunSession::kOutputLineLimit) {
                    text.truncate(i + 1);
                    flood = true;
                    break;
                }
            }
            outputChars += text.size();
            const quint64 now = generation;
            if (!text.isEmpty())
                emitLine(run::LineKind::Output, text);
            if (generation != now || !terminal)
                return;
            if (flood) {
                // (An end under way reads what is left, and stops here.)
                if (!ending)
                    end(QStringLiteral("Program stopped: too much output."));
                return;
            }
        } while (all && terminal->hasOutput());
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

    // A program blocked in a read of its terminal waits for input.
    bool blockedInRead() const
    {
        if (inferiorPid <= 0)
            return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(inferiorPid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        if (close < 0 || close + 2 >= s.size() || s.at(close + 2) != 'S')
            return false;
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(inferiorPid));
        if (!syscall.open(QIODevice::ReadOnly))
            return true; // sleeping, and nothing says it is not a read
        return syscall.readAll().startsWith("0 "); // read()
    }

    void checkWaiting()
    {
        if (state != State::Running || interruptedForInput) {
            if (state != State::Running)
                waitPoll.stop();
            return;
        }
        if (!blockedInRead())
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
        if (const Value *frame = r.find(u"frame"); frame && !inListing(*frame)) {
            // Symbols of the libraries loaded so far (none new: at once),
            // before the stack is read below: gdb takes commands in order.
            console(QStringLiteral("sharedlibrary"));
        }
        if (reason == u"signal-received" && r.field(u"signal-name") == u"SIGINT" && interruptedForInput) {
            // Stopped only to see where the program waits: it goes on as
            // it was told (a Run to Cursor's breakpoint stays).
            locateWait();
            return;
        }
        if (runToBreakpoint) {
            runToBreakpoint = false;
            send("-break-delete");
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
            end(signalNumberName(r.field(u"signal-name")));
            return;
        }
        if (reason == u"signal-received") {
            if (r.field(u"signal-name") != u"SIGINT") {
                collect(Pause::Kind::Crashed);
                return;
            }
        }
        if (reason == u"function-finished" && !finishing.isEmpty()) {
            const QString value = r.field(u"return-value");
            if (!value.isEmpty())
                emitLine(run::LineKind::Message, fixed(stepper::kReturned).arg(finishing, displayValue(value, {})));
        }
        finishing.clear();
        collect(Pause::Kind::Paused);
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
            readVariables(std::move(pause), levels, now);
        });
    }

    void readVariables(Pause pause, const QList<int> &levels, quint64 now)
    {
        struct Gather {
            Pause pause;
            QList<QList<std::shared_ptr<Node>>> roots; // per frame
            QList<QHash<QString, QList<int>>> decls;   // per frame: name -> declaration lines in order
            QList<QSet<QString>> arguments;
            int pending = 0;
            std::function<void()> done;
        };
        auto g = std::make_shared<Gather>();
        g->pause = std::move(pause);
        const int framesRead = std::min<int>(levels.size(), kFramesWithVariables);
        g->roots.resize(framesRead);
        g->decls.resize(framesRead);
        g->arguments.resize(framesRead);
        lastLine = 0;

        const auto finishOne = [this, g, now] {
            if (--g->pending == 0 && generation == now)
                g->done();
        };
        g->done = [this, g, now] {
            if (generation != now)
                return;
            finishPause(g->pause, g->roots, g->decls, g->arguments);
        };

        // Opens an aggregate's elements and members, `depth` levels down.
        std::shared_ptr<std::function<void(std::shared_ptr<Node>, int)>> open =
            std::make_shared<std::function<void(std::shared_ptr<Node>, int)>>();
        *open = [this, g, finishOne, open, now](std::shared_ptr<Node> node, int depth) {
            ++g->pending;
            send("-var-list-children --all-values " + node->varObject.toUtf8() + " 0 "
                     + QByteArray::number(kChildrenShown),
                 [this, g, finishOne, open, node, depth, now](const Record &r) {
                     if (generation != now)
                         return;
                     const Value *children = r.find(u"children");
                     for (const Value *c : children ? children->elements() : QList<const Value *>()) {
                         const QString exp = c->text(u"exp");
                         const bool access = c->text(u"type").isEmpty()
                                             && (exp == u"public" || exp == u"private" || exp == u"protected");
                         auto kid = std::make_shared<Node>();
                         kid->varObject = c->text(u"name");
                         if (access) {
                             // Access sections are no member: their members
                             // stand in their place.
                             kid->aggregate = true;
                             kid->access = true;
                             node->kids << kid;
                             (*open)(kid, depth);
                             continue;
                         }
                         kid->v.name = node->isArray && !exp.startsWith(u'[') ? QStringLiteral("[%1]").arg(exp) : exp;
                         kid->v.type = displayType(c->text(u"type"));
                         const QString hint = c->text(u"displayhint");
                         kid->isString = hint == u"string";
                         kid->v.value = displayValue(c->text(u"value"), kid->v.type);
                         kid->aggregate = !kid->isString
                                          && (c->text(u"numchild").toInt() > 0 || c->text(u"dynamic") == u"1");
                         kid->isArray = hint == u"array" || kid->v.type.endsWith(u']');
                         node->kids << kid;
                         if (kid->aggregate && depth + 1 < kDepth)
                             (*open)(kid, depth + 1);
                     }
                     finishOne();
                 });
        };

        g->pending = 1; // until every command below has been sent
        for (int i = 0; i < framesRead; ++i) {
            const QByteArray frame = " --thread 1 --frame " + QByteArray::number(levels.at(i));
            ++g->pending;
            send("-tavrin-frame " + QByteArray::number(levels.at(i)), [this, g, i, finishOne, now](const Record &r) {
                if (generation != now)
                    return;
                const Value *decls = r.find(u"decls");
                for (const Value *d : decls ? decls->elements() : QList<const Value *>()) {
                    g->decls[i][d->text(u"name")] << d->text(u"line").toInt();
                    if (d->text(u"arg") == u"1")
                        g->arguments[i].insert(d->text(u"name"));
                }
                if (i == 0)
                    lastLine = r.field(u"last").toInt();
                finishOne();
            });
            ++g->pending;
            send("-stack-list-variables" + frame + " --simple-values",
                 [this, g, i, frame, finishOne, open, now](const Record &r) {
                     if (generation != now)
                         return;
                     const Value *vars = r.find(u"variables");
                     for (const Value *v : vars ? vars->elements() : QList<const Value *>()) {
                         auto node = std::make_shared<Node>();
                         node->v.name = v->text(u"name");
                         node->v.type = displayType(v->text(u"type"));
                         g->roots[i] << node;
                         if (v->find(u"value")) {
                             node->v.value = displayValue(v->text(u"value"), node->v.type);
                             continue;
                         }
                         ++g->pending;
                         send("-var-create" + frame + " - * " + mi::quote(node->v.name),
                              [this, g, node, finishOne, open, now](const Record &c) {
                                  if (generation != now)
                                      return;
                                  if (c.recordClass == u"done") {
                                      node->varObject = c.field(u"name");
                                      const QString hint = c.field(u"displayhint");
                                      node->isString = hint == u"string";
                                      node->isArray = hint == u"array" || node->v.type.endsWith(u']');
                                      node->v.value = displayValue(c.field(u"value"), node->v.type);
                                      node->aggregate = !node->isString
                                                        && (c.field(u"numchild").toInt() > 0
                                                            || c.field(u"has_more") == u"1"
                                                            || c.field(u"dynamic") == u"1");
                                      if (node->aggregate)
                                          (*open)(node, 0);
                                  }
                                  finishOne();
                              });
                     }
                     finishOne();
                 });
        }
        finishOne();
    }

    void finishPause(Pause pause, const QList<QList<std::shared_ptr<Node>>> &roots,
                     const QList<QHash<QString, QList<int>>> &decls, const QList<QSet<QString>> &arguments)
    {
        // Variable objects are not kept: each pause reads afresh.
        for (const auto &frame : roots)
            for (const auto &node : frame)
                if (!node->varObject.isEmpty())
                    send("-var-delete " + node->varObject.toUtf8());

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
        for (int i = 0; i < roots.size(); ++i) {
            Frame &f = pause.frames[i];
            CallMemo &memo = next[n - 1 - i];
            QHash<QString, int> seen;
            QList<Variable> params, locals;
            for (const auto &node : roots.at(i)) {
                Variable v = toVariable(*node);
                const int nth = seen[v.name]++;
                const QList<int> lines = decls.at(i).value(v.name);
                const int declLine = nth < lines.size() ? lines.at(nth) : 0;
                const bool argument = arguments.at(i).contains(v.name);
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
        runToBreakpoint = true;
        send("-break-insert -t " + mi::quote(QStringLiteral("listing.cpp:%1").arg(line)));
        resume("-exec-continue", Motion::Continue);
    }

    // ------------------------------------------------------------------ end

    // Ends every process and removes the folder, reporting nothing.
    void shutDown()
    {
        waitPoll.stop();
        pending.clear();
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

    void end(const QString &status)
    {
        if (ending)
            return;
        ending = true;
        ++generation;
        waitPoll.stop();
        pending.clear();
        readTerminal(true);
        probe.reset();
        build.abort();
        retire(gdb);
        terminal.reset();
        scratch.reset();
        run::endStrays();
        setState(State::Idle);
        ending = false;
        const QPointer<StepSession> alive(q);
        emitLine(run::LineKind::Status, status);
        if (alive)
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
