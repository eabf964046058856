// Stepping through a listing from its box, as a learner does: F10 or the
// context menu's Step Through, the buttons the box's console shows for it
// and the same keys in the box, its Position, Variables and Call Stack, the lit line in the
// box. Real compiles, real gdb. Scratch folders go to a temporary folder
// of this test's own, so that what a session leaves behind shows.
#include "support/testsupport.h"

#include "run/compiler.h"
#include "shell/program.h"
#include "shell/tabbed_screen.h"
#include "step/debugger.h"
#include "run/console_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

using S = ScreenId;

namespace {

// The console stepping through a listing, as the learner sees it.
struct View {
    run::ConsoleWindow *window = nullptr;
    QLabel *position = nullptr;
    QTreeWidget *variables = nullptr;
    QListWidget *stack = nullptr;
    QPlainTextEdit *output = nullptr;
    QLineEdit *input = nullptr;

    QPushButton *button(const char *name) const { return testing::accessibleChild<QPushButton>(window, QString::fromLatin1(name)); }
    QString text() const { return output->toPlainText(); }
    QString lastLine() const { return text().split(u'\n').last(); }
    bool waitPosition(const QString &expected) const
    {
        return QTest::qWaitFor([&] { return position->text() == expected; }, 30000);
    }
    QTreeWidgetItem *variable(const QString &name) const
    {
        for (int i = 0; i < variables->topLevelItemCount(); ++i)
            if (variables->topLevelItem(i)->text(0) == name)
                return variables->topLevelItem(i);
        return nullptr;
    }
    QString value(const QString &name) const
    {
        QTreeWidgetItem *item = variable(name);
        return item ? item->text(1) : QStringLiteral("<none>");
    }
    QStringList calls() const
    {
        QStringList out;
        for (int i = 0; i < stack->count(); ++i)
            out << stack->item(i)->text();
        return out;
    }
};

View view(const QString &title)
{
    View v;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<run::ConsoleWindow *>(w); s && s->windowTitle() == title && s->isVisible())
            v.window = s;
    if (!v.window)
        return v;
    v.position = testing::accessibleChild<QLabel>(v.window, QStringLiteral("Position"));
    v.variables = testing::accessibleChild<QTreeWidget>(v.window, QStringLiteral("Variables"));
    v.stack = testing::accessibleChild<QListWidget>(v.window, QStringLiteral("Call Stack"));
    v.output = testing::accessibleChild<QPlainTextEdit>(v.window, QStringLiteral("Output"));
    v.input = testing::accessibleChild<QLineEdit>(v.window, QStringLiteral("Input"));
    return v;
}

// The line of the box lit as the current one (1-based), its colour, or 0.
int litLine(ui::TextBox *box, QColor *colour = nullptr)
{
    for (const QTextEdit::ExtraSelection &s : box->extraSelections()) {
        if (s.format.property(QTextFormat::FullWidthSelection).toBool()) {
            if (colour)
                *colour = s.format.background().color();
            return s.cursor.blockNumber() + 1;
        }
    }
    return 0;
}

QMenu *contextMenu(ui::TextBox *box)
{
    QWidget *vp = box->viewport();
    const QPoint at = vp->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
    QApplication::sendEvent(vp, &e);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class StepConsoleTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testing::CaseFolders> m_folders;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    std::unique_ptr<Program> m_program;

    // Starts Tavrin and opens the listing on tab `tab` of `screen` (a topic
    // screen or the exercises), reached by clicks; the box has the focus.
    ui::TextBox *openListing(S screen, int tab)
    {
        m_program = std::make_unique<Program>();
        m_program->start();
        return testing::openListing(*m_program, screen, tab);
    }

    void focus(ui::TextBox *box) { testing::focusBox(*m_program, box); }

    // Presses `key` in the box (it takes the focus first).
    void keyInBox(ui::TextBox *box, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        focus(box);
        QTest::keyClick(box, key, mods);
    }

    // Presses `key` in the console (it becomes the active window).
    void keyInWindow(const View &v, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        v.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.window));
        QTest::keyClick(v.window, key, mods);
    }

    void verifyAllGone() { m_folders->verifyAllGone(); }

