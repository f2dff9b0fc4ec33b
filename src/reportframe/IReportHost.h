#pragma once
// What the report page needs of the main window: the client area and list
// frame, hiding panes and layout, sort state, View ticks, history, status
// bar, hourglass and transaction dialogs.
#include <QString>

#include "common/ViewTicks.h"
#include "panes/DialogInterfaces.h"
#include "panes/ListSortState.h"

class QWidget;

namespace cv {

class IReportHost {
public:
    virtual ~IReportHost() = default;

    virtual ListSortState& listSort() = 0;
    virtual ViewTicks viewTicks() const = 0;

    // ---- the window
    // The client area the page's left panel stands in, and the frame of
    // the lists its tabs, lists and chart stand in.
    virtual QWidget* clientArea() = 0;
    virtual QWidget* listFrame() = 0;
    // Every pane hidden (ReSetForm); the window laid out with this left panel (SizeControls).
    virtual void resetForm() = 0;
    virtual void sizeControls(QWidget* leftPanel) = 0;
    // Records a view for Back and Forward; the next view is not recorded.
    virtual void addHistory(const QString& viewName) = 0;
    virtual void skipHistory() = 0;
    virtual void setStatusBar(const QString& text) = 0;
    virtual void setBusy(bool busy) = 0;
    // The parent of the page's dialogs.
    virtual QWidget* window() = 0;
    // The dialogs a double click on a report row opens its transaction in.
    virtual ITransactionEntry& transactionEntry() = 0;
    virtual IInvestDialogs& investDialogs() = 0;
};

} // namespace cv
