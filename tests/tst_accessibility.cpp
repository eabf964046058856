// What assistive technology gets from Tavrin, read in-process through Qt's
// accessibility interfaces over every screen the registry builds: clickable
// labels are links named by their visible text whose press action does what
// a mouse click does; tabs, option buttons (named by their answers), command
// buttons and text boxes (with their content) are readable; message boxes
// give their title, text and an OK button that dismisses them. From the
// keyboard: the control that takes the focus is the frame's focused
// element, with its name, role and focused state, and a message box opens
// as a modal alert whose OK button has the focus.
#include "support/testsupport.h"

#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QMessageBox>
#include <QRadioButton>
#include <QtTest>

using S = ScreenId;

namespace {

QAccessibleInterface *accessible(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

QString nameOf(ScreenId id) { return QString::fromLatin1(screenName(id)); }

// A label's visible text as a screen reader should say it: no leading
// blanks, line breaks and runs of blanks read as single blanks.
QString spoken(const QString &visible) { return visible.simplified(); }

// Builds every screen, each shown in front in turn.
std::vector<Screen *> allScreens(Program &p)
{
    std::vector<Screen *> out;
    for (int i = 0; i < kScreenCount; ++i)
        out.push_back(p.registry().show(static_cast<S>(i)));
    return out;
}

// The page of a tabbed screen that holds `w`, or -1.
int pageOf(Screen *s, QWidget *w)
{
    auto *tabbed = qobject_cast<TabbedScreen *>(s);
    if (!tabbed)
        return -1;
    for (int i = 0; i <= tabbed->highestPageIndex(); ++i)
        if (tabbed->page(i) && tabbed->page(i)->isAncestorOf(w))
            return i;
    return -1;
}

// Brings the screen to the front and its page with `w` into view, the way
// a learner would get there.
void bringIntoView(Program &p, Screen *s, QWidget *w)
{
    p.registry().show(s->id());
    const int page = pageOf(s, w);
    if (page >= 0 && static_cast<TabbedScreen *>(s)->currentPage() != page + 1)
        testing::clickTab(static_cast<TabbedScreen *>(s)->tabStrip(), page + 1);
}

// Names a clickable label so that a fresh program can find it again.
struct LabelKey {
    S screen;
    QString name;
    QVariant index;
    int ordinal; // among the screen's labels with the same name and index
};

std::vector<ui::CaptionLabel *> labelsOf(Screen *s)
{
    const QList<ui::CaptionLabel *> all = s->findChildren<ui::CaptionLabel *>();
    return {all.cbegin(), all.cend()};
}

ui::CaptionLabel *find(Program &p, const LabelKey &k)
{
    Screen *s = p.registry().show(k.screen);
    int n = 0;
    for (ui::CaptionLabel *l : labelsOf(s))
        if (l->objectName() == k.name && l->property(ui::kIndexProperty) == k.index && n++ == k.ordinal)
            return l;
    return nullptr;
}

std::vector<LabelKey> clickableLabels()
{
    std::vector<LabelKey> keys;
    testing::MessageRecorder quiet;
    Program p;
    p.start();
    for (Screen *s : allScreens(p)) {
        QMap<QString, int> seen;
        for (ui::CaptionLabel *l : labelsOf(s)) {
            const QVariant index = l->property(ui::kIndexProperty);
            const QString id = l->objectName() + u'#' + index.toString();
            const int ordinal = seen[id]++;
            if (l->isClickable())
                keys.push_back({s->id(), l->objectName(), index, ordinal});
        }
    }
    return keys;
}

// Everything a learner could notice after an action: which screens exist
// and which are displayed (front last), each tabbed screen's page, which
// named controls are on view, and the message boxes that came up.
QStringList outcome(Program &p, const testing::MessageRecorder &messages)
{
    testing::settle();
    QStringList out;
    for (S id : p.registry().displayed())
        out << "displayed " + nameOf(id);
    for (int i = 0; i < kScreenCount; ++i) {
        Screen *s = p.registry().screen(static_cast<S>(i));
        if (!s)
            continue;
        out << "exists " + nameOf(s->id());
        if (auto *tabbed = qobject_cast<TabbedScreen *>(s))
            out << QStringLiteral("%1 page %2").arg(nameOf(s->id())).arg(tabbed->currentPage());
        for (QWidget *w : s->findChildren<QWidget *>())
            if (!w->objectName().isEmpty() && w->isVisibleTo(s))
                out << QStringLiteral("%1 shows %2(%3)")
                           .arg(nameOf(s->id()), w->objectName(), w->property(ui::kIndexProperty).toString());
    }
    for (const testing::Message &m : messages.messages)
        out << "message [" + m.title + "] " + m.text;
    return out;
}

// What an OK press on a real message box revealed to assistive technology.
struct ReadBox {
    QAccessible::Role role;
    QString title;
    QStringList texts;   // static texts inside
    QStringList buttons; // push buttons inside
    QString focused;     // the name of the box's focused element
    bool modal = false;  // the box is the application's modal window
};

void collect(QAccessibleInterface *node, ReadBox &box, QAccessibleInterface *&ok)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *c = node->child(i);
        if (!c)
            continue;
        if (c->role() == QAccessible::StaticText && !c->text(QAccessible::Name).isEmpty())
            box.texts << c->text(QAccessible::Name);
        if (c->role() == QAccessible::PushButton) {
            box.buttons << c->text(QAccessible::Name);
            ok = c;
        }
        collect(c, box, ok);
    }
}

