// The report list filled from a report table, and the header-click sort of
// a report longer than the list's own sort limit, totals kept last.
#include <QtTest>

#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "reports/ReportTable.h"
#include "reportframe/ReportHeaders.h"
#include "reportframe/ReportListView.h"

// Checks the path from a ReportTable to the ListView that shows it. The tests build a table in
// memory, fill a list from it and compare the list's dump, icons, fonts, colours and column widths
// with literal values. Other tests show that a filled list is independent of later changes to its
// table, and that a sort through SortReportList reorders both while the totals stay at the bottom.
// A list needs its columns before it is filled, and column fitting comes after the rows are in.
class TestReportListView : public QObject {
    Q_OBJECT
private slots:
    // The expected texts, such as -1,234.50, depend on this locale's grouping and decimal signs,
    // so it is set before the first test runs.
    void initTestCase() { cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rowsCarryKeysIconsBoldAndColour() {
        cv::ReportTable table;
        table.setColumns(QStringLiteral("Payee,Records,Total"), QStringLiteral(",N,N"));
        cv::ReportRow& shop = table.addDataRow(QStringLiteral("12"), QStringLiteral("Shop"));
        // Records has type N like Total, but a count is shown without decimals: 3 here, where the
        // amount beside it reads -1,234.50.
        cv::ReportTable::setCount(shop, 1, 3);
        cv::ReportTable::setAmount(shop, 2, -1234.5);
        shop.foreColour = 0x0000FF; // red as the settings keep it
        cv::ReportTable::setAmount(table.addSummaryRow(QStringLiteral("Total (USD)")), 2, -1234.5, true);

        cv::ListView lv;
        lv.addSmallImage(QStringLiteral("PLUS"), QIcon());
        lv.addColumn(QStringLiteral("Payee"));
        lv.addColumn(QStringLiteral("Records"));
        lv.addColumn(QStringLiteral("Total"));
        // A leftover row that the fill has to remove; the dump below would otherwise hold three
        // lines.
        lv.addItem(QStringLiteral("old"), QStringLiteral("from the last run"));
        cv::FillReportList(lv, table);

        // A list key is the row's position, a star and the table's own key, so the first row with
        // key 12 becomes 1*12. A summary row has no key of its own and ends at the star.
        QCOMPARE(lv.dump(true), QStringLiteral("1*12|Shop|3|-1,234.50\n2*|Total (USD)||-1,234.50"));
        QCOMPARE(lv.item(1)->smallIcon(), QStringLiteral("PLUS"));
        QVERIFY(!lv.item(1)->bold());
        // Red sits in the lowest byte of the row's colour. Read as an ordinary RGB value, 0x0000FF
        // would come out blue.
        QCOMPARE(lv.item(1)->foreColor(), QColor(255, 0, 0));
        QVERIFY(lv.item(2)->smallIcon().isEmpty());
        QVERIFY(lv.item(2)->bold());
        QVERIFY(lv.item(2)->subItemBold(2));
    }

    void theListKeepsItsRowsWhileTheTableIsMadeAgain() {
        cv::ReportTable table;
        table.setColumns(QStringLiteral("Payee,Total"), QStringLiteral(",N"));
        for (int i = 1; i <= 3; ++i)
            cv::ReportTable::setAmount(table.addDataRow(QString::number(i), QStringLiteral("p%1").arg(i)), 1, i);
        cv::ListView lv;
        lv.addColumn(QStringLiteral("Payee"));
        lv.addColumn(QStringLiteral("Total"));
        cv::FillReportList(lv, table);
        const QString shown = QStringLiteral("1*1|p1|1.00\n2*2|p2|2.00\n3*3|p3|3.00");
        QCOMPARE(lv.dump(true), shown);

        // Sorted, changed, cleared and made again: what the list shows stays
        // until it is filled again.
        table.sortDataRows(1, true);
        cv::ReportTable::setText(table.row(0), 0, QStringLiteral("changed"));
        QCOMPARE(lv.dump(true), shown);
        // The model is asked directly as well as through the dump, since a view paints from it.
        // Its indexes count from 0, while item() counts from 1.
        QCOMPARE(lv.model()->data(lv.model()->index(0, 0)).toString(), QStringLiteral("p1"));
        table.clear();
        table.setColumns(QStringLiteral("Payee,Total"), QStringLiteral(",N"));
        cv::ReportTable::setAmount(table.addDataRow(QStringLiteral("9"), QStringLiteral("new")), 1, 9);
        QCOMPARE(lv.dump(true), shown);
        QCOMPARE(table.dump(true), QStringLiteral("1*9|new|9.00\n"));
        cv::FillReportList(lv, table);
        QCOMPARE(lv.dump(true), QStringLiteral("1*9|new|9.00"));
    }

    // The monthly report of a USD and a EUR account in a narrow list: the
    // Category column fitted between thirteen figure columns still holds
    // its totals' labels whole, so that the two totals can be told apart.
    void twoCurrenciesTotalsKeepTheirLabels_data() {
        QTest::addColumn<int>("width");
        for (const int width : {760, 1000, 1300}) QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void twoCurrenciesTotalsKeepTheirLabels() {
        QFETCH(int, width);
        // Names and types are parallel lists of 17 fields, the last one empty: cells 0 and 1 are
        // texts, 2 to 14 figures, 15 the currency.
        const QString names = QStringLiteral("Category,Sub Category,January,February,March,April,May,June,July,"
                                             "August,September,October,November,December,Total,Currency,");
        const QString types = QStringLiteral(",,N,N,N,N,N,N,N,N,N,N,N,N,N,,");
        cv::ReportTable table;
        table.setColumns(names, types);
        cv::CurrencyTotals totals({QString(), QStringLiteral("EUR"), QStringLiteral("USD")}, 13);
        const struct {
            const char* category;
            const char* sub;
            const char* currency;
            double amount;
        } rows[] = {{"Bills", "Electricity", "EUR", -1234.56}, {"Food", "", "USD", -98765.43},
                    {"Salary", "", "USD", 123456.78}};
        int id = 0;
        for (const auto& r : rows) {
            cv::ReportRow& row = table.addDataRow(QString::number(++id), QString::fromLatin1(r.category));
            cv::ReportTable::setText(row, 1, QString::fromLatin1(r.sub));
            std::vector<double> amounts;
            // Thirteen turns, not twelve: the last fills the Total column, cell 14, with the same
            // amount as the months. The test is about widths, so it need not be their sum.
            for (int month = 0; month < 13; ++month) {
                cv::ReportTable::setAmount(row, 2 + month, r.amount);
                amounts.push_back(r.amount);
            }
            cv::ReportTable::setText(row, 15, QString::fromLatin1(r.currency));
            totals.add(QString::fromLatin1(r.currency), 1.0, amounts);
        }
        // Runs parallel to the amounts given to totals.add: figure 0 belongs in cell 2, figure 12
        // in cell 14.
        std::vector<int> cells;
        for (int month = 0; month < 13; ++month) cells.push_back(2 + month);
        totals.writeSummaryRows(table, false, QString(), cells, true);
        // The three data rows take 0 to 2, so the totals start at row 3. The empty currency
        // received no amounts and puts no row ahead of EUR.
        QCOMPARE(table.text(3, 0), QStringLiteral("Total (EUR)"));
        QCOMPARE(table.text(4, 0), QStringLiteral("Total (USD)"));

        cv::ListView lv;
        lv.addSmallImage(QStringLiteral("PLUS"), QIcon());
        // The list gets its size and is on screen before the columns are fitted, so that the fit
        // works with a real width.
        lv.resize(width, 400);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        cv::AddReportHeader(lv, names, types, cv::ReportFilters(), cv::ReportWidthsOwner());
        cv::FillReportList(lv, table);
        cv::FitReportColumns(lv, table);
        QCoreApplication::processEvents();

        // Totals are drawn in bold, which can be wider than the plain font, so the label is
        // measured in bold.
        QFont bold = lv.font();
        bold.setBold(true);
        const double label = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Total (USD)"));
        // Qt's item views keep this margin on both sides of a cell's text, hence the doubled value
        // in the checks.
        const int margin = lv.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &lv) + 1;
        // The width the report gives the column holds the label, and so does
        // the column as the list shows it.
        QVERIFY2(cv::twipsToPixels(lv.column(1)->width()) - 2 * margin >= label,
                 qPrintable(QStringLiteral("Category fitted to %1 px").arg(cv::twipsToPixels(lv.column(1)->width()))));
        // columnWidth() is Qt's own, in pixels and counted from 0; column(1) above is the same
        // column counted from 1, with its width in twips.
        QVERIFY2(lv.columnWidth(0) - 2 * margin >= label,
                 qPrintable(QStringLiteral("Category shown %1 px").arg(lv.columnWidth(0))));
    }

    void aLongReportSortsWithItsTotalsLast() {
        const int n = 3000; // beyond the 1000 rows the list's own report sort would leave alone
        cv::ReportTable table;
        table.setColumns(QStringLiteral("Payee,Total"), QStringLiteral(",N"));
        for (int i = 0; i < n; ++i) {
            cv::ReportRow& row = table.addDataRow(QString::number(i), QStringLiteral("p%1").arg(i));
            // Odd rows are positive and even ones negative, so the order of adding is far from
            // sorted. The extremes are 2,999 from the last row and -2,998 from the one before it.
            cv::ReportTable::setAmount(row, 1, (i % 2 ? 1 : -1) * double(i));
        }
        // With an amount of 0, a total sorted like a data row would land in the middle, after the
        // 1500 positive rows.
        cv::ReportTable::setAmount(table.addSummaryRow(QStringLiteral("Total (EUR)")), 1, 0, true);
        cv::ReportTable::setAmount(table.addSummaryRow(QStringLiteral("Total (USD)")), 1, 0, true);

        cv::ListView lv;
        lv.addColumn(QStringLiteral("Payee"));
        lv.addColumn(QStringLiteral("Total"));
        cv::FillReportList(lv, table);
        cv::SortReportList(lv, table, 1, true);

        QCOMPARE(lv.count(), n + 2);
        QCOMPARE(lv.item(1)->subItem(1), QStringLiteral("2,999.00"));
        QCOMPARE(lv.item(n)->subItem(1), QStringLiteral("-2,998.00"));
        // The table must be in the new order too, not just the list. Rows count from 0 here, so
        // the pairs run from 0 and 1 up to n - 2 and n - 1, stopping short of the totals.
        for (int i = 2; i <= n; ++i)
            QVERIFY(table.row(i - 2).number(1) >= table.row(i - 1).number(1));
        QCOMPARE(lv.item(n + 1)->text(), QStringLiteral("Total (EUR)"));
        QCOMPARE(lv.item(n + 2)->text(), QStringLiteral("Total (USD)"));
        // Each row moved whole: its key still names its own payee.
        for (int i = 1; i <= n; i += 97)
            QCOMPARE(lv.item(i)->text(), QStringLiteral("p") + lv.item(i)->key().section(QLatin1Char('*'), -1));
    }
};

QTEST_MAIN(TestReportListView)
#include "test_reportlistview.moc"
