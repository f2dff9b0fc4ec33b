/*
 * Feeds hand-made report tables to BuildReportChart and compares the returned outcome, labels,
 * values and titles with figures written out in the tests. The helpers fill a table cell by cell
 * and read a chart model back as plain lists, so one comparison covers both count and order.
 * Report number and pie-or-bar flag choose the chart; the table supplies the numbers, except for
 * report 10, whose prices come from a data file that the test sets up first. The German locale set
 * before the first test governs the dates both in the tables and in the expected labels.
 */
#include <QtTest>

#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "reports/ReportCharts.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"

using namespace cv;

namespace {

// A data row: the row text, then (cell, amount) pairs; amounts keep their
// number beside the regional text, as the generators write them.
ReportRow& row(ReportTable& t, const QString& id, const QString& text,
               std::initializer_list<std::pair<int, double>> amounts,
               std::initializer_list<std::pair<int, QString>> texts = {}) {
    ReportRow& r = t.addDataRow(id, text);
    // Cells count from 0, and cell 0 is the row text itself, so the first amount column of a
    // report is cell 1 or higher.
    for (const auto& [cell, v] : amounts) ReportTable::setAmount(r, cell, v);
    for (const auto& [cell, s] : texts) ReportTable::setText(r, cell, s);
    return r;
}

// Goes in through addSummaryRow, not as a data row. The tests add it so that a chart which read
// summary rows would show one category or slice too many.
void total(ReportTable& t, std::initializer_list<std::pair<int, double>> amounts) {
    ReportRow& r = t.addSummaryRow("Total (EUR)");
    for (const auto& [cell, v] : amounts) ReportTable::setAmount(r, cell, v, true);
}

// Collects the labels in row order, so a missing, extra or misplaced category fails the same
// comparison.
QStringList labels(const ChartModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.categoryLabel(r);
    return out;
}

// Reads one series from the first category to the last; c is the position of the series in
// columnLabels.
std::vector<double> column(const ChartModel& m, int c) {
    std::vector<double> out;
    for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.value(r, c));
    return out;
}

// The spending by payee report with these totals, and a bold total row.
ReportTable payees(const std::vector<double>& totals) {
    ReportTable t;
    // The two lists line up position by position: Total is entry 4 in the titles and an N in the
    // types, and it is the cell filled below.
    t.setColumns("Payee,Records,Income,Expense,Total,Currency,", ",N,N,N,N,,");
    double sum = 0;
    for (size_t i = 0; i < totals.size(); ++i) {
        // Ids and names count from 1 while the vector counts from 0, so payees({0, 5}) gives
        // "Payee 1" the 0 and "Payee 2" the 5.
        row(t, QString::number(i + 1), QString("Payee %1").arg(i + 1), {{4, totals[i]}}, {{5, "EUR"}});
        sum += totals[i];
    }
    total(t, {{4, sum}});
    return t;
}

} // namespace

