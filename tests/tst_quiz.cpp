// The quiz as a learner meets it: clicking option circles, reading the
// verdict boxes, switching tabs, leaving and coming back, and the score
// report that closing the quiz brings up.
#include "support/answer_sheet.h"
#include "support/testsupport.h"

#include "screens/quiz.h"
#include "shell/fonts.h"
#include "shell/program.h"
#include "shell/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using testing::click;
using S = ScreenId;

namespace {

using testing::answers::kQuizKey;
using testing::answers::quizReport;
// Every question except 13 shows the same right verdict as question 1; question 13 has its own,
// kept in kRight13. The wrong verdict is shared by all questions.
const QString kRight = testing::answers::rightVerdict(1);
const QString kWrong = testing::answers::wrongVerdict();
const QString kRight13 = testing::answers::rightVerdict(13);

// Opens the quiz by clicking the hub's Label9. It returns null if the registry's quiz screen is
// not a QuizScreen, which the first test checks.
QuizScreen *openQuiz(Program &p)
{
    click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), QStringLiteral("Label9")));
    return qobject_cast<QuizScreen *>(p.registry().screen(S::Quiz));
}

// Returns the index-th circle named Option<question>, from 0 to 3. pageLayout expects index 4 to
// give null, so callers must stay within four.
QRadioButton *option(QuizScreen *quiz, int question, int index)
{
    return ui::member<QRadioButton>(quiz, QStringLiteral("Option%1").arg(question), index);
}

// The "<< Back" label of the page on view.
ui::CaptionLabel *backLabel(Screen *screen)
{
    // Every page has its own lblExit, so the one on the visible page is taken rather than the
    // first by name.
    return qobject_cast<ui::CaptionLabel *>(testing::visibleMember(screen, QStringLiteral("lblExit")));
}

// Clicks the tab only when it is not already selected, so tests that pass through here do not add
// a tab click of their own.
void goToTab(QuizScreen *quiz, int tab)
{
    if (quiz->tabStrip()->selected() != tab)
        testing::clickTab(quiz->tabStrip(), tab);
}

// Clicks an option circle of a question, going to its tab first.
void choose(QuizScreen *quiz, int question, int index)
{
    // The circle must be on view before it is clicked. A failing QVERIFY below returns only from
    // this helper, but the test is already marked failed.
    goToTab(quiz, question);
    QRadioButton *b = option(quiz, question, index);
    QVERIFY(b);
    QVERIFY(b->isVisibleTo(quiz));
    click(b);
}

void leave(Program &p)
{
    // settle() lets the queued work of leaving (the report and the closing of the quiz screen)
    // finish before the caller checks the registry.
    click(backLabel(p.registry().screen(S::Quiz)));
    testing::settle();
}

int checkedOption(QuizScreen *quiz, int question)
{
    // Scans the four circles of the question and returns -1 when none is checked, as on a fresh
    // quiz.
    for (int i = 0; i < 4; ++i)
        if (option(quiz, question, i)->isChecked())
            return i;
    return -1;
}

// What a real message box looked like while it was up.
struct SeenBox {
    // Stays false when the poll gave up without ever seeing a box.
    bool found = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QStringList buttons;
    // True only when the box has exactly one button and it is the standard OK button.
    bool onlyOk = false;
    // The registry's front screen while the box was up, which tells which screen the learner saw
    // behind it.
    std::optional<ScreenId> front;
};

// Waits for the next real modal message box, records it and presses its OK
// button. Polls through the event loop the box itself runs.
std::shared_ptr<SeenBox> answerNextBox(Program &p)
{
    // State is kept in shared pointers because the poll runs from timers long after this function
    // returns, and the caller reads the result through the returned pointer.
    auto seen = std::make_shared<SeenBox>();
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, tries, poll, &p] {
        // Until the box opens, each failed look re-queues the poll with a zero timer. The
        // activeModalWidget is checked because the box under test is modal.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Gives up after 1000 looks and clears the function, which drops the poll's reference
            // to itself.
            if (++*tries < 1000)
                QTimer::singleShot(0, *poll);
            else
                *poll = nullptr;
            return;
        }
        seen->found = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen->buttons << b->text();
        seen->onlyOk = box->buttons().size() == 1 && box->standardButtons() == QMessageBox::Ok;
        seen->front = p.registry().front();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        // If the box has no OK button it is rejected instead, so that the test never blocks on an
        // open box.
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
        *poll = nullptr; // breaks the self-reference
    };
    // The first look is queued here and only runs once the event loop turns, which is during the
    // caller's click that opens the box. The fields are filled in later, so read them only after
    // that click.
    QTimer::singleShot(0, *poll);
    return seen;
}

} // namespace

