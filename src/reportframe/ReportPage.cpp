#include "reportframe/ReportPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "common/DateFormats.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "reportframe/FrmColumns.h"
#include "reportframe/FrmFilter.h"
#include "reportframe/FrmReport.h"
#include "common/ModCorvanta.h"
#include "reports/ReportCharts.h"
#include "reports/ReportRunner.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// The hourglass while a step runs, the default pointer after it, also
// when the step ends in an error.
class Busy {
public:
    explicit Busy(IReportHost& host) : m_host(host) { m_host.setBusy(true); }
    ~Busy() { m_host.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    IReportHost& m_host;
};

bool shown(const QWidget* w) { return w && !w->isHidden(); }

// Ticks or unticks a box; a change acts as a click on it.
void setBox(QCheckBox* c, bool ticked) {
    if (c && c->isChecked() != ticked) c->setChecked(ticked);
}

// A filter label: "Yes" with the first 40 characters of the names it
// covers, or "No" and "Show All".
void setFilterLabel(QLabel* label, bool on, const QString& names) {
    if (!label) return;
    label->setText(on ? QStringLiteral("Yes") : QStringLiteral("No"));
    label->setToolTip(on ? names.left(40) + QStringLiteral("...") : QStringLiteral("Show All"));
}

// The names of a filter's records. A data access failure is no reason to
// stop showing the other filters: the label then shows no names.
QString namesOf(const std::function<QString()>& lookUp) {
    try {
        return lookUp();
    } catch (const std::exception&) {
        return QString();
    }
}

QList<double> columnWidths(const ListView& lv) {
    QList<double> widths;
    for (int i = 1; i <= lv.columnCount(); ++i) widths << lv.column(i)->width();
    return widths;
}

} // namespace

// Fits the report list's columns again when the list changes width (the
// window resized or maximized), as long as they are as the last fit left
// them: a column the user has dragged, or widths a saved report brought,
// stay as they are.
class ReportColumnRefit : public QObject {
public:
    ReportColumnRefit(ListView& lv, const ReportTable& table) : m_lv(lv), m_table(table) {
        lv.installEventFilter(this);
    }
    void fitted() {
        m_widths = columnWidths(m_lv);
        m_active = true;
    }
    void stop() { m_active = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &m_lv && e->type() == QEvent::Resize && m_active && m_lv.columnCount() > 0 &&
            columnWidths(m_lv) == m_widths) {
            FitReportColumns(m_lv, m_table);
            m_widths = columnWidths(m_lv);
        }
        return false;
    }

private:
    ListView& m_lv;
    const ReportTable& m_table;
    QList<double> m_widths;
    bool m_active = false;
};

ReportPage::ReportPage(IReportHost& host) : m_host(host), m_table(host.reportFilters().ReportTotalRows) {}
ReportPage::~ReportPage() = default;

clsCorvanta& ReportPage::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

QString ReportPage::ReportName(int n) {
    static const char* const names[] = {"Account Summary", "Monthly Cash Flow", "Account Transactions",
                                        "Budget Report", "Spending by Category", "Monthly Spending by Category",
                                        "Spending by Payee", "Monthly Spending by Payee", "Spending by Payment Type",
                                        "Investment Gains and Losses", "Investment Transactions"};
    return n >= 1 && n <= 11 ? QString::fromLatin1(names[n - 1]) : QString();
}

int ReportPage::selectedReport() const {
    const ListView* lv = m_host.controls().lvReports;
    const ListItem* it = lv && lv->count() > 0 ? lv->selectedItem() : nullptr;
    if (!it || !it->selected()) return 0;
    return reportNumberOfKey(it->key());
}

// ---------------------------------------------------------------- the page

void ReportPage::ReportsShow() {
    const ReportControls c = m_host.controls();
    m_host.resetForm();
    c.tbReport->show();
    c.lvReports->show();
    if (m_host.reportTabCount() == 3) {
        m_host.removeReportTab(3);
        c.fraReportsGraph->hide();
    }
    if (m_host.reportTabCount() == 2) {
        m_host.removeReportTab(2);
        c.lvReportSelect->hide();
    }
    m_host.sizeControls(c.fraReports);
    c.fraReports->show();
    c.fraReportsToolbar->show();
    QApplication::processEvents();
    LoadlvReports();
}

