#pragma once
// The part of the report page a recording double does not record: a page
// that holds its filters, keeps no snapshot and draws nothing.
#include "panes/PaneInterfaces.h"
#include "reports/ReportFilters.h"

namespace cvtest {

class QuietReportPageState : public cv::IReportPage {
public:
    cv::ReportFilters pageFilters;
    cv::ReportFilters& reportFilters() override { return pageFilters; }
    void LoadPage(const QDate&, const QDate&, bool) override {}
    cv::ReportSnapshot takeSnapshot() override { return {}; }
    void restoreSnapshot(const cv::ReportSnapshot&) override {}
    void hidePane() override {}
    void layoutPane(double, double) override {}
    void viewTicksChanged() override {}
    void enableRemoveFilters() override {}
    cv::ListView* paneList(cv::ListCode) override { return nullptr; }
    int selectedTab() const override { return 0; }
    QString tabCaption(int) const override { return QString(); }
    void selectTab(int) override {}
    bool chartShown() const override { return false; }
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
    void dataFileChanged() override {}
};

} // namespace cvtest
