#pragma once
// Checking a learner's fix: the listing is built once, exactly as Run
// builds it, and the program is run once per case of its exercise, given
// the case's input; what it prints is compared with the case's expected
// output and the first difference named. A case fails when the output
// differs, when the program crashes or a limit ends it (explained as in
// Run), when it waits for more input than the case gives, or when it runs
// past the time limit; after that last, the remaining cases are not run.
// Free of widgets: the console shows what it reports.
#include "run_session.h"

#include "content/checks.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace run {

struct Compiler;

class CheckSession : public QObject
{
    Q_OBJECT
public:
    explicit CheckSession(QObject *parent = nullptr);
    ~CheckSession() override;

    // Builds `source` and checks it against `cases`; a check still going
    // is stopped first.
    void start(const QString &source, const QString &name, const Compiler &compiler,
               const std::vector<checks::Case> &cases);
    // Ends the build or the program now; the report ends "Program stopped.".
    void stop();
    bool isActive() const;

    // How long the program may sit idle, using no processor time, before
    // it counts as waiting for input (a few looks at it apart).
    static constexpr int kWatchMs = 100;
    static constexpr int kIdleLooks = 5;

signals:
    // The report, line by line, as a run's transcript takes it.
    void line(run::LineKind kind, const QString &text, int listingLine);
    void finished();

private:
    enum class Phase { Idle, Building, Case, Between };
    enum class Ending { Ended, TimeLimit, WaitedForInput };

    void runLine(run::LineKind kind, const QString &text, int listingLine);
    void built();
    void runFinished();
    void startCase();
    void watch();
    void reportCase();
    void finish(const QString &status);
    void say(run::LineKind kind, const QString &text);

    RunSession m_run;
    Phase m_phase = Phase::Idle;
    std::vector<checks::Case> m_cases;
    std::size_t m_index = 0;
    int m_passed = 0;
    quint64 m_generation = 0;

    // The current case's run.
    Ending m_ending = Ending::Ended;
    QString m_output;
    QStringList m_messages;     // limit lines and the like
    QStringList m_explanations; // of an abnormal end
    QString m_status;
    QTimer m_timeLimit;
    QTimer m_watch;
    quint64 m_lastTicks = 0;
    qsizetype m_lastOutput = 0;
    int m_idleLooks = 0;
};

} // namespace run
