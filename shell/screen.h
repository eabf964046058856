#pragma once
#include "screen_id.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class ScreenRegistry;

namespace ui {
class CaptionLabel;
}

// A borderless child of the frame with a fixed name and size, an optional
// background picture drawn from its top-left corner, controls
// built from fixed data in its constructor, and optional load and unload
// steps.
//
// From the keyboard: Tab and Shift+Tab go round the screen's controls in
// reading order (never into a screen displayed behind it), Escape acts as
// its "<< Back" (where it has one), and on a menu the arrow keys move
// between its entries. A screen brought to the front gives the focus to
// the control a keyboard user expects (focusOnShow).
class Screen : public QWidget
{
    Q_OBJECT
public:
    Screen(ScreenId id, ScreenRegistry &registry, QWidget *parent);
    ScreenId id() const { return m_id; }
    ScreenRegistry &registry() const { return m_registry; }

    // Load step, run once after building and before first display. Every
    // screen but the hub puts itself at the top-left corner here.
    virtual void load();
    // Unload step, run when the screen is destroyed.
    virtual void unload() {}

    // The control that takes the keyboard focus when the screen comes to
    // the front: the entry the learner left it by, if it has one, or else
    // its first control in reading order.
    virtual QWidget *focusOnShow() const;
    void takeFocus();

    // Background picture from the resources, named by its SVG source and
    // drawn at its own size: the bitmap rendered from it at build time for
    // the screen's device pixel ratio (see pictures::background).
    void setBackground(const QString &resource);
    QString background() const { return m_backgroundPath; }

protected:
    // Runs the screen change that the named control of this screen causes.
    void follow(const char *control);
    // Top, then left, to 0 inside the frame.
    void placeAtOrigin();
    // A label that follows its transition when clicked.
    void linkLabel(ui::CaptionLabel *label);
    // Up and Left go to the previous entry, Down and Right to the next,
    // round the screen's links in reading order.
    void setArrowKeysMoveFocus(bool on) { m_arrowKeys = on; }

    void paintEvent(QPaintEvent *) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The "<< Back" on view, if the screen has one.
    ui::CaptionLabel *backOnView() const;

    ScreenId m_id;
    ScreenRegistry &m_registry;
    QString m_backgroundPath;
    QPixmap m_background;
    qreal m_backgroundRatio = 0; // the device pixel ratio m_background was chosen for
    QPointer<ui::CaptionLabel> m_leftBy; // the forward link last followed
    bool m_arrowKeys = false;
};
