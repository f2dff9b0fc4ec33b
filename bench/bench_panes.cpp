// Timings of the payees and categories panes on a real encrypted data file
// of 100 000 transactions and 2 000 payees (goal: 100 ms each), from the
// call to the filled list, each printed beside the time of the same query
// alone through the engine in the same run.
#include <QElapsedTimer>

#include <cstdio>

#include "platform/ui/ListView.h"
#include "registers/CategoryPane.h"
#include "registers/PaneTestHost.h"
#include "registers/PayeePanes.h"
#include "store/PaneQueries.h"
#include "support/DataFileFixture.h"
#include "BenchDataFile.h"
#include "BenchReportLedger.h"

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);

    QElapsedTimer fill;
    fill.start();
    cvbench::ReportLedgerOptions ledger;
    ledger.payees = 2000;
    ledger.payeeDescriptions = true;
    ledger.categories = 200;
    ledger.ownNamesOnly = true;
    cvbench::fillReportLedger(file, ledger);
    std::printf("filled 100000 transactions, 2000 payees, 200 categories in %lld ms\n",
                static_cast<long long>(fill.elapsed()));

    cvtest::PaneTestHost host;
    host.frame.show();
    cv::PayeePane payees(host, host);
    cv::CategoryPane categories(host, host);
    // The first run of each is the pane's first load of the process.
    const auto runs = [](auto&& work) { return cvbench::timeRuns(5, [&](int) { work(); }); };
    const cvbench::Timed payeePane = runs([&] { payees.Load(); });
    const cvbench::Timed payeeSql = runs([&] { cvbench::drain(cv::store::GetPayeeList()); });
    const cvbench::Timed categoryPane = runs([&] { categories.Load(); });
    const cvbench::Timed categorySql = runs([&] { cvbench::drain(cv::store::GetCategoryList()); });
    const bool payeesMet = cvbench::meets(payeePane.wall, 100), categoriesMet = cvbench::meets(categoryPane.wall, 100);
    std::printf("payees pane, 2000 payees over 100000 transactions: %s, CPU median %.1f ms, for %d rows "
                "(same SQL alone: %s; goal 100 ms: %s)\n",
                payeePane.wall.text().c_str(), payeePane.cpu.median(), payees.list()->count(),
                payeeSql.wall.text().c_str(), payeesMet ? "met" : "MISSED");
    std::printf("categories pane, 200 categories over 100000 transactions: %s, CPU median %.1f ms, for %d rows "
                "(same SQL alone: %s; goal 100 ms: %s)\n",
                categoryPane.wall.text().c_str(), categoryPane.cpu.median(), categories.list()->count(),
                categorySql.wall.text().c_str(), categoriesMet ? "met" : "MISSED");
    return payeesMet && categoriesMet ? 0 : 1;
}
