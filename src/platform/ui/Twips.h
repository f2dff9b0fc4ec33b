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

} // namespace cv
