// Balance Account inside the main window on the sample data file: which
// account the reconciliation opens on, the closed accounts it refuses, and
// the road from the View menu and both panes' buttons.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "entry/FrmReconcile.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;

// Runs the reconciliation command against a fresh data file for each test and checks which account
// it picks. The init step adds a closed second account, resets the shared account state and
// installs a modal hook. That hook stands in for the user: it notes the caption of each visible
// reconciliation in a list and rejects the dialog, so the command returns. The tests set a
// selected and a current account, trigger the menu item or button, then compare the noted captions
// and the scripted message boxes with what they expect.
class TestBalanceAccount : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList opened;   // the caption of each reconciliation shown

    FrmMain& mainWindow() {
        FrmMain& m = FrmMain::instance();
        m.show();
        // QVERIFY expands to a bare return, which a function returning a reference cannot hold, so
        // the failure is recorded with qFail and the window is still returned.
        if (!QTest::qWaitForWindowExposed(&m)) QTest::qFail("main window not exposed", __FILE__, __LINE__);
        return m;
    }
    static void selectAccount(ListView* list, int id) {
        // List items are numbered from 1, so the loop runs up to and including count().
        for (int i = 1; i <= list->count(); ++i)
            if (KeyId(list->item(i)->key()) == id) {
                list->setSelectedItem(list->item(i));
                return;
            }
        QFAIL("account not listed");
    }

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        // A second, closed account, shown in the accounts list.
        fx->connection().Execute(QStringLiteral(
            "INSERT INTO tblAccounts (AccountID, Account, AccountNo, AccountTypeID, BankID, OpeningBalance, CurrencyId, "
            "CloseAccount) SELECT 2, 'Old Savings', 'S-1', AccountTypeID, BankID, 10, CurrencyId, 1 FROM tblAccounts "
            "WHERE AccountID = 1"));
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Closed"), QStringLiteral("1"));
        // These globals outlive a test, so the previous row's account must not leak into this one.
        mod::CurrentAccountID = 0;
        resetReconcileState();
        opened.clear();
        // A dialog that is not visible when the hook runs is rejected without being noted. The row
        // count added to the caption is why the tests look for contained text, not equality.
        setModalHook([this](QDialog& d) {
            if (auto* r = qobject_cast<FrmReconcile*>(&d)) {
                if (r->isVisible()) opened << r->windowTitle() + QStringLiteral(" rows %1").arg(r->lvBalance->count());
                r->reject();
            }
        });
    }
    // The hook captures this object, so it goes first. The window is torn down while the data file
    // and the message script still exist, and those are released last.
    void cleanup() {
        setModalHook({});
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void fromTheAccountsPane_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("currentClosed");
        QTest::addColumn<QString>("shown");   // the dialog's caption end, or empty
        QTest::addColumn<QString>("box");     // "title: text", or empty
        // The list's selection wins over the current account: 1 is selected while 2 is current and
        // flagged closed, yet account 1 opens and no box appears.
        QTest::newRow("open account selected") << 1 << 2 << true << "Balance Account (Sample Bank Account)" << "";
        QTest::newRow("closed current account selected")
            << 2 << 2 << true << "" << "Amend Item: This Account is closed, Items cannot be amended";
        // Not the current account: the dialog opens and refuses it itself.
        QTest::newRow("closed account selected, another current")
            << 2 << 1 << false << "" << "Balance Account: This Account is closed, Items cannot be amended";
    }
    void fromTheAccountsPane() {
        QFETCH(int, selected);
        QFETCH(int, current);
        QFETCH(bool, currentClosed);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        FrmMain& m = mainWindow();
        m.registers().AccountShow();
        auto* pane = m.findChild<AccountsPane*>();
        QVERIFY(pane && pane->isVisible());
        selectAccount(pane->lvAccounts, selected);
        // Set after the selection, so anything selecting did to these globals is overwritten
        // before the command starts.
        mod::CurrentAccountID = current;
        mod::CurrentAccountClosed = currentClosed;
        // The hook ends the dialog inside this call, so the results can be checked straight after
        // it.
        m.menuItem(QStringLiteral("mnuViewReconcile"))->trigger();
        if (shown.isEmpty()) {
            QVERIFY(opened.isEmpty());
        } else {
            QCOMPARE(opened.size(), 1);
            QVERIFY2(opened.first().contains(shown), qPrintable(opened.first()));
        }
        if (box.isEmpty()) {
            QVERIFY(script->boxes().isEmpty());
        } else {
            QCOMPARE(script->count(), 1);
            QCOMPARE(script->last().title + QStringLiteral(": ") + script->last().text, box);
        }
        QVERIFY(pane->isVisible());
    }

    void fromTheRegisterPane() {
        FrmMain& m = mainWindow();
        mod::CurrentAccountID = 1;
        m.registers().TransactionShow();
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        // The accounts list keeps a selection, but it is not shown: the
        // current account is the dialog's.
        selectAccount(m.findChild<AccountsPane*>()->lvAccounts, 2);
        // Account 2, selected in the hidden list, is closed; taking it by mistake would show up as
        // a missing caption or a refusal box below.
        reg->cmdBalanceAccountT->click();
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().contains(QStringLiteral("Balance Account (Sample Bank Account)")), qPrintable(opened.first()));
        QVERIFY(script->boxes().isEmpty());
        QVERIFY(reg->isVisible());
    }
};

QTEST_MAIN(TestBalanceAccount)
#include "test_balanceaccount.moc"
