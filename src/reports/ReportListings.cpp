// The listings no report number selects: uncleared transactions, the
// uncleared rows after the reconciled balance, payments, income, and the
// forecast of scheduled items.
#include "reports/ReportTransactionGenerators.h"

#include <QDateTime>

#include <cmath>

#include "common/ModArrays.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

using namespace reportparts;

// The second and third strings of an entry are parallel comma lists, column names and column
// kinds, and a position in them is the cell number the report writes to. Adding or moving a column
// therefore means changing both lists and the cell numbers in the report function. The static
// vector is built on the first call and keeps its address, so pointers into it stay valid.
const std::vector<NamedListing>& namedListings() {
    static const std::vector<NamedListing> listings{
        {QStringLiteral("DoReportClearedFunds_"),
         QStringLiteral("Account,Date,Payee,Category,Ref,Description,Income,Expense,Currency"),
         QStringLiteral(",D,,,,,N,N,")},
        {QStringLiteral("DoReportReconciledFunds_"),
         QStringLiteral("Account,Date,Payee,Category,Ref,Description,Income,Expense,Balance"),
         QStringLiteral(",D,,,,,N,N,N")},
        {QStringLiteral("DoReportNetPayment"), QStringLiteral("Account,Date,Payee,Category,Ref,Description,Expense,Total"),
         QStringLiteral(",D,,,,,N,N")},
        {QStringLiteral("DoReportNetIncome"), QStringLiteral("Account,Date,Payee,Category,Ref,Description,Income,Total"),
         QStringLiteral(",D,,,,,N,N")},
        {QStringLiteral("DoReportScheduled_"),
         QStringLiteral("Account,Date,Payee,Category,Ref,Description,Income,Expense,Balance"),
         QStringLiteral(",D,,,,,N,N,N")},
    };
    return listings;
}

