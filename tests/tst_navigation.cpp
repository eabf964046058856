// The screen changes a learner makes by clicking, row by row through the
// transition table: which screen is in front afterwards, which stay
// displayed behind, which are gone.
#include "support/testsupport.h"

#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"
#include "shell/transitions.h"

#include <QtTest>

#include <optional>

using testing::click;
using S = ScreenId;

namespace {
// The control of that name that the learner sees on a screen: on tabbed
// screens every page has its own lblExit, and only the one on view counts.
QWidget *control(Program &p, S on, const char *name)
{
    // Null when the registry holds no screen for that id, so a path step that needs an absent
    // screen fails with "no control" in transitions.
    Screen *s = p.registry().screen(on);
    return s ? testing::visibleMember(s, QString::fromLatin1(name)) : nullptr;
}

// The screen with this object name, if there is one.
std::optional<S> screenNamed(const QString &name)
{
    // A linear search over every id from 0 to kScreenCount - 1, matching the object name that
    // screenName gives. A misspelt row such as "frmMian" gets nullopt, which the callers report as
    // "no screen".
    for (int i = 0; i < kScreenCount; ++i)
        if (name == QLatin1String(screenName(static_cast<S>(i))))
            return static_cast<S>(i);
    return std::nullopt;
}

// Keeps the order of the ids, so registry().displayed(), given back to front, can be compared
// directly with a row's list.
QStringList names(const std::vector<S> &ids)
{
    QStringList out;
    for (S id : ids)
        out << QString::fromLatin1(screenName(id));
    return out;
}
} // namespace

// Every test builds and starts its own Program, so no screen created or hidden in one test is seen
// by another.
class Navigation : public QObject
{
    Q_OBJECT
private slots:
    // A new recorder before each test, dropped after it, so no test starts with messages recorded
    // by an earlier one.
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    // After start() only the hub exists. The loop starts at 1, skipping the hub's id, and expects
    // every other screen to be Absent, because screens are made only when first shown.
    void startShowsTheHubInAVisibleFrame()
    {
        Program p;
        p.start();
        QVERIFY(p.frame().isVisible());
        QCOMPARE(p.frame().windowTitle(), QStringLiteral("Tavrin v1.5"));
        QCOMPARE(p.registry().front(), S::Main);
        QCOMPARE(p.registry().screen(S::Main)->pos(), QPoint(0, 0));
        for (int i = 1; i < kScreenCount; ++i)
            QCOMPARE(p.registry().state(static_cast<S>(i)), ScreenState::Absent);
    }

