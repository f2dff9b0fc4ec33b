// Edit > Select All, Insert, Details, Delete, Copy and Paste on the main
// window: which list each acts on, and copy and paste of transactions and
// schedules written into a real data file.
#include <QtTest>

#include <QClipboard>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "shell/EditCommands.h"
#include "shell/FrmMain.h"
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

// Shows the window's lists, and its own accounts and register lists, as a
// pane would and records what ran.
struct SpyPanes : cvtest::RecordingRegisterPanes, cvtest::RecordingPayeePanes, cvtest::RecordingSchedulePanes,
                  cvtest::RecordingReferenceLists {
    FrmMain& m;
    QStringList& calls;
    cvtest::SpyPaneLists lists;
    SpyPanes(FrmMain& m, QStringList& calls) : m(m), calls(calls), lists(m) {}
    // Hiding comes before showing, because the commands choose their list by what is visible; a
    // list left over from the pane before could be taken as the target.
    void show(std::initializer_list<QWidget*> shown, const char* name) {
        calls << QLatin1String(name);
        m.ReSetForm();
        lists.hide();
        for (QWidget* w : shown) w->show();
    }
    // Reminders appear along with the accounts, so on this pane the focus code has to decide
    // between two visible lists.
    void AccountShow() override { show({lists.lvAccounts, cvtest::ui(m).lvReminder}, "AccountShow"); }
    void TransactionShow() override { show({lists.lvBank}, "TransactionShow"); }
    // Hands out the spy's own lists, so the window and the tests work on the same register and
    // accounts rows.
    ListView* paneList(ListCode code) override { return lists.list(code); }
    void layoutListPanes(double W, double H) override { lists.layoutListPanes(W, H); }
    void hideListPanes() override { lists.hideListPanes(); }
    void PayeeShow() override { show({cvtest::ui(m).lvPayee}, "PayeeShow"); }
    void CategoryShow() override { show({cvtest::ui(m).lvCategory}, "CategoryShow"); }
    void ScheduleShow() override { show({cvtest::ui(m).lvSchedule}, "ScheduleShow"); }
    void LoadlvSchedule() override {}
    void LoadlvReminder() override {}
    // Only the refreshes a paste may ask for are recorded. The empty overrides leave no trace,
    // which lets the tests compare the whole of calls exactly.
    void RefreshDateSelected() override { calls << QStringLiteral("RefreshDateSelected"); }
    void ReloadlvBankColH() override { calls << QStringLiteral("ReloadlvBankColH"); }
    void ReloadlvPayeeColH() override {}
    void ReloadlvCatColH() override {}
    void ReloadlvScheduleColH() override { calls << QStringLiteral("ReloadlvScheduleColH"); }
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}
};

// Rows keyed "<id>*<n>" as the panes key them.
void fill(ListView* lv, const QList<int>& ids) {
    lv->clear();
    // The same list can be filled more than once in a test, so the columns are added only when
    // there are none yet.
    if (lv->columnCount() == 0) {
        lv->addColumn(QStringLiteral("Name"));
        lv->addColumn(QStringLiteral("Amount"));
    }
    int n = 0;
    for (int id : ids) {
        // The running number keeps keys unique even if an id comes twice: ids 7 and 9 give "7*1"
        // and "9*2". Rows are then read back from 1, so item(1) is the first id of the list.
        ListItem* it = lv->addItem(QStringLiteral("%1*%2").arg(id).arg(++n), QStringLiteral("row %1").arg(id));
        it->setSubItem(1, QString::number(id));
    }
}

// Narrowed to int because QCOMPARE wants both sides to be of the same type.
int count(const QString& sql) { return int(rows::number(sql)); }

} // namespace