void ReportPage::LoadReportTab(int n) {
    const ReportControls c = m_host.controls();
    if (m_host.reportTabCount() == 1) m_host.addReportTab(QString());
    if (m_host.reportTabCount() == 2 && n < 11) m_host.addReportTab(QStringLiteral("Charts"));
    if (m_host.reportTabCount() == 3 && n > 10) m_host.removeReportTab(3);
    if (m_host.reportTabCount() == 3) m_host.setReportTabCaption(3, QStringLiteral("Charts"));
    // The marked row hands the report number to the run.
    ListView* lv = c.lvReports;
    ListItem* mark = nullptr;
    for (int i = 1; i <= lv->count(); ++i) {
        ListItem* it = lv->item(i);
        const bool mine = reportNumberOfKey(it->key()) == n;
        if (mine && !mark) mark = it;
        it->setSelected(mine);
    }
    if (mark) {
        lv->setSelectedItem(mark);
        mark->ensureVisible();
    }
    if (n >= 1 && n <= 11) m_host.setReportTabCaption(2, ReportName(n));
    m_host.selectReportTab(2);
    m_host.setStatusBar(m_host.reportTabCaption(2));
}

void ReportPage::LoadlvReports() {
    const ReportControls c = m_host.controls();
    const Busy busy(m_host);
    setBox(c.chkUnsetR, m_host.reportFilters().FilterDate);
    for (QWidget* w : std::initializer_list<QWidget*>{c.lblInvestmentFilter, c.lblKeywordFilter, c.lblTextFilter,
                                                      c.chkTransfers, c.chkDefaultCurrency, c.cmbCurrencyR})
        if (w) w->show();
    c.cmbCurrencyR->setEnabled(!c.chkDefaultCurrency->isChecked());
    const struct {
        QPushButton* button;
        const char* caption;
        const char* tip;
    } filters[] = {{c.cmdAddSchedule, "Investment Filter...", "Investment Filter"},
                   {c.cmdEditSchedule, "Keyword Filter...", "Keyword Filter"},
                   {c.cmdDelSchedule, "Text Filter...", "Search Text Filter"}};
    for (const auto& f : filters) {
        f.button->setEnabled(true);
        f.button->setText(QString::fromLatin1(f.caption));
        f.button->setToolTip(QString::fromLatin1(f.tip));
    }
    ListView* lv = c.lvReports;
    lv->beginUpdate();
    lv->clear();
    if (lv->columnCount() == 0) lv->addColumn(QString(), lv->widthTwips() * 0.99, lvwColumnLeft);
    // Its one column has no title: no empty header strip over the list.
    lv->setHeaderHidden(true);
    for (int pos = 1; pos <= 25; ++pos) {
        // Reports stand on the even rows from 4 to 24, in their number's order.
        const int n = pos >= 4 && pos % 2 == 0 ? (pos - 2) / 2 : 0;
        const QString key = QString::number(n) + QLatin1Char('*') + QString::number(pos);
        QString text;
        if (pos == 2) text = QStringLiteral("   Corvanta Reports");
        else if (n > 0) text = QStringLiteral("      ") + ReportName(n);
        ListItem* it = lv->addItem(key, text);
        if (pos == 2) it->setBold(true);
    }
    lv->endUpdate();
    lv->clearSelection();
    m_host.addHistory(QStringLiteral("LoadReport"));
}

