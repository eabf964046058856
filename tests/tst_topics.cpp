// The six topic screens: their tabs and listings, the layout of a page and
// what a learner can do with a listing.
#include "support/testsupport.h"

#include "content/topics.h"
#include "shell/program.h"
#include "shell/tabbed_screen.h"
#include "shell/twips.h"

#include <QScrollBar>
#include <QtTest>

namespace {
// The topic ids follow Topic1 one after another, so topicId(3) is Topic1 plus 2.
ScreenId topicId(int n) { return static_cast<ScreenId>(static_cast<int>(ScreenId::Topic1) + n - 1); }
// The argument is counted from 1: hubEntry(1) is "Label1", the hub's link to the first topic.
const char *hubEntry(int n)
{
    static const char *const entries[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    return entries[n - 1];
}
} // namespace

class Topics : public QObject
{
    Q_OBJECT
private slots:
    // One row per topic lists the caption and the key of each tab in strip order; the lengths of
    // these lists also give the expected tab count.
    void tabsAsCatalogued_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("frm1") << 1
                              << QStringList{"While 1", "While 2", "While 3", "While 4", "While 5", "While 6", "For 1", "For 2"}
                              << QStringList{"w1", "w2", "w3", "w4", "w5", "w6", "f1", "f2"};
        QTest::newRow("frm2") << 2
                              << QStringList{"Strings 1", "Strings 2", "Strings 3", "Strings 4", "Strings 5", "Strings 6", "Strings 7"}
                              << QStringList{"w1", "w2", "w3", "w4", "w5", "w6", "w7"};
        QTest::newRow("frm3") << 3
                              << QStringList{"Integers 1", "Integers 2", "Integers 3", "Integers 4", "Integers 5", "Integers 6", "Integers 7"}
                              << QStringList{"w1", "w2", "w3", "w4", "w5", "w6", "f1"};
        QTest::newRow("frm4") << 4 << QStringList{"Arrays 1", "Arrays 2", "Arrays 3", "Arrays 4"}
                              << QStringList{"w1", "w2", "w3", "w4"};
        QTest::newRow("frm5") << 5 << QStringList{"If...Else 1", "If...Else 2", "If...Else 3", "If...Else 4", "Switch Case"}
                              << QStringList{"w1", "w2", "w3", "w4", "w5"};
        QTest::newRow("frm6") << 6
                              << QStringList{"Files 1", "Functions", "Bubble Sort", "Selection Sort", "Files 2", "Structures"}
                              << QStringList{"w1", "w2", "w3", "w4", "w5", "w6"};
    }

