#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/ModRegAPI.h"
#include "datafile/TransferFile.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "reportframe/FrmColumns.h"
#include "reportframe/FrmReport.h"
#include "reportframe/ReportPage.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportTransactionGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reportframe/ReportListView.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "reportframe/ReportPageHost.h"

using namespace cv;

namespace {

// The spending by payee report of the test: one row per payee of the
// run's transactions and a bold total.
int g_runs = 0;
void payeeSpy(ReportContext& ctx, ReportTable& table) {
    ++g_runs;
    db::RecordsetPtr rs =
        store::read("SELECT PP.Payee, Sum(T.Amount) AS Total " + reportSource() + ctx.sqlWhere + " GROUP BY PP.Payee");
    double all = 0;
    for (int id = 1; !rs->Eof(); rs->MoveNext(), ++id) {
        ReportRow& row = table.addDataRow(QString::number(id), rs->value("Payee").toString());
        const double total = rs->value("Total").toDouble();
        ReportTable::setAmount(row, 4, total);
        all += total;
    }
    ReportRow& sum = table.addSummaryRow("Total");
    ReportTable::setAmount(sum, 4, all, true);
}

void writeLedger() {
    db::Connection& c = DataConnection();
    const QStringList sql = {
        "DELETE FROM tblTransactions", "DELETE FROM tblAccounts", "DELETE FROM tblCurrency",
        "DELETE FROM tblPayees", "DELETE FROM tblCategory",
        "INSERT INTO tblCurrency (CurrencyID, Currency, Description) VALUES (1, 'EUR', 'Euro (EUR)')",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (1, 'Current', 1, 0, 1, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (2, 'A savings account with a name much longer than forty characters', 1, 0, 1, 0)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (1, 'Food', Null, -1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (1, 'Shop', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (2, 'Zoo', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (3, 'Bakery', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (5, 'Acme Corp', 1)",
    };
    for (const QString& s : sql) c.Execute(s);
    int id = 1;
    for (const auto& [payee, amount] : std::vector<std::pair<int, double>>{{1, -10}, {2, -70}, {1, -5}, {3, -30}})
        c.Execute("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                  "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) "
                  "VALUES (?, 1, 0, 1, 1, ?, 0, ?, '2024-03-01', 0, 0, 0, 0)",
                  {id++, payee, amount});
}

template <typename F>
void onNextDialog(F act) {
    setModalHook([act](QDialog& d) {
        setModalHook({});
        act(d);
    });
}

QStringList selectedKeys(const ListView& lv) {
    QStringList keys;
    for (ListItem* it : lv.selectedItems()) keys << it->key();
    return keys;
}

} // namespace

class TestReportPage : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::PageHost> m_host;

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        writeLedger();
        QVERIFY(registerReportGenerator(7, payeeSpy));
        QVERIFY(registerReportGenerator(3, DoReportTransactions));
    }
    void cleanupTestCase() {
        unregisterReportGenerator(7);
        unregisterReportGenerator(3);
        m_file.reset();
    }
    void init() {
        m_host = std::make_unique<cvtest::PageHost>();
        m_host->show();
        g_runs = 0;
        mod::ShowClosedAccounts = true;
    }
    void cleanup() { m_host.reset(); }

    // The report list: 25 rows, the heading in bold, the reports on the
    // even rows from 4; built again, still 25 rows and one column.
    void reportList() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->ReportsShow();
        QCOMPARE(h.lvReports->count(), 25);
        QCOMPARE(h.lvReports->columnCount(), 1);
        QCOMPARE(h.lvReports->column(1)->text(), QString());
        QCOMPARE(h.lvReports->item(2)->text(), QStringLiteral("   Corvanta Reports"));
        QVERIFY(h.lvReports->item(2)->bold());
        QStringList reports;
        for (int i = 1; i <= 25; ++i) {
            const ListItem* it = h.lvReports->item(i);
            QCOMPARE(it->key().section('*', 1), QString::number(i));
            if (reportNumberOfKey(it->key()) > 0) reports << it->key() + "=" + it->text();
        }
        QCOMPARE(reports.size(), 11);
        QCOMPARE(reports.first(), QStringLiteral("1*4=      Account Summary"));
        QCOMPARE(reports.at(6), QStringLiteral("7*16=      Spending by Payee"));
        QCOMPARE(reports.last(), QStringLiteral("11*24=      Investment Transactions"));
        QCOMPARE(h.lvReports->selectedCount(), 0);
        QCOMPARE(h.add->text(), QStringLiteral("Investment Filter..."));
        QCOMPARE(h.edit->toolTip(), QStringLiteral("Keyword Filter"));
        QCOMPARE(h.del->text(), QStringLiteral("Text Filter..."));
        QVERIFY(h.lInvest->isVisibleTo(&h) && h.lText->isVisibleTo(&h));
        QVERIFY(!h.cmbCurrencyR->isEnabled());
        QCOMPARE(h.history, QStringList({"LoadReport", "LoadReport"}));
        // The toolbar's two buttons say what they do.
        QCOMPARE(h.page->panel().cmdPickColumns->toolTip(), QStringLiteral("Pick Columns to Show in Report"));
        QCOMPARE(h.page->panel().cmdCustomReports->toolTip(), QStringLiteral("Run Saved Reports"));
    }

    // Opening report 7 marks only its row, names and selects its tab, runs
    // it once and shows its rows; the status bar names it.
    void loadReportTabRunsOnce() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.lvReports->setSelectedItem(h.lvReports->item(4));
        h.page->LoadReportTab(7);
        QCOMPARE(selectedKeys(*h.lvReports), QStringList({"7*16"}));
        QCOMPARE(g_runs, 1);
        QCOMPARE(h.state.CustomReport, short(7));
        QCOMPARE(h.tabs->count(), 3);
        QCOMPARE(h.tabs->tabText(1), QStringLiteral("Spending by Payee"));
        QCOMPARE(h.tabs->tabText(2), QStringLiteral("Charts"));
        QCOMPARE(h.tabs->currentIndex(), 1);
        QCOMPARE(h.status, QStringLiteral("Spending by Payee"));
        QCOMPARE(h.lvReportSelect->count(), 4);
        QCOMPARE(h.lvReportSelect->columnCount(), 7);
        QCOMPARE(h.lvReportSelect->column(5)->tag(), QStringLiteral("Numeric"));
        QCOMPARE(h.history.last(), QStringLiteral("LoadReportSelected"));

        // Report 11 has no chart; a report after it gets its Charts tab back.
        h.page->LoadReportTab(11);
        QCOMPARE(h.tabs->count(), 2);
        // No generator is registered for it here: no rows.
        QCOMPARE(h.lvReportSelect->count(), 0);
        h.page->LoadlvReportSelect();
        QCOMPARE(selectedKeys(*h.lvReports), QStringList({"11*24"}));
        h.page->LoadReportTab(7);
        QCOMPARE(h.tabs->count(), 3);
        QCOMPARE(h.tabs->tabText(2), QStringLiteral("Charts"));

        // Back to the list: one tab, the report list alone.
        h.page->ReportsShow();
        QCOMPARE(h.tabs->count(), 1);
        QVERIFY(h.lvReportSelect->isHidden());
        QVERIFY(h.graph->isHidden());
    }

