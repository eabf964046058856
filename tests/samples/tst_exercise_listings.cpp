// The spot-the-error exercises are only honest if their answers are: each
// listing is handed to the system compiler through the same legacy shim
// as the samples. Exercise 1 must build (its fault is an endless loop, so
// it is never run); exercises 2 to 5 must be refused, and for the error
// that their first finding names, on the line that finding concerns.
#include "legacy_compiler.h"

#include "content/exercises.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class ExerciseListings : public QObject
{
    Q_OBJECT

    LegacyCompiler m_compiler;
    using Result = LegacyCompiler::Result;

    // Compiles and links the listing exactly as the program shows it.
    Result compile(int exercise)
    {
        return m_compiler.compile(QByteArray(exercises::exercisePages().at(std::size_t(exercise - 1)).listing),
                                  QStringLiteral("exercise%1").arg(exercise));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_compiler.prepare());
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
        // g++ quotes names with typographic quotes in a UTF-8 locale.
        QString out = r.output;
        out.replace(QChar(0x2018), u'\'').replace(QChar(0x2019), u'\'');
        const QRegularExpression expected(QStringLiteral("exercise%1\\.cpp:%2:\\d+: error: %3")
                                              .arg(exercise)
                                              .arg(line)
                                              .arg(diagnostic));
        QVERIFY2(expected.match(out).hasMatch(),
                 qPrintable(QStringLiteral("expected [%1] in:\n%2").arg(expected.pattern(), out)));
    }
};

QTEST_GUILESS_MAIN(ExerciseListings)
#include "tst_exercise_listings.moc"
