#pragma once
// Window geometry is given in twips, as the program always has: 1440 to the
// inch, 15 to a screen pixel.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cmath>

namespace cv {

inline constexpr double TwipsPerPixel = 15.0;

inline int twipsToPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
inline double pixelsToTwips(double pixels) { return pixels * TwipsPerPixel; }

inline QPoint twipsPoint(double left, double top) { return {twipsToPixels(left), twipsToPixels(top)}; }
inline QSize twipsSize(double width, double height) { return {twipsToPixels(width), twipsToPixels(height)}; }
inline QRect twipsRect(double left, double top, double width, double height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Moves and sizes a widget given in twips (Left, Top, Width, Height).
inline void moveTwips(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsRect(left, top, width, height));
}

// A widget's geometry read and set in twips, one property at a time, as the
// window layouts do. A negative width or height is refused and leaves that
// one property as it was.
namespace twips {
inline double Left(const QWidget* w) { return pixelsToTwips(w->x()); }
inline double Top(const QWidget* w) { return pixelsToTwips(w->y()); }
inline double Width(const QWidget* w) { return pixelsToTwips(w->width()); }
inline double Height(const QWidget* w) { return pixelsToTwips(w->height()); }
inline void setLeft(QWidget* w, double v) { w->move(twipsToPixels(v), w->y()); }
inline void setTop(QWidget* w, double v) { w->move(w->x(), twipsToPixels(v)); }
inline void setWidth(QWidget* w, double v) {
    if (v >= 0) w->resize(twipsToPixels(v), w->height());
}
inline void setHeight(QWidget* w, double v) {
    if (v >= 0) w->resize(w->width(), twipsToPixels(v));
}
inline void place(QWidget* w, double left, double top, double width, double height) {
    setLeft(w, left);
    setTop(w, top);
    setWidth(w, width);
    setHeight(w, height);
}
} // namespace twips

} // namespace cv
