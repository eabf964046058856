#pragma once
#include "screen_id.h"

#include <QPixmap>
#include <QWidget>

class ScreenRegistry;

namespace ui {
class CaptionLabel;
}

// A borderless child of the frame with a fixed name and size, an optional
// background picture drawn unscaled from its top-left corner, controls
// built from fixed data in its constructor, and optional load and unload
// steps.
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

    // Background picture from the resources (an SVG), drawn at its own size.
    void setBackground(const QString &resource);
    QString background() const { return m_backgroundPath; }

protected:
    // Runs the screen change that the named control of this screen causes.
    void follow(const char *control);
    // Top, then left, to 0 inside the frame.
    void placeAtOrigin();
    // A label that follows its transition when clicked.
    void linkLabel(ui::CaptionLabel *label);

    void paintEvent(QPaintEvent *) override;

private:
    ScreenId m_id;
    ScreenRegistry &m_registry;
    QString m_backgroundPath;
    QPixmap m_background;
};

namespace pictures {
// An SVG resource rendered at `size` logical pixels for the given device
// pixel ratio; rendered once and kept.
QPixmap render(const QString &resource, QSize size, qreal dpr);
QIcon icon(const QString &resource);
} // namespace pictures
