// Checking a fix of a spot-the-error exercise, driven as a learner does:
// Ctrl+F5 or "Check My Fix" in the listing box's menu, the report in the
// box's console, Stop and Check Again there. Real compiles and runs with
// the system's compiler. Each case makes its scratch folders under a
// temporary folder of its own, so that what a check leaves behind shows.
#include "support/exercise_fixes.h"
#include "support/testsupport.h"

#include "content/checks.h"
#include "run/prepared_compile.h"
#include "run/check_console.h"
#include "run/compiler.h"
#include "run/console_window.h"
#include "shell/program.h"
#include "shell/screen.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>

using S = ScreenId;
using testing::Correction;

namespace {

QStringList linesOf(const QPlainTextEdit *view)
{
    QStringList l = view->toPlainText().split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The check's console of exercise `n`, as the learner sees it.
struct CheckView {
    run::ConsoleWindow *window = nullptr;
    QPlainTextEdit *output = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *again = nullptr;

    QStringList lines() const { return linesOf(output); }
    QString last() const { return lines().value(lines().size() - 1); }
    bool finished() const
    {
        const QString l = last();
        return l.startsWith(QLatin1String("Fixed: ")) || l.startsWith(QLatin1String("Not yet: "))
            || l == QLatin1String("Program stopped.");
    }
};

CheckView checkView(const QString &title)
{
    CheckView v;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<run::ConsoleWindow *>(w); c && c->isVisible() && c->windowTitle() == title)
            v.window = c;
    if (!v.window)
        return v;
    v.output = testing::accessibleChild<QPlainTextEdit>(v.window, QStringLiteral("Output"));
    v.stop = testing::accessibleChild<QPushButton>(v.window, QStringLiteral("Stop"));
    v.again = testing::accessibleChild<QPushButton>(v.window, QStringLiteral("Check Again"));
    return v;
}

// How an edited listing reads: the exercise with some corrections made,
// or a program of its own.
struct Edit {
    std::vector<Correction> corrections;
    const char *program = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class CheckTest : public QObject
{
    Q_OBJECT
private:
    testing::ListingCases m_cases;

    ui::TextBox *openExercise(int n) { return m_cases.openListing(S::Pitfalls1, n); }

    // Presses Ctrl+F5 in the box and waits for the check's last line.
    CheckView check(ui::TextBox *box, int n)
    {
        QTest::keyClick(box, Qt::Key_F5, Qt::ControlModifier);
        CheckView v = checkView(QStringLiteral("Exercise %1 - Check").arg(n));
        if (v.output && !QTest::qWaitFor([&] { return v.finished(); }, testing::kRunTimeout))
            qWarning("the check did not end in time");
        return v;
    }

private slots:
    void initTestCase() { QVERIFY2(m_cases.setUp(), "these tests need a C++ compiler on the PATH"); }
    void cleanupTestCase() { m_cases.tearDown(); }
    void init() { QVERIFY(m_cases.beginCase()); }
    void cleanup() { m_cases.endCase(); }

    // The five exercise boxes, and only they, offer "Check My Fix" with
    // Ctrl+F5, shown in their menu after Step Through.
    void entryOnExercisesOnly()
    {
        Program p;
        p.start();
        int boxes = 0;
        testing::forEachTextBox(p, [&](S screen, ui::TextBox *box, bool) {
            const int checks = testing::entriesOn(box, QStringLiteral("Check My &Fix"), QKeySequence(Qt::CTRL | Qt::Key_F5));
            QCOMPARE(checks, screen == S::Pitfalls1 ? 1 : 0);
            boxes += checks;
        });
        QCOMPARE(boxes, 5);

        ui::TextBox *box = testing::openListing(p, S::Pitfalls1, 3);
        QVERIFY(box);
        QMenu *menu = testing::contextMenu(box);
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        const qsizetype step = texts.indexOf(QStringLiteral("&Step Through"));
        QVERIFY2(step >= 0, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.value(step + 1), QStringLiteral("Check My &Fix"));
        QCOMPARE(menu->actions().at(step + 1)->shortcut().toString(QKeySequence::NativeText),
                 QKeySequence(Qt::CTRL | Qt::Key_F5).toString(QKeySequence::NativeText));
        menu->close();
    }

    void reports_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("shows"); // lines of the report, in this order
        QTest::addColumn<QString>("verdict");

        const QString noCompile = QStringLiteral("Not yet: the program does not compile.");
        // As shown: exercise 1 runs into the time limit, the others do not build.
        QTest::newRow("1 as shown") << 1 << Edit{}
                                    << QStringList{QStringLiteral("Case 1 of 4: failed"),
                                                   QStringLiteral("Difference: the program did not finish within 5 seconds"),
                                                   QStringLiteral("Case 2 of 4: not run, since the program did not finish case 1")}
                                    << QStringLiteral("Not yet: 0 of 4 cases pass.");
        for (int n = 2; n <= 5; ++n)
            QTest::addRow("%d as shown", n) << n << Edit{} << QStringList{QStringLiteral("Exercise %1:").arg(n)}
                                            << noCompile;
        const int counts[] = {4, 4, 3, 3, 4};
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("%d fixed", n) << n << Edit{testing::fixOf(n)}
                                         << QStringList{QStringLiteral("Case 1 of %1: passed").arg(counts[n - 1]),
                                                        QStringLiteral("Case %1 of %1 (hidden): passed").arg(counts[n - 1])}
                                         << QStringLiteral("Fixed: all %1 cases pass.").arg(counts[n - 1]);

        // Exercise 4 with its first finding put right: the loop does
        // nothing, and the sum is the one addition after it.
        QTest::newRow("4, first finding only")
            << 4 << Edit{{testing::findingCorrections(4).front()}}
            << QStringList{QStringLiteral("Case 1 of 3: failed"), QStringLiteral("Input:"), QStringLiteral("  (none)"),
                           QStringLiteral("Expected output:"),
                           QStringLiteral("  The sum of the integers from 1 to 100 is: 5050"),
                           QStringLiteral("Your program printed:"),
                           QStringLiteral("  The sum of the integers from 1 to 100 is: 101"),
                           QStringLiteral("Difference: line 1: expected 5050, got 101"),
                           QStringLiteral("Case 3 of 3 (hidden): failed")}
            << QStringLiteral("Not yet: 0 of 3 cases pass.");

        // The right numbers, but the last line is not ended.
        std::vector<Correction> noNewline = testing::fixOf(3);
        noNewline.back().text = "\tcout << \"Area=\" << 5*5;";
        QTest::newRow("3, no newline at the end")
            << 3 << Edit{noNewline}
            << QStringList{QStringLiteral("Case 1 of 3: failed"), QStringLiteral("  Area=25"),
                           QStringLiteral("Difference: a newline is missing at the end")}
            << QStringLiteral("Not yet: 0 of 3 cases pass.");

        // The shown cases' answers looked up, not computed: the hidden
        // case finds it out.
        QTest::newRow("5, answers of the shown cases")
            << 5
            << Edit{{},
                    "#include <iostream>\nusing namespace std;\nint main() {\n  int a, b;\n"
                    "  cout << \"Enter n1\" << endl; cin >> a;\n  cout << \"Enter n2\" << endl; cin >> b;\n"
                    "  if (a == 5) cout << \"Sum is: 12\";\n  else if (a == 100) cout << \"Sum is: 70\";\n"
                    "  else cout << \"Sum is: 0\";\n}\n"}
            << QStringList{QStringLiteral("Case 3 of 4: passed"), QStringLiteral("Case 4 of 4 (hidden): failed")}
            << QStringLiteral("Not yet: 3 of 4 cases pass.");

        // Reads nothing and prints the first case's answer: judged by its
        // output on every case.
        QTest::newRow("5, reads nothing")
            << 5
            << Edit{{}, "#include <iostream>\nint main() { std::cout << \"Enter n1\\nEnter n2\\nSum is: 12\"; }\n"}
            << QStringList{QStringLiteral("Case 1 of 4: passed"), QStringLiteral("Case 2 of 4: failed"),
                           QStringLiteral("Difference: line 3: expected 70, got 12")}
            << QStringLiteral("Not yet: 1 of 4 cases pass.");

        // Asks for a third number the cases never give.
        QTest::newRow("5, waits for more input")
            << 5
            << Edit{{}, "#include <iostream>\nint main() { int a, b, c; std::cin >> a >> b >> c;\n"
                        "  std::cout << \"Enter n1\\nEnter n2\\nSum is: \" << a + b; }\n"}
            << QStringList{QStringLiteral("Case 1 of 4: failed"),
                           QStringLiteral("Difference: the program waited for more input than the case gives")}
            << QStringLiteral("Not yet: 0 of 4 cases pass.");

        // A crash fails its case with Run's explanation.
        QTest::newRow("5, crashes")
            << 5
            << Edit{{}, "#include <iostream>\nint main() { int a, b; std::cin >> a >> b; int *p = nullptr;\n"
                        "  if (a == 5) *p = b; std::cout << \"Enter n1\\nEnter n2\\nSum is: \" << a + b; }\n"}
            << QStringList{QStringLiteral("Case 1 of 4: failed"), QStringLiteral("Explanation: "),
                           QStringLiteral("Program ended by signal 6 (SIGABRT)."),
                           QStringLiteral("Case 2 of 4: passed")}
            << QStringLiteral("Not yet: 3 of 4 cases pass.");
    }

