/*
 * Tracks whether the keyboard or the mouse was used last, through one application-wide event
 * filter that is created on first request and parented to the application. It also orders
 * focusable controls for Tab. keyboardInUse stays false until watchInputDevice has run.
 */
#include "keyboard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace ui {

namespace {

// Notes which device was used last. The control with the focus repaints
// when that changes, so its mark comes and goes with it.
class InputWatch final : public QObject
{
public:
    using QObject::QObject;
    bool keyboard = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            set(false);
            break;
        default:
            break;
        }
        // Returning false lets every event go on to its target; the filter only observes.
        return false;
    }

private:
    void set(bool on)
    {
        // Repaints only when the device changes, not on every key press.
        if (keyboard == on)
            return;
        keyboard = on;
        if (QWidget *f = QApplication::focusWidget())
            f->update();
    }
};

// QPointer clears itself when the application deletes the watch, so keyboardInUse then reports
// false.
QPointer<InputWatch> g_watch;

} // namespace

void watchInputDevice()
{
    if (g_watch || !qApp)
        return;
    g_watch = new InputWatch(qApp);
    qApp->installEventFilter(g_watch);
}

bool keyboardInUse() { return g_watch && g_watch->keyboard; }

std::vector<QWidget *> tabChain(const QWidget *root)
{
    struct Entry {
        QWidget *w;
        QRect r; // in root's coordinates
    };
    std::vector<Entry> all;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // findChildren searches all descendants. A control with a focus proxy is skipped.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(root) || w->focusProxy())
            continue;
        all.push_back({w, QRect(w->mapTo(root, QPoint(0, 0)), w->size())});
    }
    std::stable_sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) {
        return a.r.center().y() < b.r.center().y();
    });
    std::vector<QWidget *> out;
    for (std::size_t i = 0; i < all.size();) {
        const QRect first = all[i].r;
        std::size_t end = i + 1;
        // Example: a row starts with a control spanning y 0 to 19. A control centred at y 15 joins
        // it, while one centred at y 40 starts the next row.
        while (end < all.size() && all[end].r.center().y() <= first.bottom())
            ++end;
        std::stable_sort(all.begin() + std::ptrdiff_t(i), all.begin() + std::ptrdiff_t(end),
                         [](const Entry &a, const Entry &b) { return a.r.left() < b.r.left(); });
        for (std::size_t k = i; k < end; ++k)
            out.push_back(all[k].w);
        i = end;
    }
    return out;
}

} // namespace ui
