#pragma once
#include "screen.h"

#include <QRectF>

#include <map>

namespace ui {
class FrameBox;
class TabStrip;
} // namespace ui

// A screen whose content sits on pages behind a row of tabs. Tab n shows
// page n-1 (the member n-1 of the ChoiceFrame group). At load the pages are
// stacked on page 0's rectangle, tab 1 is selected and page 0 shown; a tab
// click hides the current page and shows the selected tab's page.
// Ctrl+Tab and Ctrl+Shift+Tab select the next and previous tab as a click
// would; when the focus was on the page, it goes on to the first control
// of the page shown.
class TabbedScreen : public Screen
{
    Q_OBJECT
public:
    TabbedScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent);

    void load() final;

    qint16 currentPage() const { return m_currentPage; }
    ui::TabStrip *tabStrip() const { return m_tabs; }
    ui::FrameBox *page(int index) const;
    int highestPageIndex() const;

    // The first control of the page on view: the listing box, the first
    // answer or segment.
    QWidget *focusOnShow() const override;

protected:
    // Screen-specific set-up, run first in the load steps.
    virtual void setUp() {}

    void addTab(const QString &caption, const QString &key, const QIcon &icon = {});
    // Adds ChoiceFrame(index) at its stored rectangle (twips).
    ui::FrameBox *addPage(int index, const QRectF &stored, bool border = false);
    // Adds ChoiceFrame(index) stored one below the other: page 0's
    // rectangle moved down by index * stagger. Loading stacks them all on
    // page 0.
    ui::FrameBox *addStaggeredPage(int index, const QRectF &page0, double stagger, bool border = false);

private:
    void tabClick();
    void stepTab(int by);

    ui::TabStrip *m_tabs;
    std::map<int, ui::FrameBox *> m_pages;
    qint16 m_currentPage = 0;
};