// Drives the edit commands of the real main window against a fresh data file, with SpyPanes
// standing in for the panes. A test calls window(), shows and fills a list, sets the focus code,
// then runs a command through its menu item or through edit(). Results are read from the tables,
// the clipboard, the globals in mod, and calls, which the spy fills through a reference. init must
// have run before window(), and cleanup takes the window down before the things it uses.
class TestEditCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    // Takes the message boxes during a test and keeps them for checking.
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList calls;
    // The account that is current when a test starts, and a second one to paste into.
    int account = 0, other = 0;
    QList<int> txns;

    // Installs a new spy on the window and then empties calls, so anything recorded while the
    // panes were being installed does not count.
    FrmMain& window() {
        FrmMain& m = FrmMain::instance();
        cvtest::installPanes(m, std::make_unique<SpyPanes>(m, calls));
        calls.clear();
        return m;
    }
    // The tests need SelectTarget and InsertDeleteTarget, which they reach through the concrete
    // class. The cast is to a reference, so another type behind edit() would throw std::bad_cast.
    EditCommands& edit(FrmMain& m) { return dynamic_cast<EditCommands&>(m.edit()); }
    // The item of the menus, or of a pane's pop-up menu (the register's Paste).
    bool enabled(FrmMain& m, const char* item) {
        // Several actions can share a name, and only the first is looked at. A name with no action
        // at all counts as disabled, so a negative check also passes for a missing item.
        const QList<QAction*> items = m.menuItemsNamed(QString::fromLatin1(item));
        return !items.isEmpty() && items.first()->isEnabled();
    }
    // Counts the first account only; rows pasted into the other one do not show here.
    int registerRows() { return count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = %1").arg(account)); }

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Holds the clock still, so the result does not depend on the day the tests run.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        file = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        // A handler that does nothing, so a request to end the program cannot stop the test run.
        shell::setProgramEndHandler([] {});
        account = rows::account(QStringLiteral("Current"), 100);
        other = rows::account(QStringLiteral("Savings"), 0);
        txns.clear();
        // The four amounts differ, so a copy can be found by its amount alone: txns[0] is the
        // -12.5 row and txns[3] the -3 row.
        for (double amount : {-12.5, 40.0, -7.25, -3.0})
            txns << rows::txn({.account = account, .amount = amount, .date = QDate(2026, 3, 1), .bankChk = 1});
        // These globals outlive a test. Keys or a paste source left by the one before would make a
        // paste act on records of a data file that is gone.
        mod::CurrentAccountID = account;
        mod::CurrentAccountClosed = false;
        mod::CopiedKeys.clear();
        mod::PasteSource = 0;
        cvtest::commandsReached().clear();
    }
    void cleanup() {
        // The window goes first, while the message script and the data file it works with still
        // exist.
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        script.reset();
        file.reset();
        setFixedNow(QDateTime());
        clearTestLocale();
    }

    void copyAndPasteThreeTransactions() {
        FrmMain& m = window();
        QVERIFY(!enabled(m, "mnuEditPaste")); // disabled at load
        m.registers().TransactionShow();
        fill(m.registerList(), txns);
        // A single-selection list copies all its rows, so without this the fourth transaction
        // would be copied too.
        m.registerList()->setMultiSelect(true);
        for (int row : {1, 2, 3}) m.registerList()->item(row)->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        m.menuItem(QStringLiteral("mnuEditCopy"))->trigger();
        // Only the id part of each row key is kept, and every id is followed by a comma, the last
        // one included.
        QCOMPARE(mod::CopiedKeys, QStringLiteral("%1,%2,%3,").arg(txns[0]).arg(txns[1]).arg(txns[2]));
        // The source is the list code of the register, 3; schedules give 6, and lists that cannot
        // be pasted give 0.
        QCOMPARE(mod::PasteSource, 3);
        // The clipboard gets the row texts for other programs, while the paste itself works from
        // CopiedKeys.
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("row %1").arg(txns[1])));
        QVERIFY(enabled(m, "mnuEditPaste"));
        QVERIFY(enabled(m, "mnuTransPaste"));
        // Transactions can be pasted in the register but not on the schedule pane, so its pop-up
        // item stays off.
        QVERIFY(!enabled(m, "mnuSchPaste"));

        // Taken as a difference, so the test does not rely on how many rows the account starts
        // with.
        const int before = registerRows();
        calls.clear();
        m.menuItem(QStringLiteral("mnuEditPaste"))->trigger();
        QCOMPARE(registerRows(), before + 3);
        // The copies carry the copied amounts, in the current account.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = %1 AND Amount = -12.5")
                           .arg(account)), 2);
        // The -3 row was not selected, so it must still be there just once, while -12.5 now counts
        // two: the original and its copy.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = %1 AND Amount = -3")
                           .arg(account)), 1);
        // The register is refreshed in place, in this order; TransactionShow is not run again.
        QCOMPARE(calls, (QStringList{"RefreshDateSelected", "ReloadlvBankColH"}));
        QCOMPARE(mod::PasteSource, 0);
        QVERIFY(mod::CopiedKeys.isEmpty());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // A paste uses up the copy, so the Paste items of all panes go off, not just the one used.
        for (const char* item : {"mnuEditPaste", "mnuTransPaste", "mnuSchPaste", "mnuInvestTransPaste"})
            QVERIFY2(!enabled(m, item), item);
        // A paste works once.
        m.edit().PasteSelected();
        // Called directly, since the disabled menu item would not trigger; with the keys gone, no
        // row is added.
        QCOMPARE(registerRows(), before + 3);
    }

    void copyIntoAnotherAccountsRegister() {
        FrmMain& m = window();
        m.registers().TransactionShow();
        fill(m.registerList(), {txns[3]});
        m.registerList()->item(1)->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        m.edit().CopySelected();
        // Switched between copy and paste: the new row must go to the account that is current when
        // pasting, not to the one it was copied from.
        mod::CurrentAccountID = other;
        m.edit().PasteSelected();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = %1 AND Amount = -3")
                           .arg(other)), 1);
    }

    // A Copy on a list whose rows cannot be pasted takes the paste source
    // away, so a later Paste cannot copy records of that other list's ids.
    void copyFromAnotherListResetsThePasteSource() {
        FrmMain& m = window();
        m.registers().TransactionShow();
        fill(m.registerList(), txns);
        m.registerList()->item(1)->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        m.edit().CopySelected();
        QCOMPARE(mod::PasteSource, 3);

        // Payee rows whose ids happen to be those of transactions.
        m.payees().PayeeShow();
        // With a stale source of 3, these ids would be found in tblTransactions and the wrong
        // records would be duplicated.
        fill(cvtest::ui(m).lvPayee, {txns[1], txns[2]});
        cvtest::ui(m).lvPayee->item(2)->setSelected(true);
        m.setListViewFocus(ListCode::Payees);
        m.edit().CopySelected();
        // (a single-selection list copies all its rows)
        QCOMPARE(mod::CopiedKeys, QStringLiteral("%1,%2,").arg(txns[1]).arg(txns[2]));
        QCOMPARE(mod::PasteSource, 0);
        QVERIFY(!enabled(m, "mnuTransPaste"));
        // The general Paste is switched on by a Copy from any of these lists; it is the source of
        // 0 that makes the paste below add nothing.
        QVERIFY(enabled(m, "mnuEditPaste"));

        m.registers().TransactionShow();
        // Back on the register, where a paste of transactions would be allowed, so that only the
        // paste source can prevent it.
        fill(m.registerList(), txns);
        const int before = registerRows();
        m.edit().PasteSelected();
        QCOMPARE(registerRows(), before);
        QVERIFY(mod::CopiedKeys.isEmpty());
    }

    void aFailedPasteTellsTheUser() {
        FrmMain& m = window();
        m.registers().TransactionShow();
        fill(m.registerList(), txns);
        m.registerList()->item(1)->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        m.edit().CopySelected();
        // Pasting a transaction needs this table, so dropping it after the copy makes the paste
        // itself fail.
        rows::exec(QStringLiteral("DROP TABLE tblKeywordLink"));
        calls.clear();
        // Emptied so that the one box counted below can only come from the paste.
        script->clear();
        m.edit().PasteSelected();
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script->last().style, int(vbOKOnly | vbExclamation));
        QVERIFY(!script->last().text.isEmpty());
        QVERIFY(calls.isEmpty()); // the pane is not refreshed
        QVERIFY(mod::CopiedKeys.isEmpty());
        // A failed paste uses up the copy just as a good one does; the user has to copy again.
        QVERIFY(!enabled(m, "mnuEditPaste"));
        QVERIFY(!enabled(m, "mnuTransPaste"));
        // The wait cursor must be taken down on the error path too, or it would stay over the
        // whole program.
        QVERIFY(!QApplication::overrideCursor());
    }

    void pasteWithNothingCopied() {
        FrmMain& m = window();
        m.registers().TransactionShow();
        QGuiApplication::clipboard()->setText(QStringLiteral("something"));
        // Switched on by hand, so that finding it off afterwards proves the paste did it. The
        // clipboard text is set for the same reason.
        for (QAction* a : m.menuItemsNamed(QStringLiteral("mnuTransPaste"))) a->setEnabled(true);
        const int before = registerRows();
        calls.clear();
        m.edit().PasteSelected();
        QCOMPARE(registerRows(), before);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        QVERIFY(!enabled(m, "mnuTransPaste"));
        QVERIFY(calls.isEmpty());
    }

    void registerCopyPastedOnTheSchedulePane() {
        FrmMain& m = window();
        m.registers().TransactionShow();
        fill(m.registerList(), txns);
        m.registerList()->item(1)->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        m.edit().CopySelected();
        m.schedule().ScheduleShow();
        // Counted over all accounts, so a row pasted into the wrong one would be noticed as well.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions"));
        const int schedules = count(QStringLiteral("SELECT COUNT(*) FROM tblSchedule"));
        calls.clear();
        m.edit().PasteSelected();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions")), before);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblSchedule")), schedules);
        // Nothing is written, yet the pane is still shown again and the keys are dropped. With
        // nothing copied at all, no refresh happens.
        QCOMPARE(calls, (QStringList{"ScheduleShow", "ReloadlvScheduleColH"}));
        QVERIFY(mod::CopiedKeys.isEmpty());
    }

    void copyAndPasteASchedule() {
        const int s = rows::schedule(account, QStringLiteral("m"), QDate(2026, 4, 1), 12, -50);
        FrmMain& m = window();
        m.schedule().ScheduleShow();
        fill(cvtest::ui(m).lvSchedule, {s});
        cvtest::ui(m).lvSchedule->item(1)->setSelected(true);
        m.setListViewFocus(ListCode::Schedule);
        m.edit().CopySelected();
        QCOMPARE(mod::PasteSource, 6);
        QVERIFY(enabled(m, "mnuSchPaste"));
        m.edit().PasteSelected();
        // The original and its copy both match, which gives 2; the copy must have the same amount
        // and an AllocatedItem of 0.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblSchedule WHERE Amount = -50 AND AllocatedItem = 0")), 2);
    }

    // Which list the commands act on, by the lists shown and the focus code.
    void targets_data() {
        // Targets are list codes: 1 accounts, 2 reminders, 3 register, 4 payees, 5 categories, 6
        // schedule, 9 report rows, and 0 for no list.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("selectTarget");
        QTest::addColumn<int>("insertTarget");
        const QStringList accounts{"lvAccounts", "lvReminder"};
        // With two lists visible, Select All needs the focus on one of them, so code 3 gives 0.
        // Insert and Delete go to the accounts whatever the focus.
        QTest::newRow("accounts, focus elsewhere") << accounts << 3 << 0 << 1;
        QTest::newRow("accounts, focus on accounts") << accounts << 1 << 1 << 1;
        QTest::newRow("accounts, focus on reminders") << accounts << 2 << 2 << 1;
        // Focus code 2 names a list that is hidden here, so the accounts are taken instead.
        QTest::newRow("accounts without reminders") << QStringList{"lvAccounts"} << 2 << 1 << 1;
        // Where a pane has a single list, visibility decides and the focus code is ignored.
        QTest::newRow("register") << QStringList{"lvBank"} << 1 << 3 << 3;
        QTest::newRow("categories") << QStringList{"lvCategory"} << 0 << 5 << 5;
        QTest::newRow("payees") << QStringList{"lvPayee"} << 0 << 4 << 4;
        QTest::newRow("schedule") << QStringList{"lvSchedule"} << 0 << 6 << 6;
        // Report rows can be selected, but there is nothing to insert or delete, hence 0.
        QTest::newRow("report rows") << QStringList{"lvReportSelect"} << 9 << 9 << 0;
        QTest::newRow("nothing shown") << QStringList{} << 3 << 0 << 0;
    }
    void targets() {
        QFETCH(QStringList, shown);
        QFETCH(int, focus);
        QFETCH(int, selectTarget);
        QFETCH(int, insertTarget);
        FrmMain& m = window();
        m.ReSetForm();
        // Finds the lists by object name, so the spy's lvAccounts and lvBank must carry those
        // names and be children of the window.
        for (const QString& name : shown) m.findChild<QWidget*>(name)->show();
        m.setListViewFocus(ListCode(focus));
        QCOMPARE(int(edit(m).SelectTarget()), selectTarget);
        QCOMPARE(int(edit(m).InsertDeleteTarget()), insertTarget);
    }

    // Each command reaches its pane's command (here the recording doubles).
    void commandsReachThePanes_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("reached");
        const QStringList accounts{"lvAccounts", "lvReminder"};
        QTest::newRow("details on reminders") << accounts << 2 << "details" << QStringList{"ShowReminderItem"};
        // Same focus as the row above, but Delete follows InsertDeleteTarget and so reaches the
        // accounts, where Details follows the focus to the reminders.
        QTest::newRow("delete with reminders focused") << accounts << 2 << "delete" << QStringList{"AccountDelete"};
        QTest::newRow("insert on accounts") << accounts << 2 << "insert" << QStringList{"AccountAdd"};
        QTest::newRow("details on the register") << QStringList{"lvBank"} << 3 << "details" << QStringList{"TransactionEdit"};
        QTest::newRow("delete on payees") << QStringList{"lvPayee"} << 4 << "delete" << QStringList{"PayeeDelete"};
        // Without rows, Delete must stop before it reaches the pane.
        QTest::newRow("delete on an empty payee list") << QStringList{"lvPayee"} << 4 << "delete-empty" << QStringList{};
        QTest::newRow("insert on categories") << QStringList{"lvCategory"} << 5 << "insert" << QStringList{"CategoryAdd"};
        QTest::newRow("details on the schedule") << QStringList{"lvSchedule"} << 6 << "details" << QStringList{"ScheduleEdit"};
        QTest::newRow("details on report rows") << QStringList{"lvReportSelect"} << 9 << "details" << QStringList{};
    }
    void commandsReachThePanes() {
        QFETCH(QStringList, shown);
        QFETCH(int, focus);
        QFETCH(QString, command);
        QFETCH(QStringList, reached);
        FrmMain& m = window();
        m.ReSetForm();
        for (const QString& name : shown) {
            auto* lv = m.findChild<ListView*>(name);
            lv->show();
            // One row gives the command something to act on; the id 7 has no meaning of its own.
            fill(lv, command == QLatin1String("delete-empty") ? QList<int>{} : QList<int>{7});
        }
        m.setListViewFocus(ListCode(focus));
        // Cleared last, so that showing and filling the lists cannot add to what is compared.
        cvtest::commandsReached().clear();
        // "delete" and "delete-empty" both end in the last branch; they differ only in the rows
        // filled above.
        if (command == QLatin1String("details")) m.menuItem(QStringLiteral("mnuEditDetails"))->trigger();
        else if (command == QLatin1String("insert")) m.menuItem(QStringLiteral("mnuEditInsert"))->trigger();
        else m.menuItem(QStringLiteral("mnuEditDel"))->trigger();
        QCOMPARE(cvtest::commandsReached(), reached);
    }

    void selectAllOnTheReportRows() {
        FrmMain& m = window();
        m.ReSetForm();
        cvtest::ui(m).lvReportSelect->show();
        // Select All can mark three rows only in a list that allows more than one.
        cvtest::ui(m).lvReportSelect->setMultiSelect(true);
        fill(cvtest::ui(m).lvReportSelect, {1, 2, 3});
        m.menuItem(QStringLiteral("mnuEditSelect"))->trigger();
        QCOMPARE(cvtest::ui(m).lvReportSelect->selectedCount(), 3);
        m.edit().CopySelected();
        QCOMPARE(mod::CopiedKeys, QStringLiteral("1,2,3,"));
        // Report rows can be copied as text, but their ids belong to no list that can be pasted,
        // so the source stays 0.
        QCOMPARE(mod::PasteSource, 0);
    }
};

QTEST_MAIN(TestEditCommands)
#include "test_editcommands.moc"
