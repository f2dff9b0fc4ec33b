/*
 * Joins the investments pane to the main window and passes calls both ways. Commands run on the
 * pane inside guardedPane, while the pane's requests for the status bar, progress, menus, sort
 * order and filters go on to FrmMain or its report page. The pane is created hidden; showPane
 * resets the form, then places and shows it. After that, an event filter on the client area keeps
 * its size in step with the window.
 */
#include "shell/MainWindowInvest.h"

#include <algorithm>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include "invest/InvestPane.h"
#include "shell/CommandGuard.h"
#include "shell/FrmMain.h"
#include "shell/ListEvents.h"

namespace cv::shell {

MainWindowInvest::MainWindowInvest(FrmMain& main) : m(main) {
    m_pane = new InvestPane(*this, main.clientArea());
    m_pane->hide();
    // Resizes of the client area are the only sign that the pane must be placed again; see
    // eventFilter.
    main.clientArea()->installEventFilter(this);
}

MainWindowInvest::~MainWindowInvest() = default;

// ---- IInvestPanes

void MainWindowInvest::InvestmentShow() { guardedPane([&] { m_pane->InvestmentShow(); }); }
void MainWindowInvest::LoadlvInvestment() { guardedPane([&] { m_pane->LoadlvInvestment(); }); }
void MainWindowInvest::LoadlvInvestmentTrans() { guardedPane([&] { m_pane->LoadlvInvestmentTrans(); }); }
void MainWindowInvest::ReloadlvInvestColH() { guardedPane([&] { m_pane->ReloadlvInvestColH(); }); }
void MainWindowInvest::ReloadlvInvestTransColH() { guardedPane([&] { m_pane->ReloadlvInvestTransColH(); }); }
void MainWindowInvest::InvestAdd() { guardedPane([&] { m_pane->InvestAdd(); }); }
void MainWindowInvest::InvestEdit() { guardedPane([&] { m_pane->InvestEdit(); }); }
void MainWindowInvest::InvestDelete() { guardedPane([&] { m_pane->InvestDelete(); }); }
void MainWindowInvest::InvestTransAdd() { guardedPane([&] { m_pane->InvestTransAdd(); }); }
void MainWindowInvest::InvestTransEdit() { guardedPane([&] { m_pane->InvestTransEdit(); }); }
void MainWindowInvest::InvestTransDelete() { guardedPane([&] { m_pane->InvestTransDelete(); }); }
void MainWindowInvest::InvestmentDownload() { guardedPane([&] { m_pane->InvestmentDownload(); }); }
void MainWindowInvest::InvestmentTransFilter() { guardedPane([&] { m_pane->InvestmentTransFilter(); }); }

ListView* MainWindowInvest::paneList(ListCode code) {
    switch (code) {
    case ListCode::Investments: return m_pane->lvInvest;
    case ListCode::InvestTrans: return m_pane->lvInvestTrans;
    // Codes of other panes' lists give null, which ListShown treats as not shown.
    default: return nullptr;
    }
}

int MainWindowInvest::selectedTab() const { return m_pane->selectedTab(); }
QString MainWindowInvest::tabCaption(int index1) const { return m_pane->tabCaption(index1); }
void MainWindowInvest::selectTab(int index1) { guardedPane([&] { m_pane->selectTab(index1); }); }

bool MainWindowInvest::refreshShown() {
    // False tells the caller that neither investment list is on screen, so nothing was read again.
    if (!FrmMain::ListShown(paneList(ListCode::Investments)) && !FrmMain::ListShown(paneList(ListCode::InvestTrans)))
        return false;
    InvestmentShow();
    return true;
}

PrintedList MainWindowInvest::printedList() {
    ListView* holdings = paneList(ListCode::Investments);
    ListView* transactions = paneList(ListCode::InvestTrans);
    // The transactions' tab prints under its caption.
    if (FrmMain::ListShown(transactions) && selectedTab() == 2) return {transactions, tabCaption(2)};
    // Reached when the transactions tab is not the current one: holdings go before transactions if
    // both lists count as shown.
    if (FrmMain::ListShown(holdings)) return {holdings, QStringLiteral("Investments")};
    if (FrmMain::ListShown(transactions)) return {transactions, QStringLiteral("Investment Transactions")};
    // An empty result means this pane has nothing to print.
    return {};
}

// ---- IInvestHost

void MainWindowInvest::showPane(QWidget* pane) {
    m.ReSetForm();
    // Placed after the reset and before showing, so the pane appears at its final size. place()
    // moves m_pane, so `pane` is expected to be that same widget.
    place();
    pane->show();
    pane->raise();
    // Laid out now: the lists take their column widths from their own width.
    if (QLayout* l = pane->layout()) {
        // Without this the layout would wait for a later event, and the lists would measure their
        // old width.
        l->activate();
        l->setGeometry(pane->rect());
    }
}

void MainWindowInvest::place() {
    const QRect area = m.paneArea();
    // Leaves a 4 pixel margin on each side: an area of 800 by 600 at (0, 30) gives a pane of 792
    // by 592 at (4, 34). A height under 8 gives 0, not a negative number.
    m_pane->setGeometry(area.x() + 4, area.y() + 4, area.width() - 8, std::max(0, area.height() - 8));
}

bool MainWindowInvest::eventFilter(QObject* watched, QEvent* e) {
    // The filter sees the resize before the client area has handled it, so placing waits for the
    // next pass of the event loop. With `this` as the context, the call is dropped if this object
    // goes first.
    if (e->type() == QEvent::Resize && m_pane->isVisible()) QTimer::singleShot(0, this, [this] { place(); });
    // The event is only watched: the base class lets it pass on to the client area.
    return QObject::eventFilter(watched, e);
}

void MainWindowInvest::addHistory(const QString& viewName) { m.AddHistory(viewName); }
void MainWindowInvest::setBusy(bool busy) {
    showBusyCursor(busy);
}
// Handed out by reference, so a sort order changed by the pane is the main window's own.
ListSortState& MainWindowInvest::listSort() { return m.listSort(); }
// The report page's own filters, shared in the same way.
ReportFilters& MainWindowInvest::reportFilters() { return m.reports().reportFilters(); }
void MainWindowInvest::showFilterDialog(FilterKind kind) { m.reports().ShowFilterDialog(kind); }
void MainWindowInvest::enableRemoveFilters() { m.reports().enableRemoveFilters(); }
void MainWindowInvest::showInvestmentReport() {
    // The page is shown first, then the tab is loaded into it.
    m.reports().ReportsShow();
    m.reports().LoadReportTab(10);
}
void MainWindowInvest::popupMenu(const QString& menuName) { ListEvents::showPopup(m.menu(menuName)); }
QString MainWindowInvest::statusBarText() const { return m.StatusBarText(); }
void MainWindowInvest::setStatusBar(const QString& text) { m.SetStatusBar(text); }
void MainWindowInvest::showProgress(int maximum) { m.showProgress(maximum); }
void MainWindowInvest::updateProgress(int value) { m.updateProgress(value); }
void MainWindowInvest::hideProgress() { m.hideProgress(); }
void MainWindowInvest::setProgressMessage(const QString& text) { m.setProgressMessage(text); }

} // namespace cv::shell
