#include "tabbed_screen.h"

#include "controls.h"

TabbedScreen::TabbedScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
    , m_tabs(new ui::TabStrip(this))
{
    ui::place(m_tabs, "TabStrip1", -1, 0, 60, 5955, 5175);
    connect(m_tabs, &ui::TabStrip::clicked, this, &TabbedScreen::tabClick);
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
    page(m_currentPage - 1)->hide();
    m_currentPage = static_cast<qint16>(m_tabs->selected());
    page(m_currentPage - 1)->show();
}