    // Each row: a path of clicks from the hub, then who is in front, who is
    // displayed (back to front) and who is gone.
    void transitions_data()
    {
        // Each step names the screen that must be in front and the control clicked on it.
        QTest::addColumn<QStringList>("path"); // "screen:control"
        QTest::addColumn<QString>("front");
        QTest::addColumn<QStringList>("displayed");
        QTest::addColumn<QStringList>("absent");

        const QStringList topics = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
        // Two rows per topic. For i = 2: "hub to frm3" with path {"frmMain:Label3"}, and "frm3
        // back", which returns to the hub with frm3 no longer displayed.
        for (int i = 0; i < 6; ++i) {
            const QString frm = QStringLiteral("frm%1").arg(i + 1);
            QTest::addRow("hub to %s", qPrintable(frm))
                << QStringList{"frmMain:" + topics[i]} << frm << QStringList{frm} << QStringList{};
            QTest::addRow("%s back", qPrintable(frm)) << QStringList{"frmMain:" + topics[i], frm + ":lblExit"}
                                                       << "frmMain" << QStringList{"frmMain"} << QStringList{};
        }
        QTest::newRow("hub to About") << QStringList{"frmMain:Label7"} << "frmHelp" << QStringList{"frmHelp"}
                                      << QStringList{};
        // Leaving About does not close it. It stays displayed behind the hub, so the list reads
        // back to front: frmHelp, then frmMain.
        QTest::newRow("About back stays behind") << QStringList{"frmMain:Label7", "frmHelp:lblExit"} << "frmMain"
                                                 << QStringList{"frmHelp", "frmMain"} << QStringList{};
        // Entering a topic after that puts the topic in front with About still behind it. The hub
        // is then not in the displayed list at all.
        QTest::newRow("About, back, any entry") << QStringList{"frmMain:Label7", "frmHelp:lblExit", "frmMain:Label3"}
                                                << "frm3" << QStringList{"frmHelp", "frm3"} << QStringList{};
        // The FAQ replaces About on display; it does not stack on top of it.
        QTest::newRow("About to FAQ") << QStringList{"frmMain:Label7", "frmHelp:Label9"} << "frmHowTo"
                                      << QStringList{"frmHowTo"} << QStringList{};
        QTest::newRow("FAQ back to About") << QStringList{"frmMain:Label7", "frmHelp:Label9", "frmHowTo:lblExit"}
                                           << "frmHelp" << QStringList{"frmHelp"} << QStringList{};
        // The FAQ's "<< Back" leads to About even after a detour through a topic and the hub.
        QTest::newRow("FAQ back long after About") << QStringList{"frmMain:Label7", "frmHelp:lblExit", "frmMain:Label1",
                                                                  "frm1:lblExit", "frmMain:Label7", "frmHelp:Label9",
                                                                  "frmHowTo:lblExit"}
                                                   << "frmHelp" << QStringList{"frmHelp"} << QStringList{};
        QTest::newRow("hub to exercises") << QStringList{"frmMain:Label8"} << "frmPitfalls"
                                          << QStringList{"frmPitfalls"} << QStringList{};
        // Like About, the exercises menu stays displayed behind the hub after "<< Back".
        QTest::newRow("exercises back stays behind") << QStringList{"frmMain:Label8", "frmPitfalls:lblExit"}
                                                     << "frmMain" << QStringList{"frmPitfalls", "frmMain"}
                                                     << QStringList{};
        QTest::newRow("exercises menu again") << QStringList{"frmMain:Label8", "frmPitfalls:lblExit", "frmMain:Label8"}
                                              << "frmPitfalls" << QStringList{"frmPitfalls"} << QStringList{};
        QTest::newRow("practice finding errors") << QStringList{"frmMain:Label8", "frmPitfalls:Label8"}
                                                 << "frmPitfalls1" << QStringList{"frmPitfalls1"} << QStringList{};
        QTest::newRow("spot the error") << QStringList{"frmMain:Label8", "frmPitfalls:Label1"} << "frmPitfalls2"
                                        << QStringList{"frmPitfalls2"} << QStringList{};
        QTest::newRow("exercises back to menu") << QStringList{"frmMain:Label8", "frmPitfalls:Label8",
                                                               "frmPitfalls1:lblExit"}
                                                << "frmPitfalls" << QStringList{"frmPitfalls"} << QStringList{};
        QTest::newRow("practice back to menu") << QStringList{"frmMain:Label8", "frmPitfalls:Label1",
                                                              "frmPitfalls2:lblExit"}
                                               << "frmPitfalls" << QStringList{"frmPitfalls"} << QStringList{};
        QTest::newRow("hub to quiz") << QStringList{"frmMain:Label9"} << "frm7" << QStringList{"frm7"}
                                     << QStringList{};
        // The quiz and the glossary are not only hidden when left: their state must be Absent.
        QTest::newRow("quiz back destroys it") << QStringList{"frmMain:Label9", "frm7:lblExit"} << "frmMain"
                                               << QStringList{"frmMain"} << QStringList{"frm7"};
        QTest::newRow("hub to glossary") << QStringList{"frmMain:Label10"} << "frm8" << QStringList{"frm8"}
                                         << QStringList{};
        QTest::newRow("glossary back destroys it") << QStringList{"frmMain:Label10", "frm8:lblExit"} << "frmMain"
                                                   << QStringList{"frmMain"} << QStringList{"frm8"};
    }

