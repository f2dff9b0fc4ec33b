/*
 * Lays out and paints a row of text panels and floats one progress bar over them. Panel sizes are
 * kept in twips; relayout() turns them into pixel rectangles, which painting, left() and
 * placeProgressBar() then read, so a change of width or panel count has to pass through it before
 * it shows. The free functions at the end act on one registered bar. A long operation shows,
 * updates and hides progress in that order, since showing may insert a panel that hiding takes
 * out.
 */
#include "platform/ui/StatusBar.h"

#include "platform/OwnedRegistration.h"
#include "platform/ui/Twips.h"

#include <QPainter>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace cv {

namespace {
// The QPointer turns null when the registered bar is destroyed, so progressHost() then answers
// nullptr rather than a dangling pointer.
OwnedRegistration<QPointer<StatusBar>> g_progressHost;
constexpr int PanelGap = 2;   // pixels between panels
}

// ---------------------------------------------------------------- panel

int StatusPanel::index() const {
    // The position is searched for on each call, so it stays right as panels come and go; 0 means
    // the panel is in no bar.
    if (!m_bar) return 0;
    for (size_t i = 0; i < m_bar->m_panels.size(); ++i)
        if (m_bar->m_panels[i].get() == this) return int(i) + 1;
    return 0;
}

void StatusPanel::setText(const QString& text) {
    m_text = text;
    if (m_bar) {
        if (m_autoSize == sbrContents) m_bar->relayout();
        m_bar->update();
    }
}

// Once laid out, a fixed panel reports its rounded pixel width: 1000 twips become 67 pixels and
// read back as 1005.
double StatusPanel::width() const {
    return m_rect.isNull() ? m_width : pixelsToTwips(m_rect.width());
}

// The stored width counts only for a panel without automatic size; the other two modes start from
// the minimum width, which a fixed panel ignores.
void StatusPanel::setWidth(double twips) {
    m_width = std::max(0.0, twips);
    if (m_bar) m_bar->relayout();
}

void StatusPanel::setMinWidth(double twips) {
    m_minWidth = std::max(0.0, twips);
    if (m_bar) m_bar->relayout();
}

double StatusPanel::left() const { return pixelsToTwips(m_rect.left()); }

void StatusPanel::setAutoSize(int mode) {
    m_autoSize = mode;
    if (m_bar) m_bar->relayout();
}

void StatusPanel::setBevel(int bevel) {
    m_bevel = bevel;
    if (m_bar) m_bar->update();
}

// ---------------------------------------------------------------- bar

StatusBar::StatusBar(QWidget* parent, int panels) : QWidget(parent) {
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->hide();
    for (int i = 0; i < panels; ++i) addPanel();
    if (!m_panels.empty()) m_panels.front()->m_autoSize = sbrSpring;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    relayout();
}

StatusBar::~StatusBar() = default;

StatusPanel* StatusBar::panel(int index) const {
    return index >= 1 && index <= panelCount() ? m_panels[size_t(index - 1)].get() : nullptr;
}

// The bar owns the new panel, so the returned pointer lasts only until the panel is removed. With
// three panels, index 3 inserts before the last one and index 4 appends.
StatusPanel* StatusBar::addPanel(int index, const QString& text) {
    auto p = std::make_unique<StatusPanel>();
    p->m_bar = this;
    p->m_text = text;
    StatusPanel* raw = p.get();
    if (index < 1 || index > panelCount()) m_panels.push_back(std::move(p));
    else m_panels.insert(m_panels.begin() + (index - 1), std::move(p));
    relayout();
    return raw;
}

void StatusBar::removePanel(int index) {
    if (index < 1 || index > panelCount()) return;
    m_panels.erase(m_panels.begin() + (index - 1));
    relayout();
}

double StatusBar::heightTwips() const { return pixelsToTwips(height()); }

QSize StatusBar::sizeHint() const {
    return QSize(400, std::max(22, fontMetrics().height() + 8));
}

