// The spot-the-error exercises are only honest if their answers are: each
// listing is handed to g++ through the recipe Run uses, as the samples are,
// and its standard form ("Copy as Standard C++") to g++ and clang++ with
// no shim at all. Exercise 1 must build (its fault is an endless loop, so
// it is never run); exercises 2 to 5 must be refused, and for the error
// that their first finding names, on the line that finding concerns.
#include "sample_compiler.h"

#include "content/exercises.h"
#include "run/standard_form.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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
