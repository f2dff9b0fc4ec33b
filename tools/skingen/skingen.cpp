// Draws the ribbon's skin pictures and the main window's tool-bar icons.
//
//   cv_skingen <source folder>
//
// writes src/controls/skins/BLACK/<id>.png (ids 101 and 118 to 140, at the
// sizes the ribbon's layout relies on) and src/controls/toolbar/NN.png (the
// 13 tool-bar pictures, 48 x 48). The PNG files are committed; run this
// again after changing a drawing here.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Each picture is painted into a transparent QImage by its own function and passed to save, which
// writes it as a PNG below the folder held here. main sets the folder before it calls drawSkin and
// drawToolbar, and save reads it back, so no drawing function has to carry a path. The skin half
// builds whole panels and button frames and cuts them into left, middle and right pieces, while
// the icon half paints 48 x 48 pictures back to front. File names come from the ids in drawSkin
// and from the order of the list in drawToolbar.
QString g_root;

QImage blank(int w, int h)
{
    // QImage's constructor leaves its pixels uninitialised, so the fill is what makes the parts a
    // drawing never touches come out clear instead of random.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Makes the target folder if needed and ends the program with code 1 on the first picture that
// can't be written. Pictures saved before that stay on disk, so a failed run can leave a mix of
// new and old files.
void save(const QImage& img, const QString& rel)
{
    const QString path = g_root + QLatin1Char('/') + rel;
    // The result of mkpath isn't looked at: if the folder can't be made, the save below fails and
    // reports the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void saveSkin(const QImage& img, int id)
{
    save(img, QStringLiteral("src/controls/skins/BLACK/%1.png").arg(id));
}

// Linear blend of two colours, alpha included: t = 0 gives a, t = 1 gives b. Callers keep t within
// 0 to 1; for instance bar divides by 46.0 for rows 0 to 46, so its last row lands exactly on b.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// ------------------------------------------------------------------ skin

// Colours of a category panel, by row (89 rows).
struct PanelLook {
    // The first five fill colours and lines split by use: panelFill turns the body, band and
    // bandLine colours into one colour per row, while border and highlight are only stroked as
    // outlines by panel.
    QColor bodyTop, bodyBottom, bandTop, bandBottom, border, highlight, bandLine;
};

const PanelLook kPanelOff{QColor(0xf6, 0xf6, 0xf6), QColor(0xdf, 0xe0, 0xe2), QColor(0xcc, 0xcd, 0xd0),
                          QColor(0xbd, 0xbe, 0xc2), QColor(0x25, 0x25, 0x25), QColor(255, 255, 255, 170),
                          QColor(0xa9, 0xab, 0xaf)};
// The lit look is lighter than kPanelOff in its fills and has a stronger inner highlight (alpha
// 230 against 170), but a slightly darker border.
const PanelLook kPanelOn{QColor(0xff, 0xff, 0xff), QColor(0xec, 0xee, 0xf2), QColor(0xdb, 0xdf, 0xe6),
                         QColor(0xcb, 0xd1, 0xda), QColor(0x1a, 0x1a, 0x1a), QColor(255, 255, 255, 230),
                         QColor(0xb4, 0xba, 0xc4)};
constexpr int kPanelH = 89;
constexpr int kBandRow = 69; // the launcher band at the foot of a panel

// The one source of a panel's fill, shared by panel and launcher so that the launcher's background
// matches the band it sits on. Rows 0 to 68 blend the body, row 69 is the dividing line and rows
// 70 to 88 blend the band.
QColor panelFill(const PanelLook& look, int row)
{
    // Dividing by 68 lets the last body row, 68, reach bodyBottom in full.
    if (row < kBandRow)
        return mix(look.bodyTop, look.bodyBottom, double(row) / (kBandRow - 1));
    if (row == kBandRow)
        return look.bandLine;
    // Counted from the dividing line over 20 rows, so row 70 is 1/20 of the way to bandBottom and
    // the last row, 88, is 19/20.
    return mix(look.bandTop, look.bandBottom, double(row - kBandRow) / (kPanelH - kBandRow));
}

// A whole panel of width w: rounded, a border, a highlight inside, the
// body and its band. The last two columns stay clear, the gap to the next panel.
QImage panel(int w, const PanelLook& look)
{
    QImage img = blank(w, kPanelH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-wide border on whole pixels. The right edge is at w - 2.5,
    // so with w = 14 the border fills column 11 and columns 12 and 13 stay clear.
    const QRectF box(0.5, 0.5, w - 3, kPanelH - 1);
    QPainterPath path;
    path.addRoundedRect(box, 2.5, 2.5);
    QLinearGradient g(0, 0, 0, kPanelH);
    for (int r = 0; r < kPanelH; ++r) {
        // Two stops of the same colour per row hold that row flat and leave the change to the last
        // hundredth of it. With a single stop per row the dividing line at row 69 would smear into
        // its neighbours, and the fill would no longer equal what launcher takes from panelFill.
        g.setColorAt(double(r) / kPanelH, panelFill(look, r));
        g.setColorAt(double(r + 0.99) / kPanelH, panelFill(look, r));
    }
    p.fillPath(path, g);
    QPainterPath inner;
    inner.addRoundedRect(box.adjusted(1, 1, -1, -1), 1.5, 1.5);
    // The highlight goes on before the border, so the border stays on top where their smoothed
    // edges meet. No brush is set on this painter, so drawPath strokes the outline and leaves the
    // fill alone.
    p.setPen(QPen(look.highlight, 1));
    p.drawPath(inner);
    p.setPen(QPen(look.border, 1));
    p.drawPath(path);
    return img;
}

// Copies columns x to x + w - 1 at full height. Pieces cut next to each other must add up to the
// source width, or a column is lost or doubled.
QImage slice(const QImage& img, int x, int w) { return img.copy(x, 0, w, img.height()); }

// A button frame: body gradient top and bottom halves, border, highlight.
struct FrameLook {
    QColor top1, top2, bottom1, bottom2, border, inner;
};
const FrameLook kHover{QColor(0xff, 0xfc, 0xe8), QColor(0xff, 0xeb, 0xa8), QColor(0xff, 0xd8, 0x6c),
                       QColor(0xff, 0xea, 0xa6), QColor(0xc9, 0xa7, 0x4d), QColor(255, 255, 255, 190)};
const FrameLook kPressed{QColor(0xf9, 0xd3, 0x95), QColor(0xf7, 0xb9, 0x66), QColor(0xf3, 0x99, 0x2e),
                         QColor(0xf8, 0xc2, 0x6c), QColor(0x8e, 0x65, 0x2b), QColor(255, 232, 190, 140)};

// The size is tied to the cuts in drawSkin: 3 + 49 + 3 = 55. The rounded corners take up x 0.5 to
// 3 on the left and 52 to 54.5 on the right, so they fall wholly in the end pieces and the columns
// of the middle piece are all alike.
QImage frame(const FrameLook& look)
{
    const int w = 55, h = 66;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, w - 1, h - 1);
    QPainterPath path;
    path.addRoundedRect(box, 2.5, 2.5);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, look.top1);
    // On a height of 66 the stops at 0.42 and 0.43 lie at about 27.7 and 28.4, less than a pixel
    // apart, which gives a sharp edge between the upper and lower halves.
    g.setColorAt(0.42, look.top2);
    g.setColorAt(0.43, look.bottom1);
    g.setColorAt(1.0, look.bottom2);
    p.fillPath(path, g);
    QPainterPath inner;
    inner.addRoundedRect(box.adjusted(1, 1, -1, -1), 1.5, 1.5);
    p.setPen(QPen(look.inner, 1));
    p.drawPath(inner);
    p.setPen(QPen(look.border, 1));
    p.drawPath(path);
    return img;
}

// The dialog launcher (15 x 14): a corner and an arrow to the lower right.
QImage launcher(int state)
{
    const int w = 15, h = 14;
    QImage img = blank(w, h);
    QPainter p(&img);
    // The launcher sits on rows 71 to 84 of its panel's band.
    const PanelLook& look = state == 0 ? kPanelOff : kPanelOn;
    // The background is painted opaque from the panel's own rows, so the picture must sit at row
    // 71 of a panel to blend in. Its last row, 71 + 13 = 84, still lies inside the band.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, panelFill(look, 71 + y));
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink(0x5a, 0x5c, 0x60);
    if (state == 1)
        ink = QColor(0x30, 0x32, 0x36);
    if (state == 2) {
        QPainterPath box;
        box.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, kHover.top1);
        g.setColorAt(0.45, kHover.top2);
        g.setColorAt(0.46, kHover.bottom1);
        g.setColorAt(1, kHover.bottom2);
        p.fillPath(box, g);
        p.setPen(QPen(kHover.border, 1));
        p.drawPath(box);
        ink = QColor(0x3a, 0x2a, 0x10);
    }
    // Smoothing is off for the two straight strokes of the corner, since at whole coordinates a
    // smoothed 1-wide line would spread over two rows or columns. It comes back on for the slanted
    // arrow.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ink);
    p.drawLine(4, 3, 9, 3);
    p.drawLine(4, 3, 4, 8);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.3));
    // The shaft ends inside the triangle below, so no gap shows between shaft and head. The head's
    // right angle at (11.5, 10.5) is the arrow's point.
    p.drawLine(QPointF(6.5, 5.5), QPointF(10.2, 9.2));
    QPainterPath head;
    head.moveTo(11.5, 10.5);
    head.lineTo(11.5, 6.5);
    head.lineTo(7.5, 10.5);
    head.closeSubpath();
    p.fillPath(head, ink);
    return img;
}

