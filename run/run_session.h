#pragma once
// The life of one run of a listing: compile the text as the learner sees
// it, start the program, pass its output and the learner's input along,
// and end every process and remove the scratch folder when it is over.
// Free of widgets; the console window shows what it reports.
#include "session_core.h"
#include "transcript.h"

#include <QObject>
#include <QString>

#include <memory>

namespace run {

struct Compiler;

class RunSession : public QObject
{
    Q_OBJECT
public:
    // Output past this many characters stops the program; so does output
    // past this many lines (a flood of empty lines costs the transcript as
    // much as one of characters).
    static constexpr qint64 kOutputLimit = ProgramOutput::kCharLimit;
    static constexpr qint64 kOutputLineLimit = ProgramOutput::kLineLimit;

    explicit RunSession(QObject *parent = nullptr);
    // Ends every process this session started and removes its scratch
    // folder, without reporting. From inside one of its own signals, use
    // deleteLater().
    ~RunSession() override;

    // Compiles `source` and, when that succeeds, runs the program in the
    // session's own scratch folder. `name` names the listing in the header
    // and in every compiler message ("While 5:12:3: error: ..."). A run
    // still going is stopped first.
    void start(const QString &source, const QString &name, const Compiler &compiler);
    // Checking a program against cases: build() compiles `source` as
    // start() does but runs nothing; built() follows, or, when the build
    // fails, its messages and Status line as for start(). runBuilt() then
    // runs the built program, as often as wanted, each time as a run of its
    // own (its output, a Status line, finished()), with `input` sent to it
    // as it starts. The build stays until start(), build(), stop() or the
    // session's end.
    void build(const QString &source, const QString &name, const Compiler &compiler);
    void runBuilt(const QByteArray &input);
    // Ends the program of the current run now, with everything it started,
    // and reports `status`; a build kept for runBuilt() stays.
    void endProgram(const QString &status);
    // The process the program runs in, for a look at what it does; 0 when
    // it is not running.
    qint64 programProcessId() const;

    // Sends `text` and a line end to the running program's standard input.
    void sendLine(const QString &text);
    // Ends the compiler or the program, with everything it started, now.
    void stop();

    bool isActive() const;  // compiling or running
    bool isRunning() const; // the program runs and takes input

    // The current run's private scratch folder (the program's working
    // folder); empty when no run is active.
    QString scratchFolder() const;
    // A precompiled header for the next runs is being built in the
    // background (it is ended with the session).
    bool isPrecompiling() const;
    // The compile of a next run is made ready and waits for its text
    // (run/prepared_compile.h): made a moment after a run ends, once the
    // precompiled header is there; a next run, in this session or another,
    // that builds the same way (the text may differ) starts from it.
    bool isNextCompileReady() const;

signals:
    // `listingLine` is the line of the listing box a compiler message
    // names (1-based), or 0.
    void line(run::LineKind kind, const QString &text, int listingLine);
    // The program has started: input can be typed now.
    void programStarted();
    // build() has built the program; runBuilt() can run it now.
    void built();
    // The run is over; the Status line has been reported just before.
    void finished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace run