// Each test builds and starts its own Program, so no quiz state carries from one test to the next.
class Quiz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    // A fresh recorder for each test keeps one test's messages out of the next. The two real-box
    // tests drop it so that a real QMessageBox appears.
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    // Beyond the layout, this checks that opening the quiz shows no message at all.
    void opensOnQuiz1WithACleanState()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        QVERIFY(quiz);
        QCOMPARE(p.registry().front(), S::Quiz);
        // Thirteen questions, one tab each. Tabs are numbered from 1, while pages and the attempts
        // list are indexed from 0.
        QCOMPARE(quiz->tabStrip()->count(), 13);
        QCOMPARE(quiz->tabStrip()->selected(), 1);
        QCOMPARE(quiz->currentPage(), 1);
        QCOMPARE(quiz->questionCount(), 13);
        QCOMPARE(quiz->firstTryScore(), 0);
        for (int q = 1; q <= 13; ++q) {
            QCOMPARE(quiz->tabStrip()->caption(q), QStringLiteral("Quiz %1").arg(q));
            // The tab keys run w1 to w13.
            QCOMPARE(quiz->tabStrip()->key(q), QStringLiteral("w%1").arg(q));
            QCOMPARE(quiz->attempts()[q - 1], 0);
            QCOMPARE(checkedOption(quiz, q), -1);
            QCOMPARE(quiz->page(q - 1)->isVisibleTo(quiz), q == 1);
        }
        QVERIFY(m_messages->messages.empty());
    }

    // Each page of the running quiz: where the page, its option circles,
    // snippet and back label are, and that each sits on its own page.
    void pageLayout()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        for (int q = 1; q <= 13; ++q) {
            goToTab(quiz, q);
            ui::FrameBox *page = quiz->page(q - 1);
            QVERIFY(page->isVisibleTo(quiz));
            // All pages share one rectangle and are stacked, so only visibility tells them apart.
            QCOMPARE(page->geometry(), twips::rect(180, 540, 5535, 4620));
            QVERIFY2(page->frameShape() != QFrame::NoFrame, "the page has a frame border");
            for (int i = 0; i < 4; ++i) {
                QRadioButton *b = option(quiz, q, i);
                QVERIFY(b);
                QCOMPARE(b->parentWidget(), page);
                QVERIFY(b->text().isEmpty());
                // Circles are 360 twips apart, starting at 840: option 2 is at 840 + 720 = 1560.
                // The first circle of questions 11 to 13 is only 195 twips tall, against 255
                // elsewhere.
                const double height = (i == 0 && q >= 11) ? 195 : 255;
                QCOMPARE(b->geometry(), twips::rect(180, 840 + 360 * i, 195, height));
            }
            // There are only four options, so a fifth member does not exist.
            QVERIFY(!option(quiz, q, 4));
            ui::CaptionLabel *back = backLabel(quiz);
            QVERIFY(back);
            QCOMPARE(back->parentWidget(), page);
            QCOMPARE(back->geometry(), twips::rect(60, 4320, 795, 255));
            QCOMPARE(back->text(), QStringLiteral("<< Back"));
        }
        // Which lblExit member each page holds.
        const int backs[13] = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
        // The lblExit members are not in page order: page 1 holds member 5, pages 2 to 6 hold
        // members 0 to 4, and from page 7 on, page q holds member q-1.
        for (int q = 1; q <= 13; ++q) {
            auto *back = ui::member<ui::CaptionLabel>(quiz, QStringLiteral("lblExit"), backs[q - 1]);
            QVERIFY(back);
            QCOMPARE(back->parentWidget(), quiz->page(q - 1));
        }
        // The code snippets are set in the monospaced face.
        for (const char *name : {"Label11", "Label15", "Label18"}) {
            auto *snippet = ui::member<ui::CaptionLabel>(quiz, QString::fromLatin1(name));
            QVERIFY(snippet);
            QCOMPARE(snippet->font().family(), fonts::mono().family());
            // Besides the monospaced family, the snippets are checked for a point size of 11.25.
            QCOMPARE(snippet->font().pointSizeF(), 11.25);
        }
    }

    // No question, snippet or answer runs onto a line its label has no room
    // for (which would show as a cut-off strip of letters).
    void everyTextFitsItsLabel()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        const auto labels = quiz->findChildren<ui::CaptionLabel *>();
        // 81 labels in all: six per question page, plus three more, matching the three snippet
        // labels checked in pageLayout.
        QCOMPARE(labels.size(), 13 * 6 + 3);
        for (const ui::CaptionLabel *label : labels) {
            // Returns an empty string when the label's text fits, and otherwise a description that
            // becomes the failure message.
            const QString overflow = testing::textOverflow(label);
            QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
        }
    }

    // Texts as the learner reads them, and which option circle each answer
    // label stands beside.
    void displayedTexts_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("besideOption"); // -1: not an answer label
        QTest::addColumn<QString>("shown");

        // Label2 members run across the whole quiz: question q owns members 4(q-1) to 4q-1, so
        // question 3 has members 8 to 11. Their order does not follow the circles, since member 11
        // stands beside option 0. The ampersands are shown literally, not taken as shortcut marks.
        QTest::newRow("q3 choice 0: two ampersands") << 3 << "Label2" << 11 << 0 << "&&";
        QTest::newRow("q3 choice 1: AND") << 3 << "Label2" << 8 << 1 << "AND";
        QTest::newRow("q3 choice 2: ampersand underscore") << 3 << "Label2" << 9 << 2 << "&_";
        QTest::newRow("q3 choice 3: one ampersand") << 3 << "Label2" << 10 << 3 << "&";
        QTest::newRow("q3 question") << 3 << "Label4" << -1 << -1 << "Which operator is used to say 'AND' in C++?";
        // The C++ literal holds a single backslash, so the label must show \tab.
        QTest::newRow("q10 choice 0 backslash") << 10 << "Label2" << 36 << 0 << "\\tab";
        QTest::newRow("q10 choice 1 backslash") << 10 << "Label2" << 39 << 1 << "\\n";
        QTest::newRow("q10 choice 2 backslash") << 10 << "Label2" << 37 << 2 << "\\t";
        QTest::newRow("q1 long choice") << 1 << "Label2" << 2 << 3 << "A program can exist without any functions";
        QTest::newRow("q1 right choice") << 1 << "Label2" << 3 << 1 << "main()";
        // The text is compared exactly as shown to the learner, spelling included.
        QTest::newRow("q4 question")
            << 4 << "Label5" << -1 << -1
            << "What is required inside each 'case' block in the switch case structure to prevent the program from "
               "going through all possibilities and not stopping when the case has been satisifed?";
        QTest::newRow("q5 choice 0") << 5 << "Label2" << 19 << 0 << "struct {int number;} phonebook";
        QTest::newRow("q5 right choice") << 5 << "Label2" << 18 << 2 << "struct phonebook {int number;};";
        QTest::newRow("q9 question") << 9 << "Label10" << -1 << -1 << "Given that sum=0 and x=2, evaluate sum and x in :";
        QTest::newRow("q9 snippet") << 9 << "Label11" << -1 << -1 << "Sum+=(++x);";
        QTest::newRow("q12 question asks about x=7") << 12 << "Label14" << -1 << -1
                                                    << "if x=7, what will be the value of x in:";
        QTest::newRow("q12 snippet") << 12 << "Label15" << -1 << -1 << "x*=2";
        QTest::newRow("q12 right choice") << 12 << "Label2" << 45 << 2 << "14";
        QTest::newRow("q13 question") << 13 << "Label17" << -1 << -1
                                      << "Given that sum=0 and x=2, evaluate sum and x in :";
        QTest::newRow("q13 snippet") << 13 << "Label18" << -1 << -1 << "Sum+=(x++);";
        QTest::newRow("q13 right choice") << 13 << "Label2" << 49 << 3 << "x=3, sum=2";
    }
    void displayedTexts()
    {
        QFETCH(int, question);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, besideOption);
        QFETCH(QString, shown);

        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        goToTab(quiz, question);
        auto *label = ui::member<ui::CaptionLabel>(quiz, name, index);
        QVERIFY(label);
        QVERIFY(label->isVisibleTo(quiz));
        QCOMPARE(label->parentWidget(), quiz->page(question - 1));
        QCOMPARE(label->text(), shown);
        // An answer label lines up with its circle by y, and every answer label starts at 600
        // twips.
        if (besideOption >= 0) {
            QCOMPARE(label->y(), option(quiz, question, besideOption)->y());
            QCOMPARE(label->x(), twips::px(600));
        }
    }

    // Every option of every question, clicked in order 0 to 3: the verdicts
    // reveal the key, and only a correct first selection scores.
    void answerKey_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("verdict");
        // kQuizKey is indexed from 0, while questions are numbered from 1.
        for (int q = 1; q <= 13; ++q)
            QTest::addRow("question %d", q) << q << kQuizKey[std::size_t(q - 1)] << (q == 13 ? kRight13 : kRight);
    }
    void answerKey()
    {
        QFETCH(int, question);
        QFETCH(int, correct);
        QFETCH(QString, verdict);

        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        QStringList expected;
        // Each click moves to a new circle, so every click is an attempt: four verdicts and four
        // attempts.
        for (int i = 0; i < 4; ++i) {
            choose(quiz, question, i);
            QCOMPARE(checkedOption(quiz, question), i);
            expected << (i == correct ? verdict : kWrong);
        }
        QCOMPARE(m_messages->texts(), expected);
        for (const testing::Message &m : m_messages->messages)
            QCOMPARE(m.title, QStringLiteral("Tavrin"));
        QCOMPARE(quiz->attempts()[question - 1], 4);
        // The first click is always option 0, so the question scores only when its key is 0.
        QCOMPARE(quiz->firstTryScore(), correct == 0 ? 1 : 0);
    }

    // Sequences of clicks on one question ("o<n>": option n of the question,
    // "t<n>": tab n), with the verdicts, the question's attempt counter and
    // the score they leave.
    void firstTryScoring_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("score");

        QTest::newRow("right first time") << 1 << QStringList{"o1"} << QStringList{kRight} << 1 << 1;
        QTest::newRow("wrong then right") << 2 << QStringList{"o0", "o3"} << QStringList{kWrong, kRight} << 2 << 0;
        QTest::newRow("right, wrong, right again")
            << 4 << QStringList{"o2", "o0", "o2"} << QStringList{kRight, kWrong, kRight} << 3 << 1;
        // Clicking the option that is already selected selects nothing new.
        QTest::newRow("right, same circle again") << 6 << QStringList{"o0", "o0"} << QStringList{kRight} << 1 << 1;
        // Tab clicks are not attempts, and returning to tab 7 does not reset the first try.
        QTest::newRow("wrong, other tabs, then right")
            << 7 << QStringList{"o0", "t1", "t13", "t7", "o1"} << QStringList{kWrong, kRight} << 2 << 0;
        // Worked through: o0 is right (attempt 1). Clicking o0 again after the tabs selects
        // nothing new. Then o2 is wrong (attempt 2) and o0 is right (attempt 3). That gives three
        // verdicts and a score of 1.
        QTest::newRow("right, away and back, more selections")
            << 8 << QStringList{"o0", "t2", "t8", "o0", "o2", "o0"} << QStringList{kRight, kWrong, kRight} << 3 << 1;
        QTest::newRow("only tab clicks") << 5 << QStringList{"t1", "t5", "t5", "t9", "t5"} << QStringList{} << 0 << 0;
        QTest::newRow("q9 right") << 9 << QStringList{"o2"} << QStringList{kRight} << 1 << 1;
        QTest::newRow("q12 fourteen is right") << 12 << QStringList{"o2"} << QStringList{kRight} << 1 << 1;
        QTest::newRow("q12 five is wrong") << 12 << QStringList{"o3", "o2"} << QStringList{kWrong, kRight} << 2 << 0;
        QTest::newRow("q13 right, its own verdict") << 13 << QStringList{"o3"} << QStringList{kRight13} << 1 << 1;
        QTest::newRow("q13 wrong then right") << 13 << QStringList{"o0", "o3"} << QStringList{kWrong, kRight13} << 2 << 0;
    }
    void firstTryScoring()
    {
        QFETCH(int, question);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, verdicts);
        QFETCH(int, attempts);
        QFETCH(int, score);

        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        goToTab(quiz, question);
        // The option last chosen on this question, or -1 before any choice. Revisiting the tab
        // must show it still checked.
        int last = -1;
        for (const QString &step : steps) {
            // The number after the step letter, so "t13" gives 13.
            const int n = step.mid(1).toInt();
            if (step.startsWith(u't')) {
                testing::clickTab(quiz->tabStrip(), n);
                QCOMPARE(quiz->currentPage(), n);
                // Coming back shows the option selected earlier.
                if (n == question)
                    QCOMPARE(checkedOption(quiz, question), last);
            } else {
                // Option steps expect the question's own page on view, so a row's tab excursion
                // must end on that question's tab before its next "o" step.
                QCOMPARE(quiz->currentPage(), question);
                choose(quiz, question, n);
                last = n;
            }
        }
        QCOMPARE(m_messages->texts(), verdicts);
        QCOMPARE(quiz->attempts()[question - 1], attempts);
        QCOMPARE(quiz->firstTryScore(), score);
        QCOMPARE(checkedOption(quiz, question), last);
        // The other twelve questions stay untouched.
        for (int q = 1; q <= 13; ++q)
            if (q != question)
                QCOMPARE(quiz->attempts()[q - 1], 0);
    }

    // The arrow keys move the selection inside a group; that selection is
    // answered like a click.
    void arrowKeySelectionIsAnswered()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        // Makes the frame the active window, so that setFocus below can actually give the circle
        // keyboard focus.
        QApplication::setActiveWindow(&p.frame());
        choose(quiz, 1, 0);
        QRadioButton *first = option(quiz, 1, 0);
        first->setFocus();
        QVERIFY(first->hasFocus());
        // The Down arrow moves the selection from option 0 to option 1. Option 0 was a wrong first
        // try and option 1 is right, so the score stays 0 with two attempts.
        QTest::keyClick(first, Qt::Key_Down);
        QCOMPARE(checkedOption(quiz, 1), 1);
        QCOMPARE(m_messages->texts(), (QStringList{kWrong, kRight}));
        QCOMPARE(quiz->attempts()[0], 2);
        QCOMPARE(quiz->firstTryScore(), 0);
    }

    // Each page's four options exclude one another, not those of other pages.
    void pagesKeepTheirOwnSelection()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        // Choices on three pages, two of them right on the first try, as the final score shows.
        choose(quiz, 1, 1);
        choose(quiz, 2, 0);
        choose(quiz, 3, 0);
        goToTab(quiz, 1);
        QCOMPARE(checkedOption(quiz, 1), 1);
        QCOMPARE(checkedOption(quiz, 2), 0);
        QCOMPARE(checkedOption(quiz, 3), 0);
        QCOMPARE(quiz->firstTryScore(), 2);
    }

    void answerLabelsIgnoreClicks()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        for (int q : {1, 13}) {
            goToTab(quiz, q);
            // Each label is clicked in its middle and near its corner. Clicking the label beside a
            // circle must not select that circle.
            for (int i = 4 * (q - 1); i < 4 * q; ++i) {
                auto *label = ui::member<ui::CaptionLabel>(quiz, QStringLiteral("Label2"), i);
                QVERIFY(label);
                QVERIFY(label->isVisibleTo(quiz));
                click(label);
                click(label, QPoint(1, 1));
            }
            QCOMPARE(checkedOption(quiz, q), -1);
            QCOMPARE(quiz->attempts()[q - 1], 0);
        }
        // No verdict appeared, and the quiz is still the front screen.
        QVERIFY(m_messages->messages.empty());
        QCOMPARE(p.registry().front(), S::Quiz);
    }

    // Leaving shows the report: a score made of first-try answers on the
    // first questions, the rest left alone, answered wrongly, or answered
    // wrongly and then rightly (which scores nothing).
    void report_data()
    {
        QTest::addColumn<int>("rightFirst");
        QTest::addColumn<QString>("rest"); // "skip", "wrong", "wrong-right"

        QTest::newRow("0, nothing answered") << 0 << "skip";
        QTest::newRow("0, all wrong then right") << 0 << "wrong-right";
        QTest::newRow("1") << 1 << "skip";
        QTest::newRow("6") << 6 << "wrong";
        QTest::newRow("7") << 7 << "wrong-right";
        QTest::newRow("10") << 10 << "skip";
        QTest::newRow("11") << 11 << "wrong";
        QTest::newRow("12") << 12 << "wrong-right";
        QTest::newRow("13") << 13 << "skip";
    }
    void report()
    {
        QFETCH(int, rightFirst);
        QFETCH(QString, rest);

        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        for (int q = 1; q <= 13; ++q) {
            const int key = kQuizKey[std::size_t(q - 1)];
            if (q <= rightFirst) {
                choose(quiz, q, key);
            } else if (rest != QLatin1String("skip")) {
                // (key + 1) % 4 always differs from the key: a key of 3 gives option 0.
                choose(quiz, q, (key + 1) % 4);
                if (rest == QLatin1String("wrong-right"))
                    choose(quiz, q, key);
            }
        }
        QCOMPARE(quiz->firstTryScore(), rightFirst);
        // Drops the verdicts, so that the report is the only message that follows.
        m_messages->clear();
        std::optional<ScreenId> frontWhileShown;
        // Runs while the message is shown, recording which screen is in front at that moment.
        m_messages->whileShown = [&](const testing::Message &) { frontWhileShown = p.registry().front(); };
        leave(p);
        QCOMPARE(m_messages->messages.size(), std::size_t(1));
        QCOMPARE(m_messages->messages[0].text, quizReport(rightFirst));
        QCOMPARE(m_messages->messages[0].title, QStringLiteral("Tavrin"));
        // The report appears over the quiz. After it, the hub is in front and the quiz screen no
        // longer exists.
        QCOMPARE(frontWhileShown, S::Quiz);
        QCOMPARE(p.registry().front(), S::Main);
        QCOMPARE(p.registry().state(S::Quiz), ScreenState::Absent);
    }

    // Leaving discards the quiz, so opening it again starts from nothing: page 1, no selections,
    // no attempts, score 0.
    void freshQuizAfterBack()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        choose(quiz, 1, 1);
        choose(quiz, 2, 3);
        choose(quiz, 5, 0);
        QCOMPARE(quiz->firstTryScore(), 2);
        leave(p);
        // The report counts the two first-try right answers among the three choices.
        QCOMPARE(m_messages->texts().last(), quizReport(2));

        m_messages->clear();
        quiz = openQuiz(p);
        QVERIFY(quiz);
        QCOMPARE(quiz->tabStrip()->selected(), 1);
        QCOMPARE(quiz->currentPage(), 1);
        QVERIFY(quiz->page(0)->isVisibleTo(quiz));
        QCOMPARE(quiz->firstTryScore(), 0);
        QCOMPARE(quiz->questionCount(), 13);
        for (int q = 1; q <= 13; ++q) {
            QCOMPARE(checkedOption(quiz, q), -1);
            QCOMPARE(quiz->attempts()[q - 1], 0);
        }
        // Question 1 counts as a first try again.
        choose(quiz, 1, 1);
        QCOMPARE(m_messages->texts(), QStringList{kRight});
        QCOMPARE(quiz->attempts()[0], 1);
        leave(p);
        QCOMPARE(m_messages->texts().last(), quizReport(1));
    }

    // Closing the frame reports only when the quiz is on screen.
    void closingTheFrame_data()
    {
        QTest::addColumn<QStringList>("path"); // hub labels / "back" / "answer"
        QTest::addColumn<QStringList>("messages");

        const QString report1 = quizReport(1);
        const QString report0 = quizReport(0);
        // "answer" picks option 1 of question 1, which is right on the first try, so the report
        // scores 1.
        QTest::newRow("quiz on screen") << QStringList{"Label9", "answer"} << QStringList{kRight, report1};
        QTest::newRow("quiz on screen, untouched") << QStringList{"Label9"} << QStringList{report0};
        QTest::newRow("quiz left, topic on screen")
            << QStringList{"Label9", "answer", "back", "Label1"} << QStringList{kRight, report1};
        QTest::newRow("quiz left, hub on screen") << QStringList{"Label9", "back"} << QStringList{report0};
        // Label3 opens another screen, and the quiz is never created, so closing shows nothing.
        QTest::newRow("quiz never opened") << QStringList{"Label3"} << QStringList{};
    }
    void closingTheFrame()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, messages);

        Program p;
        p.start();
        for (const QString &step : path) {
            if (step == QLatin1String("back"))
                leave(p);
            else if (step == QLatin1String("answer"))
                choose(qobject_cast<QuizScreen *>(p.registry().screen(S::Quiz)), 1, 1);
            else
                click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), step));
        }
        // Read before closing, since closing tears down the screens.
        const bool quizOnScreen = p.registry().front() == S::Quiz;
        std::optional<ScreenId> frontWhileShown;
        m_messages->whileShown = [&](const testing::Message &) { frontWhileShown = p.registry().front(); };
        p.frame().close();
        testing::settle();
        QCOMPARE(m_messages->texts(), messages);
        if (quizOnScreen)
            QCOMPARE(frontWhileShown, S::Quiz); // reported while the quiz is still displayed
        // Whatever the path, the quiz screen does not outlive the frame.
        QCOMPARE(p.registry().state(S::Quiz), ScreenState::Absent);
    }

    // A counter stops at the largest 16-bit value; selections go on being
    // answered and nothing else changes.
    void attemptCounterStopsAt32767()
    {
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        goToTab(quiz, 5);
        QRadioButton *a = option(quiz, 5, 0);
        QRadioButton *b = option(quiz, 5, 1);
        // The toolkit's own click, without mouse events, to get there quickly.
        for (int i = 0; i < 32766; ++i)
            (i % 2 ? b : a)->click();
        QCOMPARE(quiz->attempts()[4], 32766);
        QCOMPARE(m_messages->messages.size(), std::size_t(32766));
        m_messages->clear();

        // Attempt 32767 is reached. The next two selections still show verdicts, but the counter
        // stays put.
        choose(quiz, 5, 3);
        QCOMPARE(quiz->attempts()[4], 32767);
        choose(quiz, 5, 2);
        QCOMPARE(quiz->attempts()[4], 32767);
        choose(quiz, 5, 0);
        QCOMPARE(quiz->attempts()[4], 32767);
        QCOMPARE(m_messages->texts(), (QStringList{kWrong, kRight, kWrong}));
        // Question 5's first try was option 0, which is wrong, so it never scores.
        QCOMPARE(quiz->firstTryScore(), 0);
        for (int q = 1; q <= 13; ++q)
            if (q != 5)
                QCOMPARE(quiz->attempts()[q - 1], 0);

        // Other questions still score on their first try.
        choose(quiz, 6, 0);
        QCOMPARE(quiz->firstTryScore(), 1);
    }

    // The real dialog, not the recorder: title "Tavrin", the verdict, no
    // icon, a single OK button.
    void verdictInARealMessageBox()
    {
        // Without the recorder, the verdict shows in a real message box.
        m_messages.reset();
        Program p;
        p.start();
        QuizScreen *quiz = openQuiz(p);
        goToTab(quiz, 13);
        // The poll must be queued before the click, because the modal box blocks the click until
        // it is closed.
        auto seen = answerNextBox(p);
        choose(quiz, 13, 3);
        QVERIFY(seen->found);
        QCOMPARE(seen->title, QStringLiteral("Tavrin"));
        QCOMPARE(seen->text, kRight13);
        QCOMPARE(seen->icon, QMessageBox::NoIcon);
        QCOMPARE(seen->buttons.size(), 1);
        QVERIFY(seen->onlyOk);
        QCOMPARE(seen->front, S::Quiz);
        // No modal box is left open after OK.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(checkedOption(quiz, 13), 3); // stays selected after OK
        QCOMPARE(quiz->firstTryScore(), 1);
    }

    void reportInARealMessageBox()
    {
        // Without the recorder, the report shows in a real message box.
        m_messages.reset();
        Program p;
        p.start();
        openQuiz(p);
        auto seen = answerNextBox(p);
        // Leaving opens the report box, which the queued poll answers.
        leave(p);
        QVERIFY(seen->found);
        QCOMPARE(seen->title, QStringLiteral("Tavrin"));
        QCOMPARE(seen->text, quizReport(0));
        QCOMPARE(seen->icon, QMessageBox::NoIcon);
        QVERIFY(seen->onlyOk);
        QCOMPARE(seen->front, S::Quiz); // the quiz is still displayed behind its report
        QCOMPARE(p.registry().front(), S::Main);
        QCOMPARE(p.registry().state(S::Quiz), ScreenState::Absent);
    }

private:
    // The recorder for the current test. It is created in init and cleared in cleanup.
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(Quiz)
#include "tst_quiz.moc"