// Answers every message box that comes up, through its accessibility
// interface only: reads it, then presses its OK button.
class BoxReader : public QObject
{
public:
    BoxReader() { qApp->installEventFilter(this); }
    ~BoxReader() override { qApp->removeEventFilter(this); }
    std::vector<ReadBox> boxes;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *box = qobject_cast<QMessageBox *>(o);
        if (box && e->type() == QEvent::Show) {
            QPointer<QMessageBox> guard(box);
            // Read it once it is up and its own modal loop runs.
            QMetaObject::invokeMethod(
                this,
                [this, guard] {
                    if (!guard)
                        return;
                    // As a screen reader meets it: up, and made the active
                    // window (by the window manager, which a headless run
                    // lacks).
                    QApplication::setActiveWindow(guard.data());
                    QTest::qWaitForWindowActive(guard.data());
                    if (!guard)
                        return;
                    QAccessibleInterface *iface = accessible(guard.data());
                    ReadBox read{iface->role(), iface->text(QAccessible::Name), {}, {}, {}, false};
                    if (QAccessibleInterface *f = iface->focusChild())
                        read.focused = f->text(QAccessible::Name);
                    read.modal = QApplication::activeModalWidget() == guard.data();
                    QAccessibleInterface *ok = nullptr;
                    collect(iface, read, ok);
                    boxes.push_back(read);
                    if (ok && ok->actionInterface())
                        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    else
                        guard->reject(); // leave no box open; the test fails on the missing button
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

QString said(QAccessible::Role role, const QString &name) { return QStringLiteral("%1 %2").arg(int(role)).arg(name); }

// The keyboard goes to the frame.
void activate(Program &p)
{
    QApplication::setActiveWindow(&p.frame());
    QVERIFY(QTest::qWaitForWindowActive(&p.frame()));
}

void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *f = QApplication::focusWidget();
    QVERIFY(f);
    QTest::keyClick(f, key, mods);
}

} // namespace

class Accessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    // Clickable labels are links named by their visible text; other labels
    // are static text that reads the same way.
    void labelsAreNamedByTheirText()
    {
        Program p;
        p.start();
        int links = 0;
        for (Screen *s : allScreens(p)) {
            for (ui::CaptionLabel *l : labelsOf(s)) {
                const QString where = nameOf(s->id()) + u'.' + l->objectName();
                QAccessibleInterface *iface = accessible(l);
                QVERIFY2(iface && iface->isValid(), qPrintable(where));
                const QString name = iface->text(QAccessible::Name);
                QVERIFY2(!name.startsWith(u' '), qPrintable(where + ": \"" + name + u'"'));
                QCOMPARE(spoken(name), spoken(l->text()));
                if (l->isClickable()) {
                    ++links;
                    QVERIFY2(iface->role() == QAccessible::Link || iface->role() == QAccessible::Button,
                             qPrintable(where));
                    QVERIFY2(!name.isEmpty(), qPrintable(where));
                    QVERIFY2(iface->actionInterface(), qPrintable(where));
                    QVERIFY2(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                             qPrintable(where));
                } else {
                    QVERIFY2(iface->role() == QAccessible::StaticText, qPrintable(where));
                }
            }
        }
        QVERIFY(links > 0);
    }

    // The hub's first entry, as a screen reader user meets it.
    void pressingIterationsOpensItsTopic()
    {
        Program p;
        p.start();
        auto *label = ui::member<ui::CaptionLabel>(p.registry().screen(S::Main), QStringLiteral("Label1"));
        QAccessibleInterface *iface = accessible(label);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Iterations"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(p.registry().front(), S::Topic1);
        QCOMPARE(p.registry().displayed(), std::vector<S>{S::Topic1});
    }

    // For every clickable label of every screen: the press action leaves the
    // program exactly as a mouse click does, and that is not "as before".
    void pressDoesWhatAClickDoes_data()
    {
        QTest::addColumn<int>("row");
        m_keys = clickableLabels();
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            const LabelKey &k = m_keys[i];
            QTest::addRow("%s.%s(%s)#%d", screenName(k.screen), qPrintable(k.name), qPrintable(k.index.toString()),
                          k.ordinal)
                << int(i);
        }
    }
    void pressDoesWhatAClickDoes()
    {
        QFETCH(int, row);
        const LabelKey key = m_keys[std::size_t(row)];

        const auto scenario = [&](bool useAccessibility, QStringList *before) {
            testing::MessageRecorder messages;
            Program p;
            p.start();
            ui::CaptionLabel *label = find(p, key);
            if (!label)
                return QStringList{QStringLiteral("label not found")};
            Screen *s = p.registry().screen(key.screen);
            bringIntoView(p, s, label);
            if (before)
                *before = outcome(p, messages);
            if (useAccessibility)
                accessible(label)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            else
                testing::click(label);
            return outcome(p, messages);
        };
        QStringList before;
        const QStringList clicked = scenario(false, &before);
        const QStringList pressed = scenario(true, nullptr);
        QVERIFY2(clicked != before, "a click on this label changes nothing");
        QCOMPARE(pressed, clicked);
    }

