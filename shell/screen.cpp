/*
 * Base widget for every screen: it takes its name and size from the screen tables, starts hidden,
 * and reaches other screens only through the registry's follow. Linked labels record the forward
 * link last taken, so that focusOnShow can put the focus back on it when the screen returns to the
 * front. Tab, Shift+Tab and, when enabled, the arrow keys move round the screen's own tab chain
 * through moveFocus. The background bitmap is rendered lazily in paintEvent and rendered again
 * whenever the device pixel ratio changes.
 */
#include "screen.h"

#include "caption_label.h"
#include "controls.h"
#include "keyboard.h"
#include "pictures.h"
#include "registry.h"
#include "twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace {
// Every screen's way back has this name (see the transition table).
constexpr auto kBack = QLatin1String("lblExit");

// Gives the focus to the control after (or before) `from` in `ring`, round
// the ring; from a control not in it, to the first (or last).
void moveFocus(const std::vector<QWidget *> &ring, const QWidget *from, bool next)
{
    // An empty ring leaves the focus where it is.
    if (ring.empty())
        return;
    const auto n = std::ptrdiff_t(ring.size());
    const auto at = std::find(ring.begin(), ring.end(), from) - ring.begin();
    // With four controls, next from index 3 wraps to 0 and previous from 0 goes to 3; from a
    // control outside the ring, at equals n, so next gives 0 and previous gives 3.
    const std::ptrdiff_t to = at == n ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    ring[std::size_t(to)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
} // namespace

Screen::Screen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_registry(registry)
{
    setObjectName(QString::fromLatin1(screenName(id)));
    resize(twips::size(screenWidthTwips(id), screenHeightTwips(id)));
    setAutoFillBackground(true);
    // Screens stay off the display until the registry shows them.
    hide();
    ui::watchInputDevice();
    // Escape is "<< Back" wherever the focus is on the screen, a listing
    // box included.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // WidgetWithChildrenShortcut makes Escape fire only while the focus is inside this screen, so
    // a screen displayed behind it does not react.
    connect(escape, &QShortcut::activated, this, [this] {
        if (ui::CaptionLabel *back = backOnView())
            back->click();
    });
}

void Screen::load() { placeAtOrigin(); }

void Screen::placeAtOrigin() { move(0, 0); }

void Screen::follow(const char *control) { m_registry.follow(m_id, QString::fromLatin1(control)); }

void Screen::linkLabel(ui::CaptionLabel *label)
{
    label->setClickable(true);
    // The name is copied when the link is made and kept alive inside the lambda, so follow gets a
    // valid pointer each time the label is clicked.
    const QByteArray name = label->objectName().toLatin1();
    connect(label, &ui::CaptionLabel::clicked, this, [this, label, name] {
        // Coming back, the focus is on the entry left by.
        if (label->objectName() != kBack)
            m_leftBy = label;
        follow(name.constData());
    });
}

ui::CaptionLabel *Screen::backOnView() const
{
    // Only a clickable label that is visible within this screen counts, so Escape does nothing
    // where the back link is hidden.
    return qobject_cast<ui::CaptionLabel *>(ui::findMember(this, kBack, ui::kAnyIndex, [this](const QWidget *w) {
        auto *l = qobject_cast<const ui::CaptionLabel *>(w);
        return l && l->isClickable() && w->isVisibleTo(this);
    }));
}

QWidget *Screen::focusOnShow() const
{
    const auto chain = ui::tabChain(this);
    // The recorded link is used only while it still exists (the QPointer is null once it is
    // deleted) and is still in the tab chain.
    if (m_leftBy && std::find(chain.begin(), chain.end(), m_leftBy.data()) != chain.end())
        return m_leftBy;
    return chain.empty() ? nullptr : chain.front();
}

void Screen::takeFocus()
{
    if (QWidget *w = focusOnShow())
        w->setFocus(Qt::OtherFocusReason);
}

bool Screen::focusNextPrevChild(bool next)
{
    // A screen being taken off the display passes nothing on; the registry
    // has already given the focus to the screen in front.
    if (!isVisible())
        return false;
    // Returning true after moving within the chain keeps Tab inside this screen; returning false
    // lets Qt handle the key.
    const auto chain = ui::tabChain(this);
    if (chain.empty())
        return false;
    moveFocus(chain, QApplication::focusWidget(), next);
    return true;
}

void Screen::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    auto *label = qobject_cast<ui::CaptionLabel *>(QApplication::focusWidget());
    // Arrow keys are taken only when enabled, with no modifier, and when the focus is on a label
    // inside this screen.
    if (m_arrowKeys && arrow && e->modifiers() == Qt::NoModifier && label && isAncestorOf(label)) {
        std::vector<QWidget *> links;
        for (QWidget *w : ui::tabChain(this))
            if (auto *l = qobject_cast<ui::CaptionLabel *>(w); l && l->isClickable())
                links.push_back(w);
        // A focused label that is not a clickable link leaves the key to QWidget.
        if (std::find(links.begin(), links.end(), label) != links.end()) {
            moveFocus(links, label, key == Qt::Key_Down || key == Qt::Key_Right);
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void Screen::setBackground(const QString &resource)
{
    m_backgroundPath = resource;
    // Dropping the cached bitmap makes the next paint render the new picture.
    m_background = QPixmap();
    m_backgroundRatio = 0;
    update();
}

void Screen::paintEvent(QPaintEvent *)
{
    if (m_backgroundPath.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // The bitmap is rendered again when the ratio changes, for example after the window moves to a
    // display with a different scale.
    if (m_background.isNull() || !qFuzzyCompare(m_backgroundRatio, dpr)) {
        m_background = pictures::background(m_backgroundPath, dpr);
        m_backgroundRatio = dpr;
    }
    QPainter p(this);
    // If the rendered bitmap does not carry the requested ratio, Qt scales it when drawing, so
    // smoothing is switched on.
    if (!qFuzzyCompare(m_background.devicePixelRatio(), dpr))
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPointF(0, 0), m_background);
}
