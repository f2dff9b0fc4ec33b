// Timings of the report core on a real encrypted data file of 100 000
// transactions in 50 accounts (two currencies):
//   a report run by payee: conditions, the currency queries, the generator's
//   query and the table rows (the core's share of showing a report);
//   a header-click sort of a 100 000-row report (goal: 200 ms), alone and with
//   the refill of the report list;
// each beside the time of the same SQL statements alone through the engine.
#include <algorithm>
#include <cstdio>

#include "BenchDataFile.h"
#include "BenchReportLedger.h"
#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFilters.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reportframe/ReportListView.h"
#include "reportframe/ReportHeaders.h"
#include "store/StoreSupport.h"
#include "reportframe/ReportPageHost.h"
#include "support/DataFileFixture.h"

namespace {

using cvbench::drain;
using cvbench::ms;

// The grouped columns here have to match kGroup, since the rest are aggregates over each group.
// byPayee reads these results by name; Exchange, which it also reads, is not listed here and has
// to come with the query that reportMainQuery builds.
const QString kColumns = QStringLiteral("PP.PayeeID, PP.Payee, Currency, Count(*) AS Records, Sum(T.Amount) AS Total");
// Starts with AND because it continues an existing WHERE clause. Items of a split carry their
// parent's number in AllocatedItem, so asking for 0 counts the parent's amount once and leaves its
// items out.
const QString kOwn = QStringLiteral(" AND T.AllocatedItem = 0 ");
const QString kGroup = QStringLiteral("PP.PayeeID, PP.Payee, Currency");
const QString kOrder = QStringLiteral("ORDER BY PP.Payee, Currency");
// Written by byPayee on each run and drained later by the SQL-only timing, so the report has to
// run before that timing does.
QString g_lastQuery;

// Adds one row for each payee and currency: payee in cell 0, count in 1, converted amount in 2,
// currency in 3. A payee with transactions in two currencies therefore takes two rows.
void byPayee(cv::ReportContext& ctx, cv::ReportTable& table) {
    // One total is kept per currency: the 1 here, the single value given to add and the single
    // cell given to writeSummaryRows belong together and change together.
    cv::CurrencyTotals totals(ctx.cCurrency, 1);
    g_lastQuery = cv::reportMainQuery(ctx, kColumns, kOwn, kGroup, kOrder);
    // Stays false when the query returns nothing, and the table then gets no summary rows.
    bool read = false;
    for (auto rs = cv::store::read(g_lastQuery); !rs->Eof(); rs->MoveNext()) {
        read = true;
        const double exchange = rs->value(QStringLiteral("Exchange")).toDouble();
        const double total = rs->value(QStringLiteral("Total")).toDouble();
        cv::ReportRow& row = table.addDataRow(rs->value(QStringLiteral("PayeeID")).toString(),
                                              rs->value(QStringLiteral("Payee")).toString());
        cv::ReportTable::setCount(row, 1, rs->value(QStringLiteral("Records")).toLongLong());
        // The row shows the converted amount: a total of 200 at a rate of 0.5 appears as 100. The
        // totals below get the unconverted 200 together with the rate, so passing them this
        // product would apply the rate twice.
        cv::ReportTable::setAmount(row, 2, total * exchange);
        cv::ReportTable::setText(row, 3, rs->value(QStringLiteral("Currency")).toString());
        totals.add(rs->value(QStringLiteral("Currency")).toString(), exchange, {total});
    }
    if (read) totals.writeSummaryRows(table, ctx.mShowCurrency, ctx.reportCurrency, {2});
}

// The trailing space matters, as the text of reportSource() is joined straight on.
const QString kListQuery = QStringLiteral(
    "Select T.TransactionID, A.Account, T.[Date], PP.Payee, T.Description, T.Amount, Currency ");

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);

    QElapsedTimer fill;
    fill.start();
    cvbench::fillReportLedger(file);
    std::printf("filled 100000 transactions in %lld ms\n", static_cast<long long>(fill.elapsed()));

    // ---- a report run by payee
    cv::registerReportGenerator(7, byPayee);
    cv::ReportFilters state;
    cv::ReportInputs in;
    in.start = QDate(2015, 1, 1);
    in.end = QDate(2024, 12, 31);
    // One table serves all five runs, and runRows is taken from what the last of them leaves in
    // it.
    cv::ReportTable table(state.ReportTotalRows);
    const cvbench::Timed run = cvbench::timeRuns(5, [&](int) { cv::RunReport(7, state, in, table); });
    const int runRows = table.rowCount();
    // Repeats by hand the currency query, the account query for each of the two currencies and the
    // generator's own query. If the runner's SQL or the ledger's currency numbers change, these
    // have to follow, or the difference printed as the core's share loses its meaning.
    const cvbench::Timed rawRun = cvbench::timeRuns(5, [&](int) {
        drain(QStringLiteral("SELECT Currency, CU.CurrencyID, Sum(OpeningBalance) as OpeningBalance From tblAccounts A "
                             "INNER JOIN tblCurrency CU ON A.CurrencyId = CU.CurrencyID  WHERE CloseAccount <> 1 GROUP BY "
                             "CU.CurrencyID, Currency"));
        drain(QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 43 AND CloseAccount <> 1 "));
        drain(QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 140 AND CloseAccount <> 1 "));
        drain(g_lastQuery);
    });

    // ---- a 100 000-row report: one row per transaction, sorted by a header click
    cv::ReportTable big;
    // The second list gives the column kinds by position and needs an entry, even an empty one,
    // for each title: D falls on Date (cell 1) and N on Amount (cell 4).
    big.setColumns(QStringLiteral("Account,Date,Payee,Description,Amount,Currency"), QStringLiteral(",D,,,N,"));
    // The condition is true for every row, so the whole ledger is listed. Ordering by date and
    // then by number gives rows of the same day a fixed starting order.
    const QString listSql = kListQuery + cv::reportSource() + QStringLiteral(" WHERE 1 > 0 ORDER BY T.[Date], T.TransactionID");
    QElapsedTimer build;
    build.start();
    for (auto rs = cv::store::read(listSql); !rs->Eof(); rs->MoveNext()) {
        cv::ReportRow& row = big.addDataRow(rs->value(QStringLiteral("TransactionID")).toString(),
                                            rs->value(QStringLiteral("Account")).toString());
        cv::ReportTable::setDate(row, 1, rs->value(QStringLiteral("Date")).toDate());
        cv::ReportTable::setText(row, 2, rs->value(QStringLiteral("Payee")).toString());
        cv::ReportTable::setText(row, 3, rs->value(QStringLiteral("Description")).toString());
        cv::ReportTable::setAmount(row, 4, rs->value(QStringLiteral("Amount")).toDouble());
        cv::ReportTable::setText(row, 5, rs->value(QStringLiteral("Currency")).toString());
    }
    // Both summary rows hold a zero amount, since only their place matters. USD is added second,
    // and the check after the list sort expects it at the very end.
    cv::ReportTable::setAmount(big.addSummaryRow(QStringLiteral("Total (EUR)")), 4, 0, true);
    cv::ReportTable::setAmount(big.addSummaryRow(QStringLiteral("Total (USD)")), 4, 0, true);
    const double built = ms(build);
    // The same reads with nothing kept: what the table itself adds.
    QElapsedTimer readsOnly;
    readsOnly.start();
    // Collects something from every value read, so that the conversions have a used result; the
    // sum itself means nothing and only its last digit is printed.
    long sink = 0;
    for (auto rs = cv::store::read(listSql); !rs->Eof(); rs->MoveNext()) {
        sink += rs->value(QStringLiteral("TransactionID")).toString().size();
        sink += rs->value(QStringLiteral("Account")).toString().size();
        sink += rs->value(QStringLiteral("Date")).toDate().day();
        sink += rs->value(QStringLiteral("Payee")).toString().size();
        sink += rs->value(QStringLiteral("Description")).toString().size();
        sink += long(rs->value(QStringLiteral("Amount")).toDouble());
        sink += rs->value(QStringLiteral("Currency")).toString().size();
    }
    const double reads = ms(readsOnly);
    const cvbench::Runs rawList = cvbench::timeRuns(3, [&](int) { drain(listSql); }).wall;

    struct Sort { const char* name; int cell; };
    const Sort sorts[] = {{"amount", 4}, {"description", 3}, {"date", 1}};
    bool sortsMet = true;
    for (const Sort& s : sorts) {
        // The direction flips from run to run, so a run never gets rows already in the order it
        // asks for.
        const cvbench::Runs sort = cvbench::timeRuns(5, [&](int i) { big.sortDataRows(s.cell, i % 2 == 1); }).wall;
        // The goal is tested before the earlier result is combined, so each sort is judged even
        // after one has missed.
        sortsMet = cvbench::meets(sort, 200) && sortsMet;
        std::printf("sort of %d rows by %s: %s\n", big.dataRowCount(), s.name, sort.text().c_str());
    }
    cv::ListView lv;
    for (const cv::ReportColumn& c : big.columns()) lv.addColumn(c.title);
    lv.resize(1200, 700);
    lv.show();
    cv::FillReportList(lv, big);
    // Fitting the columns to the list reads every cell's length once and
    // measures a few dozen texts per column.
    const cvbench::Runs fit = cvbench::timeRuns(3, [&](int) { cv::FitReportColumns(lv, big); }).wall;
    std::printf("columns of the %d-row list fitted to its width: %s\n", lv.count(), fit.text().c_str());
    const cvbench::Runs click = cvbench::timeRuns(3, [&](int i) { cv::SortReportList(lv, big, 4, i % 2 == 0); }).wall;
    // Items count from 1, so this is the last line of the list, read after the final sort and
    // refill.
    const bool totalsLast = lv.item(lv.count())->text() == QLatin1String("Total (USD)");

    // The core's share is the difference of two medians: 30 ms for the run and 22 ms for the SQL
    // give 8 ms. As the two are timed separately, noise can distort a small share.
    std::printf("report by payee over 100000 transactions: %s, CPU median %.1f ms, for %d rows (same SQL alone: %s; "
                "the core's share by the median %.1f ms)\n",
                run.wall.text().c_str(), run.cpu.median(), runRows, rawRun.wall.text().c_str(),
                run.wall.median() - rawRun.wall.median());
    std::printf("100000-row report: table built in %.1f ms (the same reads alone: %.1f ms, %ld; its SQL alone: %s); "
                "header-click sorts goal 200 ms: %s; sort and refill of the list %s; totals last: %s\n",
                built, reads, sink % 10, rawList.text().c_str(), sortsMet ? "met" : "MISSED", click.text().c_str(),
                totalsLast ? "yes" : "NO");
    // ---- the page switch (ReportsShow): the report list built again, the
    // page's controls set up; it runs no SQL. Then opening a report from it
    // (ReportsShow and LoadReportTab), beside the same report's SQL alone.
    cvtest::PageHost host;
    // Shows the page, handles its pending events and builds the report list once untimed, so the
    // page switch below measures a rebuild.
    host.show();
    QApplication::processEvents();
    host.page->ReportsShow();
    const cvbench::Runs pageSwitch = cvbench::timeRuns(5, [&](int) { host.page->ReportsShow(); }).wall;
    // Each run returns to the report list first, so the figure for opening includes one page
    // switch. Report 7 is the number byPayee was registered under.
    const cvbench::Runs open = cvbench::timeRuns(3, [&](int) {
                                   host.page->ReportsShow();
                                   host.page->LoadReportTab(7);
                               }).wall;
    const bool switchMet = cvbench::meets(pageSwitch, 100);
    std::printf("page switch (ReportsShow): %s (goal 100 ms: %s; it runs no SQL); opening the report by payee "
                "from it: %s for %d list rows (its SQL alone: median %.1f ms)\n",
                pageSwitch.text().c_str(), switchMet ? "met" : "MISSED", open.text().c_str(),
                host.lvReportSelect->count(), rawRun.wall.median());
    // Only the sorts, the place of the totals and the page switch decide the exit code; the other
    // timings are printed for information.
    return sortsMet && totalsLast && switchMet ? 0 : 1;
}
