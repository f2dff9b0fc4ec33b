// The report table: keys and the summary-row count, amounts in the regional
// format with their numbers, per-currency totals, and the sort that keeps
// the totals last.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Locale.h"
#include "reports/ReportTable.h"

using cv::ReportRow;
using cv::ReportTable;

namespace {
// Data rows of (text, amount, date) and two total rows.
void fill(ReportTable& t) {
    // Both lists are split at the commas, so the trailing comma gives a fourth, empty column. The
    // type list runs in step with the titles: N marks the amount column and D the date column.
    t.setColumns(QStringLiteral("Payee,Total,Date,"), QStringLiteral(",N,D,"));
    struct R { const char* id; const char* payee; double amount; QDate date; };
    // The rows hold the hard cases of the sort: 999 twice for a tie, an empty payee, Alpha and
    // alpha differing in case alone, and one row without a date.
    const R rows[] = {
        {"11", "beta", 1234.5, QDate(2024, 12, 1)},
        {"12", "Alpha", 999, QDate(2025, 2, 1)},
        {"13", "", -20, QDate(2024, 3, 9)},
        {"14", "alpha", 999, QDate()},
    };
    for (const R& r : rows) {
        ReportRow& row = t.addDataRow(QString::fromLatin1(r.id), QString::fromLatin1(r.payee));
        ReportTable::setAmount(row, 1, r.amount);
        // The undated row gets no date cell, so its dump line ends after the amount, at 999.00.
        if (r.date.isValid()) ReportTable::setDate(row, 2, r.date);
    }
    // 3,212.50 is the sum of the four amounts: 1234.5 + 999 - 20 + 999. The total is handed to the
    // table, which does not add it up itself.
    ReportTable::setAmount(t.addSummaryRow(QStringLiteral("Total (USD)")), 1, 3212.5, true);
    ReportTable::setAmount(t.addSummaryRow(QStringLiteral("Total (EUR)")), 1, 0, true);
}

QStringList ids(const ReportTable& t) {
    QStringList out;
    for (const ReportRow& r : t.rows()) out << (r.summary ? r.text(0) : r.id());
    return out;
}
} // namespace

class TestReportTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and each of its data rows, so a
    // test may set another locale without passing it on to the next.
    void init() { cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { cv::clearTestLocale(); }

    void rowsKeysAndTheSummaryCount() {
        // 99 is a leftover value: clear() must set the caller's variable back to 0, not just empty
        // the rows.
        long stateCounter = 99;
        ReportTable t(stateCounter);
        t.clear();
        QCOMPARE(stateCounter, 0L);
        fill(t);
        QCOMPARE(stateCounter, 2L); // the state's own counter is the table's
        QCOMPARE(t.dataRowCount(), 4);
        // With true the dump puts the key first. A key is the row's running number, a star and the
        // id; the number runs on through the totals, where nothing follows the star.
        QCOMPARE(t.dump(true), QStringLiteral("1*11|beta|1,234.50|12/1/2024\n"
                                              "2*12|Alpha|999.00|2/1/2025\n"
                                              "3*13||-20.00|3/9/2024\n"
                                              "4*14|alpha|999.00\n"
                                              "5*|Total (USD)|3,212.50 [b]\n"
                                              "6*|Total (EUR)|0.00 [b]\n"));
        QCOMPARE(t.row(0).icon, QStringLiteral("PLUS"));
        QVERIFY(t.row(4).icon.isEmpty());
        QVERIFY(t.row(4).cells[1].bold);
        QCOMPARE(t.row(4).id(), QString());
        QCOMPARE(t.row(0).number(1), 1234.5);
        QCOMPARE(t.columns().size(), size_t(4)); // the trailing "," is a last, untitled column
        QCOMPARE(t.columns()[3].title, QString());
        t.clear();
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(stateCounter, 0L);
    }

    void amountsInTheRegionalFormat_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
        QTest::newRow("grouped") << en << 1234567.891 << "1,234,567.89";
        QTest::newRow("negative") << en << -12.5 << "-12.50";
        // Rounded to two decimals -0.004 is zero, and the minus sign has to go with it.
        QTest::newRow("no negative zero") << en << -0.004 << "0.00";
        QTest::newRow("German") << de << 1234.5 << "1.234,50";
    }
    void amountsInTheRegionalFormat() {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        cv::setTestLocale(locale);
        QCOMPARE(cv::reportAmountText(value), text);
    }

    // Amounts are written as the locale writes them, also where its digits,
    // signs or grouping are not the usual ones (Indian grouping, Arabic
    // digits, a narrow space between groups, a locale without grouping).
    // A long listing made in one go (on several threads where the machine
    // has them) equals the same rows made one by one.
    void manyRowsAtOnceAsOneByOne() {
        const int n = 60000;
        // The cells depend on i alone and go into the given row alone, so the same function serves
        // the plain loop and the workers in whatever order they run. The sign changes with i: 3
        // gives -3.75, 4 gives 5.00, and 0 gives a negative zero.
        auto cellsOf = [](size_t i, ReportRow& row) {
            ReportTable::setText(row, 0, QStringLiteral("payee %1").arg(i % 97));
            ReportTable::setDate(row, 1, QDate(2020, 1, 1).addDays(qint64(i % 1500)));
            ReportTable::setAmount(row, 2, (i % 3 ? 1.0 : -1.0) * double(i) * 1.25);
            if (i % 5 == 0) row.cells[2].bold = true;
        };
        ReportTable oneByOne, atOnce;
        for (ReportTable* t : {&oneByOne, &atOnce}) {
            t->setColumns(QStringLiteral("Payee,Date,Amount"), QStringLiteral(",D,N"));
            // A row ahead of the listing shows that the bulk fill goes on from the rows already
            // there: the data starts at row 1 with key number 2.
            ReportTable::setAmount(t->addSummaryRow(QStringLiteral("Opening")), 2, 5);
        }
        for (int i = 0; i < n; ++i) cellsOf(size_t(i), oneByOne.addDataRow(qint64(i) * 3, QString()));
        std::vector<qint64> ids;
        for (int i = 0; i < n; ++i) ids.push_back(qint64(i) * 3);
        // -1 marks an index no worker has reached. Workers write to different elements of the
        // vector, so no lock is needed.
        std::vector<int> usedBy(size_t(n), -1);
        atOnce.addDataRows(ids, [&](int worker, size_t i, ReportRow& row) {
            usedBy[i] = worker;
            cellsOf(i, row);
        });
        QVERIFY(std::all_of(usedBy.begin(), usedBy.end(), [](int w) { return w >= 0 && w < ReportTable::kMaxFillWorkers; }));
        QCOMPARE(atOnce.rowCount(), n + 1);
        QCOMPARE(atOnce.dump(true), oneByOne.dump(true));
        for (int i = 1; i <= n; i += 997) {
            QCOMPARE(atOnce.row(i).number(2), oneByOne.row(i).number(2));
            QCOMPARE(atOnce.row(i).cells[2].bold, oneByOne.row(i).cells[2].bold);
            QCOMPARE(atOnce.row(i).icon, QStringLiteral("PLUS"));
        }
        // The counter goes on after them.
        QCOMPARE(atOnce.addSummaryRow(QStringLiteral("Total")).key, QStringLiteral("%1*").arg(n + 2));
    }

    void aFailedFillLeavesNoRows() {
        ReportTable t;
        fill(t);
        const QString before = t.dump(true);
        // The failure comes at index 25000 of 30000, when many rows may already be filled, and has
        // to reach the caller as the same exception type even if a worker thread raised it.
        std::vector<qint64> ids(30000, 7);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, t.addDataRows(ids, [](int, size_t i, ReportRow& row) {
            if (i == 25000) throw std::runtime_error("disk gone");
            ReportTable::setText(row, 0, QStringLiteral("x"));
        }));
        QCOMPARE(t.dump(true), before);
        // The six rows of fill are followed by key number 7, so the failed call used up no
        // numbers.
        QCOMPARE(t.addDataRow(QStringLiteral("15"), QStringLiteral("next")).key, QStringLiteral("7*15"));
    }

    void amountsAsTheLocaleWritesThem() {
        QLocale noGroups(QLocale::English, QLocale::UnitedKingdom);
        noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
        const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::German, QLocale::Switzerland),
                                   QLocale(QLocale::French, QLocale::France),
                                   QLocale(QLocale::Spanish, QLocale::Spain),
                                   QLocale(QLocale::Hindi, QLocale::India),
                                   QLocale(QLocale::Arabic, QLocale::Egypt),
                                   QLocale(QLocale::Swedish, QLocale::Sweden),
                                   QLocale::c(),
                                   noGroups};
        // The values sit at the edges: halves of the last decimal, 999.995, which may gain a group
        // when rounded, and -3e20, which is beyond a 64-bit integer.
        const double values[] = {0, 0.005, -0.005, 7, -7.1, 999.995, 1000, -1234.567, 98765.4321, 1234567.891,
                                 -20000000.5, 987654321098.76, 5e15, -3e20};
        for (const QLocale& locale : locales) {
            cv::setTestLocale(locale);
            for (const int decimals : {0, 2, 3})
                for (const double value : values) {
                    const double scale = std::pow(10.0, decimals);
                    // The expected value is rounded first, half away from zero, then handed to the
                    // locale: at two decimals -1234.567 becomes -123457 / 100, that is -1234.57.
                    double rounded = std::round(value * scale) / scale;
                    // A negative zero equals 0 too, so this turns it into a plain zero; otherwise
                    // the locale could write a minus sign, as for -0.005 at no decimals.
                    if (rounded == 0) rounded = 0;
                    QCOMPARE(cv::reportAmountText(value, decimals), locale.toString(rounded, 'f', decimals));
                }
        }
    }

    void sortKeepsTheTotalsLast_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("order");
        const QStringList totals{"Total (USD)", "Total (EUR)"};
        // Numbers by value, not by their grouped text; equal values keep their order.
        QTest::newRow("amount up") << 1 << false << QStringList{"13", "12", "14", "11"} + totals;
        // Down is not up reversed: 12 and 14 both hold 999 and stay in their first order both
        // ways.
        QTest::newRow("amount down") << 1 << true << QStringList{"11", "12", "14", "13"} + totals;
        // Dates by day, not by text; the row without a date first.
        QTest::newRow("date up") << 2 << false << QStringList{"14", "13", "11", "12"} + totals;
        QTest::newRow("date down") << 2 << true << QStringList{"12", "11", "13", "14"} + totals;
        // Text without regard to case, the empty text first.
        QTest::newRow("text up") << 0 << false << QStringList{"13", "12", "14", "11"} + totals;
        QTest::newRow("text down") << 0 << true << QStringList{"11", "12", "14", "13"} + totals;
    }
    void sortKeepsTheTotalsLast() {
        QFETCH(int, cell);
        QFETCH(bool, descending);
        QFETCH(QStringList, order);
        ReportTable t;
        fill(t);
        t.sortDataRows(cell, descending);
        QCOMPARE(ids(t), order);
        QCOMPARE(t.ReportTotalRows(), 2L);
    }

    void sortsAnyNumberOfRows() {
        ReportTable t;
        t.setColumns(QStringLiteral("Payee,Total"), QStringLiteral(",N"));
        const int n = 5000;
        // 7919 and 5000 share no factor, so the products modulo 5000 give each number from 0 to
        // 4999 once, in mixed order. After the sort row i must therefore hold exactly i.
        for (int i = 0; i < n; ++i)
            ReportTable::setAmount(t.addDataRow(QString::number(i), QStringLiteral("p")), 1, double((i * 7919) % n));
        t.addSummaryRow(QStringLiteral("Total"));
        t.sortDataRows(1, false);
        for (int i = 0; i < n; ++i) QCOMPARE(t.row(i).number(1), double(i));
        QVERIFY(t.row(n).summary);
    }

    void perCurrencyTotals() {
        // Slot 0 has an empty code and gets no total row; the currencies follow from slot 1 in the
        // order their rows are written.
        const std::vector<QString> currencies{QString(), QStringLiteral("EUR"), QStringLiteral("USD"),
                                              QStringLiteral("GBP")};
        cv::CurrencyTotals totals(currencies, 2);
        totals.add(QStringLiteral("eur"), 1, {10, -4});   // codes match without regard to case
        totals.add(QStringLiteral("USD"), 2, {5, -1});    // in report-currency terms
        totals.add(QStringLiteral("EUR"), 1, {1.5, 0});
        totals.add(QStringLiteral("CHF"), 1, {100, 100}); // no slot: counted nowhere

        ReportTable perCurrency;
        // The sums land in cells 2 and 3, leaving cell 1 empty. EUR is 10 + 1.5 and -4 + 0; USD is
        // 5 x 2 and -1 x 2; GBP gets its row although nothing was added.
        totals.writeSummaryRows(perCurrency, false, QString(), {2, 3});
        QCOMPARE(perCurrency.dump(true), QStringLiteral("1*|Total (EUR)||11.50|-4.00 [b]\n"
                                                        "2*|Total (USD)||10.00|-2.00 [b]\n"
                                                        "3*|Total (GBP)||0.00|0.00 [b]\n"));
        QCOMPARE(perCurrency.ReportTotalRows(), 3L);

        ReportTable converted;
        // Converted, the slots are added into one row: 11.50 + 10.00 and -4.00 - 2.00. The CHF
        // amounts are missing here as well.
        totals.writeSummaryRows(converted, true, QStringLiteral("USD"), {2, 3});
        QCOMPARE(converted.dump(), QStringLiteral("Total (USD)||21.50|-6.00 [b]\n"));

        cv::CurrencyTotals single({QString(), QStringLiteral("EUR")}, 1);
        ReportTable plain;
        // The last argument drops the currency code from the label.
        single.writeSummaryRows(plain, false, QString(), {1}, true);
        QCOMPARE(plain.dump(), QStringLiteral("Total|0.00 [b]\n"));
    }
};

QTEST_GUILESS_MAIN(TestReportTable)
#include "test_reporttable.moc"
