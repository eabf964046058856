#include "pictures.h"

#include "fatal.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace pictures {
QPixmap render(const QString &resource, QSize size, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(dpr);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    fatal::requireResource(resource);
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

QPixmap background(const QString &resource, qreal dpr)
{
    const bool single = qFuzzyCompare(dpr, 1.0);
    QString file = resource;
    if (file.endsWith(QLatin1String(".svg")))
        file.chop(4);
    file += single ? QLatin1String(".png") : QLatin1String("@2x.png");
    QPixmap pm;
    if (QPixmapCache::find(file, &pm))
        return pm;
    // Read as PNG and nothing else, so no other image format plugin is
    // loaded and asked first.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (!img.isNull()) {
        pm = QPixmap::fromImage(std::move(img));
        pm.setDevicePixelRatio(single ? 1.0 : 2.0);
        QPixmapCache::insert(file, pm);
        return pm;
    }
    fatal::requireResource(resource);
    QSvgRenderer r(resource);
    return render(resource, r.defaultSize(), dpr);
}

namespace {
// Draws an SVG resource at whatever size is asked for, when it is asked for:
// what Qt's SVG icon plugin would do, without searching for and loading the
// plugin on every start (the frame's icon is set before the first paint).
class PictureIconEngine final : public QIconEngine
{
public:
    explicit PictureIconEngine(const QString &resource)
        : m_resource(resource)
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap pm = render(m_resource, size, 1.0);
        if (mode == QIcon::Normal || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return pm;
        QStyleOption opt(0);
        opt.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pm, &opt);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device()->devicePixelRatioF();
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new PictureIconEngine(m_resource); }
    QString key() const override { return QStringLiteral("tavrin-picture"); }

private:
    QString m_resource;
};
} // namespace

QIcon icon(const QString &resource) { return QIcon(new PictureIconEngine(resource)); }
} // namespace pictures
