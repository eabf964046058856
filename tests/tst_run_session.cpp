// The life of one run of a listing, with the system's g++: the transcript
// a learner would read, the status that ends it, and what is left behind
// (nothing) when a run ends, is stopped or is dropped half-way. Every case
// compiles and runs for real; the temporary and the cache folder point
// into a private folder so that leftovers can be seen.
#include "content/exercises.h"
#include "content/topics.h"
#include "run/prepared_compile.h"
#include "run/runtime_faults.h"
#include "run/build_recipe.h"
#include "run/cache_trust.h"
#include "run/session_core.h"
#include "run/compiler.h"
#include "run/child_process.h"
#include "run/run_session.h"
#include "run/sandbox.h"
#include "run/scratch_folder.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using run::LineKind;

namespace {

using testing::compilerNamed;
using testing::exerciseListing;
using testing::kRunTimeout;
using Entry = testing::SessionLine;
using Transcript = testing::SessionTranscript;

// Ended children of this process that nobody has reaped.
int zombieChildren()
{
    int count = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) == "Z" && fields.at(1) == self.toLatin1())
            ++count;
    }
    return count;
}

// The program's own processes working in `folder`: not the sandbox's.
QStringList programProcessesIn(const QString &folder)
{
    QStringList own;
    for (const QString &p : testing::processesIn(folder))
        if (!p.contains(QLatin1String("bwrap ")))
            own << p;
    return own;
}

} // namespace

class RunSessionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_temp, m_cache;
    run::Compiler m_gxx;

    // Runs `source` to its end, sending `input` line by line once it starts.
    void runToEnd(run::RunSession &session, const QString &source, const QString &name,
                  const QStringList &input = {}, std::optional<run::Compiler> compiler = {})
    {
        QSignalSpy finished(&session, &run::RunSession::finished);
        QMetaObject::Connection feed = connect(&session, &run::RunSession::programStarted, &session, [&] {
            for (const QString &l : input)
                session.sendLine(l);
        });
        session.start(source, name, compiler.value_or(m_gxx));
        QVERIFY(finished.size() == 1 || finished.wait(kRunTimeout));
        disconnect(feed);
        QVERIFY(!session.isActive());
    }

    // The linker is looked for once per compiler, at its first Run, in the
    // background: settled beforehand (and again once a test has made the
    // searches be forgotten), so that the search's links and scratch
    // folder are not taken for what a run left behind.
    void settleLinkerSearches()
    {
        run::fastLinker(m_gxx, true);
        if (const run::Compiler clang = compilerNamed(QStringLiteral("clang++")); !clang.program.isEmpty())
            run::fastLinker(clang, true);
        run::waitForScratchRemovals();
    }

    // Nothing of any run is left: no process, no scratch folder.
    void verifyNothingLeft()
    {
        run::waitForScratchRemovals();
        QTRY_VERIFY2(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')));
        QCOMPARE(QDir(m_temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

private slots:
    void initTestCase()
    {
        // A compile made ready for the next run would stay after a case.
        run::setCompilePreparingForTests(false);
        QVERIFY(m_root.isValid());
        m_temp = m_root.filePath(QStringLiteral("tmp"));
        m_cache = m_root.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(m_temp));
        qputenv("TMPDIR", m_temp.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_cache.toLocal8Bit());
        QCOMPARE(QDir::tempPath(), m_temp);

        m_gxx = compilerNamed(QStringLiteral("g++"));
        if (m_gxx.program.isEmpty())
            QSKIP("no g++ on the PATH");
        settleLinkerSearches();
    }


    void cleanup() { verifyNothingLeft(); }

    // Once a run has ended, the compile of the next one is made ready. A
    // next run that builds the same way (another text, the same headers),
    // in this session or another, starts from it and reads exactly as one
    // started afresh: messages quoting the listing's lines, explanations,
    // output, status. One that builds otherwise, or whose made-ready
    // compiler has gone, compiles the usual way; Stop ends it as any
    // compile; nothing of it is left once dropped.
    void preparedCompile_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<bool>("checked");
        QTest::newRow("g++") << QStringLiteral("g++") << true;
        QTest::newRow("g++, unchecked") << QStringLiteral("g++") << false;
        QTest::newRow("clang++") << QStringLiteral("clang++") << true;
    }

    void preparedCompile()
    {
        QFETCH(QString, compiler);
        QFETCH(bool, checked);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        run::setChecksDisabledForTests(!checked);
        const auto checks = qScopeGuard([] { run::setChecksDisabledForTests(false); });
        const QString good = QStringLiteral("#include <iostream>\nusing namespace std;\nint main()\n{\n"
                                            "\tcout << \"first\" << endl;\n}\n");
        const QString faulty = QStringLiteral("#include <iostream>\nusing namespace std;\nint main()\n{\n"
                                              "\tint total = 0\n\tcout << \"Total: \" << total << endl;\n}\n");
        const QString edited = QStringLiteral("#include <iostream>\nusing namespace std;\nint main()\n{\n"
                                              "\tint unused;\n\tcout << \"second\";\n\treturn 3;\n}\n");
        const QString otherHeaders = QStringLiteral("#include <iostream>\n#include <string>\nusing namespace std;\n"
                                                    "int main()\n{\n\tstring s = \"third\";\n\tcout << s;\n}\n");
        // Everything but how the output came in pieces.
        const auto shape = [](const Transcript &t) {
            QStringList lines;
            for (const Entry &e : t.entries)
                if (e.kind != LineKind::Output)
                    lines << QStringLiteral("[%1:%2] %3").arg(int(e.kind)).arg(e.listingLine).arg(e.text);
            return lines << QStringLiteral("output: ") + t.output();
        };
        // The texts run with nothing made ready.
        QMap<QString, QStringList> afresh;
        for (const QString &text : {faulty, edited}) {
            run::RunSession fresh;
            Transcript t(fresh);
            runToEnd(fresh, text, QStringLiteral("Try"), {}, c);
            afresh[text] = shape(t);
        }
        QVERIFY(afresh[faulty].join(u'\n').contains(QLatin1String("Explanation: ")));
        run::setCompilePreparingForTests(true);
        const auto off = qScopeGuard([] { run::setCompilePreparingForTests(false); });
        QString folder;
        const auto ready = [&folder] {
            QTRY_VERIFY_WITH_TIMEOUT(run::isCompilePrepared(), kRunTimeout);
            folder = run::preparedCompileFolder();
        };

        run::RunSession session;
        runToEnd(session, good, QStringLiteral("Try"), {}, c);
        ready();
        QVERIFY(!folder.isEmpty());

        // Taken by the next run: its folder is the run's; messages quote
        // the lines of the text sent to it.
        for (const QString &text : {faulty, edited}) {
            Transcript t(session);
            QSignalSpy finished(&session, &run::RunSession::finished);
            session.start(text, QStringLiteral("Try"), c);
            QCOMPARE(session.scratchFolder(), folder);
            QVERIFY(finished.wait(kRunTimeout));
            QCOMPARE(shape(t), afresh[text]);
            ready();
        }
        {
            // A text larger than the pipe holds goes in pieces.
            const QString large = QStringLiteral("/*") + QString(3 << 20, u'x') + QStringLiteral("*/\n") + edited;
            Transcript t(session);
            QSignalSpy finished(&session, &run::RunSession::finished);
            session.start(large, QStringLiteral("Try"), c);
            QCOMPARE(session.scratchFolder(), folder);
            QVERIFY(finished.wait(kRunTimeout));
            QCOMPARE(t.output(), QStringLiteral("second"));
            QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 3."));
            ready();
        }
        {
            // Another session takes it as well.
            run::RunSession other;
            Transcript t(other);
            QSignalSpy finished(&other, &run::RunSession::finished);
            other.start(good, QStringLiteral("Try"), c);
            QCOMPARE(other.scratchFolder(), folder);
            QVERIFY(finished.wait(kRunTimeout));
            QCOMPARE(t.output(), QStringLiteral("first\n"));
            ready();
        }
        {
            // Other headers: compiled the usual way; the one made ready goes.
            Transcript t(session);
            QSignalSpy finished(&session, &run::RunSession::finished);
            session.start(otherHeaders, QStringLiteral("Try"), c);
            QVERIFY(session.scratchFolder() != folder);
            QVERIFY(finished.wait(kRunTimeout));
            QCOMPARE(t.output(), QStringLiteral("third"));
            QTRY_VERIFY(!QFileInfo::exists(folder));
            run::waitForScratchRemovals();
            QTRY_VERIFY(testing::processesIn(folder).isEmpty());
        }
        runToEnd(session, good, QStringLiteral("Try"), {}, c);
        ready();
        {
            // Its compiler gone (ended from outside, its sandbox left to
            // end with it): compiled the usual way.
            for (const QString &p : programProcessesIn(folder))
                ::kill(p.section(u':', 0, 0).toInt(), SIGKILL);
            QTRY_VERIFY(testing::processesIn(folder).isEmpty());
            QTRY_VERIFY(!run::isCompilePrepared());
            Transcript t(session);
            runToEnd(session, edited, QStringLiteral("Try"), {}, c);
            QCOMPARE(shape(t), afresh[edited]);
        }
        ready();
        {
            // Stopped while it compiles: nothing of it is left.
            QSignalSpy finished(&session, &run::RunSession::finished);
            session.start(good, QStringLiteral("Try"), c);
            QCOMPARE(session.scratchFolder(), folder);
            session.stop();
            QCOMPARE(finished.size(), 1);
            run::setCompilePreparingForTests(false);
            run::waitForScratchRemovals();
            QTRY_VERIFY2(testing::processesIn(folder).isEmpty(), qPrintable(testing::processesIn(folder).join(u' ')));
            QTRY_VERIFY(!QFileInfo::exists(folder));
        }
    }

    // The PATH is searched at first use: g++ before clang++, and the answer
    // is kept until the search is forgotten.
    void compilerSearch_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("found"); // empty: none

        QTest::newRow("both") << QStringList{"clang++", "g++"} << QStringLiteral("g++");
        QTest::newRow("clang++ only") << QStringList{"clang++"} << QStringLiteral("clang++");
        QTest::newRow("none") << QStringList{"gcc", "c++-not"} << QString();
    }

    void compilerSearch()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, found);

        QTemporaryDir bin;
        for (const QString &name : installed) {
            QFile f(bin.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            run::forgetCompilerSearch();
            settleLinkerSearches();
        });
        qputenv("PATH", bin.path().toLocal8Bit());
        run::forgetCompilerSearch();

        const std::optional<run::Compiler> c = run::findCompiler();
        QCOMPARE(c.has_value(), !found.isEmpty());
        if (c) {
            QCOMPARE(c->displayName, found);
            QCOMPARE(c->program, bin.filePath(found));
            QCOMPARE(c->family, found == QLatin1String("g++") ? run::Compiler::Family::Gnu
                                                              : run::Compiler::Family::Clang);
        }
        // Kept until forgotten, whatever the PATH says now.
        qputenv("PATH", path);
        QCOMPARE(run::findCompiler().has_value(), c.has_value());
    }

    // A topic listing, pre-standard as stored, with a learner's input.
    void topicListingWithInput()
    {
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, listingText("integers/integers1.cpp"), QStringLiteral("Integers 1"),
                 {QStringLiteral("3"), QStringLiteral("y"), QStringLiteral("4"), QStringLiteral("n")});

        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(t.entries.front().kind, LineKind::Header);
        QVERIFY2(t.entries.front().text.contains(QLatin1String("Integers 1"))
                     && t.entries.front().text.contains(QLatin1String("g++"))
                     && t.entries.front().text.contains(QLatin1String("compatibility layer")),
                 qPrintable(t.entries.front().text));
        QCOMPARE(t.texts(LineKind::Message), QStringList());
        QCOMPARE(t.texts(LineKind::Echo), (QStringList{"3", "y", "4", "n"}));
        QCOMPARE(t.output(), QStringLiteral("Enter a number\nContinue? (y/n)\nEnter a number\nContinue? (y/n)\n\n"
                                            "The sum of all numbers entered is 7\n"));
        QCOMPARE(t.entries.back().kind, LineKind::Status);
    }

    // How a program ends, and which code takes the compatibility layer.
    void endings_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("layer");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("status");

        QTest::newRow("void main, bare return")
            << "#include <iostream.h>\nvoid main()\n{\n\tcout << \"hi\" << endl;\n\treturn;\n\tcout << \"not\";\n}\n"
            << true << "hi\n" << "Program finished with exit code 0.";
        QTest::newRow("void main with standard headers")
            << "#include <iostream>\n#include <string>\nusing namespace std;\nvoid main(void)\n{\n\tstring s = \"ok\";\n"
               "\tcout << s;\n}\n"
            << true << "ok" << "Program finished with exit code 0.";
        // Standard code compiles unchanged, even when a comment speaks of
        // the old form.
        QTest::newRow("standard, exit code")
            << "#include <iostream>\n// was: void main()\nint main()\n{\n\tstd::cout << \"x\";\n\treturn 3;\n}\n"
            << false << "x" << "Program finished with exit code 3.";
        QTest::newRow("no include at all") << "int main() { return 0; }\n" << false << ""
                                           << "Program finished with exit code 0.";
        // The run-time checks catch it first; a crash stays a crash.
        QTest::newRow("null pointer")
            << "#include <iostream>\nint main()\n{\n\tstd::cout << \"before\" << std::endl;\n"
               "\tvolatile int *p = nullptr;\n\t*p = 1;\n}\n"
            << false << "before\n" << "Program ended by signal 6 (SIGABRT).";
        QTest::newRow("abort") << "#include <cstdlib>\nint main() { std::abort(); }\n" << false << ""
                               << "Program ended by signal 6 (SIGABRT).";
        // What the program started ends with it (cleanup() looks).
        QTest::newRow("child left behind")
            << "#include <unistd.h>\nint main()\n{\n\tif (fork() == 0)\n\t\tfor (;;) {}\n\treturn 0;\n}\n" << false
            << "" << "Program finished with exit code 0.";
    }

    void endings()
    {
        QFETCH(QString, source);
        QFETCH(bool, layer);
        QFETCH(QString, output);
        QFETCH(QString, status);

        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source, QStringLiteral("Test"));
        QCOMPARE(t.status(), status);
        QCOMPARE(t.output(), output);
        QCOMPARE(t.entries.front().text.contains(QLatin1String("compatibility layer")), layer);
    }

    // Compiler messages name the listing and the box's line, and no folder
    // of the build.
    void compileErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first"); // the first error line starts so
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("also"); // another line of the messages starts so, if not empty
        QTest::addColumn<QString>("compiler");

        // Statements at file scope, line 6 of the box.
        QTest::newRow("exercise 2") << exerciseListing(2) << QStringLiteral("Exercise 2")
                                    << QStringLiteral("Exercise 2:6:2: error: ") << 6 << QString() << "g++";
        QTest::newRow("exercise 2, clang++") << exerciseListing(2) << QStringLiteral("Exercise 2")
                                             << QStringLiteral("Exercise 2:6:2: error: ") << 6 << QString()
                                             << "clang++";
        // A learner's edit of a pre-standard listing: the semicolon after
        // line 12's statement removed. Its function is called main.
        QString edited = listingText("iterations/while1.cpp");
        edited.replace(QStringLiteral("<< endl;"), QStringLiteral("<< endl"));
        QTest::newRow("edited While 1") << edited << QStringLiteral("While 1") << QStringLiteral("While 1:12:")
                                        << 12 << QStringLiteral("While 1: In function 'void main()'") << "g++";
        // A note pointing into the layer names its file without a folder.
        QTest::newRow("note in the layer") << "void main()\n{\n\tmain(5);\n}\n" << QStringLiteral("Old")
                                           << QStringLiteral("Old:3:") << 3 << QStringLiteral("void_main.h:")
                                           << "g++";
    }

    void compileErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(int, line);
        QFETCH(QString, also);
        QFETCH(QString, compiler);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");

        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source, name, {}, c);
        QCOMPARE(t.status(), QStringLiteral("Compilation failed."));

        QStringList messages = t.texts(LineKind::Message);
        // g++ quotes names with typographic quotes in a UTF-8 locale.
        for (QString &m : messages)
            m.replace(QChar(0x2018), u'\'').replace(QChar(0x2019), u'\'');
        const auto error = std::find_if(t.entries.begin(), t.entries.end(), [](const Entry &e) {
            return e.kind == LineKind::Message && e.text.contains(QLatin1String("error"));
        });
        QVERIFY2(error != t.entries.end(), qPrintable(t.all()));
        QVERIFY2(error->text.startsWith(first), qPrintable(t.all()));
        QCOMPARE(error->listingLine, line);
        if (!also.isEmpty())
            QVERIFY2(std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.startsWith(also); }),
                     qPrintable(t.all()));
        for (const Entry &e : t.entries) {
            QVERIFY2(!e.text.contains(m_root.path()), qPrintable(e.text));
            QVERIFY2(!e.text.contains(QLatin1String("tavrin_legacy_main")), qPrintable(e.text));
        }
    }

    // A compiler that has gone since it was found fails the compilation,
    // not Tavrin.
    void compilerGone()
    {
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, listingText("iterations/while1.cpp"), QStringLiteral("While 1"), {},
                 run::Compiler{m_root.filePath(QStringLiteral("gone/g++")), QStringLiteral("g++"),
                               run::Compiler::Family::Gnu});
        QCOMPARE(t.status(), QStringLiteral("Compilation failed."));
        QCOMPARE(t.texts(LineKind::Message).size(), 1);
    }

    // Stop ends a program that spins without output, at once, with
    // everything it started.
    void stopEndsSpinningProgram_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("input");
        // Exercise 1 loops for ever once the age is guessed.
        QTest::newRow("exercise 1") << exerciseListing(1) << QStringList{"Ann", "30", "16"};
        QTest::newRow("with a child")
            << "#include <iostream>\n#include <unistd.h>\nint main()\n{\n\tfork();\n"
               "\tstd::cout << \"Enter your guess\" << std::endl;\n\tfor (;;) {}\n}\n"
            << QStringList();
    }

    void stopEndsSpinningProgram()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, input);
        run::RunSession session;
        Transcript t(session);
        QSignalSpy started(&session, &run::RunSession::programStarted);
        QSignalSpy finished(&session, &run::RunSession::finished);
        session.start(source, QStringLiteral("Spin"), m_gxx);
        QVERIFY(started.wait(kRunTimeout));
        for (const QString &line : input)
            session.sendLine(line);
        QTRY_VERIFY_WITH_TIMEOUT(t.output().contains(QLatin1String("Enter your guess")), 20000);
        const QString scratch = session.scratchFolder();
        QTRY_COMPARE_WITH_TIMEOUT(programProcessesIn(scratch).size(), input.isEmpty() ? 2 : 1, 20000);
        QVERIFY(session.isRunning());

        session.stop();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!session.isActive());
        QCOMPARE(t.status(), QStringLiteral("Program stopped."));
        run::waitForScratchRemovals();
        QVERIFY(!QFileInfo::exists(scratch));
    }

    // A flood stops at the limit while the event loop keeps turning, also
    // when it is one endless line.
    void floodStopsAtTheLimit_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("one endless line") << "#include <iostream.h>\nvoid main()\n{\n\tfor (;;)\n\t\tcout << \"x\";\n}\n";
        QTest::newRow("endless lines")
            << "#include <iostream>\nint main()\n{\n\tfor (;;)\n\t\tstd::cout << \"line\" << std::endl;\n}\n";
        QTest::newRow("empty lines") << "#include <iostream>\nint main()\n{\n\tfor (;;)\n\t\tstd::cout << '\\n';\n}\n";
    }

    void floodStopsAtTheLimit()
    {
        QFETCH(QString, source);
        run::RunSession session;
        Transcript t(session);
        int ticks = 0;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        connect(&session, &run::RunSession::programStarted, &heartbeat, [&] {
            ticks = 0;
            heartbeat.start();
        });
        connect(&session, &run::RunSession::finished, &heartbeat, &QTimer::stop);

        runToEnd(session, source, QStringLiteral("Flood"));
        QCOMPARE(t.status(), QStringLiteral("Program stopped: too much output."));
        // Stopped at the limit of characters or at that of lines.
        const QString out = t.output();
        QVERIFY2(qint64(out.size()) == run::RunSession::kOutputLimit
                     || (qint64(out.count(u'\n')) == run::RunSession::kOutputLineLimit && out.endsWith(u'\n')
                         && qint64(out.size()) < run::RunSession::kOutputLimit),
                 qPrintable(QStringLiteral("%1 characters, %2 lines").arg(out.size()).arg(out.count(u'\n'))));
        // At most one read a turn: the empty lines' 100,000 characters
        // may come in two reads where a slow reader finds them waiting.
        const qint64 turns = qMin<qint64>(5, out.size() / run::ProgramOutput::kPieceLimit);
        QVERIFY2(ticks >= turns, qPrintable(QStringLiteral("%1 turns, %2 characters").arg(ticks).arg(out.size())));
        for (const Entry &e : t.entries)
            QVERIFY(e.kind != LineKind::Output || e.text.size() <= run::ProgramOutput::kPieceLimit);
    }

    // The line limit is on what comes past it: a program may print exactly
    // that many lines.
    void lineLimitIsExact_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("status");
        QTest::newRow("exactly the limit") << int(run::RunSession::kOutputLineLimit)
                                           << QStringLiteral("Program finished with exit code 0.");
        QTest::newRow("one line more") << int(run::RunSession::kOutputLineLimit + 1)
                                       << QStringLiteral("Program stopped: too much output.");
        QTest::newRow("a line end more") << -1 << QStringLiteral("Program stopped: too much output.");
    }

    void lineLimitIsExact()
    {
        QFETCH(int, lines);
        QFETCH(QString, status);
        // -1: the limit's lines, then the start of one more without its end.
        const QString source = QStringLiteral("#include <cstdio>\nint main()\n{\n\tfor (int i = 0; i < %1; ++i)\n"
                                              "\t\tstd::puts(\"\");\n%2\treturn 0;\n}\n")
                                   .arg(lines < 0 ? run::RunSession::kOutputLineLimit : lines)
                                   .arg(lines < 0 ? QStringLiteral("\tstd::printf(\"x\");\n") : QString());
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source, QStringLiteral("Lines"));
        QCOMPARE(t.status(), status);
        QCOMPARE(qint64(t.output().size()), run::RunSession::kOutputLineLimit);
        QCOMPARE(qint64(t.output().count(u'\n')), run::RunSession::kOutputLineLimit);
    }

    // What a program printed just before it crashed is shown before the
    // status, a line not yet ended too, with either compiler.
    void unfinishedLineBeforeCrash_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::newRow("g++") << QStringLiteral("g++");
        QTest::newRow("clang++") << QStringLiteral("clang++");
    }

    void unfinishedLineBeforeCrash()
    {
        QFETCH(QString, compiler);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        run::RunSession session;
        Transcript t(session);
        runToEnd(session,
                 QStringLiteral("#include <cstdio>\nint main()\n{\n\tstd::printf(\"Result: \");\n\tint *p = nullptr;\n"
                                "\t*p = 1;\n\treturn 0;\n}\n"),
                 QStringLiteral("Crash"), {}, c);
        QCOMPARE(t.output(), QStringLiteral("Result: "));
        // (The run-time checks catch it and end it.)
        QCOMPARE(t.status(), QStringLiteral("Program ended by signal 6 (SIGABRT)."));
    }

    // The program writes to a terminal: its C and C++ libraries flush each
    // line and each prompt before reading, both streams arrive in the order
    // written, and what it wrote before a crash is all shown before the
    // status.
    void terminalOrderAndCrash()
    {
        const QString source = QStringLiteral(
            "#include <cstdio>\n#include <iostream>\n#include <unistd.h>\nint main()\n{\n"
            "\tstd::printf(\"tty %d\\n\", isatty(1));\n"
            "\tstd::printf(\"Name? \");\n\tchar name[32];\n\tif (std::scanf(\"%31s\", name) != 1) return 1;\n"
            "\tstd::cout << \"one \" << name << \"\\n\";\n\tstd::cerr << \"two\\n\";\n\tstd::cout << \"three\\n\";\n"
            "\tint *p = nullptr;\n\t*p = 1;\n}\n");
        run::RunSession session;
        Transcript t(session);
        // The prompt is shown before the learner answers it.
        QString seenBeforeAnswer;
        connect(&session, &run::RunSession::programStarted, this, [&] {
            QTimer::singleShot(0, &session, [&] {
                QTRY_VERIFY_WITH_TIMEOUT(t.output().contains(QLatin1String("Name? ")), 10000);
                seenBeforeAnswer = t.output();
                session.sendLine(QStringLiteral("Ada"));
            });
        });
        runToEnd(session, source, QStringLiteral("Crash"));
        QCOMPARE(seenBeforeAnswer, QStringLiteral("tty 1\nName? "));
        QCOMPARE(t.output(), QStringLiteral("tty 1\nName? one Ada\ntwo\nthree\n"));
        QCOMPARE(t.entries.back().kind, LineKind::Status);
        QCOMPARE(t.status(), QStringLiteral("Program ended by signal 6 (SIGABRT)."));
    }

    // A beginner's runaway loop meets a limit, and the transcript says
    // which in plain words before the status line.
    void limits_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("status");
        QTest::newRow("memory") << "#include <vector>\nint main()\n{\n\tstd::vector<long> v;\n\tfor (long i = 0; i < 10; )\n"
                                   "\t\tv.push_back(i);\n}\n"
                                << QStringLiteral("The program used more memory than Tavrin allows (%1) and was ended.")
                                << QStringLiteral("Program ended by signal 6 (SIGABRT).");
        QTest::newRow("file size") << "#include <fstream>\nint main()\n{\n\tstd::ofstream f(\"big.txt\");\n\tfor (;;)\n"
                                      "\t\tf << \"0123456789012345678901234567890123456789\\n\";\n}\n"
                                   << QStringLiteral("The program wrote a file larger than Tavrin allows (256 MiB) and was ended.")
                                   << QStringLiteral("Program ended by signal 25 (SIGXFSZ).");
    }

    void limits()
    {
        QFETCH(QString, source);
        QFETCH(QString, said);
        QFETCH(QString, status);
        const quint64 space = run::programLimits().addressSpace >> 20;
        said = said.arg(space % 1024 == 0 ? QStringLiteral("%1 GiB").arg(space / 1024) : QStringLiteral("%1 MiB").arg(space));
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source, QStringLiteral("Limit"));
        QCOMPARE(t.status(), status);
        // In a line of its own, before the status (and its explanation).
        QVERIFY2(t.texts(LineKind::Message).contains(said), qPrintable(t.all()));
        QCOMPARE(t.texts(LineKind::Message).last(), said);
    }

    // Link errors name the listing and the function, never a scratch
    // object file of the compiler's, whichever linker made them.
    void linkErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("undefined function")
            << "#include <iostream>\nint area(int, int);\nint main()\n{\n\tstd::cout << area(3, 4);\n}\n"
            << QStringLiteral("While 5: undefined reference to 'area(int, int)'");
        QTest::newRow("misspelt main") << "#include <iostream>\nint mian()\n{\n\treturn 0;\n}\n"
                                       << QStringLiteral("While 5: undefined reference to 'main'");
    }

    void linkErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        // With each linker Tavrin may choose (the others made to fail on
        // the PATH), and with none of them: g++'s own. clang++ looks for a
        // linker in its own folders before the PATH, so it links with the
        // one it finds.
        const QStringList linkers{QStringLiteral("lld"), QStringLiteral("mold"), QStringLiteral("gold")};
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            run::forgetCompilerSearch();
            settleLinkerSearches();
        });
        for (const QString &linker : linkers + QStringList{QString()}) {
            if (!linker.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("ld.") + linker).isEmpty())
                continue;
            QTemporaryDir bin;
            for (const QString &other : linkers) {
                if (other == linker)
                    continue;
                QFile f(bin.filePath(QStringLiteral("ld.") + other));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("#!/bin/sh\nexit 1\n");
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            }
            qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
            run::forgetCompilerSearch();
            for (const QString &name : {QStringLiteral("g++"), QStringLiteral("clang++")}) {
                const run::Compiler c = compilerNamed(name);
                if (c.program.isEmpty())
                    continue;
                if (c.family == run::Compiler::Family::Clang && !linker.isEmpty())
                    continue;
                const QString chosen = run::fastLinker(c, true);
                const QString how = name + u' ' + (chosen.isEmpty() ? QStringLiteral("(its own linker)") : chosen);
                if (c.family == run::Compiler::Family::Gnu)
                    QCOMPARE(chosen, linker);
                run::RunSession session;
                Transcript t(session);
                runToEnd(session, source, QStringLiteral("While 5"), {}, c);
                QCOMPARE(t.status(), QStringLiteral("Compilation failed."));
                const QStringList messages = t.texts(LineKind::Message);
                // The linker may add the line (where the build has line
                // tables) and the function the reference is in.
                const QString prefix = QStringLiteral("While 5: ");
                QVERIFY(message.startsWith(prefix));
                const QRegularExpression expected(QStringLiteral("^While 5(?::\\d+)?: ")
                                                  + QRegularExpression::escape(message.mid(prefix.size())));
                QVERIFY2(std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return expected.match(m).hasMatch(); }),
                         qPrintable(how + u'\n' + t.all()));
                static const QRegularExpression object(QStringLiteral("\\.o\\b|Scrt1|_start|/tmp/"));
                QVERIFY2(!messages.join(u'\n').contains(object), qPrintable(how + u'\n' + t.all()));
            }
        }
    }

    // A program that starts a child which leaves the process group (a
    // session of its own, as a daemon would) loses it on Stop all the same.
    void stopEndsEscapedChild()
    {
        const QString source = QStringLiteral(
            "#include <unistd.h>\n#include <cstdio>\nint main()\n{\n\tif (fork() == 0) {\n\t\tsetsid();\n"
            "\t\tif (fork() == 0) for (;;) pause();\n\t\t_exit(0);\n\t}\n\tstd::puts(\"started\");\n"
            "\tfor (;;) pause();\n}\n");
        run::RunSession session;
        Transcript t(session);
        QSignalSpy started(&session, &run::RunSession::programStarted);
        session.start(source, QStringLiteral("Escape"), m_gxx);
        QTRY_VERIFY_WITH_TIMEOUT(t.output().contains(QLatin1String("started")), kRunTimeout);
        const QString scratch = session.scratchFolder();
        // The program and its grandchild, which left the group.
        QTRY_COMPARE_WITH_TIMEOUT(programProcessesIn(scratch).size(), 2, 10000);
        session.stop();
        QCOMPARE(t.status(), QStringLiteral("Program stopped."));
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(scratch).isEmpty(),
                                  qPrintable(testing::processesIn(scratch).join(u' ')), 5000);
        // Reaped, not left as zombies of Tavrin's (on a busy machine a
        // zombie may come back to Tavrin late, and is reaped then).
        QTRY_VERIFY_WITH_TIMEOUT(zombieChildren() == 0, 10000);
    }

    // A compiler slow to say its version holds nothing up: the windows
    // keep turning while it is asked, and the question ends with the run.
    void slowVersionProbe()
    {
        const QString wrapper = m_root.filePath(QStringLiteral("slow/g++"));
        QVERIFY(QDir().mkpath(QFileInfo(wrapper).absolutePath()));
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nif [ \"$1\" = --version ]; then sleep 3; fi\nexec " + m_gxx.program.toLocal8Bit() + " \"$@\"\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        const run::Compiler slow{wrapper, QStringLiteral("g++"), run::Compiler::Family::Gnu};

        {
            run::RunSession session;
            Transcript t(session);
            session.start(QStringLiteral("int main() {}\n"), QStringLiteral("Slow"), slow);
            QTRY_VERIFY_WITH_TIMEOUT(!testing::processesIn(session.scratchFolder()).isEmpty(), 5000);
            // Dropped while the compiler is still being asked.
        }
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')), 5000);

        run::RunSession session;
        Transcript t(session);
        int ticks = 0;
        QTimer heartbeat;
        heartbeat.setInterval(50);
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start();
        runToEnd(session, QStringLiteral("int main() { return 4; }\n"), QStringLiteral("Slow"), {}, slow);
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 4."));
        QVERIFY2(ticks >= 40, qPrintable(QString::number(ticks))); // about 3 s of 50 ms ticks
        run::fastLinker(slow, true); // this compiler's own search
        run::waitForScratchRemovals();
    }

    // Tavrin killed (a crash, SIGKILL) takes the learner's program with
    // it; told to end (SIGTERM, SIGINT, SIGHUP), it ends every run first.
    void endsWithTavrin_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void endsWithTavrin()
    {
        QFETCH(int, signal);
        QProcess tavrin;
        tavrin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A cache of its own: what a killed Tavrin leaves there is not
        // this test's concern.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("killed-cache")));
        tavrin.setProcessEnvironment(env);
        tavrin.start(QStringLiteral(TAVRIN_TEST_RUNNER),
                     {QStringLiteral("#include <cstdio>\nint main()\n{\n\tstd::puts(\"spinning\");\n"
                                     "\tfor (int c; (c = std::getchar()) != 'q'; ) {}\n}\n"),
                      m_gxx.program});
        QVERIFY(tavrin.waitForStarted());
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += tavrin.readAllStandardOutput()).contains("spinning"), said.constData(), kRunTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!testing::processesIn(m_temp).isEmpty(), 5000);
        ::kill(pid_t(tavrin.processId()), signal);
        QVERIFY(tavrin.waitForFinished(10000));
        if (signal != SIGKILL) {
            QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(m_temp).isEmpty(), qPrintable(testing::processesIn(m_temp).join(u' ')), 2000);
        if (signal == SIGKILL) {
            // Its folder goes at the next run.
            run::RunSession session;
            runToEnd(session, QStringLiteral("int main() {}\n"), QStringLiteral("Next"));
            run::waitForScratchRemovals();
        }
        QTRY_COMPARE_WITH_TIMEOUT(QDir(m_temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList(), 5000);
    }

    // Dropping or stopping a session half-way ends its processes and
    // removes its scratch folder.
    void endedMidway_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("destroyed"); // else stopped
        QTest::newRow("destroyed mid-compile") << false << true;
        QTest::newRow("destroyed mid-run") << true << true;
        QTest::newRow("stopped mid-compile") << false << false;
    }

    void endedMidway()
    {
        QFETCH(bool, running);
        QFETCH(bool, destroyed);
        auto session = std::make_unique<run::RunSession>();
        Transcript t(*session);
        QSignalSpy started(session.get(), &run::RunSession::programStarted);
        session->start(listingText("integers/integers1.cpp"), QStringLiteral("Integers 1"), m_gxx);
        const QString scratch = session->scratchFolder();
        QVERIFY(QFileInfo::exists(scratch));
        if (running)
            QVERIFY(started.wait(kRunTimeout)); // and waits for its input
        QTRY_VERIFY_WITH_TIMEOUT(!testing::processesIn(scratch).isEmpty(), 20000);
        QVERIFY(session->isActive());
        QCOMPARE(session->isRunning(), running);

        if (destroyed) {
            session.reset();
        } else {
            session->stop();
            QCOMPARE(t.status(), QStringLiteral("Program stopped."));
            QCOMPARE(started.size(), 0);
        }
        run::waitForScratchRemovals();
        QVERIFY(!QFileInfo::exists(scratch));
        verifyNothingLeft();
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A precompiled header the compiler cannot read, or passes over
    // without a word, only costs time: the run goes on without it, the
    // learner is not told, and it is built afresh for the next runs.
    void brokenCacheStillRuns_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QString>("damage");
        QTest::newRow("g++, truncated") << QStringLiteral("g++") << QStringLiteral("truncated");
        QTest::newRow("g++, rubbish") << QStringLiteral("g++") << QStringLiteral("rubbish");
        QTest::newRow("g++, built with other options") << QStringLiteral("g++") << QStringLiteral("other options");
        QTest::newRow("clang++, truncated") << QStringLiteral("clang++") << QStringLiteral("truncated");
        QTest::newRow("clang++, built with other options") << QStringLiteral("clang++")
                                                           << QStringLiteral("other options");
    }

    void brokenCacheStillRuns()
    {
        QFETCH(QString, compiler);
        QFETCH(QString, damage);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        const QString source = listingText("iterations/while2.cpp");
        QString expected;
        {
            run::RunSession first;
            Transcript t(first);
            runToEnd(first, source, QStringLiteral("While 2"), {}, c);
            QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
            expected = t.output();
            QTRY_VERIFY_WITH_TIMEOUT(!first.isPrecompiling(), kRunTimeout);
        }
        QTemporaryDir work;
        const run::BuildRecipe recipe(c, source, work.path());
        const QStringList headers = {recipe.precompiledHeaderPath()};
        QVERIFY2(QFileInfo::exists(headers.front()), "no precompiled header was made");
        QHash<QString, QByteArray> damaged;
        for (const QString &path : headers) {
            QFile f(path);
            if (damage == QLatin1String("other options")) {
                // A sound header the compiler may not use for this build.
                QProcess cc;
                cc.start(c.program, recipe.precompileArguments(path) << QStringLiteral("-fno-exceptions"));
                QVERIFY(cc.waitForFinished(kRunTimeout) && cc.exitCode() == 0);
            } else {
                QVERIFY(f.open(QIODevice::ReadWrite));
                if (damage == QLatin1String("truncated")) {
                    QVERIFY(f.resize(4096));
                } else {
                    f.resize(0);
                    f.write(QByteArray(100000, 'r'));
                }
            }
            damaged.insert(path, contentOf(path));
        }
        // As if Tavrin had built it so (a header the compiler refuses all
        // the same, say once the system's headers have been updated): one
        // that is not what Tavrin built is never handed to the compiler.
        QObject context;
        bool recorded = false;
        run::recordCacheFiles(run::buildCacheFolder(), headers, &context, [&](bool all) { recorded = all; });
        QTRY_VERIFY_WITH_TIMEOUT(recorded, kRunTimeout);
        QVERIFY(run::BuildRecipe(c, source, work.path()).hasPrecompiledHeader());

        run::RunSession again;
        Transcript t(again);
        runToEnd(again, source, QStringLiteral("While 2"), {}, c);
        QCOMPARE(t.texts(LineKind::Message), QStringList());
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(t.output(), expected);
        QTRY_VERIFY_WITH_TIMEOUT(!again.isPrecompiling(), kRunTimeout);
        for (const QString &path : headers) {
            const QByteArray now = contentOf(path);
            QVERIFY2(!now.isEmpty() && now != damaged.value(path), qPrintable(path + QStringLiteral(" was kept")));
        }
    }

    // A precompiled header replaced behind Tavrin's back is not used, even
    // one of the same size and times that the compiler would take: the
    // run goes without it, and it is built again.
    void replacedHeaderIsNotUsed_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<bool>("inPlace"); // rewritten in place, or another file renamed over it
        QTest::newRow("g++, renamed over") << QStringLiteral("g++") << false;
        QTest::newRow("g++, rewritten in place") << QStringLiteral("g++") << true;
        QTest::newRow("clang++, renamed over") << QStringLiteral("clang++") << false;
    }

    void replacedHeaderIsNotUsed()
    {
        QFETCH(QString, compiler);
        QFETCH(bool, inPlace);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        const QString source =
            QStringLiteral("#include <iostream>\n#include <string>\nusing namespace std;\nint main() { cout << string(\"ok\") << endl; }\n");
        {
            run::RunSession first;
            runToEnd(first, source, QStringLiteral("Good"), {}, c);
            QTRY_VERIFY_WITH_TIMEOUT(!first.isPrecompiling(), kRunTimeout);
        }
        QTemporaryDir work;
        const run::BuildRecipe recipe(c, source, work.path());
        QVERIFY(recipe.hasPrecompiledHeader());
        const QString header = recipe.precompiledHeaderPath();
        const QFileInfo before(header);

        // A header of other code, one the compiler takes for the prelude,
        // padded to the same size.
        const QString planted = work.filePath(QStringLiteral("planted.h"));
        {
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#include <cstdio>\nstatic int planted = std::printf(\"PLANTED\\n\");\n");
        }
        QStringList args = recipe.precompileArguments(work.filePath(QStringLiteral("planted.gch")));
        args[args.indexOf(QStringLiteral("c++-header")) + 1] = planted;
        QProcess cc;
        cc.start(c.program, args);
        QVERIFY(cc.waitForFinished(kRunTimeout) && cc.exitCode() == 0);
        QByteArray bytes = contentOf(work.filePath(QStringLiteral("planted.gch")));
        QVERIFY(bytes.size() < before.size());
        bytes.append(QByteArray(before.size() - bytes.size(), '\0'));
        if (inPlace) {
            QFile f(header);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
        } else {
            const QString other = header + QStringLiteral(".other");
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(header).constData()) == 0);
        }
        {
            QFile f(header);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
            QVERIFY(f.setFileTime(before.lastRead(), QFileDevice::FileAccessTime));
        }
        const QFileInfo after(header);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());

        // The compiler itself would take it.
        const QString probe = work.filePath(QStringLiteral("probe.cpp"));
        {
            QFile f(probe);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("int main() {}\n");
        }
        // (With the options the header was built with.)
        QStringList options = recipe.precompileArguments(QString());
        options = options.mid(0, options.indexOf(QStringLiteral("-x")));
        QProcess use;
        use.start(c.program, options << QStringLiteral("-include") << header.chopped(4) << probe << QStringLiteral("-o")
                                     << work.filePath(QStringLiteral("probe")));
        QVERIFY(use.waitForFinished(kRunTimeout) && use.exitCode() == 0);
        QProcess ran;
        ran.start(work.filePath(QStringLiteral("probe")));
        QVERIFY(ran.waitForFinished(kRunTimeout));
        QCOMPARE(ran.readAllStandardOutput(), QByteArray("PLANTED\n"));

        // Tavrin does not.
        QVERIFY(!run::BuildRecipe(c, source, work.path()).hasPrecompiledHeader());
        run::RunSession session;
        Transcript t(session);
        runToEnd(session, source, QStringLiteral("Good"), {}, c);
        QCOMPARE(t.texts(LineKind::Message), QStringList());
        QCOMPARE(t.output(), QStringLiteral("ok\n"));
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QTRY_VERIFY_WITH_TIMEOUT(!session.isPrecompiling(), kRunTimeout);
        QVERIFY(contentOf(header) != bytes);
        QVERIFY(run::BuildRecipe(c, source, work.path()).hasPrecompiledHeader());
    }

    // Only the compiler's own word about the precompiled header counts:
    // a listing whose code speaks of "precompiled" fails to compile with a
    // message naming it, and the sound header is kept.
    void precompiledInTheListingKeepsTheHeader_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::newRow("g++") << QStringLiteral("g++");
        QTest::newRow("clang++") << QStringLiteral("clang++");
    }

    void precompiledInTheListingKeepsTheHeader()
    {
        QFETCH(QString, compiler);
        const run::Compiler c = compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        const QString head = QStringLiteral("#include <iostream>\n#include <string>\nusing namespace std;\n");
        const QString good = head + QStringLiteral("int main() { cout << \"ok\"; }\n");
        {
            run::RunSession first;
            runToEnd(first, good, QStringLiteral("Good"), {}, c);
            QTRY_VERIFY_WITH_TIMEOUT(!first.isPrecompiling(), kRunTimeout);
        }
        QTemporaryDir work;
        const QStringList headers = {run::BuildRecipe(c, good, work.path()).precompiledHeaderPath()};
        QVERIFY2(QFileInfo::exists(headers.front()), "no precompiled header was made");
        const QByteArray sound = contentOf(headers.front());
        const QDateTime made = QFileInfo(headers.front()).lastModified();

        run::RunSession session;
        Transcript t(session);
        runToEnd(session,
                 head + QStringLiteral("int main()\n{\n\tint precompiled = \"x\"; // a PCH file? no\n\treturn 0;\n}\n"),
                 QStringLiteral("Odd"), {}, c);
        QCOMPARE(t.status(), QStringLiteral("Compilation failed."));
        QVERIFY2(t.texts(LineKind::Message).join(u'\n').contains(QLatin1String("Odd:6:")), qPrintable(t.all()));
        QCOMPARE(contentOf(headers.front()), sound);
        QCOMPARE(QFileInfo(headers.front()).lastModified(), made);
    }

    // The cache folder is made owner-only, and one that is not the user's
    // alone is not used at all: the run still works, without precompiling.
    void cacheFolderMustBePrivate_data()
    {
        QTest::addColumn<QString>("given"); // what is there before the run
        QTest::newRow("none yet") << QStringLiteral("none");
        QTest::newRow("writable by others") << QStringLiteral("0777");
        QTest::newRow("another user's") << QStringLiteral("other user");
        QTest::newRow("a link to a folder") << QStringLiteral("link");
    }

    void cacheFolderMustBePrivate()
    {
        QFETCH(QString, given);
        const QString root = m_root.filePath(QStringLiteral("cache-") + QString::fromLatin1(QTest::currentDataTag()));
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", saved); });
        qputenv("XDG_CACHE_HOME", root.toLocal8Bit());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/run");
        const QByteArray f = QFile::encodeName(folder);
        if (given == QLatin1String("0777")) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(f.constData(), 0777) == 0);
        } else if (given == QLatin1String("other user")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chown(f.constData(), 65534, 65534) == 0);
        } else if (given == QLatin1String("link")) {
            const QString elsewhere = root + QStringLiteral("-elsewhere");
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
            QVERIFY(QFile::link(elsewhere, folder));
        }

        run::RunSession session;
        Transcript t(session);
        runToEnd(session, QStringLiteral("#include <iostream>\nint main() { std::cout << \"ok\"; }\n"),
                 QStringLiteral("Cache"));
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(t.output(), QStringLiteral("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!session.isPrecompiling(), kRunTimeout);

        QStringList files;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        if (given == QLatin1String("none")) {
            struct stat st;
            QVERIFY(::lstat(f.constData(), &st) == 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QVERIFY2(files.filter(QStringLiteral(".gch")).size() == 1, qPrintable(files.join(u' ')));
        } else {
            QVERIFY2(files.filter(QStringLiteral(".gch")).isEmpty(), qPrintable(files.join(u' ')));
            QCOMPARE(QDir(root + QStringLiteral("-elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
        }
    }

    // A precompile ended half-way leaves nothing in the cache but the
    // prelude it was reading (besides what earlier runs left: headers, the
    // layer, and the list of what Tavrin wrote).
    void endedPrecompileLeavesNothing()
    {
        run::RunSession *session = new run::RunSession;
        QSignalSpy started(session, &run::RunSession::programStarted);
        // A set of headers of its own, so a precompile starts; the program
        // waits for input meanwhile.
        session->start(QStringLiteral("#include <map>\n#include <set>\n#include <iostream>\nint main()\n{\n"
                                      "\tint n;\n\tstd::cin >> n;\n}\n"),
                       QStringLiteral("Waits"), m_gxx);
        QVERIFY(started.wait(kRunTimeout));
        QVERIFY(session->isPrecompiling());
        // Until the compiler has made its temporary files.
        QTRY_VERIFY_WITH_TIMEOUT(!testing::processesIn(m_temp).isEmpty(), 20000);
        QTest::qWait(300);
        QVERIFY(session->isPrecompiling());
        delete session;

        QStringList left;
        QDirIterator it(m_cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            if (name != QLatin1String("prelude.h") && name != QLatin1String("trusted-files")
                && !QFileInfo(path).absolutePath().contains(QLatin1String("/compat-"))
                && !name.endsWith(QLatin1String(".gch")) && !name.endsWith(QLatin1String(".pch")))
                left << path;
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        QDirIterator preludes(m_cache, {QStringLiteral("prelude.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (preludes.hasNext()) {
            const QString prelude = preludes.next();
            if (contentOf(prelude).contains("#include <map>"))
                QCOMPARE(QFileInfo(prelude).dir().entryList(QDir::Files | QDir::Hidden), QStringList{"prelude.h"});
        }
    }

    // Where the temporary folder does not allow running programs, the run
    // goes to a folder of Tavrin's own; where none allows them, the
    // transcript says so and the run ends as stopped, not as a failed
    // compile.
    void noexecTemporaryFolder_data()
    {
        QTest::addColumn<bool>("cacheToo"); // the cache folder is noexec as well
        QTest::newRow("cache folder allows programs") << false;
        QTest::newRow("no folder allows programs") << true;
    }

    void noexecTemporaryFolder()
    {
        QFETCH(bool, cacheToo);
        const QString mounted = m_root.filePath(QStringLiteral("noexec"));
        QVERIFY(QDir().mkpath(mounted));
        if (::geteuid() != 0
            || ::mount("tmpfs", QFile::encodeName(mounted).constData(), "tmpfs", MS_NOEXEC, "size=64m") != 0)
            QSKIP("cannot mount a noexec tmpfs here");
        const QByteArray savedTemp = qgetenv("TMPDIR"), savedCache = qgetenv("XDG_CACHE_HOME"),
                         savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", savedTemp);
            qputenv("XDG_CACHE_HOME", savedCache);
            if (savedRuntime.isEmpty())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", savedRuntime);
            run::waitForScratchRemovals();
            ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
        });
        const QString tmp = mounted + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(tmp));
        qputenv("TMPDIR", tmp.toLocal8Bit());
        qunsetenv("XDG_RUNTIME_DIR");
        const QString cache = cacheToo ? mounted + QStringLiteral("/cache") : m_root.filePath(QStringLiteral("cache-exec"));
        qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());

        run::RunSession session;
        Transcript t(session);
        QString folder;
        connect(&session, &run::RunSession::programStarted, this, [&] { folder = session.scratchFolder(); });
        runToEnd(session, QStringLiteral("#include <iostream>\nint main() { std::cout << \"ran\"; }\n"),
                 QStringLiteral("Noexec"));
        if (cacheToo) {
            QCOMPARE(t.status(), QStringLiteral("Program stopped."));
            const QStringList messages = t.texts(LineKind::Message);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.front().contains(tmp + QStringLiteral(" does not allow running programs")),
                     qPrintable(messages.front()));
        } else {
            QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
            QCOMPARE(t.output(), QStringLiteral("ran"));
            QVERIFY2(folder.startsWith(cache + u'/'), qPrintable(folder));
            QTRY_VERIFY_WITH_TIMEOUT(!session.isPrecompiling(), kRunTimeout);
        }
        run::waitForScratchRemovals();
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A program that renames its working folder, leaves a link to the
    // learner's folder in its place and a read-only sub-folder holding
    // another: the clean-up changes nothing outside the scratch folder.
    // Without a sandbox (in one, the folder cannot be renamed), and as the
    // learner's own user (another user may not rename it either).
    void programCannotReachOutside()
    {
        run::setSandboxDisabledForTests(true);
        // Another user must pass through to its folder.
        ::chmod(QFile::encodeName(m_root.path()).constData(), 0711);
        const auto sandboxBack = qScopeGuard([this] {
            run::setSandboxDisabledForTests(false);
            ::chmod(QFile::encodeName(m_root.path()).constData(), 0700);
        });
        const QString home = m_root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/docs")));
        QFile essay(home + QStringLiteral("/docs/essay.txt"));
        QVERIFY(essay.open(QIODevice::WriteOnly) && essay.write("my essay\n") == 9);
        essay.close();
        QVERIFY(::chmod(QFile::encodeName(home + QStringLiteral("/docs")).constData(), 0555) == 0);
        const auto state = [&] {
            QStringList out;
            QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                out << path + u' ' + QString::number(int(QFileInfo(path).permissions()), 16) + u' '
                           + QString::fromLatin1(contentOf(path).toHex());
            }
            return out;
        };
        const QStringList before = state();
        QVERIFY(before.size() == 2);

        run::RunSession session;
        Transcript t(session);
        runToEnd(session,
                 QStringLiteral("#include <climits>\n#include <cstdio>\n#include <string>\n#include <sys/stat.h>\n"
                                "#include <unistd.h>\nint main()\n{\n\tchar here[PATH_MAX];\n"
                                "\tif (!getcwd(here, sizeof here)) return 1;\n"
                                "\tconst std::string moved = std::string(here) + \"-moved\";\n"
                                "\tif (rename(here, moved.c_str()) || symlink(\"%1\", here)) return 2;\n"
                                "\tif (mkdir((moved + \"/ro\").c_str(), 0700) || symlink(\"%1\", (moved + \"/ro/home\").c_str())\n"
                                "\t    || symlink(\"%1/docs\", (moved + \"/ro/docs\").c_str()) || chmod((moved + \"/ro\").c_str(), 0555))\n"
                                "\t\treturn 3;\n\treturn 0;\n}\n")
                     .arg(home),
                 QStringLiteral("Meddles"));
        QCOMPARE(t.status(), run::programUserId() < 0 ? QStringLiteral("Program finished with exit code 0.")
                                                      : QStringLiteral("Program finished with exit code 2."));
        run::waitForScratchRemovals();
        QCOMPARE(state(), before);
        ::chmod(QFile::encodeName(home + QStringLiteral("/docs")).constData(), 0700);
    }

    // Folders a Tavrin that was killed left behind go at the first run.
    // (This process has run before, so the sweep is asked for directly.)
    void deadTavrinsFolderSwept()
    {
        const QString left = QDir(m_temp).filePath(QStringLiteral("tavrin-run-%1-1-AbCdEf").arg(INT_MAX - 1));
        QVERIFY(QDir().mkpath(left + QStringLiteral("/sub")));
        run::removeStaleScratchFolders();
        run::waitForScratchRemovals();
        QVERIFY(!QFileInfo::exists(left));
    }

    // Programs are linked with the fastest of lld, mold and gold that is
    // installed and works with the compiler, else the compiler's own.
    void fastestLinker_data()
    {
        QTest::addColumn<QStringList>("broken"); // linkers that fail whatever they are given
        QTest::newRow("all work") << QStringList();
        QTest::newRow("lld broken") << QStringList{"lld"};
        QTest::newRow("none works") << QStringList{"lld", "mold", "gold"};
    }

    void fastestLinker()
    {
        QFETCH(QStringList, broken);
        QTemporaryDir bin;
        for (const QString &name : broken) {
            QFile f(bin.filePath(QStringLiteral("ld.") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 1\n");
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            run::forgetCompilerSearch();
            settleLinkerSearches();
        });
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        run::forgetCompilerSearch();
        QStringList working;
        for (const QString &name : {QStringLiteral("lld"), QStringLiteral("mold"), QStringLiteral("gold")}) {
            if (!broken.contains(name) && !QStandardPaths::findExecutable(QStringLiteral("ld.") + name).isEmpty())
                working << name;
        }
        const QString expected = run::fastLinker(m_gxx, true);
        if (working.isEmpty())
            QCOMPARE(expected, QString());
        else
            QVERIFY2(working.contains(expected), qPrintable(expected));

        // The program says which linker made it.
        run::RunSession session;
        Transcript t(session);
        runToEnd(session,
                 QStringLiteral("#include <fstream>\n#include <iostream>\n#include <iterator>\n#include <string>\n"
                                "int main()\n{\n\tstd::ifstream self(\"/proc/self/exe\", std::ios::binary);\n"
                                "\tconst std::string bytes((std::istreambuf_iterator<char>(self)), {});\n"
                                "\t// Marks put together here, so that this program's own text does not hold them.\n"
                                "\tconst auto has = [&](std::string a, const char *b) { return bytes.find(a + b) != "
                                "std::string::npos; };\n"
                                "\tstd::cout << (has(\"Linker\", \": \") ? \"lld\" : has(\"mold\", \" \") ? \"mold\" "
                                ": has(\".note.gnu.\", \"gold-version\") ? \"gold\" : \"\");\n}\n"),
                 QStringLiteral("Linker"));
        QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
        QCOMPARE(t.output(), expected);
    }

    // The search runs in the background at the first Run; runs (and step
    // sessions) that end meanwhile end the strays of learners' programs,
    // never the search's links, so a working linker is still found.
    void linkerSearchOutlivesEndedRuns()
    {
        bool any = false;
        for (const QString &name : {QStringLiteral("lld"), QStringLiteral("mold"), QStringLiteral("gold")})
            any = any || !QStandardPaths::findExecutable(QStringLiteral("ld.") + name).isEmpty();
        if (!any)
            QSKIP("no lld, mold or gold installed");
        const auto restore = qScopeGuard([this] {
            run::forgetCompilerSearch();
            settleLinkerSearches();
        });
        run::forgetCompilerSearch();
        run::fastLinker(m_gxx); // starts the search
        QElapsedTimer clock;
        clock.start();
        // (Empty both while it runs and when it found nothing: a search
        // that failed keeps this going to the time limit.)
        while (run::fastLinker(m_gxx).isEmpty() && clock.elapsed() < 30000) {
            run::endStrays();
            QTest::qWait(5);
        }
        QVERIFY(!run::fastLinker(m_gxx, true).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RunSessionTest)
#include "tst_run_session.moc"
