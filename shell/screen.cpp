#include "screen.h"

#include "controls.h"
#include "registry.h"
#include "twips.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QWindow>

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
    update();
}

void Screen::paintEvent(QPaintEvent *)
{
    if (m_backgroundPath.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (m_background.isNull() || !qFuzzyCompare(m_background.devicePixelRatio(), dpr)) {
        QSvgRenderer r(m_backgroundPath);
        m_background = pictures::render(m_backgroundPath, r.defaultSize(), dpr);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
}

namespace pictures {
QPixmap render(const QString &resource, QSize size, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(dpr);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(size * dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        QSvgRenderer r(resource);
        r.render(&p, QRectF(QPointF(0, 0), QSizeF(size * dpr)));
    }
    pm.setDevicePixelRatio(dpr);
    cache.insert(key, pm);
    return pm;
}

QIcon icon(const QString &resource) { return QIcon(resource); }
} // namespace pictures
