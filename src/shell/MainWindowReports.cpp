/*
 * Serves the reports page by passing its requests on to the main window: sort order, view ticks,
 * areas, history, status bar and busy cursor. The two dialog getters take theirs from the dialog
 * families instead. Nothing is kept here beyond the two references, so the window and the families
 * must outlive this object.
 */
#include "shell/MainWindowReports.h"

#include "shell/CommandGuard.h"
#include "shell/FrmMain.h"

namespace cv::shell {

namespace {

// The pane of the client area that holds a list (the register panes keep
// their own panel widgets, which the window's ReSetForm does not know).
void hidePaneOf(QWidget* list, const QWidget* client) {
    // Climbs from the list to its ancestor directly under the client area and hides that one, so
    // the whole pane goes and not just the list. A null list, or one outside the client area,
    // hides nothing.
    for (QWidget* w = list; w; w = w->parentWidget())
        if (w->parentWidget() == client) {
            w->hide();
            return;
        }
}

} // namespace

ListSortState& MainReportHost::listSort() { return m_main.listSort(); }
ViewTicks MainReportHost::viewTicks() const { return ViewTicksFromCode(m_main.ViewFilterCode()); }

QWidget* MainReportHost::clientArea() { return m_main.clientArea(); }
QWidget* MainReportHost::listFrame() { return m_main.listFrame(); }

void MainReportHost::resetForm() {
    m_main.ReSetForm();
    hidePaneOf(m_main.accountsList(), m_main.clientArea());
    hidePaneOf(m_main.registerList(), m_main.clientArea());
}
void MainReportHost::sizeControls(QWidget* leftPanel) { m_main.SizeControls(leftPanel); }
void MainReportHost::addHistory(const QString& viewName) { m_main.AddHistory(viewName); }
void MainReportHost::skipHistory() { m_main.setSkipHistory(true); }
void MainReportHost::setStatusBar(const QString& text) { m_main.SetStatusBar(text); }
void MainReportHost::setBusy(bool busy) { showBusyCursor(busy); }
QWidget* MainReportHost::window() { return &m_main; }
ITransactionEntry& MainReportHost::transactionEntry() { return *m_dialogs.entry; }
IInvestDialogs& MainReportHost::investDialogs() { return *m_dialogs.invest; }

// The host base is declared before ReportPage in the class, so it is fully built when the page
// receives it. Swapping the bases would hand the page an unconstructed host.
MainWindowReports::MainWindowReports(FrmMain& main, DialogFamilies& dialogs)
    : MainReportHost(main, dialogs), ReportPage(static_cast<IReportHost&>(*this)) {}

} // namespace cv::shell
