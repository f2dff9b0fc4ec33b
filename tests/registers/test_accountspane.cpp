// The accounts pane on a real data file: groups, balances for the View
// menu's status filters, totals per currency, closed accounts, the
// selection after a load and the Accounts menu.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "registers/RegisterPanes.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneDump.h"
#include "RegisterFixture.h"
#include "RegisterTestHost.h"

using namespace cv;

namespace {
// One line per row of the two-group ledger; %1.. are the balances.
QString twoGroups(const QString& current, const QString& dollar, const QString& visa, const QString& eurTotal,
                  const QString& currentText = "Current - 12-34") {
    // Keys read account id, star, row number: "1*4" is account 1 in row 4, and headings, rules and
    // totals carry id 0. Current is the one EUR account among the bank accounts and Dollar the one
    // USD account, so their balances are reused as the group totals. Only the EUR grand total
    // spans both groups and needs its own argument, for example 792.16 + 139.75 = 931.91.
    return QStringList{
        "0*1 [] | ",
        "0*2 []    Bank Accounts|  B",
        "0*3 [] | ",
        "1*4 []       " + currentText + "|" + current + "   EUR B1",
        "0*5 [] | ",
        "2*6 []       Dollar|" + dollar + "   USD B1",
        "0*7 [] |____________________",
        "0*8 [] | ",
        "0*9 []       Total (EUR)|" + current + "   EUR B B1",
        "0*10 [] | ",
        "0*11 []       Total (USD)|" + dollar + "   USD B B1",
        "0*12 [] |____________________",
        "0*13 [] | ",
        "0*14 []    Credit Cards|  B",
        "0*15 [] | ",
        "3*16 []       Visa|" + visa + "   EUR B1",
        "0*17 [] |____________________",
        "0*18 [] | ",
        "0*19 []       Total (EUR)|" + visa + "   EUR B B1",
        "0*20 [] |____________________",
        "0*21 [] | ",
        "0*22 []    Total (EUR)|" + eurTotal + "   EUR B B1",
        "0*23 [] | ",
        "0*24 []    Total (USD)|" + dollar + "   USD B B1",
        "0*25 [] | ",
        "0*26 [] | ",
    }.join('\n');
}
} // namespace

// All tests share one data file, opened once. Before each test init() writes the ledger afresh and
// sets the global settings back, so a test may change accounts or settings without undoing it.
// Each test then builds its own host and pane, loads the list and reads the result from the rows
// and from what the host recorded.
class TestAccountsPane : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

