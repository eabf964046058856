/*
 * Prepares a run and reports how it ended. startSession() sweeps stale scratch folders, makes a
 * fresh one and writes the listing into it. whenCompilerKnown() holds the build back until the
 * compiler is identified. ProgramOutput reads the program's output from either a terminal or a
 * process in bounded chunks, and stops at character and line limits. The remaining functions turn
 * an exit code or signal, plus any resource limit that was reached, into status, message and
 * explanation lines.
 */
#include "session_core.h"

#include "background_build.h"
#include "build_recipe.h"
#include "child_process.h"
#include "compiler.h"
#include "content/console.h"
#include "content/explanations.h"
#include "explainer.h"
#include "prepared_compile.h"
#include "scratch_folder.h"
#include "terminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace run {

namespace {

// The most of a program's output read in one turn of the event loop.
constexpr qint64 kReadChunk = ProgramOutput::kPieceLimit;

// "2 GiB", "256 MiB".
QString sizeText(quint64 bytes)
{
    // Sizes are truncated to whole MiB and shown in GiB only when they divide evenly. For example,
    // 2147483648 bytes is 2048 MiB, which gives "2 GiB", while 1536 MiB stays "1536 MiB".
    const quint64 mib = bytes >> 20;
    if (mib >= 1024 && mib % 1024 == 0)
        return QStringLiteral("%1 GiB").arg(mib / 1024);
    return QStringLiteral("%1 MiB").arg(mib);
}

QString limitLine(Limit limit)
{
    // The limits are read on each call, so the line names the limits in force now.
    const ProgramLimits limits = programLimits();
    switch (limit) {
    case Limit::Memory:
        return QString::fromLatin1(console::kMemoryLimitLine).arg(sizeText(limits.addressSpace));
    case Limit::FileSize:
        return QString::fromLatin1(console::kFileSizeLimitLine).arg(sizeText(limits.fileSize));
    case Limit::Processes:
        return QString::fromLatin1(console::kProcessLimitLine).arg(console::kProcessLimit);
    case Limit::None:
        break;
    }
    // Limit::None gives an empty line, which endLines() takes to mean no message line.
    return {};
}

QString explanation(const QString &status, Limit limit)
{
    // Whatever signal ended it, a program that ran out of memory is told so.
    if (limit == Limit::Memory)
        return QString::fromUtf8(explanations::kPrefix) + QString::fromUtf8(explanations::kOutOfMemory);
    // Every other ending is explained from the status text alone.
    return Explainer::forStatus(status);
}

} // namespace

// ------------------------------------------------------------------ start

QString sessionName(const QString &listingName)
{
    return listingName.isEmpty() ? QStringLiteral("listing") : listingName;
}

QString headerLine(const QString &name, const Compiler &compiler, bool compatLayer, bool checked)
{
    QString header = QStringLiteral("Compiling %1 with %2 (%3)").arg(name, compiler.displayName, compiler.program);
    if (compatLayer)
        header += QStringLiteral(", through Tavrin's compatibility layer for pre-standard C++");
    if (!checked)
        header += QString::fromUtf8(console::kUncheckedHeader);
    return header + u'.';
}

SessionStart startSession(const QString &source)
{
    guardRuns();
    // Folders left by a Tavrin that was killed go now (in the background).
    removeStaleScratchFolders();
    SessionStart start;
    start.scratch = ScratchFolder::create(&start.problem);
    if (!start.scratch) {
        start.status = QStringLiteral("Program stopped.");
        return start;
    }
    start.sourceFile = start.scratch->filePath(QStringLiteral("listing.cpp"));
    // An unwritten listing drops the folder (reset() queues its removal) and clears sourceFile, so
    // callers find nothing to compile.
    if (!writeListing(start.sourceFile, source)) {
        start.problem = QString::fromLatin1(console::kListingNotWrittenLine);
        start.status = QStringLiteral("Compilation failed.");
        start.scratch.reset();
        start.sourceFile.clear();
    }
    return start;
}

