// The spot-the-error exercises are only honest if their answers are: each
// listing is handed to the system compiler through the same legacy shim
// as the samples. Exercise 1 must build (its fault is an endless loop, so
// it is never run); exercises 2 to 5 must be refused, and for the error
// that their first finding names, on the line that finding concerns.
#include "content/exercises.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class ExerciseListings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_entryObject;

    struct Result {
        bool ok = false;
        QString output;
        QString binary;
    };

    // Compiles and links the listing exactly as the program shows it.
    Result compile(int exercise)
    {
        Result r;
        const QString base = m_dir.filePath(QStringLiteral("exercise%1").arg(exercise));
        QFile src(base + QStringLiteral(".cpp"));
        const QByteArray bytes(exercises::exercisePages().at(std::size_t(exercise - 1)).listing);
        if (!src.open(QIODevice::WriteOnly) || src.write(bytes) != bytes.size())
            return r;
        src.close();
        QProcess cc;
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start(QStringLiteral(SAMPLE_CXX),
                 {QStringLiteral("-std=c++17"), QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-color"),
                  QStringLiteral("-I"), QStringLiteral(SAMPLE_SHIM_DIR), QStringLiteral("-include"),
                  QStringLiteral(SAMPLE_SHIM_DIR "/legacy_main.h"), src.fileName(), m_entryObject,
                  QStringLiteral("-o"), base});
        cc.waitForFinished(120000);
        r.output = QString::fromLocal8Bit(cc.readAll());
        r.ok = cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
        r.binary = base;
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(exercises::exercisePages().size(), std::size_t(5));
        m_entryObject = m_dir.filePath(QStringLiteral("legacy_entry.o"));
        QProcess cc;
        cc.start(QStringLiteral(SAMPLE_CXX), {QStringLiteral("-c"), QStringLiteral(SAMPLE_SHIM_DIR "/legacy_entry.cpp"),
                                              QStringLiteral("-o"), m_entryObject});
        QVERIFY(cc.waitForFinished(60000));
        QCOMPARE(cc.exitCode(), 0);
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
