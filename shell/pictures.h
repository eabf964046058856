#pragma once
// Pictures built into the program: background bitmaps and SVG icons.
// A picture missing from the resources stops the program (see fatal.h).
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pictures {
// An SVG resource rendered at `size` logical pixels for the given device
// pixel ratio; rendered once and kept.
QPixmap render(const QString &resource, QSize size, qreal dpr);
// The bitmap rendered at build time from an SVG resource :/x/name.svg:
// :/x/name.png for a device pixel ratio of 1, :/x/name@2x.png for any other
// ratio (scaled when drawn at ratios other than 2). An SVG without
// build-time bitmaps is rendered here instead, at its own size.
QPixmap background(const QString &resource, qreal dpr);
QIcon icon(const QString &resource);
} // namespace pictures
