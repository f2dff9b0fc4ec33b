// The reports the report page lists, the report catalogue and the program's
// report generators agree both ways: each listed report is catalogued under
// its name and has its generator installed, and each installed generator
// runs a report the catalogue and the page hold.
#include <QtTest>

#include "reportframe/ReportPage.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportGenerators.h"

using namespace cv;

class TestReportCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerReportGenerators(); }

    void listedReportsHaveTheirGenerators_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << "Account Summary";
        QTest::newRow("2") << 2 << "Monthly Cash Flow";
        QTest::newRow("3") << 3 << "Account Transactions";
        QTest::newRow("4") << 4 << "Budget Report";
        QTest::newRow("5") << 5 << "Spending by Category";
        QTest::newRow("6") << 6 << "Monthly Spending by Category";
        QTest::newRow("7") << 7 << "Spending by Payee";
        QTest::newRow("8") << 8 << "Monthly Spending by Payee";
        QTest::newRow("9") << 9 << "Spending by Payment Type";
        QTest::newRow("10") << 10 << "Investment Gains and Losses";
        QTest::newRow("11") << 11 << "Investment Transactions";
    }
    void listedReportsHaveTheirGenerators() {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(ReportPage::ReportName(number), name);
        const ReportInfo* info = reportInfo(number);
        QVERIFY(info);
        QCOMPARE(info->name, name);
        QCOMPARE(reportNumber(name), number);
        QVERIFY2(reportGenerator(number), qPrintable(name + QStringLiteral(" has no generator")));
    }

    // The other way: the catalogue holds the page's reports and no more, and
    // no generator is installed under a number that is no report.
    void generatorsRunListedReports() {
        QCOMPARE(reportCatalogue().size(), size_t(11));
        for (const ReportInfo& r : reportCatalogue()) QCOMPARE(ReportPage::ReportName(r.number), r.name);
        for (int number = -1; number <= 100; ++number) {
            const bool listed = !ReportPage::ReportName(number).isEmpty();
            QVERIFY2(bool(reportGenerator(number)) == listed, qPrintable(QString::number(number)));
            QCOMPARE(reportInfo(number) != nullptr, listed);
        }
    }

    // A drill-down opens a report whose rows are transactions.
    void drillDownsOpenTransactionReports() {
        for (const ReportInfo& r : reportCatalogue()) {
            const ReportInfo* opens = reportInfo(drillDownReport(r.drillDown));
            QCOMPARE(opens != nullptr, r.drillDown != ReportDrillDown::None);
            if (opens) QVERIFY2(opens->transactionRows, qPrintable(r.name));
        }
    }
};

QTEST_MAIN(TestReportCatalogue)
#include "test_reportcatalogue.moc"
