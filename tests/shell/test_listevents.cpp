// The main window's lists under the mouse and the keyboard: the list code
// each records when it gets the focus, and choosing a report, on a real data
// file (the report drill-down is the report page's own, tested with it).
#include <QtTest>

#include <QHeaderView>
#include <QMenu>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "shell/Composition.h"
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

// Points at the running test's calls list from init() until cleanup(), because the window owns the
// spies and they have no other way to reach the test object. The spies write through it without a
// check, so none may be called outside that span.
QStringList* g_calls = nullptr;
QString g_popup;

// One object answers for four pane families, so a single installPanes() call replaces them
// together. The empty overrides swallow their calls; only those that go through rec() leave a
// trace in the test's list.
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

// Derives from the real report page, so that what is not overridden, such as reportFilters(),
// stays the real thing and choosingAReport() can read it; loading a tab is only noted, with its
// number.
struct SpyReports : shell::MainWindowReports {
    explicit SpyReports(FrmMain& m) : MainWindowReports(m, shell::dialogFamilies()) {}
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

// Columns are added only to a list that has none, so a list the window has already set up keeps
// its own. Each key becomes the key of one row.
void fill(ListView* lv, const QStringList& keys) {
    lv->clear();
    if (lv->columnCount() == 0)
        for (const char* c : {"Name", "Date", "Amount", "Total"}) lv->addColumn(QString::fromLatin1(c), 1500);
    for (const QString& k : keys) lv->addItem(k, QStringLiteral("row ") + k);
}

// Rows count from 1 here, as in ListView::item(), while the model counts from 0: row 2 is model
// row 1. The point is in the viewport's coordinates, which the mouse click needs.
QPoint rowPoint(ListView* lv, int row1) { return lv->visualRect(lv->model()->index(row1 - 1, 0)).center(); }

// A double click on a row: its click, then the view's double click.
void dblClick(ListView* lv, int row1) {
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rowPoint(lv, row1));
    // Emitting the signal by hand keeps the test free of the system's double-click interval.
    emit lv->doubleClicked(lv->model()->index(row1 - 1, 0));
}

} // namespace

class TestListEvents : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList calls;
    int account = 0;

    // The spies go in before show(), so that whatever showing the window sets off reaches them.
    // The record is cleared last, so a test starts with an empty one.
    FrmMain& window() {
        FrmMain& m = FrmMain::instance();
        cvtest::installPanes(m, std::make_unique<SpyPanes>(m));
        m.setInvestPanes(std::make_unique<SpyInvest>());
        m.setReportPage(std::make_unique<SpyReports>(m));
        m.resize(1000, 700);
        m.show();
        // Qt gives a widget the keyboard focus only in the active window; without this, setFocus()
        // in focusRecordsTheListCode() would have no effect to record.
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
        // Lets the pending show and layout events run, so that rowPoint() later gets the
        // rectangles of the rows as laid out.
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
        // The handler only notes the menu's name, so no test is left with an open menu waiting for
        // a user.
        ListEvents::setPopupHandler([](QMenu* menu) { g_popup = menu->objectName(); });
        account = rows::account(QStringLiteral("Current"), 100);
        mod::CurrentAccountID = account;
        mod::CurrentAccountClosed = false;
    }
    void cleanup() {
        ListEvents::setPopupHandler(nullptr);
        setModalHook({});
        // The window has to go while g_calls, the scripted messages and the data file are still
        // there, since its spies write through g_calls.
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
        // The code starts at 3, the register's. The report list's row expects that same 3, because
        // focus on that list leaves the code as it was.
        m.setListViewFocus(ListCode::Register);
        auto* lv = m.findChild<ListView*>(list);
        showList(m, lv, {QStringLiteral("1*1")});
        lv->setFocus();
        QCoreApplication::processEvents();
        QTRY_COMPARE(int(m.listViewFocus()), code);
    }

    void choosingAReport() {
        // The part of the key before the star is the report's number: 7*1 loads tab 7. The key 0*0
        // belongs to a heading, which loads nothing and loses its selection.
        FrmMain& m = window();
        ListView* lv = showList(m, cvtest::ui(m).lvReports, {QStringLiteral("0*0"), QStringLiteral("7*1")});
        // A name left over from a custom report, so that the last check can show that choosing an
        // ordinary report clears it.
        m.reports().reportFilters().CustomReportName = QStringLiteral("Mine");
        dblClick(lv, 1);
        QVERIFY(!calls.join(u' ').contains(QLatin1String("LoadReportTab")));
        QVERIFY(!lv->item(1)->selected()); // the heading is deselected
        dblClick(lv, 2);
        // The whole record is compared, so the click and the double click together must load the
        // report exactly once.
        QCOMPARE(calls, QStringList{QStringLiteral("LoadReportTab 7")});
        QVERIFY(m.reports().reportFilters().CustomReportName.isEmpty());
    }
};

QTEST_MAIN(TestListEvents)
#include "test_listevents.moc"
