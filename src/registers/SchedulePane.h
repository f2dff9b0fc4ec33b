#pragma once
// The schedule pane: one row per scheduled transaction (split items
// never), under the report page's date range and account, category and
// payee filters, with the month calendar beside it marking the selected
// schedule's due dates; and its commands (add, edit, delete).
#include <QFrame>

#include "panes/PeriodBar.h"
#include "registers/ListPane.h"
#include "store/clsCorvanta.h"

namespace cv {

class ListItem;
class ucCalendar;

class SchedulePane : public ListPane, public IPeriodBarUser {
    Q_OBJECT
public:
    SchedulePane(IRegisterHost& host, IPaneHost& panes);

    // Puts the report frame into schedule mode and refills the list;
    // records the view "LoadSchedule".
    void LoadlvSchedule();
    void ScheduleShow();
    void ScheduleAdd();
    void ScheduleEdit();
    void ScheduleDelete();
    void ReloadlvScheduleColH();
    // A row click: the Edit and Delete buttons, and the calendar marks the
    // selected schedule's due dates.
    void onItemClick() override;
    // A row's tool tip: the payee (or destination account), and " | " and
    // the description when it has one.
    static QString ScheduleToolTip(const ListItem& row);
    // The left panel the list shares with the report page: its dates,
    // filters and buttons.
    void setPeriodBar(IPeriodBar* bar) { m_bar = bar; }

    // ---- IPeriodBarUser: the shared panel's changes and buttons while the
    // list shows
    bool periodUserShown() override;
    void periodChanged() override { LoadlvSchedule(); }
    void periodButton(Button button) override;

    // The month calendar beside the list, and the bar between them whose
    // click hides or shows the calendar.
    ucCalendar* calendar() const { return m_calendar; }
    QFrame* calendarBar() const { return m_split; }
    void pSplitClick();
    // Lays out the list, the bar and the calendar (when shown) in a list
    // frame of that size, in twips.
    void layoutPane(double W, double H);
    // Hides the list, the bar and the calendar.
    void hidePane();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showPane() override { ScheduleShow(); }
    void editSelectedRow() override { ScheduleEdit(); }
    void deleteSelectedRows() override { ScheduleDelete(); }
    QList<QWidget*> shownWidgets() const override;
    void openEditor(DialogMode mode, int id) override;
    void deleteRecord(int id) override;
    void addColumns() override;
    // The schedules under the report page's dates and filters.
    db::RecordsetPtr query() override;
    void addRow(const db::Recordset& rs) override;
    // The Edit and Delete buttons are the shared panel's.
    void setEditButtons(bool enabled) override;

private:
    void setScheduleMode();
    clsCorvanta m_data;
    IPeriodBar* m_bar = nullptr;
    ucCalendar* m_calendar = nullptr;
    QFrame* m_split = nullptr;
};

} // namespace cv
