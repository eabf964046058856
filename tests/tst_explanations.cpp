// Plain-words explanations under the compiler's messages and after an
// abnormal end. Every case compiles for real, with g++ and with clang++,
// through a RunSession and so through the run's own recipe and flags: a
// compiler that words a message differently fails here instead of quietly
// losing its explanation.
#include "content/exercises.h"
#include "content/explanations.h"
#include "content/topics.h"
#include "run/compiler.h"
#include "run/explainer.h"
#include "run/run_session.h"
#include "run/runtime_faults.h"
#include "support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using run::LineKind;

namespace {

using Entry = testing::SessionLine;
using testing::compilerNamed;
using testing::exerciseListing;
using testing::kRunTimeout;

// One explanation as the test reads it: which rule gave it, naming which line.
struct Given {
    QString rule;
    int line;
    bool operator==(const Given &o) const { return rule == o.rule && line == o.line; }
};
using GivenList = QList<Given>;

const explanations::Rule *ruleNamed(const QString &id)
{
    for (const explanations::Rule &r : explanations::rules())
        if (id == QLatin1String(r.id))
            return &r;
    return nullptr;
}

// The rule whose text an explanation is, told from the texts themselves;
// empty when none or more than one fits.
QString ruleOf(const QString &explanation)
{
    QString found;
    for (const explanations::Rule &r : explanations::rules()) {
        QString pattern = QRegularExpression::escape(QString::fromUtf8(r.text));
        pattern.replace(QStringLiteral("\\{line\\}"), QStringLiteral("\\d+"));
        pattern.replace(QStringLiteral("\\{name\\}"), QStringLiteral(".+"));
        pattern.replace(QStringLiteral("\\{header\\}"), QStringLiteral(".+"));
        if (r.glossary)
            pattern += QRegularExpression::escape(QString::fromUtf8(explanations::kGlossaryRef).arg(QString::fromUtf8(r.glossary)));
        const QRegularExpression whole(QStringLiteral("^") + QRegularExpression::escape(QString::fromUtf8(explanations::kPrefix))
                                       + pattern + QStringLiteral("$"));
        if (whole.match(explanation).hasMatch()) {
            if (!found.isEmpty())
                return {};
            found = QString::fromLatin1(r.id);
        }
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(GivenList)

class ExplanationsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Compiles and runs `source` to its end (a program that waits for input
    // is stopped once it started) and returns everything reported.
    // A program still running `stopAfterMs` after it started is stopped.
    std::vector<Entry> runToEnd(const QString &source, const QString &compiler, int stopAfterMs = 2000)
    {
        std::vector<Entry> entries;
        run::RunSession session;
        connect(&session, &run::RunSession::line, this,
                [&](LineKind kind, const QString &text, int at) { entries.push_back({kind, text, at}); });
        connect(&session, &run::RunSession::programStarted, &session, [&] {
            QTimer::singleShot(stopAfterMs, &session, [&] { session.stop(); });
        });
        QSignalSpy finished(&session, &run::RunSession::finished);
        session.start(source, QStringLiteral("Box"), compilerNamed(compiler));
        if (finished.isEmpty() && !finished.wait(kRunTimeout))
            qWarning("the run did not finish");
        return entries;
    }

    static QString all(const std::vector<Entry> &entries) { return testing::describe(entries); }

    // The explanations of a transcript, after checking where each stands:
    // right after the lines of the message it explains (so never first,
    // never two in a row), never more than there are messages, each
    // naming the line it is given.
    static GivenList explanationsIn(const std::vector<Entry> &entries)
    {
        GivenList out;
        int messages = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            if (e.kind == LineKind::Message && run::Explainer::beginsMessage(e.text))
                ++messages;
            if (e.kind != LineKind::Explanation)
                continue;
            const QString rule = ruleOf(e.text);
            if (rule.isEmpty()) {
                qWarning("no single rule gives \"%s\"", qPrintable(e.text));
                return {{QStringLiteral("<unknown>"), 0}};
            }
            const bool afterMessage = i > 0 && entries[i - 1].kind == LineKind::Message;
            const bool namesItsLine = e.listingLine == 0 || e.text.contains(QStringLiteral("line %1").arg(e.listingLine), Qt::CaseInsensitive)
                                      || !QString::fromUtf8(ruleNamed(rule)->text).contains(QLatin1String("{line}"));
            if (!afterMessage || !namesItsLine)
                return {{QStringLiteral("<misplaced %1>").arg(rule), e.listingLine}};
            out << Given{rule, e.listingLine};
        }
        if (out.size() > messages)
            return {{QStringLiteral("<more than the %1 messages>").arg(messages), 0}};
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString temp = m_root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", temp.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_root.filePath(QStringLiteral("cache")).toLocal8Bit());
    }

    // The table itself: patterns that compile, one rule per name, texts
    // told apart, glossary terms that the glossary has.
    void tableIsSound()
    {
        QFile glossary(QStringLiteral(":/content/glossary.txt"));
        QVERIFY(glossary.open(QIODevice::ReadOnly));
        const QStringList terms = QString::fromLatin1(glossary.readAll()).split(QStringLiteral("\r\n"));
        QSet<QString> ids;
        for (const explanations::Rule &r : explanations::rules()) {
            QVERIFY2(!ids.contains(QLatin1String(r.id)), r.id);
            ids.insert(QLatin1String(r.id));
            for (const char *p : {r.gnu, r.clang}) {
                const QRegularExpression re(QString::fromUtf8(p));
                QVERIFY2(re.isValid(), qPrintable(QStringLiteral("%1: %2").arg(r.id, re.errorString())));
            }
            if (r.glossary)
                QVERIFY2(terms.contains(QLatin1String(r.glossary)), r.glossary);
            // Each rule's text is told from every other's.
            QString sample = QString::fromUtf8(explanations::kPrefix) + QString::fromUtf8(r.text);
            sample.replace(QStringLiteral("{line}"), QStringLiteral("7")).replace(QStringLiteral("{name}"), QStringLiteral("x"));
            if (r.glossary)
                sample += QString::fromUtf8(explanations::kGlossaryRef).arg(QString::fromUtf8(r.glossary));
            QCOMPARE(ruleOf(sample), QString::fromLatin1(r.id));
        }
    }

    // Each rule's own program draws its explanation, once, naming the
    // line of the mistake, from both compilers; and none of its near
    // misses draws it.
    void eachRuleWithBothCompilers_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("compiler");
        for (const explanations::Rule &r : explanations::rules())
            for (const char *c : {"g++", "clang++"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(r.id), QLatin1String(c))))
                    << QString::fromLatin1(r.id) << QString::fromLatin1(c);
    }