    // Every tabbed screen's tabs are page tabs named by their captions, and
    // pressing one shows its page.
    void tabsAreReadableAndPressable()
    {
        Program p;
        p.start();
        int strips = 0;
        for (Screen *s : allScreens(p)) {
            auto *tabbed = qobject_cast<TabbedScreen *>(s);
            if (!tabbed)
                continue;
            ++strips;
            ui::TabStrip *strip = tabbed->tabStrip();
            QAccessibleInterface *bar = accessible(strip->bar());
            QVERIFY(bar);
            QCOMPARE(bar->role(), QAccessible::PageTabList);
            QStringList names;
            for (int i = 0; i < bar->childCount(); ++i)
                if (bar->child(i)->role() == QAccessible::PageTab)
                    names << bar->child(i)->text(QAccessible::Name);
            QStringList captions;
            for (int t = 1; t <= strip->count(); ++t)
                captions << strip->caption(t);
            QCOMPARE(names, captions);

            for (int t = strip->count(); t >= 1; --t) {
                QAccessibleInterface *tab = nullptr;
                for (int i = 0, n = 0; i < bar->childCount(); ++i)
                    if (bar->child(i)->role() == QAccessible::PageTab && ++n == t)
                        tab = bar->child(i);
                QVERIFY(tab && tab->actionInterface());
                tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                QCOMPARE(tabbed->currentPage(), qint16(t));
                QVERIFY2(tabbed->page(t - 1)->isVisibleTo(s), qPrintable(nameOf(s->id()) + ": " + strip->caption(t)));
            }
        }
        QVERIFY(strips > 0);
    }

