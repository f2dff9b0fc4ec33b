// Schedule due dates and look-ups.
#include "store/clsCorvanta.h"

#include <cmath>
#include <cstdlib>

#include "platform/Clock.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Works out a schedule's due dates as a list of date texts, and looks up schedules and the account
// names of transfers. GetScheduleArray wraps fillScheduleArray and swallows its failures, keeping
// a list of two or more entries and otherwise resetting it. A list with one empty string stands
// for "no dates", so callers must look at the entry and not at the size.
void clsCorvanta::GetScheduleArray(int lScheduleID, QStringList& lArrSched, const QDate& odtTo) {
    try {
        fillScheduleArray(lScheduleID, lArrSched, odtTo);
    } catch (...) {
        // The lists and the calendar that show due dates show what could be
        // worked out; the posting, which deletes instances before it posts
        // them again, calls fillScheduleArray and stops on the failure.
        if (lArrSched.size() <= 1) lArrSched = QStringList{QString()};
    }
}

void clsCorvanta::fillScheduleArray(int lScheduleID, QStringList& lArrSched, const QDate& odtTo) {
    lArrSched = QStringList{QString()};
    db::RecordsetPtr rs = read(QStringLiteral("select S.*, P.Period, P.Description as PDesc from "
                                              " (tblSchedule S  INNER JOIN tblCategory C ON C.CategoryID = S.CategoryID) "
                                              " INNER JOIN tblPeriods P ON S.PeriodID = P.PeriodID "
                                              " Where ScheduleId = ")
                               + sqlId(lScheduleID));
    if (rs->Eof()) return;
    const QDateTime start = store::variantDate(rs->value(QStringLiteral("DateFrom")));
    if (!start.isValid()) return;
    // Without a usable limit the dates run to one year from today. A limit earlier than the start
    // counts as none.
    QDateTime end(cv::today().addYears(1), QTime(0, 0));
    const db::Variant times = rs->value(QStringLiteral("NoTimes"));
    long long n = times.isNull() ? 0 : std::llabs(times.toLongLong());
    const bool hasTo = odtTo.isValid() && start <= QDateTime(odtTo, QTime(0, 0));
    if (hasTo) end = QDateTime(odtTo, QTime(0, 0));
    const QString code = rs->value(QStringLiteral("Period")).toString();
    const store::PeriodCode period = store::parsePeriodCode(code);
    // A daily schedule without a count would otherwise list every day up to the end date; it shows
    // its first date alone.
    if (code == QLatin1String("1d") && n == 0) n = 1;
    // Applies to counted schedules too: without a limit, one starting more than a year ahead gives
    // no dates.
    if (start > end) return;

    if (n > 0) {
        QStringList list;
        list.reserve(int(n));
        // The list gets its full length first, so if a later date throws, the dates already worked
        // out remain, followed by blanks.
        for (long long k = 0; k < n; ++k) list << QString();
        lArrSched = list;
        for (long long k = 0; k < n; ++k) {
            // Each date is counted from the start and not from the one before, so a day shortened
            // in a short month does not carry over. With a period count of 2, k = 3 lies 6 units
            // after the start.
            const QDateTime due = store::addInterval(period.unit, k * period.count, start);
            // A date on the limit itself is kept; the first one past it ends the list, leaving the
            // k dates before it.
            if (hasTo && due.date() > odtTo) {
                lArrSched = lArrSched.mid(0, int(k));
                if (lArrSched.isEmpty()) lArrSched = QStringList{QString()};
                break;
            }
            lArrSched[int(k)] = store::dateText(due);
        }
    } else {
        long long m = store::intervalsBetween(period.unit, start, end);
        if (m < 1) m = 1;
        // Turns single units into whole periods, with halves going to the even number by default:
        // 5 units at a count of 2 give 2.5, so m is 2 and the loop, which includes both ends,
        // lists 3 dates.
        if (period.count > 1) m = static_cast<long long>(std::nearbyint(double(m) / period.count));
        QStringList list;
        for (long long k = 0; k <= m; ++k) list << QString();
        lArrSched = list;
        for (long long k = 0; k <= m; ++k)
            lArrSched[int(k)] = store::dateText(store::addInterval(period.unit, k * period.count, start));
    }
}

// For 0 the whole table is opened, without the Currency and CloseAccount columns that the joined
// query adds. A single schedule needs its category and account rows to be found.
db::RecordsetPtr clsCorvanta::GetSchedule(int lScheduleID) {
    if (lScheduleID == 0) return read(QStringLiteral("tblSchedule"));
    return read(QStringLiteral("select S.*, CC.Currency, A.CloseAccount from (("
                               "(tblSchedule S  INNER JOIN tblCategory C ON C.CategoryID = S.CategoryID) "
                               " INNER JOIN tblAccounts A ON S.AccountID = A.AccountID) "
                               " LEFT JOIN tblCurrency CC ON A.CurrencyID = CC.CurrencyID) "
                               " Where ScheduleId = ")
                + sqlId(lScheduleID));
}

// lType decides what the id refers to: 0 is a transaction and gives its account, 1 is a schedule
// and gives the account it transfers to, 2 is a schedule and gives its own account. An id of 0
// returns an empty text before the type is looked at.
QString clsCorvanta::GetTransferAccount(int lTransferId, int lType) {
    if (lTransferId == 0) return QStringLiteral("");
    QString sql;
    switch (lType) {
    case 0:
        sql = QStringLiteral("Select a.Account from tblAccounts a INNER JOIN tblTransactions t "
                             "ON a.AccountID = t.AccountID Where t.TransactionId = ");
        break;
    case 1:
        sql = QStringLiteral("Select a.Account from tblAccounts a INNER JOIN tblSchedule s "
                             "ON a.AccountID = s.TfrAccountID Where s.ScheduleId = ");
        break;
    case 2:
        sql = QStringLiteral("Select a.Account from tblAccounts a INNER JOIN tblSchedule s "
                             "ON a.AccountID = s.AccountID Where s.ScheduleId = ");
        break;
    default:
        // Thrown before anything is read, so a wrong type is not mistaken for an account that was
        // not found.
        throw db::AdoError(db::adErrUnspecified, QStringLiteral("Command text was not set for the command object."));
    }
    db::RecordsetPtr rs = read(sql + sqlId(lTransferId));
    if (rs->Eof()) return QStringLiteral("");
    return rs->value(QStringLiteral("Account")).toString();
}

} // namespace cv
