#pragma once
// A main window stand-in for the investments pane: keeps the sort state and
// the report filters, and records what the pane asks of it.
#include <QStringList>
#include <QWidget>

#include <functional>

#include "invest/IInvestHost.h"

namespace cvtest {

class InvestTestHost : public cv::IInvestHost {
public:
    cv::ListSortState sort;
    cv::ReportFilters filters;
    QStringList history;
    QStringList calls;
    QString status;
    int busyDepth = 0;
    QList<int> progress;
    // What the filter dialog does when it is "accepted".
    std::function<void(cv::ReportFilters&)> filterDialog;

    void showPane(QWidget* pane) override {
        calls << QStringLiteral("showPane");
        pane->show();
    }
    void addHistory(const QString& v) override { history << v; }
    void setBusy(bool b) override { busyDepth += b ? 1 : -1; }
    cv::ListSortState& listSort() override { return sort; }
    cv::ReportFilters& reportFilters() override { return filters; }
    void showFilterDialog(cv::FilterKind kind) override {
        calls << QStringLiteral("filter ") + cv::filterKindWord(kind);
        if (filterDialog) filterDialog(filters);
    }
    void enableRemoveFilters() override { calls << QStringLiteral("enableRemoveFilters"); }
    void showInvestmentReport() override { calls << QStringLiteral("report 10"); }
    void popupMenu(const QString& name) override { calls << QStringLiteral("popup ") + name; }
    QString statusBarText() const override { return status; }
    void setStatusBar(const QString& t) override { status = t; }
    void showProgress(int m) override { calls << QStringLiteral("progress %1").arg(m); }
    void updateProgress(int v) override { progress << v; }
    void hideProgress() override { calls << QStringLiteral("hideProgress"); }
    void setProgressMessage(const QString& t) override { calls << t; }
};

} // namespace cvtest
