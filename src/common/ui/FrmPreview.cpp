#include "common/ui/FrmPreview.h"

#include "platform/MessageService.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <QPointer>
#include <QPushButton>

namespace cv {

namespace {
QPointer<FrmPreview> g_preview;
std::function<bool(bool)> g_doPrinting;
constexpr int ClientWidthTwips = 6990;
constexpr int ClientHeightTwips = 5625;
} // namespace

FrmPreview& FrmPreview::instance() {
    if (!g_preview) g_preview = new FrmPreview();
    return *g_preview;
}

bool FrmPreview::exists() { return !g_preview.isNull(); }

void FrmPreview::setDoPrinting(std::function<bool(bool)> doPrinting) { g_doPrinting = std::move(doPrinting); }

namespace {

// The window the preview opens over: the active one of the program's own.
QWidget* ownerWindow(const QWidget* self) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != self) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && !w->isMinimized() && w->inherits("QMainWindow")) return w;
    return nullptr;
}

// How much larger than its page of points the preview is drawn: as large
// as fits in most of the screen, so that a page can be read.
double zoomFor(const QScreen* screen, QSize base) {
    if (!screen) return 1.0;
    const QRect avail = screen->availableGeometry();
    const double zoom = std::min(avail.width() * 0.8 / base.width(), avail.height() * 0.8 / base.height());
    return std::max(1.0, std::floor(zoom * 4) / 4); // quarter steps keep lines sharp
}

} // namespace

FrmPreview::FrmPreview(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(appTitle() + QStringLiteral(" - Print Preview"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    setFont(f);
    // The page keeps its size in points; it is drawn larger on the screen
    // (the surface's device pixel ratio), so text stays sharp.
    const QSize page(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    const QWidget* owner = ownerWindow(this);
    const double zoom = zoomFor(owner ? owner->screen() : QGuiApplication::primaryScreen(), page);
    const QSize client(qRound(page.width() * zoom), qRound(page.height() * zoom));
    setFixedSize(client);
    m_canvas = QImage(client, QImage::Format_RGB32);
    m_canvas.setDevicePixelRatio(zoom);
    // 96 dots per inch, so that point sizes and the point scale agree.
    m_canvas.setDotsPerMeterX(3780);
    m_canvas.setDotsPerMeterY(3780);
    clearCanvas();

    m_print = new QPushButton(QStringLiteral("&Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setToolTip(QStringLiteral("Print All Pages"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    const int bw = 81, bh = 25;
    m_print->setGeometry(client.width() - bw - 8, 8, bw, bh);
    m_close->setGeometry(client.width() - bw - 8, 8 + bh + 6, bw, bh);
    connect(m_print, &QPushButton::clicked, this, &FrmPreview::printClicked);
    connect(m_close, &QPushButton::clicked, this, &FrmPreview::unload);
}

void FrmPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    // Centred on the window it previews, and wholly on that window's screen.
    const QWidget* owner = ownerWindow(this);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(owner ? owner->frameGeometry().center() : avail.center());
    if (avail.isValid()) {
        frame.moveLeft(std::clamp(frame.left(), avail.left(), std::max(avail.left(), avail.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), avail.top(), std::max(avail.top(), avail.bottom() - frame.height())));
    }
    move(frame.topLeft());
}

void FrmPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        unload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmPreview::clearCanvas() {
    m_canvas.fill(palette().color(QPalette::Window));
    update();
}

double FrmPreview::scaleWidth() const { return m_canvas.deviceIndependentSize().width() / PixelsPerPoint; }

void FrmPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One pixel of the surface on each pixel of the window.
    p.drawImage(QRect(QPoint(0, 0), m_canvas.size()), m_canvas);
}

void FrmPreview::printClicked() {
    // Prints whatever list the main window shows now, and closes once it
    // printed: a cancelled choice or no printer leaves the preview open.
    if (g_doPrinting && !g_doPrinting(false)) return;
    unload();
}

void FrmPreview::unload() {
    hide();
    if (g_preview == this) g_preview = nullptr;
    deleteLater();
}

} // namespace cv
