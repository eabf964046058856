/*
 * Builds the listing once with a RunSession, then runs the built program once per check case and
 * judges each run. Each case's input is fed to the program, its output is collected and compared
 * with the expected text, and a verdict line is emitted for the case, followed by a final summary.
 * The phase (Building, Case, Between, Idle) decides how each of the run's signals is handled. A
 * generation counter voids a queued start of the next case after a restart or a stop. A
 * single-shot time limit and a periodic idle watch can end a case early, recording why in
 * m_ending.
 */
#include "check_session.h"

#include "compiler.h"
#include "output_check.h"
#include "process_activity.h"

#include <QPointer>

#include <utility>

namespace run {

namespace {

const QString kCompilationFailed = QStringLiteral("Compilation failed.");
const QString kStopped = QStringLiteral("Program stopped.");

QString text(const char *s) { return QString::fromLatin1(s); }

// The status line of a program that ended by itself, normally.
bool endedNormally(const QString &status) { return status.startsWith(QLatin1String("Program finished with exit code")); }

} // namespace

CheckSession::CheckSession(QObject *parent)
    : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(checks::kTimeLimitSeconds * 1000);
    m_watch.setInterval(kWatchMs);
    connect(&m_run, &RunSession::line, this, &CheckSession::runLine);
    connect(&m_run, &RunSession::built, this, &CheckSession::built);
    connect(&m_run, &RunSession::finished, this, &CheckSession::runFinished);
    // The time limit and the idle watch start only once the program itself starts, so compile time
    // never counts against a case.
    connect(&m_run, &RunSession::programStarted, this, [this] {
        m_timeLimit.start();
        m_watch.start();
    });
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        // m_ending is set before endProgram, so that runFinished reports the limit rather than an
        // abnormal end.
        m_ending = Ending::TimeLimit;
        m_run.endProgram(kStopped);
    });
    connect(&m_watch, &QTimer::timeout, this, &CheckSession::watch);
}

CheckSession::~CheckSession()
{
    // From here on, nothing m_run emits reaches this session's slots.
    m_run.disconnect(this);
}

void CheckSession::start(const QString &source, const QString &name, const Compiler &compiler,
                         const std::vector<checks::Case> &cases)
{
    // Bumping the generation voids a next-case start still queued from an earlier check.
    ++m_generation;
    m_timeLimit.stop();
    m_watch.stop();
    m_cases = cases;
    m_index = 0;
    m_passed = 0;
    m_phase = Phase::Building;
    m_run.build(source, name, compiler);
}

void CheckSession::stop()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Between:
        // Nothing runs between two cases: the check just ends.
        ++m_generation;
        finish(kStopped);
        return;
    case Phase::Building:
    case Phase::Case:
        m_timeLimit.stop();
        m_watch.stop();
        m_phase = Phase::Idle; // what the run reports now ends the check
        m_run.stop();
        return;
    }
}

bool CheckSession::isActive() const { return m_phase != Phase::Idle; }

void CheckSession::say(LineKind kind, const QString &t) { emit line(kind, t, 0); }

void CheckSession::runLine(LineKind kind, const QString &t, int listingLine)
{
    switch (m_phase) {
    case Phase::Building:
        // The build reads as Run's, messages and explanations alike; its
        // status gives way to the check's verdict.
        if (kind == LineKind::Status)
            m_status = t;
        else
            emit line(kind, t, listingLine);
        return;
    case Phase::Case:
        // During a case nothing is shown straight away: output, messages, explanations and status
        // are gathered for reportCase, which decides what of them to show.
        if (kind == LineKind::Output)
            m_output += t;
        else if (kind == LineKind::Message)
            m_messages << t;
        else if (kind == LineKind::Explanation)
            m_explanations << t;
        else if (kind == LineKind::Status)
            m_status = t;
        return;
    case Phase::Idle:
    case Phase::Between:
        return;
    }
}

void CheckSession::built()
{
    if (m_phase != Phase::Building)
        return;
    say(LineKind::Header, text(checks::kChecking).arg(m_cases.size()));
    startCase();
}

void CheckSession::startCase()
{
    m_phase = Phase::Case;
    m_ending = Ending::Ended;
    m_output.clear();
    m_messages.clear();
    m_explanations.clear();
    m_status.clear();
    m_lastTicks = 0;
    // -1 never equals an output size, so the first look of watch() never counts as idle.
    m_lastOutput = -1;
    m_idleLooks = 0;
    m_run.runBuilt(QByteArray(m_cases[m_index].input));
    if (!m_run.isActive())
        finish(kStopped); // the build was not there to run
}

