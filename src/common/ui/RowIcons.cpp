/*
 * Paints the 16 by 16 pixel pictures of the rows in code and hands them out by key.
 * RegisterRowIcon paints a picture on the first request for its key and answers later ones from a
 * cache. makeIcon splits the key into a base picture and an optional paper clip, then passes one
 * painter to the drawing helpers, the clip last so that it lies on top.
 */
#include "common/ui/RowIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace cv {

QStringList RegisterRowIconKeys() {
    return {QStringLiteral("SCHEDULE"), QStringLiteral("ALLOCATED"), QStringLiteral("TRANSFER"),
            QStringLiteral("BLANK"), QStringLiteral("ASCHEDULE"), QStringLiteral("AALLOCATED"),
            QStringLiteral("ATRANSFER"), QStringLiteral("ATTACH"), QStringLiteral("PLUS")};
}

namespace {

void drawClock(QPainter& p) {
    p.setPen(QPen(QColor(0x2e, 0x6d, 0xb4), 1.4));
    p.setBrush(QColor(0xe8, 0xf1, 0xfb));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
}

void drawSplit(QPainter& p) {
    p.setPen(QPen(QColor(0x7a, 0x4f, 0xa8), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 8), QPointF(7, 8));
    p.drawLine(QPointF(7, 8), QPointF(13, 3.5));
    p.drawLine(QPointF(7, 8), QPointF(13, 8));
    p.drawLine(QPointF(7, 8), QPointF(13, 12.5));
}

void drawTransfer(QPainter& p) {
    p.setPen(QPen(QColor(0x1f, 0x8a, 0x4c), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 5.5), QPointF(12.5, 5.5));
    p.drawLine(QPointF(12.5, 5.5), QPointF(10, 3));
    p.drawLine(QPointF(13.5, 10.5), QPointF(3.5, 10.5));
    p.drawLine(QPointF(3.5, 10.5), QPointF(6, 13));
}

// The report rows' picture: a small boxed plus, the sign that the row
// opens onto its transactions.
void drawPlus(QPainter& p) {
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.0));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

void drawClip(QPainter& p, bool small) {
    p.save();
    if (small) {
        // Moves the clip to the lower right corner, about 10.8 to 13.5 across and 7.9 to 15.7
        // down. The pen shrinks with the scale, hence its greater width below.
        p.translate(8, 7);
        p.scale(0.55, 0.6);
    }
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), small ? 2.0 : 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(10, 5);
    path.lineTo(10, 12);
    // Negative sweeps run clockwise: this arc rounds the bottom from right to left, the next one
    // the top from left to right.
    path.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
    path.lineTo(5, 4);
    path.arcTo(QRectF(5, 1.5, 3.5, 3.5), 180, -180);
    path.lineTo(8.5, 11);
    p.drawPath(path);
    p.restore();
}

QIcon makeIcon(const QString& key) {
    QPixmap pm(16, 16);
    // A new pixmap's content is undefined until filled. "BLANK" and unknown keys draw nothing more
    // and stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A leading A asks for the clip: "ASCHEDULE" becomes base "SCHEDULE" with attach set.
    // "ALLOCATED" is exempt, or it would be cut to "LLOCATED" and show a clip alone. "ATTACH" is
    // tested first, or it would become "TTACH" and get the small clip instead of the full-size
    // one.
    QString base = key;
    bool attach = false;
    if (key == QLatin1String("ATTACH")) {
        base = QStringLiteral("BLANK");
        attach = true;
    } else if (key.size() > 1 && key.startsWith(QLatin1Char('A')) && key != QLatin1String("ALLOCATED")) {
        base = key.mid(1);
        attach = true;
    }
    if (key == QLatin1String("PLUS")) {
        drawPlus(p);
        p.end();
        return QIcon(pm);
    }
    if (base == QLatin1String("SCHEDULE")) drawClock(p);
    else if (base == QLatin1String("ALLOCATED")) drawSplit(p);
    else if (base == QLatin1String("TRANSFER")) drawTransfer(p);
    if (attach) {
        if (base == QLatin1String("BLANK")) drawClip(p, false);
        else drawClip(p, true);
    }
    p.end();
    return QIcon(pm);
}

} // namespace

QIcon RegisterRowIcon(const QString& key) {
    static QHash<QString, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, makeIcon(key));
    return *it;
}

} // namespace cv