// A small triangle pointing down, set pixel by pixel to stay crisp: five pixels in row 1, three in
// row 2 and one in row 3. Row 0 stays clear.
QImage glyph(const QColor& ink)
{
    QImage img = blank(5, 4);
    for (int x = 0; x < 5; ++x)
        img.setPixelColor(x, 1, ink);
    for (int x = 1; x < 4; ++x)
        img.setPixelColor(x, 2, ink);
    img.setPixelColor(2, 3, ink);
    return img;
}

// The background bar (11 x 142): the tab strip at the top, hidden above the
// control's edge, then the ribbon's body.
QImage bar()
{
    // The colour depends on y alone, so the 11 columns are identical. Rows 0 to 46 are the strip,
    // 47 and 48 a dark and a light line, 49 to 139 the body and 140 to 141 the dark foot.
    QImage img = blank(11, 142);
    for (int y = 0; y < 142; ++y) {
        QColor c;
        if (y < 47)
            c = mix(QColor(0x18, 0x18, 0x1a), QColor(0x2e, 0x2e, 0x31), y / 46.0);
        else if (y == 47)
            c = QColor(0x12, 0x12, 0x14);
        else if (y == 48)
            c = QColor(0x7a, 0x7b, 0x7e);
        else if (y >= 140)
            c = QColor(0x16, 0x16, 0x18);
        else
            c = mix(QColor(0x5e, 0x5f, 0x63), QColor(0x39, 0x3a, 0x3d), (y - 49) / 90.0);
        for (int x = 0; x < 11; ++x)
            img.setPixelColor(x, y, c);
    }
    return img;
}

