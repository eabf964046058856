// The spot-the-error exercises are only honest if their answers are: each
// listing is handed to g++ through the recipe Run uses, as the samples are,
// and its standard form ("Copy as Standard C++") to g++ and clang++ with
// no shim at all. Exercise 1 must build (its fault is an endless loop);
// exercises 2 to 5 must be refused, and for the error that their first
// finding names, on the line that finding concerns. Once every finding's
// correction is made, as a learner would make it from the finding's text,
// each program builds all four ways and, run with scripted input, does
// what it was written to do; exercise 1, whose finding corrects nothing,
// asks its questions and then hangs, as its finding says.
#include "sample_compiler.h"
#include "support/exercise_fixes.h"

#include "content/checks.h"
#include "content/exercises.h"
#include "run/output_check.h"
#include "run/standard_form.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

using testing::Correction;
using testing::corrected;
using testing::fixOf;

// A corrected exercise and a scripted run of it.
struct Corrected {
    int exercise;
    const char *input;
    std::vector<const char *> expect; // in this order in what it prints
    bool hangs = false;               // never ends, printing nothing more
};

const std::vector<Corrected> &correctedExercises()
{
    static const std::vector<Corrected> all = {
        // A name, an age, two guesses: the right one, 16, ends the inner
        // loop and the outer one spins on without a word.
        {1, "Ann\n30\n5\n16\n",
         {"Please enter your name", "Please enter your age", "Now try to guess my age", "Enter your guess",
          "Enter your guess"},
         true},
        {2, "1999\n1999\n",
         {"Please enter your car's model number", "When did you buy your car? ", "Your car is an original!",
          "If your model number is the same as the year you bought your car in then your car is an original"}},
        {3, "",
         {"Calculates the area of a rectangle\n\n", "Width=5\n", "Height=5\n", "Area=25\n"}},
        {4, "",
         {"The sum of the integers from 1 to 100 is: 5050\n"}},
        {5, "5\n7\n",
         {"Enter n1\n", "Enter n2\n", "Sum is: 12"}},
    };
    return all;
}

// One run of a built program on a case's input (given all at once, then
// the end of input), at most the check's time limit.
struct CaseRun {
    bool finished = false;
    bool normalExit = false;
    QString output;
};

CaseRun runCase(const QString &binary, const checks::Case &c)
{
    CaseRun r;
    QTemporaryDir scratch;
    QProcess p;
    p.setWorkingDirectory(scratch.path());
    p.start(binary, {});
    if (!p.waitForStarted())
        return r;
    p.write(c.input);
    p.closeWriteChannel();
    r.finished = p.waitForFinished(checks::kTimeLimitSeconds * 1000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.normalExit = r.finished && p.exitStatus() == QProcess::NormalExit;
    r.output = QString::fromLatin1(p.readAllStandardOutput());
    return r;
}

} // namespace

class ExerciseListings : public QObject
{
    Q_OBJECT

    SampleCompiler m_compiler{samples::findCompiler("g++"), SampleCompiler::Form::AsShown};
    using Result = SampleCompiler::Result;

    // Compiles and links the listing exactly as the program shows it.
    Result compile(int exercise)
    {
        return m_compiler.compile(QByteArray(listing(exercise)), QStringLiteral("exercise%1").arg(exercise));
    }

    static const char *listing(int exercise)
    {
        return exercises::exercisePages().at(std::size_t(exercise - 1)).listing;
    }

    // Compiles the listing's standard form with `compiler`, no shim.
    static Result compileStandard(int exercise, const QString &compiler)
    {
        const QString found = samples::findCompiler(compiler.toLatin1().constData());
        if (found.isEmpty())
            return {false, compiler + QStringLiteral(" is not on the search path; packaging/install-deps.sh "
                                                     "installs it"), {}};
        SampleCompiler cc(found, SampleCompiler::Form::Standard);
        return cc.compile(run::standardForm(QString::fromLatin1(listing(exercise))).toLatin1(),
                          QStringLiteral("exercise%1").arg(exercise));
    }

    // The compiler's messages with g++'s typographic quotes made plain.
    static QString plainQuotes(QString out)
    {
        return out.replace(QChar(0x2018), u'\'').replace(QChar(0x2019), u'\'');
    }

