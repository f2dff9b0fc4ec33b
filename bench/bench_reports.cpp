// Timings of the report core on a real encrypted data file of 100 000
// transactions in 50 accounts (two currencies):
//   a report run by payee: conditions, the currency queries, the generator's
//   query and the table rows (the core's share of showing a report);
//   a header-click sort of a 100 000-row report (goal: 200 ms), alone and with
//   the refill of the report list;
// each beside the time of the same SQL statements alone through the engine.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFilters.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ui/ReportListView.h"
#include "store/StoreSupport.h"
#include "reportframe/ReportPageHost.h"
#include "support/DataFileFixture.h"
#include "BenchDataFile.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

long drain(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

const QString kColumns = QStringLiteral("PP.PayeeID, PP.Payee, Currency, Count(*) AS Records, Sum(T.Amount) AS Total");
const QString kOwn = QStringLiteral(" AND T.AllocatedItem = 0 ");
const QString kGroup = QStringLiteral("PP.PayeeID, PP.Payee, Currency");
const QString kOrder = QStringLiteral("ORDER BY PP.Payee, Currency");
QString g_lastQuery;

void byPayee(cv::ReportContext& ctx, cv::ReportTable& table) {
    cv::CurrencyTotals totals(ctx.cCurrency, 1);
    g_lastQuery = cv::reportMainQuery(ctx, kColumns, kOwn, kGroup, kOrder);
    bool read = false;
    for (auto rs = cv::store::read(g_lastQuery); !rs->Eof(); rs->MoveNext()) {
        read = true;
        const double exchange = rs->value(QStringLiteral("Exchange")).toDouble();
        const double total = rs->value(QStringLiteral("Total")).toDouble();
        cv::ReportRow& row = table.addDataRow(rs->value(QStringLiteral("PayeeID")).toString(),
                                              rs->value(QStringLiteral("Payee")).toString());
        cv::ReportTable::setCount(row, 1, rs->value(QStringLiteral("Records")).toLongLong());
        cv::ReportTable::setAmount(row, 2, total * exchange);
        cv::ReportTable::setText(row, 3, rs->value(QStringLiteral("Currency")).toString());
        totals.add(rs->value(QStringLiteral("Currency")).toString(), exchange, {total});
    }
    if (read) totals.writeSummaryRows(table, ctx.mShowCurrency, ctx.reportCurrency, {2});
}

const QString kListQuery = QStringLiteral(
    "Select T.TransactionID, A.Account, T.[Date], PP.Payee, T.Description, T.Amount, Currency ");

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);

    QElapsedTimer fill;
    fill.start();
    cvbench::fillLedger(file);
    std::printf("filled 100000 transactions in %lld ms\n", static_cast<long long>(fill.elapsed()));

    // ---- a report run by payee
    cv::registerReportGenerator(7, byPayee);
    cv::ReportFilters state;
    cv::ReportInputs in;
    in.start = QDate(2015, 1, 1);
    in.end = QDate(2024, 12, 31);
    cv::ReportTable table(state.ReportTotalRows);
    cv::RunReport(7, state, in, table); // warm the statement cache once
    double run = 1e9, runCpu = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        cv::RunReport(7, state, in, table);
        run = std::min(run, ms(t));
        runCpu = std::min(runCpu, cpuMs() - c0);
    }
    const int runRows = table.rowCount();
    double rawRun = 1e9, rawRunCpu = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        drain(QStringLiteral("SELECT Currency, CU.CurrencyID, Sum(OpeningBalance) as OpeningBalance From tblAccounts A "
                             "INNER JOIN tblCurrency CU ON A.CurrencyId = CU.CurrencyID  WHERE CloseAccount <> 1 GROUP BY "
                             "CU.CurrencyID, Currency"));
        drain(QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 43 AND CloseAccount <> 1 "));
        drain(QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 140 AND CloseAccount <> 1 "));
        drain(g_lastQuery);
        rawRun = std::min(rawRun, ms(t));
        rawRunCpu = std::min(rawRunCpu, cpuMs() - c0);
    }

    // ---- a 100 000-row report: one row per transaction, sorted by a header click
    cv::ReportTable big;
    big.setColumns(QStringLiteral("Account,Date,Payee,Description,Amount,Currency"), QStringLiteral(",D,,,N,"));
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
    cv::ReportTable::setAmount(big.addSummaryRow(QStringLiteral("Total (EUR)")), 4, 0, true);
    cv::ReportTable::setAmount(big.addSummaryRow(QStringLiteral("Total (USD)")), 4, 0, true);
    const double built = ms(build);
    // The same reads with nothing kept: what the table itself adds.
    QElapsedTimer readsOnly;
    readsOnly.start();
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
    double rawList = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        drain(listSql);
        rawList = std::min(rawList, ms(t));
    }

    struct Sort { const char* name; int cell; };
    const Sort sorts[] = {{"amount", 4}, {"description", 3}, {"date", 1}};
    double worstSort = 0;
    for (const Sort& s : sorts) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            big.sortDataRows(s.cell, i % 2 == 1);
            best = std::min(best, ms(t));
        }
        worstSort = std::max(worstSort, best);
        std::printf("sort of %d rows by %s: %.1f ms\n", big.dataRowCount(), s.name, best);
    }
    cv::ListView lv;
    for (const cv::ReportColumn& c : big.columns()) lv.addColumn(c.title);
    lv.resize(1200, 700);
    lv.show();
    cv::FillReportList(lv, big);
    double click = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        cv::SortReportList(lv, big, 4, i % 2 == 0);
        click = std::min(click, ms(t));
    }
    const bool totalsLast = lv.item(lv.count())->text() == QLatin1String("Total (USD)");

    std::printf("report by payee over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows (same SQL alone: %.1f ms, "
                "CPU %.1f ms; the core's share %.1f ms)\n",
                run, runCpu, runRows, rawRun, rawRunCpu, run - rawRun);
    std::printf("100000-row report: table built in %.1f ms (the same reads alone: %.1f ms, %ld; its SQL alone: %.1f ms); slowest header-click sort %.1f ms "
                "(goal 200 ms); sort and refill of the list %.1f ms; totals last: %s\n",
                built, reads, sink % 10, rawList, worstSort, click, totalsLast ? "yes" : "NO");
    // ---- the page switch (ReportsShow): the report list built again, the
    // page's controls set up; it runs no SQL. Then opening a report from it
    // (ReportsShow and LoadReportTab), beside the same report's SQL alone.
    cvtest::PageHost host;
    host.show();
    QApplication::processEvents();
    host.page->ReportsShow();
    double pageSwitch = 1e9, open = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        host.page->ReportsShow();
        pageSwitch = std::min(pageSwitch, ms(t));
    }
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        host.page->ReportsShow();
        host.page->LoadReportTab(7);
        open = std::min(open, ms(t));
    }
    std::printf("page switch (ReportsShow): %.1f ms (goal 100 ms; it runs no SQL); opening the report by payee "
                "from it: %.1f ms for %d list rows (its SQL alone: %.1f ms)\n",
                pageSwitch, open, host.lvReportSelect->count(), rawRun);
    return worstSort <= 200 && totalsLast && pageSwitch <= 100 ? 0 : 1;
}