// Tab pieces (the bar shows no tab strip, but the set is complete).
QImage tabPiece(int w, bool over, int part)
{
    QImage img = blank(w, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, over ? QColor(0x8a, 0x8b, 0x90) : QColor(0x6a, 0x6b, 0x70));
    g.setColorAt(1, QColor(0x5e, 0x5f, 0x63));
    QPainterPath path;
    // A side that joins another piece is pushed 4 pixels outside the picture. That equals the
    // corner radius, so the curve and border of that side are cut off and the top line runs
    // straight to the edge. The box is also taller than the picture, 1.5 + 30 against 24, which
    // leaves the foot open.
    const double x0 = part == 0 ? 1.5 : -4, x1 = part == 2 ? w - 1.5 : w + 4;
    path.addRoundedRect(QRectF(x0, 1.5, x1 - x0, 30), 4, 4);
    p.fillPath(path, g);
    p.setPen(QColor(0x22, 0x22, 0x24));
    p.drawPath(path);
    return img;
}

void drawSkin()
{
    saveSkin(bar(), 101);
    for (int s = 0; s < 3; ++s)
        saveSkin(launcher(s), 118 + s);
    // The widths of the three cuts follow from the corners: at width 14 the right corner begins at
    // x = 9, at width 13 at x = 8, and that is where the last piece starts. The two clear columns
    // of the gap therefore belong to the right piece.
    const QImage off = panel(14, kPanelOff); // 4 + 5 + 5
    saveSkin(slice(off, 0, 4), 121);
    saveSkin(slice(off, 4, 5), 122);
    saveSkin(slice(off, 9, 5), 123);
    const QImage on = panel(13, kPanelOn); // 4 + 4 + 5
    saveSkin(slice(on, 0, 4), 124);
    saveSkin(slice(on, 4, 4), 125);
    saveSkin(slice(on, 8, 5), 126);
    saveSkin(tabPiece(10, false, 0), 127);
    saveSkin(tabPiece(18, false, 1), 128);
    saveSkin(tabPiece(10, false, 2), 129);
    saveSkin(tabPiece(10, true, 0), 130);
    saveSkin(tabPiece(37, true, 1), 131);
    saveSkin(tabPiece(10, true, 2), 132);
    saveSkin(glyph(QColor(0x4c, 0x4d, 0x52)), 133);
    saveSkin(glyph(QColor(0x10, 0x10, 0x10)), 134);
    // One frame gives three files. Changing the width in frame means changing these cuts and the
    // ones for kHover too.
    const QImage pressed = frame(kPressed);
    saveSkin(slice(pressed, 0, 3), 135);
    saveSkin(slice(pressed, 3, 49), 136);
    saveSkin(slice(pressed, 52, 3), 137);
    const QImage hover = frame(kHover);
    saveSkin(slice(hover, 0, 3), 138);
    saveSkin(slice(hover, 3, 49), 139);
    saveSkin(slice(hover, 52, 3), 140);
}