// Minimum and fixed widths are summed first, the springs share what is left, and the rectangles
// are then set from left to right. With default sizes on a 400 pixel bar, one spring (10) and two
// fixed panels (96 each) plus three gaps take 208, so the spring gains 192 and becomes 202 wide.
void StatusBar::relayout() {
    const int total = width();
    const QFontMetrics fm = fontMetrics();
    std::vector<int> widths(m_panels.size(), 0);
    int fixed = 0;
    int springs = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const StatusPanel& p = *m_panels[i];
        const int minPx = twipsToPixels(p.m_minWidth);
        if (p.m_autoSize == sbrSpring) {
            ++springs;
            widths[i] = minPx;
            fixed += minPx;
            continue;
        }
        if (p.m_autoSize == sbrContents)
            widths[i] = std::max(minPx, fm.horizontalAdvance(p.m_text) + 10);
        else
            widths[i] = twipsToPixels(p.m_width);
        fixed += widths[i];
    }
    fixed += PanelGap * int(m_panels.size());
    if (springs > 0) {
        // On a bar that is too narrow the springs stay at their minimum and the last panels run
        // past the right edge.
        int left = std::max(0, total - fixed);
        for (size_t i = 0; i < m_panels.size() && springs > 0; ++i) {
            if (m_panels[i]->m_autoSize != sbrSpring) continue;
            // Dividing by the springs still waiting hands the rounding remainder on, so no pixel
            // is lost: 10 over three springs gives 3, 3 and 4.
            const int share = left / springs;
            widths[i] += share;
            left -= share;
            --springs;
        }
    }
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->m_rect = QRect(x, 0, widths[i], height());
        x += widths[i] + PanelGap;
    }
    // A visible progress bar has to follow its panel to the new rectangle.
    if (m_placed && m_bar->isVisible()) placeProgressBar(m_barPanel, m_barMargin);
    update();
}

void StatusBar::resizeEvent(QResizeEvent*) { relayout(); }

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    for (const auto& panel : m_panels) {
        const QRect r = panel->m_rect.adjusted(0, 1, -1, -1);
        if (r.width() <= 0) continue;
        if (panel->m_bevel != sbrNoBevel) {
            const QColor dark = pal.color(QPalette::Dark);
            const QColor light = pal.color(QPalette::Light);
            const QColor tl = panel->m_bevel == sbrInset ? dark : light;
            const QColor br = panel->m_bevel == sbrInset ? light : dark;
            p.setPen(tl);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(br);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        p.setPen(pal.color(QPalette::WindowText));
        const QRect tr = r.adjusted(4, 0, -3, 0);
        p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(panel->m_text, Qt::ElideRight, tr.width()));
    }
}

// ---- progress

void StatusBar::placeProgressBar(int panelNo, double marginTwips) {
    // The placement is remembered even when the panel does not exist, so relayout() can try again
    // while the bar is visible.
    StatusPanel* p = panel(panelNo);
    m_placed = true;
    m_barPanel = panelNo;
    m_barMargin = marginTwips;
    if (!p) return;
    const int m = twipsToPixels(marginTwips);
    m_bar->setGeometry(p->m_rect.left() + m, m, p->m_rect.width() - 2 * m, height() - 2 * m);
    m_bar->raise();
}

void StatusBar::showProgress(int maximum) {
    // m_placed stays set after the first placement, so later calls tidy up first: a message panel
    // left by an unfinished operation is removed before a fresh one goes in.
    if (m_placed) hideProgress();
    if (maximum > 0) {
        m_bar->setRange(0, maximum);
        m_bar->setValue(maximum);
    }
    if (panelCount() == 3) addPanel(2);
    // The fields are written directly so that one relayout() serves both. It must run before the
    // bar is placed, because panel 1 now shares the free room with this second spring and gets
    // narrower.
    if (StatusPanel* message = panel(2)) {
        message->m_autoSize = sbrSpring;
        message->m_bevel = sbrInset;
        relayout();
    }
    if (StatusPanel* first = panel(1)) first->setText(QString());
    placeProgressBar(1, 60);
    m_bar->show();
}

// The value is narrowed to float before rounding, and halves go away from zero: 2.5 gives 3, and
// so does 2.49999999, which as a float is 2.5.
void StatusBar::updateProgress(double value) {
    // The bar keeps its value when asked for one outside its range.
    m_bar->setValue(int(std::lround(float(value))));
}

void StatusBar::hideProgress() {
    m_bar->hide();
    if (panelCount() > 3) removePanel(2);
}

StatusBar* StatusBar::progressHost() { return g_progressHost.value().data(); }
void StatusBar::setProgressHost(StatusBar* bar) { g_progressHost.set(bar, bar); }
void StatusBar::clearProgressHost(const StatusBar* bar) { g_progressHost.clear(bar); }

void ShowProgress(int maximum) {
    if (StatusBar* b = StatusBar::progressHost()) b->showProgress(maximum);
}
void UpdateProgress(double value) {
    if (StatusBar* b = StatusBar::progressHost()) b->updateProgress(value);
}
void HideProgress() {
    if (StatusBar* b = StatusBar::progressHost()) b->hideProgress();
}

QString StatusPanelText(int panelNo) {
    StatusBar* b = StatusBar::progressHost();
    StatusPanel* p = b ? b->panel(panelNo) : nullptr;
    return p ? p->text() : QString();
}

void SetStatusPanelText(int panelNo, const QString& text) {
    StatusBar* b = StatusBar::progressHost();
    if (StatusPanel* p = b ? b->panel(panelNo) : nullptr) p->setText(text);
}

} // namespace cv
