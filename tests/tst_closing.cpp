// Closing the frame at any moment: from every screen, reached by real
// clicks, after a short way there or after a long tour, with the quiz
// displayed or not. Every screen is gone afterwards, the quiz's report comes
// up exactly once when the quiz was on screen and never otherwise, and the
// program winds down without touching anything that is gone.
#include "support/answer_sheet.h"
#include "support/testsupport.h"

#include "screens/quiz.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

#include <array>
#include <memory>

using S = ScreenId;

namespace {

using testing::visibleMember;

// Ways from the hub to each screen, as clicks on the front screen.
const QStringList kToScreen[kScreenCount] = {
    {},                     // frmMain
    {"Label1"},             // frm1
    {"Label2"},             // frm2
    {"Label3"},             // frm3
    {"Label4"},             // frm4
    {"Label5"},             // frm5
    {"Label6"},             // frm6
    {"Label9"},             // frm7
    {"Label10"},            // frm8
    {"Label7"},             // frmHelp
    {"Label7", "Label9"},   // frmHowTo
    {"Label8"},             // frmPitfalls
    {"Label8", "Label8"},   // frmPitfalls1
    {"Label8", "Label1"},   // frmPitfalls2
};

// Every screen built once and left, with tabs, typing, revealed answers
// and a finished quiz; About and the exercises menu stay displayed behind
// the hub at the end.
const QStringList kTour = {
    "Label1", "tab 3", "type 3", "lblExit", "Label2", "tab 8", "lblExit", "Label3", "lblExit", "Label4", "lblExit",
    "Label5", "tab 2", "lblExit", "Label6", "lblExit", "Label9", "option 1", "tab 2", "option 0", "lblExit",
    "Label10", "lblExit", "Label8", "Label8", "tab 4", "Command4", "lblExit", "Label1", "Text3", "tab 3",
    "Text33", "lblExit", "lblExit", "Label7", "Label9", "lblExit", "lblExit",
};

// Answers on the quiz: questions 1 and 2 right at once, question 3 wrong
// first and then right, so the score is 2.
QString chooseOption(int option) { return QStringLiteral("option %1").arg(option); }
const QStringList kAnswers = {
    chooseOption(testing::answers::kQuizKey[0]), "tab 2",
    chooseOption(testing::answers::kQuizKey[1]), "tab 3",
    chooseOption((testing::answers::kQuizKey[2] + 1) % 4), chooseOption(testing::answers::kQuizKey[2]),
};

} // namespace

class Closing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void closeAtAnyMoment_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("score"); // of the report the close brings, -1: none

        for (int i = 0; i < kScreenCount; ++i) {
            const S s = static_cast<S>(i);
            const int score = s == S::Quiz ? 0 : -1;
            QTest::addRow("on %s", screenName(s)) << kToScreen[i] << i << score;
            QTest::addRow("on %s after a tour", screenName(s)) << kTour + kToScreen[i] << i << score;
        }
        QTest::newRow("quiz with answers") << QStringList{"Label9"} + kAnswers << int(S::Quiz) << 2;
        QTest::newRow("quiz with answers after a tour")
            << kTour + QStringList{"Label9"} + kAnswers << int(S::Quiz) << 2;
        QTest::newRow("quiz in front of About and the exercises menu")
            << QStringList{"Label7", "lblExit", "Label8", "lblExit", "Label9", "tab 13", "option 3"} << int(S::Quiz)
            << 1;
        QTest::newRow("hub after leaving the quiz")
            << QStringList{"Label9", "option 1", "lblExit"} << int(S::Main) << -1;
        QTest::newRow("glossary after leaving the quiz")
            << QStringList{"Label9", "lblExit", "Label10"} << int(S::Glossary) << -1;
    }

    void closeAtAnyMoment()
    {
        QFETCH(QStringList, path);
        QFETCH(int, front);
        QFETCH(int, score);

        auto messages = std::make_unique<testing::MessageRecorder>();
        auto p = std::make_unique<Program>();
        p->start();
        for (const QString &step : path) {
            act(*p, step);
            testing::settle();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at \"%1\"").arg(step)));
        }
        ScreenRegistry &r = p->registry();
        QCOMPARE(r.front(), static_cast<S>(front));
        const bool quizShown = r.state(S::Quiz) == ScreenState::Displayed;
        QCOMPARE(quizShown, score >= 0);

        std::array<QPointer<Screen>, kScreenCount> screens;
        for (int i = 0; i < kScreenCount; ++i)
            screens[std::size_t(i)] = r.screen(static_cast<S>(i));
        messages->clear();
        // While the report is up, the quiz is still on screen, in front.
        bool quizInFront = false;
        messages->whileShown = [&](const testing::Message &) {
            quizInFront = r.front() == S::Quiz && r.state(S::Quiz) == ScreenState::Displayed;
        };

        QVERIFY(p->frame().close());

        QStringList expected;
        if (score >= 0)
            expected << testing::answers::quizReport(score);
        QCOMPARE(messages->texts(), expected);
        for (const testing::Message &m : messages->messages)
            QCOMPARE(m.title, QStringLiteral("Tavrin"));
        QCOMPARE(quizInFront, quizShown);
        QVERIFY(!p->frame().isVisible());
        for (int i = 0; i < kScreenCount; ++i)
            QVERIFY2(r.state(static_cast<S>(i)) == ScreenState::Absent,
                     qPrintable(QStringLiteral("%1 outlives the frame").arg(QLatin1String(screenName(static_cast<S>(i))))));
        QVERIFY(r.displayed().empty());

        // Once events run, every screen's widgets are gone; nothing that
        // follows brings up another box or touches them.
        testing::settle();
        QCoreApplication::processEvents();
        for (int i = 0; i < kScreenCount; ++i)
            QVERIFY2(!screens[std::size_t(i)], screenName(static_cast<S>(i)));
        p.reset();
        testing::settle();
        QCOMPARE(messages->texts(), expected);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

private:
    // One learner's action on the front screen: "tab N" clicks tab N,
    // "option N" the option circle N on the page on view, "type N" types
    // into the listing of page N; any other word is the name of a control
    // on view to click (a text box is clicked in its text area).
    void act(Program &p, const QString &step)
    {
        Screen *front = p.registry().screen(*p.registry().front());
        auto *tabbed = qobject_cast<TabbedScreen *>(front);
        const QStringList words = step.split(u' ');
        if (words[0] == QLatin1String("tab")) {
            QVERIFY(tabbed);
            testing::clickTab(tabbed->tabStrip(), words[1].toInt());
            return;
        }
        if (words[0] == QLatin1String("option")) {
            QVERIFY(tabbed);
            QRadioButton *found = nullptr;
            for (QRadioButton *b : tabbed->page(tabbed->currentPage() - 1)->findChildren<QRadioButton *>())
                if (b->property(ui::kIndexProperty).toInt() == words[1].toInt())
                    found = b;
            QVERIFY(found);
            testing::click(found);
            return;
        }
        if (words[0] == QLatin1String("type")) {
            auto *box = ui::member<ui::TextBox>(front, QStringLiteral("Text1"), words[1].toInt() - 1);
            QVERIFY(box && box->isVisibleTo(front));
            QTest::keyClicks(box, QStringLiteral("my note"));
            return;
        }
        QWidget *w = visibleMember(front, step);
        QVERIFY2(w, qPrintable(QStringLiteral("no %1 on view on %2").arg(step, front->objectName())));
        if (auto *box = qobject_cast<ui::TextBox *>(w))
            w = box->viewport();
        testing::click(w);
    }
};

QTEST_MAIN(Closing)
#include "tst_closing.moc"
