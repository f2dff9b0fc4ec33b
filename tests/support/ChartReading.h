#pragma once
// What a chart shows, read as its user reads it: which series colour
// stands in a column of pixels and the colours side by side across a
// stretch (so a test finds each bar by its own colour where it should
// stand), and which names a shortened label could stand for.
#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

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

// The names a shown text could stand for: its pieces around "…" are the
// name's start, parts in order, and end; a text without "…" is a name.
inline QStringList namesReadIn(const QString& shown, const QStringList& names) {
    const QStringList pieces = shown.split(QChar(0x2026));
    QStringList out;
    for (const QString& name : names) {
        bool reads = pieces.size() == 1 ? name == shown
                                        : name.startsWith(pieces.first()) && name.endsWith(pieces.last());
        qsizetype from = pieces.first().size();
        for (int i = 1; reads && i + 1 < pieces.size(); ++i) {
            const qsizetype at = name.indexOf(pieces.at(i), from);
            reads = at >= 0 && at + pieces.at(i).size() <= name.size() - pieces.last().size();
            from = at + pieces.at(i).size();
        }
        if (reads) out << name;
    }
    return out;
}

// n names alike but for a number far into them.
inline QStringList namesApartInTheirMiddles(int n) {
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("Northern Counties Regional Water and Sewer Board District %1 Operating Account")
                     .arg(i, 3, 10, QChar('0'));
    return names;
}

} // namespace cvtest
