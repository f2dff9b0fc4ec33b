// The main window's layout: the left panel of the visible pane beside the
// frame fraMain, which the panes lay their lists out in, and the window's
// resize.
#include "shell/FrmMain.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScopeGuard>

#include "common/ModCorvanta.h"
#include "platform/EventYield.h"
#include "shell/ShellSettings.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"

namespace cv {

void FrmMain::SizeControls(QWidget* fraLeft) {
    using namespace twips;
    if (isMinimized() || !fraLeft) return;

    // The docked bars of the client area.
    const int clientW = m_client->width();
    QorRibbon1->setGeometry(0, 0, clientW, QorRibbon1->height());
    sbStatusBar->setGeometry(0, m_client->height() - sbStatusBar->height(), clientW, sbStatusBar->height());

    setLeft(fraLeft, 0);
    setLeft(fraMain, Width(fraLeft));
    setTop(fraMain, Height(QorRibbon1));
    setTop(fraLeft, Top(fraMain));
    setWidth(fraMain, pixelsToTwips(width()) - (Width(fraLeft) + 60));
    setHeight(fraMain, pixelsToTwips(m_client->height()) - (Height(sbStatusBar) + Height(QorRibbon1)));
    setHeight(fraLeft, Height(fraMain));

    const double W = Width(fraMain);
    const double H = Height(fraMain);

    // The payees, categories and schedule panes lay out their own lists (the
    // reminders stand in the accounts pane, which lays itself out).
    if (m_registers) m_registers->layoutListPanes(W, H);

    // The report page lays out its own controls in the frame.
    if (m_reports) m_reports->layoutPane(W, H);
}

void FrmMain::ReSetForm() {
    if (m_registers) m_registers->hideListPanes();
    if (m_reports) m_reports->hidePane();
    for (QFrame* panel : leftPanels()) panel->hide();
    // The panes that bring their own lists are hidden whole.
    const QList<QWidget*> paneLists{m_registers ? m_registers->paneList(ListCode::Accounts) : nullptr,
                                    m_registers ? m_registers->paneList(ListCode::Register) : nullptr,
                                    m_invest ? m_invest->paneList(ListCode::Investments) : nullptr};
    for (QWidget* list : paneLists)
        for (QWidget* w = list; w; w = w->parentWidget())
            if (w->parentWidget() == m_client) {
                if (w != fraMain) w->hide();
                break;
            }
    yieldToEvents();
}

void FrmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    onResize();
}

void FrmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // A maximise or restore changes the state before the window has its new
    // size; the resize that follows lays the window out at that size. A
    // state change that brings no resize (a window brought back from the
    // task bar keeps its size, but was not laid out while minimised) is
    // laid out once the events it came with have been handled.
    if (e->type() == QEvent::WindowStateChange) postLayout();
}

void FrmMain::postLayout() {
    if (m_layoutPosted) return;
    m_layoutPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutPosted = false;
            onResize();
        },
        Qt::QueuedConnection);
}

void FrmMain::onResize() {
    if (!m_client) return;
    // A resize that arrives while the window is laid out (a pane that sets
    // a size the window has to follow) is laid out once that layout has
    // returned, at the size the window has then.
    if (m_inResize) {
        m_resizeHeld = true;
        return;
    }
    // A layout that keeps changing the window's size goes on from the event
    // loop rather than here without end.
    constexpr int MaxPasses = 4;
    for (int pass = 0; pass == 0 || m_resizeHeld; ++pass) {
        if (pass == MaxPasses) {
            postLayout();
            break;
        }
        m_resizeHeld = false;
        m_inResize = true;
        const auto done = qScopeGuard([this] { m_inResize = false; });
        layoutWindow();
    }
}

void FrmMain::layoutWindow() {
    // The central widget follows the window only when the layout runs.
    if (auto* l = layout()) l->activate();
    QorRibbon1->Resize();
    QorRibbon1->setGeometry(0, 0, m_client->width(), QorRibbon1->height());
    sbStatusBar->setGeometry(0, m_client->height() - sbStatusBar->height(), m_client->width(),
                             sbStatusBar->height());
    // The frame of the lists always lies in the pane area, also while a pane
    // that lays itself out covers it: left where it was made, it would sit
    // over the ribbon's corner. A pane with a left panel of the frame places
    // it again below.
    fraMain->setGeometry(paneArea());
    // The layout lets no events in: a resize let in halfway would find the
    // window half laid out, and the window paints once the layout is done.
    for (QFrame* panel : leftPanels())
        if (!panel->isHidden()) SizeControls(panel);
    if (isMaximized() && m_registers) m_registers->FitVisibleColumns();
}

} // namespace cv