// ------------------------------------------------------------------ icons

QLinearGradient vgrad(double y0, double y1, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// The gradient is round with half the ellipse's width as radius, so in a flat ellipse the shadow
// fades towards its left and right ends. Call it first, as later shapes must cover it, and set pen
// and brush afterwards, because it leaves the painter without a pen and with the shadow as brush.
void softShadow(QPainter& p, const QRectF& r)
{
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0, 0, 0, 70));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
}

// A glossy disc with an arrow; dir -1 left, +1 right.
QImage arrowIcon(int dir, bool enabled)
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(6, 38, 36, 8));
    const QColor light = enabled ? QColor(0x6c, 0xc0, 0x4a) : QColor(0xc8, 0xc8, 0xc8);
    const QColor dark = enabled ? QColor(0x2a, 0x7a, 0x1c) : QColor(0x8e, 0x8e, 0x8e);
    const QColor rim = enabled ? QColor(0x1f, 0x5c, 0x15) : QColor(0x80, 0x80, 0x80);
    // The focal point (20, 10) lies up and left of the centre, which places the bright spot there.
    // The foot of the disc is 28 away from the gradient's centre, beyond its radius of 26, and so
    // gets the full dark colour.
    QRadialGradient body(QPointF(24, 16), 26, QPointF(20, 10));
    body.setColorAt(0, light.lighter(115));
    body.setColorAt(0.6, light);
    body.setColorAt(1, dark);
    p.setBrush(body);
    p.setPen(QPen(rim, 1.5));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    // The arrow.
    QPainterPath arrow;
    // With dir = -1, d is 1 and the tip falls at x = 13 and the tail at 36, pointing left. With
    // dir = 1 the signs turn and the tip is at 35 and the tail at 12. The heights mirror around y
    // = 24, so they need no change.
    const double d = -dir; // the path is drawn tip first
    const double c = 24;
    arrow.moveTo(c - 11 * d, 24);
    arrow.lineTo(c + 1 * d, 13);
    arrow.lineTo(c + 1 * d, 19.5);
    arrow.lineTo(c + 12 * d, 19.5);
    arrow.lineTo(c + 12 * d, 28.5);
    arrow.lineTo(c + 1 * d, 28.5);
    arrow.lineTo(c + 1 * d, 35);
    arrow.closeSubpath();
    p.setPen(QPen(enabled ? QColor(0x1d, 0x55, 0x12, 160) : QColor(0x70, 0x70, 0x70, 120), 1.2));
    p.setBrush(enabled ? QColor(255, 255, 255) : QColor(0xf4, 0xf4, 0xf4));
    p.drawPath(arrow);
    // Gloss.
    QPainterPath gloss;
    // Painted last so that the shine also lies over the upper part of the arrow; it has faded to
    // nothing at y = 24.
    gloss.addEllipse(QRectF(9, 6, 30, 18));
    QLinearGradient gg(0, 6, 0, 24);
    gg.setColorAt(0, QColor(255, 255, 255, enabled ? 150 : 120));
    gg.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(gloss, gg);
    return img;
}

QImage homeIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(6, 40, 36, 7));
    // Walls.
    p.setPen(QPen(QColor(0x8a, 0x72, 0x4c), 1.2));
    p.setBrush(vgrad(20, 43, QColor(0xfb, 0xf3, 0xdc), QColor(0xe6, 0xd2, 0xa6)));
    p.drawRect(QRectF(10.5, 21.5, 27, 21));
    // Door and window.
    p.setBrush(vgrad(28, 43, QColor(0xa8, 0x6a, 0x34), QColor(0x6e, 0x40, 0x1c)));
    p.setPen(QPen(QColor(0x5a, 0x34, 0x14), 1));
    p.drawRect(QRectF(15.5, 29.5, 8, 13));
    p.setBrush(vgrad(26, 34, QColor(0xcf, 0xe8, 0xff), QColor(0x6f, 0xa8, 0xe0)));
    p.setPen(QPen(QColor(0x3c, 0x64, 0x90), 1));
    p.drawRect(QRectF(27.5, 27.5, 7, 7));
    // The window spans 27.5 to 34.5 both ways, so the bars cross at 31, its middle.
    p.drawLine(QPointF(31, 27.5), QPointF(31, 34.5));
    p.drawLine(QPointF(27.5, 31), QPointF(34.5, 31));
    // Chimney and roof.
    p.setBrush(vgrad(8, 20, QColor(0xb0, 0x4a, 0x3a), QColor(0x80, 0x2c, 0x20)));
    p.setPen(QPen(QColor(0x60, 0x1c, 0x14), 1));
    p.drawRect(QRectF(31.5, 8.5, 5, 10));
    QPainterPath roof;
    // The roof is a bent band whose outer edge peaks at y = 5 and inner edge at y = 11. Drawn
    // after the chimney, it covers the chimney's lower part, and only what rises above the slope
    // is seen.
    roof.moveTo(4, 24);
    roof.lineTo(24, 5);
    roof.lineTo(44, 24);
    roof.lineTo(40, 26);
    roof.lineTo(24, 11);
    roof.lineTo(8, 26);
    roof.closeSubpath();
    p.setBrush(vgrad(5, 26, QColor(0xf0, 0x5a, 0x45), QColor(0xa8, 0x22, 0x18)));
    p.setPen(QPen(QColor(0x70, 0x14, 0x0c), 1.2));
    p.drawPath(roof);
    return img;
}

