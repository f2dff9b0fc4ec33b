#pragma once
// The reports page installed in the main window: the page's services on
// FrmMain (MainReportHost, with the dialog families the composition hands
// in) and the page built on them.
#include "reportframe/IReportHost.h"
#include "reportframe/ReportPage.h"

namespace cv {
class FrmMain;
}

namespace cv::shell {

class MainReportHost : public IReportHost {
public:
    MainReportHost(FrmMain& main, DialogFamilies& dialogs) : m_main(main), m_dialogs(dialogs) {}

    // ---- IReportHost
    ListSortState& listSort() override;
    ViewTicks viewTicks() const override;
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

private:
    FrmMain& m_main;
    DialogFamilies& m_dialogs;
};

class MainWindowReports : public MainReportHost, public ReportPage {
public:
    MainWindowReports(FrmMain& main, DialogFamilies& dialogs);
};

} // namespace cv::shell
