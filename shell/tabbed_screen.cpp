/*
 * Screen whose content is a set of pages held in m_pages by index, with the TabStrip choosing
 * among them. The tab number is one-based while page indices start at zero, so tab n always means
 * page n-1. Load runs the subclass's setUp first, which must add the tabs and pages, then stacks
 * every page on page 0 and shows the first. Tab clicks and the Ctrl+Tab shortcuts both go through
 * the strip, whose clicked signal drives tabClick.
 */
#include "tabbed_screen.h"

#include "controls.h"
#include "keyboard.h"

#include <QApplication>
#include <QShortcut>

TabbedScreen::TabbedScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
    , m_tabs(new ui::TabStrip(this))
{
    ui::place(m_tabs, "TabStrip1", -1, 0, 60, 5955, 5175);
    connect(m_tabs, &ui::TabStrip::clicked, this, &TabbedScreen::tabClick);
    // Each shortcut changes the bar's current index, which is expected to make the strip emit
    // clicked just as a mouse click would.
    const auto shortcut = [this](QKeyCombination key, int by) {
        auto *s = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, by] { stepTab(by); });
    };
    shortcut(Qt::CTRL | Qt::Key_Tab, 1);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    // Ctrl+Shift+Tab can arrive as Backtab, so both forms are bound.
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
}

void TabbedScreen::stepTab(int by)
{
    const int n = m_tabs->count();
    // selected() is one-based and setCurrentIndex zero-based: with three tabs, stepping forward
    // from tab 3 gives (3-1+1+3)%3 = 0, the first tab, and stepping back from tab 1 gives
    // (0-1+3)%3 = 2, the last.
    if (n > 0)
        m_tabs->bar()->setCurrentIndex((m_tabs->selected() - 1 + by + n) % n);
}

QWidget *TabbedScreen::focusOnShow() const
{
    // Before load m_currentPage is 0, so no page is on view and the base choice applies.
    const ui::FrameBox *shown = m_currentPage > 0 ? page(m_currentPage - 1) : nullptr;
    if (!shown)
        return Screen::focusOnShow();
    for (QWidget *w : ui::tabChain(this))
        if (shown->isAncestorOf(w))
            return w;
    return Screen::focusOnShow();
}

ui::FrameBox *TabbedScreen::page(int index) const
{
    auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second;
}

int TabbedScreen::highestPageIndex() const { return m_pages.empty() ? -1 : m_pages.rbegin()->first; }

void TabbedScreen::addTab(const QString &caption, const QString &key, const QIcon &icon)
{
    m_tabs->addTab(caption, key, icon);
}

ui::FrameBox *TabbedScreen::addPage(int index, const QRectF &stored, bool border)
{
    auto *f = new ui::FrameBox(this, border);
    f->setObjectName(QStringLiteral("ChoiceFrame"));
    f->setProperty(ui::kIndexProperty, index);
    f->setRectTwips(stored);
    m_pages[index] = f;
    return f;
}

ui::FrameBox *TabbedScreen::addStaggeredPage(int index, const QRectF &page0, double stagger, bool border)
{
    return addPage(index, page0.translated(0, index * stagger), border);
}

void TabbedScreen::load()
{
    setUp();
    placeAtOrigin();
    const qint16 highest = static_cast<qint16>(highestPageIndex());
    for (qint16 i = 1; i <= highest; ++i) {
        // Every index from 1 to the highest is expected to have a page, and page 0 must exist.
        const QRectF r = page(0)->rectTwips();
        page(i)->setRectTwips(r);
        page(i)->hide();
    }
    m_currentPage = 1;
    m_tabs->setSelected(m_currentPage);
    page(m_currentPage - 1)->show();
}

void TabbedScreen::tabClick()
{
    // The focus leaves with the page it was on, for the page shown next.
    QWidget *focus = QApplication::focusWidget();
    // This is checked before the page is hidden, while the focus is still on it.
    const bool focusOnPage = focus && page(m_currentPage - 1)->isAncestorOf(focus);
    if (focusOnPage)
        focus->clearFocus();
    page(m_currentPage - 1)->hide();
    // The tab strip's selection is already the new one when clicked fires.
    m_currentPage = static_cast<qint16>(m_tabs->selected());
    page(m_currentPage - 1)->show();
    if (focusOnPage)
        if (QWidget *w = focusOnShow())
            w->setFocus(Qt::OtherFocusReason);
}
