#pragma once
// The left panel the schedule list shares with the report page: its date
// range, the report filters it narrows the schedules by and its three
// buttons, seen from the schedule's side. The report page implements it.
#include <QDate>

#include "reports/ReportFilters.h"

namespace cv {

// The schedule list on the shared panel: while it shows, a change of the
// panel's dates or filters reloads it and the three buttons are its own.
class IPeriodBarUser {
public:
    virtual ~IPeriodBarUser() = default;
    enum class Button { Add, Edit, Delete };
    // The schedule list is on show.
    virtual bool periodUserShown() = 0;
    // The dates or the filters changed: the list is read again.
    virtual void periodChanged() = 0;
    virtual void periodButton(Button button) = 0;
};

class IPeriodBar {
public:
    virtual ~IPeriodBar() = default;
    // The start and end boxes.
    virtual QDate periodStart() const = 0;
    virtual QDate periodEnd() const = 0;
    // The dates apply (FilterDate) and the account, category and payee filters.
    virtual const ReportFilters& periodFilters() const = 0;
    // The panel in the schedule's shape: the "Set" box shows FilterDate
    // without its click, the report's own controls are hidden and the three
    // buttons carry the schedule's captions.
    virtual void showScheduleMode() = 0;
    // The Edit and Delete buttons follow whether the schedule list has rows.
    virtual void setScheduleButtons(bool enabled) = 0;
};

} // namespace cv