void ReportPage::UpdateFilterStatus() {
    const ReportControls c = m_host.controls();
    ReportFilters& f = m_host.reportFilters();
    clsCorvanta& d = data();
    int set = 0;
    auto label = [&set](QLabel* l, bool on, const QString& names) {
        setFilterLabel(l, on, names);
        if (on) ++set;
    };
    label(c.lblAccountFilter, !f.FilterAccount.isEmpty(),
          f.FilterAccount.isEmpty() ? QString() : namesOf([&] { return d.GetAccountIN(f.FilterAccount); }));
    label(c.lblPayeeFilter, !f.FilterPayee.isEmpty(),
          f.FilterPayee.isEmpty() ? QString() : namesOf([&] { return d.GetPayeeIN(f.FilterPayee); }));
    label(c.lblCategoryFilter, !f.FilterCategory.isEmpty() || f.FilterCategoryParent == 1,
          f.FilterCategory.isEmpty() ? QString() : namesOf([&] { return d.GetCategoryIN(f.FilterCategory); }));
    QString invest =
        f.FilterInvestment.isEmpty() ? QString() : namesOf([&] { return d.GetInvestmentIN(f.FilterInvestment); });
    if (!f.FilterInvestmentAction.isEmpty())
        invest = invest.isEmpty() ? QStringLiteral("Action") : invest + QStringLiteral(" + Action");
    label(c.lblInvestmentFilter, !f.FilterInvestment.isEmpty() || !f.FilterInvestmentAction.isEmpty(), invest);
    label(c.lblKeywordFilter, !f.FilterKeyword.isEmpty(),
          f.FilterKeyword.isEmpty() ? QString() : namesOf([&] { return d.GetKeywordIN(f.FilterKeyword); }));
    label(c.lblTextFilter, !f.FilterText.isEmpty(), f.FilterText);

    const QStringList range = f.CustomDate.split(QLatin1Char('#'));
    if (range.size() >= 2) {
        const QDateTime start = CDate(range.at(0));
        const QDateTime end = CDate(range.at(1));
        if (start.isValid()) c.DTPickSRep->setDate(start.date());
        if (end.isValid()) c.DTPickERep->setDate(end.date());
    }
    setBox(c.chkUnsetR, f.FilterDate);
    if (f.FilterDate) ++set;
    c.cmdNoFilter->setEnabled(set > 0);
    if (!f.CustomCurr.trimmed().isEmpty()) {
        bool number = false;
        const int id = f.CustomCurr.trimmed().toInt(&number);
        if (number) c.cmbCurrencyR->setCurrentIndex(GetComboIndexByItemData(c.cmbCurrencyR, id));
        setBox(c.chkDefaultCurrency, false);
    } else {
        setBox(c.chkDefaultCurrency, true);
    }
}

// ---------------------------------------------------------------- report tab

ReportWidthsOwner ReportPage::widthsOwner() const {
    const ListView* lv = m_host.controls().lvReports;
    const bool any = lv && lv->count() > 0 && lv->selectedItem() && lv->selectedItem()->selected();
    return {any ? selectedReport() : m_host.reportFilters().CustomReport, m_widthsReport};
}

void ReportPage::AddReportHeader(const QString& names, const QString& types) {
    cv::AddReportHeader(*m_host.controls().lvReportSelect, names, types, m_host.reportFilters(), widthsOwner());
}

void ReportPage::SetReportColumnHeaders(bool record) {
    const ReportWidthsOwner owner = widthsOwner();
    cv::SetReportColumnHeaders(*m_host.controls().lvReportSelect, record, m_host.reportFilters(), owner);
    if (record && m_host.controls().lvReportSelect->columnCount() > 0) m_widthsReport = owner.shownReport;
}

ReportInputs ReportPage::reportInputs() const {
    const ReportControls c = m_host.controls();
    ReportInputs in;
    in.ticks = m_host.viewTicks();
    in.showClosedAccounts = mod::ShowClosedAccounts;
    in.includeInvestments = mod::IncludeInvestments;
    in.showTransfers = c.chkTransfers->isChecked();
    in.start = c.DTPickSRep->date();
    in.end = c.DTPickERep->date();
    in.currencyText = c.cmbCurrencyR->currentIndex() >= 0 ? c.cmbCurrencyR->currentText() : QString();
    in.useDefaultCurrency = c.chkDefaultCurrency->isChecked();
    return in;
}

