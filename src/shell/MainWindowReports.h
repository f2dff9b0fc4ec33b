#pragma once
// The reports page installed in the main window: the main window's
// IReportPage, and the page's IReportHost on FrmMain.
#include <memory>

#include "panes/PaneInterfaces.h"
#include "reportframe/IReportHost.h"
#include "reportframe/ReportPage.h"

namespace cv {
class FrmMain;
}

namespace cv::shell {

class MainWindowReports : public IReportPage, public IReportHost {
public:
    explicit MainWindowReports(FrmMain& main);
    ~MainWindowReports() override;

    ReportPage& page() { return *m_page; }

    // ---- IReportPage
    void ReportsShow() override;
    void LoadReportTab(int reportNumber) override;
    void LoadlvReportSelect() override;
    void UpdateFilterStatus() override;
    void ShowCustomReports() override;
    void PickReportColumns() override;
    void ReloadlvReportSelectColH() override;
    void ShowFilterDialog(const QString& kind) override;
    void LoadReportGraph() override;
    void CopyChartToClipboard() override;
    void InvestmentFilter() override;
    void KeywordFilter() override;
    void TextFilter() override;

    // ---- IReportHost
    ReportFilters& reportFilters() override;
    ListSortState& listSort() override;
    ViewTicks viewTicks() const override;
    ReportControls controls() override;
    int reportTabCount() const override;
    void addReportTab(const QString& caption) override;
    void removeReportTab(int index) override;
    QString reportTabCaption(int index) const override;
    void setReportTabCaption(int index, const QString& caption) override;
    void selectReportTab(int index) override;
    void fillReportList(const ReportTable& table) override;
    void sortReportList(ReportTable& table, int column, bool descending) override;
    void resetForm() override;
    void sizeControls(QWidget* leftPanel) override;
    void addHistory(const QString& viewName) override;
    void setStatusBar(const QString& text) override;
    void setBusy(bool busy) override;
    QWidget* window() override;

private:
    FrmMain& m;
    std::unique_ptr<ReportPage> m_page;
};

} // namespace cv::shell