    // An option button is named by its own caption or, when it has none, by
    // the answer label beside it on its row; it reads as a radio button
    // with its checked state.
    void optionButtonsCarryTheirAnswers()
    {
        Program p;
        p.start();
        int options = 0;
        for (Screen *s : allScreens(p)) {
            for (QRadioButton *o : s->findChildren<QRadioButton *>()) {
                ++options;
                const QString where = QStringLiteral("%1.%2(%3)").arg(nameOf(s->id()), o->objectName(),
                                                                      o->property(ui::kIndexProperty).toString());
                QAccessibleInterface *iface = accessible(o);
                QCOMPARE(iface->role(), QAccessible::RadioButton);
                QVERIFY(iface->state().checkable);
                QCOMPARE(bool(iface->state().checked), o->isChecked());
                QString expected = o->text();
                if (expected.isEmpty()) {
                    // The nearest label to the right on the option's row.
                    const QRect r = o->geometry();
                    ui::CaptionLabel *beside = nullptr;
                    for (auto *l : o->parentWidget()->findChildren<ui::CaptionLabel *>(Qt::FindDirectChildrenOnly)) {
                        const QRect g = l->geometry();
                        if (g.left() >= r.right() - 1 && g.top() <= r.center().y() && g.bottom() >= r.top()
                            && (!beside || g.left() < beside->x()))
                            beside = l;
                    }
                    QVERIFY2(beside, qPrintable(where + " has no answer beside it"));
                    expected = beside->text();
                }
                QVERIFY2(!spoken(expected).isEmpty(), qPrintable(where));
                QVERIFY2(spoken(iface->text(QAccessible::Name)) == spoken(expected),
                         qPrintable(where + ": \"" + iface->text(QAccessible::Name) + "\" instead of \"" + expected + u'"'));
            }
        }
        QVERIFY(options > 0);
    }

    // Text boxes give their whole content, and say whether it can be
    // edited; command buttons are named by their captions.
    void textBoxesAndButtonsAreReadable()
    {
        Program p;
        p.start();
        int boxes = 0;
        for (Screen *s : allScreens(p)) {
            for (ui::TextBox *box : s->findChildren<ui::TextBox *>()) {
                ++boxes;
                const QString where = QStringLiteral("%1.%2(%3)").arg(nameOf(s->id()), box->objectName(),
                                                                      box->property(ui::kIndexProperty).toString());
                QAccessibleInterface *iface = accessible(box);
                QCOMPARE(iface->role(), QAccessible::EditableText);
                QAccessibleTextInterface *text = iface->textInterface();
                QVERIFY2(text, qPrintable(where));
                QVERIFY2(text->text(0, text->characterCount()) == box->toPlainText(), qPrintable(where));
                QVERIFY2(bool(iface->state().readOnly) == box->isLocked(), qPrintable(where));
            }
            for (QPushButton *b : s->findChildren<QPushButton *>()) {
                QAccessibleInterface *iface = accessible(b);
                QCOMPARE(iface->role(), QAccessible::Button);
                QVERIFY(!iface->text(QAccessible::Name).isEmpty());
                QCOMPARE(iface->text(QAccessible::Name), b->text());
            }
        }
        QVERIFY(boxes > 0);
    }

