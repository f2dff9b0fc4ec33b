#pragma once
// The reports page installed in the main window: the page's services on
// FrmMain (MainReportHost, which also hands the shared panel's changes to
// the window's schedule pane) and the page built on them.
#include "panes/PeriodBar.h"
#include "reportframe/IReportHost.h"
#include "reportframe/ReportPage.h"

namespace cv {
class FrmMain;
}

namespace cv::shell {

class MainReportHost : public IReportHost, public IPeriodBarUser {
public:
    explicit MainReportHost(FrmMain& main) : m_main(main) {}

    // ---- IReportHost
    ListSortState& listSort() override;
    ViewTicks viewTicks() const override;
    void fillReportList(ListView& list, const ReportTable& table) override;
    void sortReportList(ListView& list, ReportTable& table, int column, bool descending) override;
    QWidget* clientArea() override;
    QWidget* listFrame() override;
    void resetForm() override;
    void sizeControls(QWidget* leftPanel) override;
    void addHistory(const QString& viewName) override;
    void skipHistory() override;
    void setStatusBar(const QString& text) override;
    void setBusy(bool busy) override;
    QWidget* window() override;
    ITransactionEntry& transactionEntry() override;
    IInvestDialogs& investDialogs() override;

    // ---- IPeriodBarUser: the window's schedule pane
    bool periodUserShown() override;
    void periodChanged() override;
    void periodButton(Button button) override;

private:
    FrmMain& m_main;
};

class MainWindowReports : public MainReportHost, public ReportPage {
public:
    explicit MainWindowReports(FrmMain& main);
};

} // namespace cv::shell
