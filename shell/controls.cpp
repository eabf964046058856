/*
 * Gives widgets an object name, a group index and a rectangle in twips, so that findMember can
 * find a member of an indexed group again. Also turns captions into displayed text and wraps Qt
 * widgets as the text box, frame, line, command button and tab strip the screens use. TabStrip
 * maps 1-based positions onto its 0-based QTabBar. It raises m_settingFromCode around changes made
 * from code, so currentChanged does not report them and setSelected alone decides whether to emit
 * clicked.
 */
#include "controls.h"

#include "fonts.h"
#include "twips.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace ui {

void place(QWidget *w, const char *name, int index, double l, double t, double width, double height)
{
    place(w, name, index, QRectF(l, t, width, height));
}

void place(QWidget *w, const char *name, int index, const QRectF &r)
{
    w->setObjectName(QString::fromLatin1(name));
    // A negative index leaves the property unset, which is what makes findMember with index -1
    // treat the control as ungrouped.
    if (index >= 0)
        w->setProperty(kIndexProperty, index);
    w->setGeometry(twips::rect(r));
}

QWidget *findMember(const QObject *root, const QString &name, int index,
                    const std::function<bool(const QWidget *)> &accept)
{
    // The search goes through all descendants, and the first one that matches in that order wins.
    const auto all = root->findChildren<QWidget *>(name);
    for (QWidget *w : all) {
        const QVariant v = w->property(kIndexProperty);
        // kAnyIndex (-2) matches every control, -1 only those with no index property, and 0 or
        // more only an equal property: index 2 matches a control tagged 2 but not an untagged one.
        const bool inGroup = index == kAnyIndex || (index < 0 ? !v.isValid() : (v.isValid() && v.toInt() == index));
        if (inGroup && (!accept || accept(w)))
            return w;
    }
    return nullptr;
}

QString displayCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // Example: "Save && E&xit" gives "Save & Exit"; a lone '&' at the very end is dropped
            // too.
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue; // a lone '&' marks an access key
        }
        out += caption[i];
    }
    return out;
}

// ---------------------------------------------------------------- text box

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(fonts::sans());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word wider than the box breaks inside the word instead of running past the edge.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // setFont comes first so the tab distance is measured in the sans font; changeEvent measures
    // it again after any later font change.
    setTabChars(m_tabChars);
    setTabChangesFocus(true);
}

void TextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    // Locking keeps selection by mouse and keyboard, so the text can still be copied.
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TextBox::setScrollBar(bool vertical)
{
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextBox::setTabChars(int chars)
{
    m_tabChars = chars;
    // Example: an average character width of 7 px with 4 chars gives a tab stop every 28 px.
    setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * chars);
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    // The base handles the release first; clicked is emitted only for a left-button release inside
    // the box, so a drag that ends outside it does not count.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    const bool acts = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Masking out the keypad flag lets keypad Enter act; any other modifier sends the key to the
    // editor. Auto-repeats are swallowed, so holding the key clicks once.
    if (m_keysClick && acts && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        if (!e->isAutoRepeat())
            emit clicked();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextBox::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        setTabChars(m_tabChars);
}

void TextBox::addMenuAction(QAction *action, MenuPlace place)
{
    // Adding the action to the widget is what makes its shortcut live; the list only records where
    // the menu shows it.
    action->setShortcutContext(Qt::WidgetShortcut);
    addAction(action);
    m_menuActions.emplace_back(action, place);
}

void TextBox::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu is built afresh for each request, so the feature entries are inserted every time.
    QMenu *menu = createStandardContextMenu(e->pos());
    const QList<QAction *> standard = menu->actions();
    QAction *first = standard.value(0);
    // The entry after the standard "Copy"; without one, the end of the menu.
    QAction *afterCopy = nullptr;
    for (qsizetype i = 0; i < standard.size(); ++i) {
        if (standard[i]->objectName() == QLatin1String("edit-copy")) {
            // value() gives null past the end, and inserting before null appends, so "Copy" as the
            // last entry puts these actions at the end.
            afterCopy = standard.value(i + 1);
            break;
        }
    }
    bool anyTop = false;
    for (const auto &[action, place] : m_menuActions) {
        if (place == MenuPlace::Top) {
            // Every Top action goes before the same first standard entry, so Top actions keep the
            // order they were added in.
            menu->insertAction(first, action);
            anyTop = true;
        } else {
            menu->insertAction(afterCopy, action);
        }
    }
    // The separator is added only when there are both feature entries at the top and standard
    // entries below them.
    if (anyTop && first)
        menu->insertSeparator(first);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- frame

FrameBox::FrameBox(QWidget *parent, bool border)
    : QFrame(parent)
{
    if (border)
        setFrameStyle(QFrame::Box | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
}

void FrameBox::setRectTwips(const QRectF &r)
{
    // The twips rectangle is kept unrounded beside the pixel geometry it was converted to.
    m_rect = r;
    setGeometry(twips::rect(r));
}

// ---------------------------------------------------------------- line

LineWidget::LineWidget(QWidget *parent, const char *name, const QLineF &line, const QColor &color)
    : QWidget(parent)
    , m_line(line)
    , m_color(color)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect r = twips::rect(QRectF(m_line.p1(), m_line.p2()).normalized());
    // The rectangle is normalised so a line may run in any direction. The +1 and the minimum of 1
    // keep the end pixel and give a horizontal or vertical line a drawable side.
    setGeometry(r.x(), r.y(), std::max(1, r.width() + 1), std::max(1, r.height() + 1));
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(m_color, 1));
    const QPoint o = pos();
    // Endpoints are converted to pixels and shifted by the widget's position into its own
    // coordinates.
    p.drawLine(twips::point(m_line.x1(), m_line.y1()) - o, twips::point(m_line.x2(), m_line.y2()) - o);
}

