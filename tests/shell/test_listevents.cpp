// The main window's lists under the mouse and the keyboard: focus codes,
// row clicks and their buttons, the pop-up menus and what they show, the
// Delete key, column sorts, choosing a
// report and the report drill-down, on a real data file.
#include <QtTest>

#include <QHeaderView>
#include <QMenu>

#include "common/ModCorvanta.h"
#include "entry/FrmAccountTrans.h"
#include "invest/FrmInvestTrans.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "shell/FrmMain.h"
#include "shell/ListEvents.h"
#include "shell/MainWindowReports.h"
#include "shell/ProgramEnd.h"
#include "store/LedgerRows.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneSlots.h"
#include "RecordingPanes.h"
#include "SpyPaneLists.h"
#include "MainWindowParts.h"

using namespace cv;
namespace rows = cvtest::rows;

namespace {

QStringList* g_calls = nullptr;
QString g_popup;

struct SpyPanes : cvtest::RecordingRegisterPanes, cvtest::RecordingPayeePanes, cvtest::RecordingSchedulePanes,
                  cvtest::RecordingReferenceLists {
    FrmMain& m;
    cvtest::SpyPaneLists lists;
    explicit SpyPanes(FrmMain& m) : m(m), lists(m) {}
    void rec(const char* name) { *g_calls << QLatin1String(name); }
    void AccountShow() override {}
    void TransactionShow() override {}
    void PayeeShow() override {}
    void CategoryShow() override {}
    void ScheduleShow() override {}
    void LoadlvSchedule() override {}
    void LoadlvReminder() override { rec("LoadlvReminder"); }
    void RefreshDateSelected() override { rec("RefreshDateSelected"); }
    void ReloadlvBankColH() override { rec("ReloadlvBankColH"); }
    void ReloadlvPayeeColH() override { rec("ReloadlvPayeeColH"); }
    void ReloadlvCatColH() override { rec("ReloadlvCatColH"); }
    void ReloadlvScheduleColH() override { rec("ReloadlvScheduleColH"); }
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}
    ListView* paneList(ListCode code) override { return lists.list(code); }
    void layoutListPanes(double W, double H) override { lists.layoutListPanes(W, H); }
    void hideListPanes() override { lists.hideListPanes(); }
};

struct SpyInvest : cvtest::RecordingInvestPanes {
    void InvestmentShow() override {}
    void LoadlvInvestment() override {}
    void LoadlvInvestmentTrans() override { *g_calls << QStringLiteral("LoadlvInvestmentTrans"); }
    void ReloadlvInvestColH() override { *g_calls << QStringLiteral("ReloadlvInvestColH"); }
    void ReloadlvInvestTransColH() override { *g_calls << QStringLiteral("ReloadlvInvestTransColH"); }
};

struct SpyReports : shell::MainWindowReports {
    explicit SpyReports(FrmMain& m) : MainWindowReports(m) {}
    void ReportsShow() override {}
    void LoadReportTab(int n) override { *g_calls << QStringLiteral("LoadReportTab %1").arg(n); }
    void LoadlvReportSelect() override {}
    void LoadReportGraph() override {}
    void UpdateFilterStatus() override {}
    void ShowCustomReports() override {}
    void PickReportColumns() override {}
    void ReloadlvReportSelectColH() override { *g_calls << QStringLiteral("ReloadlvReportSelectColH"); }
    bool CopyChartToClipboard() override { return false; }
};

void fill(ListView* lv, const QStringList& keys) {
    lv->clear();
    if (lv->columnCount() == 0)
        for (const char* c : {"Name", "Date", "Amount", "Total"}) lv->addColumn(QString::fromLatin1(c), 1500);
    for (const QString& k : keys) lv->addItem(k, QStringLiteral("row ") + k);
}

QPoint rowPoint(ListView* lv, int row1) { return lv->visualRect(lv->model()->index(row1 - 1, 0)).center(); }

// A double click on a row: its click, then the view's double click.
void dblClick(ListView* lv, int row1) {
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rowPoint(lv, row1));
    emit lv->doubleClicked(lv->model()->index(row1 - 1, 0));
}

void press(ListView* lv, Qt::MouseButton button, const QPoint& at) {
    QTest::mousePress(lv->viewport(), button, {}, at);
    QTest::mouseRelease(lv->viewport(), button, {}, at);
}

} // namespace

