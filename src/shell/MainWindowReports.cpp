#include "shell/MainWindowReports.h"


#include "reports/ui/ReportListView.h"
#include "shell/CommandGuard.h"
#include "shell/FrmMain.h"
#include "shell/ReportListSort.h"

namespace cv::shell {

namespace {

// The pane of the client area that holds a list (the register panes keep
// their own panel widgets, which the window's ReSetForm does not know).
void hidePaneOf(QWidget* list, const QWidget* client) {
    for (QWidget* w = list; w; w = w->parentWidget())
        if (w->parentWidget() == client) {
            w->hide();
            return;
        }
}

} // namespace

MainWindowReports::MainWindowReports(FrmMain& main) : m(main), m_page(std::make_unique<ReportPage>(*this)) {}

MainWindowReports::~MainWindowReports() = default;

// ---- IReportPage

void MainWindowReports::ReportsShow() { m_page->ReportsShow(); }
void MainWindowReports::LoadReportTab(int reportNumber) { m_page->LoadReportTab(reportNumber); }
void MainWindowReports::LoadlvReportSelect() { m_page->LoadlvReportSelect(); }
void MainWindowReports::UpdateFilterStatus() { m_page->UpdateFilterStatus(); }
void MainWindowReports::ShowCustomReports() { m_page->ShowCustomReports(); }
void MainWindowReports::PickReportColumns() { m_page->PickReportColumns(); }
void MainWindowReports::ReloadlvReportSelectColH() { m_page->ReloadlvReportSelectColH(); }
void MainWindowReports::ShowFilterDialog(const QString& kind) { m_page->ShowFilterDialog(kind); }
void MainWindowReports::LoadReportGraph() { m_page->LoadReportGraph(); }
void MainWindowReports::CopyChartToClipboard() { m_page->CopyChartToClipboard(); }
void MainWindowReports::InvestmentFilter() { m_page->InvestmentFilter(); }
void MainWindowReports::KeywordFilter() { m_page->KeywordFilter(); }
void MainWindowReports::TextFilter() { m_page->TextFilter(); }

// ---- IReportHost

ReportFilters& MainWindowReports::reportFilters() { return m.reportFilters(); }
ListSortState& MainWindowReports::listSort() { return m.listSort(); }
ViewTicks MainWindowReports::viewTicks() const { return ViewTicksFromCode(m.ViewFilterCode()); }

ReportControls MainWindowReports::controls() {
    ReportControls c;
    c.lvReports = m.lvReports;
    c.lvReportSelect = m.lvReportSelect;
    c.tbReport = m.tbReport;
    c.fraReports = m.fraReports;
    c.fraReportsToolbar = m.fraReportsToolbar;
    c.fraReportsGraph = m.fraReportsGraph;
    c.DTPickSRep = m.DTPickSRep;
    c.DTPickERep = m.DTPickERep;
    c.chkUnsetR = m.chkUnsetR;
    c.chkTransfers = m.chkTransfers;
    c.chkDefaultCurrency = m.chkDefaultCurrency;
    c.cmbCurrencyR = m.cmbCurrencyR;
    c.cmdAddSchedule = m.cmdAddSchedule;
    c.cmdEditSchedule = m.cmdEditSchedule;
    c.cmdDelSchedule = m.cmdDelSchedule;
    c.cmdNoFilter = m.cmdNoFilter;
    c.lblAccountFilter = m.lblAccountFilter;
    c.lblCategoryFilter = m.lblCategoryFilter;
    c.lblPayeeFilter = m.lblPayeeFilter;
    c.lblInvestmentFilter = m.lblInvestmentFilter;
    c.lblKeywordFilter = m.lblKeywordFilter;
    c.lblTextFilter = m.lblTextFilter;
    c.mscGraph = m.mscGraph;
    c.cmbChart = m.cmbChart;
    c.cmdPrintChart = m.cmdPrintChart;
    return c;
}

int MainWindowReports::reportTabCount() const { return m.tbReport->tabCount(); }
void MainWindowReports::addReportTab(const QString& caption) { m.tbReport->addTab(caption); }
void MainWindowReports::removeReportTab(int index) { m.tbReport->removeTab(index); }
QString MainWindowReports::reportTabCaption(int index) const { return m.tbReport->tabCaption(index); }
void MainWindowReports::setReportTabCaption(int index, const QString& caption) {
    m.tbReport->setTabCaption(index, caption);
}
void MainWindowReports::selectReportTab(int index) { m.tbReport->selectTab(index); }

void MainWindowReports::fillReportList(const ReportTable& table) { FillReportList(*m.lvReportSelect, table); }

void MainWindowReports::sortReportList(ReportTable& table, int column, bool descending) {
    SortMarkedReportList(*m.lvReportSelect, table, column, descending);
}

void MainWindowReports::resetForm() {
    m.ReSetForm();
    hidePaneOf(m.accountsList(), m.clientArea());
    hidePaneOf(m.registerList(), m.clientArea());
}
void MainWindowReports::sizeControls(QWidget* leftPanel) { m.SizeControls(leftPanel); }
void MainWindowReports::addHistory(const QString& viewName) { m.AddHistory(viewName); }
void MainWindowReports::setStatusBar(const QString& text) { m.SetStatusBar(text); }
void MainWindowReports::setBusy(bool busy) {
    showBusyCursor(busy);
}
QWidget* MainWindowReports::window() { return &m; }

} // namespace cv::shell
