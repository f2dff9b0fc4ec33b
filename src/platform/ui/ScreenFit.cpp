#include "platform/ui/ScreenFit.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/ui/Twips.h"

namespace cv {

WindowPlace fitWindowPlace(const QSize& size, std::optional<QPoint> frameTopLeft, const QMargins& frame,
                           const QRect& available) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    WindowPlace place;
    place.size = QSize(std::clamp(size.width(), 1, std::max(1, available.width() - frameWidth)),
                       std::clamp(size.height(), 1, std::max(1, available.height() - frameHeight)));
    const int outerWidth = place.size.width() + frameWidth;
    const int outerHeight = place.size.height() + frameHeight;
    const QPoint wanted = frameTopLeft ? *frameTopLeft
                                       : QPoint(available.left() + (available.width() - outerWidth) / 2, available.top());
    // Right and bottom edges first, so a window larger than the area (a
    // frame wider than the screen) keeps its top-left corner, with the title bar, on it.
    const int left = std::max(available.left(), std::min(wanted.x(), available.left() + available.width() - outerWidth));
    const int top = std::max(available.top(), std::min(wanted.y(), available.top() + available.height() - outerHeight));
    place.frameTopLeft = QPoint(left, top);
    return place;
}

QPoint centredWindowPlace(const QSize& size, const QMargins& frame, const QRect& over, const QRect& available) {
    const QSize outer(size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom());
    const QPoint centre = over.isValid() ? over.center() : available.center();
    const QPoint wanted(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
    return fitWindowPlace(size, wanted, frame, available).frameTopLeft;
}

std::optional<QSize> storedWindowSize(double widthTwips, double heightTwips, const QSize& least) {
    const auto side = [](double twips, int smallest) -> std::optional<int> {
        // Bounded before the conversion to pixels, which a huge number would overflow.
        if (!std::isfinite(twips) || twips < 0 || twips > pixelsToTwips(LargestWindowSide)) return std::nullopt;
        const int pixels = twipsToPixels(twips);
        if (pixels < smallest) return std::nullopt;
        return pixels;
    };
    const std::optional<int> width = side(widthTwips, least.width());
    const std::optional<int> height = side(heightTwips, least.height());
    if (!width || !height) return std::nullopt;
    return QSize(*width, *height);
}

QMargins windowFrame(const QWidget* window) {
    if (window && window->windowHandle() && window->isVisible()) {
        const QMargins m = window->windowHandle()->frameMargins();
        if (!m.isNull()) return m;
    }
    // A usual title bar and thin border; the frame is measured again once
    // the window is on screen.
    return QMargins(4, 32, 4, 8);
}

} // namespace cv