QImage bankIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(5, 41, 38, 6));
    const QColor stoneA(0xf2, 0xf2, 0xee), stoneB(0xbd, 0xc0, 0xc4), edge(0x5a, 0x60, 0x68);
    p.setPen(QPen(edge, 1.1));
    // Pediment.
    QPainterPath ped;
    ped.moveTo(4, 16);
    ped.lineTo(24, 4);
    ped.lineTo(44, 16);
    ped.closeSubpath();
    p.setBrush(vgrad(4, 16, stoneA, stoneB));
    p.drawPath(ped);
    // Keeps the pediment's brush, whose gradient ends at y = 16, so this beam below it comes out
    // in plain stoneB.
    p.drawRect(QRectF(5.5, 16.5, 37, 4));
    // Columns.
    for (int i = 0; i < 4; ++i) {
        QLinearGradient g(0, 0, 1, 0);
        // In object mode the gradient's 0 to 1 stands for the width of the shape being filled, so
        // each column gets the same round shading wherever it stands. The columns start at x =
        // 8.5, 17.5, 26.5 and 35.5.
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, stoneB);
        g.setColorAt(0.4, stoneA);
        g.setColorAt(1, stoneB.darker(115));
        p.setBrush(g);
        p.drawRect(QRectF(8.5 + i * 9, 21.5, 5, 15));
    }
    // Steps.
    p.setBrush(vgrad(36, 44, stoneA, stoneB));
    p.drawRect(QRectF(5.5, 36.5, 37, 3));
    p.drawRect(QRectF(3.5, 39.5, 41, 3.5));
    // A coin sign in the pediment.
    p.setPen(Qt::NoPen);
    p.setBrush(QRadialGradient(QPointF(24, 12), 4));
    QRadialGradient coin(QPointF(23, 11), 4.5);
    coin.setColorAt(0, QColor(0xff, 0xe6, 0x80));
    coin.setColorAt(1, QColor(0xd4, 0x98, 0x10));
    p.setBrush(coin);
    p.drawEllipse(QPointF(24, 12), 3.6, 3.6);
    return img;
}

// at is the centre of the head and s scales the shape around it, though outlines stay 1 wide. The
// figure reaches 11 * s to either side and 22 * s down. Body, head and hair are painted in that
// order, the hair over the forehead, and the painter is left without a pen.
void person(QPainter& p, const QPointF& at, double s, const QColor& shirt, const QColor& shirtDark)
{
    // Shoulders.
    QPainterPath body;
    body.moveTo(at.x() - 11 * s, at.y() + 22 * s);
    body.cubicTo(at.x() - 11 * s, at.y() + 10 * s, at.x() - 6 * s, at.y() + 7 * s, at.x(), at.y() + 7 * s);
    body.cubicTo(at.x() + 6 * s, at.y() + 7 * s, at.x() + 11 * s, at.y() + 10 * s, at.x() + 11 * s, at.y() + 22 * s);
    body.closeSubpath();
    p.setPen(QPen(shirtDark.darker(130), 1));
    p.setBrush(vgrad(at.y() + 7 * s, at.y() + 22 * s, shirt, shirtDark));
    p.drawPath(body);
    // Head.
    QRadialGradient head(QPointF(at.x() - 1.5 * s, at.y() - 2 * s), 7 * s);
    head.setColorAt(0, QColor(0xff, 0xe2, 0xc6));
    head.setColorAt(1, QColor(0xe0, 0xa8, 0x7c));
    p.setBrush(head);
    p.setPen(QPen(QColor(0xa0, 0x6c, 0x48), 1));
    p.drawEllipse(QPointF(at.x(), at.y()), 6 * s, 6.5 * s);
    // Hair.
    QPainterPath hair;
    hair.moveTo(at.x() - 6 * s, at.y() - 1 * s);
    hair.cubicTo(at.x() - 6 * s, at.y() - 9 * s, at.x() + 6 * s, at.y() - 9 * s, at.x() + 6 * s, at.y() - 1 * s);
    hair.cubicTo(at.x() + 3 * s, at.y() - 4 * s, at.x() - 3 * s, at.y() - 4 * s, at.x() - 6 * s, at.y() - 1 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    p.drawPath(hair);
}

QImage payeesIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(4, 40, 40, 7));
    // The figure behind comes first. It covers about x 20.5 to 41.5 and the one in front 7.5 to
    // 30.5, so the second overlaps the first and, being larger and lower, looks nearer.
    person(p, QPointF(31, 15), 0.95, QColor(0xf4, 0xa2, 0x3c), QColor(0xc4, 0x6a, 0x10));
    person(p, QPointF(19, 20), 1.05, QColor(0x5c, 0x9c, 0xe6), QColor(0x24, 0x5c, 0xa8));
    return img;
}

