// Timings of the summary reports (Account Summary, Monthly Cash Flow,
// Monthly Spending by Category and by Payee, Investment Gains and Losses,
// Investment Transactions) on a real encrypted data file of 100 000
// transactions (or as many as the first argument says) in 50 accounts of two
// currencies, with splits, transfers, keywords and investment actions: each
// from the runner's call to the filled report list (goal 200 ms, 2 s at
// 1 000 000), beside the time of the same SQL statements alone through the
// engine (goal: within 10 times). "--cores N" holds it to N cores (the goals
// hold on two). Ends with 1 when a report misses a goal.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ui/ReportListView.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "BenchDataFile.h"
#include "BenchReportLedger.h"

namespace {

using cvbench::drain;
using cvbench::ms;

// The queries of report 10 that the data-access class runs for each
// investment (its transactions and its prices), written as it writes them.
QStringList investmentQueries(const QString& sqlWhere) {
    QStringList out;
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT PayeeID FROM tblPayees WHERE Investment = 1"),
                                      cv::DataConnection());
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString id = rs->value(QStringLiteral("PayeeID")).toString();
        out << QStringLiteral("Select T.*, P.Payee, P.[Symbol], A.Account from ((tblTransactions T INNER JOIN "
                              "tblPayees P ON P.PayeeID = T.PayeeID) INNER JOIN tblAccounts A ON A.AccountID = "
                              "T.AccountID) ")
                   + sqlWhere + QStringLiteral(" AND P.PayeeID = ") + id;
        out << QStringLiteral("Select * from tblHistory Where PayeeID = ") + id
                   + QStringLiteral(" Order by [Date] Desc, HistoryID Desc");
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cv::mod::InvestmentDecimals = 4;
    cvtest::DataFileFixture file(false);
    const int total = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    const double goal = total >= 1000000 ? 2000 : 200;

    QElapsedTimer fill;
    fill.start();
    cvbench::ReportLedgerOptions options;
    options.splits = options.transfers = options.keywords = options.investments = true;
    cvbench::fillReportLedger(file, options, total);
    std::printf("filled %d transactions (splits, transfers, keywords, investments) in %lld ms\n", total,
                static_cast<long long>(fill.elapsed()));

    cv::registerReportGenerators();
    cv::ListView lv;
    lv.resize(1200, 700);
    lv.show();

    // Every query a run sends to the engine, the runner's included.
    QStringList queries;
    cv::setReportQueryObserver([&queries](const QString& sql) { queries << sql; });

    struct Case {
        int report;
        bool dates;
        bool transfers;
        bool keyword;
    };
    const Case cases[] = {{1, true, false, false}, {2, false, true, false}, {6, true, false, false},
                          {8, false, true, false}, {10, false, false, false}, {11, false, false, false},
                          {2, false, false, true}};
    bool allWithin = true;
    // CV_BENCH_REPORT=n times report n alone.
    const int only = qEnvironmentVariableIntValue("CV_BENCH_REPORT");
    for (const Case& c : cases) {
        if (only && c.report != only) continue;
        cv::ReportFilters state;
        state.FilterDate = c.dates;
        if (c.keyword) state.FilterKeyword = QStringLiteral("1");
        cv::ReportInputs in;
        in.start = QDate(2016, 1, 1);
        in.end = QDate(2023, 12, 31);
        in.showTransfers = c.transfers;
        cv::ReportTable table(state.ReportTotalRows);
        cv::RunReport(c.report, state, in, table); // warm the statement cache once
        double run = 1e9, listFill = 1e9;
        for (int i = 0; i < 3; ++i) {
            queries.clear();
            QElapsedTimer t;
            t.start();
            cv::RunReport(c.report, state, in, table);
            const double generated = ms(t);
            cv::FillReportList(lv, table);
            run = std::min(run, ms(t));
            listFill = std::min(listFill, ms(t) - generated);
        }
        // The same SQL alone: the runner's currency queries and the generator's.
        const cv::ReportConditions conditions = cv::BuildReportConditions(state, in, c.report);
        QStringList raw = {
            QStringLiteral("SELECT Currency, CU.CurrencyID, Sum(OpeningBalance) as OpeningBalance From tblAccounts A "
                           "INNER JOIN tblCurrency CU ON A.CurrencyId = CU.CurrencyID  WHERE CloseAccount <> 1 GROUP "
                           "BY CU.CurrencyID, Currency"),
            QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 43 AND CloseAccount <> 1 "),
            QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = 140 AND CloseAccount <> 1 ")};
        raw += queries;
        if (c.report == 10) raw += investmentQueries(conditions.sqlWhere);
        // CV_PLAN=1 prints each query of the run with its time, rows and plan.
        if (qEnvironmentVariableIsSet("CV_PLAN")) cvbench::printPlans(queries);
        double rawMs = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            for (const QString& sql : raw) drain(sql);
            rawMs = std::min(rawMs, ms(t));
        }
        const bool within = run <= goal && run <= 10 * rawMs;
        allWithin = allWithin && within;
        std::printf("report %2d %-30s%s: %6.1f ms to the filled list, %4d rows (goal %.0f ms); its SQL alone %6.1f ms "
                    "(%d statements), ratio %.1f (goal 10) %s; list fill %.1f ms\n",
                    c.report, qPrintable(cv::reportInfo(c.report)->name), c.keyword ? " (keyword)" : "", run,
                    table.rowCount(), goal, rawMs, int(raw.size()), rawMs > 0 ? run / rawMs : 0.0,
                    within ? "ok" : "OVER", listFill);
    }
    cv::setReportQueryObserver({});
    return allWithin ? 0 : 1;
}
