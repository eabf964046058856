// The page switcher shared by every tabbed screen: stacking at load, one
// visible page matching the selected tab, whatever the strip reports.
#include "support/testsupport.h"

#include "shell/controls.h"
#include "shell/program.h"
#include "shell/registry.h"
#include "shell/tabbed_screen.h"

#include <QtTest>

namespace {

class PagedScreen : public TabbedScreen
{
public:
    static constexpr QPoint kBuiltAt{37, 23};

    PagedScreen(ScreenRegistry &r, QWidget *parent, int pages, bool codeSelectionReports)
        : TabbedScreen(ScreenId::Topic1, r, parent)
    {
        tabStrip()->setReportsCodeSelection(codeSelectionReports);
        // A new child already sits at (0, 0); built away from it, only the
        // load step can bring the screen to the corner.
        move(kBuiltAt);
        for (int i = 0; i < pages; ++i) {
            addTab(QStringLiteral("Tab %1").arg(i + 1), QStringLiteral("k%1").arg(i + 1));
            // Stored staggered, and listed out of order for one pair.
            const int index = (i == 2 && pages > 3) ? 3 : (i == 3 ? 2 : i);
            addPage(index, QRectF(240, 510 + 380 * index, 5535, 300));
        }
    }
};

// Checks the switcher's invariant and returns a description of what broke.
QString invariantBroken(const TabbedScreen *s)
{
    const int current = s->currentPage();
    if (s->tabStrip()->selected() != current)
        return QStringLiteral("tab %1 selected, page number %2").arg(s->tabStrip()->selected()).arg(current);
    const QRectF r0 = s->page(0)->rectTwips();
    for (int i = 0; i <= s->highestPageIndex(); ++i) {
        if (s->page(i)->isVisibleTo(s) != (i == current - 1))
            return QStringLiteral("page %1 visibility wrong").arg(i);
        if (s->page(i)->rectTwips() != r0 || s->page(i)->geometry() != s->page(0)->geometry())
            return QStringLiteral("page %1 not on page 0's rectangle").arg(i);
    }
    return {};
}

struct Harness {
    QWidget client;
    int pages;
    bool reports;
    ScreenRegistry registry{&client, [this](ScreenId, ScreenRegistry &r, QWidget *parent) -> Screen * {
                                return new PagedScreen(r, parent, pages, reports);
                            }};
    Harness(int n, bool r)
        : pages(n)
        , reports(r)
    {
        client.resize(401, 353);
        client.show();
    }
    TabbedScreen *open() { return static_cast<TabbedScreen *>(registry.show(ScreenId::Topic1)); }
};

} // namespace

class PageSwitcher : public QObject
{
    Q_OBJECT
private slots:
    void loadAndClicks_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("codeSelectionReports");
        QTest::newRow("8 pages, selecting from code reports a click (re-entrant)") << 8 << true;
        QTest::newRow("8 pages, selecting from code is silent") << 8 << false;
        QTest::newRow("single page, re-entrant") << 1 << true;
        QTest::newRow("single page, silent") << 1 << false;
        QTest::newRow("13 pages") << 13 << true;
    }

    void loadAndClicks()
    {
        QFETCH(int, pages);
        QFETCH(bool, codeSelectionReports);
        Harness h(pages, codeSelectionReports);
        TabbedScreen *s = h.open();

        QCOMPARE(s->currentPage(), 1);
        QCOMPARE(s->pos(), QPoint(0, 0));
        QVERIFY2(invariantBroken(s).isEmpty(), qPrintable(invariantBroken(s)));

        // Every tab, then back to the first, then the same tab twice.
        QList<int> order;
        for (int n = pages; n >= 1; --n)
            order << n;
        order << 1 << pages << pages;
        for (int n : order) {
            testing::clickTab(s->tabStrip(), n);
            QCOMPARE(s->currentPage(), n);
            QVERIFY2(invariantBroken(s).isEmpty(), qPrintable(invariantBroken(s)));
        }
    }

    // The relation is by number: tab n shows ChoiceFrame(n-1) however the
    // pages were listed or stored.
    void tabShowsPageByNumber()
    {
        Harness h(5, true);
        TabbedScreen *s = h.open();
        testing::clickTab(s->tabStrip(), 3);
        QVERIFY(s->page(2)->isVisibleTo(s));
        testing::clickTab(s->tabStrip(), 4);
        QVERIFY(s->page(3)->isVisibleTo(s));
        QVERIFY(!s->page(2)->isVisibleTo(s));
    }

    void keyboardTabChangeKeepsInvariant()
    {
        Harness h(4, true);
        TabbedScreen *s = h.open();
        s->tabStrip()->bar()->setFocus();
        QTest::keyClick(s->tabStrip()->bar(), Qt::Key_Right);
        QCOMPARE(s->currentPage(), 2);
        QVERIFY(invariantBroken(s).isEmpty());
    }

    // On the real topic screens: frm1's last page is stored low and shown
    // on page 0's place; frm6's tabs 3 and 4 show pages 2 and 3.
    void realTopicScreens()
    {
        testing::MessageRecorder quiet;
        Program p;
        p.start();
        auto *frm1 = static_cast<TabbedScreen *>(p.registry().show(ScreenId::Topic1));
        QVERIFY(invariantBroken(frm1).isEmpty());
        testing::clickTab(frm1->tabStrip(), 8);
        QCOMPARE(frm1->page(7)->rectTwips(), QRectF(240, 510, 5535, 4605));
        QVERIFY(frm1->page(7)->isVisibleTo(frm1));

        auto *frm6 = static_cast<TabbedScreen *>(p.registry().show(ScreenId::Topic6));
        testing::clickTab(frm6->tabStrip(), 3);
        QCOMPARE(frm6->tabStrip()->caption(3), QStringLiteral("Bubble Sort"));
        QVERIFY(frm6->page(2)->isVisibleTo(frm6));
        testing::clickTab(frm6->tabStrip(), 4);
        QVERIFY(frm6->page(3)->isVisibleTo(frm6));
        QVERIFY(invariantBroken(frm6).isEmpty());
    }
};

QTEST_MAIN(PageSwitcher)
#include "tst_pageswitcher.moc"