    // Empty when `output` holds the error `diagnostic` (a pattern) on `line`
    // of the exercise's file; otherwise what was expected and what came.
    static QString missingError(const QString &output, int exercise, int line, const QString &diagnostic)
    {
        // g++ quotes names with typographic quotes in a UTF-8 locale.
        const QString out = plainQuotes(output);
        const QRegularExpression expected(
            QStringLiteral("exercise%1\\.cpp:%2:\\d+: error: %3").arg(exercise).arg(line).arg(diagnostic));
        if (expected.match(out).hasMatch())
            return {};
        return QStringLiteral("expected [%1] in:\n%2").arg(expected.pattern(), out);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!samples::findCompiler("clang++").isEmpty(),
                 "clang++ is not on the search path: the exercises' standard forms are also built with "
                 "clang++; packaging/install-deps.sh installs it (Debian package clang)");
        QVERIFY2(m_compiler.prepare(), "no g++ or no scratch folder");
        QCOMPARE(exercises::exercisePages().size(), std::size_t(5));
    }

    void firstExerciseBuilds()
    {
        const Result r = compile(1);
        QVERIFY2(r.ok, qPrintable("exercise 1 should compile:\n" + r.output));
        QVERIFY(QFile::exists(r.binary));
    }

    void rejectedForTheFirstFinding_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("diagnostic"); // after "error: "
        QTest::addColumn<QString>("finding");    // a phrase of the first finding

        // Statements at file scope: the first one is not a declaration.
        QTest::newRow("2: no main()") << 2 << 6 << QStringLiteral("'cout' does not name a type")
                                      << QStringLiteral("missing 'void main()'");
        // The block comment opened on line 3 is never closed.
        QTest::newRow("3: comment not closed") << 3 << 3 << QStringLiteral("unterminated comment")
                                               << QStringLiteral("Comment should be closed with */");
        QTest::newRow("4: n undeclared") << 4 << 7 << QStringLiteral("'n' was not declared in this scope")
                                         << QStringLiteral("does not declare 'n'");
        // An output stream has no extraction operator.
        QTest::newRow("5: streams switched") << 5 << 12
                                             << QStringLiteral("no match for 'operator>>' \\(operand types are "
                                                               "'std::ostream'")
                                             << QStringLiteral("streams are switched");
    }

    void rejectedForTheFirstFinding()
    {
        QFETCH(int, exercise);
        QFETCH(int, line);
        QFETCH(QString, diagnostic);
        QFETCH(QString, finding);

        const auto &ex = exercises::exercisePages().at(std::size_t(exercise - 1));
        QVERIFY(QString::fromLatin1(ex.findings.front()).contains(finding));

        const Result r = compile(exercise);
        QVERIFY2(!r.ok, qPrintable(QStringLiteral("exercise %1 compiled").arg(exercise)));
        const QString missing = missingError(r.output, exercise, line, diagnostic);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void standardFormFirstBuilds_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::newRow("g++") << QStringLiteral("g++");
        QTest::newRow("clang++") << QStringLiteral("clang++");
    }

    // What a learner gets from "Copy as Standard C++" keeps the lesson:
    // exercise 1 builds as it is (its fault only shows when it runs).
    void standardFormFirstBuilds()
    {
        QFETCH(QString, compiler);
        const auto r = compileStandard(1, compiler);
        QVERIFY2(r.ok, qPrintable("the standard form of exercise 1 should compile:\n" + r.output));
    }

    void standardFormRejectedForTheFirstFinding_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<int>("line"); // in the standard form, after any added using line
        QTest::addColumn<QString>("diagnostic"); // after "error: "

        // Exercise 2 is standard already and exercise 3 all comment after
        // line 3, so neither changes; exercises 4 and 5 gain the using line
        // after their include, which moves their faults one line down.
        QTest::newRow("2: no main(), g++") << 2 << QStringLiteral("g++") << 6
                                           << QStringLiteral("'cout' does not name a type");
        QTest::newRow("2: no main(), clang++") << 2 << QStringLiteral("clang++") << 6
                                               << QStringLiteral("unknown type name 'cout'");
        QTest::newRow("3: comment not closed, g++") << 3 << QStringLiteral("g++") << 3
                                                    << QStringLiteral("unterminated comment");
        QTest::newRow("3: comment not closed, clang++") << 3 << QStringLiteral("clang++") << 3
                                                        << QStringLiteral("unterminated /\\* comment");
        QTest::newRow("4: n undeclared, g++") << 4 << QStringLiteral("g++") << 8
                                              << QStringLiteral("'n' was not declared in this scope");
        QTest::newRow("4: n undeclared, clang++") << 4 << QStringLiteral("clang++") << 8
                                                  << QStringLiteral("use of undeclared identifier 'n'");
        QTest::newRow("5: streams switched, g++") << 5 << QStringLiteral("g++") << 13
                                                  << QStringLiteral("no match for 'operator>>' \\(operand types are "
                                                                    "'std::ostream'");
        QTest::newRow("5: streams switched, clang++") << 5 << QStringLiteral("clang++") << 13
                                                      << QStringLiteral("invalid operands to binary expression "
                                                                        "\\('std::ostream'");
    }

    // Every finding's correction made: the program builds as shown (through
    // the compatibility layer) and in standard form, with g++ and clang++,
    // and each build does what the program is for.
    void correctedExercisesWork_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<bool>("standard");
        for (std::size_t r = 0; r < correctedExercises().size(); ++r)
            for (const char *cc : {"g++", "clang++"})
                for (bool standard : {false, true})
                    QTest::addRow("exercise %d, %s, %s", correctedExercises()[r].exercise, cc,
                                  standard ? "standard form" : "as shown")
                        << int(r) << QString::fromLatin1(cc) << standard;
    }

    void correctedExercisesWork()
    {
        QFETCH(int, row);
        QFETCH(QString, compiler);
        QFETCH(bool, standard);
        const Corrected &ex = correctedExercises().at(std::size_t(row));
        const auto &page = exercises::exercisePages().at(std::size_t(ex.exercise - 1));

        // Each correction follows what its finding says.
        for (const Correction &c : testing::findingCorrections(ex.exercise)) {
            QVERIFY(c.finding >= 1 && std::size_t(c.finding) <= page.findings.size());
            QVERIFY2(QString::fromLatin1(page.findings[std::size_t(c.finding - 1)]).contains(QLatin1String(c.quote)),
                     qPrintable(QStringLiteral("finding %1 does not say: %2").arg(c.finding).arg(QLatin1String(c.quote))));
        }
        const QString shown = QString::fromLatin1(page.listing);
        const QString fixed = corrected(shown, testing::findingCorrections(ex.exercise));

        const QString found = samples::findCompiler(compiler.toLatin1().constData());
        QVERIFY2(!found.isEmpty(), qPrintable(compiler + QStringLiteral(" is not on the search path")));
        SampleCompiler cc(found, standard ? SampleCompiler::Form::Standard : SampleCompiler::Form::AsShown);
        QVERIFY(cc.prepare());
        const QString source = standard ? run::standardForm(fixed) : fixed;
        const Result built = cc.compile(source.toLatin1(), QStringLiteral("corrected%1").arg(ex.exercise));
        QVERIFY2(built.ok, qPrintable(QStringLiteral("the corrected exercise does not build:\n%1\n---\n%2")
                                          .arg(source, built.output)));

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcess p;
        p.setWorkingDirectory(scratch.path());
        p.start(built.binary, {});
        QVERIFY(p.waitForStarted());
        p.write(ex.input);
        p.closeWriteChannel();
        // Where the expected output ends in `out`, or -1 if some of it is missing.
        auto printed = [&ex](const QString &out) {
            qsizetype at = 0;
            for (const char *frag : ex.expect) {
                const qsizetype found = out.indexOf(QLatin1String(frag), at);
                if (found < 0)
                    return qsizetype(-1);
                at = found + qsizetype(qstrlen(frag));
            }
            return at;
        };
        QString out;
        if (ex.hangs) {
            // Once it has printed what is expected, it runs on, silent, long
            // after its input is used up.
            QDeadlineTimer deadline(20000);
            while (printed(out) < 0 && !deadline.hasExpired() && p.waitForReadyRead(int(deadline.remainingTime())))
                out += QString::fromLatin1(p.readAllStandardOutput());
            QVERIFY2(!p.waitForFinished(2000), "the endless loop ended");
            p.kill();
            p.waitForFinished();
        } else {
            QVERIFY2(p.waitForFinished(20000), "the corrected exercise did not finish");
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        }
        out += QString::fromLatin1(p.readAllStandardOutput());
        const qsizetype at = printed(out);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("expected, in order: [%1]\noutput:\n%2")
                                         .arg(QStringList(ex.expect.begin(), ex.expect.end()).join(QStringLiteral("] [")),
                                              out)));
        if (ex.hangs)
            QVERIFY2(out.mid(at).trimmed().isEmpty(), qPrintable(QStringLiteral("printed on: ") + out.mid(at)));
    }

    // Each exercise is checked against 3 to 6 cases, at least one of them
    // hidden, and no two with the same input.
    void casesOfEveryExercise()
    {
        for (const auto &page : exercises::exercisePages()) {
            const std::vector<checks::Case> &cases = checks::casesFor(page.caption);
            QVERIFY2(cases.size() >= 3 && cases.size() <= 6, page.caption);
            QVERIFY2(std::any_of(cases.begin(), cases.end(), [](const checks::Case &c) { return c.hidden; }),
                     page.caption);
            QStringList inputs;
            for (const checks::Case &c : cases)
                inputs << QLatin1String(c.input);
            inputs.removeDuplicates();
            QCOMPARE(inputs.size(), qsizetype(cases.size()));
        }
        QVERIFY(checks::casesFor("While 1").empty());
    }

    void fixPassesEveryCase_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<bool>("standard");
        for (int ex = 1; ex <= 5; ++ex)
            for (const char *cc : {"g++", "clang++"})
                for (bool standard : {false, true})
                    QTest::addRow("exercise %d, %s, %s", ex, cc, standard ? "standard form" : "as shown")
                        << ex << QString::fromLatin1(cc) << standard;
    }

    // The expected output of every case is what the fixed program prints,
    // built as shown (through the compatibility layer) and in standard
    // form, with g++ and clang++: compared as the check compares, each
    // case passes with no difference at all.
    void fixPassesEveryCase()
    {
        QFETCH(int, exercise);
        QFETCH(QString, compiler);
        QFETCH(bool, standard);
        const auto &page = exercises::exercisePages().at(std::size_t(exercise - 1));
        for (const Correction &c : fixOf(exercise))
            QVERIFY(QString::fromLatin1(page.findings[std::size_t(c.finding - 1)]).contains(QLatin1String(c.quote)));
        const QString fixed = corrected(QString::fromLatin1(page.listing), fixOf(exercise));

        const QString found = samples::findCompiler(compiler.toLatin1().constData());
        QVERIFY2(!found.isEmpty(), qPrintable(compiler + QStringLiteral(" is not on the search path")));
        SampleCompiler cc(found, standard ? SampleCompiler::Form::Standard : SampleCompiler::Form::AsShown);
        QVERIFY(cc.prepare());
        const QString source = standard ? run::standardForm(fixed) : fixed;
        const Result built = cc.compile(source.toLatin1(), QStringLiteral("fixed%1").arg(exercise));
        QVERIFY2(built.ok, qPrintable(source + QStringLiteral("\n---\n") + built.output));

        const std::vector<checks::Case> &cases = checks::casesFor(page.caption);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const CaseRun r = runCase(built.binary, cases[k]);
            const QString what = QStringLiteral("case %1, input [%2]:\n%3").arg(k + 1).arg(QLatin1String(cases[k].input), r.output);
            QVERIFY2(r.finished && r.normalExit, qPrintable(what));
            const run::OutputComparison cmp = run::compareOutput(QString::fromLatin1(cases[k].expected), r.output);
            QVERIFY2(cmp.passed && !cmp.hasDifference, qPrintable(what + QStringLiteral("\n") + cmp.text));
        }
    }

    void listingAsShownFailsACase_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<QString>("compiler");
        for (int ex = 1; ex <= 5; ++ex)
            for (const char *cc : {"g++", "clang++"})
                QTest::addRow("exercise %d, %s", ex, cc) << ex << QString::fromLatin1(cc);
    }

    // The listing as the learner first sees it is never "Fixed": it does
    // not compile, or some case fails (exercise 1 runs past the time limit).
    void listingAsShownFailsACase()
    {
        QFETCH(int, exercise);
        QFETCH(QString, compiler);
        const auto &page = exercises::exercisePages().at(std::size_t(exercise - 1));
        SampleCompiler cc(samples::findCompiler(compiler.toLatin1().constData()), SampleCompiler::Form::AsShown);
        QVERIFY(cc.prepare());
        const Result built = cc.compile(QByteArray(page.listing), QStringLiteral("shown%1").arg(exercise));
        if (!built.ok)
            return;
        QCOMPARE(exercise, 1);
        bool failed = false;
        for (const checks::Case &c : checks::casesFor(page.caption)) {
            const CaseRun r = runCase(built.binary, c);
            if (!r.finished || !r.normalExit || !run::compareOutput(QString::fromLatin1(c.expected), r.output).passed) {
                failed = true;
                break;
            }
        }
        QVERIFY2(failed, "the listing as shown passes every case");
    }

    void standardFormRejectedForTheFirstFinding()
    {
        QFETCH(int, exercise);
        QFETCH(QString, compiler);
        QFETCH(int, line);
        QFETCH(QString, diagnostic);

        const auto r = compileStandard(exercise, compiler);
        QVERIFY2(!r.ok, qPrintable(QStringLiteral("the standard form of exercise %1 compiled").arg(exercise)));
        const QString missing = missingError(r.output, exercise, line, diagnostic);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
};

QTEST_GUILESS_MAIN(ExerciseListings)
#include "tst_exercise_listings.moc"
