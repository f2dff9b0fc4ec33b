// Schedule instances: the next due date after posting, detaching and
// deleting the transactions a schedule posted. An instance the user has
// cleared or reconciled is never deleted here, only detached.
#include "store/clsCorvanta.h"

#include <algorithm>

#include "common/ErrorReport.h"
#include "platform/LeadingNumber.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {

// A period code: an optional leading count and a date-interval unit.
QDateTime addPeriod(const QDateTime& from, const QString& code) {
    // A count of 2 with the unit ww moves the date 14 days; 3 with q moves it 9 months.
    const PeriodCode period = parsePeriodCode(code);
    const int count = period.count;
    const QString unit = period.unit.trimmed().toLower();
    if (unit == QLatin1String("d")) return from.addDays(count);
    if (unit == QLatin1String("ww")) return from.addDays(7LL * count);
    // Qt shortens a day the target month lacks: 31 January plus one month is the last day of
    // February.
    if (unit == QLatin1String("m")) return from.addMonths(count);
    if (unit == QLatin1String("q")) return from.addMonths(3 * count);
    if (unit == QLatin1String("yyyy")) return from.addYears(count);
    // An unknown unit leaves the date where it is, so the caller gets the last due date back as
    // the next one.
    return from;
}

} // namespace

// Sets the schedule's next due date one period after its latest posted instance and lowers the
// number of postings left. lPrevCount must be the number of its instances before the posting; the
// difference to the present count is what was just posted. Split items are not counted.
void clsCorvanta::UpdateScheduleNextDate(int lScheduleID, int lPrevCount) {
    db::RecordsetPtr rs = read(
        QStringLiteral("Select Max(T.ScheduleDate) as cDate, Count(T.TransactionID) as cRows, "
                       "S.[NoTimes], P.[Period] "
                       "FROM (tblSchedule S INNER JOIN tblPeriods P ON S.PeriodID = P.PeriodID) "
                       "INNER JOIN tblTransactions T ON (T.AccountID = S.AccountID) AND "
                       "(S.ScheduleID = T.BankSch) "
                       "WHERE T.AllocatedItem = 0 And T.BankSch = ")
        + sqlId(lScheduleID) + QStringLiteral(" GROUP BY S.[NoTimes], P.[Period]"));
    // The inner joins and the grouping give no row when the schedule has no instance yet, and the
    // schedule is then left as it is.
    if (rs->Eof()) return;

    // A negative NoTimes counts by its size, and 0 stands for a schedule without a limit.
    const int n = std::abs(rs->value(QStringLiteral("NoTimes")).toInt());
    const int cRows = rs->value(QStringLiteral("cRows")).toInt();
    // A limited schedule that gained no instance has used nothing up. An unlimited one goes on, as
    // its date may still need moving.
    if (n != 0 && lPrevCount == cRows) return;

    const QDateTime cDate = rs->value(QStringLiteral("cDate")).toDateTime();
    if (!cDate.isValid()) return; // instances posted without a due date
    QDateTime next = addPeriod(cDate, rs->value(QStringLiteral("Period")).toString());
    int remaining = 0;
    if (n != 0) {
        // With 12 left, 3 instances before and 5 now, 10 remain. With 2 left and the same counts
        // the result is 0, which would be stored as "no limit"; so the date stays on the last
        // instance and 1 is kept.
        remaining = lPrevCount + n - cRows;
        if (remaining < 1) {
            next = cDate;
            remaining = 1;
        }
    }
    const QString nextSql = sqlDate(next);
    // The DateFrom test lets the schedule move forward only. When it already stands on or past the
    // new date, NoTimes is not changed either, so the two fields stay in step.
    execute(QStringLiteral("UPDATE tblSchedule SET DateFrom = #") + nextSql
         + QStringLiteral("#, NoTimes =") + sqlId(remaining) + QStringLiteral(" Where ScheduleId = ")
         + sqlId(lScheduleID) + QStringLiteral(" AND DateFrom < #") + nextSql + QStringLiteral("#"));
}

// Breaks the link to the schedule and keeps the transaction; with BankSch at 0 the queries by
// schedule no longer find it.
void clsCorvanta::ClearTransSchedule(int lTransactionID) {
    if (lTransactionID == 0) return;
    execute(QStringLiteral("Update tblTransactions Set BankSch = 0 Where TransactionID = ")
         + sqlId(lTransactionID));
}