QImage categoriesIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(4, 40, 40, 7));
    // Folder back with tab.
    QPainterPath back;
    back.moveTo(4.5, 40.5);
    back.lineTo(4.5, 10.5);
    back.lineTo(17, 10.5);
    back.lineTo(20, 14.5);
    back.lineTo(43.5, 14.5);
    back.lineTo(43.5, 40.5);
    back.closeSubpath();
    p.setPen(QPen(QColor(0xa0, 0x78, 0x18), 1));
    p.setBrush(vgrad(10, 40, QColor(0xe8, 0xbc, 0x4a), QColor(0xc0, 0x8c, 0x20)));
    p.drawPath(back);
    // Coloured cards sticking out.
    const QColor cards[] = {QColor(0xe0, 0x4c, 0x3c), QColor(0x4c, 0x9c, 0xe0), QColor(0x5c, 0xb8, 0x4c)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(cards[i].darker(140), 1));
        p.setBrush(vgrad(12, 30, cards[i].lighter(125), cards[i]));
        // The middle card stands 2 higher than the others (11.5 against 13.5). The cards reach
        // down to 27.5 or 29.5, and the folder front, painted next from y = 21.5, hides their
        // lower ends.
        p.drawRoundedRect(QRectF(9.5 + i * 10, 13.5 - (i % 2) * 2, 9, 16), 1.5, 1.5);
    }
    // Folder front.
    QPainterPath front;
    front.moveTo(4.5, 40.5);
    front.lineTo(7.5, 21.5);
    front.lineTo(46.5, 21.5);
    front.lineTo(43.5, 40.5);
    front.closeSubpath();
    p.setPen(QPen(QColor(0xa0, 0x78, 0x18), 1));
    p.setBrush(vgrad(21, 40, QColor(0xff, 0xe0, 0x7a), QColor(0xe8, 0xb4, 0x38)));
    p.drawPath(front);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    p.drawLine(QPointF(8.5, 22.8), QPointF(45.3, 22.8));
    return img;
}

QImage scheduleIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(4, 41, 40, 6));
    const QRectF page(5.5, 7.5, 37, 34);
    p.setPen(QPen(QColor(0x80, 0x84, 0x8a), 1));
    p.setBrush(vgrad(7, 42, QColor(0xff, 0xff, 0xff), QColor(0xe4, 0xe6, 0xea)));
    p.drawRoundedRect(page, 3, 3);
    // Red header.
    QPainterPath head;
    head.addRoundedRect(QRectF(5.5, 7.5, 37, 10), 3, 3);
    // Squares off the lower corners of the header, so that only the top follows the rounded page.
    head.addRect(QRectF(5.5, 13, 37, 4.5));
    // The two shapes overlap, and a path's default odd-even rule would leave the overlap unfilled.
    // simplified() merges them into one outline first.
    p.fillPath(head.simplified(), vgrad(7, 18, QColor(0xf0, 0x60, 0x50), QColor(0xb8, 0x24, 0x1c)));
    // Rings.
    for (double x : {14.0, 34.0}) {
        p.setPen(QPen(QColor(0x50, 0x54, 0x5a), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 4.5), QPointF(x, 10.5));
    }
    // Day grid with one day marked.
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            // Cells step by 6.4 across and 5 down, so the last one ends at (39.2, 39.4), inside
            // the page. The marked day, r = 2 and c = 3, starts at (28.2, 31).
            const QRectF cell(9 + c * 6.4, 21 + r * 5, 4.6, 3.4);
            p.setBrush(r == 2 && c == 3 ? QColor(0x2c, 0x6c, 0xd0) : QColor(0xa8, 0xae, 0xb8));
            p.drawRect(cell);
        }
    return img;
}