// ---------------------------------------------------------------- button

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(displayCaption(caption), parent)
{
    setFont(fonts::sans());
}

void CommandButton::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter goes through click(), so it behaves like a mouse click; Space stays with the base
    // button.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        if (!e->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void CommandButton::setFaceColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

// ---------------------------------------------------------------- tab strip

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    setFont(fonts::sans());
    m_bar->setObjectName(QStringLiteral("tabs"));
    // Tabs neither stretch nor shorten their text; scroll arrows appear when the tabs do not fit.
    m_bar->setUsesScrollButtons(true);
    m_bar->setExpanding(false);
    m_bar->setElideMode(Qt::ElideNone);
    m_bar->setDrawBase(false);
    m_bar->setIconSize(QSize(16, 16));
    // The scroll arrows are for the mouse; Tab goes from the tabs to the page.
    for (QToolButton *arrow : m_bar->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int) {
        if (!m_settingFromCode)
            emit clicked();
    });
    // A click on the tab that is already selected changes nothing, yet it
    // is still reported.
    connect(m_bar, &QTabBar::tabBarClicked, this, [this](int index) {
        // tabBarClicked gives -1 for a click beside the tabs, which is ignored.
        if (index >= 0 && index == m_bar->currentIndex())
            emit clicked();
    });
}

void TabStrip::addTab(const QString &caption, const QString &key, const QIcon &icon)
{
    // Adding the first tab makes it current, which fires currentChanged; the flag keeps that from
    // being reported.
    m_settingFromCode = true;
    m_bar->addTab(icon, displayCaption(caption));
    m_settingFromCode = false;
    m_keys.push_back(key);
}

int TabStrip::count() const { return m_bar->count(); }
// position is 1-based; key() throws through at() on a bad position, while caption() returns an
// empty string.
QString TabStrip::caption(int position) const { return m_bar->tabText(position - 1); }
QString TabStrip::key(int position) const { return m_keys.at(std::size_t(position - 1)); }
// Returns 0 when there are no tabs, because the bar's current index is then -1.
int TabStrip::selected() const { return m_bar->currentIndex() + 1; }

void TabStrip::setSelected(int position)
{
    m_settingFromCode = true;
    m_bar->setCurrentIndex(position - 1);
    m_settingFromCode = false;
    // The report goes out even when the position was already selected.
    if (m_reportCode)
        emit clicked();
}

QRect TabStrip::tabRect(int position) const
{
    return m_bar->tabRect(position - 1).translated(m_bar->pos());
}

void TabStrip::resizeEvent(QResizeEvent *)
{
    // The bar spans the width at its hinted height; the area below it is the page frame.
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    const int barHeight = m_bar->sizeHint().height();
    // The frame starts one pixel above the bar's bottom edge, so the tabs sit on its top line.
    opt.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
    opt.tabBarSize = m_bar->sizeHint();
    opt.tabBarRect = QRect(0, 0, width(), barHeight);
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}

} // namespace ui
