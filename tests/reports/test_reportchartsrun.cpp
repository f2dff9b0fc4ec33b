// The charts of the program's own report runs on a real data file: each
// report is run through the runner with its generator, then charted; the
// charts are checked against the ledger (report 3's day sums against plain
// SQL per date) and against what each chart must show.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "reports/ReportCharts.h"
#include "reports/ReportFilters.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::txn;
using namespace cv;

namespace {
// Currency ids for the account and payee rows. Only the Giro account is in euros, which gives the
// cash flow test its second currency.
constexpr int kUSD = 140, kEUR = 43;

// A label's position in this list is also its row in the model; the tests use indexOf on it to
// find the row to check.
QStringList labels(const ChartModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.categoryLabel(r);
    return out;
}
} // namespace

// All tests share one ledger, filled once in initTestCase. QtTest runs the slots in the order of
// declaration, so the test that empties the price table stands last, where no other test can miss
// the prices.
class TestReportChartsRun : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Ids handed back while initTestCase fills the data file; the transactions name their account,
    // category and payee through them.
    int checking = 0, giro = 0, broker = 0;
    int groceries = 0, food = 0, salary = 0, invest = 0;
    int shop = 0, employer = 0, cafe = 0, acme = 0, bare = 0;

    int category(const QString& name, const QString& sub) {
        // A null sub is written as the SQL word Null without quotes, while any other text is
        // quoted. An empty but non-null string would therefore be stored as '' and not as Null.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Budget, PeriodID, Type) "
                                          "VALUES ('%1', %2, 0, 0, 0)")
                               .arg(name, sub.isNull() ? QStringLiteral("Null") : "'" + sub + "'"));
        // Has to follow the insert directly, since it asks for the last id in the table and not
        // for a category by name.
        return int(cvtest::rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
    }

    // Report n over 2024, as the page runs it, and its chart.
    ReportChart chart(int n, ReportTable& table, bool bar = false) {
        // The filters stay at their defaults and only the dates are set. The table belongs to the
        // caller, so a test can compare the chart with the rows it was built from.
        ReportFilters f;
        ReportInputs in;
        in.start = QDate(2024, 1, 1);
        in.end = QDate(2024, 12, 31);
        // Stands before the run, so that a message the report puts up is counted here.
        cvtest::ScriptedMessages boxes;
        const ReportRunResult r = RunReport(n, f, in, table);
        // A report that returns ok but shows a message counts as failed too. QFAIL would expand to
        // a return without a value, which this function cannot have; qFail only records the
        // failure, so the chart is still built afterwards.
        if (!r.ok || boxes.count())
            QTest::qFail(qPrintable(QStringLiteral("report %1 failed; it said: %2")
                                        .arg(n)
                                        .arg(boxes.count() ? boxes.last().text : QStringLiteral("nothing"))),
                         __FILE__, __LINE__);
        return BuildReportChart(n, table, bar);
    }

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The separators are globals of their own beside the locale and are set to match it.
        mod::DecimalSeparator = QStringLiteral(".");
        mod::ThousandSeparator = QStringLiteral(",");
        // Comes before the first RunReport, which finds the generator of a report by way of this
        // registration.
        registerReportGenerators();
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        checking = cvtest::rows::account(QStringLiteral("Checking"), 100, kUSD);
        giro = cvtest::rows::account(QStringLiteral("Giro"), 0, kEUR);
        broker = cvtest::rows::account(QStringLiteral("Broker"), 0, kUSD);
        // "Food" alone and "Food" with "Groceries" are two categories, and the chart labels must
        // keep them apart.
        food = category(QStringLiteral("Food"), QString());
        groceries = category(QStringLiteral("Food"), QStringLiteral("Groceries"));
        salary = category(QStringLiteral("Salary"), QString());
        invest = category(QStringLiteral("Investments"), QString());
        shop = cvtest::rows::payee(QStringLiteral("Shop"));
        employer = cvtest::rows::payee(QStringLiteral("Employer"));
        cafe = cvtest::rows::payee(QStringLiteral("Cafe"));
        acme = cvtest::rows::payee(QStringLiteral("ACME Corp"), true, QStringLiteral("ACM"), kUSD);
        bare = cvtest::rows::payee(QStringLiteral("Bare Fund"), true, QStringLiteral("BRF"), kUSD);

        txn({checking, 1000, QDate(2024, 1, 5), 0, 0, 0, salary, employer, 1, "pay"});
        // This and the next row fall on the same day in the same account, so 10 January has two
        // balances, of which the chart may show only the later one.
        txn({checking, -60, QDate(2024, 1, 10), 0, 0, 0, groceries, shop, 1, "veg"});
        txn({checking, -10, QDate(2024, 1, 10), 0, 0, 0, food, cafe, 1, "coffee"});
        // Cancels the coffee of 10 January, so Cafe has transactions but a total of 0.
        txn({checking, 10, QDate(2024, 1, 12), 0, 0, 0, food, cafe, 1, "refund"});
        txn({checking, -25.5, QDate(2024, 2, 3), 0, 0, 0, groceries, shop, 1, "more veg"});
        // The Giro rows put euros into January beside the dollars; February has dollars only.
        txn({giro, -40, QDate(2024, 1, 20), 0, 0, 0, groceries, shop, 1, "market"});
        txn({giro, 300, QDate(2024, 1, 25), 0, 0, 0, salary, employer, 1, "bonus"});
        txn({broker, -500, QDate(2024, 1, 2), 0, 0, 0, invest, acme, 1, "buy", 1, 10});
        // One price long before the report's dates, one inside them.
        for (const auto& [date, price] : std::vector<std::pair<QString, double>>{{"#06/30/2019#", 31.5}, {"#03/01/2024#", 58}})
            cvtest::rows::exec(QString("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, %2, %3)")
                                   .arg(acme).arg(date).arg(price));
    }
    void cleanupTestCase() {
        m_file.reset();
        clearTestLocale();
    }

    void accountSummary() {
        ReportTable t;
        const ChartModel m = chart(1, t).model;
        QCOMPARE(m.title, QStringLiteral("Account Summary"));
        QCOMPARE(m.columnLabels, QStringList({"Income", "Expense", "Balance"}));
        QVERIFY(m.legendVisible);
        QCOMPARE(m.rowCount(), t.dataRowCount());
        // Also makes sure that indexOf below finds a row and does not return -1.
        QVERIFY(labels(m).contains("Checking") && labels(m).contains("Giro"));
        const int row = int(labels(m).indexOf("Checking"));
        // Opening 100 + 1000 - 60 - 10 + 10 - 25.5.
        QCOMPARE(m.value(row, 2), 1014.5);
    }

    void cashFlowMonthInTwoCurrencies() {
        ReportTable t;
        const ChartModel m = chart(2, t).model;
        QCOMPARE(m.xAxisTitle, QStringLiteral("Year / Month"));
        QCOMPARE(m.columnLabels.value(2), QStringLiteral("Total"));
        QCOMPARE(m.rowCount(), t.dataRowCount());
        // January 2024 in dollars and in euros: two categories of one name.
        QStringList january;
        for (const QString& l : labels(m))
            if (l.contains("January") && l.contains("2024")) january << l;
        // January is the only month with rows in both currencies: Checking and Broker in dollars,
        // Giro in euros.
        QCOMPARE(january.size(), 2);
        QCOMPARE(january.at(0), january.at(1));
    }

    void transactionsByDayAgainstSql() {
        ReportTable t;
        const ChartModel m = chart(3, t).model;
        QCOMPARE(m.title, QStringLiteral("Account Transactions"));
        // Without this an empty chart would pass, since the loop below would check nothing.
        QVERIFY(m.rowCount() >= 2);
        for (int r = 0; r < m.rowCount(); ++r) {
            const QString label = m.innerLabels.at(r);
            QVERIFY(label.startsWith('(') && label.endsWith(')'));
            // Drops the first and last character, the brackets just checked, and reads the rest
            // back as a date under the test locale.
            const QDate day = parseShortDate(label.mid(1, label.size() - 2));
            QVERIFY2(day.isValid(), qPrintable(label));
            // Names no account or currency, so the sums run over the whole ledger, as the report
            // does with its default filters.
            const QString where = " FROM tblTransactions WHERE [Date] = " + cvtest::rows::sqlDate(day) +
                                  " AND AllocatedItem = 0";
            // Income and expense are summed apart by sign. For 10 January this gives 0 and, with
            // the expense query below, -60 - 10 = -70.
            const double in = cvtest::rows::number("SELECT Sum(IIf(Amount > 0, Amount, 0))" + where);
            const double out = cvtest::rows::number("SELECT Sum(IIf(Amount < 0, Amount, 0))" + where);
            QCOMPARE(m.value(r, 0), in);
            // Expenses below the axis.
            QCOMPARE(m.value(r, 1), out);
            // 0 is allowed, because a day such as 5 January has income only.
            QVERIFY(m.value(r, 1) <= 0);
        }
        // The balance the report shows on the day's last row.
        int jan10 = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (parseShortDate(m.innerLabels.at(r).mid(1).chopped(1)) == QDate(2024, 1, 10)) jan10 = r;
        QVERIFY(jan10 >= 0);
        const QString day = m.innerLabels.at(jan10).mid(1).chopped(1);
        double last = 0;
        int rows = 0;
        // Each matching row overwrites the one before, so the balance left at the end is that of
        // the day's last row in report order.
        for (int r = 0; r < t.dataRowCount(); ++r)
            if (t.row(r).text(1) == day) {
                last = t.row(r).number(9);
                ++rows;
            }
        // With a single row the first and the last balance would be the same, and the comparison
        // below could not tell them apart.
        QCOMPARE(rows, 2);
        QCOMPARE(m.value(jan10, 2), last);
    }

    void payeePieAndBars() {
        ReportTable t;
        const ReportChart pie = chart(7, t);
        QCOMPARE(pie.outcome, ReportChart::Drawn);
        QCOMPARE(pie.model.title, QStringLiteral("Spending by Payee (Pie Chart)"));
        // Cafe nets to 0 and is no slice.
        QVERIFY(!pie.model.columnLabels.contains("Cafe"));
        QVERIFY(pie.model.columnLabels.contains("Shop"));
        QCOMPARE(pie.model.legendLocation, int(VtChLocationTypeBottom));
        QVERIFY(pie.model.legendVisible);
        // Charts the table already filled by the pie's run, so both kinds rest on the same rows
        // and must name the same payees in the same order.
        const ReportChart bar = BuildReportChart(7, t, true);
        QCOMPARE(bar.model.columnCount(), 1);
        QCOMPARE(bar.model.xAxisTitle, QStringLiteral("Payee"));
        QCOMPARE(bar.model.yAxisTitle, QStringLiteral("Amount"));
        QCOMPARE(labels(bar.model), pie.model.columnLabels);
    }

    void monthlyByCategory() {
        ReportTable t;
        const ChartModel m = chart(6, t).model;
        QCOMPARE(m.title, QStringLiteral("Monthly Spend by Category"));
        QCOMPARE(m.xAxisTitle, QStringLiteral("Categories"));
        QCOMPARE(m.columnCount(), 12);
        QCOMPARE(m.columnLabels.first(), QStringLiteral("January"));
        QVERIFY(labels(m).contains("Food:Groceries"));
        const int row = int(labels(m).indexOf("Food:Groceries"));
        // January holds spending from Checking and from Giro, in two currencies; the check asks
        // for the sign alone.
        QVERIFY(m.value(row, 0) < 0);  // spending stays negative
        // Column 5 is June, counting January as 0, and the ledger has no transaction in that
        // month.
        QCOMPARE(m.value(row, 5), 0.0);
    }

    void investmentPrices() {
        ReportTable t;
        const ReportChart c = chart(10, t);
        QCOMPARE(c.outcome, ReportChart::Drawn);
        QCOMPARE(c.model.chartType, int(VtChChartType2dLine));
        QCOMPARE(c.model.columnCount(), 1);
        QCOMPARE(c.model.xAxisTitle, QStringLiteral("Investment"));
        QCOMPARE(c.model.yAxisTitle, QStringLiteral("Price"));
        // Both prices, the one from 2019 too; the fund without prices is missing.
        QCOMPARE(c.model.outerLabels, QStringList({"ACME Corp", "ACME Corp"}));
        // The earlier date comes first: 31.5 from 2019, then 58 from March 2024.
        QCOMPARE(c.model.value(0, 0), 31.5);
        QCOMPARE(c.model.value(1, 0), 58.0);

        // Removes the rows but keeps the table, so the price query still succeeds and finds
        // nothing. The answer is then NotEnoughPoints, and the report itself must still run
        // without a message.
        cvtest::rows::exec("DELETE FROM tblHistory");
        ReportTable none;
        QCOMPARE(chart(10, none).outcome, ReportChart::NotEnoughPoints);
    }
};

QTEST_MAIN(TestReportChartsRun)
#include "test_reportchartsrun.moc"
