// The report rows under the mouse, on the real report page and a real data
// file: a click on a row of each of the eleven reports (the drill-down)
// sets the filters or dates of the row's record and opens the report of its
// transactions, as the report's catalogue entry says; a double click on a
// transaction row opens that transaction.
#include <QtTest>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "reportframe/ReportPage.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/LedgerRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "reportframe/ReportPageHost.h"

using namespace cv;
namespace rows = cvtest::rows;

namespace {

// Each report of the test lists one data row with this record id, then a
// total row; each run is recorded with the payment filter it was given.
QString g_rowId;
int g_dataRows = 1;
QList<int> g_runs;
QStringList g_payments;

void listOneRow(int number, ReportContext& ctx, ReportTable& table) {
    g_runs << number;
    g_payments << ctx.filterPayment;
    for (int i = 0; i < g_dataRows; ++i)
        ReportTable::setAmount(table.addDataRow(g_rowId, QStringLiteral("row")), 1, 10);
    ReportTable::setAmount(table.addSummaryRow(QStringLiteral("Total")), 1, 10, true);
}

QPoint rowPoint(ListView* lv, int row1) { return lv->visualRect(lv->model()->index(row1 - 1, 0)).center(); }

} // namespace

class TestReportDrillDown : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::ScriptedMessages> m_script;
    std::unique_ptr<cvtest::PageHost> m_host;
    int m_account = 0, m_grocer = 0, m_share = 0, m_parent = 0, m_sub = 0, m_shareTxn = 0;

    // The page showing report `number`, whose rows carry the record id.
    cvtest::PageHost& showReport(int number, const QString& rowId) {
        g_rowId = rowId;
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(number);
        g_runs.clear();
        g_payments.clear();
        return h;
    }
    void click(int row1) {
        ListView* lv = m_host->lvReportSelect;
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rowPoint(lv, row1));
    }
    // As the mouse gives it: a click, then the second press as a double click.
    void dblClick(int row1) {
        ListView* lv = m_host->lvReportSelect;
        const QPoint at = rowPoint(lv, row1);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(lv->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_account = rows::account(QStringLiteral("Current"), 100);
        m_grocer = rows::payee(QStringLiteral("Grocer"));
        m_share = rows::payee(QStringLiteral("Acme plc"), true, QStringLiteral("ACM"));
        rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Type) VALUES ('Home', '', -1)"));
        m_parent = int(rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
        rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Type) VALUES ('Home', 'Rent', -1)"));
        m_sub = int(rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
        m_shareTxn = rows::txn({.account = m_account, .amount = -100, .date = QDate(2024, 3, 3), .payee = m_share,
                                .action = 1, .shares = 2});
        for (const ReportInfo& r : reportCatalogue())
            QVERIFY(registerReportGenerator(
                r.number, [n = r.number](ReportContext& ctx, ReportTable& table) { listOneRow(n, ctx, table); }));
    }
    void cleanupTestCase() {
        for (const ReportInfo& r : reportCatalogue()) unregisterReportGenerator(r.number);
        m_file.reset();
        clearTestLocale();
    }
    void init() {
        m_script = std::make_unique<cvtest::ScriptedMessages>();
        m_host = std::make_unique<cvtest::PageHost>();
        m_host->show();
    }
    void cleanup() {
        m_host.reset();
        m_script.reset();
    }

    // A row for every report: the record id of its first row (written with
    // the test's own ids), the reports run after the click, and what the
    // click set.
    void clickOnARow_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("runs");
        using L = QList<int>;
        QTest::newRow("1 account") << 1 << "ACCOUNT" << 1 << L{3};
        QTest::newRow("2 month") << 2 << "32024" << 1 << L{2, 3};
        QTest::newRow("2 december") << 2 << "122024" << 1 << L{2, 3};
        QTest::newRow("3 none") << 3 << "TXN" << 1 << L{};
        QTest::newRow("4 sub-category") << 4 << "SUB" << 1 << L{3};
        QTest::newRow("5 parent category") << 5 << "PARENT" << 1 << L{3};
        QTest::newRow("6 parent level") << 6 << "SUB" << 1 << L{3};
        QTest::newRow("7 payee") << 7 << "PAYEE" << 1 << L{3};
        QTest::newRow("7 total row") << 7 << "PAYEE" << 2 << L{};
        QTest::newRow("8 payee") << 8 << "PAYEE" << 1 << L{3};
        QTest::newRow("9 payment type") << 9 << "2" << 1 << L{3};
        QTest::newRow("10 investment") << 10 << "SHARE" << 1 << L{3};
        QTest::newRow("11 investment of the transaction") << 11 << "TXN" << 1 << L{11};
    }
    void clickOnARow() {
        QFETCH(int, report);
        QFETCH(QString, rowId);
        QFETCH(int, row);
        QFETCH(QList<int>, runs);
        rowId.replace(QLatin1String("ACCOUNT"), QString::number(m_account));
        rowId.replace(QLatin1String("PAYEE"), QString::number(m_grocer));
        rowId.replace(QLatin1String("SHARE"), QString::number(m_share));
        rowId.replace(QLatin1String("PARENT"), QString::number(m_parent));
        rowId.replace(QLatin1String("SUB"), QString::number(m_sub));
        rowId.replace(QLatin1String("TXN"), QString::number(m_shareTxn));
        const QString tag = QTest::currentDataTag();
        cvtest::PageHost& h = *m_host;
        ReportFilters& f = h.state;
        f.FilterPayee = QStringLiteral("77"); // a filter set before: the drill-down adds to it
        if (tag.endsWith(QLatin1String("parent level"))) f.FilterCategoryParent = 1;
        showReport(report, rowId);
        h.noFilter->setEnabled(false);
        QCOMPARE(h.page->shownReport(), report);

        click(row);
        // Investment Transactions' rows also open on a double click: their
        // drill-down waits out the double-click interval.
        if (runs.isEmpty()) QVERIFY(g_runs.isEmpty());
        else QTRY_COMPARE(g_runs, runs);
        if (!runs.isEmpty()) {
            QCOMPARE(h.page->shownReport(), runs.last());
            QCOMPARE(h.status, ReportPage::ReportName(runs.last()));
        }
        if (tag.endsWith(QLatin1String("account"))) {
            QCOMPARE(f.FilterAccount, QString::number(m_account));
            QCOMPARE(h.lAccount->text(), QStringLiteral("Yes"));
            QCOMPARE(h.lAccount->toolTip(), QStringLiteral("Current..."));
            QVERIFY(h.noFilter->isEnabled());
        } else if (tag.endsWith(QLatin1String("month"))) {
            QCOMPARE(h.start->date(), QDate(2024, 3, 1));
            QCOMPARE(h.end->date(), QDate(2024, 3, 31));
            QVERIFY(h.chkUnsetR->isChecked());
            QVERIFY(f.FilterDate);
            QVERIFY(h.noFilter->isEnabled());
        } else if (tag.endsWith(QLatin1String("december"))) {
            QCOMPARE(h.start->date(), QDate(2024, 12, 1));
            QCOMPARE(h.end->date(), QDate(2024, 12, 31));
        } else if (tag.endsWith(QLatin1String("none")) || tag.endsWith(QLatin1String("total row"))) {
            QVERIFY(!h.noFilter->isEnabled());
        } else if (tag.endsWith(QLatin1String("sub-category"))) {
            QCOMPARE(f.FilterCategory, QString::number(m_sub));
            QCOMPARE(h.lCategory->text(), QStringLiteral("Yes"));
        } else if (tag.endsWith(QLatin1String("parent category")) || tag.endsWith(QLatin1String("parent level"))) {
            // The parent with its sub-categories; with the parent-level flag a
            // sub-category's row stands for its parent.
            QCOMPARE(f.FilterCategory, QStringLiteral("%1,%2").arg(m_parent).arg(m_sub));
            QCOMPARE(h.lCategory->text(), QStringLiteral("Yes"));
        } else if (tag.endsWith(QLatin1String("payee"))) {
            QCOMPARE(f.FilterPayee, QString::number(m_grocer));
            QCOMPARE(h.lPayee->text(), QStringLiteral("Yes"));
            QCOMPARE(h.lPayee->toolTip(), QStringLiteral("Grocer..."));
            QVERIFY(h.noFilter->isEnabled());
        } else if (tag.endsWith(QLatin1String("payment type"))) {
            // For that one run, without a label; the other filters stay.
            QCOMPARE(g_payments, QStringList{QStringLiteral("2")});
            QVERIFY(f.FilterPayment.isEmpty());
            QVERIFY(!h.noFilter->isEnabled());
            QCOMPARE(f.FilterPayee, QStringLiteral("77"));
        } else if (tag.contains(QLatin1String("investment"))) {
            QCOMPARE(f.FilterInvestment, QString::number(m_share));
            QCOMPARE(h.lInvest->text(), QStringLiteral("Yes"));
            QCOMPARE(h.lInvest->toolTip(), QStringLiteral("Acme plc..."));
            QVERIFY(h.noFilter->isEnabled());
        } else {
            QFAIL("no check for this row");
        }
        if (!tag.endsWith(QLatin1String("payee")) && !tag.endsWith(QLatin1String("payment type")))
            QCOMPARE(f.FilterPayee, QStringLiteral("77"));
    }

    // The keys browse a summary report: Down moves the selection to the
    // next account and opens nothing; a click still drills down.
    void keysBrowseASummary() {
        g_dataRows = 2;
        cvtest::PageHost& h = *m_host;
        showReport(1, QString::number(m_account));
        g_dataRows = 1;
        ListView* lv = h.lvReportSelect;
        QCOMPARE(lv->count(), 3);
        lv->setFocus();
        lv->setSelectedItem(lv->item(1));
        // A key that drilled down would run another report into the list
        // and leave nothing selected: the selection is checked first.
        QTest::keyClick(lv, Qt::Key_Down);
        QVERIFY(g_runs.isEmpty());
        QVERIFY(lv->selectedItem());
        QCOMPARE(lv->selectedItem()->index(), 2);
        QVERIFY(lv->selectedItem()->selected());
        QTest::keyClick(lv, Qt::Key_Up);
        QVERIFY(lv->selectedItem());
        QCOMPARE(lv->selectedItem()->index(), 1);
        QVERIFY(g_runs.isEmpty());
        QCOMPARE(h.page->shownReport(), 1);
        QVERIFY(h.state.FilterAccount.isEmpty());

        click(2);
        QCOMPARE(g_runs, QList<int>{3});
        QCOMPARE(h.state.FilterAccount, QString::number(m_account));
    }

    // Only the rows of a transaction report open a transaction: a split
    // item its parent, an investment transaction its own dialog; the report
    // then runs again with the same row selected.
    void doubleClickOpensTheTransaction() {
        const int grocerTxn = rows::txn({.account = m_account, .amount = -30, .date = QDate(2024, 3, 4), .payee = m_grocer});
        const int item = rows::txn({.account = m_account, .amount = -30, .date = QDate(2024, 3, 4),
                                    .allocated = grocerTxn, .payee = m_grocer});
        cvtest::PageHost& h = *m_host;
        showReport(3, QString::number(item));
        dblClick(1);
        QCOMPARE(h.opened.calls, QStringList{QStringLiteral("EditTransaction %1").arg(grocerTxn)});
        QCOMPARE(g_runs, QList<int>{3});
        QVERIFY(h.lvReportSelect->selectedItem());
        QCOMPARE(h.lvReportSelect->selectedItem()->key(), QStringLiteral("1*%1").arg(item));

        // On Investment Transactions, whose click drills down to the row's
        // investment, the double click's first click does not run the report
        // again under it: the Buy opens in its dialog, and the report runs
        // again with the row selected.
        showReport(11, QString::number(m_shareTxn));
        h.opened.calls.clear();
        dblClick(1);
        QCOMPARE(h.opened.calls, QStringList{QStringLiteral("InvestTrans EDIT %1").arg(m_shareTxn)});
        QCOMPARE(g_runs, QList<int>{11});
        QVERIFY(h.lvReportSelect->selectedItem());
        QCOMPARE(h.lvReportSelect->selectedItem()->key(), QStringLiteral("1*%1").arg(m_shareTxn));
        QVERIFY(h.lvReportSelect->selectedItem()->selected());
        QVERIFY(h.state.FilterInvestment.isEmpty());

        // A total row, and the rows of a summary report, open nothing.
        h.opened.calls.clear();
        g_runs.clear();
        dblClick(2);
        QVERIFY(g_runs.isEmpty());
        showReport(7, QString::number(grocerTxn));
        dblClick(1);
        QVERIFY(h.opened.calls.isEmpty());
    }
};

QTEST_MAIN(TestReportDrillDown)
#include "test_reportdrilldown.moc"