QImage investmentsIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(4, 41, 40, 6));
    p.setPen(QPen(QColor(0x70, 0x76, 0x80), 1));
    p.setBrush(vgrad(5, 42, QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe6, 0xec)));
    p.drawRoundedRect(QRectF(4.5, 6.5, 39, 34), 2.5, 2.5);
    // Axes and grid.
    p.setPen(QPen(QColor(0xc8, 0xcc, 0xd4), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(9, 12.5 + i * 6.5), QPointF(40, 12.5 + i * 6.5));
    p.setPen(QPen(QColor(0x50, 0x56, 0x60), 1.4));
    p.drawLine(QPointF(9, 36.5), QPointF(40, 36.5));
    p.drawLine(QPointF(9, 10), QPointF(9, 36.5));
    // Area under a rising line.
    QPolygonF line{{9, 33}, {15, 29}, {20, 31}, {26, 22}, {31, 24}, {38, 12}};
    QPainterPath area;
    // The area starts and ends on the axis at y = 36.5, under the first and last points of the
    // line. If the line's end points move, the x values 9 and 38 here must move with them.
    area.moveTo(9, 36.5);
    for (const QPointF& pt : line)
        area.lineTo(pt);
    area.lineTo(38, 36.5);
    area.closeSubpath();
    p.fillPath(area, vgrad(12, 36, QColor(0x6c, 0xc8, 0x50, 150), QColor(0x6c, 0xc8, 0x50, 20)));
    p.setPen(QPen(QColor(0x2a, 0x8a, 0x1e), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    QPainterPath tip;
    // The arrow head is placed by hand over the line's last point, (38, 12), and doesn't follow it
    // if the points change.
    tip.moveTo(42, 7);
    tip.lineTo(41, 15.5);
    tip.lineTo(34, 10.5);
    tip.closeSubpath();
    p.fillPath(tip, QColor(0x2a, 0x8a, 0x1e));
    return img;
}

QImage reportsIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(6, 41, 36, 6));
    QPainterPath page;
    page.moveTo(9.5, 3.5);
    page.lineTo(31, 3.5);
    page.lineTo(39.5, 12);
    page.lineTo(39.5, 43.5);
    page.lineTo(9.5, 43.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x80, 0x84, 0x8a), 1));
    p.setBrush(vgrad(3, 44, QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xe8, 0xec)));
    p.drawPath(page);
    // Fills the corner cut from the page between (31, 3.5) and (39.5, 12), using the page's pen so
    // that the outlines join.
    QPainterPath fold;
    fold.moveTo(31, 3.5);
    fold.lineTo(31, 12);
    fold.lineTo(39.5, 12);
    fold.closeSubpath();
    p.setBrush(QColor(0xd4, 0xd8, 0xde));
    p.drawPath(fold);
    // Text lines.
    p.setPen(QPen(QColor(0x9a, 0xa0, 0xa8), 1.2));
    p.drawLine(QPointF(13, 9), QPointF(27, 9));
    p.drawLine(QPointF(13, 13), QPointF(25, 13));
    // Bars.
    const QColor bars[] = {QColor(0x3c, 0x7c, 0xd8), QColor(0x5c, 0xb8, 0x4c), QColor(0xf0, 0x9c, 0x2c),
                           QColor(0xd8, 0x4c, 0x3c)};
    const double heights[] = {12, 20, 15, 24};
    for (int i = 0; i < 4; ++i) {
        // Bars hang from their height: a height of 12 gives a top at y = 27, and all four end at y
        // = 39, just above the base line. The tallest, 24, starts at 15 and so clears the text
        // line at y = 13.
        const QRectF r(13 + i * 6.4, 39 - heights[i], 4.8, heights[i]);
        p.setPen(QPen(bars[i].darker(135), 0.8));
        // Runs in picture coordinates across this bar's own width, which is why it is built anew
        // for each bar.
        QLinearGradient g(r.left(), 0, r.right(), 0);
        g.setColorAt(0, bars[i].lighter(120));
        g.setColorAt(1, bars[i]);
        p.setBrush(g);
        p.drawRect(r);
    }
    p.setPen(QPen(QColor(0x50, 0x56, 0x60), 1));
    p.drawLine(QPointF(12, 39.5), QPointF(37, 39.5));
    return img;
}

