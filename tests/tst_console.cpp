// Running a listing from its box, driven as a learner does: F5 or the
// context menu's Run, the console's Input, Stop and Run Again, activating
// a compiler message. Real compiles with the system's compiler. Scratch
// folders are made under a temporary folder of this test's own, so that
// what a run leaves behind (folders, processes working in them) shows.
#include "support/testsupport.h"

#include "run/prepared_compile.h"
#include "run/compiler.h"
#include "run/console_window.h"
#include "run/run_session.h"
#include "run/scratch_folder.h"
#include "shell/program.h"
#include "shell/tabbed_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <memory>

using S = ScreenId;

namespace {

const QString kRun = QStringLiteral("&Run");
const QString kNoCompiler = QStringLiteral("Run (no C++ compiler found)");

// A console as the learner sees it.
struct Console {
    run::ConsoleWindow *window = nullptr;
    QPlainTextEdit *output = nullptr;
    QLineEdit *input = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *runAgain = nullptr;

    QStringList lines() const
    {
        QStringList l = output->toPlainText().split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    QString last() const { return lines().value(lines().size() - 1); }
    bool finished() const { return last().startsWith(QLatin1String("Program ")) || last() == "Compilation failed."; }
    void type(const QString &line) const
    {
        QTest::keyClicks(input, line);
        QTest::keyClick(input, Qt::Key_Return);
    }
};

QList<run::ConsoleWindow *> consoles(const QString &title)
{
    QList<run::ConsoleWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<run::ConsoleWindow *>(w); c && c->windowTitle() == title)
            out << c;
    return out;
}

Console console(const QString &title)
{
    Console c;
    const auto all = consoles(title);
    if (all.size() != 1)
        return c;
    c.window = all.first();
    c.output = testing::accessibleChild<QPlainTextEdit>(c.window, QStringLiteral("Output"));
    c.input = testing::accessibleChild<QLineEdit>(c.window, QStringLiteral("Input"));
    c.stop = testing::accessibleChild<QPushButton>(c.window, QStringLiteral("Stop"));
    c.runAgain = testing::accessibleChild<QPushButton>(c.window, QStringLiteral("Run Again"));
    return c;
}

QStringList entries(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class ConsoleTest : public QObject
{
    Q_OBJECT
private:
    testing::ListingCases m_cases;

    ui::TextBox *openListing(S screen, int tab) { return m_cases.openListing(screen, tab); }
    void focus(ui::TextBox *box) { m_cases.focus(box); }

    // Presses F5 in the box and waits for its console.
    Console pressF5(ui::TextBox *box, const QString &title)
    {
        QTest::keyClick(box, Qt::Key_F5);
        Console c = console(title);
        return c;
    }

    // Waits until the transcript shows `text`, or the run's status line.
    static bool waitFor(const Console &c, const QString &text)
    {
        return QTest::qWaitFor([&] { return c.output->toPlainText().contains(text); }, 20000);
    }
    static bool waitUntilFinished(const Console &c)
    {
        return QTest::qWaitFor([&] { return c.finished(); }, 30000);
    }

    void verifyAllGone() { m_cases.folders().verifyAllGone(); }

private slots:
    void initTestCase() { QVERIFY2(m_cases.setUp(), "these tests need a C++ compiler on the PATH"); }
    void cleanupTestCase() { m_cases.tearDown(); }
    void init() { QVERIFY(m_cases.beginCase()); }
    // Whatever a case did, nothing of its runs outlives Tavrin.
    void cleanup() { m_cases.endCase(); }

    // A topic listing runs as written (pre-standard code included), takes
    // its input line by line from the Input field and ends on its status.
    void topicListingWithInput()
    {
        ui::TextBox *box = openListing(S::Topic1, 5);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("While 5 - Run"));
        QVERIFY(c.window && c.output && c.input && c.stop && c.runAgain);
        QVERIFY(c.window->isVisible());
        QVERIFY(c.window->isWindow());
        QVERIFY(!c.window->isModal());

        QVERIFY2(waitFor(c, QStringLiteral("Please enter starting number")), qPrintable(c.output->toPlainText()));
        QTRY_COMPARE(QApplication::focusWidget(), c.input);
        c.type(QStringLiteral("1"));
        QVERIFY2(waitFor(c, QStringLiteral("Please enter stopping number")), qPrintable(c.output->toPlainText()));
        c.type(QStringLiteral("5"));
        QVERIFY2(waitFor(c, QStringLiteral("Please enter increment value")), qPrintable(c.output->toPlainText()));
        c.type(QStringLiteral("2"));
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));