void whenCompilerKnown(std::unique_ptr<VersionProbe> &probe, const Compiler &compiler, const QString &folder,
                       std::function<void()> then)
{
    // Compilers that need no probe run `then` at once, before this returns.
    if (compiler.family == Compiler::Family::Msvc || knownCompilerIdentity(compiler)) {
        then();
        return;
    }
    // The lambda captures the caller's `probe` by reference, so that pointer must outlive the
    // probe. Afterwards it is null.
    probe = std::make_unique<VersionProbe>(compiler, folder, [&probe, then = std::move(then)] {
        // The probe may not go inside its own signal.
        probe.release()->deleteLater();
        then();
    });
}

// ----------------------------------------------------------------- output

bool showInPieces(const QString &text, const std::function<bool(const QString &)> &show)
{
    for (qsizetype from = 0; from < text.size();) {
        qsizetype n = std::min<qsizetype>(text.size() - from, ProgramOutput::kPieceLimit);
        // A piece that would end on a high surrogate is shortened by one, so a surrogate pair is
        // never split across two pieces.
        if (from + n < text.size() && text.at(from + n - 1).isHighSurrogate())
            --n;
        if (!show(text.mid(from, n)))
            return false;
        from += n;
    }
    return true;
}

ProgramOutput::ProgramOutput(std::function<bool(const QString &)> show, std::function<void()> flooded)
    : m_show(std::move(show))
    , m_flooded(std::move(flooded))
{
    m_drain.setInterval(0);
    connect(&m_drain, &QTimer::timeout, this, [this] { read(); });
}

ProgramOutput::~ProgramOutput() = default;

void ProgramOutput::watch(Terminal *terminal, QProcess *process)
{
    m_terminal = terminal;
    // With a terminal, the terminal is the only source and the process is ignored.
    m_process = terminal ? nullptr : process;
    // A fresh decoder and fresh counts keep a half-decoded sequence or totals from an earlier
    // program from carrying over.
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_chars = 0;
    m_lines = 0;
    m_tail.clear();
}

void ProgramOutput::forget()
{
    m_drain.stop();
    m_terminal = nullptr;
    m_process = nullptr;
}

bool ProgramOutput::hasOutput() const
{
    return m_terminal ? m_terminal->hasOutput() : m_process && m_process->bytesAvailable() > 0;
}

bool ProgramOutput::readChunk()
{
    // With no source this reads nothing, which counts as success.
    const QByteArray bytes = m_terminal ? m_terminal->read(kReadChunk)
                             : m_process ? m_process->read(kReadChunk)
                                         : QByteArray();
    if (bytes.isEmpty())
        return true;
    // The stateful decoder holds a multi-byte sequence cut at the chunk's end until the next chunk
    // arrives.
    QString text = m_decoder.decode(bytes);
    bool flood = false;
    // Text beyond the remaining character allowance is cut off and marks a flood.
    const qint64 room = kCharLimit - m_chars;
    if (text.size() > room) {
        text.truncate(room);
        flood = true;
    }
    // A flood of short lines costs the transcript as much as one of
    // characters: whatever follows the last line allowed is too much.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Counting stops at the first character after the kLineLimit-th newline. That character
        // and everything after it is dropped.
        if (m_lines == kLineLimit) {
            text.truncate(i);
            flood = true;
            break;
        }
        if (text.at(i) == u'\n')
            ++m_lines;
    }
    m_chars += text.size();
    // The last 64 characters shown are kept across chunks.
    m_tail = (m_tail + text).right(64);
    // When `show` refuses text, reading stops without calling `flooded`.
    if (!text.isEmpty() && !m_show(text))
        return false;
    // The allowed part is shown first. Watching then ends, so no later read reaches m_flooded
    // again.
    if (flood) {
        forget();
        m_flooded();
        return false;
    }
    return true;
}

bool ProgramOutput::read()
{
    if (!readChunk())
        return false;
    // The zero-interval timer calls read() again on the next turn of the event loop while output
    // remains, so each turn reads at most one chunk.
    if (hasOutput())
        m_drain.start();
    else
        m_drain.stop();
    return true;
}

bool ProgramOutput::readAll()
{
    // readAll() drains synchronously, in place of the timer, until no output is left or reading
    // stops.
    m_drain.stop();
    while (hasOutput()) {
        if (!readChunk())
            return false;
    }
    return true;
}