    // Each topic opens from its hub entry on tab 1 with the first listing,
    // and every tab, reached by clicking, shows its own listing.
    void tabsAsCatalogued()
    {
        QFETCH(int, topic);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, keys);
        // It is declared before the Program, so it outlives the program, because locals are
        // destroyed in reverse order.
        testing::MessageRecorder quiet;
        Program p;
        p.start();
        // The topic is opened the way a learner opens it, by clicking its label on the Main
        // screen, rather than through registry().show.
        testing::click(ui::member<ui::CaptionLabel>(p.registry().screen(ScreenId::Main), QString::fromLatin1(hubEntry(topic))));
        auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(topicId(topic)));
        QVERIFY(s);
        QCOMPARE(p.registry().front(), topicId(topic));
        QCOMPARE(s->tabStrip()->count(), int(captions.size()));
        // Tabs in the strip are counted from 1, while pages and boxes are counted from 0, hence t
        // - 1 below.
        QCOMPARE(s->tabStrip()->selected(), 1);

        const Topic &data = topics().at(std::size_t(topic - 1));
        for (int t = 1; t <= captions.size(); ++t) {
            QCOMPARE(s->tabStrip()->caption(t), captions[t - 1]);
            QCOMPARE(s->tabStrip()->key(t), keys[t - 1]);
            testing::clickTab(s->tabStrip(), t);
            // Each page has its own box named Text1, and the third argument picks the (t - 1)th
            // one; isVisibleTo checks visibility relative to the screen.
            auto *box = ui::member<ui::TextBox>(s, QStringLiteral("Text1"), t - 1);
            QVERIFY(box && box->isVisibleTo(s));
            QString expected = listingText(data.pages[std::size_t(t - 1)].listing);
            // The catalogued listing may use CRLF line ends while the box's plain text uses LF, so
            // the expected text is changed to LF first.
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QCOMPARE(box->toPlainText(), expected);
        }
    }

    void pageLayout()
    {
        Program p;
        p.start();
        // The screen is shown straight from the registry, with no hub click; the static_cast takes
        // for granted that Topic2 is a TabbedScreen.
        auto *s = static_cast<TabbedScreen *>(p.registry().show(ScreenId::Topic2));
        // Sizes and rectangles are given in twips and turned into pixels by the twips helpers, so
        // these checks hold whatever the pixel conversion.
        QCOMPARE(s->size(), twips::size(5970, 5265));
        QCOMPARE(s->tabStrip()->geometry(), twips::rect(0, 60, 5955, 5175));
        // rectTwips is compared in twips as it stands, with no conversion.
        QCOMPARE(s->page(0)->rectTwips(), QRectF(240, 540, 5535, 4605));
        QCOMPARE(s->page(0)->frameShape(), QFrame::NoFrame);
        auto *box = ui::member<ui::TextBox>(s, QStringLiteral("Text1"), 0);
        QCOMPARE(box->geometry(), twips::rect(0, 120, 5535, 4245));
        // Unlike a locked TextBox, a topic listing can be edited; long lines wrap, because the
        // horizontal bar stays off and the vertical bar is always on.
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        auto *back = ui::member<ui::CaptionLabel>(s, QStringLiteral("lblExit"), 0);
        QCOMPARE(back->geometry(), twips::rect(0, 4380, 795, 255));
        QCOMPARE(back->text(), QStringLiteral("<< Back"));
        QVERIFY(!back->isTransparent());
        QVERIFY(back->font().bold());
        // The screens differ in size: Topic1 is wider than Topic2, and Topic4 is shorter.
        QCOMPARE(p.registry().show(ScreenId::Topic1)->size(), twips::size(6000, 5265));
        QCOMPARE(p.registry().show(ScreenId::Topic4)->size(), twips::size(5970, 5235));
    }

    // The 125-line listing scrolls inside its box; long lines wrap rather
    // than scroll sideways; the Back label stays below the box.
    void longListingScrollsAndWraps()
    {
        Program p;
        p.start();
        auto *s = static_cast<TabbedScreen *>(p.registry().show(ScreenId::Topic6));
        auto *box = ui::member<ui::TextBox>(s, QStringLiteral("Text1"), 0);
        // Processing events lets the layout run, so the scroll ranges are worked out before they
        // are read.
        QApplication::processEvents();
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        // A horizontal maximum of 0 shows that no line runs past the box's width.
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        auto *back = ui::member<ui::CaptionLabel>(s, QStringLiteral("lblExit"), 0);
        QVERIFY(back->geometry().top() >= box->geometry().bottom());
        // The scroll position survives leaving and coming back.
        const int scrolled = box->verticalScrollBar()->value();
        testing::click(back);
        // Label6 opens topic 6 again, and the same box is read, so the check is on the very widget
        // whose scroll bar was moved.
        testing::click(ui::member<ui::CaptionLabel>(p.registry().screen(ScreenId::Main), QStringLiteral("Label6")));
        QCOMPARE(box->verticalScrollBar()->value(), scrolled);
    }

    // Only the visible page's box can take the keyboard focus: the tab
    // strip comes first, and Tab from it lands in the visible listing.
    void onlyTheVisibleBoxTakesFocus()
    {
        Program p;
        p.start();
        // Keyboard focus only moves in an active window, so the test waits for the frame to become
        // active before pressing Tab.
        p.frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.frame()));
        testing::click(ui::member<ui::CaptionLabel>(p.registry().screen(ScreenId::Main), QStringLiteral("Label1")));
        auto *s = static_cast<TabbedScreen *>(p.registry().screen(ScreenId::Topic1));
        // The tabs 3, 8 and 1 cover a middle page, the last of topic 1's eight pages and the first
        // page.
        for (int tab : {3, 8, 1}) {
            testing::clickTab(s->tabStrip(), tab);
            // With focus on the tab bar, the Tab key moves to the next widget in the focus chain.
            s->tabStrip()->bar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(s->tabStrip()->bar(), Qt::Key_Tab);
            // Focus must land on the box of the tab just chosen, at index tab - 1, never on the
            // box of a hidden page.
            QCOMPARE(QApplication::focusWidget(), ui::member<ui::TextBox>(s, QStringLiteral("Text1"), tab - 1));
        }
    }
};

// QTEST_MAIN supplies main, which builds the application object and runs every slot of Topics.
QTEST_MAIN(Topics)
#include "tst_topics.moc"
