// Renders the program icon from its SVG at build time, so no binary icon
// files live in the repository:
//
//   tavrin-icons <icon.svg> <out-folder> <size>...
//
// writes <out-folder>/<size>x<size>/apps/tavrin.png for every size (the
// hicolor theme layout) and <out-folder>/tavrin.ico, the Windows icon of
// the executable: a 16x16 and a 32x32 image, 16 colours each.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <array>
#include <cstdint>

namespace {

QImage render(QSvgRenderer &svg, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The sixteen colours every Windows display can show.
constexpr std::array<QRgb, 16> kPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

int nearest(QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(kPalette.size()); ++i) {
        const long dr = qRed(c) - qRed(kPalette[i]);
        const long dg = qGreen(c) - qGreen(kPalette[i]);
        const long db = qBlue(c) - qBlue(kPalette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void put16(QByteArray &b, std::uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, std::uint32_t v)
{
    put16(b, std::uint16_t(v & 0xffff));
    put16(b, std::uint16_t(v >> 16));
}

// One icon image as Windows stores it: a BITMAPINFOHEADER of twice the
// height, the 16-colour palette, 4-bit colour rows bottom-up, then the
// 1-bit transparency mask (set = transparent). Rows are padded to 32 bits.
QByteArray iconImage(const QImage &argb)
{
    const int n = argb.width();
    const int colourStride = ((n * 4 + 31) / 32) * 4;
    const int maskStride = ((n + 31) / 32) * 4;
    QByteArray b;
    put32(b, 40);
    put32(b, std::uint32_t(n));
    put32(b, std::uint32_t(2 * n));
    put16(b, 1); // planes
    put16(b, 4); // bits per pixel
    put32(b, 0); // BI_RGB
    put32(b, std::uint32_t((colourStride + maskStride) * n));
    put32(b, 0);
    put32(b, 0);
    put32(b, 16);
    put32(b, 0);
    for (QRgb c : kPalette) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append(char(0));
    }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < n; ++x) {
            const QRgb c = argb.pixel(x, y);
            const int index = qAlpha(c) < 128 ? 0 : nearest(c);
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        b.append(row);
    }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < n; ++x)
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

// ICONDIR, one ICONDIRENTRY per image, then the images.
QByteArray iconFile(const QList<QImage> &images)
{
    QList<QByteArray> data;
    for (const QImage &img : images)
        data << iconImage(img);
    QByteArray b;
    put16(b, 0);
    put16(b, 1); // icon
    put16(b, std::uint16_t(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        b.append(char(images[i].width()));
        b.append(char(images[i].height()));
        b.append(char(16)); // colours
        b.append(char(0));
        put16(b, 1);
        put16(b, 4);
        put32(b, std::uint32_t(data[i].size()));
        put32(b, offset);
        offset += std::uint32_t(data[i].size());
    }
    for (const QByteArray &d : data)
        b.append(d);
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    // No text in the icon, so no font database and no platform: it needs
    // no display, whatever QT_QPA_PLATFORM says.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        err << "usage: tavrin-icons <icon.svg> <out-folder> <size>...\n";
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        err << "cannot read " << args[1] << '\n';
        return 1;
    }
    const QDir out(args[2]);
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        out.mkpath(dir);
        const QString file = out.filePath(dir + QStringLiteral("/tavrin.png"));
        if (size <= 0 || !render(svg, size).save(file, "PNG")) {
            err << "cannot write " << file << '\n';
            return 1;
        }
    }
    QFile ico(out.filePath(QStringLiteral("tavrin.ico")));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(iconFile({render(svg, 16), render(svg, 32)})) < 0) {
        err << "cannot write " << ico.fileName() << '\n';
        return 1;
    }
    return 0;
}
