/*
 * Fills the reminder list and reacts to clicks on it. LoadlvReminder fixes a window of days, reads
 * the schedules, collects the due days of each one and then walks the window day by day to write
 * the rows. Each row carries its schedule id in the key and its day in the tag; ShowReminderItem
 * and onItemClick rely on these to find the posted transaction and to tell reminders from
 * headings, whose id is 0.
 */
#include "registers/Reminders.h"

#include <QColor>
#include <QPushButton>

#include <exception>
#include <set>
#include <vector>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {


// One schedule with its texts ready for display. As due is a set, a day found both among the
// posted transactions and in the computed dates gives one row.
struct ReminderSchedule {
    int id = 0;
    QString party;
    QString description;
    QString amount;
    std::set<QDate> due;   // the marked days of the window
};

// Counts calendar months and ignores the day: 31 January to 1 February is 1, and so is 1 January
// to 28 February.
int monthsBetween(const QDate& from, const QDate& to) {
    return (to.year() - from.year()) * 12 + to.month() - from.month();
}

} // namespace

// The codes don't rise evenly: 5 gives 28 days and 6 gives 90. A code outside 0 to 6 counts as one
// week.
int ReminderLookAheadDays(int reminderAdvance) {
    switch (reminderAdvance) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 7;
    case 3: return 14;
    case 4: return 21;
    case 5: return 28;
    case 6: return 90;
    default: return 7;
    }
}

// Example with today 15 June and 7 days ahead, so the window ends on 22 June. Without an uncleared
// date the start is 12 June, and likewise when that date lies after 22 June. 2 February is four
// calendar months back and is cut to 15 March. 1 March is only three back and stays, although it
// is earlier than that cut.
QDate ReminderWindowStart(const QDate& today, int lookAheadDays, bool showOverdue, const QDate& earliestUncleared) {
    if (!showOverdue) return today;
    const QDate end = today.addDays(lookAheadDays);
    QDate start = today.addDays(-3);
    if (earliestUncleared.isValid()) {
        start = earliestUncleared;
        if (end < start) start = today.addDays(-3);
        else if (monthsBetween(start, today) > 3) start = today.addMonths(-3);
    }
    return start;
}

Reminders::Reminders(IRegisterHost& host, ListView& list, QPushButton* cmdEditReminder)
    : m_host(host), m_list(list), m_cmdEdit(cmdEditReminder) {}