// Gives nullptr for a procedure that is not in the list, so the caller has to test the result.
const NamedListing* namedListing(const QString& procedure) {
    for (const NamedListing& l : namedListings())
        if (l.procedure.compare(procedure, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

namespace {

// Ends in a comma because each query appends the exchange expression straight after it. The
// prefixes A, T, C and PP must match the table aliases in the FROM clause that follows.
const QString kColumns = QStringLiteral(
    "A.Account, T.TransactionID, T.Amount, T.[Date], T.Action, T.Reference, T.Description, T.TransferID, C.Category, "
    "C.SubCategory, PP.Payee, Currency, ");

// The accounts of group k as a condition (nothing for an empty list).
QString groupAccounts(const ReportContext& ctx, int k) {
    if (k >= int(ctx.cAccount.size()) || ctx.cAccount[size_t(k)].isEmpty()) return QString();
    // Starts with AND, so the text it is appended to must already have a WHERE.
    return QStringLiteral(" AND A.AccountID IN (") + store::requireIdList(ctx.cAccount[size_t(k)]) + QStringLiteral(") ");
}

// A split is listed through its items, never together with its parent: a
// payment of 100 split into 60 and 40 must not add up to 200.
QString listingQuery(const ReportContext& ctx, const QString& own) {
    // The parts are joined in a fixed order: the report's own WHERE, then conditions that each
    // begin with AND, then the sort. Sorting by TransactionID within a day gives rows of the same
    // date a fixed order, which the running totals depend on.
    return QStringLiteral("SELECT ") + kColumns + ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource()
           + ctx.sqlWhere + own + splitParentsCondition(ctx.filters ? ctx.filters->FilterKeyword : QString())
           + QStringLiteral(" ORDER BY T.[Date], T.TransactionID");
}

// Cells 0 to 5 of a listed transaction; the other account of a transfer
// comes from the data-access object.
ReportRow& addTransactionRow(ReportTable& table, db::Recordset& rs, bool withId) {
    const int id = rs.value(QStringLiteral("TransactionID")).toInt();
    ReportRow& row = table.addDataRow(withId ? QString::number(id) : QString(), rs.value(QStringLiteral("Account")).toString());
    row.icon.clear();
    const int transfer = rs.value(QStringLiteral("TransferID")).toInt();
    fillTransactionCells(row, rs.value(QStringLiteral("Date")).toDate(), transfer,
                         transfer != 0 ? DataObject().GetTransferAccount(transfer, 0) : QString(),
                         rs.value(QStringLiteral("Payee")).toString(), id, rs.value(QStringLiteral("Action")).toInt(),
                         rs.value(QStringLiteral("Category")).toString(), rs.value(QStringLiteral("SubCategory")).toString(),
                         rs.value(QStringLiteral("Reference")).toString(), rs.value(QStringLiteral("Description")).toString());
    return row;
}

// Shared body of the payment and income listings; amountCondition picks the sign. Each group runs
// its own query and starts again from zero. Amounts keep their sign: payments of -30 and -20 at an
// exchange of 1 show -30 and -20 in cell 6, -30 and -50 in cell 7, and a total of -50.
void netListing(ReportContext& ctx, ReportTable& table, const QString& amountCondition) {
    const int n = groupCount(ctx);
    for (int i = 1; i <= n; ++i) {
        double running = 0;
        QString lastCurrency;
        bool seen = false;
        for (auto rs = reportRead(listingQuery(ctx, amountCondition + groupAccounts(ctx, i))); !rs->Eof(); rs->MoveNext()) {
            seen = true;
            ReportRow& row = addTransactionRow(table, *rs, false);
            const double amount = rs->value(QStringLiteral("Amount")).toDouble() * rs->value(QStringLiteral("Exchange")).toDouble();
            running += amount;
            ReportTable::setAmount(row, 6, amount);
            ReportTable::setAmount(row, 7, running);
            lastCurrency = rs->value(QStringLiteral("Currency")).toString();
        }
        // A group without rows gets no total row, and lastCurrency would be empty for it.
        if (!seen) continue;
        // A group with its own account list is labelled with the currency of its last row, which
        // presumes that its accounts share one currency. Otherwise the rows may mix currencies and
        // the label is the report currency.
        const bool own = i < int(ctx.cAccount.size()) && !ctx.cAccount[size_t(i)].isEmpty();
        ReportRow& total =
            addUncountedTotalRow(table, QStringLiteral("Total (") + (own ? lastCurrency : reportCurrencyCodeOf(ctx)) + QLatin1Char(')'));
        ReportTable::setAmount(total, 7, running, true);
    }
}

} // namespace

// Unlike the other listings, this one reads all groups in a single query and sorts the amounts
// into groups by currency code as it goes. The total rows come after the whole listing, not after
// each group.
void DoReportClearedFunds_(ReportContext& ctx, ReportTable& table) {
    const int n = groupCount(ctx);
    // Column 0 holds income and column 1 expense. The slots are later read with group numbers
    // taken from cAccount, so cCurrency must reach as far as cAccount does.
    GroupSums groups(ctx.cCurrency, 2);
    double income = 0, expense = 0;
    bool rowsAdded = false;
    for (auto rs = reportRead(listingQuery(ctx, QStringLiteral(" AND T.BankChk = 0 AND T.BankRec = 0 ")));
         !rs->Eof(); rs->MoveNext()) {
        rowsAdded = true;
        const QString currency = rs->value(QStringLiteral("Currency")).toString();
        const double exchange = rs->value(QStringLiteral("Exchange")).toDouble();
        const double amount = rs->value(QStringLiteral("Amount")).toDouble();
        // Expense stays negative while it is summed and loses its sign only when shown. An amount
        // of -40 at an exchange of 1.5 gives in 0 and out -60, and cell 7 shows 60. A zero amount
        // counts as income of 0.
        const double in = amount >= 0 ? amount * exchange : 0, out = amount < 0 ? amount * exchange : 0;
        income += in;
        expense += out;
        if (n >= 2) groups.add(currency, {in, out});
        ReportRow& row = addTransactionRow(table, *rs, true);
        // Has to follow addTransactionRow, which clears the icon.
        row.icon = QStringLiteral("BLANK");
        ReportTable::setAmount(row, 6, in);
        ReportTable::setAmount(row, 7, std::fabs(out));
        if (n >= 2) ReportTable::setText(row, 8, currency);
    }
    if (!rowsAdded) return;
    const QString code = reportCurrencyCodeOf(ctx);
    for (int j = 1; j <= n; ++j) {
        QString caption;
        if (ctx.mShowCurrency) caption = QStringLiteral("Total (") + code + QLatin1Char(')');
        else if (n == 1) caption = QStringLiteral("Total");
        else caption = QStringLiteral("Total (") + ctx.cCurrency[size_t(j)] + QLatin1Char(')');
        ReportRow& row = table.addSummaryRow(caption);
        // With one group nothing was added to the group sums, so the overall income and expense
        // are used instead.
        ReportTable::setAmount(row, 6, n == 1 ? income : groups.at(j, 0), true);
        ReportTable::setAmount(row, 7, std::fabs(n == 1 ? expense : groups.at(j, 1)), true);
    }
}

// For each group, works out a starting balance from opening balances and reconciled rows, then
// lists the rows that are neither cleared nor reconciled and carries the balance on through them.
// Opening balances of 500 and reconciled rows of -120 start it at 380; a listed row of -50 then
// brings it to 330.
void DoReportReconciledFunds_(ReportContext& ctx, ReportTable& table) {
    const int n = groupCount(ctx);
    const bool showClosed = ctx.inputs && ctx.inputs->showClosedAccounts;
    const QString filterAccount = ctx.filters ? ctx.filters->FilterAccount : QString();
    QString cur;
    bool rowsAdded = false;
    for (int k = 1; k <= n; ++k) {
        // The reconciled balance: each account's opening balance once, and
        // the reconciled top-level rows (a split counts through its parent).
        double recBal = 0;
        // Reads accounts without joining transactions, since a join would repeat an opening
        // balance for each transaction of the account.
        QString accounts = QStringLiteral("SELECT Sum(A.OpeningBalance) AS OB, Currency, ") + ctx.strSQLCcy
                           + QStringLiteral(" AS Exchange FROM tblAccounts AS A INNER JOIN tblCurrency AS CC ON "
                                            "A.CurrencyId = CC.CurrencyID ")
                           + reportAccountClause(filterAccount, showClosed);
        const QString group = groupAccounts(ctx, k);
        if (!group.isEmpty()) {
            // The account clause may come back without a WHERE, and the group condition begins
            // with AND. The always-true condition gives it something to attach to.
            if (!accounts.contains(QLatin1String("WHERE"))) accounts += QStringLiteral(" WHERE 1 > 0 ");
            accounts += group;
        }
        accounts += QStringLiteral(" GROUP BY Currency");
        // The sums arrive per currency in that currency's own units, so each is converted before
        // it is added to the common balance.
        for (auto rs = reportRead(accounts); !rs->Eof(); rs->MoveNext())
            recBal += rs->value(QStringLiteral("OB")).toDouble() * rs->value(QStringLiteral("Exchange")).toDouble();
        // AllocatedItem = 0 takes split parents and leaves their items out, the opposite of
        // listingQuery. Either side alone counts a split once; mixing them within one sum would
        // count it twice.
        const QString reconciled = QStringLiteral("SELECT SUM(T.Amount) as RunBal, Currency, ") + ctx.strSQLCcy
                                   + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere
                                   + QStringLiteral(" AND T.BankRec = 1 AND T.AllocatedItem = 0 ") + group
                                   + QStringLiteral(" GROUP BY Currency");
        for (auto rs = reportRead(reconciled); !rs->Eof(); rs->MoveNext())
            recBal += rs->value(QStringLiteral("RunBal")).toDouble() * rs->value(QStringLiteral("Exchange")).toDouble();

        for (auto rs = reportRead(listingQuery(ctx, QStringLiteral(" AND T.BankChk = 0 AND T.BankRec = 0 ") + group));
             !rs->Eof(); rs->MoveNext()) {
            rowsAdded = true;
            cur = rs->value(QStringLiteral("Currency")).toString();
            const double exchange = rs->value(QStringLiteral("Exchange")).toDouble();
            // Converted here once, so the balance and both amount cells work with the same figure.
            const double amount = rs->value(QStringLiteral("Amount")).toDouble() * exchange;
            recBal += amount;
            ReportRow& row = addTransactionRow(table, *rs, false);
            // Income and expense are both shown as positive figures, and the side that does not
            // apply gets 0.
            ReportTable::setAmount(row, 6, amount > 0 ? amount : 0);
            ReportTable::setAmount(row, 7, amount < 0 ? -amount : 0);
            ReportTable::setAmount(row, 8, std::fabs(recBal));
        }
        if (!rowsAdded) continue;
        const QString code = group.isEmpty() ? reportCurrencyCodeOf(ctx) : cur;
        ReportRow& total = addUncountedTotalRow(table, QStringLiteral("Total (") + code + QLatin1Char(')'));
        ReportTable::setAmount(total, 8, recBal, true);
    }
}

// Payments keep their negative sign in the cells and in the total. Rows with an amount of zero
// appear neither here nor in the income listing.
void DoReportNetPayment(ReportContext& ctx, ReportTable& table) {
    netListing(ctx, table, QStringLiteral(" AND T.Amount < 0 "));
}

void DoReportNetIncome(ReportContext& ctx, ReportTable& table) {
    netListing(ctx, table, QStringLiteral(" AND T.Amount > 0 "));
}

namespace {

// The runner's conditions that a schedule has: closed accounts, account,
// category, payee, payment type and text (no status, transfer, action,
// keyword or date column exists on a schedule).
QString scheduleCondition(const ReportContext& ctx) {
    // Each part added below must be empty or end in "AND ", because the chop removes exactly four
    // characters. The opening condition makes this work with no filters at all: " WHERE 1 > 0 AND
    // " is cut to " WHERE 1 > 0 ", to which a group condition can still be appended.
    QString w = QStringLiteral(" WHERE 1 > 0 AND ");
    if (ctx.inputs) w += closedAccountsPart(ctx.inputs->showClosedAccounts);
    if (ctx.filters) {
        const ReportFilters& f = *ctx.filters;
        w += accountPart(f.FilterAccount) + categoryPart(f.FilterCategory) + payeePart(f.FilterPayee)
             + paymentPart(ctx.filterPayment) + textPart(f.FilterText, 1);
    }
    w.chop(4); // the last "AND "
    return w;
}

// One schedule, held in memory so that each of its due dates can refer back to it. Amounts are in
// the account's currency: income is 0 or more, expense 0 or less, so their sum is the signed
// amount again.
struct ScheduleRecord {
    QString account, id, currency, description, reference, category, payee;
    double exchange = 1, income = 0, expense = 0;
};

} // namespace

// Turns schedules into forecast rows. For each group it reads the schedules into records, expands
// each into its due dates, sorts the dates of all schedules together and writes one row per date.
// The balance starts at zero, not at an account balance, so it shows only the effect of the
// scheduled items.
void DoReportScheduled_(ReportContext& ctx, ReportTable& table) {
    const bool filterDate = ctx.filters && ctx.filters->FilterDate;
    const QDate start = ctx.sStartDate;
    QDate end = ctx.sEndDate;
    // Ten years ahead at most.
    if (start.isValid() && end.isValid() && start.daysTo(end) > start.daysTo(start.addYears(10))) {
        end = start.addYears(10);
        // Hands the shortened date to the table, so that it knows the end the rows were built
        // with.
        table.setEndDateCap(end);
    }
    // Without account lists a single pass takes the schedules of all accounts that pass the
    // filters. Otherwise passes run over slots 1 up to the last, so three entries make two passes.
    const bool merged = !anyAccountList(ctx);
    const int passes = merged ? 1 : int(ctx.cAccount.size()) - 1;
    clsCorvanta& data = DataObject();
    for (int p = 1; p <= passes; ++p) {
        std::vector<ScheduleRecord> records;
        const QString group = merged ? QString() : groupAccounts(ctx, p);
        // The payee is joined with LEFT JOIN so that a schedule without one is still listed.
        // Category, account and currency are inner joins, so a schedule lacking one of these drops
        // out.
        const QString sql =
            QStringLiteral("SELECT A.Account, T.ScheduleID, T.TfrAccountID, T.Amount, T.Description, T.Reference, "
                           "C.Category, C.SubCategory, PP.Payee, Currency, ")
            + ctx.strSQLCcy
            + QStringLiteral(" AS Exchange FROM (((tblSchedule AS T INNER JOIN tblCategory AS C ON C.CategoryID = "
                             "T.CategoryID) INNER JOIN tblAccounts AS A ON T.AccountID = A.AccountID) INNER JOIN "
                             "tblCurrency AS CC ON CC.CurrencyID = A.CurrencyId) LEFT JOIN tblPayees AS PP ON "
                             "PP.PayeeID = T.PayeeID ")
            + scheduleCondition(ctx) + group + QStringLiteral(" ORDER BY T.DateFrom, T.ScheduleID");
        for (auto rs = reportRead(sql); !rs->Eof(); rs->MoveNext()) {
            ScheduleRecord r;
            r.account = rs->value(QStringLiteral("Account")).toString();
            r.id = rs->value(QStringLiteral("ScheduleID")).toString();
            r.currency = rs->value(QStringLiteral("Currency")).toString();
            r.exchange = rs->value(QStringLiteral("Exchange")).toDouble();
            const double amount = rs->value(QStringLiteral("Amount")).toDouble();
            r.income = amount > 0 ? amount : 0;
            r.expense = amount < 0 ? amount : 0;
            r.description = rs->value(QStringLiteral("Description")).toString();
            r.reference = rs->value(QStringLiteral("Reference")).toString();
            r.category = categoryText(rs->value(QStringLiteral("Category")).toString(),
                                      rs->value(QStringLiteral("SubCategory")).toString());
            r.payee = rs->value(QStringLiteral("Payee")).toString();
            if (rs->value(QStringLiteral("TfrAccountID")).toInt() != 0) {
                // Here the call takes the schedule's own id with 1 as second argument, while
                // addTransactionRow passes a transfer's id with 0. The payee is replaced only when
                // a name comes back.
                const QString other = data.GetTransferAccount(r.id.toInt(), 1);
                if (!other.isEmpty()) r.payee = other;
            }
            records.push_back(r);
        }
        if (records.empty()) continue;

        // Every due date up to the end date (from the start date with the
        // report dates applied), with the record it belongs to.
        QVariantList dates;
        // Runs parallel to dates: entry n is the index of the record that falls due on date n. The
        // two must be appended to together.
        std::vector<size_t> owner;
        for (size_t i = 0; i < records.size(); ++i) {
            QStringList due;
            data.GetScheduleArray(records[i].id.toInt(), due, end);
            for (const QString& text : due) {
                const QDate d = parseShortDate(text);
                if (!d.isValid()) break; // a schedule without due dates adds none
                // Stopping at the first date past the end relies on the due dates being in
                // ascending order.
                if (d > end) break;
                // Skips instead of stopping, because later dates of the schedule may still fall in
                // the range. With a start on day 10 and an end on day 15, due days 5, 12 and 19
                // leave only 12. The skipped dates do not enter the running balance either.
                if (filterDate && d < start) continue;
                dates << QVariant(d);
                owner.push_back(i);
            }
        }
        // Schedules that have no due date in the range produce neither rows nor a total.
        if (dates.isEmpty()) continue;
        double running = 0;
        QString lastCurrency;
        // The sort returns positions and leaves dates in its original order, so one position finds
        // both the date and, through owner, its record.
        for (int position : SortIndexByDate(dates)) {
            const ScheduleRecord& r = records[owner[size_t(position)]];
            // One of the two is zero, so the sum is the schedule's signed amount: an expense of
            // -80 at an exchange of 1.25 lowers the balance by 100.
            running += (r.income + r.expense) * r.exchange;
            ReportRow& row = table.addDataRow(QString(), r.account);
            row.icon.clear();
            ReportTable::setDate(row, 1, dates[position].toDate());
            ReportTable::setText(row, 2, r.payee);
            ReportTable::setText(row, 3, r.category);
            ReportTable::setText(row, 4, r.reference);
            ReportTable::setText(row, 5, r.description);
            ReportTable::setAmount(row, 6, r.income * r.exchange);
            ReportTable::setAmount(row, 7, std::fabs(r.expense * r.exchange));
            ReportTable::setAmount(row, 8, running);
            lastCurrency = r.currency;
        }
        // As in the other listings, a pass with its own accounts is labelled with the currency of
        // the last row written, a merged one with the report currency.
        ReportRow& total = addUncountedTotalRow(
            table, QStringLiteral("Total (") + (group.isEmpty() ? reportCurrencyCodeOf(ctx) : lastCurrency) + QLatin1Char(')'));
        ReportTable::setAmount(total, 8, running, true);
    }
}

} // namespace cv
