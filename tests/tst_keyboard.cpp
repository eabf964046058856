// Tavrin from the keyboard alone, through the real screens: every key is
// pressed on the control that has the focus, as a learner without a mouse
// presses it. The focus order of the hub, where the focus lands when a
// screen comes to the front, Escape as "<< Back", Ctrl+Tab between tabs,
// the whole tour, and the focus mark that shows only after a key press.
#include "support/testsupport.h"

#include "content/exercises.h"
#include "content/quiz_items.h"
#include "content/topics.h"
#include "shell/keyboard.h"
#include "shell/program.h"
#include "shell/registry.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using S = ScreenId;

namespace {

QWidget *focused() { return QApplication::focusWidget(); }

// "name" or "name(index)" of the control with the focus.
QString focusName()
{
    QWidget *f = focused();
    if (!f)
        return QStringLiteral("nothing");
    const QVariant index = f->property(ui::kIndexProperty);
    return index.isValid() ? QStringLiteral("%1(%2)").arg(f->objectName()).arg(index.toInt()) : f->objectName();
}

// A key pressed where the focus is.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *f = focused();
    QVERIFY2(f, "nothing has the focus");
    QTest::keyClick(f, key, mods);
}

// Tab until the focus is on `name` (a control of the screen in front).
void tabTo(const QString &name)
{
    for (int i = 0; i < 16 && focusName() != name; ++i) {
        press(Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(focusName(), name);
}

// The frame is the active window, so the focus a screen gives shows.
void activate(Program &p)
{
    QApplication::setActiveWindow(&p.frame());
    QVERIFY(QTest::qWaitForWindowActive(&p.frame()));
}

// The hub's entries as drawn: row by row, each from the left.
const QStringList kHubOrder = {"Label8", "Label9", "Label10", "Label1", "Label4",
                               "Label2", "Label5", "Label3", "Label6", "Label7"};

TabbedScreen *tabbed(Program &p, S id) { return qobject_cast<TabbedScreen *>(p.registry().screen(id)); }

// A grab of the whole frame, written to a PNG file and read back.
QImage shot(Program &p, const QString &path)
{
    const bool saved = p.frame().grab().save(path);
    return saved ? QImage(path).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The pixels where two pictures of the same size differ.
QRect difference(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class Keyboard : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    // At start the focus is on the hub's first entry; Tab visits the ten
    // entries in reading order and comes round again, Shift+Tab goes back,
    // and the arrow keys move between them the same way.
    void hubFocusOrder()
    {
        Program p;
        p.start();
        activate(p);
        QCOMPARE(focusName(), kHubOrder.front());
        QStringList seen;
        for (int i = 0; i < kHubOrder.size(); ++i) {
            seen << focusName();
            press(Qt::Key_Tab);
        }
        QCOMPARE(seen, kHubOrder);
        QCOMPARE(focusName(), kHubOrder.front());

        QStringList back;
        for (int i = 0; i < kHubOrder.size(); ++i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(focusName());
        }
        QCOMPARE(back, kHubOrder);

        for (Qt::Key next : {Qt::Key_Right, Qt::Key_Down}) {
            QStringList arrows;
            for (int i = 0; i < kHubOrder.size(); ++i) {
                arrows << focusName();
                press(next);
            }
            QCOMPARE(arrows, kHubOrder);
        }
        press(Qt::Key_Left);
        QCOMPARE(focusName(), kHubOrder.back());
        press(Qt::Key_Up);
        QCOMPARE(focusName(), kHubOrder[kHubOrder.size() - 2]);
        // Nothing of this left the hub; Escape there does nothing either.
        press(Qt::Key_Escape);
        QCOMPARE(p.registry().displayed(), std::vector<S>{S::Main});
        QVERIFY(m_messages->messages.empty());
    }

    // Tab never leaves the screen in front for one displayed behind it
    // (the About screen and the exercises menu stay behind the hub).
    void tabStaysOnTheScreenInFront()
    {
        Program p;
        p.start();
        activate(p);
        tabTo("Label7");
        press(Qt::Key_Return);
        QCOMPARE(p.registry().front(), S::Help);
        press(Qt::Key_Escape);
        QCOMPARE(p.registry().displayed(), (std::vector<S>{S::Help, S::Main}));
        Screen *hub = p.registry().screen(S::Main);
        for (int i = 0; i < 2 * kHubOrder.size(); ++i) {
            QVERIFY2(hub->isAncestorOf(focused()), qPrintable(focusName()));
            press(i % 3 ? Qt::Key_Tab : Qt::Key_Backtab);
        }
    }

    // Escape on every screen that has a "<< Back" does exactly what a
    // click on it does; a listing box with the focus passes it on.
    void escapeActsAsBack_data()
    {
        QTest::addColumn<int>("screen");
        for (S id : {S::Topic1, S::Topic2, S::Topic3, S::Topic4, S::Topic5, S::Topic6, S::Quiz, S::Glossary, S::Help,
                     S::HowTo, S::Pitfalls, S::Pitfalls1, S::Pitfalls2})
            QTest::addRow("%s", screenName(id)) << int(id);
    }
    void escapeActsAsBack()
    {
        QFETCH(int, screen);
        const S id = static_cast<S>(screen);
        // The way there from the hub, by the transition table's entries.
        const auto reach = [&](Program &p) {
            if (id == S::HowTo)
                p.registry().show(S::Help);
            if (id == S::Pitfalls1 || id == S::Pitfalls2)
                p.registry().show(S::Pitfalls);
            p.registry().show(id);
        };
        const auto outcome = [](Program &p, const testing::MessageRecorder &m) {
            testing::settle();
            QStringList out;
            for (S s : p.registry().displayed())
                out << QString::fromLatin1(screenName(s));
            for (int i = 0; i < kScreenCount; ++i)
                out << QString::number(int(p.registry().state(static_cast<S>(i))));
            out << m.texts();
            return out;
        };

        QStringList clicked;
        {
            testing::MessageRecorder m;
            Program p;
            p.start();
            reach(p);
            testing::click(testing::visibleMember(p.registry().screen(id), QStringLiteral("lblExit")));
            clicked = outcome(p, m);
        }
        testing::MessageRecorder m;
        Program p;
        p.start();
        activate(p);
        reach(p);
        QVERIFY2(p.registry().screen(id)->isAncestorOf(focused()), qPrintable(focusName()));
        if (auto *box = qobject_cast<ui::TextBox *>(focused()); box && !box->isLocked())
            QTest::keyClicks(box, QStringLiteral("edited "));
        press(Qt::Key_Escape);
        QCOMPARE(outcome(p, m), clicked);
    }

    // Where the focus lands as each kind of screen comes to the front.
    void focusOnArrival()
    {
        Program p;
        p.start();
        activate(p);
        QCOMPARE(focusName(), QStringLiteral("Label8"));

        // A topic: its first tab's listing box, named by its tab.
        tabTo("Label2");
        press(Qt::Key_Space);
        QCOMPARE(focusName(), QStringLiteral("Text1(0)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(focused())->text(QAccessible::Name),
                 QString::fromLatin1(topics()[1].pages[0].caption));
        // Back on the hub: the entry left by, even when it was clicked.
        press(Qt::Key_Escape);
        QCOMPARE(focusName(), QStringLiteral("Label2"));
        testing::click(testing::visibleMember(p.registry().screen(S::Main), QStringLiteral("Label5")));
        QCOMPARE(p.registry().front(), S::Topic5);
        press(Qt::Key_Escape);
        QCOMPARE(focusName(), QStringLiteral("Label5"));

        // A topic left on another tab comes back on that tab's listing.
        press(Qt::Key_Return);
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focusName(), QStringLiteral("Text1(2)"));
        press(Qt::Key_Escape);
        press(Qt::Key_Return);
        QCOMPARE(tabbed(p, S::Topic5)->currentPage(), 3);
        QCOMPARE(focusName(), QStringLiteral("Text1(2)"));
        press(Qt::Key_Escape);

        // The quiz: the first choice of the first question.
        tabTo("Label9");
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("Option1(0)"));
        press(Qt::Key_Escape);
        QCOMPARE(focusName(), QStringLiteral("Label9"));
        QCOMPARE(m_messages->messages.size(), std::size_t(1)); // the report

        // A menu: its first entry.
        tabTo("Label8");
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("Label8"));
        QCOMPARE(p.registry().front(), S::Pitfalls);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs as clicks on them do;
    // from the listing box Tab reaches the box's neighbours, then the tabs.
    void tabsByKeys()
    {
        Program p;
        p.start();
        activate(p);
        tabTo("Label1");
        press(Qt::Key_Return);
        TabbedScreen *s = tabbed(p, S::Topic1);
        const int n = s->tabStrip()->count();
        for (int t = 2; t <= n + 1; ++t) {
            press(Qt::Key_Tab, Qt::ControlModifier);
            const int want = t > n ? 1 : t;
            QCOMPARE(s->currentPage(), want);
            QCOMPARE(s->tabStrip()->selected(), want);
            QCOMPARE(focusName(), QStringLiteral("Text1(%1)").arg(want - 1));
        }
        press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s->currentPage(), n);
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s->currentPage(), n - 1);
        QCOMPARE(focusName(), QStringLiteral("Text1(%1)").arg(n - 2));

        // Tab leaves the listing for "<< Back", then the tabs, then the box.
        auto *box = qobject_cast<ui::TextBox *>(focused());
        const QString text = box->toPlainText();
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("lblExit(%1)").arg(n - 2));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), s->tabStrip()->bar());
        // The arrow keys on the tabs change the page; the focus stays.
        press(Qt::Key_Left);
        QCOMPARE(s->currentPage(), n - 2);
        QCOMPARE(focused(), s->tabStrip()->bar());
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Text1(%1)").arg(n - 3));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), s->tabStrip()->bar());
        QCOMPARE(box->toPlainText(), text);
    }

    // The whole program with the keyboard alone: every topic and its tabs,
    // the quiz answered, the exercises and their findings, the practice
    // reveals, About, FAQ, the glossary, and back to the hub.
    void wholeTourByKeys()
    {
        Program p;
        p.start();
        activate(p);
        ScreenRegistry &r = p.registry();

        // Topics: every tab, by Ctrl+Tab from the listing box.
        for (std::size_t t = 0; t < topics().size(); ++t) {
            const QString entry = QStringLiteral("Label%1").arg(t + 1);
            tabTo(entry);
            press(Qt::Key_Return);
            const S id = static_cast<S>(int(S::Topic1) + int(t));
            QCOMPARE(r.front(), id);
            TabbedScreen *s = tabbed(p, id);
            for (std::size_t page = 0; page < topics()[t].pages.size(); ++page) {
                QCOMPARE(s->currentPage(), int(page) + 1);
                auto *box = qobject_cast<ui::TextBox *>(focused());
                QVERIFY2(box, qPrintable(focusName()));
                QVERIFY(box->isVisible());
                QVERIFY(!box->toPlainText().isEmpty());
                QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                         QString::fromLatin1(topics()[t].pages[page].caption));
                press(Qt::Key_PageDown);
                press(Qt::Key_Tab, Qt::ControlModifier);
            }
            QCOMPARE(s->currentPage(), 1);
            // Back by its label, reached with Tab.
            press(Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("lblExit(0)"));
            press(Qt::Key_Space);
            QCOMPARE(r.front(), S::Main);
            QCOMPARE(focusName(), entry);
        }

        // The quiz, every question answered right at the first try: Down
        // to the right choice, Space to select it.
        tabTo("Label9");
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Quiz);
        for (int q = 0; q < quiz::kQuestions; ++q) {
            QCOMPARE(focusName(), QStringLiteral("Option%1(0)").arg(q + 1));
            for (int o = 0; o < quiz::quizItems()[std::size_t(q)].correct; ++o)
                press(Qt::Key_Down);
            press(Qt::Key_Space);
            QCOMPARE(m_messages->messages.size(), std::size_t(q + 1));
            QVERIFY2(m_messages->messages.back().text.startsWith(QLatin1String("Correct Answer")),
                     qPrintable(m_messages->messages.back().text));
            press(Qt::Key_Tab, Qt::ControlModifier);
        }
        press(Qt::Key_Escape);
        QCOMPARE(m_messages->messages.back().text, QStringLiteral(
            "You got 13 answer(s) correct out of 13 on your first try.  Great job! "));
        testing::settle();
        QCOMPARE(r.state(S::Quiz), ScreenState::Absent);
        QCOMPARE(focusName(), QStringLiteral("Label9"));
        m_messages->clear();

        // The exercises: each finding by Tab to the answer button and Enter.
        tabTo("Label8");
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Pitfalls);
        QCOMPARE(focusName(), QStringLiteral("Label8"));
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Pitfalls1);
        std::size_t findings = 0;
        for (const exercises::Exercise &ex : exercises::exercisePages()) {
            QCOMPARE(QAccessible::queryAccessibleInterface(focused())->text(QAccessible::Name),
                     QString::fromLatin1(ex.caption));
            press(Qt::Key_Tab);
            QCOMPARE(focusName(), QString::fromLatin1(ex.button));
            press(findings % 2 ? Qt::Key_Space : Qt::Key_Return);
            findings += ex.findings.size();
            QCOMPARE(m_messages->messages.size(), findings);
            QCOMPARE(m_messages->messages.back().text, QString::fromLatin1(ex.findings.back()));
            press(Qt::Key_Tab, Qt::ControlModifier);
        }
        press(Qt::Key_Escape);
        QCOMPARE(r.front(), S::Pitfalls);
        QCOMPARE(focusName(), QStringLiteral("Label8"));

        // The practice pages: every segment revealed by Enter or Space, the
        // answer read with Tab.
        press(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("Label1"));
        press(Qt::Key_Space);
        QCOMPARE(r.front(), S::Pitfalls2);
        Screen *practice = r.screen(S::Pitfalls2);
        bool space = false;
        for (const exercises::PracticePage &page : exercises::practicePages()) {
            for (const exercises::PracticeRow &row : page.rows) {
                QCOMPARE(focused()->objectName(), QString::fromLatin1(row.segmentBox));
                QWidget *answer = ui::findMember(practice, QString::fromLatin1(row.answerBox), row.answerIndex);
                QVERIFY(answer && !answer->isVisible());
                press(Qt::Key_Tab);
                press(Qt::Key_Tab, Qt::ShiftModifier); // focus alone reveals nothing
                QVERIFY(!answer->isVisible());
                press((space = !space) ? Qt::Key_Space : Qt::Key_Return);
                QVERIFY(answer->isVisible());
                press(Qt::Key_Tab);
                QCOMPARE(focused(), answer);
                press(Qt::Key_Tab);
            }
            QCOMPARE(focusName(), QStringLiteral("lblExit(%1)").arg(page.backIndex));
            press(Qt::Key_Tab, Qt::ControlModifier);
        }
        press(Qt::Key_Escape);
        QCOMPARE(r.front(), S::Pitfalls);
        QCOMPARE(focusName(), QStringLiteral("Label1"));
        press(Qt::Key_Escape);
        QCOMPARE(r.front(), S::Main);
        QCOMPARE(focusName(), QStringLiteral("Label8"));

        // About, the FAQ and back.
        tabTo("Label7");
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Help);
        QCOMPARE(focusName(), QStringLiteral("Label9"));
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::HowTo);
        QCOMPARE(focusName(), QStringLiteral("lblExit(5)"));
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Help);
        QCOMPARE(focusName(), QStringLiteral("Label9"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("lblExit(5)"));
        press(Qt::Key_Space);
        QCOMPARE(r.front(), S::Main);
        QCOMPARE(focusName(), QStringLiteral("Label7"));

        // The glossary scrolls by keys from the start.
        press(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("Label6"));
        tabTo("Label10");
        press(Qt::Key_Return);
        QCOMPARE(r.front(), S::Glossary);
        auto *text = qobject_cast<ui::TextBox *>(focused());
        QVERIFY2(text, qPrintable(focusName()));
        press(Qt::Key_PageDown);
        QVERIFY(text->verticalScrollBar()->value() > 0);
        press(Qt::Key_Escape);
        testing::settle();
        QCOMPARE(r.state(S::Glossary), ScreenState::Absent);
        QCOMPARE(r.displayed(), (std::vector<S>{S::Pitfalls, S::Help, S::Main}));
        QCOMPARE(focusName(), QStringLiteral("Label10"));

        // Everything typed went where the learner meant it: no box came up
        // but the findings.
        QCOMPARE(m_messages->messages.size(), findings);
        p.frame().close();
        QCOMPARE(m_messages->messages.size(), findings);
    }

    // The focus mark: none while the mouse was used last, a dotted
    // rectangle round the focused entry's text after a key press, gone
    // again at the next mouse press. Pictures are compared as PNG files.
    void focusMarkOnlyAfterAKey()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        p.start();
        activate(p);
        Screen *hub = p.registry().screen(S::Main);
        auto *quizEntry = ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label9"));

        // A press of the mouse on the picture, where nothing reacts.
        QTest::mouseClick(hub, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!ui::keyboardInUse());
        quizEntry->setFocus(Qt::OtherFocusReason);
        const QImage mouse = shot(p, dir.filePath("mouse.png"));
        quizEntry->clearFocus();
        const QImage unfocused = shot(p, dir.filePath("unfocused.png"));
        QVERIFY(!mouse.isNull());
        QCOMPARE(mouse, unfocused);

        // A key that does nothing else brings the mark.
        quizEntry->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Shift);
        QVERIFY(ui::keyboardInUse());
        const QImage key = shot(p, dir.filePath("key.png"));
        const QRect mark = quizEntry->focusMarkRect().translated(quizEntry->mapTo(&p.frame(), QPoint(0, 0)));
        QCOMPARE(difference(mouse, key), mark);
        // Dark and light dots alike, so it shows on any part of the picture.
        int dark = 0, light = 0;
        for (int x = mark.left(); x <= mark.right(); ++x) {
            const int grey = qGray(key.pixel(x, mark.top()));
            dark += grey < 64;
            light += grey > 192;
        }
        QVERIFY2(dark >= mark.width() / 3 && light >= mark.width() / 3,
                 qPrintable(QStringLiteral("%1 dark, %2 light of %3").arg(dark).arg(light).arg(mark.width())));

        // Tab takes it along to the next entry.
        press(Qt::Key_Tab);
        const QImage next = shot(p, dir.filePath("next.png"));
        auto *glossary = ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label10"));
        QCOMPARE(difference(mouse, next) | difference(key, next),
                 mark | glossary->focusMarkRect().translated(glossary->mapTo(&p.frame(), QPoint(0, 0))));

        // The mouse again: no mark, though the focus stays.
        QTest::mouseClick(hub, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(focused(), glossary);
        QCOMPARE(shot(p, dir.filePath("mouse-again.png")), unfocused);
        if (qEnvironmentVariableIsSet("TAVRIN_KEEP_SHOTS")) {
            const QString keep = qEnvironmentVariable("TAVRIN_KEEP_SHOTS");
            for (const char *name : {"mouse.png", "key.png", "next.png"})
                QFile::copy(dir.filePath(name), keep + u'/' + QLatin1String(name));
        }
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(Keyboard)
#include "tst_keyboard.moc"