        const QStringList lines = c.lines();
        QVERIFY2(lines.value(0).contains(QLatin1String("While 5")), qPrintable(lines.value(0)));
        QCOMPARE(lines.mid(1), (QStringList{"Please enter starting number", "1", "Please enter stopping number", "5",
                                            "Please enter increment value", "2", "", "1", "3", "5",
                                            "Program finished with exit code 0."}));
        QVERIFY(!c.stop->isEnabled());
        QVERIFY(!c.input->isEnabled());
        QVERIFY(c.runAgain->isEnabled());
    }

    // A screen reader reads every part of the console.
    void consoleIsReadable()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        struct Expected {
            QWidget *widget;
            QString name;
            QAccessible::Role role;
        };
        for (const Expected &e : {Expected{c.output, "Output", QAccessible::EditableText},
                                  Expected{c.input, "Input", QAccessible::EditableText},
                                  Expected{c.stop, "Stop", QAccessible::Button},
                                  Expected{c.runAgain, "Run Again", QAccessible::Button}}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(e.widget);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), e.name);
            QCOMPARE(a->role(), e.role);
        }
        QAccessibleInterface *out = QAccessible::queryAccessibleInterface(c.output);
        QVERIFY(out->textInterface());
        QVERIFY(out->textInterface()->text(0, out->textInterface()->characterCount()).contains(u"50\n"));
    }

    // Run compiles what the box holds now; a second run reuses the console
    // and shows that run alone.
    void runsTheEditedText()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("#include <iostream>"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("int main() { std::cout << \"edited\"; return 3; }"));

        QMenu *menu = testing::contextMenu(box);
        QVERIFY(menu);
        const QStringList items = entries(menu);
        // Run heads the menu; Step Through follows it.
        QCOMPARE(items.mid(0, 3), (QStringList{kRun, "&Step Through", "-"}));
        QAction *run = menu->actions().first();
        QVERIFY(run->isEnabled());
        QCOMPARE(run->shortcut(), QKeySequence(Qt::Key_F5));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(run).center());

        Console c = console(QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        QCOMPARE(c.lines().mid(1), (QStringList{"edited", "Program finished with exit code 3."}));

        // Another edit, run again from the box: the same console, this run only.
        focus(box);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("return 4; }"));
        QTest::keyClick(box, Qt::Key_F5);
        QCOMPARE(consoles(QStringLiteral("While 1 - Run")).size(), 1);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        QCOMPARE(c.lines().mid(1), (QStringList{"edited", "Program finished with exit code 4."}));
    }

    // A compiler message names the listing by its caption and the line as
    // numbered in the box; activating it takes the box's cursor there.
    void messageLeadsToTheLine_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("double-click") << true;
        QTest::newRow("Enter") << false;
    }
    void messageLeadsToTheLine()
    {
        QFETCH(bool, byDoubleClick);
        ui::TextBox *box = openListing(S::Pitfalls1, 2);
        QVERIFY(box);
        box->moveCursor(QTextCursor::End);
        Console c = pressF5(box, QStringLiteral("Exercise 2 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        QCOMPARE(c.last(), QStringLiteral("Compilation failed."));
        QVERIFY(!c.output->toPlainText().contains(m_cases.folders().current()));

        QTextBlock line;
        for (QTextBlock b = c.output->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(QLatin1String("Exercise 2:6:"))) {
                line = b;
                break;
            }
        }
        QVERIFY2(line.isValid(), qPrintable(c.output->toPlainText()));
        QCOMPARE_NE(box->textCursor().blockNumber(), 5);

        if (byDoubleClick) {
            QTextCursor at(line);
            at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
            // The learner scrolls the message into view first.
            c.output->setTextCursor(at);
            QVERIFY(c.output->viewport()->rect().contains(c.output->cursorRect(at)));
            QTest::mouseDClick(c.output->viewport(), Qt::LeftButton, {}, c.output->cursorRect(at).center());
        } else {
            // The keyboard is in the transcript, on the first message that
            // names a line: line 6 is the first one wrong.
            QCOMPARE(QApplication::focusWidget(), c.output);
            QCOMPARE(c.output->textCursor().block(), line);
            QTest::keyClick(c.output, Qt::Key_Return);
        }
        QCOMPARE(box->textCursor().blockNumber(), 5);
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
    }

    // After a failed build the first message naming a line is in view,
    // however many came after it: the first error is the one to read.
    void firstErrorInView()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        box->selectAll();
        QStringList lines{QStringLiteral("int main()"), QStringLiteral("{")};
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("x%1 = 1;").arg(i);
        lines << QStringLiteral("}");
        for (const QString &l : std::as_const(lines)) {
            QTest::keyClicks(box, l);
            QTest::keyClick(box, Qt::Key_Return);
        }
        Console c = pressF5(box, QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        QCOMPARE(c.last(), QStringLiteral("Compilation failed."));
        QVERIFY(c.output->verticalScrollBar()->maximum() > 0); // more than the view holds
        QVERIFY2(c.output->textCursor().block().text().startsWith(QLatin1String("While 1:3:")),
                 qPrintable(c.output->textCursor().block().text()));
        QVERIFY(c.output->viewport()->rect().contains(c.output->cursorRect()));
    }

    // An exercise's messages get their explanations in plain words, each
    // under the message it explains, in a face and colour of their own and
    // read by a screen reader as ordinary text of the transcript.
    void explanationsInTheirOwnStyle()
    {
        ui::TextBox *box = openListing(S::Pitfalls1, 4);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("Exercise 4 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        QCOMPARE(c.last(), QStringLiteral("Compilation failed."));

        const auto formatOf = [](const QTextBlock &b) {
            QTextCursor at(b);
            at.movePosition(QTextCursor::Right);
            return at.charFormat();
        };
        QTextBlock message;
        QList<QTextBlock> explanations;
        for (QTextBlock b = c.output->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(QLatin1String("Explanation: ")))
                explanations << b;
            else if (!message.isValid() && b.text().startsWith(QLatin1String("Exercise 4:")))
                message = b;
        }
        QVERIFY2(message.isValid() && explanations.size() >= 2, qPrintable(c.output->toPlainText()));
        // 'n' is used on line 7 without a declaration; Enter on that
        // explanation takes the box's cursor there, as on a message.
        const auto undeclared = std::find_if(explanations.begin(), explanations.end(), [](const QTextBlock &b) {
            return b.text().contains(QLatin1String("'n' used on line 7"));
        });
        QVERIFY2(undeclared != explanations.end(), qPrintable(c.output->toPlainText()));
        QCOMPARE_NE(box->textCursor().blockNumber(), 6);
        c.output->setFocus(Qt::OtherFocusReason);
        c.output->setTextCursor(QTextCursor(*undeclared));
        QTest::keyClick(c.output, Qt::Key_Return);
        QCOMPARE(box->textCursor().blockNumber(), 6);

        const QTextCharFormat compiler = formatOf(message);
        QVERIFY(QFontInfo(compiler.font()).fixedPitch());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.output);
        QVERIFY(a && a->textInterface());
        const QString read = a->textInterface()->text(0, a->textInterface()->characterCount());
        for (const QTextBlock &b : std::as_const(explanations)) {
            const QTextCharFormat f = formatOf(b);
            QVERIFY(f.hasProperty(QTextFormat::ForegroundBrush));
            QCOMPARE_NE(f.foreground().color(), compiler.foreground().color());
            QCOMPARE_NE(f.foreground().color(), c.output->palette().color(QPalette::Text));
            QVERIFY(!QFontInfo(f.font()).fixedPitch());
            // Right under the lines of a message, never under another explanation.
            QVERIFY(b.previous().isValid() && !b.previous().text().startsWith(QLatin1String("Explanation: ")));
            QVERIFY(read.contains(b.text()));
        }

        // The README's picture of the console: the whole transcript in view.
        const QByteArray shot = qgetenv("TAVRIN_CONSOLE_SHOT");
        if (!shot.isEmpty()) {
            c.window->resize(760, 620);
            testing::settle();
            c.output->verticalScrollBar()->setValue(0);
            QVERIFY(c.window->grab().save(QFile::decodeName(shot)));
        }
    }

    // A fault the run-time checks catch: the program's output, one line
    // naming the box and the line, the explanation in plain words, and
    // the status of a crash; Enter on the explanation leads to the line.
    void runTimeFaultInPlainWords()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        box->setPlainText(QStringLiteral(
            "#include <iostream>\nusing namespace std;\n\nint main()\n{\n\tint marks[5] = {50, 60, 70, 80, 90};\n"
            "\tint total = 0;\n\n\tfor (int i = 0; i <= 5; i++)\n\t\ttotal = total + marks[i];\n\n"
            "\tcout << \"Total: \" << total << endl;\n\treturn 0;\n}\n"));
        Console c = pressF5(box, QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        const QString text = c.output->toPlainText();
        QCOMPARE(c.last(), QStringLiteral("Program ended by signal 6 (SIGABRT)."));
        QVERIFY2(text.contains(QLatin1String("Explanation: line 10 reads marks[5], but marks has 5 elements, numbered 0 to 4.")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Sanitizer")) && !text.contains(QLatin1String("listing.cpp")), qPrintable(text));
        QTextBlock explanation;
        for (QTextBlock b = c.output->document()->begin(); b.isValid(); b = b.next())
            if (b.text().startsWith(QLatin1String("Explanation: ")))
                explanation = b;
        QVERIFY(explanation.isValid());
        c.output->setFocus(Qt::OtherFocusReason);
        c.output->setTextCursor(QTextCursor(explanation));
        QTest::keyClick(c.output, Qt::Key_Return);
        QCOMPARE(box->textCursor().blockNumber(), 9);

        // The README's picture of a checked run.
        const QByteArray shot = qgetenv("TAVRIN_FAULT_SHOT");
        if (!shot.isEmpty()) {
            c.window->resize(760, 420);
            testing::settle();
            c.output->verticalScrollBar()->setValue(0);
            QVERIFY(c.window->grab().save(QFile::decodeName(shot)));
        }
    }

    // A program that never ends (exercise 1 once the guess is right) ends on
    // Stop, with nothing left running.
    void stopEndsASpinningProgram()
    {
        ui::TextBox *box = openListing(S::Pitfalls1, 1);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("Exercise 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitFor(c, QStringLiteral("Please enter your name")), qPrintable(c.output->toPlainText()));
        c.type(QStringLiteral("Ann"));
        QVERIFY2(waitFor(c, QStringLiteral("Please enter your age")), qPrintable(c.output->toPlainText()));
        c.type(QStringLiteral("30"));
        QVERIFY2(waitFor(c, QStringLiteral("Enter your guess")), qPrintable(c.output->toPlainText()));
        c.type(QStringLiteral("16"));
        QTest::qWait(200);
        QVERIFY(!c.finished());
        QVERIFY(c.stop->isEnabled());
        QVERIFY(!testing::processesIn(m_cases.folders().current()).isEmpty());

        QTest::mouseClick(c.stop, Qt::LeftButton);
        QTRY_COMPARE(c.last(), QStringLiteral("Program stopped."));
        QCOMPARE(c.lines().filter(QStringLiteral("Program ")).size(), 1);
        QTRY_VERIFY2(testing::processesIn(m_cases.folders().current()).isEmpty(), qPrintable(testing::processesIn(m_cases.folders().current()).join(u'\n')));
        QVERIFY(!c.stop->isEnabled());
    }

    // Output without end, on one endless line, stops at the cap while the
    // windows keep answering.
    void floodStopsAtTheCap()
    {
        ui::TextBox *box = openListing(S::Topic1, 2);
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("#include <iostream.h>"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("void main() { for (;;) cout << \"x\"; }"));

        // The event loop's pulse while the flood lasts.
        QElapsedTimer clock;
        qint64 lastTick = 0, longestGap = 0;
        QTimer pulse;
        pulse.setInterval(10);
        connect(&pulse, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });

        Console c = pressF5(box, QStringLiteral("While 2 - Run"));
        QVERIFY(c.window);
        QTRY_VERIFY_WITH_TIMEOUT(c.input->isEnabled(), 20000);
        clock.start();
        pulse.start();
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        pulse.stop();
        QCOMPARE(c.last(), QStringLiteral("Program stopped: too much output."));
        const qsizetype xs = c.output->toPlainText().count(u'x');
        QVERIFY2(xs > run::RunSession::kOutputLimit / 2 && xs <= run::RunSession::kOutputLimit, qPrintable(QString::number(xs)));
        // No pause a learner would take for a freeze.
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    }

    // Closing the console, or the frame, while the compiler or the program
    // runs ends them and removes the scratch folder; the frame's close still
    // ends Tavrin with a console open.
    void closingEndsEverything_data()
    {
        QTest::addColumn<bool>("midRun");
        QTest::addColumn<bool>("closeFrame");
        QTest::newRow("console closed mid-compile") << false << false;
        QTest::newRow("console closed mid-run") << true << false;
        QTest::newRow("frame closed mid-compile") << false << true;
        QTest::newRow("frame closed mid-run") << true << true;
    }
    void closingEndsEverything()
    {
        QFETCH(bool, midRun);
        QFETCH(bool, closeFrame);
        ui::TextBox *box = openListing(S::Pitfalls1, 1);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("Exercise 1 - Run"));
        QVERIFY(c.window);
        if (midRun)
            QVERIFY2(waitFor(c, QStringLiteral("Please enter your name")), qPrintable(c.output->toPlainText()));
        else
            QTRY_VERIFY(!testing::processesIn(m_cases.folders().current()).isEmpty());
        QVERIFY(!c.finished());
        QVERIFY(!m_cases.folders().entries().isEmpty());

        QPointer<run::ConsoleWindow> window = c.window;
        if (closeFrame) {
            // The learner closes the frame while Tavrin runs as usual: the
            // application ends although a console was open.
            QTimer::singleShot(0, &m_cases.program().frame(), [this] { m_cases.program().frame().close(); });
            QTimer hang;
            hang.setSingleShot(true);
            connect(&hang, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
            hang.start(20000);
            QCOMPARE(QCoreApplication::exec(), 0);
        } else {
            QVERIFY(window->close());
        }
        // Ended at once, before the event loop turns again; the folders
        // go in the background.
        run::waitForScratchRemovals();
        QVERIFY2(m_cases.folders().entries().isEmpty(), qPrintable(m_cases.folders().entries().join(u' ')));
        QTRY_VERIFY2(testing::processesIn(m_cases.folders().current()).isEmpty(), qPrintable(testing::processesIn(m_cases.folders().current()).join(u'\n')));
        testing::settle();
        QVERIFY(!window);
    }

    // F5 straight after closing the console, before it is gone, opens a
    // new console that runs, rather than reusing the one going.
    void runRightAfterClosing()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        Console c = pressF5(box, QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        focus(box);
        QPointer<run::ConsoleWindow> closed = c.window;
        QVERIFY(closed->close());
        QTest::keyClick(box, Qt::Key_F5);
        testing::settle();
        QVERIFY(!closed);
        Console again = console(QStringLiteral("While 1 - Run"));
        QVERIFY(again.window && again.window->isVisible());
        QVERIFY2(waitUntilFinished(again), qPrintable(again.output->toPlainText()));
    }

    // With no compiler on the PATH the entry stays, greyed and saying why,
    // and F5 tells the learner in a message box.
    void withoutACompiler()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", QFile::encodeName(empty.path()));
        run::forgetCompilerSearch();
        const auto restore = [&] {
            qputenv("PATH", path);
            run::forgetCompilerSearch();
        };
        auto guard = qScopeGuard(restore);

        QTest::keyClick(box, Qt::Key_F5);
        QCOMPARE(m_cases.messages().messages.size(), std::size_t(1));
        QCOMPARE(m_cases.messages().messages[0].title, QStringLiteral("Tavrin"));
        QVERIFY(m_cases.messages().messages[0].text.contains(QLatin1String("No C++ compiler")));
        QVERIFY(consoles(QStringLiteral("While 1 - Run")).isEmpty());

        QMenu *menu = testing::contextMenu(box);
        QVERIFY(menu);
        QCOMPARE(entries(menu).mid(0, 1), (QStringList{kNoCompiler}));
        QCOMPARE(entries(menu).at(2), QStringLiteral("-"));
        QVERIFY(!menu->actions().first()->isEnabled());
        menu->close();

        // A compiler installed meanwhile is found next time.
        guard.dismiss();
        restore();
        menu = testing::contextMenu(box);
        QVERIFY(menu);
        QCOMPARE(entries(menu).value(0), kRun);
        QVERIFY(menu->actions().first()->isEnabled());
        menu->close();

        // The compiler gone while a console is open: Run Again says so too.
        focus(box);
        Console c = pressF5(box, QStringLiteral("While 1 - Run"));
        QVERIFY(c.window);
        QVERIFY2(waitUntilFinished(c), qPrintable(c.output->toPlainText()));
        const QString transcript = c.output->toPlainText();
        qputenv("PATH", QFile::encodeName(empty.path()));
        run::forgetCompilerSearch();
        m_cases.messages().clear();
        QTest::mouseClick(c.runAgain, Qt::LeftButton);
        QCOMPARE(m_cases.messages().messages.size(), std::size_t(1));
        QVERIFY(m_cases.messages().messages[0].text.contains(QLatin1String("No C++ compiler")));
        QCOMPARE(c.output->toPlainText(), transcript);
        restore();
    }

    // Run is on every listing box, the 37 topic listings and the five
    // exercises, and on no other text box.
    void runOnEveryListingOnly()
    {
        Program p;
        p.start();
        int listings = 0;
        testing::forEachTextBox(p, [&](S, ui::TextBox *box, bool isListing) {
            QCOMPARE(testing::entriesOn(box, kRun, QKeySequence(Qt::Key_F5)), isListing ? 1 : 0);
            listings += isListing;
        });
        QCOMPARE(listings, 42);
    }

    // The console opens beside the frame: right where there is room, else
    // left, else inside the screen at its right edge.
    void opensBesideTheFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1040);
        QTest::newRow("right") << QRect(760, 340, 400, 380) << QPoint(1160, 340);
        QTest::newRow("left") << QRect(1400, 340, 400, 380) << QPoint(900, 340);
        QTest::newRow("neither") << QRect(0, 0, 1700, 380) << QPoint(1420, 0);
        QTest::newRow("low frame") << QRect(760, 900, 400, 380) << QPoint(1160, 640);
    }
    void opensBesideTheFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(run::besideFrame(frame, QSize(500, 400), QRect(0, 0, 1920, 1040)), expected);
    }
};

QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
