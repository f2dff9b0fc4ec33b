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

// The frame the window system draws around `window`; before the window has
// been shown, the room a usual title bar and border take.
QMargins windowFrame(const QWidget* window);

} // namespace cv