QImage websiteIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(7, 40, 34, 7));
    const QRectF globe(5, 4, 38, 38);
    QRadialGradient sea(QPointF(19, 15), 28);
    sea.setColorAt(0, QColor(0x8c, 0xc8, 0xff));
    sea.setColorAt(0.7, QColor(0x2c, 0x78, 0xd0));
    sea.setColorAt(1, QColor(0x14, 0x44, 0x90));
    p.setPen(QPen(QColor(0x10, 0x3c, 0x80), 1.2));
    p.setBrush(sea);
    p.drawEllipse(globe);
    // Land masses, clipped to the globe.
    QPainterPath clip;
    clip.addEllipse(globe);
    // Saves the unclipped state; restore below drops the clip together with the pen and brush set
    // for the land and lines.
    p.save();
    p.setClipPath(clip);
    QPainterPath land;
    // Land may run past the globe's edge because the clip trims it: this starting point is about
    // 19.4 from the centre at (24, 23), while the radius is 19.
    land.moveTo(8, 12);
    land.cubicTo(14, 6, 22, 8, 24, 13);
    land.cubicTo(25, 18, 18, 19, 17, 24);
    land.cubicTo(16, 30, 12, 30, 9, 26);
    land.closeSubpath();
    land.moveTo(28, 20);
    land.cubicTo(34, 16, 42, 20, 41, 27);
    land.cubicTo(40, 33, 34, 38, 30, 36);
    land.cubicTo(27, 33, 31, 27, 28, 20);
    land.closeSubpath();
    p.setPen(QPen(QColor(0x2a, 0x6a, 0x18), 0.8));
    p.setBrush(vgrad(6, 40, QColor(0x8c, 0xd8, 0x5c), QColor(0x3c, 0x92, 0x28)));
    p.drawPath(land);
    // Meridians and parallels.
    p.setPen(QPen(QColor(255, 255, 255, 90), 0.9));
    // Without this the ellipse of the meridian would be filled with the green of the land.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(16, 4, 16, 38));
    p.drawLine(QPointF(24, 4), QPointF(24, 42));
    p.drawLine(QPointF(5, 23), QPointF(43, 23));
    p.drawLine(QPointF(8, 13.5), QPointF(40, 13.5));
    p.drawLine(QPointF(8, 32.5), QPointF(40, 32.5));
    p.restore();
    QPainterPath gloss;
    gloss.addEllipse(QRectF(11, 6, 26, 15));
    p.fillPath(gloss, vgrad(6, 21, QColor(255, 255, 255, 130), QColor(255, 255, 255, 0)));
    return img;
}

QImage helpIcon()
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    softShadow(p, QRectF(6, 38, 36, 8));
    // Same disc and light as in arrowIcon, in blue, so the round buttons look like one set.
    QRadialGradient body(QPointF(24, 16), 26, QPointF(20, 10));
    body.setColorAt(0, QColor(0x86, 0xbc, 0xf4));
    body.setColorAt(0.6, QColor(0x3a, 0x80, 0xd8));
    body.setColorAt(1, QColor(0x1a, 0x4c, 0x9c));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x14, 0x3c, 0x80), 1.5));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    // Qt puts another font in place of this one if it isn't installed, so the question mark can
    // differ between machines. The size is given in pixels to keep it independent of the screen's
    // resolution.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(QColor(0x0c, 0x2c, 0x60, 120));
    // A half-clear dark copy 1.5 lower, drawn before the white one, gives the sign its shadow.
    p.drawText(QRectF(4, 5.5, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
    QPainterPath gloss;
    gloss.addEllipse(QRectF(9, 6, 30, 18));
    p.fillPath(gloss, vgrad(6, 24, QColor(255, 255, 255, 120), QColor(255, 255, 255, 0)));
    return img;
}

void drawToolbar()
{
    // The position in this list is the file's number: the arrows become 01 to 04 (left, left
    // disabled, right, right disabled), home is 05 and help 13. Inserting an icon in the middle
    // renumbers those after it. The lambdas only bind the arguments of arrowIcon so that the
    // entries share one type.
    const std::function<QImage()> icons[] = {
        [] { return arrowIcon(-1, true); },  [] { return arrowIcon(-1, false); },
        [] { return arrowIcon(1, true); },   [] { return arrowIcon(1, false); },
        homeIcon, bankIcon, payeesIcon, categoriesIcon, scheduleIcon, investmentsIcon, reportsIcon,
        websiteIcon, helpIcon,
    };
    int n = 1;
    for (const auto& make : icons)
        save(make(), QStringLiteral("src/controls/toolbar/%1.png").arg(n++, 2, 10, QLatin1Char('0')));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is constructed.
    // Offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is built, because QGuiApplication takes the options it knows
    // out of argc and argv. A wrong count returns 2, while a picture that can't be written ends
    // with 1 in save.
    if (argc != 2) {
        std::fprintf(stderr, "usage: cv_skingen <source folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    drawSkin();
    drawToolbar();
    return 0;
}