class TestReportCharts : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots. Under this locale 1 March 2024 is written
    // 01.03.2024, the form that the transaction rows and the expected labels use.
    void initTestCase() { setTestLocale(QLocale(QLocale::German, QLocale::Germany)); }

    void accountSummaryBarsFollowTheListOrder() {
        ReportTable t;
        t.setColumns("Account,Income,Expense,Balance,Currency,", ",N,N,N,,");
        // The regional text "1.234,50" reads as 1234.5 only through the cell's number.
        row(t, "1", "Savings", {{1, 1234.5}, {2, 0}, {3, 5234.5}});
        row(t, "2", "Current", {{1, 100}, {2, 250.25}, {3, -150.25}});
        total(t, {{1, 1334.5}, {2, 250.25}, {3, 5084.25}});
        // Savings was added first and the chart must start with Current, so this sort on cell 0
        // runs upwards and the chart has to take over the new row order.
        t.sortDataRows(0, false);
        const ReportChart c = BuildReportChart(1, t, false);
        QCOMPARE(c.outcome, ReportChart::Drawn);
        // Account Summary has one form only; the choice between pie and bars belongs to the amount
        // reports tested further down.
        QVERIFY(!c.offersKind);
        const ChartModel& m = c.model;
        QCOMPARE(m.chartType, int(VtChChartType2dBar));
        QCOMPARE(m.title, QStringLiteral("Account Summary"));
        QCOMPARE(m.xAxisTitle, QStringLiteral("Account"));
        QCOMPARE(m.yAxisTitle, QStringLiteral("Amount"));
        QCOMPARE(m.columnLabels, QStringList({"Income", "Expense", "Balance"}));
        QVERIFY(m.legendVisible);
        // Sorted by name; the total row is no category.
        QCOMPARE(labels(m), QStringList({"Current", "Savings"}));
        QCOMPARE(column(m, 0), (std::vector<double>{100, 1234.5}));
        // Expenses keep the sign of the table here, 250.25 staying positive, unlike in report 3,
        // where they are turned below the axis.
        QCOMPARE(column(m, 1), (std::vector<double>{250.25, 0}));
        QCOMPARE(column(m, 2), (std::vector<double>{-150.25, 5234.5}));
    }

    void cashFlowKeepsAMonthOfTwoCurrenciesApart() {
        ReportTable t;
        t.setColumns("Year/Month,Income,Expense,Total,Currency,", ",N,N,N,,");
        // This row and the next share both key and month and differ only in currency. Merging by
        // either would give two categories and a first total of 21 instead of 6 and 15.
        row(t, "32024", "2024/03", {{1, 10}, {2, 4}, {3, 6}}, {{4, "EUR"}});
        row(t, "32024", "2024/03", {{1, 20}, {2, 5}, {3, 15}}, {{4, "USD"}});
        row(t, "42024", "2024/04", {{1, 0}, {2, 1}, {3, -1}}, {{4, "EUR"}});
        total(t, {{1, 30}});
        const ChartModel m = BuildReportChart(2, t, false).model;
        QCOMPARE(m.title, QStringLiteral("Monthly Cash Flow"));
        QCOMPARE(m.xAxisTitle, QStringLiteral("Year / Month"));
        QCOMPARE(m.columnLabels.value(2), QStringLiteral("Total"));
        QCOMPARE(labels(m), QStringList({"2024/03", "2024/03", "2024/04"}));
        QCOMPARE(column(m, 2), (std::vector<double>{6, 15, -1}));
    }

    void transactionsGroupByDay() {
        ReportTable t;
        t.setColumns("Account,Date,Payee,Category,Ref,Description,Status,Income,Expense,Balance,Currency",
                     ",D,,,,,,N,N,N,");
        // Every row gets the same key and account, so the date text in cell 1 is all that can tell
        // the groups apart. Income, expense and balance sit in cells 7, 8 and 9 and become series
        // 0, 1 and 2.
        auto tx = [&](const QString& date, double in, double out, double bal) {
            ReportRow& r = t.addDataRow("1", "Current");
            ReportTable::setText(r, 1, date);
            ReportTable::setAmount(r, 7, in);
            ReportTable::setAmount(r, 8, out);
            ReportTable::setAmount(r, 9, bal);
        };
        tx("01.03.2024", 100, 0, 100);
        tx("01.03.2024", 0, 30, 70);
        tx("02.03.2024", 0, 10, 60);
        tx("01.03.2024", 5, 0, 65);  // sorted by another column: the date comes back
        // An expense cell without a number adds nothing to its day.
        ReportRow& odd = t.addDataRow("9", "Current");
        ReportTable::setText(odd, 1, "02.03.2024");
        ReportTable::setText(odd, 8, "");
        ReportTable::setAmount(odd, 9, 61);
        total(t, {{7, 105}, {8, 40}});
        const ChartModel m = BuildReportChart(3, t, false).model;
        QCOMPARE(m.title, QStringLiteral("Account Transactions"));
        QCOMPARE(m.xAxisTitle, QStringLiteral("Date"));
        QCOMPARE(labels(m), QStringList({"(01.03.2024)", "(02.03.2024)"}));
        // 100 + 0 + 5 for the first day: the fourth row joins the day that was already opened
        // instead of starting a third category after 2 March.
        QCOMPARE(column(m, 0), (std::vector<double>{105, 0}));
        // Expenses below the axis; the balance after the day's last row.
        QCOMPARE(column(m, 1), (std::vector<double>{-30, -10}));
        // 65 comes from the late row of 1 March, not from the 70 before it. 61 comes from the row
        // with the empty expense cell, whose balance still counts.
        QCOMPARE(column(m, 2), (std::vector<double>{65, 61}));

        // One day only: no category, the titles still set.
        ReportTable one;
        // Takes over the columns of the first table, so the number of days is what makes the
        // outcome differ.
        one.setColumns(t.titleList(), t.typeList());
        ReportRow& r = one.addDataRow("1", "Current");
        ReportTable::setText(r, 1, "01.03.2024");
        ReportTable::setAmount(r, 7, 1);
        const ReportChart single = BuildReportChart(3, one, false);
        QCOMPARE(single.outcome, ReportChart::Drawn);
        // A single day still counts as Drawn, with an empty model, whereas an amount report
        // without points answers NotEnoughPoints.
        QCOMPARE(single.model.rowCount(), 0);
        QCOMPARE(single.model.title, QStringLiteral("Account Transactions"));
    }

    // QtTest runs pieAndBarOfAmounts once for each row added here. The amount cell differs between
    // reports: 5 for Spending by Category, 4 for the other three.
    void pieAndBarOfAmounts_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("amountCell");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("x");
        QTest::newRow("budget") << 4 << 4 << "Budget Report" << "Budget";
        QTest::newRow("category") << 5 << 5 << "Spending by Category" << "Category";
        QTest::newRow("payee") << 7 << 4 << "Spending by Payee" << "Payee";
        QTest::newRow("payment type") << 9 << 4 << "Spending by Payment Type" << "Payment Type";
    }
    void pieAndBarOfAmounts() {
        QFETCH(int, report);
        QFETCH(int, amountCell);
        QFETCH(QString, name);
        QFETCH(QString, x);
        // Only reports 4 and 5 join cell 1 to the label, "Food" and "Groceries" giving
        // "Food:Groceries". For 7 and 9 the same text is in the cell and must be left out.
        const bool categories = report == 4 || report == 5;
        ReportTable t;
        // Decoys in the other amount cells: only the report's own is read.
        row(t, "1", "Food", {{amountCell, -120.5}, {amountCell == 4 ? 3 : 4, 999}}, {{1, "Groceries"}});
        // The 0 in the report's own cell must drop Rent from the chart although the decoy cell
        // beside it holds 5.
        row(t, "2", "Rent", {{amountCell, 0}, {amountCell == 4 ? 3 : 4, 5}});
        // An empty cell 1 must leave plain "Salary", without a colon at the end.
        row(t, "3", "Salary", {{amountCell, 2000}}, {{1, ""}});
        total(t, {{amountCell, 1879.5}});

        const ReportChart pie = BuildReportChart(report, t, false);
        QCOMPARE(pie.outcome, ReportChart::Drawn);
        QVERIFY(pie.offersKind);
        QCOMPARE(pie.model.chartType, int(VtChChartType2dPie));
        QCOMPARE(pie.model.title, name + " (Pie Chart)");
        // A pie has a single row, and its slices are the columns; the bars below turn this round
        // into a single column with one row per item.
        QCOMPARE(pie.model.rowCount(), 1);
        const QStringList expected = {categories ? "Food:Groceries" : "Food", "Salary"};
        QCOMPARE(pie.model.columnLabels, expected);
        // Signed as the report gives them.
        QCOMPARE(pie.model.values, (std::vector<std::vector<double>>{{-120.5, 2000}}));
        QVERIFY(pie.model.legendVisible);
        QCOMPARE(pie.model.legendLocation, int(VtChLocationTypeBottom));

        // Charts the same table again. The list that named the slices now has to name the
        // categories, in the same order.
        const ReportChart bar = BuildReportChart(report, t, true);
        QCOMPARE(bar.model.chartType, int(VtChChartType2dBar));
        QCOMPARE(bar.model.title, name + " (Bar Chart)");
        QCOMPARE(bar.model.xAxisTitle, x);
        QCOMPARE(bar.model.yAxisTitle, QStringLiteral("Amount"));
        QCOMPARE(bar.model.columnCount(), 1);
        QCOMPARE(labels(bar.model), expected);
        QCOMPARE(column(bar.model, 0), (std::vector<double>{-120.5, 2000}));
    }

    void pieLegendAndNothingToDraw() {
        // 49 slices still get a legend and 50 do not, so the two charts stand on either side of
        // the limit.
        std::vector<double> amounts(49, -1.0);
        QVERIFY(BuildReportChart(7, payees(amounts), false).model.legendVisible);
        amounts.push_back(-2);
        const ReportChart fifty = BuildReportChart(7, payees(amounts), false);
        QCOMPARE(fifty.model.columnCount(), 50);
        QVERIFY(!fifty.model.legendVisible);
        // Every amount 0: nothing to draw, as pie and as bars.
        for (bool bar : {false, true})
            QCOMPARE(BuildReportChart(7, payees({0, 0, 0}), bar).outcome, ReportChart::NotEnoughPoints);
        // An amount cell that holds no number is no point either: a chart of
        // such rows alone would draw nothing and call it a chart.
        ReportTable blank = payees({0, 5});
        ReportTable::setText(blank.row(0), 4, "n/a");
        // NaN compares unequal to 0, so a test for zero amounts alone would let this row through
        // as a point.
        blank.row(0).cells[4].number = std::nan("");
        const ReportChart one = BuildReportChart(7, blank, false);
        QCOMPARE(one.model.columnLabels, QStringList({"Payee 2"}));
        // With "Payee 2" blanked as well no point is left, and the outcome has to change from a
        // chart to NotEnoughPoints.
        ReportTable::setText(blank.row(1), 4, "");
        blank.row(1).cells[4].number = std::nan("");
        QCOMPARE(BuildReportChart(7, blank, false).outcome, ReportChart::NotEnoughPoints);
    }

    void monthlySpending() {
        ReportTable cat;
        // No column titles are set on this table, so the month names expected below cannot come
        // from it.
        row(cat, "4", "Food", {}, {{1, "Groceries"}});
        row(cat, "5", "Car", {}, {{1, ""}});
        for (int m = 1; m <= 12; ++m) {
            // Cell 1 holds the second part of the category, so month m lies in cell m + 1: January
            // in 2, December in 13. Food gets -1 to -12 and Car only 50 in December.
            ReportTable::setAmount(cat.row(0), m + 1, -m);
            ReportTable::setAmount(cat.row(1), m + 1, m == 12 ? 50 : 0);
        }
        ReportTable::setAmount(cat.row(0), 14, -78);  // the Total cell is not a month
        total(cat, {{2, -1}});
        const ChartModel m6 = BuildReportChart(6, cat, false).model;
        QCOMPARE(m6.title, QStringLiteral("Monthly Spend by Category"));
        QCOMPARE(m6.xAxisTitle, QStringLiteral("Categories"));
        QCOMPARE(m6.columnCount(), 12);
        QCOMPARE(m6.columnLabels.first(), QStringLiteral("January"));
        QCOMPARE(m6.columnLabels.last(), QStringLiteral("December"));
        QCOMPARE(labels(m6), QStringList({"Food:Groceries", "Car"}));
        QCOMPARE(m6.value(0, 0), -1.0);
        QCOMPARE(m6.value(0, 11), -12.0);
        QCOMPARE(m6.value(1, 11), 50.0);
        // A month without spending stays in the chart as 0; the rule that drops zero amounts from
        // pies does not apply here.
        QCOMPARE(m6.value(1, 0), 0.0);
        QVERIFY(m6.legendVisible);

        ReportTable pay;
        ReportRow& shop = row(pay, "7", "Shop", {});
        // A payee has no second name cell, so here month m lies in cell m itself, January in 1 and
        // December in 12. Reading with the offset of report 6 would show -20 for January.
        for (int m = 1; m <= 12; ++m) ReportTable::setAmount(shop, m, -10.0 * m);
        const ChartModel m8 = BuildReportChart(8, pay, false).model;
        QCOMPARE(m8.title, QStringLiteral("Monthly Spend by Payee"));
        QCOMPARE(m8.xAxisTitle, QStringLiteral("Payees"));
        QCOMPARE(m8.value(0, 0), -10.0);
        QCOMPARE(m8.value(0, 11), -120.0);
    }

    void noChartForOtherReports() {
        const ReportTable t = payees({5});
        // The table holds a usable amount, so NoChart must follow from the report number alone; it
        // is a different answer from NotEnoughPoints.
        for (int n : {0, 11, 12}) QCOMPARE(BuildReportChart(n, t, false).outcome, ReportChart::NoChart);
    }

    void investmentPrices() {
        // BuildReportChart is given no connection, so the data file must be in place before the
        // report 10 charts are built and must last until the final one.
        cvtest::DataFileFixture file(false);
        db::Connection& c = file.connection();
        // The four payees cover the cases: 51 and 52 are listed and have prices, 53 is listed
        // without a price, and 54 has a price but is in no data row.
        for (const QString& s : {QString("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (51, 'Zeta Fund', 1)"),
                                 QString("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (52, 'Acme', 1)"),
                                 QString("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (53, 'No Prices', 1)"),
                                 QString("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (54, 'Other', 1)")})
            c.Execute(s);
        // Neither payees nor dates are in order here: the 2024 price of 51 precedes its 2023
        // price. The sorted result below therefore cannot come from insertion order.
        const std::vector<std::tuple<int, QString, double>> prices = {
            {51, "2024-02-01", 7.25}, {52, "2019-06-30", 1.5}, {52, "2024-01-15", 2.5},
            {51, "2023-12-01", 7.0},  {54, "2024-01-01", 99}};
        for (const auto& [id, date, price] : prices)
            c.Execute("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (?, ?, ?)", {id, date, price});

        ReportTable t;
        t.setColumns("Name,Symbol,Currency,Description,Last Price,Quantity,Total,Gain,", ",,,,N,N,N,N,");
        // The row key is the PayeeID as text, and it is what links a report row to its prices.
        row(t, "51", "Zeta Fund", {});
        row(t, "53", "No Prices", {});
        row(t, "52", "Acme", {});
        row(t, "52", "Acme", {});       // listed twice: its prices once
        row(t, "1 OR 1=1", "Bad", {});  // a key that is no id reaches no SQL
        ReportRow& sum = t.addSummaryRow("Total");
        sum.key = "9*54";               // total rows are never read
        // The ids keep the row order and 52 stands twice. That is harmless, because an SQL in list
        // only asks for membership and returns each price row once.
        QCOMPARE(investmentPriceQuery(t).contains("in (51,53,52,52)"), true);

        const ReportChart chart = BuildReportChart(10, t, false);
        QCOMPARE(chart.outcome, ReportChart::Drawn);
        const ChartModel& m = chart.model;
        QCOMPARE(m.chartType, int(VtChChartType2dLine));
        QCOMPARE(m.title, QStringLiteral("Investment Gains and Losses"));
        QCOMPARE(m.xAxisTitle, QStringLiteral("Investment"));
        QCOMPARE(m.yAxisTitle, QStringLiteral("Price"));
        // All investments share one series; the outer label carries the name and the inner label
        // the date, so the investments follow one another along the axis.
        QCOMPARE(m.columnCount(), 1);
        QVERIFY(!m.legendVisible);
        // By name, then date; prices of any date.
        QCOMPARE(m.outerLabels, QStringList({"Acme", "Acme", "Zeta Fund", "Zeta Fund"}));
        QCOMPARE(m.innerLabels,
                 QStringList({"30.06.2019", "15.01.2024", "01.12.2023", "01.02.2024"}));
        // Acme's two prices by date, then Zeta Fund's two. The 99 of payee 54 would appear here if
        // the summary key had been read.
        QCOMPARE(column(m, 0), (std::vector<double>{1.5, 2.5, 7.0, 7.25}));

        // None of the listed investments has a price.
        ReportTable none;
        row(none, "53", "No Prices", {});
        QCOMPARE(BuildReportChart(10, none, false).outcome, ReportChart::NotEnoughPoints);
        // Only keys that are no ids: nothing is read.
        ReportTable bad;
        row(bad, "0) OR (1=1", "Bad", {});
        QCOMPARE(BuildReportChart(10, bad, false).outcome, ReportChart::NotEnoughPoints);

        // A failing price query is an error for the caller.
        c.Execute("DROP TABLE tblHistory");
        // The price table is gone from here on, so this check has to stay last in the test. The
        // table t still lists valid ids, so the price query is really run.
        bool threw = false;
        try {
            BuildReportChart(10, t, false);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the meta-object code would be missing at link time.
QTEST_MAIN(TestReportCharts)
#include "test_reportcharts.moc"
