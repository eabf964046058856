// The toolkit layer's own rules: captions, wrapping that keeps runs of
// blanks, locked text boxes, message boxes.
#include "support/testsupport.h"

#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/screen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class Toolkit : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once, before any other slot, so the application is prepared before
    // any widget below is built.
    void initTestCase() { prepareApplication(); }

    // Each row pairs the caption given to setCaption with the text the label must then show:
    // "&&&&" shows "&&", so each doubled ampersand collapses to one; "&Close" shows "Close", so a
    // single ampersand before a letter is dropped; backslashes and runs of blanks pass through
    // unchanged.
    void captionRule_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("doubled") << "&&&&" << "&&";
        // After "&&" collapses to "&", the underscore that follows is kept as it stands.
        QTest::newRow("doubled then underscore") << "&&_" << "&_";
        QTest::newRow("single doubled") << "&&" << "&";
        QTest::newRow("access key marker") << "&Close" << "Close";
        QTest::newRow("backslashes and blanks") << "\\tab  x" << "\\tab  x";
    }
    void captionRule()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        // A fresh label for each row, so no caption carries over from one row to the next.
        ui::CaptionLabel l;
        l.setCaption(caption);
        QCOMPARE(l.text(), shown);
    }

    // A run of blanks wider than the label fills the first line and the
    // rest of it indents the text on the second line.
    void leadingBlanksWrapOntoTheNextLine()
    {
        const QFontMetricsF fm(fonts::sans(9.75, true));
        const qreal width = 137;
        // The 44 blanks alone are wider than 137, so the break has to fall inside the run of
        // blanks rather than at a word break.
        const QString caption = QString(44, u' ') + QStringLiteral("Iterations");
        const QStringList lines = ui::CaptionLabel::wrap(caption, fm, width);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].trimmed().isEmpty());
        QVERIFY(fm.horizontalAdvance(lines[0]) <= width);
        QVERIFY(lines[1].endsWith(QStringLiteral("Iterations")));
        QVERIFY(lines[1].startsWith(u' '));
        // The two sizes adding up to the caption's size shows that the split neither drops nor
        // adds a character.
        QCOMPARE(lines[0].size() + lines[1].size(), caption.size());
    }

    void wrapsAtWordBreaksKeepingRuns()
    {
        const QFontMetricsF fm(fonts::sans());
        const QString text = QStringLiteral("one  two   three four five six seven eight nine ten");
        const QStringList lines = ui::CaptionLabel::wrap(text, fm, 80);
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.join(QString()), text); // nothing dropped, runs kept
        for (const QString &line : lines) {
            // Unlike a leading run, the blanks at a word break stay at the end of the earlier
            // line, so no line starts with a blank, and only the trimmed line is measured against
            // the width of 80.
            QVERIFY(!line.startsWith(u' '));
            QVERIFY(fm.horizontalAdvance(line.trimmed()) <= 80);
        }
        // The double blank between the first two words survives inside the first line.
        QVERIFY(lines[0].startsWith(QStringLiteral("one  two")));
    }

    void lockedBoxSelectsAndCopiesButDoesNotChange()
    {
        ui::TextBox box;
        // The box is locked before its text is set, then shown and focused, so the key clicks
        // below really reach it.
        box.setLocked(true);
        box.setPlainText(QStringLiteral("int main"));
        box.show();
        box.setFocus();
        // Typing into the locked box leaves its text as it was.
        QTest::keyClicks(&box, "xyz");
        QCOMPARE(box.toPlainText(), QStringLiteral("int main"));
        box.selectAll();
        box.copy();
        // Copying goes through the application clipboard, so the test reads the text back from
        // there.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("int main"));
        // A locked box also keeps its horizontal scroll bar off.
        QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void clickableLabelIsAnAccessibleLink()
    {
        ui::CaptionLabel l;
        l.setCaption(QStringLiteral("   {  Spot the Error! }"));
        l.setClickable(true);
        int clicks = 0;
        connect(&l, &ui::CaptionLabel::clicked, [&] { ++clicks; });
        // Qt returns the label's accessible interface; setClickable is what gives it the Link role
        // and a press action.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&l);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Link);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("{  Spot the Error! }")); // leading blanks go, runs stay
        QVERIFY(a->actionInterface());
        // Pressing through assistive technology must emit clicked exactly once, as a mouse click
        // does.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
    }

    // The real dialog: modal, one OK, no icon, the application's title.
    void realMessageBox()
    {
        QString seenTitle, seenText;
        int buttons = -1;
        // These start values all differ from the expected ones, so the checks fail if the timer
        // never saw the box.
        QMessageBox::Icon icon = QMessageBox::Warning;
        bool modal = false;
        // messages::show blocks in the box's modal loop, so the checks run from a zero-delay timer
        // that fires inside that loop; it records what it sees and clicks OK to end the loop, and
        // the comparisons follow once show returns.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenText = box->text();
            buttons = int(box->buttons().size());
            icon = box->icon();
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        messages::show(QStringLiteral("Correct Answer"));
        QCOMPARE(seenTitle, QStringLiteral("Tavrin"));
        QCOMPARE(seenText, QStringLiteral("Correct Answer"));
        QCOMPARE(buttons, 1);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(modal);
    }
};

// QTEST_MAIN supplies main, which builds the application object and runs every slot of Toolkit.
QTEST_MAIN(Toolkit)
#include "tst_toolkit.moc"
