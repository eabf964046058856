// The exercise section as a learner uses it: the menu and its two entries,
// the answer buttons of the five exercises and the click-to-reveal
// practice pages. Everything is driven by real clicks and key presses.
#include "support/answer_sheet.h"
#include "support/testsupport.h"

#include "content/exercises.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"
#include "shell/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

using testing::click;
using S = ScreenId;

namespace {

using testing::visibleMember;

const QString kAnswer = QStringLiteral("Answer");

Screen *openMenu(Program &p)
{
    click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), QStringLiteral("Label8")));
    return p.registry().screen(S::Pitfalls);
}

TabbedScreen *openFrom(Program &p, const char *entry, S target)
{
    if (p.registry().front() != S::Pitfalls)
        openMenu(p);
    click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Pitfalls), QString::fromLatin1(entry)));
    return static_cast<TabbedScreen *>(p.registry().screen(target));
}

TabbedScreen *openExercises(Program &p) { return openFrom(p, "Label8", S::Pitfalls1); }
TabbedScreen *openPractice(Program &p) { return openFrom(p, "Label1", S::Pitfalls2); }

void goBack(TabbedScreen *s) { click(visibleMember(s, "lblExit")); }

QStringList tabCaptions(TabbedScreen *s)
{
    QStringList out;
    for (int i = 1; i <= s->tabStrip()->count(); ++i)
        out << s->tabStrip()->caption(i);
    return out;
}

// Lines as a text box holds them.
QStringList boxLines(const QPlainTextEdit *box) { return box->toPlainText().split(u'\n'); }

// The nine segment and answer boxes of the practice pages.
using testing::answers::kPracticePairs;
using Pair = testing::answers::PracticePair;

ui::TextBox *box(TabbedScreen *s, const char *name, int index = -1)
{
    return ui::member<ui::TextBox>(s, QString::fromLatin1(name), index);
}

// Which answers are revealed, as "name" strings in table order.
QStringList revealed(TabbedScreen *s)
{
    QStringList out;
    for (const Pair &p : kPracticePairs)
        if (box(s, p.answer, p.answerIndex)->isVisibleTo(s->page(p.page - 1)))
            out << QString::fromLatin1(p.answer);
    return out;
}

// A click delivered through the window system, as a real mouse click is:
// unlike a click sent straight to the widget, it is refused while a modal
// box blocks the window.
void windowClick(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    QWidget *top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

// A real click in the box's text area.
void clickBox(QPlainTextEdit *b) { click(b->viewport()); }

} // namespace

