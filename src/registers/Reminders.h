#pragma once
// The reminders below the accounts list: day by day, the dates on which
// scheduled transactions fall due within the look-ahead window (from today,
// or earlier with the overdue option), overdue ones in red under "Overdue
// Items", the others under "Future Items"; for the selected account or for
// all. A reminder opens the instance already posted for its date, else the
// schedule.
#include <QDate>
#include <QObject>

#include "registers/IRegisterHost.h"
#include "store/clsCorvanta.h"

class QPushButton;

namespace cv {

class ListView;

// The look-ahead in days of a ReminderAdvance code (0: no reminders).
int ReminderLookAheadDays(int reminderAdvance);

// The first day of the window: today, or with the overdue option the
// earliest uncleared posted due date (invalid: none) within bounds.
QDate ReminderWindowStart(const QDate& today, int lookAheadDays, bool showOverdue, const QDate& earliestUncleared);

class Reminders : public QObject {
    Q_OBJECT
public:
    Reminders(IRegisterHost& host, ListView& list, QPushButton* cmdEditReminder);

    // Refills the list for the account (0: every account); nothing happens
    // while ReminderAdvance is 0.
    void LoadlvReminder(int accountId);
    // Opens the selected reminder, then reloads for the account and
    // selects the same row again.
    void ShowReminderItem(int accountId);
    // A row click: only reminder rows stay selected and enable the button.
    void onItemClick();

private:
    IRegisterHost& m_host;
    ListView& m_list;
    QPushButton* m_cmdEdit;
    clsCorvanta m_data;
};

} // namespace cv
