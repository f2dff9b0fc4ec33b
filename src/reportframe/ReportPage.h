#pragma once
// The reports page of the main window: the list of the eleven reports, the
// report tab and its columns, the filter status beside them, and the
// filter, column and custom report dialogs it opens. It reaches the main
// window only through IReportHost.
#include <QString>

#include <memory>

#include "reportframe/IReportHost.h"
#include "reportframe/ReportHeaders.h"
#include "reports/ReportConditions.h"
#include "reports/ReportTable.h"

namespace cv {

class clsCorvanta;
class ReportColumnRefit;

class ReportPage {
public:
    explicit ReportPage(IReportHost& host);
    ~ReportPage();

    // The name of report n (1 to 11) as the list and its tab show it.
    static QString ReportName(int n);

    // ---- the page
    void ReportsShow();
    void LoadReportTab(int reportNumber);
    void LoadlvReports();
    void UpdateFilterStatus();

    // ---- the report tab
    void LoadlvReportSelect();
    void ReloadlvReportSelectColH();

    // ---- the Charts tab
    // Draws the chart of the report chosen in the report list from the
    // report's data rows; a report without rows, with nothing to draw or
    // whose chart fails is shown again as rows instead.
    void LoadReportGraph();
    // The chart's picture to the clipboard (printing); false when none.
    bool CopyChartToClipboard();
    void AddReportHeader(const QString& names, const QString& types);
    void SetReportColumnHeaders(bool record);

    // ---- the dialogs
    void ShowFilterDialog(const QString& kind);
    void PickReportColumns();
    void ShowCustomReports();
    void LoadCustomReport();

    // ---- the investment, keyword and text filters of the page
    void InvestmentFilter();
    void KeywordFilter();
    void TextFilter();

    // What the page's controls and the options give a run.
    ReportInputs reportInputs() const;
    // The table of the report last run.
    const ReportTable& table() const { return m_table; }

    // The report number of the selected row of the report list (0 for a
    // heading, a blank row or no selection).
    int selectedReport() const;

private:
    ReportWidthsOwner widthsOwner() const;
    // The chart cannot be drawn: the report's rows again, without the Charts tab.
    void chartFallback();
    clsCorvanta& data();

    IReportHost& m_host;
    ReportTable m_table;
    std::unique_ptr<clsCorvanta> m_data;
    // The report the stored column widths were recorded on.
    int m_widthsReport = 0;
    // Fits the report list's columns to its width again when it changes.
    std::unique_ptr<ReportColumnRefit> m_refit;
    const ListView* m_refitList = nullptr;
};

} // namespace cv