void ReportPage::LoadlvReportSelect() {
    const ReportControls c = m_host.controls();
    const Busy busy(m_host);
    ListView* lv = c.lvReportSelect;
    lv->clear();
    lv->clearColumns();
    // The run reads the report number from the marked row of the report list.
    const int number = selectedReport();
    const ReportRunResult result = RunReport(number, m_host.reportFilters(), reportInputs(), m_table);
    // A generator that looked no further than a capped end date shows it.
    if (m_table.endDateCap().isValid()) c.DTPickERep->setDate(m_table.endDateCap());
    if (!m_table.columns().empty()) AddReportHeader(m_table.titleList(), m_table.typeList());
    m_host.fillReportList(m_table);
    // Columns a saved report keeps its own widths for stay as the user left
    // them; any other report's columns are fitted to the list's width.
    if (!m_refit || m_refitList != lv) {
        m_refit = std::make_unique<ReportColumnRefit>(*lv, m_table);
        m_refitList = lv;
    }
    if (!m_table.columns().empty() && !StoredWidthsApply(m_host.reportFilters(), widthsOwner())) {
        FitReportColumns(*lv, m_table);
        m_refit->fitted();
    } else {
        m_refit->stop();
    }
    if (result.dataRows < 1 && m_host.reportTabCount() == 3) {
        m_host.removeReportTab(3);
        lv->show();
        lv->raise();
    }
    // A failed run has shown its error; it is not recorded as a view.
    if (result.ok) m_host.addHistory(QStringLiteral("LoadReportSelected"));
}

void ReportPage::ReloadlvReportSelectColH() {
    const ListSortState& s = m_host.listSort();
    m_host.sortReportList(m_table, s.siRCol, s.sbROrder);
}

// ---------------------------------------------------------------- dialogs

void ReportPage::ShowFilterDialog(const QString& kind) {
    FrmFilter dialog(kind, m_host.reportFilters(), m_host.window());
    dialog.showModal();
}

void ReportPage::PickReportColumns() {
    ReportFilters& f = m_host.reportFilters();
    const QString kept = f.ColumnExclude;
    FrmColumns dialog(f, m_host.window());
    dialog.ReportColumns = f.ColumnExclude;
    dialog.showModal();
    if (shown(m_host.controls().lvReports) && f.ColumnExclude != kept) {
        f.ColumnWidths.clear();
        LoadlvReportSelect();
    }
}

void ReportPage::ShowCustomReports() {
    const ReportControls c = m_host.controls();
    ReportFilters& f = m_host.reportFilters();
    f.CustomCurr.clear();
    if (!c.chkDefaultCurrency->isChecked() && c.cmbCurrencyR->currentIndex() >= 0)
        f.CustomCurr = QString::number(c.cmbCurrencyR->currentData().toInt());
    FrmReport dialog(f, m_host.window());
    if (c.lvReports->count() > 0) dialog.def.RReport = short(selectedReport());
    SetReportColumnHeaders(true);
    ReportDefinition& d = dialog.def;
    d.RAccount = f.FilterAccount;
    d.RCategory = f.FilterCategory;
    d.RCategoryParent = f.FilterCategoryParent;
    d.RPayee = f.FilterPayee;
    d.RInvest = f.FilterInvestment;
    d.RInvestAction = f.FilterInvestmentAction;
    d.RKeyword = f.FilterKeyword;
    d.RText = f.FilterText;
    d.RColumns = f.ColumnExclude;
    d.RWidths = f.ColumnWidths;
    d.RCurrency = f.CustomCurr;
    if (f.FilterDate) {
        d.RDateStart = formatShortDate(c.DTPickSRep->date());
        d.RDateEnd = formatShortDate(c.DTPickERep->date());
    }
    dialog.showModal();
    LoadCustomReport();
}

// ---------------------------------------------------------------- charts

void ReportPage::chartFallback() {
    const ReportControls c = m_host.controls();
    if (m_host.reportTabCount() == 3) m_host.removeReportTab(3);
    c.fraReportsGraph->hide();
    c.lvReportSelect->show();
    c.lvReportSelect->raise();
    LoadlvReportSelect();
}