    void eachRuleWithBothCompilers()
    {
        QFETCH(QString, rule);
        QFETCH(QString, compiler);
        if (QStandardPaths::findExecutable(compiler).isEmpty())
            QSKIP("compiler not installed");
        const explanations::Rule *r = ruleNamed(rule);
        QVERIFY(r);
        const std::vector<Entry> entries = runToEnd(QString::fromUtf8(r->sample), compiler);
        GivenList expected{{rule, r->sampleLine}};
        // Where the compilers see the same mistake differently.
        const bool clang = compiler == QLatin1String("clang++");
        if (rule == QLatin1String("uninitialised-declared")) {
            // Both compilers name the use when they build with the run-time
            // checks; g++ names the declaration only without them (as a
            // compiler that has none builds), and the header says so once.
            expected = {{QStringLiteral("uninitialised"), 6}};
            if (!clang) {
                run::setChecksDisabledForTests(true);
                const std::vector<Entry> unchecked = runToEnd(QString::fromUtf8(r->sample), compiler);
                run::setChecksDisabledForTests(false);
                const GivenList declared{{rule, r->sampleLine}};
                QVERIFY2(explanationsIn(unchecked) == declared, qPrintable(all(unchecked)));
                const auto headers = std::count_if(unchecked.begin(), unchecked.end(), [](const Entry &e) {
                    return e.kind == LineKind::Header && e.text.contains(QLatin1String("without run-time checks"));
                });
                QCOMPARE(headers, 1);
            }
        }
        // A function left open is reported once more at the end of the program.
        if (rule == QLatin1String("function-inside-function"))
            expected << Given{QStringLiteral("missing-closing-brace"), 8};
        GivenList given = explanationsIn(entries);
        QString ids;
        for (const Given &e : given)
            ids += QStringLiteral("%1@%2 ").arg(e.rule).arg(e.line);
        // A link error names the line of the call only where the linker
        // reads it from the debug information (some linkers do, others
        // name the function only).
        if (r->sampleLine == 0)
            for (Given &e : given)
                e.line = 0;
        QVERIFY2(given == expected, qPrintable(ids + u'\n' + all(entries)));

        QVERIFY2(!r->nearMisses.empty(), "a rule without a near miss");
        for (const char *nearMiss : r->nearMisses) {
            const std::vector<Entry> again = runToEnd(QString::fromUtf8(nearMiss), compiler);
            const GivenList drawn = explanationsIn(again);
            for (const Given &e : drawn)
                QVERIFY2(e.rule != rule && !e.rule.startsWith(u'<'), qPrintable(all(again)));
        }
    }

    // The five spot-the-error exercises as stored, and exercise 3 with its
    // comment and header put right so that its other mistakes show.
    void exercises_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<GivenList>("expected");

