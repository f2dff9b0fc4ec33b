/*
 * Builds and paints the About box and provides the emblem drawing as a free function. The
 * constructor lays out fixed-position children with transparent backgrounds, so the gradient,
 * circles and emblem drawn by paintEvent show behind them. Each show refreshes the version line
 * through Activate, and showAbout runs the whole dialog from a local object.
 */
#include "shell/FrmSplash.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "common/DateFormats.h"
#include "shell/ShellServices.h"
#include "shell/Version.h"
#include "platform/ui/Twips.h"

namespace cv {

// Scales everything by the width of the box, so the box should be square. The painter's state is
// saved and restored, leaving the caller's pen, brush and hints as they were.
void PaintCorvantaEmblem(QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0x2f, 0x80, 0xc8));
    g.setColorAt(1, QColor(0x14, 0x4a, 0x7e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, s * 0.2, s * 0.2);
    // Three rising bars and a curve: a ledger that grows.
    p.setBrush(QColor(255, 255, 255, 230));
    // The bars share one base line, and since y grows downwards each top is the base minus the
    // height. For the box (30, 44, 80, 80) the base is 106.4, and the first bar starts at x = 46,
    // is 17.6 high and has its top at 88.8.
    const double bw = s * 0.14, base = box.top() + s * 0.78;
    const double heights[] = {0.22, 0.36, 0.52};
    for (int i = 0; i < 3; ++i) {
        const double x = box.left() + s * (0.2 + i * 0.22);
        p.drawRoundedRect(QRectF(x, base - s * heights[i], bw, s * heights[i]), bw * 0.2, bw * 0.2);
    }
    QPen pen(QColor(0xf6, 0xc3, 0x44), s * 0.06, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    QPainterPath path(QPointF(box.left() + s * 0.16, box.top() + s * 0.5));
    path.cubicTo(QPointF(box.left() + s * 0.4, box.top() + s * 0.45), QPointF(box.left() + s * 0.55, box.top() + s * 0.3),
                 QPointF(box.left() + s * 0.84, box.top() + s * 0.18));
    // Without this the white brush of the bars would fill the area under the open curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

FrmSplash::FrmSplash() : QDialog(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("FrmSplash"));
    shell::SetCaption(this, QStringLiteral("About"));
    shell::SetIcon(this);
    setFixedSize(twipsToPixels(6300), twipsToPixels(3600));
    lblApplication = new QLabel(QStringLiteral("CORVANTA PERSONAL FINANCE"), this);
    lblApplication->setObjectName(QStringLiteral("lblApplication"));
    QFont f = lblApplication->font();
    f.setPointSizeF(f.pointSizeF() * 1.45);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 106);
    // The whole title on one line whatever the desktop's font: smaller
    // rather than cut.
    const int room = width() - 140;
    // Measured with the bold face and letter spacing already set, as both widen the text. Steps of
    // half a point stop once the title fits or the size is no longer above 6: from 13.05 the
    // smallest possible is 5.55.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(lblApplication->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    lblApplication->setFont(f);
    lblApplication->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblApplication->setGeometry(130, 50, width() - 140, 40);

    FraSplash = new QFrame(this);
    FraSplash->setObjectName(QStringLiteral("FraSplash"));
    FraSplash->setGeometry(130, 104, width() - 150, 86);
    // The border is tied to the frame's object name because QLabel is itself a QFrame, and a plain
    // QFrame rule would draw the line on the labels too.
    FraSplash->setStyleSheet(QStringLiteral("QFrame#FraSplash { background: transparent; border-top: 1px solid "
                                            "rgba(255,255,255,110); } QLabel { color: #e8eef6; background: transparent; }"));
    auto* l = new QVBoxLayout(FraSplash);
    l->setContentsMargins(0, 8, 0, 0);
    lblLine3 = new QLabel(FraSplash);
    lblLine3->setObjectName(QStringLiteral("lblLine3"));
    lblLegal = new QLabel(QStringLiteral("Personal finance for the household. This program comes with no "
                                         "warranty; keep backups of your data file."),
                          FraSplash);
    lblLegal->setWordWrap(true);
    l->addWidget(lblLine3);
    l->addWidget(lblLegal);
    l->addStretch(1);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(width() - 100, height() - 40, 88, 28);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1b, 0x2a, 0x3d));
    g.setColorAt(1, QColor(0x0d, 0x4f, 0x6e));
    p.fillRect(rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    // Both circles have their centres near or beyond an edge, so only parts of them show. They are
    // drawn before the emblem, which therefore stays on top.
    p.drawEllipse(QPointF(width() * 0.92, height() * 1.05), width() * 0.45, width() * 0.45);
    p.drawEllipse(QPointF(width() * 0.1, -height() * 0.2), width() * 0.25, width() * 0.25);
    PaintCorvantaEmblem(p, QRectF(30, 44, 80, 80));
}

void FrmSplash::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Activate();
}

// The date is the last change of the program file on disk, read at each call, not a constant built
// in. Numbers 2, 1 and 0 would give "Version 2.1.0" followed by that date in brackets.
QString FrmSplash::VersionLine() {
    const QFileInfo program(shell::ProgramPath());
    const QString date = FormatLongDate(program.lastModified().date());
    return QStringLiteral("Version %1.%2.%3 (%4)")
        .arg(shell::VersionMajor)
        .arg(shell::VersionMinor)
        .arg(shell::VersionRevision)
        .arg(date);
}

void FrmSplash::Activate() { lblLine3->setText(VersionLine()); }

// The dialog lives on the stack, so this relies on ShowModal returning only after it has closed.
void FrmSplash::showAbout() {
    FrmSplash about;
    shell::ShowModal(about);
}

} // namespace cv
