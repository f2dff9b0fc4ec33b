// Timings of the report charts on a real encrypted data file, offscreen:
//   a bar chart of a report table of 10 000 rows (goal: drawn within 200 ms),
//   the investment report's line of 10 000 prices (goal: drawn within 200 ms),
//   monthly charts of 35 and 60 payees x 12 months, every bar its payee's
//   own, and of 150 payees that spend every month and of 1 000 payees, a
//   bar for each run of them (goal: each drawn within 200 ms),
// each printed with the time of building its model from the table and, for
// the prices, the time of the raw price query alone through the engine. The
// bench ends with 1 when a figure misses its goal or draws no picture.
#include <QElapsedTimer>

#include <cstdio>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ChartControl.h"
#include "BenchDataFile.h"
#include "reports/ReportCharts.h"
#include "reports/ReportTable.h"
#include "support/DataFileFixture.h"

// In the sanitizer build the allocator's fills and quarantine cost more
// than the drawing itself (a picture is megabytes); they find nothing here.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:quarantine_size_mb=0:max_malloc_fill_size=0:thread_local_quarantine_size_kb=0";
}

namespace {

using cvbench::ms;

constexpr double kDrawGoalMs = 200;

constexpr int kRuns = 5;

// Model time, then the time from handing the model over to a finished
// picture, each over kRuns charts made afresh (the first of them is what a
// user meets on opening the Charts tab); true when every picture was drawn
// and the drawing met the goal by its median and its first run.
bool measure(const char* what, int report, const cv::ReportTable& table, bool bar, double sqlMs) {
    cvbench::Runs model, built, drawn;
    bool pictures = true;
    int points = 0;
    for (int run = 0; run < kRuns; ++run) {
        cv::ChartControl chart;
        chart.resize(1100, 700);
        chart.show();
        QElapsedTimer t;
        t.start();
        const cv::ReportChart c = cv::BuildReportChart(report, table, bar);
        model.add(ms(t));
        t.restart();
        chart.setModel(c.model);
        chart.Refresh();
        built.add(ms(t));
        const QImage picture = chart.picture();
        drawn.add(ms(t));
        pictures = pictures && !picture.isNull();
        points = c.model.rowCount() * std::max(c.model.columnCount(), 1);
    }
    const bool met = pictures && cvbench::meets(drawn, kDrawGoalMs);
    std::printf("%-34s points %6d  model %7.1f ms  drawn %s (goal %.0f: %s; scene median %6.1f)", what, points,
                model.median(), drawn.text().c_str(), kDrawGoalMs, met ? "met" : "MISSED", built.median());
    if (sqlMs >= 0) std::printf("  raw price SQL %7.1f ms (median)", sqlMs);
    std::printf("  %s\n", pictures ? "" : "NO PICTURE");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv);
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    // A payee report of 10 000 payees.
    cv::ReportTable payees;
    payees.setColumns(QStringLiteral("Payee,Records,Income,Expense,Total,Currency,"), QStringLiteral(",N,N,N,N,,"));
    for (int i = 1; i <= 10000; ++i) {
        cv::ReportRow& row = payees.addDataRow(QString::number(i), QStringLiteral("Payee %1").arg(i));
        cv::ReportTable::setAmount(row, 4, (i % 500) - 250.5);
    }
    cv::ReportTable::setAmount(payees.addSummaryRow(QStringLiteral("Total (USD)")), 4, 0, true);

    // Monthly spending of 1 000, 150, 60 and 35 payees, every one in every month.
    auto monthly = [](int n) {
        cv::ReportTable t;
        t.setColumns(QStringLiteral("Payee,January,February,March,April,May,June,July,August,September,October,"
                                    "November,December,Total,Currency,"),
                     QStringLiteral(",N,N,N,N,N,N,N,N,N,N,N,N,N,,"));
        for (int i = 1; i <= n; ++i) {
            cv::ReportRow& row = t.addDataRow(QString::number(i), QStringLiteral("Payee with a long name %1").arg(i));
            for (int m = 1; m <= 12; ++m) cv::ReportTable::setAmount(row, m, ((i * 7 + m * 13) % 400) - 300.25);
        }
        cv::ReportTable::setAmount(t.addSummaryRow(QStringLiteral("Total (USD)")), 13, 0, true);
        return t;
    };
    const cv::ReportTable monthly1000 = monthly(1000), monthly150 = monthly(150), monthly60 = monthly(60),
                          monthly35 = monthly(35);

    // Ten investments of 1 000 prices each.
    conn.BeginTrans();
    cv::ReportTable invest;
    const QDate start(2000, 1, 1);
    for (int p = 1; p <= 10; ++p) {
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (?, ?, 1)"),
                     {9000 + p, QStringLiteral("Fund %1").arg(p)});
        invest.addDataRow(QString::number(9000 + p), QStringLiteral("Fund %1").arg(p));
        for (int d = 0; d < 1000; ++d)
            conn.Execute(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (?, ?, ?)"),
                         {9000 + p, start.addDays(d), 10.0 * p + (d % 37) * 0.25});
    }
    conn.CommitTrans();

    long rows = 0;
    const double sql = cvbench::timeRuns(3, [&](int) { rows = cvbench::drain(cv::investmentPriceQuery(invest)); }).wall.median();
    const bool sound = rows == 10000;
    if (!sound) std::printf("price query read %ld rows\n", rows);

    // A first picture warms fonts and caches, as the program's first chart does.
    measure("warm-up (bar of 10 000 rows)", 7, payees, true, -1);
    // The fixed cost of any chart (axes, legend, title), for comparison.
    cv::ReportTable small;
    for (int i = 1; i <= 10; ++i)
        cv::ReportTable::setAmount(small.addDataRow(QString::number(i), QStringLiteral("Payee %1").arg(i)), 4, i);
    measure("bar chart of 10 report rows", 7, small, true, -1);
    // The warm-up and the small chart are for comparison; the goals are the
    // large charts' and the monthly ones'.
    const bool bars = measure("bar chart of 10 000 report rows", 7, payees, true, -1);
    const bool line = measure("line of 10 000 prices (report 10)", 10, invest, false, sql);
    // Every bar of a few dozen payees drawn, and runs of a thousand.
    bool months = measure("monthly chart of 35 payees", 8, monthly35, true, -1);
    months = measure("monthly chart of 60 payees", 8, monthly60, true, -1) && months;
    months = measure("monthly chart of 150 payees", 8, monthly150, true, -1) && months;
    months = measure("monthly chart of 1 000 payees", 8, monthly1000, true, -1) && months;
    return sound && bars && line && months ? 0 : 1;
}
