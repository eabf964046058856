// The frame's load steps: system menu without Size, centring arithmetic,
// no maximise box; and what closing the frame does.
#include "support/testsupport.h"

#include "shell/frame.h"
#include "shell/platform_emulated.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/twips.h"

#include <QtTest>

// Checks the main frame window through its free centring function, its load steps against the
// emulated platform's system menu and style bits, its one-time centring once the window manager's
// border is known, and how it tears down screens on close. Tests that build a bare FrameWindow
// work on its emulated handle and release it with forget at the end; those that need the whole
// shell start a Program and settle the event loop first.
class Frame : public QObject
{
    Q_OBJECT
private slots:
    void centring_data()
    {
        QTest::addColumn<QSizeF>("display");
        QTest::addColumn<QSizeF>("outer");
        QTest::addColumn<QPointF>("expected"); // left, top in twips
        // Each expected point is half of the display minus the outer size, so it may be negative
        // or end in .5: here (15360 - 6135) / 2 = 4612.5 and (11520 - 5820) / 2 = 2850.
        QTest::newRow("1024x768 display") << QSizeF(15360, 11520) << QSizeF(6135, 5820) << QPointF(4612.5, 2850);
        QTest::newRow("odd sizes give half twips") << QSizeF(19200, 14401) << QSizeF(6015, 5295)
                                                   << QPointF(6592.5, 4553);
        QTest::newRow("display smaller than the frame") << QSizeF(4800, 3600) << QSizeF(6135, 5821)
                                                        << QPointF(-667.5, -1110.5);
    }
    void centring()
    {
        QFETCH(QSizeF, display);
        QFETCH(QSizeF, outer);
        QFETCH(QPointF, expected);
        // An exact comparison, so the half twips must come back unrounded.
        QCOMPARE(centredPosition(display, outer), expected);
    }

    void loadStepsLeaveMenuWithoutSizeAndNoMaximise()
    {
        FrameWindow f;
        const auto h = platform::emulated::handleOf(&f);
        // Before the load steps the emulated menu still holds all seven items, Size among them.
        QCOMPARE(platform::emulated::systemMenuItems(h).size(), std::size_t(7));
        f.runLoadSteps();
        const std::vector<std::string> expected{"&Restore", "&Move", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"};
        QCOMPARE(platform::emulated::systemMenuItems(h), expected);
        // The style must lose exactly the maximise box bit and keep every other bit of the initial
        // style.
        QCOMPARE(std::uint32_t(platform::getWindowLong(h, platform::kGwlStyle)),
                 platform::emulated::kInitialStyle & ~platform::kWsMaximizeBox);
        QVERIFY(!f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Equal minimum and maximum sizes leave the frame with no way to be resized.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        // Releases the emulated state kept for this handle so that later tests start from a fresh
        // menu.
        platform::emulated::forget(h);
    }

    // Each flag names the menu as it was before any deletion.
    void removalFlagsReferToTheOriginalMenu_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("size only") << QList<int>{2} << QStringList{"&Restore", "&Move", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"};
        QTest::newRow("size and maximize") << QList<int>{2, 4} << QStringList{"&Restore", "&Move", "Mi&nimize", "-", "&Close\tAlt+F4"};
        QTest::newRow("first and last") << QList<int>{0, 6} << QStringList{"&Move", "&Size", "Mi&nimize", "Ma&ximize", "-"};
    }
    void removalFlagsReferToTheOriginalMenu()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, left);
        FrameWindow f;
        // Indices are positions in the original seven-item menu: 0 Restore, 1 Move, 2 Size, 3
        // Minimize, 4 Maximize, 5 separator, 6 Close.
        std::array<bool, 7> flags{};
        for (int p : positions)
            flags[std::size_t(p)] = true;
        // With {2, 4}, Maximize must still go even though deleting Size first has moved it to
        // position 3; counting positions on the shrunken menu would remove the separator instead.
        f.removeSystemMenuItems(flags);
        QStringList items;
        for (const std::string &s : platform::emulated::systemMenuItems(platform::emulated::handleOf(&f)))
            items << QString::fromStdString(s);
        QCOMPARE(items, left);
        platform::emulated::forget(platform::emulated::handleOf(&f));
    }

    // Under a window manager the decorations are known only once the frame
    // is shown. The offscreen platform plays that part: it gives the shown
    // frame a border. The frame ends up centred on its outer size, border
    // included, and is centred only that once: moved afterwards, it stays.
    void centredOnOuterSizeOnceDecorationsAreKnown()
    {
        Program p;
        p.start();
        FrameWindow &f = p.frame();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        testing::settle();
        const QRect outer = f.frameGeometry();
        // Equal outer and client sizes mean the platform drew no border, so there is nothing to
        // centre on.
        if (outer.size() == f.size())
            QSKIP("this platform gives the frame no decorations");
        QVERIFY(f.centredOnDecorations());
        const QPointF centred = centredPosition(FrameWindow::displaySizeTwips(), f.outerSizeTwips());
        QCOMPARE(outer.topLeft(), twips::point(centred.x(), centred.y()));

        // An arbitrary offset, chosen so that it cannot match the centred spot by chance.
        const QPoint placed = outer.topLeft() + QPoint(37, -21);
        f.move(placed);
        // Activating and settling give the frame a chance to centre itself again, which it must
        // not take.
        QApplication::setActiveWindow(&f);
        testing::settle();
        QCOMPARE(f.frameGeometry().topLeft(), placed);
    }

    void frameLooksAsDescribed()
    {
        Program p;
        p.start();
        FrameWindow &f = p.frame();
        QCOMPARE(f.objectName(), QStringLiteral("MDIFormMain"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Tavrin v1.5"));
        QVERIFY(!f.windowIcon().isNull());
        QCOMPARE(f.client()->size(), QSize(401, 353));
        QCOMPARE(p.registry().screen(ScreenId::Main)->size(), QSize(398, 351));
    }

    // Closing the frame destroys every live screen, hidden or displayed.
    void closingDestroysEveryScreen()
    {
        testing::MessageRecorder messages;
        Program p;
        p.start();
        p.registry().show(ScreenId::Topic1);
        p.registry().show(ScreenId::Help);
        // Topic1 is now live but hidden and Help is displayed, so both kinds of screen have to be
        // torn down.
        p.registry().hide(ScreenId::Topic1);
        QVERIFY(p.frame().close());
        for (int i = 0; i < kScreenCount; ++i)
            QCOMPARE(p.registry().state(static_cast<ScreenId>(i)), ScreenState::Absent);
        // Closing must leave no message box or warning recorded along the way.
        QVERIFY(messages.messages.empty());
    }
};

QTEST_MAIN(Frame)
#include "tst_frame.moc"