    // Real message boxes from real clicks: each reads as a dialog with the
    // box's title, its text and one OK button, and pressing OK through the
    // accessibility interface dismisses it. What is read matches what the
    // program showed.
    void messageBoxesAreReadable_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("kind"); // the class of control clicked
        QTest::newRow("quiz verdict") << int(S::Quiz) << "QRadioButton";
        QTest::newRow("exercise findings") << int(S::Pitfalls1) << "QPushButton";
    }
    void messageBoxesAreReadable()
    {
        QFETCH(int, screen);
        QFETCH(QString, kind);
        const auto clickFirst = [&](Program &p) {
            Screen *s = p.registry().show(static_cast<S>(screen));
            for (QWidget *w : s->findChildren<QWidget *>())
                if (w->inherits(qPrintable(kind)) && w->isVisibleTo(s)) {
                    testing::click(w, QPoint(4, w->height() / 2));
                    return true;
                }
            return false;
        };

        std::vector<testing::Message> shown;
        {
            testing::MessageRecorder recorder;
            Program p;
            p.start();
            QVERIFY(clickFirst(p));
            shown = recorder.messages;
        }
        QVERIFY(!shown.empty());

        m_messages.reset(); // real dialogs from here on
        BoxReader reader;
        Program p;
        p.start();
        QVERIFY(clickFirst(p));
        QCOMPARE(reader.boxes.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ReadBox &box = reader.boxes[i];
            QVERIFY2(box.role == QAccessible::Dialog || box.role == QAccessible::AlertMessage,
                     qPrintable(QString::number(box.role)));
            QCOMPARE(box.title, shown[i].title);
            QCOMPARE(box.texts, QStringList{shown[i].text});
            QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        }
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Tab on the hub: each entry in turn is the frame's focused element,
    // a link named by its text in the focused state, reached down the
    // frame's tree; a listing box that takes the focus is named by its tab.
    void focusedControlsAreReadAsFocused()
    {
        Program p;
        p.start();
        activate(p);
        Screen *hub = p.registry().screen(S::Main);
        QAccessibleInterface *frame = accessible(&p.frame());
        const auto focusedElement = [&] {
            QAccessibleInterface *f = frame->focusChild();
            return f ? said(f->role(), f->text(QAccessible::Name)) : QStringLiteral("nothing");
        };
        QStringList heard;
        for (int i = 0; i < 10; ++i) {
            auto *label = qobject_cast<ui::CaptionLabel *>(QApplication::focusWidget());
            QVERIFY(label && hub->isAncestorOf(label));
            QAccessibleInterface *iface = accessible(label);
            QVERIFY(iface->state().focused);
            QVERIFY(iface->state().focusable);
            QCOMPARE(frame->focusChild()->object(), label);
            heard << focusedElement();
            // Up the tree from the entry to the frame, each a child of the next.
            QAccessibleInterface *up = iface;
            while (up->object() != &p.frame()) {
                QAccessibleInterface *parent = up->parent();
                QVERIFY2(parent && parent->indexOfChild(up) >= 0, qPrintable(heard.back()));
                up = parent;
            }
            pressOnFocus(Qt::Key_Tab);
        }
        QCOMPARE(heard, (QStringList{
            said(QAccessible::Link, "{ C++ Exercises }"), said(QAccessible::Link, "{ C++  Quiz }"),
            said(QAccessible::Link, "{ C++  Glossary }"), said(QAccessible::Link, "Iterations"),
            said(QAccessible::Link, "Arrays"), said(QAccessible::Link, "Strings"),
            said(QAccessible::Link, "Conditions"), said(QAccessible::Link, "Integers"),
            said(QAccessible::Link, "Misc Code"), said(QAccessible::Link, "?")}));

        // Enter on "Strings": the topic's first listing box, named by its
        // tab caption, as editable text; Ctrl+Tab, the next tab's box.
        while (QApplication::focusWidget()->objectName() != QLatin1String("Label2"))
            pressOnFocus(Qt::Key_Tab);
        pressOnFocus(Qt::Key_Return);
        QCOMPARE(focusedElement(), said(QAccessible::EditableText, QStringLiteral("Strings 1")));
        QVERIFY(frame->focusChild()->state().focused);
        pressOnFocus(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focusedElement(), said(QAccessible::EditableText, QStringLiteral("Strings 2")));
    }

    // A verdict or a finding opened from the keyboard is a real message
    // box, which screen readers read as it opens: a modal dialog or alert
    // with its title and text, its OK button focused.
    void messageBoxesOpenFocused_data()
    {
        QTest::addColumn<QString>("entry"); // on the hub
        QTest::addColumn<QString>("on");    // the control Space is pressed on
        QTest::addColumn<QString>("title");
        QTest::newRow("quiz verdict") << "Label9" << "Option1" << "Tavrin";
        QTest::newRow("exercise finding") << "Label8" << "cmdAnswer" << "Answer";
    }
    void messageBoxesOpenFocused()
    {
        QFETCH(QString, entry);
        QFETCH(QString, on);
        QFETCH(QString, title);
        m_messages.reset(); // real dialogs
        BoxReader reader;
        Program p;
        p.start();
        activate(p);
        while (QApplication::focusWidget()->objectName() != entry)
            pressOnFocus(Qt::Key_Tab);
        pressOnFocus(Qt::Key_Return);
        if (entry == QLatin1String("Label8"))
            pressOnFocus(Qt::Key_Return); // "{ Practice Finding Errors }"
        while (QApplication::focusWidget()->objectName() != on)
            pressOnFocus(Qt::Key_Tab);

        pressOnFocus(Qt::Key_Space);
        QVERIFY(!reader.boxes.empty());
        for (const ReadBox &box : reader.boxes) {
            QVERIFY2(box.role == QAccessible::Dialog || box.role == QAccessible::AlertMessage,
                     qPrintable(QString::number(box.role)));
            QVERIFY(box.modal);
            QCOMPARE(box.title, title);
            QCOMPARE(box.texts.size(), 1);
            QCOMPARE(box.focused, QStringLiteral("OK"));
        }
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
    std::vector<LabelKey> m_keys;
};

QTEST_MAIN(Accessibility)
#include "tst_accessibility.moc"