private slots:
    void initTestCase()
    {
        prepareApplication();
        QStandardPaths::setTestModeEnabled(true);
        m_folders = std::make_unique<testing::CaseFolders>();
        QVERIFY2(run::findCompiler(), "these tests need a C++ compiler on the PATH");
        QVERIFY2(!step::findDebugger().isEmpty(), "these tests need gdb on the PATH");
    }
    void cleanupTestCase() { m_folders.reset(); }
    void init()
    {
        QVERIFY(m_folders->next());
        m_messages = std::make_unique<testing::MessageRecorder>();
    }
    void cleanup()
    {
        m_program.reset();
        testing::settle();
        verifyAllGone();
        m_messages.reset();
    }

    // While 1: F10 in the box starts; the loop's lines lit in order, the
    // box's cursor left alone, number counting up and marked, each number
    // out before the next step, Continue to the end, the box editable again.
    void whileOne()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        const int cursorBefore = box->textCursor().position();
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("While 1 - Step"));
        QVERIFY(v.window && v.position && v.variables && v.stack && v.output && v.input);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 8 in main")), qPrintable(v.text()));
        QVERIFY(box->isReadOnly());
        QCOMPARE(litLine(box), 8);
        QCOMPARE(v.value(QStringLiteral("number")), QStringLiteral("(not yet declared)"));
        QCOMPARE(v.calls(), QStringList({"main (line 8)"}));
        QCOMPARE(v.variables->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(v.variables->headerItem()->text(1), QStringLiteral("Value"));
        QCOMPARE(v.variables->headerItem()->text(2), QStringLiteral("Type"));

        const QList<int> expected = {10, 12, 13, 10, 12, 13, 10};
        for (int i = 0; i < expected.size(); ++i) {
            // The keys work in the box and in the window alike.
            if (i % 2)
                keyInBox(box, Qt::Key_F10);
            else
                QTest::mouseClick(v.button("Step Over"), Qt::LeftButton);
            QVERIFY2(v.waitPosition(QStringLiteral("Paused at line %1 in main").arg(expected[i])),
                     qPrintable(v.position->text()));
            QCOMPARE(litLine(box), expected[i]);
            if (i == 2)
                QCOMPARE(v.lastLine(), QStringLiteral("0"));
            if (i == 3) {
                // number++ has just run: 1, marked for the eye and the ear.
                QTreeWidgetItem *number = v.variable(QStringLiteral("number"));
                QCOMPARE(number->text(1), QStringLiteral("1"));
                QCOMPARE(number->text(2), QStringLiteral("int"));
                QVERIFY(number->font(1).bold());
                QCOMPARE(number->data(1, Qt::AccessibleDescriptionRole).toString(),
                         QStringLiteral("Changed by the last step"));
            }
            if (i == 4)
                QVERIFY(!v.variable(QStringLiteral("number"))->font(1).bold());
        }
        QCOMPARE(v.lastLine(), QStringLiteral("1"));
        QCOMPARE(box->textCursor().position(), cursorBefore);

        keyInBox(box, Qt::Key_F5); // Continue, not Run, while stepping
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Program finished with exit code 0."), 30000);
        QVERIFY(v.text().contains(QLatin1String("49\n50\n")));
        QVERIFY(!box->isReadOnly());
        QCOMPARE(litLine(box), 0);
        QVERIFY(!v.button("Step Over")->isEnabled());
        QVERIFY(!v.button("Stop")->isEnabled());
    }

    // Functions with the input 2: waiting at the cin line with the Input
    // line focused, Step Into Function2, a call stack of two whose entries
    // show each call, Step Out back to main.
    void functionsWithInput()
    {
        ui::TextBox *box = openListing(S::Topic6, 2);
        QVERIFY(box);
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("Functions - Step"));
        QVERIFY(v.window);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 25 in main")), qPrintable(v.text()));
        QTest::mouseClick(v.button("Step Over"), Qt::LeftButton);
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 26 in main")));
        QTest::mouseClick(v.button("Step Over"), Qt::LeftButton);
        QVERIFY2(v.waitPosition(QStringLiteral("Waiting for input at line 26 in main")), qPrintable(v.position->text()));
        QTRY_COMPARE(QApplication::focusWidget(), v.input);
        QVERIFY(!v.button("Step Into")->isEnabled());
        QTest::keyClicks(v.input, QStringLiteral("2"));
        QTest::keyClick(v.input, Qt::Key_Return);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 29 in main")), qPrintable(v.position->text()));
        QCOMPARE(v.value(QStringLiteral("choice")), QStringLiteral("2"));
        keyInWindow(v, Qt::Key_F10);
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 31 in main")));
        keyInWindow(v, Qt::Key_F10);
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 32 in main")));
        keyInWindow(v, Qt::Key_F11);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 14 in Function2")), qPrintable(v.position->text()));
        QCOMPARE(v.calls(), QStringList({"Function2 (line 14)", "main (line 32)"}));
        QCOMPARE(litLine(box), 14);
        // The caller's entry shows its variables and lights its line.
        v.stack->setCurrentRow(1);
        QCOMPARE(litLine(box), 32);
        QCOMPARE(v.value(QStringLiteral("choice")), QStringLiteral("2"));
        v.stack->setCurrentRow(0);
        QCOMPARE(litLine(box), 14);
        // TAVRIN_STEP_SHOT=<folder> keeps pictures of the stepping console and of
        // the frame with its lit line, to look at.
        if (const QByteArray shots = qgetenv("TAVRIN_STEP_SHOT"); !shots.isEmpty()) {
            QVERIFY(v.window->grab().save(QFile::decodeName(shots) + QStringLiteral("/step-console.png")));
            QVERIFY(box->window()->grab().save(QFile::decodeName(shots) + QStringLiteral("/step-frame.png")));
        }
        keyInWindow(v, Qt::Key_F11, Qt::ShiftModifier);
        // Back in main: the call was the last thing its if ... else chain
        // did, so main goes on at its closing line.
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 35 in main")), qPrintable(v.position->text()));
        QCOMPARE(v.calls(), QStringList({"main (line 35)"}));
        QVERIFY(v.text().contains(QLatin1String("Function 2 has been accessed!")));
        QTest::mouseClick(v.button("Continue"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Program finished with exit code 0."), 30000);
    }

    // A function that returns a value: stepping off its last line says
    // what it returned, in a line of its own.
    void returnedValue()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        box->setPlainText(QStringLiteral("#include <iostream>\nint Area(int w, int h)\n{\n    return w * h;\n}\n"
                                         "int main()\n{\n    int a = Area(3, 4);\n    std::cout << a;\n}\n"));
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("While 1 - Step"));
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 8 in main")));
        keyInWindow(v, Qt::Key_F11);
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 4 in Area")));
        QCOMPARE(v.value(QStringLiteral("w")), QStringLiteral("3"));
        keyInWindow(v, Qt::Key_F10);
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 5 in Area")));
        keyInWindow(v, Qt::Key_F10);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 8 in main")), qPrintable(v.position->text()));
        QVERIFY2(v.text().split(u'\n').contains(QStringLiteral("Area returned 12")), qPrintable(v.text()));
        keyInWindow(v, Qt::Key_F5, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Program stopped."), 30000);
        QVERIFY(!box->isReadOnly());
    }

    // Arrays 1: Run to Cursor inside a loop stops at each pass; the array's
    // elements open and change; Back and Forward go through the pauses.
    void runToCursorBackAndForward()
    {
        ui::TextBox *box = openListing(S::Topic4, 1);
        QVERIFY(box);
        QTextCursor at(box->document()->findBlockByNumber(35)); // line 36: votes[i] = 0;
        box->setTextCursor(at);
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("Arrays 1 - Step"));
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 21 in main")), qPrintable(v.position->text()));
        keyInBox(box, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 36 in main")), qPrintable(v.position->text()));
        QCOMPARE(v.value(QStringLiteral("i")), QStringLiteral("0"));
        QTreeWidgetItem *votes = v.variable(QStringLiteral("votes"));
        QVERIFY(votes);
        QCOMPARE(votes->childCount(), 10);
        QCOMPARE(votes->child(0)->text(0), QStringLiteral("[0]"));
        v.variables->expandItem(votes);
        keyInWindow(v, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return v.value(QStringLiteral("i")) == QLatin1String("1"); }, 30000));
        QCOMPARE(v.position->text(), QStringLiteral("Paused at line 36 in main"));
        votes = v.variable(QStringLiteral("votes"));
        QVERIFY(votes->isExpanded()); // opened stays opened
        QCOMPARE(votes->child(0)->text(1), QStringLiteral("0"));
        QVERIFY(v.variable(QStringLiteral("i"))->font(1).bold());
        keyInBox(box, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return v.value(QStringLiteral("i")) == QLatin1String("2"); }, 30000));
        QCOMPARE(v.variable(QStringLiteral("votes"))->child(1)->text(1), QStringLiteral("0"));

        // Back twice, Forward once: read-only views of earlier pauses.
        keyInWindow(v, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(v.position->text(), QStringLiteral("Step 3 of 4: line 36 in main"));
        QCOMPARE(v.value(QStringLiteral("i")), QStringLiteral("1"));
        keyInBox(box, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(v.position->text(), QStringLiteral("Step 2 of 4: line 36 in main"));
        QCOMPARE(v.value(QStringLiteral("i")), QStringLiteral("0"));
        keyInWindow(v, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(v.position->text(), QStringLiteral("Step 3 of 4: line 36 in main"));
        // A step from an earlier pause goes on from the newest.
        keyInBox(box, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return v.value(QStringLiteral("i")) == QLatin1String("3"); }, 30000));
        QCOMPARE(v.position->text(), QStringLiteral("Paused at line 36 in main"));
        v.window->close();
    }

    // An edit that writes through a null pointer: the crashing line lit in
    // its own colour, its variables kept; going on ends the program.
    void crash()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        box->setPlainText(QStringLiteral("#include <iostream.h>\n\nvoid main()\n{\n\tint *p = 0;\n\tint n = 5;\n"
                                         "\t*p = n;\n\tcout << n;\n}\n"));
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("While 1 - Step"));
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 5 in main")));
        QColor current;
        QCOMPARE(litLine(box, &current), 5);
        keyInWindow(v, Qt::Key_F5);
        QVERIFY2(v.waitPosition(QStringLiteral("Crashed at line 7 in main")), qPrintable(v.position->text()));
        QColor crashed;
        QCOMPARE(litLine(box, &crashed), 7);
        QVERIFY(crashed != current);
        QCOMPARE(v.value(QStringLiteral("p")), QStringLiteral("0x0"));
        QCOMPARE(v.value(QStringLiteral("n")), QStringLiteral("5"));
        keyInWindow(v, Qt::Key_F10);
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Program ended by signal 11 (SIGSEGV)."), 30000);
        QCOMPARE(litLine(box), 0);
    }

    void compileError()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        box->setPlainText(QStringLiteral("int main()\n{\n    int x = ;\n}\n"));
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("While 1 - Step"));
        QVERIFY(v.window);
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Compilation failed."), 30000);
        QVERIFY(v.text().contains(QLatin1String("While 1:3:")));
        QVERIFY(!box->isReadOnly());
        QCOMPARE(litLine(box), 0);
    }

    // The box has one console: a run and a step session take turns in it.
    // Stepping turns it into the step console (its title, its parts, Run's
    // own buttons gone); once the session is over, F5 in the box runs the
    // listing there again as a plain run.
    void runAndStepShareTheConsole()
    {
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        keyInBox(box, Qt::Key_F5);
        QPointer<run::ConsoleWindow> console;
        QTRY_VERIFY((console = view(QStringLiteral("While 1 - Run")).window));
        View r = view(QStringLiteral("While 1 - Run"));
        QTRY_COMPARE_WITH_TIMEOUT(r.lastLine(), QStringLiteral("Program finished with exit code 0."), 30000);
        QVERIFY(!r.position && r.button("Run Again"));
        const QSize runSize = console->size();

        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("While 1 - Step"));
        QCOMPARE(v.window, console.data());
        QVERIFY(view(QStringLiteral("While 1 - Run")).window == nullptr);
        QVERIFY2(v.waitPosition(QStringLiteral("Paused at line 8 in main")), qPrintable(v.text()));
        QVERIFY(!v.text().contains(QLatin1String("exit code"))); // the run's transcript is gone
        QVERIFY(!v.button("Run Again"));
        QVERIFY(console->width() > runSize.width());
        keyInBox(box, Qt::Key_F5); // Continue
        QTRY_COMPARE_WITH_TIMEOUT(v.lastLine(), QStringLiteral("Program finished with exit code 0."), 30000);

        keyInBox(box, Qt::Key_F5); // the session is over: Run
        QTRY_VERIFY(view(QStringLiteral("While 1 - Run")).window == console.data());
        r = view(QStringLiteral("While 1 - Run"));
        QVERIFY(!r.position && !r.variables && !r.stack && !r.button("Step Over"));
        QTRY_COMPARE_WITH_TIMEOUT(r.lastLine(), QStringLiteral("Program finished with exit code 0."), 30000);
        QCOMPARE(console->size(), runSize);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                               [](QWidget *w) { return qobject_cast<run::ConsoleWindow *>(w) && w->isVisible(); }),
                 1);
    }

    // Stop, closing the console, and Run from the box's menu mid-step leave
    // no process and no folder (cleanup() checks); Run takes the console
    // back.
    void stopAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("run") << QStringLiteral("run");
    }
    void stopAndClose()
    {
        QFETCH(QString, how);
        ui::TextBox *box = openListing(S::Topic6, 2);
        QVERIFY(box);
        keyInBox(box, Qt::Key_F10);
        View v = view(QStringLiteral("Functions - Step"));
        QVERIFY(v.waitPosition(QStringLiteral("Paused at line 25 in main")));
        QVERIFY(!testing::processesIn(m_folders->current()).isEmpty());
        if (how == u"close") {
            v.window->close();
            testing::settle();
        } else if (how == u"stop") {
            QTest::mouseClick(v.button("Stop"), Qt::LeftButton);
            QCOMPARE(v.lastLine(), QStringLiteral("Program stopped."));
        } else {
            QMenu *menu = contextMenu(box);
            QVERIFY(menu);
            QAction *run = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == u"&Run")
                    run = a;
            QVERIFY(run && run->isEnabled());
            run->trigger();
            menu->close();
            View r = view(QStringLiteral("Functions - Run"));
            QCOMPARE(r.window, v.window);
            QVERIFY(!r.position);
            // The session ended with the console's change; the run it
            // started now is stopped too, so nothing is left to check.
            QVERIFY(!box->isReadOnly());
            QTest::mouseClick(r.button("Stop"), Qt::LeftButton);
            testing::settle();
        }
        QVERIFY(!box->isReadOnly());
        QCOMPARE(litLine(box), 0);
        verifyAllGone();
    }

    // Without gdb the entry stays, greyed, and F10 says why.
    void noDebugger()
    {
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", QFile::encodeName(empty.path()));
        step::forgetDebuggerSearch();
        ui::TextBox *box = openListing(S::Topic1, 1);
        QVERIFY(box);
        QMenu *menu = contextMenu(box);
        QVERIFY(menu);
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("step-through"))
                entry = a;
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Step Through (no debugger found)"));
        QVERIFY(!entry->isEnabled());
        menu->close();
        keyInBox(box, Qt::Key_F10);
        qputenv("PATH", path);
        step::forgetDebuggerSearch();
        QCOMPARE(m_messages->messages.size(), size_t(1));
        QCOMPARE(m_messages->messages.front().title, QStringLiteral("Tavrin"));
        QCOMPARE(m_messages->messages.front().text,
                 QStringLiteral("No debugger was found, so this listing cannot be stepped through. "
                                "Install gdb and try again."));
        QVERIFY(view(QStringLiteral("While 1 - Step")).window == nullptr);
    }

    // Step Through is on every listing box, right after Run, and on no
    // other text box.
    void entryOnEveryListing()
    {
        Program p;
        p.start();
        int listings = 0;
        for (int i = 0; i < kScreenCount; ++i) {
            const S id = static_cast<S>(i);
            Screen *s = p.registry().show(id);
            const bool holdsListings = (id >= S::Topic1 && id <= S::Topic6) || id == S::Pitfalls1;
            for (ui::TextBox *box : s->findChildren<ui::TextBox *>()) {
                const bool isListing = holdsListings && box->objectName() == QLatin1String("Text1");
                int steps = 0;
                for (QAction *a : box->actions())
                    steps += a->text() == QLatin1String("&Step Through") && a->shortcut() == QKeySequence(Qt::Key_F10);
                QCOMPARE(steps, isListing ? 1 : 0);
                if (isListing && listings == 0) {
                    // In the menu, right after Run.
                    QMenu *menu = contextMenu(box);
                    QVERIFY(menu);
                    QStringList entries;
                    for (QAction *a : menu->actions())
                        entries << a->text();
                    menu->close();
                    QCOMPARE(entries.mid(0, 2), QStringList({"&Run", "&Step Through"}));
                }
                listings += isListing;
            }
        }
        QCOMPARE(listings, 42);
    }
};

QTEST_MAIN(StepConsoleTest)
#include "tst_step_console.moc"