    // A generator that looks no further than a capped end date (the
    // scheduled items forecast: ten years) leaves the date in the page's
    // end-date box; a run within the cap leaves the box alone.
    void cappedEndDateReachesThePage() {
        unregisterReportGenerator(7);
        QVERIFY(registerReportGenerator(7, DoReportScheduled_));
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.start->setDate(QDate(2024, 1, 1));
        h.end->setDate(QDate(2040, 6, 30));
        h.page->LoadReportTab(7);
        QCOMPARE(h.end->date(), QDate(2034, 1, 1));
        h.end->setDate(QDate(2030, 6, 30));
        h.page->LoadlvReportSelect();
        QCOMPARE(h.end->date(), QDate(2030, 6, 30));
        unregisterReportGenerator(7);
        QVERIFY(registerReportGenerator(7, payeeSpy));
    }

    // A report without data rows loses its Charts tab.
    void noDataRowsRemovesCharts() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.state.FilterPayee = "999";
        h.page->LoadReportTab(7);
        QCOMPARE(g_runs, 1);
        QCOMPARE(h.lvReportSelect->count(), 1);
        QCOMPARE(h.tabs->count(), 2);
    }

    // A header click sorts every data row, totals stay last, and the page
    // marks the clicked header as the other lists mark theirs.
    void headerClickSorts() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        h.sort.siRCol = 4;
        for (const bool descending : {false, true}) {
            h.sort.sbROrder = descending;
            h.page->ReloadlvReportSelectColH();
            QStringList order;
            for (int i = 1; i <= h.lvReportSelect->count(); ++i) order << h.lvReportSelect->item(i)->text();
            QCOMPARE(order, descending ? QStringList({"Shop", "Bakery", "Zoo", "Total"})
                                       : QStringList({"Zoo", "Bakery", "Shop", "Total"}));
            QCOMPARE(SortHeaderMark(*h.lvReportSelect, 4), QString::fromLatin1(descending ? "UP" : "DOWN"));
            QVERIFY(SortHeaderMark(*h.lvReportSelect, 3).isEmpty());
        }
    }

    // The labels, the dates, Remove Filters and the currency boxes follow a
    // state that was replaced as a whole.
    void filterStatus() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        ReportFilters& f = h.state;
        f.FilterAccount = "1";
        f.FilterPayee = "";
        f.FilterCategoryParent = 1;
        f.FilterInvestmentAction = "2";
        f.FilterText = "rent";
        f.CustomDate = "05/02/2024#06/03/2024";
        f.CustomCurr = "2";
        h.page->UpdateFilterStatus();
        QCOMPARE(h.lAccount->text(), QStringLiteral("Yes"));
        QCOMPARE(h.lAccount->toolTip(), QStringLiteral("Current..."));
        QCOMPARE(h.lPayee->text(), QStringLiteral("No"));
        QCOMPARE(h.lPayee->toolTip(), QStringLiteral("Show All"));
        QCOMPARE(h.lCategory->text(), QStringLiteral("Yes"));
        QCOMPARE(h.lCategory->toolTip(), QStringLiteral("..."));
        QCOMPARE(h.lInvest->toolTip(), QStringLiteral("Action..."));
        QCOMPARE(h.lText->toolTip(), QStringLiteral("rent..."));
        QVERIFY(h.noFilter->isEnabled());
        QCOMPARE(h.start->date(), QDate(2024, 2, 5));
        QCOMPARE(h.end->date(), QDate(2024, 3, 6));
        QCOMPARE(h.cmbCurrencyR->currentText(), QStringLiteral("US Dollar (USD)"));
        QVERIFY(!h.chkDefaultCurrency->isChecked());

        // Long names are cut at 40; only the dates set still counts as a filter.
        f.clearFilters();
        f.FilterAccount = "2";
        f.FilterInvestment = "5";
        f.FilterInvestmentAction = "1";
        f.CustomCurr.clear();
        f.CustomDate = "no range";
        h.page->UpdateFilterStatus();
        QCOMPARE(h.lAccount->toolTip(), QStringLiteral("A savings account with a name much longe..."));
        QCOMPARE(h.lInvest->toolTip(), QStringLiteral("Acme Corp + Action..."));
        QVERIFY(h.chkDefaultCurrency->isChecked());
        QCOMPARE(h.cmbCurrencyR->currentText(), QStringLiteral("US Dollar (USD)"));
        QCOMPARE(h.start->date(), QDate(2024, 2, 5));

        f.clearFilters();
        f.FilterInvestmentAction.clear();
        f.FilterDate = true;
        h.page->UpdateFilterStatus();
        for (QLabel* l : {h.lAccount, h.lCategory, h.lPayee, h.lInvest, h.lKeyword, h.lText})
            QCOMPARE(l->text(), QStringLiteral("No"));
        QVERIFY(h.chkUnsetR->isChecked());
        QVERIFY(h.noFilter->isEnabled());
        f.FilterDate = false;
        h.page->UpdateFilterStatus();
        QVERIFY(!h.noFilter->isEnabled());
    }

    // New columns chosen: the widths go and the report runs again; the
    // same choice applied again changes nothing.
    void pickColumns() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        h.state.ColumnWidths = "1|2|3";
        // The Records column left out of the choice.
        const auto leaveOutRecords = [](QDialog& d) {
            auto& f = static_cast<FrmColumns&>(d);
            for (int i = 0; i < f.lstColumns->count(); ++i)
                if (f.lstColumns->item(i)->text() == "Records") f.lstColumns->item(i)->setCheckState(Qt::Unchecked);
            f.Apply();
        };
        onNextDialog(leaveOutRecords);
        h.page->PickReportColumns();
        QCOMPARE(h.state.ColumnExclude, QStringLiteral("Records"));
        QCOMPARE(h.state.ColumnWidths, QString());
        QCOMPARE(g_runs, 2);
        QCOMPARE(h.lvReportSelect->column(2)->width(), 0.0);

        h.state.ColumnWidths = "1|2|3";
        onNextDialog([](QDialog& d) { static_cast<FrmColumns&>(d).Apply(); });
        h.page->PickReportColumns();
        QCOMPARE(h.state.ColumnWidths, QStringLiteral("1|2|3"));
        QCOMPARE(g_runs, 2);

        // With the chart on show the choice is kept, nothing runs.
        h.tabs->setCurrentIndex(2);
        QVERIFY(h.lvReports->isHidden());
        onNextDialog([](QDialog& d) {
            auto& f = static_cast<FrmColumns&>(d);
            f.SelectAll();
            f.Apply();
        });
        h.page->PickReportColumns();
        QCOMPARE(h.state.ColumnExclude, QString());
        QCOMPARE(h.state.ColumnWidths, QStringLiteral("1|2|3"));
        QCOMPARE(g_runs, 2);

        // Back on the report tab (the report list stays hidden behind it) a
        // new choice shows at once.
        h.tabs->setCurrentIndex(1);
        QCOMPARE(g_runs, 3);
        QVERIFY(h.lvReports->isHidden());
        onNextDialog(leaveOutRecords);
        h.page->PickReportColumns();
        QCOMPARE(g_runs, 4);
        QCOMPARE(h.lvReportSelect->column(2)->width(), 0.0);
    }

    // Account Transactions at the widths a user first sees, with a long
    // account name, payee and description: the last column (Currency)
    // inside the list, no horizontal scroll bar, every date, amount and
    // reference whole, and the text columns sharing the room that is left.
    void accountTransactionsFitTheList_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("optionColumns");
        // The report list's width in a window of 1024 and 1280 pixels.
        QTest::newRow("1024, all columns") << 800 << true;
        QTest::newRow("1280, all columns") << 1056 << true;
        QTest::newRow("1024, without description, ref, status") << 800 << false;
    }
    void accountTransactionsFitTheList() {
        QFETCH(int, width);
        QFETCH(bool, optionColumns);
        cvtest::PageHost& h = *m_host;
        db::Connection& c = DataConnection();
        c.Execute("INSERT INTO tblPayees (PayeeID, Payee, Investment) "
                  "VALUES (40, 'The Borough Council of Somewhere Quite Far Away', 0)");
        c.Execute("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                  "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action, Description, Reference) "
                  "VALUES (40, 2, 0, 1, 1, 40, 0, -12345.67, '2024-03-02', 1, 0, 0, 0, ?, 'CHQ 100234')",
                  {QStringLiteral("Council tax for the whole year, paid at once, with the arrears of the last one")});
        const bool desc = mod::ShowDescColumn, ref = mod::ShowRefColumn, status = mod::ShowStatusColumn;
        mod::ShowDescColumn = mod::ShowRefColumn = mod::ShowStatusColumn = optionColumns;
        const auto restore = qScopeGuard([&] {
            mod::ShowDescColumn = desc;
            mod::ShowRefColumn = ref;
            mod::ShowStatusColumn = status;
            c.Execute("DELETE FROM tblTransactions WHERE TransactionID = 40");
            c.Execute("DELETE FROM tblPayees WHERE PayeeID = 40");
        });
        h.resize(width + 40, 700);
        h.lvReportSelect->setGeometry(0, 40, width, 500);
        h.page->ReportsShow();
        h.page->LoadReportTab(3);
        ListView& lv = *h.lvReportSelect;
        QVERIFY(!lv.isHidden());
        QVERIFY2(lv.count() >= 6, qPrintable(lv.dump()));
        QCOMPARE(lv.column(lv.columnCount())->text(), QStringLiteral("Currency"));
        QCoreApplication::processEvents();

        QCOMPARE(lv.horizontalScrollBar()->maximum(), 0);
        // The columns fill the list: the long texts took what was left.
        QVERIFY(lv.header()->length() <= lv.viewport()->width());
        QVERIFY(lv.header()->length() >= lv.viewport()->width() - 30);
        const QFontMetrics plain(lv.font());
        QFont boldFont = lv.font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        int payee = 0, description = 0;
        for (int i = 1; i <= lv.columnCount(); ++i) {
            const QString title = lv.column(i)->text();
            const int w = lv.header()->sectionSize(i - 1);
            if (!optionColumns && (title == "Description" || title == "Ref" || title == "Status")) {
                QCOMPARE(w, 0);
                continue;
            }
            QVERIFY2(w >= plain.horizontalAdvance(title), qPrintable(title));
            if (title == "Payee") payee = w;
            else if (title == "Description") description = w;
            else if (title != "Account" && title != "Category") {
                // Dates, amounts, references, status and currency: every text whole.
                for (int r = 1; r <= lv.count(); ++r) {
                    const ListItem* it = lv.item(r);
                    const QString text = i == 1 ? it->text() : it->subItem(i - 1);
                    QVERIFY2(w > bold.horizontalAdvance(text), qPrintable(title + ": " + text));
                }
            }
        }
        // Squeezed, the long texts keep a readable width.
        QVERIFY(payee >= 60);
        if (optionColumns) QVERIFY(description >= 60);
    }

    // The window made wider (maximized): the fitted columns fill the list
    // again. Once the user has dragged a column, a resize leaves every
    // width as it is.
    void columnsFollowTheListsWidth() {
        cvtest::PageHost& h = *m_host;
        h.resize(1340, 700);
        ListView& lv = *h.lvReportSelect;
        lv.setGeometry(0, 40, 800, 500);
        h.page->ReportsShow();
        h.page->LoadReportTab(3);
        QCoreApplication::processEvents();
        const int narrow = lv.header()->length();
        QVERIFY(narrow <= lv.viewport()->width());

        lv.setGeometry(0, 40, 1300, 500);
        QCoreApplication::processEvents();
        QVERIFY(lv.header()->length() > narrow + 400);
        QVERIFY(lv.header()->length() <= lv.viewport()->width());
        QVERIFY(lv.header()->length() >= lv.viewport()->width() - 30);

        lv.column(3)->setWidth(3000);
        QStringList before;
        for (int i = 1; i <= lv.columnCount(); ++i) before << QString::number(lv.column(i)->width());
        lv.setGeometry(0, 40, 900, 500);
        QCoreApplication::processEvents();
        QStringList after;
        for (int i = 1; i <= lv.columnCount(); ++i) after << QString::number(lv.column(i)->width());
        QCOMPARE(after, before);
    }

    // A change of dates or filters runs the report again for the tab on
    // show, also once the Charts tab has been chosen (it hides the report
    // list): back on the report tab the rows, on the Charts tab the slices,
    // are those of the dates and filters the page shows.
    void figuresFollowTheDatesAfterTheCharts_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("change");
        for (const int tab : {2, 3})
            for (const char* change : {"Apply Dates", "Apply Dates, Set unticked", "Set ticked", "Remove Filters"})
                QTest::addRow("%s on the %s tab", change, tab == 2 ? "report" : "Charts") << tab << change;
    }
    void figuresFollowTheDatesAfterTheCharts() {
        QFETCH(int, tab);
        QFETCH(QString, change);
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        // A payee of June only: the first quarter shows Bakery, Shop and Zoo.
        db::Connection& c = DataConnection();
        c.Execute("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (4, 'Pier', 0)");
        c.Execute("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                  "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) "
                  "VALUES (50, 1, 0, 1, 1, 4, 0, -40, '2024-06-10', 0, 0, 0, 0)");
        const auto restore = qScopeGuard([&] {
            c.Execute("DELETE FROM tblTransactions WHERE TransactionID = 50");
            c.Execute("DELETE FROM tblPayees WHERE PayeeID = 4");
            h.state = ReportFilters();
        });
        const QStringList firstQuarter = {"Bakery", "Shop", "Zoo"};
        const bool removeFilters = change == "Remove Filters";
        // The whole year, the range on or off; or the first quarter with one payee.
        h.state.FilterDate = change == "Apply Dates" || removeFilters;
        if (removeFilters) {
            h.end->setDate(QDate(2024, 3, 31));
            h.state.FilterPayee = "1";
        }
        const auto rowNames = [&h] {
            QStringList names;
            for (int i = 1; i <= h.lvReportSelect->count(); ++i)
                if (h.lvReportSelect->item(i)->text() != "Total") names << h.lvReportSelect->item(i)->text();
            names.sort();
            return names;
        };
        const auto sliceNames = [&h] {
            QStringList names = h.mscGraph->model().columnLabels;
            names.sort();
            return names;
        };

        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        h.tabs->setCurrentIndex(2);
        QVERIFY(!h.graph->isHidden());
        const QStringList before = removeFilters ? QStringList({"Shop"}) : QStringList({"Bakery", "Pier", "Shop", "Zoo"});
        QCOMPARE(sliceNames(), before);
        if (tab == 2) {
            h.tabs->setCurrentIndex(1);
            QVERIFY(!h.lvReportSelect->isHidden());
        }
        QCOMPARE(rowNames(), before);

        if (removeFilters) {
            h.noFilter->setEnabled(true);
            h.noFilter->click();
        } else {
            h.end->setDate(QDate(2024, 3, 31));
            if (change == "Set ticked")
                h.chkUnsetR->click();
            else
                h.page->panel().cmdApplyDateRep->click();
        }
        QVERIFY(h.chkUnsetR->isChecked());
        QCOMPARE(h.tabs->currentIndex(), tab - 1);
        QCOMPARE(rowNames(), firstQuarter);
        if (tab == 3) {
            QVERIFY(!h.graph->isHidden());
            QCOMPARE(sliceNames(), firstQuarter);
            QCOMPARE(h.history.last(), QStringLiteral("LoadReportChart"));
        } else {
            QVERIFY(!h.lvReportSelect->isHidden());
            QCOMPARE(h.history.last(), QStringLiteral("LoadReportSelected"));
        }
        QCOMPARE(boxes.count(), 0);
    }

    // A custom report saved with the widths of its columns, then chosen
    // again: its filters show and it runs once with its own widths.
    void customReportRoundTrip() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        h.lvReportSelect->column(1)->setWidth(2500);
        h.state.FilterPayee = "1,2";
        onNextDialog([](QDialog& d) {
            auto& r = static_cast<FrmReport&>(d);
            QCOMPARE(r.def.RReport, short(7));
            QCOMPARE(r.def.RPayee, QStringLiteral("1,2"));
            r.cmbReports->setEditText("Two payees");
            r.Save();
            r.Close();
        });
        h.page->ShowCustomReports();
        QVERIFY(h.state.ColumnWidths.startsWith("2500|"));
        QCOMPARE(h.state.CustomReportName, QStringLiteral("Two payees"));

        // Another report shows its own widths.
        h.page->ReportsShow();
        h.page->LoadReportTab(2);
        QVERIFY(h.lvReportSelect->column(1)->width() != 2500);

        h.state = ReportFilters();
        h.page->ReportsShow();
        g_runs = 0;
        onNextDialog([](QDialog& d) {
            auto& r = static_cast<FrmReport&>(d);
            r.cmbReports->setCurrentIndex(r.cmbReports->findText("Two payees"));
            r.SelectReport();
        });
        h.page->ShowCustomReports();
        QCOMPARE(g_runs, 1);
        QCOMPARE(h.state.CustomReport, short(7));
        QCOMPARE(h.lPayee->text(), QStringLiteral("Yes"));
        QCOMPARE(selectedKeys(*h.lvReports), QStringList({"7*16"}));
        QCOMPARE(h.lvReportSelect->column(1)->width(), 2500.0);
        QCOMPARE(h.lvReportSelect->count(), 3);
    }
};

QTEST_MAIN(TestReportPage)
#include "test_reportpage.moc"
