#include "screen.h"

#include "controls.h"
#include "registry.h"
#include "twips.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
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
    // Read as PNG and nothing else: guessing the format would load and ask
    // every image format plugin first, which costs more than a fifth of
    // the reading itself.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (!img.isNull()) {
        pm = QPixmap::fromImage(std::move(img));
        pm.setDevicePixelRatio(single ? 1.0 : 2.0);
        QPixmapCache::insert(file, pm);
        return pm;
    }
    QSvgRenderer r(resource);
    return render(resource, r.defaultSize(), dpr);
}

namespace {
// Draws an SVG resource at whatever size is asked for, when it is asked for.
// This is what Qt's SVG icon plugin would do, without searching for the
// plugin and loading it on every start (the frame's icon is set before the
// first paint), which costs more than the whole drawing.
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
