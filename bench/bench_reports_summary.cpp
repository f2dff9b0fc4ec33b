// Timings of the summary reports (Account Summary, Monthly Cash Flow,
// Monthly Spending by Category and by Payee, Investment Gains and Losses,
// Investment Transactions) on a real encrypted data file of 100 000
// transactions (or as many as the first argument says) in 50 accounts of two
// currencies, with splits, transfers, keywords and investment actions, run
// as the program runs them: with the program's own options (read where the
// main window reads them; a fresh installation's defaults, Investment on)
// on the report page, each timed from the choice of the report to its list
// drawn, the first time on a freshly opened file and again, beside two
// floors of the same queries taken in turns with it in the same run (drained through the engine's
// recordset, and read bare through the SQLite API), with the median, the
// best and the first run of each. Goals, by the median and by the first run:
// 200 ms (2 s at 1 000 000) once the file has been read, and within 1.3 times
// the bare floor, the first open too. It holds itself to two cores
// ("--cores N": N; the goals hold on two). Ends with 1 when a report misses
// a goal or did not run with the program's options.
#include <QElapsedTimer>
#include <QSignalBlocker>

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
#include "reportframe/ReportListView.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "BenchDataFile.h"
#include "BenchReportLedger.h"
#include "BenchReportPage.h"

namespace {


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

// The price queries of the holdings the runner values (the data-access
// class reads them), one per investment, as it writes them.
QStringList priceQueries() {
    QStringList out;
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT PayeeID FROM tblPayees WHERE Investment = 1 ORDER BY PayeeID"),
                                      cv::DataConnection());
    for (; !rs->Eof(); rs->MoveNext())
        out << QStringLiteral("Select Top 1 Price from tblHistory WHERE PayeeId = ") + rs->value(QStringLiteral("PayeeID")).toString()
                   + QStringLiteral(" Order by [Date] Desc, HistoryID Desc");
    return out;
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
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
    const cvbench::ProgramOptions program = cvbench::applyProgramOptions();
    std::printf("options: %s (the program's own, read where it reads them)\n", qPrintable(program.summary));
    cvbench::ReportPageBench page(program, 1200, 700);
    auto reopen = [&file] { file.reopen(); };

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
        // The page's own choices for this case: the date range and whether
        // it applies, transfers shown, a keyword filter.
        page.state = cv::ReportFilters();
        page.state.FilterDate = c.dates;
        if (c.keyword) page.state.FilterKeyword = QStringLiteral("1");
        page.start->setDate(QDate(2016, 1, 1));
        page.end->setDate(QDate(2023, 12, 31));
        {
            const QSignalBlocker quiet(page.chkTransfers);
            page.chkTransfers->setChecked(c.transfers);
        }
        // The same queries alone: the run's, and those the data-access
        // class sends for it (the holdings' prices; report 10's per
        // investment).
        const QString reportWhere =
            c.report == 10 ? cv::BuildReportConditions(page.state, page.page->reportInputs(), c.report).sqlWhere : QString();
        const cvbench::ReportPageBench::Timing t =
            page.time(c.report, 5, 5, reopen, [&](const QStringList& queries) {
                QStringList raw = queries;
                if (cv::mod::IncludeInvestments) raw += priceQueries();
                if (c.report == 10) raw += investmentQueries(reportWhere);
                return raw;
            });
        // CV_PLAN=1 prints each query of the run with its time, rows and plan.
        if (qEnvironmentVariableIsSet("CV_PLAN")) cvbench::printPlans(t.floorQueries);
        allWithin = t.met(goal) && allWithin;
        t.print(QStringLiteral("report %1 %2%3").arg(c.report).arg(cv::reportInfo(c.report)->name,
                                                                       QLatin1String(c.keyword ? " (keyword)" : "")),
                page.lvReportSelect->count(), goal);
    }
    return allWithin ? 0 : 1;
}
