#include "common/ui/FrmPreview.h"

#include "platform/MessageService.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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

// The strip beside the page that holds the buttons, in pixels.
constexpr int ButtonWidth = 81;
constexpr int ButtonHeight = 25;
constexpr int Gap = 8;
constexpr int StripWidth = ButtonWidth + 2 * Gap;
constexpr int StripHeight = Gap + 4 * (ButtonHeight + 6) + 2 * ButtonHeight;

// The frame the window system draws around the preview: as it draws the
// window previewed, until the preview's own is known.
QMargins previewFrame(const QWidget* self) {
    if (self->isVisible() && self->windowHandle() && !self->windowHandle()->frameMargins().isNull())
        return windowFrame(self);
    const QWidget* owner = ownerWindow(self);
    return windowFrame(owner ? owner : self);
}

// How much larger than its page of points the preview is drawn: as large
// as fits in most of the screen with the buttons beside it (and the
// window's frame around it), so that a page can be read and is seen whole.
double zoomFor(const QScreen* screen, QSizeF page, const QMargins& frame) {
    if (!screen || page.isEmpty()) return 1.0;
    const QRect avail = screen->availableGeometry();
    const double zoom = std::min((avail.width() * 0.95 - StripWidth - frame.left() - frame.right()) / page.width(),
                                 (avail.height() * 0.95 - frame.top() - frame.bottom()) / page.height());
    return std::max(0.5, std::floor(zoom * 4) / 4); // quarter steps keep lines sharp
}

const QScreen* screenOf(const QWidget* self) {
    const QWidget* owner = ownerWindow(self);
    return owner ? owner->screen() : QGuiApplication::primaryScreen();
}

} // namespace

FrmPreview::FrmPreview(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(appTitle() + QStringLiteral(" - Print Preview"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    setFont(f);

    m_print = new QPushButton(QStringLiteral("&Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setToolTip(QStringLiteral("Print All Pages"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_next->setToolTip(QStringLiteral("Next Page (Page Down)"));
    m_previous = new QPushButton(QStringLiteral("Pre&vious"), this);
    m_previous->setObjectName(QStringLiteral("cmdPrevious"));
    m_previous->setToolTip(QStringLiteral("Previous Page (Page Up)"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    for (QPushButton* b : {m_next, m_previous}) b->setFocusPolicy(Qt::NoFocus);
    connect(m_print, &QPushButton::clicked, this, &FrmPreview::printClicked);
    connect(m_close, &QPushButton::clicked, this, &FrmPreview::unload);
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });

    // Until the printer gives its page, the window has its own size.
    const QSize base(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    const double zoom = zoomFor(screenOf(this), QSizeF(base), previewFrame(this));
    layOut(QSize(qRound(base.width() * zoom), qRound(base.height() * zoom)), zoom);
    updatePageButtons();
}

void FrmPreview::layOut(const QSize& client, double zoom) {
    setFixedSize(client);
    m_canvas = QImage(client, QImage::Format_RGB32);
    m_canvas.setDevicePixelRatio(zoom);
    // 96 dots per inch, so that point sizes and the point scale agree.
    m_canvas.setDotsPerMeterX(3780);
    m_canvas.setDotsPerMeterY(3780);
    clearCanvas();
    const int x = client.width() - ButtonWidth - Gap;
    int y = Gap;
    for (QPushButton* b : {m_print, m_close}) {
        b->setGeometry(x, y, ButtonWidth, ButtonHeight);
        y += ButtonHeight + 6;
    }
    y += ButtonHeight;
    for (QPushButton* b : {m_next, m_previous}) {
        b->setGeometry(x, y, ButtonWidth, ButtonHeight);
        y += ButtonHeight + 6;
    }
    m_pageLabel->setGeometry(x - Gap / 2, y, ButtonWidth + Gap, ButtonHeight);
}

void FrmPreview::setPageSize(const QSizeF& points) {
    if (points.isEmpty() || points == m_pagePoints) return;
    m_pagePoints = points;
    const QSizeF page = points * PixelsPerPoint;
    const double zoom = zoomFor(screenOf(this), page, previewFrame(this));
    // The page at the left, the buttons in a strip at its right.
    const QSize client(int(std::ceil(page.width() * zoom)) + StripWidth,
                       std::max(int(std::ceil(page.height() * zoom)), StripHeight));
    layOut(client, zoom);
    m_placed = false;
    if (isVisible()) {
        // Shown already: placed again over the window it previews.
        QShowEvent again;
        showEvent(&again);
    }
}

bool FrmPreview::setPages(std::shared_ptr<PreviewPages> pages) {
    m_pages = std::move(pages);
    m_current = 0;
    m_texts.clear();
    const bool drawn = showPage(0);
    updatePageButtons();
    return drawn;
}

bool FrmPreview::showPage(int index) {
    if (!m_pages || index < 0) return false;
    if (index > m_current && !m_pages->hasPageAfter(index - 1)) return false;
    QImage canvas = m_canvas;
    canvas.detach();
    canvas.fill(palette().color(QPalette::Window));
    QList<PreviewText> texts;
    if (!m_pages->drawPage(index, canvas, texts)) return false;
    m_canvas = canvas;
    m_texts = texts;
    m_current = index;
    updatePageButtons();
    update();
    return true;
}

void FrmPreview::updatePageButtons() {
    const bool more = m_pages && m_pages->hasPageAfter(m_current);
    m_next->setEnabled(more);
    m_previous->setEnabled(m_pages && m_current > 0);
    m_pageLabel->setText(m_pages ? QStringLiteral("Page %1").arg(m_current + 1) : QString());
}

void FrmPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    m_frameChecked = false;
    // Centred on the window it previews, and wholly on that window's
    // screen, frame and title bar included. The window is placed by its
    // inner area: a window not yet on screen has no frame to place it by.
    const QWidget* owner = ownerWindow(this);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    if (!avail.isValid()) return;
    const QMargins frame = previewFrame(this);
    const QPoint at = centredWindowPlace(size(), frame, owner ? owner->frameGeometry() : QRect(), avail);
    setGeometry(QRect(at + QPoint(frame.left(), frame.top()), size()));
}

void FrmPreview::keepOnScreen() {
    const QScreen* scr = screen();
    if (!scr || !isVisible()) return;
    const QRect avail = scr->availableGeometry();
    const QPoint at = fitWindowPlace(size(), frameGeometry().topLeft(), windowFrame(this), avail).frameTopLeft;
    if (at != frameGeometry().topLeft()) move(at);
}

bool FrmPreview::event(QEvent* event) {
    // Once drawn, the frame the window system gave the preview is known: the
    // whole window, title bar included, is kept on the screen.
    if (event->type() == QEvent::Paint && !m_frameChecked && windowHandle()
        && !windowHandle()->frameMargins().isNull()) {
        m_frameChecked = true;
        QTimer::singleShot(0, this, [this] { keepOnScreen(); });
    }
    return QWidget::event(event);
}

void FrmPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        unload();
        return;
    }
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_PageDown) {
            showPage(m_current + 1);
            return;
        }
        if (event->key() == Qt::Key_PageUp) {
            showPage(m_current - 1);
            return;
        }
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
    m_pages.reset();
    if (g_preview == this) g_preview = nullptr;
    deleteLater();
}

} // namespace cv
