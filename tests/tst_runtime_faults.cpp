// Plain words for what the run-time checks find: every fault is a real
// program, built with the checks by g++ and by clang++ and run, and its
// report read as a run reads it.
#include "run/compiler.h"
#include "run/run_session.h"
#include "run/runtime_faults.h"
#include "support/testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one checked build and run of a listing leaves behind for the test to read.
struct Built {
    QString report;   // what the checks wrote
    QString output;   // what the program wrote itself
    // Held as an int so it compares directly with int(QProcess::NormalExit) or
    // int(QProcess::CrashExit); a default Built keeps 0, the value of NormalExit.
    int exitStatus = 0; // QProcess::ExitStatus
    int code = 0;
};

} // namespace

// Each listing is checked twice: once built and run directly, and once through a whole RunSession.
// The report filter is also tested on its own with hand-made pieces of output.
class RuntimeFaultsTest : public QObject
{
    Q_OBJECT

    testing::CaseFolders m_folders;

    // Builds `source` checked, as a run builds it, and runs it to its end.
    static Built buildAndRun(const QString &source, const QString &compilerName, const QString &folder)
    {
        // Returned unchanged when the listing cannot be written or the build fails or times out:
        // empty report and output, status 0 and code 0.
        Built out;
        const run::Compiler compiler = testing::compilerNamed(compilerName);
        const QString file = QDir(folder).filePath(QStringLiteral("listing.cpp"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return out;
        f.write(source.toUtf8());
        f.close();
        // The Gnu family alone also gets -O1. The check flags come from run::checkFlags, and -g1
        // asks for the smallest debug information, which still keeps line tables.
        QStringList args{QStringLiteral("-std=c++17")};
        if (compiler.family == run::Compiler::Family::Gnu)
            args << QStringLiteral("-O1");
        args << run::checkFlags(compiler) << QStringLiteral("-g1") << file << QStringLiteral("-o") << QDir(folder).filePath(QStringLiteral("program"));
        QProcess cc;
        cc.start(compiler.program, args);
        // waitForFinished returns false on a timeout, and a compile error gives a non-zero exit
        // code; either way the compiler's errors go to the test log.
        if (!cc.waitForFinished(testing::kRunTimeout) || cc.exitCode() != 0) {
            qWarning("%s", cc.readAllStandardError().constData());
            return out;
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each entry has the form NAME=value and is split at its first '='. section(u'=', 1) takes
        // everything from the second field to the end, so "A=b=c" sets A to "b=c". The path given
        // here is the prefix of the checks.* files read below.
        for (const QString &e : run::checkedEnvironment(QDir(folder).filePath(QStringLiteral("checks"))))
            env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        // Standard error and standard output arrive as one stream, so the filter sees the checks'
        // lines mixed with the program's own, as a run does.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QDir(folder).filePath(QStringLiteral("program")), {});
        // The one line of input is "0". In the division case b starts at 1, cin sets it to 0, and
        // a / b divides 10 by zero. Closing the channel means any further read meets end of input.
        program.write("0\n");
        program.closeWriteChannel();
        // The result is not checked: after a timeout, whatever the program wrote by then is still
        // read.
        program.waitForFinished(testing::kRunTimeout);
        // The program's output as a run reads it: the checks' lines apart.
        run::ReportFilter filter(file);
        // take() returns what can be shown at once and may hold back a tail that could begin a
        // report; flush() gives that tail back when nothing more will come.
        out.output = filter.take(QString::fromUtf8(program.readAll()));
        out.output += filter.flush();
        out.report = filter.report();
        out.exitStatus = program.exitStatus();
        out.code = program.exitCode();
        // Reports that the checks wrote to files, named from the prefix given in the environment,
        // are added after any lines taken from the output.
        for (const QString &name : QDir(folder).entryList({QStringLiteral("checks.*")}, QDir::Files)) {
            QFile r(QDir(folder).filePath(name));
            if (r.open(QIODevice::ReadOnly))
                out.report += QString::fromUtf8(r.readAll());
        }
        return out;
    }

    // Shared by faults_data and throughARun_data. Every case is added once per compiler, so the 12
    // cases make 24 rows named like "division by zero, g++".
    static void addCases()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        // Only a prefix of the explanation is compared, with startsWith, so some explanations stop
        // after their first clause.
        QTest::addColumn<QString>("explanation"); // how it begins
        QTest::addColumn<QString>("shortName");

        // Kinds are kept as FaultKind here and stored as int in the data columns, because the
        // columns hold plain int.
        const struct {
            const char *name;
            const char *source;
            run::FaultKind kind;
            int line;
            const char *explanation;
            const char *shortName;
        } cases[] = {
            {"one past the end of an array",
             "#include <iostream>\nusing namespace std;\nint main()\n{\n\tint marks[5] = {50, 60, 70, 80, 90};\n"
             "\tint total = 0;\n\tfor (int i = 0; i <= 5; i++)\n\t\ttotal += marks[i];\n\tcout << total << endl;\n\treturn 0;\n}\n",
             run::FaultKind::IndexPastEnd, 8,
             "Explanation: line 8 reads marks[5], but marks has 5 elements, numbered 0 to 4. Check the condition of "
             "the loop that counts the index: < 5, not <= 5.",
             "index past the end of marks"},
            {"one past the end of an array made with new",
             "#include <iostream>\nint main()\n{\n\tint *marks = new int[5];\n\tfor (int i = 0; i <= 5; i++)\n"
             "\t\tmarks[i] = i;\n\tstd::cout << marks[0] << std::endl;\n\tdelete[] marks;\n\treturn 0;\n}\n",
             run::FaultKind::IndexPastEnd, 6, "Explanation: line 6 stores into marks[5], but marks has 5 elements, numbered 0 to 4.",
             "index past the end of marks"},
            {"one past the end of a vector",
             "#include <iostream>\n#include <vector>\nint main()\n{\n\tstd::vector<int> marks(5);\n\tint total = 0;\n"
             "\tfor (int i = 0; i <= 5; i++)\n\t\ttotal += marks[i];\n\tstd::cout << total << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::IndexPastEnd, 8, "Explanation: line 8 uses an element of marks past its end",
             "index past the end of marks"},
            {"13 factorial in an int",
             "#include <iostream>\nint main()\n{\n\tint f = 1;\n\tfor (int i = 1; i <= 13; i++)\n\t\tf = f * i;\n"
             "\tstd::cout << f << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::Overflow, 6,
             "Explanation: line 6 works out 479001600 * 13, but the result does not fit in an int (the largest is "
             "2147483647), so it would come out wrong.",
             "a number too large for an int"},
            {"use after delete",
             "#include <iostream>\nint main()\n{\n\tint *p = new int(5);\n\tdelete p;\n\tstd::cout << *p << std::endl;\n"
             "\treturn 0;\n}\n",
             run::FaultKind::UseAfterDelete, 6, "Explanation: line 6 uses memory that line 5 gave back with delete.",
             "memory used after delete"},
            {"a reference kept across a vector's growth",
             "#include <iostream>\n#include <vector>\nint main()\n{\n\tstd::vector<int> v = {1, 2, 3};\n\tint &first = v[0];\n"
             "\tv.push_back(4);\n\tstd::cout << first << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::UseAfterMove, 8,
             "Explanation: line 8 uses a vector's element through a reference or pointer taken before line 7 made "
             "the vector grow.",
             "a vector's element used after the vector grew"},
            {"a null pointer",
             "#include <iostream>\nint main()\n{\n\tint *p = nullptr;\n\t*p = 5;\n\tstd::cout << *p << std::endl;\n"
             "\treturn 0;\n}\n",
             run::FaultKind::NullPointer, 5, "Explanation: line 5 follows a pointer that points to nothing (nullptr)",
             "a null pointer followed"},
            {"division by zero",
             "#include <iostream>\nint main()\n{\n\tint a = 10, b = 1;\n\tstd::cin >> b;\n"
             "\tstd::cout << a / b << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::DivisionByZero, 6, "Explanation: line 6 divides a whole number by zero", "division by zero"},
            {"a function calling itself without end",
             "#include <iostream>\nint countdown(int n)\n{\n\tif (n == 0)\n\t\tstd::cout << \"zero\" << std::endl;\n"
             "\treturn countdown(n - 1) + 1;\n}\nint main()\n{\n\treturn countdown(10);\n}\n",
             run::FaultKind::Recursion, 6, "Explanation: the function countdown calls itself without end (line 6)",
             "countdown calls itself without end"},
            {"a missing return",
             "#include <iostream>\nint sign(int a)\n{\n\tif (a > 0)\n\t\treturn 1;\n}\nint main()\n{\n"
             "\tstd::cout << sign(-1) << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::MissingReturn, 2,
             "Explanation: the function sign (line 2) reached its end without a return", "sign ended without a return"},
            {"a pointer to a local of a function that has returned",
             "#include <iostream>\nint *keep(int *p)\n{\n\treturn p;\n}\nint *make()\n{\n\tint local = 5;\n"
             "\treturn keep(&local);\n}\nint main()\n{\n\tint *p = make();\n\tstd::cout << *p << std::endl;\n"
             "\treturn 0;\n}\n",
             run::FaultKind::DeadLocal, 14,
             "Explanation: line 14 uses the local variable local of a function that has already returned",
             "local used after its function returned"},
            {"a clean program",
             "#include <iostream>\nint main()\n{\n\tint marks[5] = {1, 2, 3, 4, 5};\n\tint total = 0;\n"
             "\tfor (int i = 0; i < 5; i++)\n\t\ttotal += marks[i];\n\tstd::cout << total << std::endl;\n\treturn 0;\n}\n",
             run::FaultKind::None, 0, "", ""},
        };
        // The compiler is the outer loop, so all g++ rows come before all clang++ rows.
        for (const char *c : {"g++", "clang++"})
            for (const auto &k : cases)
                QTest::addRow("%s, %s", k.name, c) << QString::fromLatin1(c) << QString::fromUtf8(k.source) << int(k.kind)
                                                   << k.line << QString::fromUtf8(k.explanation) << QString::fromUtf8(k.shortName);
    }

private slots:
    // The case folder must be ready before any test runs. Pointing XDG_CACHE_HOME under it keeps
    // anything that follows that standard from writing to the user's own cache.
    void initTestCase()
    {
        QVERIFY(m_folders.next());
        qputenv("XDG_CACHE_HOME", QDir(m_folders.current()).filePath(QStringLiteral("cache")).toLocal8Bit());
    }

    // The same rows as throughARun_data, so each listing is checked both by a direct build and
    // through a session.
    void faults_data() { addCases(); }

    // Builds and runs one listing with the checks for one compiler, then reads its report back as
    // the fault the learner would be shown.
    void faults()
    {
        QFETCH(QString, compiler);
        QFETCH(QString, source);
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, explanation);
        QFETCH(QString, shortName);
        // A compiler that cannot be found on PATH skips that row instead of failing it.
        if (QStandardPaths::findExecutable(compiler).isEmpty())
            QSKIP("compiler not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const Built built = buildAndRun(source, compiler, folder.path());
        // The listing's path and source are passed so the report can be matched to listing lines
        // and names in the source.
        const run::RuntimeFault fault = run::readFaultReport(built.report, folder.filePath(QStringLiteral("listing.cpp")), source);
        // Failure message: the explanation, then at most the first 4000 characters of the raw
        // report.
        const QString seen = QStringLiteral("%1\n---report---\n%2").arg(fault.explanation, built.report.left(4000));
        QCOMPARE(int(fault.kind), kind);
        // A clean program must leave no report and exit normally; its line, explanation and short
        // name are not checked.
        if (kind == int(run::FaultKind::None)) {
            QVERIFY2(built.report.isEmpty(), qPrintable(seen));
            QCOMPARE(built.exitStatus, int(QProcess::NormalExit));
            return;
        }
        // A fault the checks catch ends the program by a signal, as a crash.
        QCOMPARE(built.exitStatus, int(QProcess::CrashExit));
        // QVERIFY2 rather than QCOMPARE, so a wrong line prints the line found together with the
        // explanation and report.
        QVERIFY2(fault.line == line, qPrintable(QStringLiteral("line %1\n").arg(fault.line) + seen));
        QVERIFY2(fault.explanation.startsWith(explanation), qPrintable(seen));
        QCOMPARE(fault.shortName, shortName);
        // Nothing of the report's own paths or addresses reaches the learner.
        QVERIFY2(!fault.explanation.contains(folder.path()) && !fault.explanation.contains(QLatin1String("0x")), qPrintable(seen));
        // The report went to its file, not to the program's output.
        QVERIFY2(!built.output.contains(QLatin1String("Sanitizer")), qPrintable(built.output.right(2000)));
    }

    // The checks' lines on the program's terminal are taken out of its
    // output, whether they come before or after its last, unfinished
    // line; what the program prints itself shows as it comes.
    void reportFilter_data()
    {
        // Chunks of output given to take() one after another, as they would arrive from the
        // program.
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("atOnce"); // what shows before the end
        QTest::addColumn<QString>("own");    // everything the program's, at the end
        QTest::addColumn<QString>("report"); // how the report begins, or empty: none
        // A typical report block for the listing path the filter is given: the first line, two
        // frame lines and the blank line that ends it.
        const QString ub = QStringLiteral("/tmp/x/listing.cpp:6:8: runtime error: store to null pointer of type 'int'\n"
                                          "    #0 0x55d0c1 in main /tmp/x/listing.cpp:6\n"
                                          "    #1 0x7f1846 in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58\n\n");
        // A library assertion whose path is not the listing's; it must still count as a report.
        const QString assertion = QStringLiteral(
            "/usr/include/c++/12/bits/stl_vector.h:1123: std::vector<_Tp, _Alloc>::reference std::vector<_Tp, "
            "_Alloc>::operator[](size_type) [with _Tp = int]: Assertion '__n < this->size()' failed.\n");
        // The report comes right after "Result: " with no newline between them; the program's
        // unfinished line still shows, and the report is kept apart.
        QTest::newRow("a report glued to the program's unfinished line")
            << QStringList{QStringLiteral("Result: "), ub} << QStringLiteral("Result: ") << QStringLiteral("Result: ")
            << QStringLiteral("/tmp/x/listing.cpp:6:8: runtime error");
        QTest::newRow("the same in one piece")
            << QStringList{QStringLiteral("Result: ") + ub} << QStringLiteral("Result: ") << QStringLiteral("Result: ")
            << QStringLiteral("/tmp/x/listing.cpp:6:8: runtime error");
        // ub.mid(11, 30) and ub.mid(41) follow straight on from the eleven characters
        // "/tmp/x/list", so the three pieces are exactly "ok\nSum: " plus ub. Those eleven
        // characters are held back until it is clear they begin a report.
        QTest::newRow("a report split between pieces")
            << QStringList{QStringLiteral("ok\nSum: /tmp/x/list"), ub.mid(11, 30), ub.mid(41)}
            << QStringLiteral("ok\nSum: ") << QStringLiteral("ok\nSum: ") << QStringLiteral("/tmp/x/listing.cpp:6:8: runtime error");
        // Text that arrives after a finished report shows as it comes.
        QTest::newRow("output flushed after the report")
            << QStringList{QStringLiteral("Marks:\n"), ub, QStringLiteral("Total: ")} << QStringLiteral("Marks:\nTotal: ")
            << QStringLiteral("Marks:\nTotal: ") << QStringLiteral("/tmp/x/listing.cpp:6:8: runtime error");
        QTest::newRow("a library assertion, then the flushed output")
            << QStringList{assertion, QStringLiteral("Sum: ")} << QStringLiteral("Sum: ") << QStringLiteral("Sum: ")
            << QStringLiteral("/usr/include/c++/12/bits/stl_vector.h:1123:");
        // Short endings with '=' or '/' but no line end are the program's own and show at once.
        QTest::newRow("a prompt without spaces")
            << QStringList{QStringLiteral("x=")} << QStringLiteral("x=") << QStringLiteral("x=") << QString();
        QTest::newRow("a fraction without a line end")
            << QStringList{QStringLiteral("3/4")} << QStringLiteral("3/4") << QStringLiteral("3/4") << QString();
        // Paths the program prints, and that are not part of a report, pass through unchanged.
        QTest::newRow("paths the program prints")
            << QStringList{QStringLiteral("/home/ada/notes.txt\n/usr/share/dict/words: 12 words\n")}
            << QStringLiteral("/home/ada/notes.txt\n/usr/share/dict/words: 12 words\n")
            << QStringLiteral("/home/ada/notes.txt\n/usr/share/dict/words: 12 words\n") << QString();
        // "/us" could begin a path in a report, so take() holds it back; flush() releases it, so
        // it is missing from atOnce but present in own.
        QTest::newRow("what may begin a report waits for its end")
            << QStringList{QStringLiteral("Folder: /us")} << QStringLiteral("Folder: ") << QStringLiteral("Folder: /us")
            << QString();
        // "==" and 3000 sevens, never ended by a newline: a long line is not held back whole, even
        // though its start could begin a report.
        const QString endless = QStringLiteral("==") + QString(3000, u'7');
        QTest::newRow("an endless line shows as it comes") << QStringList{endless} << endless << endless << QString();
    }

    void reportFilter()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, atOnce);
        QFETCH(QString, own);
        QFETCH(QString, report);
        // Same listing path as in ub, so its lines match the listing.
        run::ReportFilter filter(QStringLiteral("/tmp/x/listing.cpp"));
        QString shown;
        // std::as_const keeps the range-for from detaching the shared list.
        for (const QString &piece : std::as_const(pieces))
            shown += filter.take(piece);
        // Compared before flush(): only what showed while the pieces arrived.
        QCOMPARE(shown, atOnce);
        shown += filter.flush();
        QCOMPARE(shown, own);
        if (report.isEmpty())
            QVERIFY2(filter.report().isEmpty(), qPrintable(filter.report()));
        else
            QVERIFY2(filter.report().startsWith(report) && filter.report().endsWith(u'\n'), qPrintable(filter.report()));
    }

    // The same programs run as the learner runs them: the transcript has
    // the program's own output, one line naming the listing's line, the
    // explanation, and the status of a crash; nothing of the raw report.
    void throughARun_data() { addCases(); }

    // Runs the same rows through a RunSession and checks the transcript the learner would see.
    void throughARun()
    {
        QFETCH(QString, compiler);
        QFETCH(QString, source);
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, explanation);
        if (QStandardPaths::findExecutable(compiler).isEmpty())
            QSKIP("compiler not installed");
        run::RunSession session;
        testing::SessionTranscript t(session);
        // Half a second after the program starts, the line "0" is sent if the program is still
        // running. This gives the division case its zero, as the direct run does with its input.
        connect(&session, &run::RunSession::programStarted, &session, [&] {
            QTimer::singleShot(500, &session, [&] {
                if (session.isRunning())
                    session.sendLine(QStringLiteral("0"));
            });
        });
        QSignalSpy finished(&session, &run::RunSession::finished);
        // "While 9" is the box name that must head the message line checked below.
        session.start(source, QStringLiteral("While 9"), testing::compilerNamed(compiler));
        QVERIFY(finished.wait(testing::kRunTimeout));
        const QStringList explained = t.texts(run::LineKind::Explanation);
        // Checked over the whole transcript, not only the explanations, so no piece of a raw
        // report may show anywhere.
        for (const QString &forbidden : {QStringLiteral("Sanitizer"), QStringLiteral("runtime error"), QStringLiteral("==ERROR"),
                                         QStringLiteral("listing.cpp"), QStringLiteral("#0 0x")})
            QVERIFY2(!t.all().contains(forbidden), qPrintable(t.all().right(3000)));
        if (kind == int(run::FaultKind::None)) {
            QVERIFY2(explained.isEmpty(), qPrintable(t.all()));
            QCOMPARE(t.status(), QStringLiteral("Program finished with exit code 0."));
            return;
        }
        // Every caught fault must end with SIGABRT, signal 6.
        QCOMPARE(t.status(), QStringLiteral("Program ended by signal 6 (SIGABRT)."));
        // The last explanation (a compiler's warning may have drawn one too).
        QVERIFY2(!explained.isEmpty() && explained.last().startsWith(explanation), qPrintable(t.all().right(3000)));
        // One line names the box and the line, as a compiler's message does,
        // and both it and the explanation lead to that line.
        const auto &entries = t.entries;
        // The transcript must end with the message, then the explanation, then the status, so the
        // explanation is the second entry from the end.
        const auto at = entries.cend() - 2;
        QCOMPARE(int(at->kind), int(run::LineKind::Explanation));
        const testing::SessionLine &message = *(at - 1);
        QCOMPARE(int(message.kind), int(run::LineKind::Message));
        // For the first array case the message starts with "While 9:8: ".
        QVERIFY2(message.text.startsWith(QStringLiteral("While 9:%1: ").arg(line)), qPrintable(message.text));
        QCOMPARE(message.listingLine, line);
        QCOMPARE(at->listingLine, line);
        // Then the status line, without the signal's own explanation.
        QCOMPARE(int((at + 1)->kind), int(run::LineKind::Status));
    }
};

// A core application without a GUI; it still has the event loop that QSignalSpy::wait and
// QTimer::singleShot need.
QTEST_GUILESS_MAIN(RuntimeFaultsTest)
#include "tst_runtime_faults.moc"
