// The queries of the payees, categories and schedule panes and of the
// reminders beside the accounts.
#include "store/PaneQueries.h"

#include "common/DateFormats.h"
#include "store/StoreSupport.h"

namespace cv::store {

// The LEFT JOIN keeps payees that no transaction uses. Count over t.TransactionID skips the Null
// the join leaves for them, so their NoRecords is 0; Count(*) would give 1.
db::RecordsetPtr GetPayeeList() {
    return read(QStringLiteral("Select p.Payee, p.Description, p.PayeeID, Count(t.TransactionID) as NoRecords "
                               "from tblPayees p LEFT JOIN tblTransactions t ON t.PayeeId = p.PayeeId "
                               "Where p.Investment = 0 "
                               "Group by p.PayeeID, p.Payee, p.Description ORDER BY p.Payee"));
}

// Both joins are LEFT, so a category without a period comes back with a Null Period, and one
// without transactions with NoRecords 0. A column added to the select must also go into Group by
// unless it is an aggregate.
db::RecordsetPtr GetCategoryList() {
    return read(QStringLiteral(
        "Select c.CategoryID, c.Category, c.subCategory, c.Type, c.Budget, c.Description, p.Description as Period, "
        "Count(t.TransactionID) as NoRecords from (tblCategory c LEFT JOIN tblPeriods p ON c.periodId = p.periodId) "
        "LEFT JOIN tblTransactions t on t.categoryId = c.categoryId "
        "Group by c.CategoryId, c.Category, c.subCategory, c.Type, c.Budget, C.Description, p.Description "
        "Order by c.Category, c.SubCategory"));
}

// The first condition is there whatever the filter holds, so each restriction can simply append
// its own " AND ...".
db::RecordsetPtr GetScheduleList(const ScheduleListFilter& filter) {
    QString where = QStringLiteral("WHERE S.AllocatedItem = 0");
    if (!filter.showClosed) where += QStringLiteral(" AND CloseAccount <> 1");
    // Between takes in both end dates, so from and to must both be set when filterDate is true.
    if (filter.filterDate)
        where += QStringLiteral(" AND [DateFrom] Between #") + FormatSQLDate(filter.from) + QStringLiteral("# AND #")
                 + FormatSQLDate(filter.to) + QStringLiteral("#");
    // The filter texts come from the filter dialog, but they are still
    // outside text as far as SQL goes: only id lists get in.
    if (!filter.accounts.isEmpty())
        where += QStringLiteral(" AND (S.AccountID IN (") + requireIdList(filter.accounts) + QStringLiteral("))");
    // The lists narrow each other: accounts "1,2" with categories "5" leaves the schedules of
    // account 1 or 2 that also have category 5.
    if (!filter.categories.isEmpty())
        where += QStringLiteral(" AND (S.CategoryID IN (") + requireIdList(filter.categories) + QStringLiteral("))");
    if (!filter.payees.isEmpty())
        where += QStringLiteral(" AND (S.PayeeID IN (") + requireIdList(filter.payees) + QStringLiteral("))");
    // With INNER JOINs throughout, a schedule lacking its period, account, payee, category or
    // payment row drops out of the list.
    return read(QStringLiteral(
                    "Select Account, ScheduleID, DateFrom, s.Reference, p.Description as Period, pp.Payee, "
                    "cc.Category, cc.subcategory, S.Description, PT.Payment, TfrAccountID, s.Description as sDesc, "
                    "Amount "
                    "from (((((tblSchedule S INNER JOIN tblPeriods P ON S.PeriodID = P.PeriodID) "
                    "INNER JOIN tblAccounts A ON S.AccountID = A.AccountID) "
                    "INNER JOIN tblPayees PP ON S.PayeeID = PP.PayeeID) "
                    "INNER JOIN tblCategory CC ON S.CategoryID = CC.CategoryID) "
                    "INNER JOIN tblPayments PT ON PT.PaymentID = S.PaymentID) ")
                + where + QStringLiteral(" Order By [DateFrom], ScheduleID"));
}

namespace {
// Starts with " AND", so it must follow a WHERE condition, and the query must name tblAccounts A.
// The closing blank lets UNION or Order By follow directly: account 7 without closed ones gives "
// AND A.AccountID = 7 AND CloseAccount <> 1 ".
QString reminderCondition(int accountId, bool showClosed) {
    QString c;
    if (accountId != 0) c += QStringLiteral(" AND A.AccountID = ") + sqlId(accountId);
    if (!showClosed) c += QStringLiteral(" AND CloseAccount <> 1");
    return c + QLatin1Char(' ');
}
} // namespace

db::RecordsetPtr GetReminderSchedules(int accountId, bool showClosed) {
    const QString cond = reminderCondition(accountId, showClosed);
    // The account column decides which account A stands for, so the same condition tests the
    // paying account in one half and the receiving one in the other, its closed flag included.
    auto half = [&](int type, const char* accountColumn) {
        return QStringLiteral("Select ScheduleID, DateFrom, p.Description as Period, pp.Payee, Amount, "
                              "S.Description as sDes, S.TfrAccountID, %1 as Tfrtype "
                              "from ((tblSchedule S INNER JOIN tblPeriods P ON S.PeriodID = P.PeriodID) "
                              "INNER JOIN tblPayees PP ON S.PayeeID = PP.PayeeID) "
                              "INNER JOIN tblAccounts A ON A.AccountID = S.%2 "
                              "WHERE S.AllocatedItem = 0 AND ScheduleID > 0")
                   .arg(type)
                   .arg(QLatin1String(accountColumn))
               + cond;
    };
    // Over every account the paying side alone lists each schedule once; the
    // receiving side is only asked for when one account is chosen (a bill
    // must not be listed twice).
    QString sql = half(1, "AccountID");
    // Both halves must select the same columns in the same order. UNION drops equal rows, but the
    // differing Tfrtype keeps a row of one half from merging with the other's.
    if (accountId != 0) sql += QStringLiteral("UNION ") + half(2, "TfrAccountID");
    return read(sql + QStringLiteral("Order By DateFrom, ScheduleID"));
}

// Sorts by due date and reads just the first row. Null dates are excluded because they would sort
// ahead of the real ones, and the join on BankSch leaves only transactions tied to an existing
// schedule.
QDate GetEarliestUnclearedDue(int accountId, bool showClosed) {
    db::RecordsetPtr rs = read(QStringLiteral("Select T.ScheduleDate as MinDate from (tblTransactions T INNER JOIN "
                                              "tblAccounts A ON A.AccountID = T.AccountID) "
                                              "INNER JOIN tblSchedule S ON S.ScheduleId = T.BankSch "
                                              "WHERE T.AllocatedItem = 0 AND T.BankChk = 0 AND NOT T.ScheduleDate IS NULL")
                               + reminderCondition(accountId, showClosed)
                               + QStringLiteral("Order By T.ScheduleDate ASC"));
    if (rs->Eof()) return {};
    return variantDate(rs->value(QStringLiteral("MinDate"))).date();
}

} // namespace cv::store