// With ReminderAdvance at 0 it returns before the list is cleared, so rows already there stay.
void Reminders::LoadlvReminder(int accountId) {
    if (mod::ReminderAdvance == 0) return;
    m_host.setBusy(true);
    int counter = 0;
    // The running number keeps keys unique when a schedule falls due on several days: schedule 12
    // may give 12*7 and 12*9. Headings and blank rows pass id 0.
    auto add = [&](int id, const QString& first) {
        ++counter;
        ListItem* it = m_list.addItem(QString::number(id) + QStringLiteral("*") + QString::number(counter), first);
        for (int k = 1; k <= 3; ++k) it->setSubItem(k, QStringLiteral(" "));
        return it;
    };
    auto heading = [&](const QString& caption) {
        add(0, QString());
        add(0, QStringLiteral("   ") + caption)->setBold(true);
        add(0, QString());
    };
    try {
        const int days = ReminderLookAheadDays(mod::ReminderAdvance);
        m_list.clear();
        if (m_list.columnCount() == 0) {
            const double w = m_list.widthTwips();
            m_list.addColumn(QString(), w / 6);
            m_list.addColumn(QString(), w / 5);
            m_list.addColumn(QString(), w / 6);
            m_list.addColumn(QString(), w / 6, lvwColumnRight);
        }
        int band = 0;
        SetListViewStyle(m_list, band, true);
        add(0, QString());
        add(0, QStringLiteral("   Reminders"))->setBold(true);

        // Dates are compared as dates throughout, never as regional texts.
        const QDate today = cv::today();
        const QDate end = today.addDays(days);
        // The earliest uncleared date is queried only with the overdue option; otherwise an
        // invalid date stands for none.
        const QDate start =
            ReminderWindowStart(today, days, mod::ShowOverdue,
                                mod::ShowOverdue ? store::GetEarliestUnclearedDue(accountId, mod::ShowClosedAccounts)
                                                 : QDate());

        // The schedules are read into memory first, so this recordset is released before the due
        // days are worked out with further queries per schedule.
        std::vector<ReminderSchedule> schedules;
        {
            db::RecordsetPtr rs = store::GetReminderSchedules(accountId, mod::ShowClosedAccounts);
            for (; !rs->Eof(); rs->MoveNext()) {
                ReminderSchedule s;
                s.id = rs->value(QStringLiteral("ScheduleID")).toInt();
                const int transfer = rs->value(QStringLiteral("TfrAccountID")).toInt();
                s.party = transfer != 0
                              ? m_data.GetTransferAccount(s.id, rs->value(QStringLiteral("Tfrtype")).toInt())
                              : db::nullableText(rs->value(QStringLiteral("Payee")));
                s.description = db::nullableText(rs->value(QStringLiteral("sDes")));
                // With account 0 no side of a transfer is the chosen one and the stored sign
                // stays. For the receiving account a stored -50 is shown as 50.
                double amount = rs->value(QStringLiteral("Amount")).toDouble();
                // A transfer into the chosen account is money coming in.
                if (accountId != 0 && transfer == accountId) amount = -amount;
                s.amount = FormatRegionalNumber(amount);
                schedules.push_back(std::move(s));
            }
        }

        // The due days come from two sources: posted transactions not yet cleared, and the dates
        // computed from the schedule up to the end of the window.
        for (ReminderSchedule& s : schedules) {
            QStringList dueDates;
            m_data.GetScheduleArray(s.id, dueDates, end);
            bool anyPosted = false;
            std::set<QDate> uncleared;
            {
                db::RecordsetPtr posted = m_data.GetTransactionBySchedule(s.id);
                for (; !posted->Eof(); posted->MoveNext()) {
                    // Set before the cleared ones are skipped, so a schedule whose posted
                    // transactions are all cleared still counts as posted below.
                    anyPosted = true;
                    if (posted->value(QStringLiteral("BankChk")).toInt() != 0) continue;
                    const QDate d = store::variantDate(posted->value(QStringLiteral("ScheduleDate"))).date();
                    if (!d.isValid()) continue;
                    uncleared.insert(d);
                    if (d >= start && d <= end) s.due.insert(d);
                }
            }
            // An empty or unreadable entry ends the list. Stopping at the first day past the end
            // relies on ascending dates; days before the start are only skipped.
            for (const QString& t : dueDates) {
                if (t.isEmpty()) break;
                const QDate d = store::parseDateText(t).date();
                if (!d.isValid() || d > end) break;
                if (d < start) continue;
                // Nothing posted yet: the schedule reminds of nothing.
                if (anyPosted && !uncleared.count(d)) s.due.insert(d);
            }
        }

        bool overdueHeading = false, futureHeading = false;
        const QColor red(255, 0, 0);
        // Walking by day sorts the rows by date across all schedules. Overdue days come first, so
        // each heading is needed only once. Today itself counts as a future item.
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            for (const ReminderSchedule& s : schedules) {
                if (!s.due.count(day)) continue;
                const bool overdue = day < today;
                if (overdue && !overdueHeading) {
                    heading(QStringLiteral("Overdue Items"));
                    overdueHeading = true;
                }
                if (!overdue && !futureHeading) {
                    heading(QStringLiteral("Future Items"));
                    futureHeading = true;
                }
                ListItem* it = add(s.id, QStringLiteral("     ") + formatShortDate(day));
                it->setTag(day.toString(Qt::ISODate));
                it->setSubItem(1, s.party);
                // Only the text after the last bar is shown: "a|b|c" gives "c". Without a bar the
                // whole description is used.
                const int bar = s.description.lastIndexOf(QLatin1Char('|'));
                it->setSubItem(2, bar >= 0 ? s.description.mid(bar + 1) : s.description);
                it->setSubItem(3, s.amount);
                if (overdue) {
                    it->setForeColor(red);
                    for (int k = 1; k <= 3; ++k) it->setSubItemForeColor(k, red);
                }
            }
        }
        if (!overdueHeading && !futureHeading) heading(QStringLiteral("None Available"));

        m_list.setHideSelection(true);
        // The refilled list has no clicked reminder yet, so the button waits for onItemClick.
        if (m_cmdEdit) m_cmdEdit->setEnabled(false);
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        // The rows added so far stay.
        m_host.setBusy(false);
        reportError(e);
    }
}

void Reminders::ShowReminderItem(int accountId) {
    if (m_list.count() == 0) return;
    ListItem* sel = m_list.selectedItem();
    if (!sel) return;
    // Copied now because the reload below clears the list, after which sel must not be used.
    const QString key = sel->key();
    try {
        const int scheduleId = KeyId(key);
        if (sel->selected() && scheduleId != 0) {
            // The row keeps its day (a short date shown with a two-digit
            // year would not read back); the instances are matched as dates.
            QDate day = QDate::fromString(sel->tag(), Qt::ISODate);
            if (!day.isValid()) day = parseShortDate(sel->text().trimmed());
            int transactionId = 0;
            db::RecordsetPtr posted = m_data.GetTransactionBySchedule(scheduleId);
            // Stops at the first posted transaction of that day; an id of 0 means none was found.
            for (; !posted->Eof() && transactionId == 0; posted->MoveNext())
                if (store::variantDate(posted->value(QStringLiteral("ScheduleDate"))).date() == day)
                    transactionId = posted->value(QStringLiteral("TransactionID")).toInt();
            // Releases the recordset before a dialog opens.
            posted.reset();
            if (transactionId == 0) m_host.scheduleDialogs().ScheduleDialog(DialogMode::Edit, scheduleId);
            else m_host.transactionEntry().EditTransaction(transactionId);
            LoadlvReminder(accountId);
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    if (m_list.count() > 0) SelectListItemByKey(&m_list, key);
}

// The button is switched off first, so each early return leaves it off. A heading or blank row
// loses its selection again.
void Reminders::onItemClick() {
    if (m_cmdEdit) m_cmdEdit->setEnabled(false);
    ListItem* sel = m_list.selectedItem();
    if (!sel || !sel->selected()) return;
    if (KeyId(sel->key()) != 0) {
        if (m_cmdEdit) m_cmdEdit->setEnabled(true);
    } else {
        sel->setSelected(false);
    }
}

} // namespace cv
