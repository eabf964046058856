// Background pictures: each screen draws the bitmap rendered from its SVG
// at build time, the one that matches the screen's device pixel ratio, and
// that bitmap is the SVG's own picture.
#include "support/testsupport.h"

#include "shell/program.h"
#include "shell/pictures.h"
#include "shell/screen.h"

#include <QSvgRenderer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using testing::click;

namespace {
const QStringList kBackgrounds = {QStringLiteral(":/assets/hub.svg"), QStringLiteral(":/assets/gradient.svg")};

// Largest difference of any colour channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            worst = std::max({worst, std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                              std::abs(qBlue(p[c]) - qBlue(q[c]))});
    }
    return worst;
}
} // namespace

class Pictures : public QObject
{
    Q_OBJECT
private slots:
    // 1 takes the 1x bitmap; 2 the 2x one; any other ratio the 2x one,
    // scaled when drawn. Either way the picture keeps its logical size.
    void bitmapForTheDeviceRatio_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("bitmapRatio");
        for (const QString &svg : kBackgrounds)
            for (qreal r : {1.0, 2.0, 1.25, 1.5, 3.0})
                QTest::addRow("%s at %g", qPrintable(svg), r) << svg << r << (r == 1.0 ? 1.0 : 2.0);
    }
    void bitmapForTheDeviceRatio()
    {
        QFETCH(QString, svg);
        QFETCH(qreal, ratio);
        QFETCH(qreal, bitmapRatio);
        const QSize own = QSvgRenderer(svg).defaultSize();
        const QPixmap pm = pictures::background(svg, ratio);
        QCOMPARE(pm.devicePixelRatio(), bitmapRatio);
        QCOMPARE(pm.size(), own * bitmapRatio);
        QCOMPARE(pm.deviceIndependentSize().toSize(), own);
    }

    // The build-time bitmaps are there (not rendered on the spot) and show
    // what the SVG shows, at both sizes.
    void bitmapsAreTheSvgPictures_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<int>("scale");
        for (const QString &svg : kBackgrounds)
            for (int scale : {1, 2})
                QTest::addRow("%s %dx", qPrintable(svg), scale) << svg << scale;
    }
    void bitmapsAreTheSvgPictures()
    {
        QFETCH(QString, svg);
        QFETCH(int, scale);
        QString png = svg.chopped(4) + (scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
        QVERIFY2(QFile::exists(png), qPrintable(png));
        const QSize own = QSvgRenderer(svg).defaultSize();
        const QPixmap built = pictures::background(svg, scale);
        const QPixmap now = pictures::render(svg, own, scale);
        QCOMPARE(built.size(), now.size());
        // Antialiased edges of text may differ by a shade between renderers.
        QVERIFY(largestDifference(built.toImage(), now.toImage()) <= 8);
    }

    // What the learner sees: the hub and About show their pictures where no
    // control covers them.
    void screensShowTheirPicture()
    {
        testing::MessageRecorder messages;
        Program p;
        p.start();
        Screen *hub = p.registry().screen(ScreenId::Main);
        click(ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label7")));
        Screen *about = p.registry().screen(ScreenId::Help);
        QVERIFY(about);
        for (Screen *s : {hub, about}) {
            const QImage seen = s->grab().toImage();
            const QImage picture = pictures::background(s->background(), seen.devicePixelRatio()).toImage();
            for (const QPoint at : {QPoint(2, 2), QPoint(s->width() / 2, 2), QPoint(2, s->height() - 3)}) {
                QVERIFY(picture.rect().contains(at) && seen.rect().contains(at));
                QCOMPARE(seen.pixelColor(at).rgb(), picture.pixelColor(at).rgb());
            }
        }
    }
};

QTEST_MAIN(Pictures)
#include "tst_pictures.moc"
