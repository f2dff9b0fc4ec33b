#pragma once
// The report page's state while the main window lives: the filters the
// filter dialogs set, the report date range switch, the chosen report and
// the custom report's columns, dates and currency. The main window keeps
// one and hands it to the panes that read or set it; Back and Forward
// record and restore it with each report view.
#include <QString>

namespace cv {

struct ReportFilters {
    // The filters: comma-separated id lists ("" shows all) and texts.
    QString FilterAccount, FilterCategory, FilterPayee, FilterInvestment,
        FilterInvestmentAction = QStringLiteral("0"), FilterKeyword, FilterText, FilterPayment;
    // 1: the category filter takes the parents' sub-categories too.
    short FilterCategoryParent = 0;
    // The report's date range is applied (the report panel's Set box).
    bool FilterDate = false;
    // The shown report (its number; 0 none) and a custom report's state.
    short CustomReport = 0;
    QString ColumnExclude, ColumnWidths, CustomReportName, CustomDate, CustomCurr;
};

} // namespace cv
