/*
 * Shows a single print preview window of fixed size, whose page is an image kept in memory and
 * copied to the screen on each repaint. The window is made on demand, and the Print button calls
 * the handler registered beforehand, if there is one. Both buttons end in unload, after which the
 * next request builds a fresh window.
 */
#include "reportframe/FrmPreview.h"

#include "platform/MessageService.h"
#include "platform/ui/Twips.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace cv {

namespace {
// Becomes null by itself when the window is destroyed, so exists() and instance() do not meet a
// dangling pointer.
QPointer<FrmPreview> g_preview;
std::function<void(bool)> g_doPrinting;
// At 15 twips to a pixel (96 dots per inch) the client area is 466 by 375 pixels.
constexpr int ClientWidthTwips = 6990;
constexpr int ClientHeightTwips = 5625;
} // namespace

FrmPreview& FrmPreview::instance() {
    if (!g_preview) g_preview = new FrmPreview();
    return *g_preview;
}

bool FrmPreview::exists() { return !g_preview.isNull(); }

void FrmPreview::setDoPrinting(std::function<void(bool)> doPrinting) { g_doPrinting = std::move(doPrinting); }

FrmPreview::FrmPreview(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(appTitle() + QStringLiteral(" - Print Preview"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    setFont(f);
    const QSize client(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    setFixedSize(client);
    m_canvas = QImage(client, QImage::Format_RGB32);
    // 96 dots per inch, so that point sizes and the point scale agree.
    m_canvas.setDotsPerMeterX(3780);
    // 3780 dots per metre * 0.0254 = 96.01 dots per inch.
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

// The image is filled at once; update() only schedules the repaint that shows it.
void FrmPreview::clearCanvas() {
    m_canvas.fill(palette().color(QPalette::Window));
    update();
}

double FrmPreview::scaleWidth() const { return m_canvas.width() / PixelsPerPoint; }

void FrmPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_canvas);
}

void FrmPreview::printClicked() {
    // Prints whatever list the main window shows now, then closes.
    if (g_doPrinting) g_doPrinting(false);
    unload();
}

void FrmPreview::unload() {
    hide();
    // Cleared before the deletion, which waits for the event loop: a call to instance() in between
    // gets a new window, not the dying one. The deletion has to wait because unload runs inside
    // the click of a button this window owns.
    if (g_preview == this) g_preview = nullptr;
    deleteLater();
}

} // namespace cv
