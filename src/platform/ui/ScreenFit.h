#pragma once
// Keeps a top-level window on the screen it opens on. A size stored on one
// screen may not fit another (a smaller monitor, a lower resolution), nor
// may a window the user moved past an edge: the window is then made smaller
// and moved so that the whole of it, frame included, lies in the screen's
// free area.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace cv {

// Where a window goes: the top-left corner of its frame and its inner size.
struct WindowPlace {
    QPoint frameTopLeft;
    QSize size;
};

// The inner `size` with `frame` around it, fitted into `available` (a
// screen's area free of panels): no larger than the area leaves room for,
// and moved into it from `frameTopLeft`; without a place the window is
// centred across the area, at its top.
WindowPlace fitWindowPlace(const QSize& size, std::optional<QPoint> frameTopLeft, const QMargins& frame,
                           const QRect& available);

// Where the frame of a window of inner `size` with `frame` around it goes
// (its top-left corner) to stand centred over `over` (the frame of the
// window it belongs to; none: the area's centre) and wholly inside
// `available`, its title bar first when it cannot be whole.
QPoint centredWindowPlace(const QSize& size, const QMargins& frame, const QRect& over, const QRect& available);

// The longest side a window system gives a window (its coordinates are 16-bit).
inline constexpr int LargestWindowSide = 32767;

// The inner size, in pixels, that a window size kept in the settings (in
// twips) opens at, when a window could have had it: each side at least
// `least` and at most LargestWindowSide. Anything else (a number too large
// for any screen, a negative or a tiny size) std::nullopt: the caller opens
// its default size. A size kept on a larger screen than this one is a size
// a window could have had; fitWindowPlace brings it onto this screen.
std::optional<QSize> storedWindowSize(double widthTwips, double heightTwips, const QSize& least);

// The frame the window system draws around `window`; before the window has
// been shown, the room a usual title bar and border take.
QMargins windowFrame(const QWidget* window);

} // namespace cv
