// The main window's layout: the left panel of the visible pane beside the
// frame fraMain, which the panes lay their lists out in, and the window's
// resize.
#include "shell/FrmMain.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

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
    if (e->type() == QEvent::WindowStateChange) onResize();
}

void FrmMain::onResize() {
    if (m_inResize || !m_client) return;
    m_inResize = true;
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
    for (QFrame* panel : leftPanels()) {
        if (!panel->isHidden()) {
            SizeControls(panel);
            yieldToEvents();
        }
    }
    if (isMaximized()) m_registers->FitVisibleColumns();
    m_inResize = false;
}

} // namespace cv
