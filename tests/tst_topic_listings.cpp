// A topic screen lays out a tab's listing only when its page is first
// shown. The learner must never notice: whenever a page is on view, by a
// click on its tab or by the arrow keys on the tabs, its box holds the
// listing, and what the learner typed into it stays across tab changes.
#include "support/testsupport.h"

#include "content/topics.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QtTest>

namespace {
ScreenId topicId(int topic) { return static_cast<ScreenId>(static_cast<int>(ScreenId::Topic1) + topic - 1); }
// The hub's link to each topic screen.
const char *hubEntry(int topic)
{
    static const char *const entries[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    return entries[topic - 1];
}

QString listing(int topic, int tab)
{
    QString text = listingText(topics().at(std::size_t(topic - 1)).pages.at(std::size_t(tab - 1)).listing);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The box of the page on view; fails the test if any other page is on view.
ui::TextBox *boxOnView(TabbedScreen *s)
{
    ui::TextBox *found = nullptr;
    for (ui::TextBox *box : s->findChildren<ui::TextBox *>()) {
        if (box->isVisible()) {
            if (found)
                return nullptr;
            found = box;
        }
    }
    return found;
}
} // namespace

class TopicListings : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    void listingOnViewWhicheverWayThePageIsReached_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("byKeys");
        for (int topic = 1; topic <= 6; ++topic) {
            QTest::addRow("frm%d by clicks", topic) << topic << false;
            QTest::addRow("frm%d by arrow keys", topic) << topic << true;
        }
    }
    void listingOnViewWhicheverWayThePageIsReached()
    {
        QFETCH(int, topic);
        QFETCH(bool, byKeys);
        Program p;
        p.start();
        testing::click(ui::member<ui::CaptionLabel>(p.registry().screen(ScreenId::Main),
                                                    QString::fromLatin1(hubEntry(topic))));
        auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(topicId(topic)));
        QVERIFY(s && s->isVisible());
        const int count = s->tabStrip()->count();
        // Out to the last tab and back to the first, so every page is
        // reached once from each side.
        QList<int> tabs;
        for (int t = 1; t <= count; ++t)
            tabs << t;
        for (int t = count - 1; t >= 1; --t)
            tabs << t;
        for (int t : tabs) {
            if (byKeys && t != s->tabStrip()->selected()) {
                s->tabStrip()->bar()->setFocus();
                QTest::keyClick(s->tabStrip()->bar(), t > s->tabStrip()->selected() ? Qt::Key_Right : Qt::Key_Left);
            } else if (!byKeys) {
                testing::clickTab(s->tabStrip(), t);
            }
            QCOMPARE(s->tabStrip()->selected(), t);
            ui::TextBox *box = boxOnView(s);
            QVERIFY2(box, "exactly one listing on view");
            QCOMPARE(box->property(ui::kIndexProperty).toInt(), t - 1);
            QCOMPARE(box->toPlainText(), listing(topic, t));
        }
    }

    // Typing into a listing, going to other tabs and coming back, and
    // leaving the screen and returning: the typed text is still there.
    void typedTextSurvivesTabChanges()
    {
        Program p;
        p.start();
        Screen *hub = p.registry().screen(ScreenId::Main);
        testing::click(ui::member<ui::CaptionLabel>(hub, QString::fromLatin1(hubEntry(1))));
        auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(ScreenId::Topic1));
        QVERIFY(s);
        testing::clickTab(s->tabStrip(), 3);
        ui::TextBox *box = boxOnView(s);
        QVERIFY(box);
        testing::click(box->viewport());
        QTest::keyClicks(box, QStringLiteral("// mine"));
        const QString typed = box->toPlainText();
        QVERIFY(typed.contains(QStringLiteral("// mine")));
        QCOMPARE(typed.size(), listing(1, 3).size() + 7);

        testing::clickTab(s->tabStrip(), 4);
        testing::clickTab(s->tabStrip(), 3);
        QCOMPARE(boxOnView(s), box);
        QCOMPARE(box->toPlainText(), typed);

        testing::click(ui::member<ui::CaptionLabel>(s->page(2), QStringLiteral("lblExit"), 2));
        testing::click(ui::member<ui::CaptionLabel>(hub, QString::fromLatin1(hubEntry(1))));
        QCOMPARE(p.registry().screen(ScreenId::Topic1), s);
        QCOMPARE(boxOnView(s), box);
        QCOMPARE(box->toPlainText(), typed);
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(TopicListings)
#include "tst_topic_listings.moc"
