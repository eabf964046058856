// What a learner's program, and its compile, may and may not do, with the
// system's sandbox and without one (the sandbox switched off as on a
// system that offers none): real programs through real run and step
// sessions. The cases that only the sandbox makes true are skipped
// without it.
#include "content/console.h"
#include "run/prepared_compile.h"
#include "run/child_process.h"
#include "run/compiler.h"
#include "run/run_session.h"
#include "run/sandbox.h"
#include "run/scratch_folder.h"
#include "step/debugger.h"
#include "step/step_session.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using run::LineKind;
using testing::kRunTimeout;
using Transcript = testing::SessionTranscript;

namespace {

QString listing(const QString &path)
{
    QFile f(QStringLiteral(":/listings/") + path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString limitLine(const char *text, int limit) { return QString::fromLatin1(text).arg(limit); }

} // namespace

class SandboxTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_temp, m_cache;
    run::Compiler m_gxx;
    bool m_sandbox = false; // the system offers one

    // Runs `source` to its end, sending `input` line by line once it starts
    // (after `atStart`, given the scratch folder).
    void runToEnd(run::RunSession &session, const QString &source, const QStringList &input = {},
                  const std::function<void(const QString &)> &atStart = {}, std::optional<run::Compiler> compiler = {})
    {
        QSignalSpy finished(&session, &run::RunSession::finished);
        QMetaObject::Connection feed = connect(&session, &run::RunSession::programStarted, &session, [&] {
            if (atStart)
                atStart(session.scratchFolder());
            for (const QString &l : input)
                session.sendLine(l);
        });
        session.start(source, QStringLiteral("Box"), compiler.value_or(m_gxx));
        QVERIFY(finished.size() == 1 || finished.wait(kRunTimeout));
        disconnect(feed);
    }

    void verifyNothingLeft()
    {
        run::waitForScratchRemovals();
        QTRY_VERIFY2(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')));
        QTRY_COMPARE(QDir(m_temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Every case runs with the sandbox and without; a case that needs the
    // sandbox is skipped where the system offers none.
    void bothWays()
    {
        QTest::addColumn<bool>("sandboxed");
        QTest::newRow("sandbox") << true;
        QTest::newRow("no sandbox") << false;
    }

    // Sets the case's way; false (and skipped) where it cannot be had.
    bool chooseWay(bool needsSandbox = false)
    {
        QFETCH(bool, sandboxed);
        if ((sandboxed || needsSandbox) && !m_sandbox) {
            QTest::qSkip("the system offers no sandbox", __FILE__, __LINE__);
            return false;
        }
        if (needsSandbox && !sandboxed) {
            QTest::qSkip("only the sandbox does this", __FILE__, __LINE__);
            return false;
        }
        run::setSandboxDisabledForTests(!sandboxed);
        return true;
    }

private slots:
    void initTestCase()
    {
        // A compile made ready for the next run would stay after a case.
        run::setCompilePreparingForTests(false);
        // Not below the temporary folder, which the sandbox replaces by one
        // of its own: the cache is then in sight of the program. Where the
        // program runs as another user, that user may pass through.
        m_root = std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("sandbox-XXXXXX")));
        QVERIFY(m_root->isValid());
        ::chmod(QFile::encodeName(m_root->path()).constData(), 0711);
        m_temp = m_root->filePath(QStringLiteral("tmp"));
        m_cache = m_root->filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(m_temp));
        ::chmod(QFile::encodeName(m_temp).constData(), 0711);
        qputenv("TMPDIR", m_temp.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_cache.toLocal8Bit());
        m_gxx = testing::compilerNamed(QStringLiteral("g++"));
        if (m_gxx.program.isEmpty())
            QSKIP("no g++ on the PATH");
        bool known = false;
        run::whenSandboxKnown(this, [&] { known = true; });
        QTRY_VERIFY(known);
        m_sandbox = run::sandboxAvailable();
        if (!m_sandbox)
            qWarning("The system offers no sandbox: only the cases without one run.");
        // The linker search makes a folder of its own once per compiler.
        run::fastLinker(m_gxx, true);
        run::waitForScratchRemovals();
    }

    void cleanup()
    {
        run::setSandboxDisabledForTests(false);
        verifyNothingLeft();
    }

    // Without a sandbox the header says, once, that the program runs with
    // the learner's permissions; with one, nothing of the kind.
    void header_data() { bothWays(); }
    void header()
    {
        if (!chooseWay())
            return;
        QFETCH(bool, sandboxed);
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, QStringLiteral("#include <cstdio>\nint main() { std::puts(\"hi\"); }\n"));
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(t.output(), QStringLiteral("hi\n"));
        const QStringList headers = t.texts(LineKind::Header);
        QCOMPARE(headers.count(QString::fromLatin1(console::kNoSandboxLine)), sandboxed ? 0 : 1);
        QCOMPARE(t.entries.front().kind, LineKind::Header);
    }

    // kill(-1, SIGKILL) reaches only the run's own processes: the test and
    // a sleeper it started live on, and so does the program itself. Only
    // with the sandbox (without one, as root, it would end every process
    // of the machine); the program checks that it is in a process tree of
    // its own before it tries.
    void killEverything()
    {
        if (!m_sandbox)
            QSKIP("the system offers no sandbox");
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, QStringLiteral(R"(#include <csignal>
#include <cstdio>
#include <unistd.h>
int main()
{
    if (getpid() > 10) {
        std::puts("not in a process tree of its own");
        return 1;
    }
    if (fork() == 0) {
        pause();
        _exit(0);
    }
    std::printf("killed: %d\n", kill(-1, SIGKILL));
    std::puts("still here");
}
)"));
        QCOMPARE(t.output(), QStringLiteral("killed: 0\nstill here\n"));
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(sleeper.state(), QProcess::Running);
        sleeper.kill();
        sleeper.waitForFinished();
    }

    // A program that keeps starting processes ends at the process limit,
    // with its line; Stop still ends such a program at once.
    void processLimit_data()
    {
        QTest::addColumn<bool>("sandboxed");
        QTest::addColumn<bool>("stop");
        QTest::newRow("sandbox, to the limit") << true << false;
        QTest::newRow("sandbox, stopped") << true << true;
        QTest::newRow("no sandbox, to the limit") << false << false;
        QTest::newRow("no sandbox, stopped") << false << true;
    }
    void processLimit()
    {
        if (!chooseWay())
            return;
        QFETCH(bool, stop);
        // Stopped: slowly enough that Stop comes long before the limit,
        // however fast the machine.
        const QString forks = testing::forkingProgram(stop ? QStringLiteral("usleep(10000);") : QString());
        run::RunSession session;
        Transcript t(session);
        QSignalSpy finished(&session, &run::RunSession::finished);
        if (stop) {
            // Stopped while it forks (well before the limit is seen).
            connect(&session, &run::RunSession::line, &session, [&](LineKind kind, const QString &text) {
                if (kind == LineKind::Output && text.contains(QLatin1String("forking")))
                    QTimer::singleShot(30, &session, [&] { session.stop(); });
            });
        }
        session.start(forks, QStringLiteral("Forks"), m_gxx);
        QVERIFY(finished.wait(kRunTimeout));
        const QString line = limitLine(console::kProcessLimitLine, console::kProcessLimit);
        if (stop) {
            QCOMPARE(t.status(), QStringLiteral("Program stopped."));
        } else {
            QVERIFY2(t.texts(LineKind::Message).contains(line), qPrintable(t.all()));
            QCOMPARE(t.status(), QStringLiteral("Program ended by signal 9 (SIGKILL)."));
        }
        // Nothing of it is left, at once.
        QVERIFY2(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')));
    }

    // The memory limit of a checked program counts what it started too
    // (a process of its own that grows has no checks watching it): past
    // the limit everything of the run is ended, with the memory line.
    void memoryOfWhatItStarted_data() { bothWays(); }
    void memoryOfWhatItStarted()
    {
        if (!chooseWay())
            return;
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, QStringLiteral(R"(#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
int main()
{
    std::puts("growing");
    std::fflush(stdout);
    if (fork() == 0) {
        for (;;)
            std::memset(std::malloc(1 << 20), 1, 1 << 20);
    }
    wait(nullptr);
    std::puts("not ended");
}
)"));
        const quint64 space = run::programLimits().addressSpace >> 20;
        const QString line = QString::fromLatin1(console::kMemoryLimitLine)
                                 .arg(space % 1024 == 0 ? QStringLiteral("%1 GiB").arg(space / 1024) : QStringLiteral("%1 MiB").arg(space));
        QCOMPARE(t.output(), QStringLiteral("growing\n"));
        QVERIFY2(t.texts(LineKind::Message).contains(line), qPrintable(t.all()));
        QCOMPARE(t.status(), QStringLiteral("Program ended by signal 9 (SIGKILL)."));
        QVERIFY2(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')));
    }

    // Writing to the learner's home, to Tavrin's cache and to /etc fails
    // inside the program and creates nothing.
    void writesElsewhere()
    {
        if (!m_sandbox)
            QSKIP("the system offers no sandbox");
        QVERIFY(QDir().mkpath(m_cache));
        const QString name = QStringLiteral("tavrin-probe-") + QUuid::createUuid().toString(QUuid::Id128);
        const QStringList targets = {QDir::home().filePath(name), QDir(m_cache).filePath(name),
                                     QStringLiteral("/etc/") + name};
        QString source = QStringLiteral("#include <cstdio>\nint main()\n{\n");
        for (const QString &target : targets)
            source += QStringLiteral("    std::puts(std::fopen(\"%1\", \"w\") ? \"written\" : \"refused\");\n").arg(target);
        source += QStringLiteral("}\n");
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source);
        for (const QString &target : targets) {
            const bool there = QFile::exists(target);
            QFile::remove(target);
            QVERIFY2(!there, qPrintable(target));
        }
        QCOMPARE(t.output(), QStringLiteral("refused\nrefused\nrefused\n"));
    }

    // No network: a connection to this machine fails, though the test
    // listens there.
    void network()
    {
        if (!m_sandbox)
            QSKIP("the system offers no sandbox");
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0);
        QVERIFY(::listen(listener, 4) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0);
        const int port = ntohs(address.sin_port);
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, QStringLiteral(R"(#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
int main()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(%1);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::puts(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 ? "connected" : "no connection");
}
)").arg(port));
        ::close(listener);
        QCOMPARE(t.output(), QStringLiteral("no connection\n"));
    }

