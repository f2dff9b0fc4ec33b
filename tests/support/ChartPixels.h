#pragma once
// What a chart's picture shows of its bars: which series colour stands in
// a column of pixels, and the colours side by side across a stretch, so a
// test finds each bar by its own colour where it should stand.
#include <QColor>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cstdlib>

namespace cvtest {

inline bool nearColour(QRgb pixel, const QColor& colour, int tolerance = 8) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The first of the colours that stands at least `least` pixels high in
// column x between the rows top and bottom; -1 for none.
inline int colourInColumn(const QImage& image, int x, int top, int bottom, const QList<QColor>& colours, int least) {
    top = std::max(0, top);
    bottom = std::min(image.height() - 1, bottom);
    for (int c = 0; c < colours.size(); ++c) {
        int run = 0;
        for (int y = top; y <= bottom; ++y) {
            run = nearColour(image.pixel(x, y), colours.at(c)) ? run + 1 : 0;
            if (run >= least) return c;
        }
    }
    return -1;
}

// The colours side by side between the columns x0 and x1, left to right,
// each once for its run of columns, with the run's width in pixels.
struct ColourRun {
    int colour = -1;
    int width = 0;
};
inline QList<ColourRun> coloursAcross(const QImage& image, int x0, int x1, int top, int bottom,
                                      const QList<QColor>& colours, int least) {
    QList<ColourRun> out;
    int last = -1;
    for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x) {
        const int c = colourInColumn(image, x, top, bottom, colours, least);
        if (c >= 0 && c == last) ++out.last().width;
        else if (c >= 0) out << ColourRun{c, 1};
        last = c;
    }
    return out;
}

} // namespace cvtest