class Exercises : public QObject
{
    Q_OBJECT
private slots:
    // The program's own start-up set-up, fonts included.
    void initTestCase() { prepareApplication(); }
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    // "{ Practice Finding Errors }" leads to the exercises with answer
    // buttons, "{ Spot the Error! }" to the practice pages.
    void menuEntriesOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("Practice Finding Errors")
            << "Label8" << "{ Practice Finding Errors }" << int(S::Pitfalls1)
            << QStringList{"Exercise 1", "Exercise 2", "Exercise 3", "Exercise 4", "Exercise 5"};
        QTest::newRow("Spot the Error!") << "Label1" << "{ Spot the Error! }" << int(S::Pitfalls2)
                                         << QStringList{"Page 1", "Page 2", "Page 3"};
    }
    void menuEntriesOpenTheirScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(int, target);
        QFETCH(QStringList, tabs);

        Program p;
        p.start();
        Screen *menu = openMenu(p);
        QCOMPARE(p.registry().front(), S::Pitfalls);
        auto *label = ui::member<ui::CaptionLabel>(menu, entry);
        QCOMPARE(label->text(), caption);
        click(label);
        QCOMPARE(p.registry().front(), static_cast<S>(target));
        QCOMPARE(p.registry().state(S::Pitfalls), ScreenState::Hidden);
        auto *opened = static_cast<TabbedScreen *>(p.registry().screen(static_cast<S>(target)));
        QCOMPARE(tabCaptions(opened), tabs);
        QCOMPARE(opened->tabStrip()->selected(), 1);
        for (int i = 1; i <= opened->tabStrip()->count(); ++i)
            QVERIFY2(!opened->tabStrip()->bar()->tabIcon(i - 1).isNull(), "every tab shows the note icon");

        // Its "<< Back" returns to the same menu.
        goBack(opened);
        QCOMPARE(p.registry().front(), S::Pitfalls);
        QCOMPARE(p.registry().screen(S::Pitfalls), menu);
        QCOMPARE(p.registry().state(static_cast<S>(target)), ScreenState::Hidden);
    }

    // "<< Back" on the menu shows the hub and leaves the menu displayed
    // behind it; the hub's entry brings back the same menu.
    void menuBackKeepsTheMenuBehind()
    {
        Program p;
        p.start();
        Screen *menu = openMenu(p);
        auto *back = ui::member<ui::CaptionLabel>(menu, QStringLiteral("lblExit"), 5);
        QVERIFY(back);
        QCOMPARE(back->text(), QStringLiteral("<< Back"));
        click(back);
        QCOMPARE(p.registry().front(), S::Main);
        QCOMPARE(p.registry().state(S::Pitfalls), ScreenState::Displayed);
        QCOMPARE(openMenu(p), menu);
        QCOMPARE(p.registry().front(), S::Pitfalls);
    }

    // Each answer button, clicked on its own page, gives its exercise's
    // findings in order, one box each, titled "Answer".
    void answerButtons_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Exercise 1") << 1 << "cmdAnswer"
                                    << QStringList{"This is an infinite loop!  After the correct age is entered the "
                                                   "application goes into an infinite loop and freezes"};
        QTest::newRow("Exercise 2") << 2 << "Command1"
                                    << QStringList{"The program is missing 'void main()' at the beginning as well "
                                                   "as the opening and closing curly brackets"};
        QTest::newRow("Exercise 3")
            << 3 << "Command2"
            << QStringList{"1. Comment should be closed with */  not //",
                           "2. <iostream.h> not <iostream.c>",
                           "3. First line in main() function is missing a ';' at the end",
                           "4. Third line in main() function should have double quotes around 'Width='",
                           "5. Fifth line in main() function is missing a closing double quote around 'Area='"};
        // Exercise 4's button is Command4, exercise 5's is Command3.
        QTest::newRow("Exercise 4")
            << 4 << "Command4"
            << QStringList{"1. First line of main() function does not declare 'n' as an integer.  Should look like "
                           "this: 'int i, sum=0; int n=100'",
                           "2. On the second line of the main() function there should be no semicolon at the end: "
                           "'for (i=1;i<=n;i++)'"};
        QTest::newRow("Exercise 5")
            << 5 << "Command3"
            << QStringList{"1. All 'cout' and 'cin' streams are switched.  For example, 'cout' should be 'cout <<' "
                           "not 'cout >>', and 'cin' should be 'cin >>' not 'cin << '",
                           "2. 'n1+n2' has no affect on the 7th line of the main() function since the result isn't "
                           "placed in a variable.  The line should read 'sum=n1+n2'"};
    }
    void answerButtons()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QStringList, texts);

        Program p;
        p.start();
        TabbedScreen *s = openExercises(p);
        testing::clickTab(s->tabStrip(), tab);
        QCOMPARE(s->currentPage(), tab);
        QPushButton *b = nullptr;
        // The page on view carries exactly one answer button: the named one.
        const QStringList names = {"cmdAnswer", "Command1", "Command2", "Command4", "Command3"};
        for (const QString &n : names) {
            QWidget *w = visibleMember(s, qPrintable(n));
            QCOMPARE(w != nullptr, n == button);
            if (w)
                b = qobject_cast<QPushButton *>(w);
        }
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("Click to View Answer!"));
        QCOMPARE(b->parentWidget(), s->page(tab - 1));

        click(b);
        QCOMPARE(m_messages->texts(), texts);
        for (const testing::Message &m : m_messages->messages)
            QCOMPARE(m.title, kAnswer);
        // The screen is unchanged afterwards, and a second click starts over.
        QCOMPARE(p.registry().front(), S::Pitfalls1);
        QCOMPARE(s->currentPage(), tab);
        m_messages->clear();
        click(b);
        QCOMPARE(m_messages->texts(), texts);
    }

    // With the real, modal boxes: the next finding comes only once the
    // previous box is closed, however it is closed, and while a box is up
    // the screen ignores clicks on its tabs, buttons and "<< Back".
    void findingsOneAfterAnother()
    {
        m_messages.reset(); // real boxes
        Program p;
        p.start();
        TabbedScreen *s = openExercises(p);
        testing::clickTab(s->tabStrip(), 3);
        auto *button = ui::member<QPushButton>(s, QStringLiteral("Command2"));

        struct Seen {
            QString text, title;
            int boxesUp = 0;
            bool ignoredClicks = false;
        };
        std::vector<Seen> seen;
        int shows = 0;

        // Each box, once up, is looked at and then closed in turn by OK,
        // Enter, Escape, its close button, and OK again. A box that comes
        // up while another is being looked at means a click got through;
        // it is closed at once.
        int depth = 0, boxesInsideBoxes = 0;
        auto handle = [&](QMessageBox *box) {
            if (depth > 0) {
                ++boxesInsideBoxes;
                box->close();
                return;
            }
            ++depth;
            Seen now;
            now.text = box->text();
            now.title = box->windowTitle();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                    ++now.boxesUp;
            const int showsBefore = shows;
            windowClick(s->tabStrip()->bar(), s->tabStrip()->bar()->tabRect(0).center());
            windowClick(button);
            windowClick(visibleMember(s, "lblExit"));
            now.ignoredClicks = shows == showsBefore && s->currentPage() == 3 && s->tabStrip()->selected() == 3
                                && p.registry().front() == S::Pitfalls1;
            seen.push_back(now);
            switch (seen.size() % 5) {
            case 1: click(box->button(QMessageBox::Ok)); break;
            case 2: QTest::keyClick(box, Qt::Key_Return); break;
            case 3: QTest::keyClick(box, Qt::Key_Escape); break;
            case 4: box->close(); break;
            default: box->button(QMessageBox::Ok)->click(); break;
            }
            --depth;
        };
        BoxWatcher watcher([&](QMessageBox *box) {
            ++shows;
            QMetaObject::invokeMethod(box, [&handle, box] { handle(box); }, Qt::QueuedConnection);
        });

        // Clicks through the window system reach the screen while no box is up.
        windowClick(s->tabStrip()->bar(), s->tabStrip()->bar()->tabRect(1).center());
        QCOMPARE(s->currentPage(), 2);
        windowClick(s->tabStrip()->bar(), s->tabStrip()->bar()->tabRect(2).center());
        QCOMPARE(s->currentPage(), 3);

        click(button);
        QCOMPARE(int(seen.size()), 5);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            QVERIFY(seen[i].text.startsWith(QStringLiteral("%1. ").arg(i + 1)));
            QCOMPARE(seen[i].title, kAnswer);
            QCOMPARE(seen[i].boxesUp, 1);
            QVERIFY2(seen[i].ignoredClicks, qPrintable(QStringLiteral("box %1 let a click through").arg(i + 1)));
        }
        QCOMPARE(boxesInsideBoxes, 0);
        QCOMPARE(s->currentPage(), 3);
        QCOMPARE(p.registry().front(), S::Pitfalls1);
    }

    // Every stored text breaks its lines with CR LF and ends with one.
    void storedTextsUseCrLf()
    {
        std::vector<QByteArray> texts;
        for (const exercises::Exercise &e : exercises::exercisePages())
            texts.emplace_back(e.listing);
        for (const exercises::PracticePage &pg : exercises::practicePages())
            for (const exercises::PracticeRow &r : pg.rows)
                texts.insert(texts.end(), {QByteArray(r.segment), QByteArray(r.answer)});
        QCOMPARE(texts.size(), std::size_t(5 + 18));
        for (const QByteArray &t : texts) {
            QVERIFY2(t.endsWith("\r\n"), t.constData());
            QCOMPARE(t.count('\n'), t.count("\r\n"));
            QCOMPARE(t.count('\r'), t.count("\r\n"));
        }
    }

    // The listings as they appear in their boxes: the details that are
    // easy to lose. Lines are numbered from 1.
    void listings_data()
    {
        QTest::addColumn<int>("exercise");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("1: main") << 1 << 29 << 6 << "void main()";
        QTest::newRow("1: inner brace, two tabs") << 1 << 29 << 24 << "\t\t{";
        QTest::newRow("1: guess, two tabs") << 1 << 29 << 25 << "\t\tcout << \"Enter your guess\" << endl;";
        QTest::newRow("1: outer loop") << 1 << 29 << 21 << "\twhile (n<0)";
        QTest::newRow("2: statement at file scope") << 2 << 20 << 6 << "\tcout << endl;";
        QTest::newRow("2: trailing blank in string") << 2 << 20 << 11
                                                      << "\tcout << \"When did you buy your car? \" << endl;";
        QTest::newRow("2: long last line")
            << 2 << 20 << 20
            << "\tcout << \"If your model number is the same as the year you bought your car in then your car is an "
               "original\" << endl;";
        QTest::newRow("3: blanks in comment") << 3 << 16 << 4 << "   using the equation A=w*h        //";
        QTest::newRow("3: split statement") << 3 << 16 << 10
                                            << "\tcout << \"Calculates the area of a rectangle\" << ";
        QTest::newRow("3: split statement, rest") << 3 << 16 << 11 << "endl";
        QTest::newRow("3: header") << 3 << 16 << 6 << "#include<iostream.c>";
        QTest::newRow("4: split statement") << 4 << 16 << 14
                                            << "\tcout << \"The sum of the integers from 1 to 100 is: \"";
        QTest::newRow("4: split statement, rest") << 4 << 16 << 15 << "<< sum << endl;";
        QTest::newRow("4: loop with semicolon") << 4 << 16 << 9 << "\tfor (i=1;i<=n;i++);";
        QTest::newRow("4: sum, two tabs") << 4 << 16 << 11 << "\t\tsum+=i;";
        QTest::newRow("5: switched stream") << 5 << 21 << 12 << "\tcout >> \"Enter n1\" >> endl;";
        QTest::newRow("5: lost sum") << 5 << 21 << 18 << "\tn1+n2;";
        QTest::newRow("5: last") << 5 << 21 << 21 << "}";
    }
    void listings()
    {
        QFETCH(int, exercise);
        QFETCH(int, lines);
        QFETCH(int, line);
        QFETCH(QString, text);

        Program p;
        p.start();
        TabbedScreen *s = openExercises(p);
        testing::clickTab(s->tabStrip(), exercise);
        auto *listing = qobject_cast<ui::TextBox *>(visibleMember(s, "Text1", exercise - 1));
        QVERIFY(listing);
        QVERIFY(!listing->isReadOnly());
        QCOMPARE(listing->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(listing->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const QStringList shown = boxLines(listing);
        // The line break after the last line leaves an empty last line.
        QCOMPARE(shown.size(), lines + 1);
        QCOMPARE(shown.last(), QString());
        QCOMPARE(shown.at(line - 1), text);
    }

    // Typing into a listing changes what it shows but no answer; the page
    // and the edit are still there after leaving and coming back.
    void editsAndPageKeptAcrossLeaving()
    {
        Program p;
        p.start();
        TabbedScreen *s = openExercises(p);
        testing::clickTab(s->tabStrip(), 4);
        auto *listing = ui::member<ui::TextBox>(s, QStringLiteral("Text1"), 3);
        clickBox(listing);
        QTest::keyClick(listing, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(listing, "int n=100;");
        const QString edited = listing->toPlainText();
        QVERIFY(edited.endsWith(QStringLiteral("int n=100;")));

        click(ui::member<QPushButton>(s, QStringLiteral("Command4")));
        QCOMPARE(m_messages->messages.size(), std::size_t(2));
        QVERIFY(m_messages->texts().first().startsWith(QStringLiteral("1. First line of main()")));

        goBack(s);
        QCOMPARE(p.registry().front(), S::Pitfalls);
        goBackToHubAndReturn(p);
        QCOMPARE(openExercises(p), s);
        QCOMPARE(s->currentPage(), 4);
        QCOMPARE(s->tabStrip()->selected(), 4);
        QVERIFY(s->page(3)->isVisibleTo(s));
        for (int i : {0, 1, 2, 4})
            QVERIFY(!s->page(i)->isVisibleTo(s));
        QCOMPARE(listing->toPlainText(), edited);
        // The other listings are untouched.
        QVERIFY(ui::member<ui::TextBox>(s, QStringLiteral("Text1"), 4)->toPlainText().startsWith(
            QStringLiteral("/* There are 2 Errors in this program */\n")));
    }

    // The nine segments and their corrections; a click on a segment shows
    // its own answer and no other.
    void revealOneAnswerPerClick_data()
    {
        QTest::addColumn<int>("row"); // into kPracticePairs
        QTest::addColumn<QStringList>("segment");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("1.1 assignment in if") << 0 << QStringList{"int num;", "...", "if (num=5)", "{...}"}
                                              << QStringList{"int num;", "...", "if (num==5)", "{...}"};
        QTest::newRow("1.2 uninitialised") << 1 << QStringList{"int n;", "...", "while (n<10)", "{...}"}
                                           << QStringList{"int n=0;", "...", "while (n<10)", "{...}"};
        QTest::newRow("1.3 single quotes")
            << 2 << QStringList{"string name;", "...", "if (name=='Hello')", "{...}"}
            << QStringList{"string name;", "...", "if (name==\"Hello\")", "{...}"};
        QTest::newRow("2.1 double into int") << 3 << QStringList{"int num=1.0;"}
                                             << QStringList{"int num=1;  OR  double num=1.0;"};
        QTest::newRow("2.2 char and string")
            << 4 << QStringList{"char c;", "...", "if (c!=\"yes\")", "{...}"}
            << QStringList{"char c;", "...", "if (c!='y')", "{...}", "", "OR", "", "string c;", "...",
                           "if (c!=\"yes\")", "{...}"};
        // The correction makes the divisor an int and uses it.
        QTest::newRow("2.3 modulo of a double")
            << 5 << QStringList{"int first;", "double second;", "...", "if (0==(first%double)", "{...}"}
            << QStringList{"int first;", "int second;", "...", "if (0==(first%second))", "{...}"};
        QTest::newRow("3.1 loop never entered") << 6 << QStringList{"int n=1;", "while (n>1)", "{...}"}
                                                << QStringList{"int n=2;", "while (n>1)", "{...}"};
        QTest::newRow("3.2 semicolon after while")
            << 7 << QStringList{"while (n<1);", "{...}", "cout << \"Complete\";", "..."}
            << QStringList{"while (n<1)", "{...}", "cout << ", "\"Complete\";", "..."};
        QTest::newRow("3.3 divide by zero") << 8 << QStringList{"int n=0;", "n/=n;", "cout << n << endl;"}
                                            << QStringList{"int n=10;", "n/=n;", "cout << n << endl;",
                                                           "//Error: divide by 0"};
    }
    void revealOneAnswerPerClick()
    {
        QFETCH(int, row);
        QFETCH(QStringList, segment);
        QFETCH(QStringList, answer);
        const Pair &pair = kPracticePairs.at(std::size_t(row));

        Program p;
        p.start();
        TabbedScreen *s = openPractice(p);
        testing::clickTab(s->tabStrip(), pair.page);
        QCOMPARE(revealed(s), QStringList());

        ui::TextBox *seg = box(s, pair.segment);
        ui::TextBox *ans = box(s, pair.answer, pair.answerIndex);
        QVERIFY(seg->isVisible());
        QVERIFY(seg->isReadOnly());
        QVERIFY(ans->isReadOnly());
        QCOMPARE(boxLines(seg), segment + QStringList{QString()});
        QCOMPARE(boxLines(ans), answer + QStringList{QString()});
        QCOMPARE(seg->parentWidget(), s->page(pair.page - 1));
        QCOMPARE(ans->parentWidget(), s->page(pair.page - 1));
        QCOMPARE(ans->y(), seg->y());
        QVERIFY(ans->x() > seg->x());

        clickBox(seg);
        QCOMPARE(revealed(s), QStringList{pair.answer});
        QVERIFY(ans->isVisible());
        // A second click on the segment, and a click on the answer, change nothing.
        clickBox(seg);
        clickBox(ans);
        QCOMPARE(revealed(s), QStringList{pair.answer});
        QCOMPARE(p.registry().front(), S::Pitfalls2);
        QCOMPARE(s->currentPage(), pair.page);
    }

    // Revealed answers stay revealed on other pages and across visits;
    // the screen comes back on the page it was left on.
    void answersKeptAcrossPagesAndVisits()
    {
        Program p;
        p.start();
        TabbedScreen *s = openPractice(p);
        for (const char *seg : {"Text3", "Text4", "Text5"})
            clickBox(box(s, seg));
        const QStringList pageOne = {"txt1a", "txt2a", "txt1"};
        QCOMPARE(revealed(s), pageOne);

        testing::clickTab(s->tabStrip(), 3);
        QCOMPARE(revealed(s), pageOne);
        clickBox(box(s, "Text33"));
        goBack(s);
        QCOMPARE(p.registry().front(), S::Pitfalls);
        goBackToHubAndReturn(p);
        QCOMPARE(openPractice(p), s);
        QCOMPARE(s->currentPage(), 3);
        QVERIFY(s->page(2)->isVisibleTo(s));
        QVERIFY(box(s, "Text34")->isVisible());
        testing::clickTab(s->tabStrip(), 1);
        for (const char *name : {"txt1a", "txt2a"})
            QVERIFY(box(s, name)->isVisible());
        QVERIFY(box(s, "txt1", 2)->isVisible());
        QCOMPARE(revealed(s), (QStringList{"txt1a", "txt2a", "txt1", "Text34"}));
    }

    // Moving the focus into segments with the keyboard, and pressing keys
    // there other than Enter and Space, reveals nothing; Enter or Space on
    // a segment reveals its answer, as a click does.
    void keyboardRevealsOnlyByEnterOrSpace()
    {
        Program p;
        p.start();
        TabbedScreen *s = openPractice(p);
        QApplication::setActiveWindow(&p.frame());
        const QSet<QString> segments = {"Text3", "Text4", "Text5"};
        QSet<QString> focused;
        QWidget *start = box(s, "Text3");
        start->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 12; ++i) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            if (segments.contains(f->objectName())) {
                focused << f->objectName();
                for (int key : {Qt::Key_Down, Qt::Key_A, Qt::Key_Up, Qt::Key_End})
                    QTest::keyClick(f, Qt::Key(key));
                QTest::keyClick(f, Qt::Key_Space, Qt::ControlModifier);
            }
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(focused, segments);
        QCOMPARE(revealed(s), QStringList());
        // A right click is no click either.
        QTest::mouseClick(box(s, "Text3")->viewport(), Qt::RightButton);
        QCOMPARE(revealed(s), QStringList());
        QTest::keyClick(box(s, "Text4"), Qt::Key_Return);
        QCOMPARE(revealed(s), QStringList{"txt2a"});
        QTest::keyClick(box(s, "Text3"), Qt::Key_Space);
        QCOMPARE(revealed(s), (QStringList{"txt1a", "txt2a"}));
        clickBox(box(s, "Text5"));
        QCOMPARE(revealed(s), (QStringList{"txt1a", "txt2a", "txt1"}));
    }

    // The practice screen is taller than the frame shows; everything on it
    // lies within the part the frame shows, and the hint fits its line.
    void practiceFitsTheFrame()
    {
        Program p;
        p.start();
        TabbedScreen *s = openPractice(p);
        const QRect shown = twips::rect(0, 0, 5955, 5235);
        QVERIFY(p.frame().client()->rect().contains(shown));
        for (int tab = 1; tab <= 3; ++tab) {
            testing::clickTab(s->tabStrip(), tab);
            for (const Pair &pair : kPracticePairs)
                if (pair.page == tab)
                    clickBox(box(s, pair.segment));
            for (QWidget *w : s->findChildren<QWidget *>()) {
                if (!w->isVisible())
                    continue;
                const QRect r(w->mapTo(s, QPoint(0, 0)), w->size());
                QVERIFY2(shown.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is cut off")
                                                           .arg(w->objectName())
                                                           .arg(r.x())
                                                           .arg(r.y())
                                                           .arg(r.width())
                                                           .arg(r.height())));
            }
        }
        auto *hint = ui::member<ui::CaptionLabel>(ui::member<QWidget>(s, QStringLiteral("Frametop")),
                                                  QStringLiteral("Label1"));
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->wrappedLines(), QStringList{"Click on code to reveal answer!"});
    }

private:
    // Takes the menu's "<< Back" to the hub and its entry back to the menu.
    void goBackToHubAndReturn(Program &p)
    {
        click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Pitfalls), QStringLiteral("lblExit"), 5));
        QCOMPARE(p.registry().front(), S::Main);
        openMenu(p);
    }

    // Calls back once for every message box that comes up.
    class BoxWatcher : public QObject
    {
    public:
        explicit BoxWatcher(std::function<void(QMessageBox *)> onShow)
            : m_onShow(std::move(onShow))
        {
            qApp->installEventFilter(this);
        }
        ~BoxWatcher() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show)
                if (auto *box = qobject_cast<QMessageBox *>(o))
                    m_onShow(box);
            return false;
        }

    private:
        std::function<void(QMessageBox *)> m_onShow;
    };

    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(Exercises)
#include "tst_exercises.moc"
