// "Copy as Standard C++" on every listing box a learner can reach: the 37
// topic listings and the five exercises. The entry sits right after the
// box's own "Copy" in its context menu, Ctrl+Shift+C does the same while
// the box has the keyboard focus, and what lands on the clipboard is the
// standard form of what the box holds at that moment, edits included.
#include "support/testsupport.h"

#include "content/exercises.h"
#include "content/topics.h"
#include "run/standard_form.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

using testing::click;
using S = ScreenId;

namespace {

const QString kEntry = QStringLiteral("Copy as &Standard C++");

// The box's text as the box holds it: one LF between lines.
QString asInBox(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The one listing box on view in the screen.
ui::TextBox *boxOnView(TabbedScreen *s)
{
    for (ui::TextBox *box : s->findChildren<ui::TextBox *>())
        if (box->isVisible() && box->objectName() == QLatin1String("Text1"))
            return box;
    return nullptr;
}

QAction *entryAfter(QMenu *menu, const char *objectName)
{
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = 0; i + 1 < actions.size(); ++i)
        if (actions[i]->objectName() == QLatin1String(objectName))
            return actions[i + 1];
    return nullptr;
}

QAction *entryNamed(QMenu *menu, const char *objectName)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String(objectName))
            return a;
    return nullptr;
}

// Chooses the entry with a click, as a learner does; the menu closes.
void choose(QMenu *menu, QAction *entry)
{
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    testing::settle();
}

void pressCopyStandard(QWidget *w) { QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }

void activate(Program &p)
{
    p.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frame()));
}

} // namespace

class CopyStandard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void init()
    {
        m_messages = std::make_unique<testing::MessageRecorder>();
        QApplication::clipboard()->clear();
    }
    void cleanup() { m_messages.reset(); }

    // One learner's visit to all 42 boxes in one run of the program, so
    // every screen already visited still holds its boxes (and their keys)
    // when the next is used. On each box: the menu entry right after Copy,
    // the key on the listing as shown, then an edit and the menu entry.
    void everyListingBox()
    {
        Program p;
        p.start();
        activate(p);
        Screen *hub = p.registry().screen(S::Main);

        // Which box is on view, and the listing it should show.
        auto check = [&](TabbedScreen *s, const QString &where, const QString &shown) {
            ui::TextBox *box = boxOnView(s);
            QVERIFY2(box, qPrintable(where));
            QCOMPARE(box->toPlainText(), asInBox(shown));
            click(box->viewport());
            QVERIFY2(box->hasFocus(), qPrintable(where));

            QMenu *menu = testing::contextMenu(box);
            QVERIFY2(menu, qPrintable(where + ": no context menu"));
            QAction *entry = entryAfter(menu, "edit-copy");
            QVERIFY2(entry && entry->text() == kEntry, qPrintable(where + ": not right after Copy"));
            QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
            QVERIFY(entry->isEnabled());
            menu->close();
            testing::settle();

            pressCopyStandard(box);
            QCOMPARE(QApplication::clipboard()->text(), asInBox(run::standardForm(shown)));

            // An edit on the first line: the copy is of the text as it is now.
            QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("// edited"));
            QTest::keyClick(box, Qt::Key_Return);
            menu = testing::contextMenu(box);
            QVERIFY2(menu, qPrintable(where + ": no context menu after the edit"));
            choose(menu, entryAfter(menu, "edit-copy"));
            QCOMPARE(QApplication::clipboard()->text(),
                     QStringLiteral("// edited\n") + asInBox(run::standardForm(shown)));
        };

        int boxes = 0;
        for (const Topic &t : topics()) {
            click(ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label%1").arg(t.screen)));
            auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(static_cast<S>(int(S::Topic1) + t.screen - 1)));
            QVERIFY(s && s->isVisible());
            for (int tab = 1; tab <= int(t.pages.size()); ++tab) {
                testing::clickTab(s->tabStrip(), tab);
                const TopicPage &page = t.pages[std::size_t(tab - 1)];
                check(s, QString::fromLatin1(page.caption), listingText(page.listing));
                if (QTest::currentTestFailed())
                    return;
                ++boxes;
            }
            click(testing::visibleMember(s, QStringLiteral("lblExit")));
        }

        click(ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label8")));
        click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Pitfalls), QStringLiteral("Label8")));
        auto *ex = qobject_cast<TabbedScreen *>(p.registry().screen(S::Pitfalls1));
        QVERIFY(ex && ex->isVisible());
        for (int tab = 1; tab <= int(exercises::exercisePages().size()); ++tab) {
            testing::clickTab(ex->tabStrip(), tab);
            const auto &exercise = exercises::exercisePages()[std::size_t(tab - 1)];
            check(ex, QString::fromLatin1(exercise.caption), QString::fromLatin1(exercise.listing));
            if (QTest::currentTestFailed())
                return;
            ++boxes;
        }
        QCOMPARE(boxes, 37 + 5);
    }

    // The box's own Copy (entry and key) still copies the selection as shown.
    void standardCopyUnchanged()
    {
        Program p;
        p.start();
        activate(p);
        click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), QStringLiteral("Label1")));
        auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(S::Topic1));
        ui::TextBox *box = boxOnView(s);
        QVERIFY(box);
        click(box->viewport());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        const QString shown = asInBox(listingText(topics().front().pages.front().listing));

        QMenu *menu = testing::contextMenu(box);
        QVERIFY(menu);
        choose(menu, entryNamed(menu, "edit-copy"));
        QCOMPARE(QApplication::clipboard()->text(), shown);
        QVERIFY(shown.contains(QStringLiteral("void main()")));

        QApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), shown);
    }

    // The key belongs to the listing box: with the focus elsewhere on the
    // screen it copies nothing.
    void keyOnlyWithTheBoxFocused()
    {
        Program p;
        p.start();
        activate(p);
        click(ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), QStringLiteral("Label2")));
        auto *s = qobject_cast<TabbedScreen *>(p.registry().screen(S::Topic2));
        QVERIFY(s);
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        s->tabStrip()->bar()->setFocus();
        QVERIFY(s->tabStrip()->bar()->hasFocus());
        pressCopyStandard(s->tabStrip()->bar());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(CopyStandard)
#include "tst_copy_standard.moc"
