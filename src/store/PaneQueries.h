#pragma once
// The queries of the payees, categories and schedule panes and of the
// reminders beside the accounts. Each hands back a read-only recordset.
#include <QDate>
#include <QString>

#include "platform/db/Ado.h"

namespace cv::store {

// Every payee that is no investment, by name, with the number of
// transaction rows that use it (NoRecords).
db::RecordsetPtr GetPayeeList();
// Every category and sub-category (a category before its sub-categories),
// with its budget period (Period) and NoRecords.
db::RecordsetPtr GetCategoryList();

// What restricts the schedule list: closed accounts, a DateFrom range and
// comma lists of account, category and payee ids (empty: no filter).
struct ScheduleListFilter {
    bool showClosed = false;
    bool filterDate = false;
    QDate from;
    QDate to;
    QString accounts;
    QString categories;
    QString payees;
};
// The top-level schedules with the names the schedule pane shows, by
// DateFrom then ScheduleID. An id list that is not a comma list of ids is
// refused (thrown), never put into the SQL.
db::RecordsetPtr GetScheduleList(const ScheduleListFilter& filter);

// The top-level schedules that can fall due, by DateFrom then ScheduleID:
// of the account (Tfrtype 1) and the transfer schedules into it (Tfrtype
// 2); with the account 0 those of every account, each once (Tfrtype 1).
db::RecordsetPtr GetReminderSchedules(int accountId, bool showClosed);
// The earliest due date of an uncleared instance posted from a schedule
// (of the account; 0: of every account); invalid for none.
QDate GetEarliestUnclearedDue(int accountId, bool showClosed);

} // namespace cv::store