    void reports()
    {
        QFETCH(int, exercise);
        QFETCH(Edit, edit);
        QFETCH(QStringList, shows);
        QFETCH(QString, verdict);

        ui::TextBox *box = openExercise(exercise);
        QVERIFY(box);
        if (edit.program)
            box->setPlainText(QString::fromLatin1(edit.program));
        else if (!edit.corrections.empty())
            box->setPlainText(testing::correctedListing(exercise, edit.corrections));
        CheckView v = check(box, exercise);
        QVERIFY2(v.output, "no console titled \"Exercise N - Check\"");
        QVERIFY2(v.finished(), qPrintable(v.output->toPlainText()));
        QVERIFY2(v.last() == verdict, qPrintable(v.output->toPlainText().right(900)));
        // Each line shows, in order (a line that starts with one counts).
        const QStringList lines = v.lines();
        qsizetype at = 0;
        for (const QString &want : shows) {
            while (at < lines.size() && !lines[at].startsWith(want))
                ++at;
            QVERIFY2(at < lines.size(), qPrintable(QStringLiteral("missing [%1] in:\n%2").arg(want, lines.join(u'\n'))));
            ++at;
        }
        // A hidden case never shows its input or output.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String("(hidden)")))
                QVERIFY(i + 1 == lines.size() || lines[i + 1].startsWith(QLatin1String("Case "))
                        || lines[i + 1] == verdict);
        QVERIFY(!v.stop->isEnabled());
    }