// -------------------------------------------------------------------- end

QString signalName(int signal)
{
    // glibc's own table of the names.
    if (const char *abbreviation = ::sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    // Without a name from glibc the number is used, as in "SIG64".
    return QStringLiteral("SIG%1").arg(signal);
}

int signalNumber(const QString &name)
{
    // This is the inverse of signalName() for named signals only. Numeric names such as "SIG64"
    // and unknown names give 0.
    for (int s = 1; s < NSIG; ++s) {
        if (const char *abbreviation = ::sigabbrev_np(s); abbreviation && name == QLatin1String("SIG") + QLatin1String(abbreviation))
            return s;
    }
    return 0;
}

QString exitStatus(int code) { return QStringLiteral("Program finished with exit code %1.").arg(code); }

QString signalStatus(int signal)
{
    return QStringLiteral("Program ended by signal %1 (%2).").arg(signal).arg(signalName(signal));
}

QString endStatus(QProcess::ExitStatus status, int code)
{
#ifdef Q_OS_WIN
    // Windows reports a crash as an exception code; the common ones are
    // named like the signals a learner reads about.
    switch (quint32(code)) {
    // Windows exception codes are mapped to the signal numbers with the same meaning (11, 8, 4).
    // Any other code is reported as an exit code.
    case 0xC0000005u: // access violation
    case 0xC00000FDu: // stack overflow
        return signalStatus(11);
    case 0xC0000094u: // integer division by zero
    case 0xC000008Eu: // floating-point division by zero
        return signalStatus(8);
    case 0xC000001Du: // illegal instruction
        return signalStatus(4);
    default:
        break;
    }
    Q_UNUSED(status);
    return exitStatus(code);
#else
    // On Unix the code of a crashed process is the signal that ended it.
    if (status == QProcess::CrashExit)
        return signalStatus(code);
    return exitStatus(code);
#endif
}

const char *const kOutOfMemoryNote = ".tavrin-out-of-memory";

bool outOfMemoryNoted(const QString &folder)
{
    // The note is a file in the run's folder. An empty folder path gives false.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QString::fromLatin1(kOutOfMemoryNote))).isFile();
}

bool atMemoryLimit(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("VmPeak:"))
            continue;
        // VmPeak is given in kB, so it is shifted left by 10 to get bytes.
        const quint64 peak = line.mid(7).trimmed().split(' ').value(0).toULongLong() << 10;
        // An allocation that no longer fits fails short of the limit by
        // its own size: a runaway's last ones are far smaller than this.
        const quint64 limit = programLimits().addressSpace;
        // Anything within a sixteenth of the limit counts. With a 2 GiB limit, a peak of 1920 MiB
        // or more qualifies.
        return peak >= limit - limit / 16;
    }
    return false;
}

Limit limitReached(int signal, const QString &outputTail, bool memoryFull)
{
    if (signal == SIGXFSZ)
        return Limit::FileSize;
    // SIGXFSZ always means the file-size limit. Memory is blamed only for these four signals, and
    // only with a full-memory sign or "bad_alloc" in the output's tail.
    if (signal == SIGSEGV || signal == SIGBUS || signal == SIGABRT || signal == SIGKILL) {
        // The C++ runtime's last words when memory runs out.
        if (memoryFull || outputTail.contains(QLatin1String("bad_alloc")))
            return Limit::Memory;
    }
    return Limit::None;
}

QList<EndLine> endLines(const QString &status, Limit limit, bool explained)
{
    QList<EndLine> lines;
    // The order is the limit message, then the explanation (unless already explained), then the
    // status, which is always last.
    if (const QString said = limitLine(limit); !said.isEmpty())
        lines.append({LineKind::Message, said});
    if (const QString why = explanation(status, limit); !why.isEmpty() && !explained)
        lines.append({LineKind::Explanation, why});
    lines.append({LineKind::Status, status});
    return lines;
}

QList<EndLine> crashLines(int signal, Limit limit, bool explained)
{
    QList<EndLine> lines = endLines(signalStatus(signal), limit, explained);
    // Removing the last line drops exactly the status line.
    lines.removeLast();
    return lines;
}

} // namespace run
