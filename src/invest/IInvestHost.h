#pragma once
// What the investments pane needs of the main window: showing the pane,
// the navigation history, the hourglass, the status bar's progress, the
// lists' sort state, the report filters it shares with the report page,
// the report page's filter dialog and investment report, and the pop-up
// menus of its lists. The shell implements it on the main window.
#include <QString>

#include "panes/ListSortState.h"
#include "reports/ReportFilters.h"

class QWidget;

namespace cv {

class IInvestHost {
public:
    virtual ~IInvestHost() = default;

    // Hides every pane (ReSetForm), lays out and shows this one.
    virtual void showPane(QWidget* pane) = 0;
    virtual void addHistory(const QString& viewName) = 0;
    // Hourglass on / off over the main window.
    virtual void setBusy(bool busy) = 0;

    virtual ListSortState& listSort() = 0;
    // FilterInvestment and FilterInvestmentAction, shared with the reports.
    virtual ReportFilters& reportFilters() = 0;
    // The report page's filter dialog for a kind, modally.
    virtual void showFilterDialog(FilterKind kind) = 0;
    // Remove Filters becomes available.
    virtual void enableRemoveFilters() = 0;
    // The investment gains and losses report on the report page.
    virtual void showInvestmentReport() = 0;
    // The main window's pop-up menu "mnuInvest" or "mnuInvestTrans".
    virtual void popupMenu(const QString& menuName) = 0;

    // Status bar and its progress bar.
    virtual QString statusBarText() const = 0;
    virtual void setStatusBar(const QString& text) = 0;
    virtual void showProgress(int maximum) = 0;
    virtual void updateProgress(int value) = 0;
    virtual void hideProgress() = 0;
    virtual void setProgressMessage(const QString& text) = 0;
};

} // namespace cv
