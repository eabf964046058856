// The reference screens as a learner meets them: About with its link to the
// frequently asked questions, the FAQ, and the glossary with its fixed text
// layout, locked box and fresh start on every visit.
#include "support/testsupport.h"

#include "content/reference.h"
#include "shell/program.h"
#include "shell/screen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <memory>

using testing::click;
using S = ScreenId;

namespace {

struct Entry {
    const char *term;
    int hyphens;
    int definitionLines;
};

// The glossary's entries in their fixed order ("Data Type" stands out of
// alphabetical order, just before the last entry).
const Entry kEntries[] = {
    {"Algorithm", 15, 5},         {"Array", 9, 2},
    {"Assembler ", 17, 2},        {"Assembly Language", 32, 3},
    {"Bit", 4, 2},                {"Byte", 8, 5},
    {"Call by reference", 27, 3}, {"Call by value", 21, 1},
    {"Casting", 12, 2},           {"Class", 9, 4},
    {"Comment", 15, 7},           {"Compiler", 14, 4},
    {"Cout", 8, 2},               {"Debug", 11, 1},
    {"Execute", 14, 4},           {"Function", 14, 3},
    {"Garbage", 14, 1},           {"Instruction Set", 23, 2},
    {"Keyword", 14, 2},           {"Machine Language", 31, 2},
    {"Main", 8, 3},               {"Object", 11, 2},
    {"Operator", 14, 2},          {"Parameter", 17, 1},
    {"Path", 8, 2},               {"Portable", 14, 2},
    {"Pseudo-Code", 22, 4},       {"Record Structure", 28, 4},
    {"Return Type", 20, 1},       {"Data Type", 17, 2},
    {"Variable", 13, 2},
};

Screen *screenOf(Program &p, S id)
{
    return p.registry().screen(id);
}

QWidget *hubEntry(Program &p, const char *name)
{
    return ui::member<QWidget>(p.registry().screen(S::Main), QString::fromLatin1(name));
}

QWidget *back(Program &p, S id)
{
    return ui::member<QWidget>(p.registry().screen(id), QStringLiteral("lblExit"), 5);
}

// Opens the glossary from the hub's "{ C++  Glossary }" entry.
ui::TextBox *openGlossary(Program &p)
{
    click(hubEntry(p, "Label10"));
    testing::settle();
    Screen *s = screenOf(p, S::Glossary);
    return s ? ui::member<ui::TextBox>(s, QStringLiteral("Text1")) : nullptr;
}

// The text's lines as stored: split at CR LF; the text ends with one.
QStringList storedLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The line shown at the top of the box.
int topLine(ui::TextBox *box)
{
    return box->cursorForPosition(QPoint(2, 2)).blockNumber();
}

QAction *contextAction(QMenu *menu, const char *objectName)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String(objectName))
            return a;
    return nullptr;
}

} // namespace

