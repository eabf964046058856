#pragma once
// The life of one step session: compile the box's text for debugging,
// drive gdb through its machine interface over the program, report every
// pause with the call stack and all variables, pass output and input
// along, and end gdb, the program and the scratch folder when it is over.
// Free of widgets; the console shows what it reports (step_console).
//
// gdb runs with no init files, no debuginfod, no auto-loaded scripts and
// no separate debug files of the system's libraries; the program's
// standard streams are a pseudo-terminal of Tavrin's own.
// Library code (the standard library's headers, Tavrin's compatibility
// layer and prelude) is skipped, so Step Into never lands there.
#include "step_history.h"

#include "run/transcript.h"

#include <QObject>
#include <QString>

#include <memory>

namespace run {
struct Compiler;
}

namespace step {

class StepSession : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,      // nothing started, or over
        Compiling,
        Starting,  // gdb loads the program and runs it to main
        Running,   // the program runs between pauses
        Waiting,   // the program waits for a line of input
        Paused,
        Crashed,   // paused where the program crashed; going on ends it
    };

    explicit StepSession(QObject *parent = nullptr);
    // Ends gdb, the program and the compiler and removes the scratch
    // folder, without reporting.
    ~StepSession() override;

    // Compiles `source` for debugging and runs it in gdb (`debugger`, its
    // absolute path) up to the first line of the learner's main. `name`
    // names the listing in the header and in compiler messages.
    void start(const QString &source, const QString &name, const run::Compiler &compiler,
               const QString &debugger);

    // Stepping commands; each works only while paused (or crashed: then
    // the program goes on to its end).
    void stepOver();
    void stepInto();
    void stepOut();
    void continueRun();
    // Runs until `line` of the listing is reached (or the program stops
    // elsewhere first).
    void runToLine(int line);
    // Stops the running program where it is, as a pause.
    void pause();
    // Sets or clears a breakpoint on `line` of the listing: Continue (and
    // any step) stops there. Taken at once while paused, else before the
    // program next goes on.
    void setBreakpoint(int line, bool on);
    // Ends the program and gdb now ("Program stopped.").
    void stop();
    // Sends `text` and a line end to the program's input.
    void sendLine(const QString &text);

    State state() const;
    bool isActive() const { return state() != State::Idle; }
    bool isPaused() const { return state() == State::Paused || state() == State::Crashed; }
    // The pauses so far (viewing an earlier one is the window's business).
    StepHistory &history();
    // Where the program waits for input (valid while Waiting).
    int waitingLine() const;
    QString waitingFunction() const;
    QString scratchFolder() const;

signals:
    // Transcript lines, as a run reports them.
    void line(run::LineKind kind, const QString &text, int listingLine);
    // A new pause is the newest in history().
    void paused();
    // The program runs (or waits for input): no pause to show as current.
    void running();
    void waitingForInput();
    // The session is over; the Status line has been reported just before.
    void finished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace step