    // A learner checks, reads the difference, puts the line right and
    // checks again: the same console reports the edited text as fixed.
    void checkAgainAfterTheFix()
    {
        ui::TextBox *box = openExercise(4);
        QVERIFY(box);
        box->setPlainText(testing::correctedListing(4, {testing::findingCorrections(4).front()}));
        CheckView v = check(box, 4);
        QVERIFY(v.output && v.again);
        QCOMPARE(v.last(), QStringLiteral("Not yet: 0 of 3 cases pass."));
        v.window->resize(620, 560);
        testing::settle();
        v.output->verticalScrollBar()->setValue(0);
        const QPixmap failed = v.window->grab();

        box->setPlainText(testing::correctedListing(4, testing::fixOf(4)));
        QTest::mouseClick(v.again, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return v.last().startsWith(QLatin1String("Fixed: ")); }, testing::kRunTimeout));
        QCOMPARE(checkView(QStringLiteral("Exercise 4 - Check")).window, v.window);
        QVERIFY(!v.output->toPlainText().contains(QLatin1String("failed")));

        // The README's picture: the console after the failed check and
        // after the passed one, side by side.
        const QByteArray shot = qgetenv("TAVRIN_CHECK_SHOT");
        if (!shot.isEmpty()) {
            testing::settle();
            const QPixmap passed = v.window->grab();
            QPixmap both(failed.width() + passed.width() + 12, std::max(failed.height(), passed.height()));
            both.fill(Qt::white);
            QPainter p(&both);
            p.drawPixmap(0, 0, failed);
            p.drawPixmap(failed.width() + 12, 0, passed);
            p.end();
            QVERIFY(both.save(QFile::decodeName(shot)));
        }
    }

    // Stop ends a check at once, with the program it runs, and Check Again
    // starts it afresh.
    void stopDuringACheck()
    {
        ui::TextBox *box = openExercise(1);
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_F5, Qt::ControlModifier);
        CheckView v = checkView(QStringLiteral("Exercise 1 - Check"));
        QVERIFY(v.output && v.stop && v.again);
        // The first case's program spins in its endless loop.
        QVERIFY(QTest::qWaitFor([&] { return !testing::processesIn(m_cases.folders().current()).isEmpty()
                                             && v.output->toPlainText().contains(QLatin1String("Checking")); },
                                testing::kRunTimeout));
        QVERIFY(v.stop->isEnabled());
        QTest::mouseClick(v.stop, Qt::LeftButton);
        QTRY_COMPARE(v.last(), QStringLiteral("Program stopped."));
        QVERIFY(!v.output->toPlainText().contains(QLatin1String("Case 1 of 4")));
        QTRY_VERIFY(testing::processesIn(m_cases.folders().current()).isEmpty());
        QVERIFY(!v.stop->isEnabled());

        box->setPlainText(testing::correctedListing(1, testing::fixOf(1)));
        QTest::mouseClick(v.again, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return v.last().startsWith(QLatin1String("Fixed: ")); }, testing::kRunTimeout));
        QCOMPARE(v.last(), QStringLiteral("Fixed: all 4 cases pass."));
    }
};

QTEST_MAIN(CheckTest)
#include "tst_check.moc"