// Works in three steps: the schedule goes with its split items, then its uncleared instances are
// deleted, and last the cleared ones are detached. The deletion must come before the detaching,
// which would hide the uncleared half of a transfer from it.
void clsCorvanta::DeleteSchedule(int lScheduleID) {
    // The id 0 names no schedule; its statements would reach every
    // schedule and every ordinary transaction.
    if (lScheduleID == 0) return;
    const QString id = sqlId(lScheduleID);
    {
        TransactionGuard unit;
        db::RecordsetPtr rs = GetSchedule(lScheduleID);
        if (!rs->Eof()) {
            // Split items carry the schedule's id in AllocatedItem, so they are removed in the
            // same unit as the schedule itself.
            execute(QStringLiteral("Delete From tblSchedule Where AllocatedItem = ") + id);
            execute(QStringLiteral("Delete From tblSchedule Where ScheduleID = ") + id);
        }
        unit.commit();
    }

    // Runs between the two units of work. A database failure in it is shown to the user and not
    // thrown, so the detaching below still takes place.
    DeleteTransFromSchedule(lScheduleID);

    TransactionGuard unit;
    db::RecordsetPtr rs = read(
        QStringLiteral("Select TransactionId, TransferId from tblTransactions Where BankSch = ") + id
        + QStringLiteral(" AND BankChk = 1"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const int transferId = rs->value(QStringLiteral("TransferId")).toInt();
        // The other half may be uncleared: the deletion spared it because this half is cleared,
        // and the query above does not select it. It is reached only through its partner.
        if (transferId != 0) ClearTransSchedule(transferId);
        ClearTransSchedule(rs->value(QStringLiteral("TransactionId")).toInt());
    }
    unit.commit();
}

namespace {

// Deletes the uncleared instances that `query` selects; a transfer goes
// only when both of its rows are uncleared. A failure ends it.
void deleteUnclearedInstancesOrFail(const QString& query) {
    // The query itself must restrict the rows to BankChk = 0 and supply TransactionId and
    // TransferId; the status of the selected row is not tested again here.
    db::RecordsetPtr rs = read(query);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->value(QStringLiteral("TransactionId")).toInt();
        const int transferId = rs->value(QStringLiteral("TransferId")).toInt();
        if (transferId != 0) {
            db::RecordsetPtr other = read(
                QStringLiteral("Select TransactionId from tblTransactions WHERE BankChk = 0 AND "
                               "TransactionID = ")
                + sqlId(transferId));
            // No row means the other half is cleared or already gone, and this one is kept. If
            // both halves were selected, the first turn deletes both and the second finds nothing
            // to do.
            if (!other->Eof()) {
                execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ")
                     + sqlId(transferId));
                execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ") + sqlId(id));
            }
        } else {
            // The items go before their parent, so a failure between the two statements cannot
            // leave items without one.
            execute(QStringLiteral("Delete From tblTransactions Where AllocatedItem = ") + sqlId(id));
            execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ") + sqlId(id));
        }
    }
}

// The same, with a failure shown and ending it.
void deleteUnclearedInstances(const QString& query) {
    // No unit of work is opened here, so what was deleted before the failure is not restored by
    // this function.
    try {
        deleteUnclearedInstancesOrFail(query);
    } catch (const std::exception& e) {
        MsgBox(errorText(e), vbOKOnly, appTitle());
    }
}

// The date must already have been through sqlDate. The BankChk = 0 condition is what protects
// cleared instances, since the deleting function relies on it.
QString instancesFromDate(int scheduleId, const QString& date) {
    return QStringLiteral("Select TransactionId, TransferId, AllocatedItem from tblTransactions Where "
                          "BankSch = ")
           + sqlId(scheduleId) + QStringLiteral(" AND BankChk = 0 AND ScheduleDate >= #") + date
           + QStringLiteral("#");
}

} // namespace

void clsCorvanta::DeleteTransFromSchedule(int lScheduleID) {
    if (lScheduleID == 0) return; // BankSch 0 marks rows no schedule posted
    // No date limit applies, so past and future instances go alike.
    deleteUnclearedInstances(
        QStringLiteral("Select TransactionId, TransferId, AllocatedItem from tblTransactions Where "
                       "BankSch = ")
        + sqlId(lScheduleID) + QStringLiteral(" AND BankChk = 0"));
}

// Takes the instances due on the given day and all later ones, not just that day's.
void clsCorvanta::DeleteTransFromScheduleByDate(int lScheduleID, const QString& lScheduleDate) {
    if (lScheduleID == 0) return;
    const QString date = sqlDate(lScheduleDate);
    if (date.isEmpty()) {
        // Not a date: nothing can be selected by it, and an empty literal
        // would break the statement.
        MsgBox(QStringLiteral("Type mismatch"), vbOKOnly, appTitle());
        return;
    }
    deleteUnclearedInstances(instancesFromDate(lScheduleID, date));
}

// Selects the same rows as DeleteTransFromScheduleByDate but throws, on a bad date as well as on a
// database failure, for callers that must not carry on after an incomplete deletion.
void clsCorvanta::deleteScheduleInstancesFrom(int lScheduleID, const QString& lScheduleDate) {
    if (lScheduleID == 0) return;
    const QString date = sqlDate(lScheduleDate);
    if (date.isEmpty()) throw db::AdoError(13, QStringLiteral("Type mismatch"));
    deleteUnclearedInstancesOrFail(instancesFromDate(lScheduleID, date));
}

} // namespace cv