void CheckSession::watch()
{
    const qint64 pid = m_run.programProcessId();
    if (m_phase != Phase::Case || pid <= 0)
        return;
    const TreeActivity a = sampleTree(pid);
    // A look is idle only when the process tree was found, nothing in it is runnable, and neither
    // its CPU ticks nor the collected output moved since the last look; kIdleLooks idle looks in a
    // row end the program as waiting for input.
    const bool idle = a.found && !a.anyRunnable && a.cpuTicks == m_lastTicks && m_output.size() == m_lastOutput;
    m_lastTicks = a.cpuTicks;
    m_lastOutput = m_output.size();
    m_idleLooks = idle ? m_idleLooks + 1 : 0;
    if (m_idleLooks >= kIdleLooks) {
        m_ending = Ending::WaitedForInput;
        m_run.endProgram(kStopped);
    }
}

void CheckSession::runFinished()
{
    m_timeLimit.stop();
    m_watch.stop();
    switch (m_phase) {
    case Phase::Building:
        // A failed build is reported in the check's own words; any other status of the build ends
        // the check unchanged.
        finish(m_status == kCompilationFailed ? text(checks::kDoesNotCompile) : m_status);
        return;
    case Phase::Idle:
        // Stopped by stop().
        finish(kStopped);
        return;
    case Phase::Case:
        break;
    case Phase::Between:
        return;
    }
    reportCase();
    const bool outOfTime = m_ending == Ending::TimeLimit;
    ++m_index;
    if (outOfTime) {
        // An endless loop would run every case into the limit: the rest
        // wait for a program that ends.
        for (std::size_t k = m_index; k < m_cases.size(); ++k)
            say(LineKind::Status, text(checks::kCaseNotRun).arg(k + 1).arg(m_cases.size()).arg(m_index));
        m_index = m_cases.size();
    }
    if (m_index >= m_cases.size()) {
        const int n = int(m_cases.size());
        finish(m_passed == n ? text(checks::kFixed).arg(n) : text(checks::kNotYet).arg(m_passed).arg(n));
        return;
    }
    // The next case in the next turn of the event loop, outside the run's
    // own signal.
    m_phase = Phase::Between;
    const quint64 generation = m_generation;
    // The captured generation and the phase test drop this call if stop() or a new start() came
    // first.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_phase == Phase::Between)
            startCase();
    });
}

void CheckSession::reportCase()
{
    const checks::Case &c = m_cases[m_index];
    const QString expected = QString::fromLatin1(c.expected);
    OutputComparison cmp;
    QString difference;
    bool abnormal = false;
    // A time limit or a wait for input is the reason even though the program then ends abnormally;
    // output is compared only for a program that finished by itself.
    if (m_ending == Ending::TimeLimit)
        difference = ruleText(checks::Rule::TimeLimit, {QString::number(checks::kTimeLimitSeconds)});
    else if (m_ending == Ending::WaitedForInput)
        difference = ruleText(checks::Rule::WaitedForInput);
    else if (!endedNormally(m_status))
        abnormal = true;
    else {
        cmp = compareOutput(expected, m_output);
        if (!cmp.passed)
            difference = cmp.text;
    }
    // An abnormal end has no difference text, so it is tested separately; its messages and status
    // are shown instead of a difference.
    const bool passed = !abnormal && difference.isEmpty();
    if (passed)
        ++m_passed;

    const QString number = QString::number(m_index + 1);
    const QString count = QString::number(m_cases.size());
    const char *verdict = c.hidden ? (passed ? checks::kHiddenPassed : checks::kHiddenFailed)
                                   : (passed ? checks::kCasePassed : checks::kCaseFailed);
    say(LineKind::Status, text(verdict).arg(number, count));
    // A hidden case shows only its verdict, never its input or its output.
    if (passed || c.hidden)
        return;

    auto block = [this](const char *heading, const QString &body, LineKind kind, const char *none) {
        say(LineKind::Message, text(heading));
        if (body.isEmpty()) {
            say(LineKind::Message, text(none));
            return;
        }
        QStringList lines = body.split(u'\n');
        // Without this, a trailing newline would add an empty last line.
        if (body.endsWith(u'\n'))
            lines.removeLast();
        for (const QString &l : lines)
            say(kind, QStringLiteral("  ") + l);
    };
    block(checks::kInputHeading, QString::fromLatin1(c.input), LineKind::Echo, checks::kNoInput);
    block(checks::kExpectedHeading, expected, LineKind::Message, checks::kNothingPrinted);
    block(checks::kGotHeading, m_output, LineKind::Message, checks::kNothingPrinted);
    if (abnormal) {
        // A crash or a limit, in Run's words.
        for (const QString &m : std::as_const(m_messages))
            say(LineKind::Message, m);
        for (const QString &e : std::as_const(m_explanations))
            say(LineKind::Explanation, e);
        say(LineKind::Message, m_status);
        return;
    }
    say(LineKind::Explanation, text(checks::kDifference).arg(difference));
}

void CheckSession::finish(const QString &status)
{
    m_phase = Phase::Idle;
    // Receivers of the status line may delete this session, so finished is emitted only while the
    // session still exists.
    const QPointer<CheckSession> alive(this);
    say(LineKind::Status, status);
    if (alive)
        emit finished();
}

} // namespace run
