// The tab strip of the reports page: a tab
// click brings its list (or the chart) to the front, loads it and records
// the view.
#include "shell/FrmMain.h"

#include "shell/CommandGuard.h"

namespace cv {

void FrmMain::wireTabStrips() {
    connect(tbReport, &shell::TabStrip::Click, this, [this] { shell::guarded([this] { tbReportClick(); }); });
}

void FrmMain::tbReportClick() {
    if (tbReport->selectedIndex() == 1) {
        lvReports->show();
        lvReports->raise();
        AddHistory(QStringLiteral("LoadReport"));
    }
    if (tbReport->selectedIndex() == 2) {
        lvReportSelect->show();
        lvReportSelect->raise();
        m_reports->LoadlvReportSelect();
    }
    if (tbReport->selectedIndex() == 3) {
        fraReportsGraph->show();
        lvReportSelect->hide();
        lvReports->hide();
        if (cmbChart->currentIndex() != 0) {
            cmbChart->setCurrentIndex(0);
            cmbChartClick();
        }
        m_reports->LoadReportGraph();
    }
}

} // namespace cv