    // A daemon that left its session (with the run's environment intact)
    // and a child that ignores SIGHUP both end with a Tavrin that is
    // killed; without a sandbox, at the next run.
    void survivorsOfTavrin_data() { bothWays(); }
    void survivorsOfTavrin()
    {
        if (!chooseWay())
            return;
        QFETCH(bool, sandboxed);
        QProcess tavrin;
        tavrin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = {QStringLiteral(R"(#include <csignal>
#include <cstdio>
#include <unistd.h>
int main()
{
    if (fork() == 0) {
        if (fork() == 0) {
            setsid();
            for (;;)
                pause();
        }
        _exit(0);
    }
    if (fork() == 0) {
        signal(SIGHUP, SIG_IGN);
        for (;;)
            pause();
    }
    sleep(1);
    std::puts("spinning");
    std::fflush(stdout);
    for (;;)
        pause();
}
)"),
                            m_gxx.program};
        if (!sandboxed)
            args << QStringLiteral("no-sandbox");
        tavrin.start(QStringLiteral(TAVRIN_TEST_RUNNER), args);
        QVERIFY(tavrin.waitForStarted());
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += tavrin.readAllStandardOutput()).contains("spinning"), said.constData(), kRunTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(testing::processesIn(m_temp).size() >= 3, 5000);
        ::kill(pid_t(tavrin.processId()), SIGKILL);
        QVERIFY(tavrin.waitForFinished(10000));
        if (sandboxed)
            QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')), 3000);
        // Its folder goes at the next run (and so do its processes).
        run::RunSession session;
        runToEnd(session, QStringLiteral("int main() {}\n"));
    }

    // A compile that would read an endless file ends at a limit, within
    // the processor-time limit, and says so in one plain line. (clang++
    // reads a device as an empty file.)
    void endlessInclude_data() { bothWays(); }
    void endlessInclude()
    {
        if (!chooseWay())
            return;
        const run::Compiler c = m_gxx;
        run::RunSession session;
        Transcript t(session);
        QElapsedTimer clock;
        clock.start();
        runToEnd(session, QStringLiteral("#include \"/dev/zero\"\nint main() {}\n"), {}, {}, c);
        const QStringList limits = {
            QString::fromLatin1(console::kCompileMemoryLimitLine).arg(run::sizeText(run::compileLimits().addressSpace)),
            QString::fromLatin1(console::kCompileTimeLimitLine).arg(QStringLiteral("%1 seconds").arg(run::compileLimits().processorSeconds)),
        };
        const QStringList messages = t.texts(LineKind::Message);
        QVERIFY2(messages.size() == 1 && limits.contains(messages.front()), qPrintable(t.all()));
        QCOMPARE(t.status(), QStringLiteral("Compilation failed."));
    }

    // Files 2 writes its file in its folder, and Files 1 copies one found
    // there into another.
    void files_data() { bothWays(); }
    void files()
    {
        if (!chooseWay())
            return;
        {
            run::RunSession session;
            Transcript t(session);
            runToEnd(session, listing(QStringLiteral("misc/files2.cpp")),
                     {QStringLiteral("Ada Lovelace"), QStringLiteral("36"), QStringLiteral("ada@example.org"),
                      QStringLiteral("555")});
            QVERIFY2(t.output().endsWith(QLatin1String("Changes written to file\n")), qPrintable(t.all()));
            QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        }
        {
            run::RunSession session;
            Transcript t(session);
            runToEnd(session, listing(QStringLiteral("misc/files1.cpp")),
                     {QStringLiteral("poem"), QStringLiteral("copy"), QStringLiteral("l")}, [](const QString &folder) {
                         QFile poem(QDir(folder).filePath(QStringLiteral("poem.txt")));
                         QVERIFY(poem.open(QIODevice::WriteOnly));
                         poem.write("one\ntwo\n");
                     });
            QVERIFY2(t.output().contains(QLatin1String("one\ntwo\n------------\nThere were 2 lines copied.\n")), qPrintable(t.all()));
        }
    }

    // Step Through: gdb and the program run together, stepping works, the
    // variables are read, output comes through.
    void stepThrough_data() { bothWays(); }
    void stepThrough()
    {
        if (!chooseWay())
            return;
        const QString gdb = step::findDebugger();
        if (gdb.isEmpty())
            QSKIP("no gdb");
        step::StepSession session;
        QStringList transcript;
        QString output;
        connect(&session, &step::StepSession::line, &session, [&](LineKind kind, const QString &text, int) {
            (kind == LineKind::Output ? output : transcript.emplaceBack()) += text;
        });
        const auto settle = [&] {
            return QTest::qWaitFor([&] {
                const auto s = session.state();
                return s == step::StepSession::State::Paused || s == step::StepSession::State::Idle;
            }, kRunTimeout);
        };
        session.start(QStringLiteral("#include <cstdio>\nint main()\n{\n    int n = 6;\n    n = n * 7;\n"
                                     "    std::printf(\"%d\\n\", n);\n}\n"),
                      QStringLiteral("Box"), m_gxx, gdb);
        QVERIFY(settle());
        QVERIFY2(session.state() == step::StepSession::State::Paused, qPrintable(transcript.join(u'\n')));
        QCOMPARE(session.history().newest().line(), 4);
        session.stepOver();
        QVERIFY(settle());
        session.stepOver();
        QVERIFY(settle());
        QCOMPARE(session.history().newest().line(), 6);
        QString n;
        for (const step::Variable &v : session.history().newest().frames.at(0).variables)
            if (v.name == u"n")
                n = v.value;
        QCOMPARE(n, QStringLiteral("42"));
        session.continueRun();
        QTRY_VERIFY_WITH_TIMEOUT(session.state() == step::StepSession::State::Idle, kRunTimeout);
        QCOMPARE(output, QStringLiteral("42\n"));
        QCOMPARE(transcript.last(), QStringLiteral("Program finished with exit code 0."));
    }
};

QTEST_GUILESS_MAIN(SandboxTest)
#include "tst_sandbox.moc"
