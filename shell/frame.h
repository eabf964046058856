#pragma once
#include "platform.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <functional>

// The program's only top-level window, with a fixed client area of
// 6015 x 5295 twips that holds the screens. Its caption is set by Program.
class FrameWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FrameWindow(QWidget *parent = nullptr);

    QWidget *client() const { return m_client; }
    platform::WindowHandle handle();

    // The load steps, run once before the frame is first shown: remove the
    // Size item from the system menu, centre on the display (vertically,
    // then horizontally), clear the maximise box.
    void runLoadSteps();

    // Deletes the system-menu items whose flags are set, from position 6
    // down to 0, so each flag names the menu as it was before any deletion.
    void removeSystemMenuItems(const std::array<bool, 7> &flags);

    // Called when the frame closes, before the program ends.
    void setCloseHandler(std::function<void()> h) { m_onClose = std::move(h); }

    // Display and outer frame sizes, in twips.
    static QSizeF displaySizeTwips();
    QSizeF outerSizeTwips() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *m_client;
    std::function<void()> m_onClose;
};

// Top and left that centre an outer size on a display, computed in single
// precision from the two halves, unrounded (negative when the display is
// smaller than the frame).
QPointF centredPosition(QSizeF displayTwips, QSizeF outerTwips);
