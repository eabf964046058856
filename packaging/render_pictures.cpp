// Renders the screens' background pictures from their SVG sources at build
// time, so the program draws a ready bitmap on its first paint instead of
// rasterising gradients, outlines and text on every start, and no binary
// picture lives in the repository:
//
//   tavrin-pictures <out-folder> <picture.svg>...
//
// writes <out-folder>/<name>.png at the picture's own size and
// <out-folder>/<name>@2x.png at twice that size, for screens with a device
// pixel ratio of 2. A picture that covers its whole area is written without
// an alpha channel, so it is drawn as a plain copy; one of at most 256
// colours (a plain gradient) is written with a palette, which holds the
// same pixels in a third of the data to decode.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// The picture with a palette if that loses nothing, else as it is.
QImage withPaletteIfExact(const QImage &img)
{
    const QImage indexed = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return indexed.colorCount() <= 256 && indexed.convertToFormat(img.format()) == img ? indexed : img;
}

QImage render(QSvgRenderer &svg, int scale)
{
    QImage img(svg.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())));
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return img.convertToFormat(QImage::Format_ARGB32);
    }
    return withPaletteIfExact(img.convertToFormat(QImage::Format_RGB32));
}

} // namespace

int main(int argc, char *argv[])
{
    // Text in the pictures needs the font database, which needs a platform.
    // A build may have no display (a headless builder, a remote shell), and
    // one that says QT_QPA_PLATFORM=xcb without a display would fail: it
    // always renders offscreen, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: tavrin-pictures <out-folder> <picture.svg>...\n";
        return 2;
    }
    const QDir out(args[1]);
    out.mkpath(QStringLiteral("."));
    for (qsizetype i = 2; i < args.size(); ++i) {
        QSvgRenderer svg(args[i]);
        if (!svg.isValid() || svg.defaultSize().isEmpty()) {
            err << "cannot read " << args[i] << '\n';
            return 1;
        }
        const QString name = QFileInfo(args[i]).completeBaseName();
        for (int scale : {1, 2}) {
            const QString file =
                out.filePath(scale == 1 ? name + QStringLiteral(".png") : name + QStringLiteral("@%1x.png").arg(scale));
            if (!render(svg, scale).save(file, "PNG")) {
                err << "cannot write " << file << '\n';
                return 1;
            }
        }
    }
    return 0;
}