class Reference : public QObject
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

    // ------------------------------------------------------------ glossary text

    // The stored text: CR LF only, plain ASCII without tabs, about 6000
    // characters, and ending in the last definition line's CR LF.
    void glossaryTextIsPlainCrLf()
    {
        const QString text = glossaryText();
        QVERIFY(!text.isEmpty());
        QCOMPARE(text.count(QStringLiteral("\r\n")), 174);
        QCOMPARE(text.count(u'\r'), 174);
        QCOMPARE(text.count(u'\n'), 174);
        QVERIFY(!text.contains(u'\t'));
        for (QChar c : text)
            QVERIFY2(c.unicode() < 128, "non-ASCII character");
        QVERIFY2(text.size() > 5800 && text.size() < 6200, qPrintable(QString::number(text.size())));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QVERIFY(!text.endsWith(QStringLiteral("\r\n\r\n")));
    }

    // Every entry: its term line exactly, a rule of exactly its number of
    // hyphens, exactly its number of definition lines, then one empty line
    // (none after the last entry).
    void glossaryEntries_data()
    {
        QTest::addColumn<int>("entry");
        for (int i = 0; i < int(std::size(kEntries)); ++i)
            QTest::addRow("%02d %s", i + 1, kEntries[i].term) << i;
    }
    void glossaryEntries()
    {
        QFETCH(int, entry);
        const QStringList lines = storedLines(glossaryText());
        // Where this entry starts, from the sizes of the entries before it.
        int at = 0;
        for (int i = 0; i < entry; ++i)
            at += 2 + kEntries[i].definitionLines + 1;
        const Entry &e = kEntries[entry];
        const bool last = entry == int(std::size(kEntries)) - 1;

        QVERIFY(at + 2 + e.definitionLines <= lines.size());
        QCOMPARE(lines[at], QString::fromLatin1(e.term));
        QCOMPARE(lines[at + 1], QString(e.hyphens, u'-'));
        for (int d = 0; d < e.definitionLines; ++d) {
            const QString &line = lines[at + 2 + d];
            QVERIFY2(line.size() >= 7 && line.size() <= 78, qPrintable(line));
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(QStringLiteral("empty definition line %1").arg(d)));
            QVERIFY2(!line.startsWith(u' '), qPrintable(line));
        }
        const int after = at + 2 + e.definitionLines;
        if (last) {
            QCOMPARE(after, lines.size()); // nothing after "Variable"
        } else {
            QVERIFY(after < lines.size());
            QCOMPARE(lines[after], QString());
            QVERIFY2(!lines[after + 1].isEmpty(), "more than one empty line between entries");
        }
    }

    // The hand-broken definition lines as a whole: 82 of them, 62 ending in
    // a blank, four of those in two.
    void glossaryDefinitionLines()
    {
        const QStringList lines = storedLines(glossaryText());
        QCOMPARE(lines.size(), 174);
        QStringList definitions;
        int at = 0;
        for (const Entry &e : kEntries) {
            definitions += lines.mid(at + 2, e.definitionLines);
            at += 2 + e.definitionLines + 1;
        }
        QCOMPARE(definitions.size(), 82);
        int oneBlank = 0, twoBlanks = 0;
        for (const QString &l : definitions) {
            if (l.endsWith(u' '))
                ++oneBlank;
            if (l.endsWith(QStringLiteral("  ")))
                ++twoBlanks;
        }
        QCOMPARE(oneBlank, 62);
        QCOMPARE(twoBlanks, 4);
        QCOMPARE(lines.last(), definitions.last());
    }

    // ------------------------------------------------------------ glossary screen

    // What the box shows is the stored text, scrolled to the top, under its
    // title and rule; the box holds the focus.
    void glossaryShowsTheTextWithFocus()
    {
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);
        QVERIFY(box);
        Screen *s = screenOf(p, S::Glossary);
        QCOMPARE(p.registry().front(), S::Glossary);
        QCOMPARE(s->pos(), QPoint(0, 0));

        QString shown = glossaryText();
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(box->toPlainText(), shown);
        QCOMPARE(box->document()->firstBlock().text(), QStringLiteral("Algorithm"));
        QVERIFY(box->isLocked());
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->verticalScrollBar()->value(), 0);

        auto *title = ui::member<ui::CaptionLabel>(s, QStringLiteral("Label1"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Glossary of programming and C++ specific terms"));
        QVERIFY(s->findChild<ui::LineWidget *>(QStringLiteral("Line1")));

        QCOMPARE(p.frame().focusWidget(), box);
        // Nothing else on the screen can take the focus away by a click;
        // Tab reaches "<< Back", the one link.
        for (QWidget *w : s->findChildren<QWidget *>())
            if (w != box && !box->isAncestorOf(w))
                QCOMPARE(w->focusPolicy(), w->objectName() == QLatin1String("lblExit") ? Qt::TabFocus : Qt::NoFocus);
    }

    // The keys a learner presses scroll the text; they never change it.
    void glossaryKeysScroll_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1;
        QTest::newRow("arrow down") << int(Qt::Key_Down) << 40;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << 1;
    }
    void glossaryKeysScroll()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);
        const QString before = box->toPlainText();
        QWidget *target = p.frame().focusWidget();
        QVERIFY(target);
        const Qt::KeyboardModifiers mods = key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier;
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(target, Qt::Key(key), mods);
        QVERIFY(box->verticalScrollBar()->value() > 0);
        QVERIFY(topLine(box) > 0);
        QCOMPARE(box->toPlainText(), before);
    }

    // Typing, deleting, cutting and pasting leave the text as it was.
    void glossaryTypingChangesNothing()
    {
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);
        const QString before = box->toPlainText();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        QTest::keyClicks(box, "hello");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // select all ...
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); // ... cut
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); // paste
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "x");

        QCOMPARE(box->toPlainText(), before);
        QVERIFY(!box->document()->isModified());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted")); // cut copied nothing away

        // The context menu offers no editing either.
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        for (const char *edit : {"edit-cut", "edit-paste", "edit-delete", "edit-undo", "edit-redo"}) {
            QAction *a = contextAction(menu.get(), edit);
            QVERIFY2(!a || !a->isEnabled() || !a->isVisible(), edit);
        }
    }

    // A definition selected with the mouse or the keyboard can be copied,
    // through the context menu's Copy or the copy key.
    void glossarySelectAndCopy_data()
    {
        QTest::addColumn<bool>("throughMenu");
        QTest::newRow("context menu Copy") << true;
        QTest::newRow("Ctrl+C") << false;
    }
    void glossarySelectAndCopy()
    {
        QFETCH(bool, throughMenu);
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);

        // The first definition line: a drag from its start to its end.
        const QTextBlock line = box->document()->findBlockByNumber(2);
        QTextCursor c(line);
        const QPoint from = box->cursorRect(c).center() + QPoint(-2, 0);
        c.movePosition(QTextCursor::EndOfBlock);
        const QPoint to = box->cursorRect(c).center() + QPoint(2, 0);
        QWidget *vp = box->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        QCOMPARE(box->textCursor().selectedText(), line.text());

        if (throughMenu) {
            std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            QAction *copy = contextAction(menu.get(), "edit-copy");
            QVERIFY(copy);
            QVERIFY(copy->isEnabled());
            copy->trigger();
        } else {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        }
        QCOMPARE(QApplication::clipboard()->text(), line.text());
        QVERIFY(line.text().startsWith(QStringLiteral("A procedure")));

        // Extending a keyboard selection over a whole entry copies its lines.
        QTextCursor whole(box->document()->findBlockByNumber(0));
        box->setTextCursor(whole);
        // Long lines wrap in the box, so one entry may take more than its
        // number of stored lines on screen.
        for (int guard = 0; guard < 40 && box->textCursor().blockNumber() < 2 + kEntries[0].definitionLines; ++guard)
            QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        const QStringList stored = storedLines(glossaryText());
        QCOMPARE(QApplication::clipboard()->text(), stored.mid(0, 7).join(u'\n') + u'\n');
    }

    // Scrolled to the end and left: the next visit is a new screen that
    // starts at the top, with the focus in the box again.
    void glossaryStartsAtTheTopOnEveryVisit()
    {
        Program p;
        p.start();
        for (int visit = 0; visit < 3; ++visit) {
            ui::TextBox *box = openGlossary(p);
            QVERIFY(box);
            QCOMPARE(box->verticalScrollBar()->value(), 0);
            QCOMPARE(topLine(box), 0);
            QCOMPARE(box->textCursor().position(), 0);
            QCOMPARE(p.frame().focusWidget(), box);

            // To the very end, as far as the scroll bar goes.
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QVERIFY(topLine(box) > 140);
            QCOMPARE(box->cursorForPosition(QPoint(2, box->viewport()->height() - 2)).blockNumber(),
                     box->document()->blockCount() - 1);

            QPointer<ui::TextBox> old(box);
            click(back(p, S::Glossary));
            testing::settle();
            QCOMPARE(p.registry().front(), S::Main);
            QCOMPARE(p.registry().state(S::Glossary), ScreenState::Absent);
            QVERIFY(old.isNull());
        }
    }

    // The definitions are broken by hand to fit the box: in the box's own
    // font and width, beside its scroll bar, no stored line wraps.
    void glossaryLinesFitTheBox()
    {
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);
        QVERIFY(box);
        QVERIFY(box->verticalScrollBar()->isVisible());
        auto *layout = qobject_cast<QPlainTextDocumentLayout *>(box->document()->documentLayout());
        QVERIFY(layout);
        for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
            layout->blockBoundingRect(b); // lays the block out
            QVERIFY(b.layout());
            QVERIFY2(b.layout()->lineCount() == 1,
                     qPrintable(QStringLiteral("line %1 wraps: \"%2\"").arg(b.blockNumber() + 1).arg(b.text())));
        }
    }

    // Only "<< Back" reacts to a click on the glossary.
    void glossaryOnlyBackReacts()
    {
        Program p;
        p.start();
        ui::TextBox *box = openGlossary(p);
        Screen *s = screenOf(p, S::Glossary);
        click(ui::member<QWidget>(s, QStringLiteral("Label1")));
        click(box->viewport());
        click(s, QPoint(5, s->height() - 5));
        testing::settle();
        QCOMPARE(p.registry().front(), S::Glossary);
        QVERIFY(m_messages->messages.empty());
    }

    // ------------------------------------------------------------ About and FAQ

    // The About screen shows its texts; only its link and "<< Back" react.
    void aboutTexts()
    {
        Program p;
        p.start();
        click(hubEntry(p, "Label7"));
        Screen *about = screenOf(p, S::Help);
        QVERIFY(about);
        QCOMPARE(p.registry().front(), S::Help);
        QCOMPARE(about->pos(), QPoint(0, 0));
        QCOMPARE(about->background(), QStringLiteral(":/assets/gradient.svg"));

        const auto text = [&](const char *name) {
            auto *l = ui::member<ui::CaptionLabel>(about, QString::fromLatin1(name));
            return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
        };
        QCOMPARE(text("lblHowto"),
                 QStringLiteral("To copy any code, select the  code, right  click and choose  \"copy\"  from  the menu!"));
        QCOMPARE(text("Label9"), QStringLiteral("<< GO TO FAQ >>"));
        QCOMPARE(text("Label2"), QStringLiteral("Author's Profile:"));
        QVERIFY(text("Label3").startsWith(QStringLiteral("Name: ")));
        QVERIFY(text("Label5").startsWith(QStringLiteral("Email: ")));
        QVERIFY(text("Label6").startsWith(QStringLiteral("Website: ")));
        QVERIFY(text("Label7").startsWith(QStringLiteral("Support link: ")));
        QCOMPARE(ui::member<ui::CaptionLabel>(about, QStringLiteral("lblExit"), 5)->text(), QStringLiteral("<< Back"));

        const QString description = text("Label1");
        QCOMPARE(description.split(u' ', Qt::SkipEmptyParts).size(), 104);
        QVERIFY(description.contains(QStringLiteral("  "))); // its runs of blanks are kept
        QVERIFY(description.contains(QStringLiteral("pitfalls")));

        for (const char *name : {"Line1", "Line2", "Line4", "Line5", "Line6"})
            QVERIFY2(about->findChild<ui::LineWidget *>(QString::fromLatin1(name)), name);

        for (const char *name : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label7", "lblHowto"}) {
            click(ui::member<QWidget>(about, QString::fromLatin1(name)));
            QCOMPARE(p.registry().front(), S::Help);
        }
        QVERIFY(m_messages->messages.empty());
    }

    // The FAQ: the title with its rule of underscores, then the questions and
    // answers as one group, questions at the even members.
    void faqTexts()
    {
        Program p;
        p.start();
        click(hubEntry(p, "Label7"));
        click(ui::member<QWidget>(screenOf(p, S::Help), QStringLiteral("Label9")));
        Screen *faq = screenOf(p, S::HowTo);
        QVERIFY(faq);
        QCOMPARE(p.registry().front(), S::HowTo);
        QCOMPARE(faq->pos(), QPoint(0, 0));

        // The title and its rule of underscores on one line.
        auto *title = ui::member<ui::CaptionLabel>(faq, QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("Frequently Asked Questions") + QString(35, u'_'));
        QCOMPARE(title->wrappedLines(), QStringList{title->text()});
        const QStringList questions = {
            QStringLiteral("How can I compile a code in C++?"),
            QStringLiteral("Why  do  some  scripts  have  \".h\"  at  the  end  of   #include<iostream>?"),
            QStringLiteral("Codes that use the string header file don't work, why?"),
        };
        // The first two answers send the learner to what runs today's
        // compilers for them, not to a ".h" that no longer exists.
        const QStringList answerMentions = {QStringLiteral("\"Copy as Standard C++\""),
                                            QStringLiteral("\"Copy as Standard C++\""),
                                            QStringLiteral("vendors")};
        for (int q = 0; q < 3; ++q) {
            auto *question = ui::member<ui::CaptionLabel>(faq, QStringLiteral("Label2"), 2 * q);
            auto *answer = ui::member<ui::CaptionLabel>(faq, QStringLiteral("Label2"), 2 * q + 1);
            QVERIFY(question && answer);
            QCOMPARE(question->text(), questions[q]);
            QVERIFY(answer->text().contains(answerMentions[q]));
            QVERIFY(answer->y() > question->y());
            click(question);
            click(answer);
            QCOMPARE(p.registry().front(), S::HowTo);
        }
        QVERIFY(!ui::member<QWidget>(faq, QStringLiteral("Label2"), 6));
    }

    // "<< Back" on the FAQ always leads to About, however About was reached
    // and however long ago it was built.
    void faqBackReturnsToAbout_data()
    {
        QTest::addColumn<QStringList>("before"); // hub entries visited first, each left by "<< Back"
        QTest::newRow("straight from the hub") << QStringList{};
        QTest::newRow("About opened long before") << QStringList{"Label7", "Label1", "Label10", "Label4"};
    }
    void faqBackReturnsToAbout()
    {
        QFETCH(QStringList, before);
        Program p;
        p.start();
        QPointer<Screen> firstAbout;
        for (const QString &entry : before) {
            click(hubEntry(p, qPrintable(entry)));
            testing::settle();
            const S on = *p.registry().front();
            if (on == S::Help && !firstAbout)
                firstAbout = screenOf(p, S::Help);
            click(back(p, on) ? back(p, on)
                              : ui::member<QWidget>(screenOf(p, on), QStringLiteral("lblExit"), 0));
            testing::settle();
            QCOMPARE(p.registry().front(), S::Main);
        }
        click(hubEntry(p, "Label7"));
        Screen *about = screenOf(p, S::Help);
        if (firstAbout)
            QCOMPARE(about, firstAbout.data()); // the same About, kept since then
        click(ui::member<QWidget>(about, QStringLiteral("Label9")));
        QCOMPARE(p.registry().front(), S::HowTo);
        QCOMPARE(p.registry().state(S::Help), ScreenState::Hidden);

        click(back(p, S::HowTo));
        QCOMPARE(p.registry().front(), S::Help);
        QCOMPARE(p.registry().screen(S::Help), about);
        QCOMPARE(p.registry().state(S::HowTo), ScreenState::Hidden);
        QCOMPARE(p.registry().state(S::Main), ScreenState::Hidden);

        // About's own "<< Back" then shows the hub with About still behind.
        click(back(p, S::Help));
        QCOMPARE(p.registry().front(), S::Main);
        QCOMPARE(p.registry().state(S::Help), ScreenState::Displayed);
    }

    // ------------------------------------------------------------ fitting

    // Every label's wrapped text fits its rectangle: the lines times the
    // line height within its height, each line's ink within its width.
    void everyTextFits_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("About") << int(S::Help);
        QTest::newRow("FAQ") << int(S::HowTo);
        QTest::newRow("Glossary") << int(S::Glossary);
    }
    void everyTextFits()
    {
        QFETCH(int, screen);
        Program p;
        p.start();
        Screen *s = p.registry().show(static_cast<S>(screen));
        const auto labels = s->findChildren<ui::CaptionLabel *>();
        QVERIFY(!labels.isEmpty());
        for (ui::CaptionLabel *l : labels) {
            const QString what = l->objectName() + u'/' + l->property(ui::kIndexProperty).toString();
            QVERIFY2(!l->wrappedLines().isEmpty(), qPrintable(what));
            // A caption may be condensed a little to keep to its rectangle
            // in the substitute face, never so much that it reads squashed.
            QVERIFY2(l->font().stretch() == QFont::AnyStretch || l->font().stretch() >= 95, qPrintable(what));
            const QString overflow = testing::textOverflow(l);
            QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
            QVERIFY2(s->rect().contains(l->geometry()), qPrintable(what));
        }
        // The glossary box shows whole lines at its width: no line is cut off
        // sideways, since it has no horizontal scroll bar.
        if (auto *box = ui::member<ui::TextBox>(s, QStringLiteral("Text1"))) {
            QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
            QVERIFY(s->rect().contains(box->geometry()));
        }
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

QTEST_MAIN(Reference)
#include "tst_reference.moc"