void ReportPage::LoadReportGraph() {
    const ReportControls c = m_host.controls();
    {
        const Busy busy(m_host);
        if (m_table.dataRowCount() <= 0) {
            // Only total rows (or none): nothing to draw. The run resets the
            // pointer and records its own view.
            if (m_host.reportTabCount() == 3) m_host.removeReportTab(3);
            c.fraReportsGraph->hide();
            c.lvReportSelect->show();
            c.lvReportSelect->raise();
            LoadlvReportSelect();
            return;
        }
    }
    bool drawn = false, notEnough = false;
    {
        const Busy busy(m_host);
        c.cmbChart->hide();
        c.fraReportsGraph->hide();
        const ListView* lv = c.lvReports;
        const ListItem* it = lv && lv->count() > 0 ? lv->selectedItem() : nullptr;
        try {
            // No report chosen in the list: there is no report to chart.
            if (!it || !it->selected()) throw std::runtime_error("no report chosen");
            const int number = reportNumberOfKey(it->key());
            c.mscGraph->reset();
            const ReportChart chart =
                number == 0 ? ReportChart() : BuildReportChart(number, m_table, c.cmbChart->currentIndex() > 0);
            if (chart.offersKind) c.cmbChart->show();
            if (chart.outcome == ReportChart::NotEnoughPoints) {
                notEnough = true;
            } else {
                c.mscGraph->setModel(chart.model);
                drawn = true;
            }
        } catch (const std::exception&) {
            // A chart that fails shows the report's rows instead, without a
            // message: the rows are what the user asked for.
        }
    }
    if (notEnough) MsgBox(chartNoPointsText(), vbOKOnly | vbInformation, chartNoPointsTitle());
    if (!drawn) {
        chartFallback();
        return;
    }
    c.fraReportsGraph->show();
    c.fraReportsGraph->raise();
    // The print button stands where the hidden combo is, or beside it.
    const QRect combo = c.cmbChart->geometry();
    const int left = c.cmbChart->isHidden() ? combo.left() : combo.left() + combo.width() + twipsToPixels(100);
    c.cmdPrintChart->move(left, c.cmdPrintChart->y());
    QApplication::processEvents();
    c.mscGraph->Refresh();
    QApplication::processEvents();
    m_host.addHistory(QStringLiteral("LoadReportChart"));
}

bool ReportPage::CopyChartToClipboard() {
    ChartControl* chart = m_host.controls().mscGraph;
    return chart && chart->EditCopy();
}

// ---------------------------------------------------------------- filters

void ReportPage::InvestmentFilter() {
    ShowFilterDialog(QStringLiteral("INVESTMENT"));
    const ReportControls c = m_host.controls();
    const ReportFilters& f = m_host.reportFilters();
    if (f.FilterInvestment.isEmpty() && f.FilterInvestmentAction.isEmpty()) {
        setFilterLabel(c.lblInvestmentFilter, false, QString());
    } else {
        QString description;
        if (!f.FilterInvestment.isEmpty())
            description = namesOf([&] { return data().GetInvestmentIN(f.FilterInvestment); });
        // The action is named only as such.
        if (!f.FilterInvestmentAction.isEmpty())
            description = description.isEmpty() ? QStringLiteral("Action") : description + QStringLiteral(" + Action");
        setFilterLabel(c.lblInvestmentFilter, true, description);
    }
    c.cmdNoFilter->setEnabled(true);
    LoadlvReportSelect();
}

void ReportPage::KeywordFilter() {
    ShowFilterDialog(QStringLiteral("KEYWORD"));
    const ReportControls c = m_host.controls();
    const ReportFilters& f = m_host.reportFilters();
    setFilterLabel(c.lblKeywordFilter, !f.FilterKeyword.isEmpty(),
                   f.FilterKeyword.isEmpty() ? QString()
                                             : namesOf([&] { return data().GetKeywordIN(f.FilterKeyword); }));
    c.cmdNoFilter->setEnabled(true);
    LoadlvReportSelect();
}

void ReportPage::TextFilter() {
    ReportFilters& f = m_host.reportFilters();
    // Cancel gives the empty text, which clears the filter.
    f.FilterText = InputBox(QStringLiteral("Please Enter Text Filter"), QStringLiteral("Filter by Text"), f.FilterText);
    const ReportControls c = m_host.controls();
    setFilterLabel(c.lblTextFilter, !f.FilterText.isEmpty(), f.FilterText);
    c.cmdNoFilter->setEnabled(true);
    LoadlvReportSelect();
}

void ReportPage::LoadCustomReport() {
    // The widths the dialog left belong to the report it leaves to show.
    m_widthsReport = m_host.reportFilters().CustomReport;
    UpdateFilterStatus();
    const int n = m_host.reportFilters().CustomReport;
    if (n > 0) {
        ReportsShow();
        LoadReportTab(n);
    }
}

} // namespace cv