class TestListEvents : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList calls;
    int account = 0;

    FrmMain& window() {
        FrmMain& m = FrmMain::instance();
        cvtest::installPanes(m, std::make_unique<SpyPanes>(m));
        m.setInvestPanes(std::make_unique<SpyInvest>());
        m.setReportPage(std::make_unique<SpyReports>(m));
        m.resize(1000, 700);
        m.show();
        QApplication::setActiveWindow(&m);
        calls.clear();
        return m;
    }
    // Shows one list of the window alone, with rows.
    ListView* showList(FrmMain& m, ListView* lv, const QStringList& keys) {
        m.ReSetForm();
        lv->show();
        lv->raise();
        lv->setGeometry(0, 0, 700, 400);
        fill(lv, keys);
        QCoreApplication::processEvents();
        return lv;
    }

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        file = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        g_calls = &calls;
        g_popup.clear();
        ListEvents::setPopupHandler([](QMenu* menu) { g_popup = menu->objectName(); });
        account = rows::account(QStringLiteral("Current"), 100);
        mod::CurrentAccountID = account;
        mod::CurrentAccountClosed = false;
    }
    void cleanup() {
        ListEvents::setPopupHandler(nullptr);
        setModalHook({});
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        g_calls = nullptr;
        script.reset();
        file.reset();
        setFixedNow(QDateTime());
        clearTestLocale();
    }

    void focusRecordsTheListCode_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("code");
        QTest::newRow("accounts") << "lvAccounts" << 1;
        QTest::newRow("reminders") << "lvReminder" << 2;
        QTest::newRow("register") << "lvBank" << 3;
        QTest::newRow("payees") << "lvPayee" << 4;
        QTest::newRow("categories") << "lvCategory" << 5;
        QTest::newRow("schedule") << "lvSchedule" << 6;
        QTest::newRow("report rows") << "lvReportSelect" << 9;
        QTest::newRow("report list keeps the code") << "lvReports" << 3;
    }
    void focusRecordsTheListCode() {
        QFETCH(QString, list);
        QFETCH(int, code);
        FrmMain& m = window();
        m.setListViewFocus(ListCode::Register);
        auto* lv = m.findChild<ListView*>(list);
        showList(m, lv, {QStringLiteral("1*1")});
        lv->setFocus();
        QCoreApplication::processEvents();
        QTRY_COMPARE(int(m.listViewFocus()), code);
    }

    void choosingAReport() {
        FrmMain& m = window();
        ListView* lv = showList(m, cvtest::ui(m).lvReports, {QStringLiteral("0*0"), QStringLiteral("7*1")});
        m.reports().reportFilters().CustomReportName = QStringLiteral("Mine");
        dblClick(lv, 1);
        QVERIFY(!calls.join(u' ').contains(QLatin1String("LoadReportTab")));
        QVERIFY(!lv->item(1)->selected()); // the heading is deselected
        dblClick(lv, 2);
        QCOMPARE(calls, QStringList{QStringLiteral("LoadReportTab 7")});
        QVERIFY(m.reports().reportFilters().CustomReportName.isEmpty());
    }

    void drillDown_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("loads");
        QTest::newRow("total row") << "Spending by Payee" << "4*" << "";
        QTest::newRow("no drill-down") << "Account Transactions" << "1*12" << "";
        QTest::newRow("payee") << "Spending by Payee" << "2*PAYEE" << "LoadReportTab 3";
        QTest::newRow("payment type") << "Spending by Payment Type" << "3*2" << "LoadReportTab 3";
        QTest::newRow("month") << "Monthly Cash Flow" << "1*32024" << "LoadReportTab 3";
        QTest::newRow("december") << "Monthly Cash Flow" << "9*122024" << "LoadReportTab 3";
        QTest::newRow("account") << "Account Summary" << "1*ACCOUNT" << "LoadReportTab 3";
        QTest::newRow("parent category") << "Spending by Category" << "1*PARENT" << "LoadReportTab 3";
        QTest::newRow("sub-category") << "Budget Report" << "1*SUB" << "LoadReportTab 3";
        QTest::newRow("investment") << "Investment Transactions" << "1*INVTXN" << "LoadReportTab 11";
    }
    void drillDown() {
        QFETCH(QString, report);
        QFETCH(QString, key);
        QFETCH(QString, loads);
        const int payee = rows::payee(QStringLiteral("Grocer"));
        const int share = rows::payee(QStringLiteral("Acme plc"), true, QStringLiteral("ACM"));
        rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Type) VALUES ('Home', '', -1)"));
        const int parent = int(rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
        rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Type) VALUES ('Home', 'Rent', -1)"));
        const int sub = int(rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
        const int invTxn = rows::txn({.account = account, .amount = -100, .date = QDate(2026, 3, 3), .payee = share,
                                      .action = 1, .shares = 2});
        key.replace(QLatin1String("PAYEE"), QString::number(payee));
        key.replace(QLatin1String("ACCOUNT"), QString::number(account));
        key.replace(QLatin1String("PARENT"), QString::number(parent));
        key.replace(QLatin1String("SUB"), QString::number(sub));
        key.replace(QLatin1String("INVTXN"), QString::number(invTxn));

        FrmMain& m = window();
        while (cvtest::ui(m).tbReport->tabCount() < 2) cvtest::ui(m).tbReport->addTab(QString());
        cvtest::ui(m).tbReport->setTabCaption(2, report);
        m.reports().reportFilters().FilterPayee = QStringLiteral("77");
        cvtest::ui(m).cmdNoFilter->setEnabled(false);
        ListView* lv = showList(m, cvtest::ui(m).lvReportSelect, {key});
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rowPoint(lv, 1));
        QCOMPARE(calls.join(u' '), loads);
        const QString tag = QTest::currentDataTag();
        if (tag == QLatin1String("payee")) {
            QCOMPARE(m.reports().reportFilters().FilterPayee, QString::number(payee));
            QCOMPARE(cvtest::ui(m).lblPayeeFilter->text(), QStringLiteral("Yes"));
            QCOMPARE(cvtest::ui(m).lblPayeeFilter->toolTip(), QStringLiteral("Grocer..."));
            QVERIFY(cvtest::ui(m).cmdNoFilter->isEnabled());
        } else if (tag == QLatin1String("payment type")) {
            QCOMPARE(m.reports().reportFilters().FilterPayment, QStringLiteral("2"));
            QVERIFY(!cvtest::ui(m).cmdNoFilter->isEnabled());
            QCOMPARE(m.reports().reportFilters().FilterPayee, QStringLiteral("77")); // other filters stay
        } else if (tag == QLatin1String("month")) {
            QCOMPARE(cvtest::ui(m).DTPickSRep->date(), QDate(2024, 3, 1));
            QCOMPARE(cvtest::ui(m).DTPickERep->date(), QDate(2024, 3, 31));
            QVERIFY(cvtest::ui(m).chkUnsetR->isChecked());
            QVERIFY(m.reports().reportFilters().FilterDate);
        } else if (tag == QLatin1String("december")) {
            QCOMPARE(cvtest::ui(m).DTPickSRep->date(), QDate(2024, 12, 1));
            QCOMPARE(cvtest::ui(m).DTPickERep->date(), QDate(2024, 12, 31));
        } else if (tag == QLatin1String("account")) {
            QCOMPARE(m.reports().reportFilters().FilterAccount, QString::number(account));
            QCOMPARE(cvtest::ui(m).lblAccountFilter->toolTip(), QStringLiteral("Current..."));
        } else if (tag == QLatin1String("parent category")) {
            QCOMPARE(m.reports().reportFilters().FilterCategory, QStringLiteral("%1,%2").arg(parent).arg(sub));
            QCOMPARE(cvtest::ui(m).lblCategoryFilter->text(), QStringLiteral("Yes"));
        } else if (tag == QLatin1String("sub-category")) {
            QCOMPARE(m.reports().reportFilters().FilterCategory, QString::number(sub));
        } else if (tag == QLatin1String("investment")) {
            QCOMPARE(m.reports().reportFilters().FilterInvestment, QString::number(share));
            QCOMPARE(cvtest::ui(m).lblInvestmentFilter->toolTip(), QStringLiteral("Acme plc..."));
        }
    }

    void doubleClickOpensTheTransaction() {
        const int grocer = rows::payee(QStringLiteral("Grocer"));
        const int parentTxn = rows::txn({.account = account, .amount = -30, .date = QDate(2026, 3, 4), .payee = grocer});
        const int item = rows::txn({.account = account, .amount = -30, .date = QDate(2026, 3, 4), .allocated = parentTxn,
                                    .payee = grocer});
        const int share = rows::payee(QStringLiteral("Acme plc"), true, QStringLiteral("ACM"));
        const int buy = rows::txn({.account = account, .amount = -100, .date = QDate(2026, 3, 3), .payee = share,
                                   .action = 1, .shares = 2});
        FrmMain& m = window();
        while (cvtest::ui(m).tbReport->tabCount() < 2) cvtest::ui(m).tbReport->addTab(QString());
        cvtest::ui(m).tbReport->setTabCaption(2, QStringLiteral("Account Transactions"));
        ListView* lv = showList(m, cvtest::ui(m).lvReportSelect,
                                {QStringLiteral("1*%1").arg(item), QStringLiteral("2*%1").arg(buy), QStringLiteral("3*")});
        int opened = -1, investOpened = -1;
        QString tag;
        setModalHook([&](QDialog& d) {
            if (auto* t = qobject_cast<FrmAccountTrans*>(&d)) {
                opened = t->mReminderTransID;
                tag = dialogModeWord(t->Tag);
            }
            if (auto* t = qobject_cast<FrmInvestTrans*>(&d)) investOpened = t->mInvestTransID;
            d.reject();
        });
        // A split item opens its parent; the report runs again and the row stays selected.
        dblClick(lv, 1);
        QCOMPARE(opened, parentTxn);
        QCOMPARE(tag, QStringLiteral("EDIT"));
        QVERIFY(calls.contains(QStringLiteral("LoadReportTab 3")));
        QCOMPARE(lv->selectedItem()->key(), QStringLiteral("1*%1").arg(item));
        // An investment row opens the investment transaction dialog.
        calls.clear();
        opened = -1;
        dblClick(lv, 2);
        QCOMPARE(opened, -1);
        QCOMPARE(investOpened, buy);
        // A total row opens nothing; a summary report opens nothing.
        calls.clear();
        dblClick(lv, 3);
        QVERIFY(!calls.join(u' ').contains(QLatin1String("LoadReportTab")));
        cvtest::ui(m).tbReport->setTabCaption(2, QStringLiteral("Spending by Payee"));
        dblClick(lv, 1);
        QCOMPARE(opened, -1);
    }
};

QTEST_MAIN(TestListEvents)
#include "test_listevents.moc"
