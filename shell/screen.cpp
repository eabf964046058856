#include "screen.h"

#include "caption_label.h"
#include "pictures.h"
#include "registry.h"
#include "twips.h"

#include <QPainter>

Screen::Screen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_registry(registry)
{
    setObjectName(QString::fromLatin1(screenName(id)));
    resize(twips::size(screenWidthTwips(id), screenHeightTwips(id)));
    setAutoFillBackground(true);
    hide();
}

void Screen::load() { placeAtOrigin(); }

void Screen::placeAtOrigin() { move(0, 0); }

void Screen::follow(const char *control) { m_registry.follow(m_id, QString::fromLatin1(control)); }

void Screen::linkLabel(ui::CaptionLabel *label)
{
    label->setClickable(true);
    const QByteArray name = label->objectName().toLatin1();
    connect(label, &ui::CaptionLabel::clicked, this, [this, name] { follow(name.constData()); });
}

void Screen::setBackground(const QString &resource)
{
    m_backgroundPath = resource;
    m_background = QPixmap();
    m_backgroundRatio = 0;
    update();
}

void Screen::paintEvent(QPaintEvent *)
{
    if (m_backgroundPath.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (m_background.isNull() || !qFuzzyCompare(m_backgroundRatio, dpr)) {
        m_background = pictures::background(m_backgroundPath, dpr);
        m_backgroundRatio = dpr;
    }
    QPainter p(this);
    if (!qFuzzyCompare(m_background.devicePixelRatio(), dpr))
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPointF(0, 0), m_background);
}
