#pragma once
// What the report page needs of the main window: the report state, the
// controls of the reports page, the tab strip over the report lists, the
// View menu's status ticks, the history and the status bar. The shell
// implements it on the main window.
#include <QString>

#include "common/ViewTicks.h"
#include "panes/ListSortState.h"
#include "reports/ReportFilters.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QWidget;

namespace cv {

class ChartControl;
class ListView;
class ReportTable;

// The controls of the reports page (names as designed).
struct ReportControls {
    ListView* lvReports = nullptr;
    ListView* lvReportSelect = nullptr;
    QWidget* tbReport = nullptr;
    QWidget* fraReports = nullptr;
    QWidget* fraReportsToolbar = nullptr;
    QWidget* fraReportsGraph = nullptr;
    QDateEdit* DTPickSRep = nullptr;
    QDateEdit* DTPickERep = nullptr;
    QCheckBox* chkUnsetR = nullptr;
    QCheckBox* chkTransfers = nullptr;
    QCheckBox* chkDefaultCurrency = nullptr;
    QComboBox* cmbCurrencyR = nullptr;
    // The schedule pane's three buttons, the report filters' while the page shows.
    QPushButton* cmdAddSchedule = nullptr;
    QPushButton* cmdEditSchedule = nullptr;
    QPushButton* cmdDelSchedule = nullptr;
    QPushButton* cmdNoFilter = nullptr;
    QLabel* lblAccountFilter = nullptr;
    QLabel* lblCategoryFilter = nullptr;
    QLabel* lblPayeeFilter = nullptr;
    QLabel* lblInvestmentFilter = nullptr;
    QLabel* lblKeywordFilter = nullptr;
    QLabel* lblTextFilter = nullptr;
    // The Charts tab: the chart, the pie/bar choice and the print button.
    ChartControl* mscGraph = nullptr;
    QComboBox* cmbChart = nullptr;
    QPushButton* cmdPrintChart = nullptr;
};

class IReportHost {
public:
    virtual ~IReportHost() = default;

    // ---- state kept by the main window
    virtual ReportFilters& reportFilters() = 0;
    virtual ListSortState& listSort() = 0;
    virtual ViewTicks viewTicks() const = 0;
    virtual ReportControls controls() = 0;

    // ---- the tab strip tbReport, tabs counted from 1; adding and
    // removing raise no click, selecting does (tab 2 runs the report)
    virtual int reportTabCount() const = 0;
    virtual void addReportTab(const QString& caption) = 0;
    virtual void removeReportTab(int index) = 0;
    virtual QString reportTabCaption(int index) const = 0;
    virtual void setReportTabCaption(int index, const QString& caption) = 0;
    virtual void selectReportTab(int index) = 0;

    // ---- the report list lvReportSelect: its rows from the report table,
    // and a header click's sort of the table with the header's mark
    virtual void fillReportList(const ReportTable& table) = 0;
    virtual void sortReportList(ReportTable& table, int column, bool descending) = 0;

    // ---- the window
    // Every pane hidden (ReSetForm); the left panel laid out (SizeControls).
    virtual void resetForm() = 0;
    virtual void sizeControls(QWidget* leftPanel) = 0;
    virtual void addHistory(const QString& viewName) = 0;
    virtual void setStatusBar(const QString& text) = 0;
    virtual void setBusy(bool busy) = 0;
    // The parent of the page's dialogs.
    virtual QWidget* window() = 0;
};

} // namespace cv
