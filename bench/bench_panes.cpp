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
    payees.Load();       // columns made, statement cache warm
    categories.Load();

    const auto best = [](auto&& work) { return cvbench::bestOf(3, [&](int) { work(); }); };
    const cvbench::Best payeePane = best([&] { payees.Load(); });
    const cvbench::Best payeeSql = best([&] { cvbench::drain(cv::store::GetPayeeList()); });
    const cvbench::Best categoryPane = best([&] { categories.Load(); });
    const cvbench::Best categorySql = best([&] { cvbench::drain(cv::store::GetCategoryList()); });
    std::printf("payees pane, 2000 payees over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows "
                "(same SQL alone: %.1f ms, CPU %.1f ms; goal 100 ms)\n",
                payeePane.wall, payeePane.cpu, payees.list()->count(), payeeSql.wall, payeeSql.cpu);
    std::printf("categories pane, 200 categories over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows "
                "(same SQL alone: %.1f ms, CPU %.1f ms; goal 100 ms)\n",
                categoryPane.wall, categoryPane.cpu, categories.list()->count(), categorySql.wall, categorySql.cpu);
    return (payeePane.wall <= 100 && categoryPane.wall <= 100) ? 0 : 1;
}
