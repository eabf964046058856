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

#include "content/exercises.h"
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

// One finding's correction, as a learner makes it from the finding's text:
// `text` (lines separated by \n) takes the place of line `line` (numbered
// as in the box), or goes in before or after it. `quote` is what the
// finding says that the correction follows.
struct Correction {
    enum Where { Replace, Before, After };
    int finding; // from 1
    const char *quote;
    int line;
    const char *text;
    Where where = Replace;
};

// A corrected exercise and a scripted run of it.
struct Corrected {
    int exercise;
    std::vector<Correction> corrections;
    const char *input;
    std::vector<const char *> expect; // in this order in what it prints
    bool hangs = false;               // never ends, printing nothing more
};

const std::vector<Corrected> &correctedExercises()
{
    using C = Correction;
    static const std::vector<Corrected> all = {
        // A name, an age, two guesses: the right one, 16, ends the inner
        // loop and the outer one spins on without a word.
        {1, {}, "Ann\n30\n5\n16\n",
         {"Please enter your name", "Please enter your age", "Now try to guess my age", "Enter your guess",
          "Enter your guess"},
         true},
        {2,
         {{1, "missing 'void main()' at the beginning", 6, "void main()\n{", C::Before},
          {1, "opening and closing curly brackets", 20, "}", C::After}},
         "1999\n1999\n",
         {"Please enter your car's model number", "When did you buy your car? ", "Your car is an original!",
          "If your model number is the same as the year you bought your car in then your car is an original"}},
        {3,
         {{1, "closed with */", 4, "   using the equation A=w*h        */"},
          {2, "<iostream.h>", 6, "#include<iostream.h>"},
          {3, "missing a ';' at the end", 11, "endl;"},
          {4, "double quotes around 'Width='", 13, "\tcout << \"Width=\" << 5 << endl;"},
          {5, "closing double quote around 'Area='", 15, "\tcout << \"Area=\" << 5*5 << endl;"}},
         "",
         {"Calculates the area of a rectangle\n\n", "Width=5\n", "Height=5\n", "Area=25\n"}},
        {4,
         {{1, "'int i, sum=0; int n=100'", 7, "\tint i, sum=0; int n=100;"},
          {2, "'for (i=1;i<=n;i++)'", 9, "\tfor (i=1;i<=n;i++)"}},
         "",
         {"The sum of the integers from 1 to 100 is: 5050\n"}},
        {5,
         {{1, "'cout' should be 'cout <<'", 12, "\tcout << \"Enter n1\" << endl;"},
          {1, "'cin' should be 'cin >>'", 13, "\tcin >> n1;"},
          {1, "'cout' should be 'cout <<'", 15, "\tcout << \"Enter n2\" << endl;"},
          {1, "'cin' should be 'cin >>'", 16, "\tcin >> n2;"},
          {1, "'cout' should be 'cout <<'", 20, "\tcout << \"Sum is: \" << sum;"},
          {2, "'sum=n1+n2'", 18, "\tsum=n1+n2;"}},
         "5\n7\n",
         {"Enter n1\n", "Enter n2\n", "Sum is: 12"}},
    };
    return all;
}

// The listing with the corrections made, line numbers as in the box
// before any of them.
QString corrected(const QString &listing, std::vector<Correction> corrections)
{
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    std::stable_sort(corrections.begin(), corrections.end(),
                     [](const Correction &a, const Correction &b) { return a.line > b.line; });
    for (const Correction &c : corrections) {
        const QStringList text = QString::fromLatin1(c.text).split(u'\n');
        const qsizetype at = c.line - 1;
        if (c.where == Correction::Replace)
            lines.removeAt(at);
        const qsizetype to = c.where == Correction::After ? at + 1 : at;
        for (qsizetype k = text.size() - 1; k >= 0; --k)
            lines.insert(to, text[k]);
    }
    return lines.join(QStringLiteral("\r\n"));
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
        for (const Correction &c : ex.corrections) {
            QVERIFY(c.finding >= 1 && std::size_t(c.finding) <= page.findings.size());
            QVERIFY2(QString::fromLatin1(page.findings[std::size_t(c.finding - 1)]).contains(QLatin1String(c.quote)),
                     qPrintable(QStringLiteral("finding %1 does not say: %2").arg(c.finding).arg(QLatin1String(c.quote))));
        }
        const QString shown = QString::fromLatin1(page.listing);
        const QString fixed = corrected(shown, ex.corrections);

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
