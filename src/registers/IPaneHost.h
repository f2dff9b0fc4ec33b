#pragma once
// What the payees, categories and schedule panes need of the main window
// beyond IRegisterHost: the frame their lists stand in, the area of their left
// panels, the commands and report page their buttons run, the pop-up menus
// and dialogs.
#include <QList>
#include <QString>

#include "panes/DialogInterfaces.h"
#include "panes/ListSortState.h"
#include "panes/PaneInterfaces.h"

class QWidget;

namespace cv {

class IPaneHost {
public:
    virtual ~IPaneHost() = default;
    // The frame the panes' lists stand in (their parent).
    virtual QWidget* listFrame() = 0;
    // The area the panes' own left panels stand in, beside the list frame
    // (their parent).
    virtual QWidget* panelArea() = 0;
    // Hides every pane (ReSetForm), shows the pane's widgets (its list first;
    // for the schedule also its calendar bar and calendar), lays the window
    // out with the left panel of that name ("fraPayee", "fraCategory",
    // "fraReports") and shows the panel.
    virtual void showListPane(const QList<QWidget*>& widgets, const QString& panelName) = 0;
    // The schedule's calendar was shown or hidden from its bar: the choice is
    // kept for the next start and the window laid out again with the left
    // panel of that name.
    virtual void calendarToggled(bool shown, const QString& panelName) = 0;
    virtual ListSortState& listSort() = 0;
    // Shows one of the window's pop-up menus ("mnuPayee", "mnuCat", "mnuSch").
    virtual void popupMenu(const QString& name) = 0;
    virtual IPayeeCategoryDialogs& payeeCategoryDialogs() = 0;
    // The payees and categories commands as the window runs them: the panes'
    // buttons take the road of the menus.
    virtual IPayeePanes& payeeCommands() = 0;
    // The report page, which the panes' report buttons open.
    virtual IReportPage& reportPage() = 0;
};

} // namespace cv