        QString exercise3 = exerciseListing(3);
        exercise3.replace(QStringLiteral("A=w*h        //"), QStringLiteral("A=w*h        */"))
            .replace(QStringLiteral("iostream.c"), QStringLiteral("iostream.h"));
        const auto g = [](const char *rule, int line) { return Given{QString::fromLatin1(rule), line}; };

        // Exercise 1 compiles cleanly: its mistake is a loop without end.
        for (const char *c : {"g++", "clang++"})
            QTest::addRow("exercise 1, %s", c) << exerciseListing(1) << c << GivenList{};
        QTest::newRow("exercise 2, g++") << exerciseListing(2) << "g++" << GivenList{g("outside-function", 6)};
        QTest::newRow("exercise 2, clang++") << exerciseListing(2) << "clang++" << GivenList{g("outside-function", 6)};
        QTest::newRow("exercise 3, g++") << exerciseListing(3) << "g++" << GivenList{g("unterminated-comment", 3)};
        QTest::newRow("exercise 3, clang++") << exerciseListing(3) << "clang++" << GivenList{g("unterminated-comment", 3)};
        QTest::newRow("exercise 3 put right in part, g++")
            << exercise3 << "g++"
            << GivenList{g("unterminated-string", 15), g("missing-semicolon", 11), g("undeclared", 13)};
        QTest::newRow("exercise 3 put right in part, clang++")
            << exercise3 << "clang++"
            << GivenList{g("missing-semicolon", 11), g("undeclared", 13), g("unterminated-string", 15)};
        QTest::newRow("exercise 4, g++")
            << exerciseListing(4) << "g++"
            << GivenList{g("undeclared", 7), g("empty-for-body", 9)};
        QTest::newRow("exercise 4, clang++")
            << exerciseListing(4) << "clang++"
            << GivenList{g("undeclared", 7), g("undeclared", 9), g("empty-for-body", 9)};
        QTest::newRow("exercise 5, g++")
            << exerciseListing(5) << "g++"
            << GivenList{g("cout-with-extraction", 12), g("cin-with-insertion", 13), g("cout-with-extraction", 15),
                         g("cin-with-insertion", 16), g("unused-result", 18), g("cout-with-extraction", 20)};
        QTest::newRow("exercise 5, clang++")
            << exerciseListing(5) << "clang++"
            << GivenList{g("cout-with-extraction", 12), g("cin-with-insertion", 13), g("cout-with-extraction", 15),
                         g("cin-with-insertion", 16), g("cout-with-extraction", 20), g("unused-result", 18)};
        // Clean programs, pre-standard and standard, draw none.
        for (const char *c : {"g++", "clang++"}) {
            QTest::addRow("While 2, %s", c) << listingText("iterations/while2.cpp") << c << GivenList{};
            QTest::addRow("standard, %s", c)
                << "#include <iostream>\nint main()\n{\n\tstd::cout << \"hi\" << std::endl;\n\treturn 0;\n}\n" << c
                << GivenList{};
        }
    }

    void exercises()
    {
        QFETCH(QString, source);
        QFETCH(QString, compiler);
        QFETCH(GivenList, expected);
        if (QStandardPaths::findExecutable(compiler).isEmpty())
            QSKIP("compiler not installed");
        const std::vector<Entry> entries = runToEnd(source, compiler);
        const GivenList given = explanationsIn(entries);
        QString ids;
        for (const Given &e : given)
            ids += QStringLiteral("%1@%2 ").arg(e.rule).arg(e.line);
        QVERIFY2(given == expected, qPrintable(ids + u'\n' + all(entries)));
    }

    // A program that ends by a signal is explained just before its status
    // line, by what the run-time checks found where they found something,
    // else by the signal; one that ends normally is not.
    void abnormalEnds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("signal");      // empty: none
        QTest::addColumn<QString>("explanation"); // how it begins; empty: the signal's own

        QTest::newRow("memory out of reach")
            << "int main()\n{\n\tint *p = (int *)0x12345678;\n\t*p = 1;\n\treturn 0;\n}\n"
            << QStringLiteral("SIGABRT") << QStringLiteral("Explanation: line 4 uses memory the program does not own");
        QTest::newRow("failed string operation")
            << "#include <string>\nint main()\n{\n\tstd::string s = \"abc\";\n\treturn s.substr(7).size();\n}\n"
            << QStringLiteral("SIGABRT") << QString();
        QTest::newRow("exit code") << "int main()\n{\n\treturn 3;\n}\n" << QString() << QString();
    }

    void abnormalEnds()
    {
        QFETCH(QString, source);
        QFETCH(QString, signal);
        QFETCH(QString, explanation);
        for (const char *compiler : {"g++", "clang++"}) {
            const std::vector<Entry> entries = runToEnd(source, QString::fromLatin1(compiler));
            QVERIFY2(entries.size() >= 2 && entries.back().kind == LineKind::Status, qPrintable(all(entries)));
            std::vector<Entry> explained;
            for (const Entry &e : entries)
                if (e.kind == LineKind::Explanation)
                    explained.push_back(e);
            if (signal.isEmpty()) {
                QVERIFY2(explained.empty(), qPrintable(all(entries)));
                continue;
            }
            QVERIFY2(entries.back().text.endsWith(QStringLiteral("(%1).").arg(signal)), qPrintable(all(entries)));
            QCOMPARE(explained.size(), std::size_t(1));
            const Entry &e = entries[entries.size() - 2];
            QCOMPARE(int(e.kind), int(LineKind::Explanation));
            if (explanation.isEmpty())
                QCOMPARE(e.text, run::Explainer::forStatus(entries.back().text));
            else
                QVERIFY2(e.text.startsWith(explanation), qPrintable(all(entries)));
        }
    }

    // A program ended at the memory limit is explained as running out of
    // memory, whether the checks found its resident memory past the limit
    // or an allocation failed; one that crashes for another reason with
    // little memory in use is not.
    void memoryRunsOut_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("outOfMemory");
        for (const char *compiler : {"g++", "clang++"}) {
            const QString c = QString::fromLatin1(compiler);
            QTest::addRow("%s, malloc runaway", compiler)
                << c << "#include <cstdlib>\n#include <cstring>\nint main()\n{\n\tfor (;;) {\n"
                        "\t\tchar *p = (char *) std::malloc(1 << 20);\n\t\tstd::memset(p, 1, 1 << 20);\n\t}\n}\n"
                << QStringLiteral("Program ended by signal 6 (SIGABRT).") << true;
            QTest::addRow("%s, one allocation too large", compiler)
                << c << "#include <cstdlib>\nint main()\n{\n\tlong *p = (long *) std::malloc(1L << 41);\n\tp[0] = 1;\n"
                        "\treturn 0;\n}\n"
                << QStringLiteral("Program ended by signal 6 (SIGABRT).") << true;
            QTest::addRow("%s, new too large", compiler)
                << c << "int main()\n{\n\tchar *p = new char[1L << 40];\n\tp[0] = 1;\n\treturn p[0];\n}\n"
                << QStringLiteral("Program ended by signal 6 (SIGABRT).") << true;
            QTest::addRow("%s, null pointer (near miss)", compiler)
                << c << "#include <cstdlib>\nint main()\n{\n\tint *p = (int *) std::malloc(4);\n\tp = nullptr;\n"
                        "\t*p = 1;\n\treturn 0;\n}\n"
                << QStringLiteral("Program ended by signal 6 (SIGABRT).") << false;
        }
    }

    void memoryRunsOut()
    {
        QFETCH(QString, compiler);
        QFETCH(QString, source);
        QFETCH(QString, status);
        QFETCH(bool, outOfMemory);
        if (compilerNamed(compiler).program.isEmpty())
            QSKIP("compiler not installed");
        // Filling 2 GiB takes a while on a busy machine.
        const std::vector<Entry> entries = runToEnd(source, compiler, 30000);
        QVERIFY2(entries.size() >= 3, qPrintable(all(entries)));
        QCOMPARE(entries.back().text, status);
        const Entry &why = entries[entries.size() - 2];
        QCOMPARE(int(why.kind), int(LineKind::Explanation));
        QCOMPARE(why.text == QStringLiteral("Explanation: ") + QString::fromUtf8(explanations::kOutOfMemory), outOfMemory);
        const bool limitSaid = entries[entries.size() - 3].kind == LineKind::Message
                               && entries[entries.size() - 3].text.startsWith(QLatin1String("The program used more memory"));
        QCOMPARE(limitSaid, outOfMemory);
    }

    // Every signal the table names is explained from its status line, and
    // every other status line is not.
    void statusLines()
    {
        for (const explanations::Ending &e : explanations::endings()) {
            const QString why = run::Explainer::forStatus(QStringLiteral("Program ended by signal 1 (%1).").arg(QLatin1String(e.signal)));
            QCOMPARE(why, QStringLiteral("Explanation: ") + QString::fromUtf8(e.text));
        }
        for (const char *s : {"Program finished with exit code 0.", "Program finished with exit code 1.",
                              "Program stopped.", "Compilation failed.", "Program stopped: too much output.",
                              "Program ended by signal 13 (SIGPIPE)."})
            QCOMPARE(run::Explainer::forStatus(QString::fromLatin1(s)), QString());
    }
};

QTEST_GUILESS_MAIN(ExplanationsTest)
#include "tst_explanations.moc"
