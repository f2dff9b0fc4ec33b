#pragma once
// The reports page: its controls and report state, the report list, tab,
// chart, filter status and drill-down (ReportDrillDown.cpp, with the filter
// handlers), and the dialogs it opens. It shares its left panel with the
// schedule list and sees the window via IReportHost.
#include <QString>

class QTimer;

#include <functional>
#include <memory>

#include "panes/PaneInterfaces.h"
#include "panes/PeriodBar.h"
#include "reportframe/IReportHost.h"
#include "reportframe/ReportHeaders.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportTable.h"

class QLabel;

namespace cv {

class clsCorvanta;
class ListItem;
class ReportColumnRefit;
class ReportPanel;
enum class ReportDrillDown;

class ReportPage : public IReportPage, public IPeriodBar {
public:
    // The page's controls are built at once, in the host's client area and list frame.
    explicit ReportPage(IReportHost& host);
    ~ReportPage() override;

    // The name of report n (1 to 11) as the list and its tab show it.
    static QString ReportName(int n);

    ReportPanel& panel() { return *m_panel; }
    // The schedule list that shares the left panel (nullptr: none).
    void setPeriodUser(IPeriodBarUser* user) { m_periodUser = user; }

    // ---- IReportPage
    void ReportsShow() override;
    void LoadReportTab(int reportNumber) override;
    void LoadlvReportSelect() override;
    // Draws the chart of the report chosen in the report list from the
    // report's data rows; a report without rows, with nothing to draw or
    // whose chart fails is shown again as rows instead.
    void LoadReportGraph() override;
    void UpdateFilterStatus() override;
    void ShowCustomReports() override;
    void PickReportColumns() override;
    void ReloadlvReportSelectColH() override;
    // The chart's picture to the clipboard (printing); false when none.
    bool CopyChartToClipboard() override;
    void ShowFilterDialog(FilterKind kind) override;
    void InvestmentFilter() override;
    void KeywordFilter() override;
    void TextFilter() override;
    ReportFilters& reportFilters() override { return m_filters; }
    void LoadPage(const QDate& start, const QDate& end, bool dateApplied) override;
    ReportSnapshot takeSnapshot() override;
    void restoreSnapshot(const ReportSnapshot& snapshot) override;
    void hidePane() override;
    void layoutPane(double frameWidth, double frameHeight) override;
    void viewTicksChanged() override;
    void enableRemoveFilters() override;
    ListView* paneList(ListCode code) override;
    int selectedTab() const override;
    QString tabCaption(int index1) const override;
    void selectTab(int index1) override;
    bool chartShown() const override;
    bool refreshShown() override;
    PrintedList printedList() override;
    void dataFileChanged() override;

    // ---- IPeriodBar
    QDate periodStart() const override;
    QDate periodEnd() const override;
    const ReportFilters& periodFilters() const override { return m_filters; }
    void showScheduleMode() override;
    void setScheduleButtons(bool enabled) override;

    // ---- the page
    void LoadlvReports();
    void AddReportHeader(const QString& names, const QString& types);
    void SetReportColumnHeaders(bool record);
    void LoadCustomReport();

    // ---- the left panel's controls and the tab strip
    void chkUnsetRClick();
    void cmdApplyDateRepClick();
    // The account, category and payee filter buttons.
    void FilterButtonClick(FilterKind kind);
    void cmdNoFilterClick();
    void chkDefaultCurrencyClick();
    void cmbCurrencyRLostFocus();
    void cmbChartClick();
    void cmdPrintChartClick();
    void tbReportClick();

    // ---- the report lists under the mouse
    void lvReportsDblClick();
    void lvReportsItemClick();
    void lvReportSelectColumnClick(int column1);
    // The report drill-down: a row of a summary report narrows the filters
    // to it and opens the report of its transactions, as the report's
    // catalogue entry says.
    void lvReportSelectClick();
    // A transaction row opens its transaction (a split item its parent).
    void lvReportSelectDblClick();
    // The drill-down of the row clicked, once no double click came.
    void clickWaitOver();
    // The number of the report whose rows the report list holds (0: none yet).
    int shownReport() const { return m_shownReport; }

    // What the page's controls and the options give a run.
    ReportInputs reportInputs() const;
    // The table of the report last run.
    const ReportTable& table() const { return m_table; }

    // The report number of the selected row of the report list (0 for a
    // heading, a blank row or no selection).
    int selectedReport() const;

private:
    void wire();
    ReportWidthsOwner widthsOwner() const;
    // The chart cannot be drawn: the report's rows again, without the Charts tab.
    void chartFallback();
    // The schedule list is on show (it then takes the panel's changes).
    bool scheduleShown() const;
    // The list on show read again after a change of dates or filters.
    void reloadShown();
    // The report page's tab strip is on show, whichever of its tabs is chosen.
    bool reportTabsShown() const;
    // The report run again after a change of dates, filters or options: its
    // rows and, while the Charts tab is chosen, its chart, so that what the
    // page shows belongs to the dates and filters it shows.
    void runReportAgain();
    // A control's handler (a click, a tick, a focus change, a tab, a row of
    // a list, the drill-down's timer): run now, or, while a report run or
    // other work is on the stack, once that has returned; never inside it.
    // A run's message box (a rate that cannot be had, an error) takes the
    // focus and lets timers in: what they ask for waits for the run's end.
    void handle(std::function<void()> fn);
    // True while a report run is on the stack: the run asked for now is
    // held, and the report runs again once, after the run on the stack
    // (rows and, while the Charts tab is chosen, the chart).
    bool holdRun();
    // The report page's lists or chart are on show.
    bool reportShown() const;
    clsCorvanta& data();
    // The report list's selected row with a key; nullptr for none.
    ListItem* selectedReportRow() const;
    // Narrows the filters to the record of a row's id and opens the report
    // of its transactions.
    void drillDown(ReportDrillDown kind, const QString& id);
    // The names of a filter's records; empty when they cannot be read.
    static QString namesOf(const std::function<QString()>& lookUp);

    IReportHost& m_host;
    ReportFilters m_filters;
    ReportPanel* m_panel = nullptr;
    IPeriodBarUser* m_periodUser = nullptr;
    ReportTable m_table;
    std::unique_ptr<clsCorvanta> m_data;
    // The report the stored column widths were recorded on.
    int m_widthsReport = 0;
    // The report the report list's rows come from.
    int m_shownReport = 0;
    // A chart that could not be drawn shows the rows again without its tab.
    bool m_chartRefused = false;
    // Fits the report list's columns to its width again when it changes.
    std::unique_ptr<ReportColumnRefit> m_refit;
    const ListView* m_refitList = nullptr;
    // A click on a row that a double click also opens drills down only once
    // the double-click interval has passed: the drill-down runs the report
    // again, and the double click would find its row gone. The key of the
    // row clicked.
    QTimer* m_clickWait = nullptr;
    QString m_clickKey;
    // The report runs (rows or chart) on the stack, and whether a run asked
    // for meanwhile waits for their end.
    int m_runDepth = 0;
    bool m_runHeld = false;
    // The report currency the rows on show were run in ("": the currencies
    // of the accounts): leaving the currency box on it runs nothing.
    QString m_ranCurrency;
};

// A filter label: "Yes" with the first 40 characters of the names it covers
// as its tool tip, or "No" and "Show All". `setTip` false leaves the tool
// tip of a label that is set as it was.
void setFilterLabel(QLabel* label, bool on, const QString& names, bool setTip = true);

} // namespace cv