private slots:
    // The expected texts hold "1,070.00" and the like, so the locale is fixed before anything is
    // formatted; with the machine's own locale the separators could differ.
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() { m_file.reset(); }
    // Runs before each test and also before each data row. The settings are globals that outlive a
    // pane, and closedAccountsAndAccountNumbers changes three of them, so they have to be set back
    // here.
    void init() {
        cvtest::writeRegisterLedger();
        mod::CurrentAccountID = 0;
        mod::ShowClosedAccounts = false;
        mod::ShowAccountNo = true;
        mod::IncludeInvestments = false;
        mod::ReminderAdvance = 1;
    }

    // Qt Test runs balancesByStatusFilter once for each row added here. The opening 100 of Current
    // is in every result, whatever the filter; only the transactions are chosen by status.
    void balancesByStatusFilter_data() {
        QTest::addColumn<bool>("u");
        QTest::addColumn<bool>("c");
        QTest::addColumn<bool>("r");
        QTest::addColumn<QString>("golden");
        // Current: 100 + 1000 - 45.50 - 20 - 200 - 30 - 12.34 (the row without category never counts)
        QTest::newRow("all") << true << true << true << twoGroups("792.16", "55.00", "139.75", "931.91");
        // With no status ticked the balances are the same as with all three ticked, not the bare
        // opening balances.
        QTest::newRow("none") << false << false << false << twoGroups("792.16", "55.00", "139.75", "931.91");
        // Current is 100 - 45.50 - 200 = -145.50, and with Visa's -60.25 the EUR total is -205.75.
        // Dollar has no cleared transactions and stays at 50.00.
        QTest::newRow("cleared") << false << true << false << twoGroups("-145.50", "50.00", "-60.25", "-205.75");
        // Current is 100 + 1000 - 30 = 1,070.00. Dollar gains 5.00 and Visa stands at 200.00,
        // which makes the EUR total 1,270.00.
        QTest::newRow("uncleared") << true << false << false << twoGroups("1,070.00", "55.00", "200.00", "1,270.00");
        // Current is 100 - 20 - 12.34 = 67.66. Visa has nothing reconciled, so its 0.00 leaves the
        // EUR total equal to Current.
        QTest::newRow("reconciled") << false << false << true << twoGroups("67.66", "50.00", "0.00", "67.66");
        // Two ticks add up their transactions but count the opening balance once: 100 + 970 -
        // 32.34 = 1,037.66.
        QTest::newRow("uncleared+reconciled")
            << true << false << true << twoGroups("1,037.66", "55.00", "200.00", "1,237.66");
    }
    void balancesByStatusFilter() {
        QFETCH(bool, u);
        QFETCH(bool, c);
        QFETCH(bool, r);
        QFETCH(QString, golden);
        cvtest::RegisterTestHost host;
        // The order is uncleared, cleared, reconciled. The ticks are set before AccountShow, so
        // the single load below is already filtered.
        host.ticks = {u, c, r};
        AccountsPane pane(host);
        pane.resize(900, 500);
        pane.AccountShow();
        QCOMPARE(cvtest::dumpRows(*pane.lvAccounts), golden);
        // Nothing current: the listed account with the highest id is selected.
        QCOMPARE(pane.SelectedAccountID(), 3);
        QCOMPARE(host.reminders, QList<int>{3});
        QCOMPARE(host.history, QStringList{"AccountShow"});
        // The load selects a row by itself, yet that does not enable the edit button.
        QVERIFY(!pane.cmdEditAccount->isEnabled());
        // The tag keeps the bare caption, without the indent that the visible text has. Row 4 is
        // Current, as its key "1*4" shows.
        QCOMPARE(pane.lvAccounts->item(4)->tag(), QStringLiteral("Current - 12-34"));
    }

    void closedAccountsAndAccountNumbers() {
        mod::ShowClosedAccounts = true;
        mod::ShowAccountNo = false;
        // An account that is current before the load keeps the selection. Without this the highest
        // listed id would be taken, as in balancesByStatusFilter.
        mod::CurrentAccountID = 2;
        cvtest::RegisterTestHost host;
        AccountsPane pane(host);
        pane.AccountShow();
        const QString dump = cvtest::dumpRows(*pane.lvAccounts);
        QVERIFY2(dump.contains("1*4 []       Current|792.16   EUR B1"), qPrintable(dump));
        QVERIFY2(dump.contains("[]    Savings|  B"), qPrintable(dump));
        QVERIFY2(dump.contains("[]       Old Savings [Closed] |7.00   EUR B1"), qPrintable(dump));
        // The grand total counts the closed account.
        QVERIFY2(dump.contains("[]    Total (EUR)|938.91   EUR B B1"), qPrintable(dump));
        QCOMPARE(pane.SelectedAccountID(), 2);
        QStringList keys;
        for (int i = 1; i <= pane.lvAccounts->count(); ++i) keys << pane.lvAccounts->item(i)->key();
        // Many rows share the account id 0, so the row number after the star is what keeps keys
        // apart. A set drops duplicates, so equal sizes mean no key occurs twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }

    void singleGroupHasNoGrandTotal() {
        // Putting every account into one type leaves a single group, whose total would only be
        // repeated by a grand total.
        DataConnection().Execute("UPDATE tblAccounts SET AccountTypeID = 1");
        cvtest::RegisterTestHost host;
        AccountsPane pane(host);
        pane.AccountShow();
        const QString dump = cvtest::dumpRows(*pane.lvAccounts);
        // The indent tells the totals apart: four spaces before a grand total, seven before a
        // group's total. The group total checked next therefore cannot match this text.
        QVERIFY(!dump.contains("[]    Total ("));
        QVERIFY(dump.contains("[]       Total (EUR)|931.91   EUR B B1"));
    }

    void noAccounts() {
        DataConnection().Execute("DELETE FROM tblAccounts");
        cvtest::RegisterTestHost host;
        AccountsPane pane(host);
        // Has to exist before AccountShow, so that the message box is recorded.
        cvtest::ScriptedMessages msgs;
        pane.AccountShow();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("There are no Accounts set up. Please add an Account to start"));
        QCOMPARE(msgs.last().title, QStringLiteral("Please Add Account"));
        QVERIFY(host.reminders.isEmpty());
        // The way out for an empty table must also give back the busy state; a depth above zero
        // would mean that it was left on.
        QCOMPARE(host.busyDepth, 0);
    }

    void accountsMenuOpensTheRegister() {
        // The doubled apostrophe is SQL's way to write one inside a text. Such a name shows that
        // the caption is matched correctly even with a quote in it.
        DataConnection().Execute("UPDATE tblAccounts SET Account = 'Joe''s Cash' WHERE AccountID = 2");
        cvtest::RegisterTestHost host;
        QWidget window;
        RegisterPanes panes(host, &window);
        QCOMPARE(panes.AccountMenuCaptions(), (QStringList{"Current", "Joe's Cash", "Visa"}));
        panes.LoadMnuAccounts("Joe's Cash");
        QCOMPARE(mod::CurrentAccountID, 2);
        QCOMPARE(mod::CurrentAccountName, QStringLiteral("Joe's Cash"));
        // QCOMPARE wants the same type on both sides, hence the cast to the base class.
        QCOMPARE(host.shownPane, static_cast<QWidget*>(&panes.registerPane()));
        QCOMPARE(panes.registerPane().lvBank->count(), 1);
        // No account has this name, so the current account stays as it was. The history compared
        // at the end shows that no register was opened for it either.
        panes.LoadMnuAccounts("None");
        QCOMPARE(mod::CurrentAccountID, 2);

        // From the accounts list: the selected account's register.
        panes.AccountShow();
        QCOMPARE(panes.accounts().SelectedAccountID(), 2);
        // Row 4 is Current, account 1. The current account is still 2 here, so the register that
        // opens must follow the selection in the list.
        panes.accounts().lvAccounts->setSelectedItem(panes.accounts().lvAccounts->item(4));
        panes.ShowAccountTransactions();
        QCOMPARE(mod::CurrentAccountID, 1);
        QCOMPARE(panes.registerPane().lvBank->count(), 6);   // the row without category is not listed
        QCOMPARE(host.history, (QStringList{"TransactionShow", "AccountShow", "TransactionShow"}));
    }

    // Enter on an account row opens its register as a double click does;
    // on a heading nothing happens.
    void enterOpensTheSelectedAccount() {
        cvtest::RegisterTestHost host;
        QWidget window;
        RegisterPanes panes(host, &window);
        panes.AccountShow();
        ListView* list = panes.accounts().lvAccounts;
        list->setFocus();
        // A heading's key begins with 0, so there is no account to open and the accounts pane must
        // stay in front.
        list->setSelectedItem(list->item(2));   // the "Bank Accounts" heading
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(host.shownPane, static_cast<QWidget*>(&panes.accounts()));
        list->setSelectedItem(list->item(6));   // Dollar
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(mod::CurrentAccountID, 2);
        QCOMPARE(host.shownPane, static_cast<QWidget*>(&panes.registerPane()));
        QCOMPARE(panes.registerPane().lvBank->count(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestAccountsPane)
#include "test_accountspane.moc"