    void transitions()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, front);
        QFETCH(QStringList, displayed);
        QFETCH(QStringList, absent);

        Program p;
        p.start();
        // Before each click the step's screen must be in front. A row therefore fails at the first
        // step where the navigation went astray, not only at the final checks.
        for (const QString &step : path) {
            const QStringList parts = step.split(u':');
            const std::optional<S> on = screenNamed(parts[0]);
            QVERIFY2(on, qPrintable("no screen " + parts[0]));
            QCOMPARE(p.registry().front(), *on);
            // qPrintable yields a temporary buffer, but it lives until the end of the full
            // expression, which covers the call to control.
            QWidget *w = control(p, *on, qPrintable(parts[1]));
            QVERIFY2(w, qPrintable("no control " + step));
            click(w);
            testing::settle();
        }
        // front() is dereferenced and then compared by object name with the row's expected screen.
        QCOMPARE(QString::fromLatin1(screenName(*p.registry().front())), front);
        QCOMPARE(names(p.registry().displayed()), displayed);
        for (const QString &gone : absent) {
            const std::optional<S> id = screenNamed(gone);
            QVERIFY2(id, qPrintable("no screen " + gone));
            QCOMPARE(p.registry().state(*id), ScreenState::Absent);
        }
    }

    // A topic label reacts anywhere in its rectangle, including the
    // all-blank first line and the empty corners.
    void topicLabelClickAnywhere_data()
    {
        // The negative points are markers: only (-2, -2) is turned into a real point below. A
        // 200x40 label gives (198, 38). The other points go to click unchanged.
        QTest::addColumn<QPoint>("at");
        QTest::newRow("top-left corner, blank line") << QPoint(1, 1);
        QTest::newRow("bottom-right corner") << QPoint(-2, -2);
        QTest::newRow("centre") << QPoint(-1, -1);
    }
    void topicLabelClickAnywhere()
    {
        QFETCH(QPoint, at);
        Program p;
        p.start();
        QWidget *label = control(p, S::Main, "Label1");
        QPoint where = at;
        if (at == QPoint(-2, -2))
            where = QPoint(label->width() - 2, label->height() - 2);
        click(label, where);
        QCOMPARE(p.registry().front(), S::Topic1);
    }

    // The press lands inside the label and the release lands 5 pixels beyond its right edge. A
    // click needs both inside, so the hub stays in front.
    void pressInsideReleaseOutsideIsNoClick()
    {
        Program p;
        p.start();
        QWidget *label = control(p, S::Main, "Label1");
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 5, 5));
        QCOMPARE(p.registry().front(), S::Main);
    }

    // Leaving a topic hides it but keeps the same object. The check below compares the pointer,
    // the selected tab and the text typed into it.
    void hiddenTopicKeepsItsState()
    {
        Program p;
        p.start();
        click(control(p, S::Main, "Label1"));
        auto *topic = static_cast<TabbedScreen *>(p.registry().screen(S::Topic1));
        // Tabs count from 1 and member indexes from 0, so tab 4 shows the box with index 3.
        testing::clickTab(topic->tabStrip(), 4);
        auto *box = ui::member<ui::TextBox>(topic, QStringLiteral("Text1"), 3);
        QVERIFY(box->isVisibleTo(topic));
        box->setFocus();
        QTest::keyClicks(box, "my note");
        click(control(p, S::Topic1, "lblExit"));
        click(control(p, S::Main, "Label1"));
        // The second visit must get the very same screen object back, not a new one.
        QCOMPARE(p.registry().screen(S::Topic1), topic);
        QCOMPARE(topic->tabStrip()->selected(), 4);
        QCOMPARE(topic->currentPage(), 4);
        QVERIFY(box->isVisibleTo(topic));
        QVERIFY(box->toPlainText().contains(QStringLiteral("my note")));
    }

    // Every row of the table names a control the screen really has.
    void everyRowHasItsControl()
    {
        // Each row's screen is shown directly through the registry, not by clicks, so rows deep in
        // the table need no path.
        Program p;
        p.start();
        for (const Transition &t : transitionTable()) {
            Screen *s = p.registry().show(t.on);
            // findChildren matches by object name across all pages, hidden ones included, so one
            // lblExit on any page is enough here.
            QVERIFY2(!s->findChildren<QWidget *>(QString::fromLatin1(t.control)).isEmpty(),
                     qPrintable(QStringLiteral("%1 lacks %2").arg(screenName(t.on), t.control)));
        }
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

// QTEST_MAIN makes the program's main, which creates a Navigation object and runs its private
// slots as tests.
QTEST_MAIN(Navigation)
#include "tst_navigation.moc"
