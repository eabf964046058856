// The quiz and the glossary are built afresh on every visit and discarded
// when left. A thousand visits through real clicks must leave the program
// exactly as large as one visit does: no widget or object of a discarded
// screen may stay behind.
#include "support/testsupport.h"

#include "screens/quiz.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QRadioButton>
#include <QtTest>

using testing::click;
using S = ScreenId;

namespace {

using testing::visibleMember;

constexpr int kVisits = 1000;

// How big the program is: every widget of the process, and every object
// that hangs below the frame.
struct Size {
    qsizetype widgets, objects;
    bool operator==(const Size &) const = default;
};
Size sizeOf(Program &p)
{
    return {QApplication::allWidgets().size(), p.frame().findChildren<QObject *>().size()};
}

} // namespace

class Growth : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    // Quiz and glossary visits in turn, a thousand of each, each entered
    // from the hub and left by "<< Back"; what a visit does in between
    // varies with its number. After every single visit the program is back
    // at the size the first visits left it at.
    void visitsLeaveNothingBehind()
    {
        testing::MessageRecorder messages;
        Program p;
        p.start();
        const S screens[] = {S::Quiz, S::Glossary};
        // The first visits may fill caches that live as long as the program
        // (pictures, fonts, style objects); the size after them is the
        // baseline.
        for (int n = 0; n < 2; ++n)
            for (S s : screens)
                visit(p, messages, s, n);
        QVERIFY(!QTest::currentTestFailed());
        const Size baseline = sizeOf(p);
        for (int n = 2; n < kVisits + 2; ++n) {
            for (S s : screens) {
                const QString what = QStringLiteral("%1 visit %2").arg(QLatin1String(screenName(s))).arg(n + 1);
                visit(p, messages, s, n);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(what + QLatin1String(" went wrong")));
                const Size now = sizeOf(p);
                if (!(now == baseline))
                    QFAIL(qPrintable(QStringLiteral("after %1: %2 widgets and %3 objects, at first %4 and %5")
                                         .arg(what)
                                         .arg(now.widgets)
                                         .arg(now.objects)
                                         .arg(baseline.widgets)
                                         .arg(baseline.objects)));
            }
        }
        QCOMPARE(p.registry().front(), S::Main);
    }

private:
    // Enters the screen from the hub, uses it a little and goes back.
    void visit(Program &p, testing::MessageRecorder &messages, S which, int n)
    {
        messages.clear();
        click(visibleMember(p.registry().screen(S::Main), which == S::Quiz ? "Label9" : "Label10"));
        Screen *s = p.registry().screen(which);
        QVERIFY(s);
        QCOMPARE(p.registry().front(), which);
        if (which == S::Quiz) {
            auto *quiz = static_cast<QuizScreen *>(s);
            const int question = n % 13 + 1;
            testing::clickTab(quiz->tabStrip(), question);
            click(visibleMember(quiz->page(question - 1), QStringLiteral("Option%1").arg(question), n % 4));
            QCOMPARE(quiz->attempts()[std::size_t(question - 1)], 1);
            QCOMPARE(messages.messages.size(), std::size_t(1));
        } else {
            auto *box = ui::member<ui::TextBox>(s, QStringLiteral("Text1"));
            QVERIFY(box);
            for (int i = 0; i <= n % 5; ++i)
                QTest::keyClick(box, Qt::Key_PageDown);
        }
        click(visibleMember(s, QStringLiteral("lblExit")));
        testing::settle();
        QCOMPARE(p.registry().state(which), ScreenState::Absent);
        QCOMPARE(p.registry().front(), S::Main);
        // The quiz showed its verdict and then its report; the glossary
        // shows nothing.
        QCOMPARE(messages.messages.size(), std::size_t(which == S::Quiz ? 2 : 0));
        if (which == S::Quiz)
            QVERIFY(messages.messages.back().text.startsWith(QLatin1String("You got ")));
    }
};

QTEST_MAIN(Growth)
#include "tst_growth.moc"
