#pragma once
// Every position and size in Tavrin's screen data is in twips (1/1440 inch).
// This is the one place where twips become Qt's device-independent pixels:
// 15 twips to the pixel at 96 dpi. Qt scales those pixels for high-dpi
// displays itself.

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cmath>

namespace twips {

inline constexpr double perPixel = 15.0;

inline int px(double t) { return static_cast<int>(std::lround(t / perPixel)); }
inline double fromPx(int p) { return p * perPixel; }

inline QPoint point(double x, double y) { return {px(x), px(y)}; }
inline QSize size(double w, double h) { return {px(w), px(h)}; }
inline QRect rect(double l, double t, double w, double h)
{
    // Convert the edges, not the size, so adjacent rectangles stay adjacent.
    const int left = px(l), top = px(t);
    return {left, top, px(l + w) - left, px(t + h) - top};
}
inline QRect rect(const QRectF &r) { return rect(r.x(), r.y(), r.width(), r.height()); }

} // namespace twips
