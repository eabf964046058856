#pragma once
// What every session of a listing shares, a run as well as a step
// session: its start (Tavrin guarded, old folders swept, a scratch folder
// with the listing in it, the compiler's identity, the header line), the
// program's output on its way to the transcript (decoded, within limits)
// and its end (the line naming a limit that ended it, the plain-words
// explanation, the status line). Free of widgets.
#include "transcript.h"

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QTimer>

#include <functional>
#include <memory>

namespace run {

struct Compiler;
class ScratchFolder;
class Terminal;
class VersionProbe;

// ------------------------------------------------------------------ start

// A session's name for the listing: its tab caption, or "listing".
QString sessionName(const QString &listingName);

// The header line: what is compiled with which compiler (and through the
// compatibility layer, when `compatLayer`; without run-time checks, when
// not `checked`, which it says).
QString headerLine(const QString &name, const Compiler &compiler, bool compatLayer = false, bool checked = true);

// Everything a session needs before its compile. Tavrin is guarded first
// (a signal to quit ends every run; what a program leaves behind comes
// back to Tavrin), folders a killed Tavrin left are swept in the
// background, a private scratch folder is made and the listing written
// into it.
struct SessionStart {
    std::unique_ptr<ScratchFolder> scratch;
    QString sourceFile;
    // When the start failed (no scratch): the message saying why, in
    // plain words, and the status line that ends the session.
    QString problem;
    QString status;
};
SessionStart startSession(const QString &source);

// Calls `then` once the compiler's identity is known (the build recipe
// needs it for its precompiled headers): at once when it is, else after
// asking the compiler once, in `probe`, without holding up the windows.
void whenCompilerKnown(std::unique_ptr<VersionProbe> &probe, const Compiler &compiler, const QString &folder,
                       std::function<void()> then);

// ----------------------------------------------------------------- output

// A learner's program's output on its way to the transcript: decoded from
// UTF-8, read a bounded chunk per turn of the event loop (a flood cannot
// hold the windows up), and ended when the program writes past the limits.
class ProgramOutput : public QObject
{
    Q_OBJECT
public:
    // The program may write this many characters, and this many lines;
    // anything past either stops it ("Program stopped: too much output.").
    static constexpr qint64 kCharLimit = 1000000;
    static constexpr qint64 kLineLimit = 100000;
    // The most characters shown in one piece (and bytes read in one turn).
    static constexpr qint64 kPieceLimit = 64 * 1024;

    // `show` passes a piece of output on and says whether the session is
    // still the one that read it (false: a listener stopped it or started
    // another). `flooded` is called when the program wrote past a limit,
    // after the output up to the limit has been shown.
    ProgramOutput(std::function<bool(const QString &)> show, std::function<void()> flooded);
    ~ProgramOutput() override;

    // A new program: reads `terminal`, or where there is none, `process`'s
    // merged channels; counts and decoding begin afresh.
    void watch(Terminal *terminal, QProcess *process);
    // Reads nothing more (the program and its terminal go).
    void forget();

    // One chunk now; while more waits, one per turn of the event loop.
    // False when the session ended on the way.
    bool read();
    // Everything written so far. False when the session ended on the way.
    bool readAll();
    bool hasOutput() const;
    // The last characters shown: the runtime's last words.
    const QString &tail() const { return m_tail; }

private:
    bool readChunk();

    std::function<bool(const QString &)> m_show;
    std::function<void()> m_flooded;
    QPointer<Terminal> m_terminal;
    QPointer<QProcess> m_process;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    qint64 m_chars = 0;
    qint64 m_lines = 0;
    QString m_tail;
    QTimer m_drain;
};

// Passes `text` on to `show` in pieces of at most
// ProgramOutput::kPieceLimit characters (what the run-time checks' filter
// releases may be one read and a held-back line together), never between
// the two halves of a character. False as soon as `show` says so.
bool showInPieces(const QString &text, const std::function<bool(const QString &)> &show);

// -------------------------------------------------------------------- end

// "SIGSEGV" for 11; the number of a name, 0 when unknown.
QString signalName(int signal);
int signalNumber(const QString &name);

// The status line of a program that ended by itself.
QString exitStatus(int code);
QString signalStatus(int signal);
QString endStatus(QProcess::ExitStatus status, int code);

// A limit that ended a program.
enum class Limit { None, Memory, FileSize, Processes };

// The learner's program leaves this note in its working folder when a
// fatal signal finds its memory at Tavrin's limit (or an allocation that
// failed for want of it): see run/compat/program_start.h.
extern const char *const kOutOfMemoryNote;
// The note, in `folder`.
bool outOfMemoryNoted(const QString &folder);
// A live process whose memory has grown to Tavrin's limit (its peak, read
// from the system).
bool atMemoryLimit(qint64 pid);

// The limit that ended a program that was ended by `signal`, given the
// end of its output (the C++ runtime's words when memory runs out) and
// whether it was found at the memory limit.
Limit limitReached(int signal, const QString &outputTail, bool atMemoryLimit);

// The lines that end a session after the program, in order: the line
// naming the limit that ended it, the plain-words explanation of an
// abnormal end (left out when the run-time checks have `explained` it
// already, see CheckedRun::faultLines()), and `status`.
struct EndLine {
    LineKind kind;
    QString text;
    int listingLine = 0; // the line of the listing it names, or 0
};
QList<EndLine> endLines(const QString &status, Limit limit, bool explained = false);
// Without the status line: what a crash pause shows before the learner
// goes on.
QList<EndLine> crashLines(int signal, Limit limit, bool explained = false);

} // namespace run
