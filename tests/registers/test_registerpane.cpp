// The register pane on a real data file: rows, icons, colours and running
// balances for each status filter, the period figures, the guards and the
// multi-row commands, the header sort and the stored column widths.
#include <QtTest>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/ListSorting.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"
#include "registers/RegisterPanes.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneDump.h"
#include "RegisterFixture.h"
#include "RegisterTestHost.h"

using namespace cv;

#include "RegisterGoldens.h"

// Exercises RegisterPane against a recording host instead of the main window. One data file serves
// the whole class, and init() writes the ledger and resets the mod:: globals before each test
// function and each data row, so a test may change rows and options freely. A test builds a local
// Pane, sets the host's filters, loads an account, runs a command, and then compares the list, the
// labels, the messages, the host's records or the flags in the database. Filters are set before
// the load, or followed by RefreshDateSelected(), because a load is what applies them.
class TestRegisterPane : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

    // The order of the members matters: pane takes references to host and window, so both must be
    // built before it. Destruction runs the other way round, and pane is gone before the window it
    // was given.
    struct Pane {
        cvtest::RegisterTestHost host;
        QWidget window;
        RegisterPane pane{host, &window};
        Pane() {
            window.resize(1200, 600);
            pane.resize(1200, 600);
            window.show();
            host.showPane(&pane);
        }
        // TransactionShow() takes no argument; the account reaches it through the mod:: global,
        // which therefore has to be set first. 0 stands for no current account.
        void show(int account) {
            mod::CurrentAccountID = account;
            pane.TransactionShow();
        }
        QString dump() const { return cvtest::dumpRows(*pane.lvBank); }
        // Items are numbered from 1, while k is the sub-item index, for example 7 for the amount
        // paid out and 9 for the running balance.
        QStringList column(int k) const {
            QStringList out;
            for (int i = 1; i <= pane.lvBank->count(); ++i) out << pane.lvBank->item(i)->subItem(k);
            return out;
        }
        // Row keys are the transaction id followed by "*". The first id becomes the current row,
        // and the last loop selects the ids again so that the whole set is selected whatever
        // setSelectedItem() did to it. The list must not be empty, and each id must be among the
        // rows shown, because the result of findKey() is used unchecked.
        void select(const QList<int>& ids) {
            pane.lvBank->clearSelection();
            for (int id : ids) pane.lvBank->findKey(QString::number(id) + "*")->setSelected(true);
            pane.lvBank->setSelectedItem(pane.lvBank->findKey(QString::number(ids.first()) + "*"));
            for (int id : ids) pane.lvBank->findKey(QString::number(id) + "*")->setSelected(true);
        }
    };

    // Reads the status from the data file, not from the list, so it shows what a command really
    // stored: "0/0" is uncleared, "1/0" cleared and "1/1" reconciled.
    QString flags(int id) {
        return m_file->text(QStringLiteral("SELECT BankChk & '/' & BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id));
    }

private slots:
    void initTestCase() {
        // Expected texts such as "1,000.00" depend on the locale, so it is fixed before anything
        // is formatted.
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() { m_file.reset(); }

    void init() {
        cvtest::writeRegisterLedger();
        mod::CurrentAccountID = 0;
        mod::CurrentAccountClosed = false;
        // These colours keep red in the low byte, which is why 0x0000FF is red here and not blue.
        mod::UnclearedColour = 0x0000FF;   // red
        mod::ClearedColour = 0x008000;     // green
        mod::ShowRefColumn = mod::ShowDescColumn = mod::ShowStatusColumn = true;
        mod::UseAutoFill = false;
    }

    void rowsByStatusFilter_data() {
        QTest::addColumn<bool>("u");
        QTest::addColumn<bool>("c");
        QTest::addColumn<bool>("r");
        QTest::addColumn<QString>("golden");
        QTest::newRow("all") << true << true << true << QString(GOLDEN_ALL);
        // With no status ticked there is no filter at all, so the expected rows are those of all
        // three ticked, not an empty list.
        QTest::newRow("none ticked") << false << false << false << QString(GOLDEN_ALL);
        QTest::newRow("uncleared") << true << false << false << QString(GOLDEN_UNCLEARED);
        QTest::newRow("cleared") << false << true << false << QString(GOLDEN_CLEARED);
        QTest::newRow("reconciled") << false << false << true << QString(GOLDEN_RECONCILED);
        QTest::newRow("cleared+reconciled") << false << true << true << QString(GOLDEN_CLEARED_RECONCILED);
    }
    void rowsByStatusFilter() {
        QFETCH(bool, u);
        QFETCH(bool, c);
        QFETCH(bool, r);
        QFETCH(QString, golden);
        Pane p;
        // The ticks stand in the order uncleared, cleared, reconciled.
        p.host.ticks = {u, c, r};
        p.show(1);
        QCOMPARE(p.dump(), golden);
        // A load must leave no row ready for editing. The one-entry history below also fails if
        // showing an account loaded it twice or called anything else the host records there.
        QVERIFY(!p.pane.cmdEditTrans->isEnabled());
        QCOMPARE(p.host.history, QStringList{"TransactionShow"});
    }

    void runningBalanceMatchesSql_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<bool>("clearedOnly");
        QTest::newRow("ascending") << false << false << false;
        QTest::newRow("descending") << true << false << false;
        QTest::newRow("ascending, range") << false << true << false;
        QTest::newRow("descending, range") << true << true << false;
        QTest::newRow("descending, cleared") << true << false << true;
        QTest::newRow("ascending, range, cleared") << false << true << true;
    }
    // Checks that each row's balance belongs to its place in date and id order, however the list
    // is sorted. A status filter changes the balance, since hidden statuses drop out of the sum; a
    // date range does not, since rows before its start still count.
    void runningBalanceMatchesSql() {
        QFETCH(bool, descending);
        QFETCH(bool, ranged);
        QFETCH(bool, clearedOnly);
        Pane p;
        p.host.sortDescending = descending;
        p.host.dateFilter = ranged;
        if (clearedOnly) p.host.ticks = {false, true, false};
        // Both dates are set in every case, but they take effect only where host.dateFilter is on.
        p.pane.DTPickStart->setDate(QDate(2024, 1, 8));
        p.pane.DTPickEnd->setDate(QDate(2024, 2, 3));
        p.show(1);
        // Without this check an empty list would pass, as the loops below would have nothing to
        // compare.
        QVERIFY(p.pane.lvBank->count() > 0);
        // The fragment ends in "AND " because it is put in front of the other conditions; left
        // empty, it lets every status into the sum.
        const QString status = clearedOnly ? "t.BankChk = 1 AND t.BankRec = 0 AND " : "";
        for (int i = 1; i <= p.pane.lvBank->count(); ++i) {
            const ListItem* it = p.pane.lvBank->item(i);
            const int id = KeyId(it->key());
            // Independent sum: opening balance plus every top-level row of the
            // shown statuses up to and including this one in date, id order.
            const double expected = m_file->number(QStringLiteral(
                "SELECT a.OpeningBalance + (SELECT Sum(t.Amount) FROM tblTransactions t INNER JOIN tblCategory c "
                "ON c.CategoryID = t.CategoryID, tblTransactions x WHERE x.TransactionID = %1 AND %2 "
                "t.AccountID = 1 AND t.AllocatedItem = 0 AND (t.[Date] < x.[Date] OR (t.[Date] = x.[Date] "
                "AND t.TransactionID <= x.TransactionID))) FROM tblAccounts a WHERE a.AccountID = 1").arg(id).arg(status));
            // Comparing the formatted texts keeps tiny binary differences in the summed doubles
            // from failing the test.
            QCOMPARE(it->subItem(9), FormatRegionalNumber(expected));
        }
        // The balance check alone would also pass for rows outside the range, so the dates are
        // checked separately. Both ends of the range belong to it.
        if (ranged) {
            for (int i = 1; i <= p.pane.lvBank->count(); ++i) {
                const QDate d = parseShortDate(p.pane.lvBank->item(i)->text());
                QVERIFY(d >= QDate(2024, 1, 8) && d <= QDate(2024, 2, 3));
            }
        }
    }

    void periodFigures() {
        Pane p;
        p.show(1);
        // 100 + 1000 - 45.5 - 20 - 200 - 30 - 12.34 (row 19's category is gone)
        QCOMPARE(p.pane.lblPeriod->text(), QStringLiteral("This Period: 792.16"));
        // Without a date range the period covers everything, opening balance of 100 included, so
        // both figures agree: 100 + 1,000.00 - 307.84 = 792.16. The opening balance is not part of
        // Paid In.
        QCOMPARE(p.pane.lblBalance->text(), QStringLiteral("Balance: 792.16"));
        QCOMPARE(p.pane.lblIncome->text(), QStringLiteral("Paid In : 1,000.00"));
        QCOMPARE(p.pane.lblExpenditure->text(), QStringLiteral("Paid Out : 307.84"));
        // 10, 15 and 19 are uncleared top-level rows; split items do not count.
        QCOMPARE(p.host.status, QStringLiteral("Number of Uncleared records = 3"));

        p.host.dateFilter = true;
        p.pane.DTPickStart->setDate(QDate(2024, 1, 8));
        p.pane.DTPickEnd->setDate(QDate(2024, 1, 31));
        // Changed filters need this call; it reloads the rows and the figures together.
        p.pane.RefreshDateSelected();
        // Within the range 45.50 and 20.00 were paid out, so the period gives 100 - 65.50 = 34.50.
        // The 1,000.00 came in before the range: it is missing from the period and from Paid In
        // but still counts in the balance, 100 + 1,000 - 65.50 = 1,034.50.
        QCOMPARE(p.pane.lblPeriod->text(), QStringLiteral("This Period: 34.50"));
        QCOMPARE(p.pane.lblBalance->text(), QStringLiteral("Balance: 1,034.50"));
        QCOMPARE(p.pane.lblExpenditure->text(), QStringLiteral("Paid Out : 65.50"));
        QCOMPARE(p.pane.lblIncome->text(), QStringLiteral("Paid In : 0.00"));

        // Nothing matches: the labels keep their texts without figures.
        p.host.ticks = {false, false, true};
        p.pane.DTPickStart->setDate(QDate(2023, 1, 1));
        p.pane.DTPickEnd->setDate(QDate(2023, 1, 31));
        p.pane.RefreshDateSelected();
        // No rows is not the same as a zero total. The earlier range had rows but no income and
        // showed "Paid In : 0.00"; here the figure is left out, and the caption has no blank
        // before its colon.
        QCOMPARE(p.pane.lblPeriod->text(), QStringLiteral("This Period: "));
        QCOMPARE(p.pane.lblIncome->text(), QStringLiteral("Paid In: "));
        QCOMPARE(p.pane.lblExpenditure->text(), QStringLiteral("Paid Out: "));
        QCOMPARE(p.pane.lvBank->count(), 0);

        // No current account.
        Pane none;
        none.show(0);
        QCOMPARE(none.pane.lblBalance->text(), QStringLiteral("Balance: "));
        // This pane has its own host, so the status text can't be left over from the loads above.
        QCOMPARE(none.host.status, QStringLiteral("Number of Uncleared records = 0"));
        QCOMPARE(none.pane.lvBank->count(), 0);
    }

    void guards_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("emptyRegister");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("add") << "add" << false << "This Account is closed, Items cannot be added" << "Add Item";
        QTest::newRow("edit") << "edit" << false << "This Account is closed, Items cannot be amended" << "Edit Item";
        QTest::newRow("delete") << "delete" << false << "This Account is closed, Items cannot be deleted" << "Delete Item";
        QTest::newRow("unclear") << "unclear" << false << "This Account is closed, Items cannot be amended" << "Amend Item";
        QTest::newRow("clear") << "clear" << false << "This Account is closed, Items cannot be amended" << "Amend Item";
        QTest::newRow("reconcile") << "reconcile" << false << "This Account is closed, Items cannot be amended" << "Amend Item";
        // The account is closed in these two rows as well, so they also fix the order of the
        // checks: an empty register is reported before a closed account.
        QTest::newRow("edit, empty") << "edit" << true << "No items available" << "Edit Item";
        QTest::newRow("delete, empty") << "delete" << true << "No items available" << "Delete Item";
    }
    void guards() {
        QFETCH(QString, command);
        QFETCH(bool, emptyRegister);
        QFETCH(QString, text);
        QFETCH(QString, title);
        Pane p;
        p.show(emptyRegister ? 2 : 1);
        // Account 2 does have rows, so the register is emptied through the status filter, which
        // the reload below applies.
        if (emptyRegister) p.host.ticks = {false, false, true};   // account 2 has no reconciled row
        p.pane.RefreshDateSelected();
        // Confirms the starting point, so that a change in the ledger can't quietly turn an empty
        // case into a filled one.
        QCOMPARE(p.pane.lvBank->count() == 0, emptyRegister);
        if (!emptyRegister) p.select({11});
        // The account is closed only after loading and selecting, which leaves the command itself
        // as the one thing that meets the closed flag.
        mod::CurrentAccountClosed = true;
        // A reload writes the count of uncleared records into the status text. If this marker
        // survives the command, nothing was rebuilt.
        p.host.status = "untouched";
        const QString before = p.dump();
        // Created just before the command, so the count of one message covers that command alone.
        cvtest::ScriptedMessages msgs;
        bool autoFill = false;
        if (command == "add") p.pane.TransactionAdd();
        else if (command == "edit") p.pane.TransactionEdit(autoFill);
        else if (command == "delete") p.pane.TransactionDelete();
        else if (command == "unclear") p.pane.TransactionUnClear();
        else if (command == "clear") p.pane.TransactionClear();
        else p.pane.TransactionReconcile();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, text);
        QCOMPARE(msgs.last().title, title);
        QCOMPARE(msgs.last().style, int(vbOKOnly | vbInformation));
        // A refused command must open no dialog, and the checks that follow show that list and
        // stored flags stayed as they were.
        QVERIFY(p.host.recorder.calls.isEmpty());
        QCOMPARE(p.host.status, QStringLiteral("untouched"));   // no rebuild
        QCOMPARE(p.dump(), before);
        QCOMPARE(flags(11), QStringLiteral("1/0"));
    }

    void statusCommandsFollowTheCurrentRow() {
        Pane p;
        p.show(1);
        // The current row is reconciled: Reconcile makes every selected row cleared.
        p.select({12, 10, 11});
        // The menu has to be prepared before the command, because the status of the row it opens
        // for decides what is written. Row 12 is reconciled, so Reconcile steps back to cleared
        // and writes 1/0 to all three rows, including row 10, which was uncleared.
        p.pane.PreparePopupMenu(12);
        QVERIFY(p.pane.mnuTranRec->isChecked());
        p.host.status = "before";
        p.pane.TransactionReconcile();
        QCOMPARE(flags(10), QStringLiteral("1/0"));
        QCOMPARE(flags(11), QStringLiteral("1/0"));
        QCOMPARE(flags(12), QStringLiteral("1/0"));
        QVERIFY(!p.host.progressShown);
        // Progress counts from 0, so three rows give a maximum of 2 and the values 0, 1 and 2.
        QCOMPARE(p.host.progressMax, 2);
        QCOMPARE(p.host.progressValues, (QList<int>{0, 1, 2}));
        // The list is rebuilt after the change, and the current row has to be found again by its
        // key.
        QCOMPARE(p.pane.lvBank->selectedItem()->key(), QStringLiteral("12*"));

        // Clear with the current row cleared: every selected row uncleared,
        // also the split items of a parent.
        p.select({11, 15});
        p.pane.PreparePopupMenu(11);
        QVERIFY(p.pane.mnuTransChk->isChecked());
        p.pane.TransactionClear();
        QCOMPARE(flags(11), QStringLiteral("0/0"));
        QCOMPARE(flags(15), QStringLiteral("0/0"));

        // Now the uncleared parent is the current row, so Clear marks it cleared. Its split items
        // 16 and 17 are not selected, yet they take the same status.
        p.select({15});
        p.pane.PreparePopupMenu(15);
        p.pane.TransactionClear();
        QCOMPARE(flags(15), QStringLiteral("1/0"));
        QCOMPARE(flags(16), QStringLiteral("1/0"));
        QCOMPARE(flags(17), QStringLiteral("1/0"));

        p.select({18});
        // Unclear needs no prepared menu: it leads to 0/0 from any status. Row 18 was reconciled
        // before.
        p.pane.TransactionUnClear();
        QCOMPARE(flags(18), QStringLiteral("0/0"));
        // The other side of a transfer keeps its own flags.
        p.select({13});
        p.pane.PreparePopupMenu(13);
        p.pane.TransactionReconcile();
        QCOMPARE(flags(13), QStringLiteral("1/1"));
        QCOMPARE(flags(14), QStringLiteral("0/0"));
    }

    // The pop-up's status items as the user chooses them: the menu ticks
    // the chosen item itself before its handler runs, and the status set
    // is still the one the row's status at the opening of the menu gives.
    void popupStatusItemsSetTheStatusChosen_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("after");
        // Three starting statuses by three menu items give nine data rows. Each expected value
        // depends only on the status before and the item chosen.
        for (const char* before : {"0/0", "1/0", "1/1"}) {
            const QString b = QString::fromLatin1(before);
            QTest::addRow("%s, Uncleared", before) << b << "mnuTransUChk" << "0/0";
            // Cleared on a cleared row takes the mark off again.
            QTest::addRow("%s, Cleared", before) << b << "mnuTransChk" << (b == "1/0" ? "0/0" : "1/0");
            // Reconciled on a reconciled row steps back to cleared.
            QTest::addRow("%s, Reconciled", before) << b << "mnuTranRec" << (b == "1/1" ? "1/0" : "1/1");
        }
    }
    void popupStatusItemsSetTheStatusChosen() {
        QFETCH(QString, before);
        QFETCH(QString, item);
        QFETCH(QString, after);
        const QStringList parts = before.split('/');
        // The status is written before the pane loads, so that list and data file agree when the
        // menu is prepared. Rows 10 and 11 start alike to show that both end alike.
        DataConnection().Execute(QStringLiteral("UPDATE tblTransactions SET BankChk = %1, BankRec = %2 "
                                                "WHERE TransactionID IN (10, 11)")
                                     .arg(parts.at(0), parts.at(1)));
        Pane p;
        p.show(1);
        p.select({11, 10});
        p.pane.PreparePopupMenu(11);
        // The item is looked up by object name among the menu's children. Being a child does not
        // put an action into the menu, hence the separate check that actions() contains it.
        QAction* action = p.pane.mnuTrans->findChild<QAction*>(item);
        QVERIFY(action);
        QVERIFY(p.pane.mnuTrans->actions().contains(action));
        // Going through trigger() and not through the pane's method takes the user's path, in
        // which Qt changes the tick of a checkable action before the handler is called.
        action->trigger();
        QCOMPARE(flags(11), after);
        QCOMPARE(flags(10), after);
        QCOMPARE(p.pane.lvBank->selectedItem()->key(), QStringLiteral("11*"));
    }

    void failedStepUndoesTheWholeCommand() {
        Pane p;
        p.show(1);
        // The trigger makes the data file refuse the update of row 12 alone, which puts the
        // failure in the middle of a command over three rows.
        DataConnection().Execute(QStringLiteral(
            "CREATE TRIGGER trgLocked BEFORE UPDATE ON tblTransactions WHEN NEW.TransactionID = 12 "
            "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));
        p.select({11, 12, 15});
        p.pane.PreparePopupMenu(15);   // uncleared: Clear clears
        p.host.status = "saved text";
        cvtest::ScriptedMessages msgs;
        p.pane.TransactionClear();
        // Dropped before the first check, because a failing QCOMPARE returns at once and would
        // leave the trigger in the data file that later tests share.
        DataConnection().Execute(QStringLiteral("DROP TRIGGER trgLocked"));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("Error Occured"));
        QVERIFY(msgs.last().text.contains("row is locked"));
        // The failure path has to restore more than the rows: the progress display is closed and
        // its message emptied, no transaction stays open to take in later writes, and the busy
        // calls are balanced again.
        QVERIFY(!p.host.progressShown);
        QVERIFY(p.host.progressMessage.isEmpty());
        QVERIFY(!DataConnection().InTransaction());
        // Row 11 came before the failing row: its change was rolled back.
        QCOMPARE(flags(11), QStringLiteral("1/0"));
        QCOMPARE(flags(15), QStringLiteral("0/0"));
        QCOMPARE(p.host.busyDepth, 0);
    }

    // The question counts the selected rows and not the rows that will go. Selecting 13 and 15
    // asks about 2 items, yet five are deleted: both sides of the transfer, 13 and 14, and the
    // parent 15 with its split items 16 and 17.
    void deleteAsksOnceAndDeletesTransfersAndSplits() {
        Pane p;
        p.show(1);
        p.select({13, 15, 10, 11});
        cvtest::ScriptedMessages msgs;
        // Answers are queued before the command, since the question is asked and answered inside
        // it.
        msgs.answer(vbNo);
        p.pane.TransactionDelete();
        QCOMPARE(msgs.last().text, QStringLiteral("Do you wish to delete these 4 items?"));
        QCOMPARE(msgs.last().title, QStringLiteral("Delete Items?"));
        QCOMPARE(msgs.last().style, int(vbYesNo | vbInformation));
        // The whole ledger has 13 rows, so No deleted nothing, in this account or another.
        QCOMPARE(m_file->number("SELECT Count(*) FROM tblTransactions"), 13.0);

        p.select({13, 15});
        msgs.answer(vbYes);
        p.pane.TransactionDelete();
        QCOMPARE(msgs.last().text, QStringLiteral("Do you wish to delete these 2 items?"));
        QCOMPARE(m_file->number("SELECT Count(*) FROM tblTransactions WHERE TransactionID IN (13,14,15,16,17)"), 0.0);
        QVERIFY(!p.pane.lvBank->findKey("13*"));
        QVERIFY(!p.host.progressShown);
        QCOMPARE(p.host.progressMessage, QString());
        // The deleted rows must not pass their selection on to their neighbours, or a second
        // Delete would hit rows nobody chose.
        QCOMPARE(p.pane.lvBank->selectedCount(), 0);

        p.select({10});
        msgs.answer(vbYes);
        p.pane.TransactionDelete();
        QCOMPARE(msgs.last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(msgs.last().title, QStringLiteral("Delete Item?"));
        QCOMPARE(m_file->number("SELECT Count(*) FROM tblTransactions WHERE TransactionID = 10"), 0.0);
    }

    // The dialog depends on the selection, the autoFill flag and the row itself: one row opens the
    // transaction, several open the multi-row dialog with all ids, and autoFill opens its own. The
    // recorder keeps the calls in order, so they are compared once at the end.
    void editOpensTheRightDialog() {
        Pane p;
        p.show(1);
        bool autoFill = false;
        p.select({11});
        p.pane.TransactionEdit(autoFill);
        p.select({11, 12});
        p.pane.TransactionEdit(autoFill);
        autoFill = true;
        p.select({12});
        p.pane.TransactionEdit(autoFill);
        DataConnection().Execute("UPDATE tblTransactions SET Action = 1, Shares = 2, Price = 6.17 WHERE TransactionID = 18");
        autoFill = false;
        // Two rows are selected, but the current one, 18, now has a non-zero Action. That takes
        // precedence: the investment dialog opens for it alone and not the multi-row one.
        p.select({18, 11});
        p.pane.TransactionEdit(autoFill);
        QCOMPARE(p.host.recorder.calls, (QStringList{"Transaction EDIT 11", "Multi 11,12", "AutoFill EDIT 12",
                                                     "InvestTrans EDIT 18"}));
        QCOMPARE(p.pane.lvBank->selectedItem()->key(), QStringLiteral("18*"));
    }

    // Enter on the selected row opens it as a double click does.
    void enterOpensTheSelectedRow() {
        Pane p;
        p.show(1);
        p.pane.lvBank->setFocus();
        p.select({11});
        QTest::keyClick(p.pane.lvBank, Qt::Key_Return);
        p.select({12});
        // Qt reports the Enter key of the number pad with KeypadModifier set, so that modifier
        // must not count as a held key.
        QTest::keyClick(p.pane.lvBank, Qt::Key_Enter, Qt::KeypadModifier);
        // With a modifier held, or with no row selected, nothing opens.
        QTest::keyClick(p.pane.lvBank, Qt::Key_Return, Qt::ShiftModifier);
        p.pane.lvBank->clearSelection();
        QTest::keyClick(p.pane.lvBank, Qt::Key_Return);
        QCOMPARE(p.host.recorder.calls, (QStringList{"Transaction EDIT 11", "Transaction EDIT 12"}));
    }

    void popupMenuShowsScheduleAndTransferItems() {
        Pane p;
        p.show(1);
        p.select({13});
        p.pane.PreparePopupMenu(13);
        QVERIFY(p.pane.mnuTransTfr->isVisible());
        QVERIFY(!p.pane.mnuTransSch->isVisible());
        // Preparing the menu stores the id of the transfer's other side in the item.
        // TransactionTransfer() then opens that row, 14, and not the selected 13.
        QCOMPARE(p.pane.mnuTransTfr->data().toInt(), 14);
        p.pane.TransactionTransfer();
        p.select({18});
        p.pane.PreparePopupMenu(18);
        QVERIFY(p.pane.mnuTransSch->isVisible());
        QVERIFY(!p.pane.mnuTransTfr->isVisible());
        // The status ticks exclude each other: a reconciled row has BankChk set too, but shows
        // only Reconciled.
        QVERIFY(p.pane.mnuTranRec->isChecked() && !p.pane.mnuTransChk->isChecked());
        p.pane.TransactionSchedule();
        // Two rows selected: neither item shows.
        p.select({18, 13});
        p.pane.PreparePopupMenu(18);
        QVERIFY(!p.pane.mnuTransSch->isVisible() && !p.pane.mnuTransTfr->isVisible());
        QCOMPARE(p.host.recorder.calls, (QStringList{"Transaction EDIT 14", "Schedule EDIT 5"}));
    }

    // The pop-up menu carries every item of the register's menu, the two
    // submenus with their designed items; Copy, Paste and the submenus'
    // items go to the main window, and preparing the menu for a row
    // rebuilds the submenus for that row.
    void popupMenuItemsAndWhereTheyLead() {
        Pane p;
        // Writes a menu as one text per entry, "-" for a separator and otherwise object name and
        // caption, with the "&" of the shortcut kept. A moved, renamed or missing item shows up in
        // the comparison.
        auto walk = [](const QMenu* menu) {
            QStringList out;
            for (const QAction* a : menu->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
            return out;
        };
        QCOMPARE(walk(p.pane.mnuTrans),
                 (QStringList{"mnuTransEdit &Edit...", "-", "mnuTransAutofil A&utoFill...",
                              "mnuTransAdd &Add New...", "-", "mnuTransCopy &Copy", "mnuTransPaste &Paste",
                              "mnuTransDel &Delete", "-", "mnuTransSch &Schedule Item",
                              "mnuTransTfr &Transfer Item", "-", "mnuTransTag &Keywords",
                              "mnuTransAttach Attac&hments", "-", "mnuTransUChk U&ncleared",
                              "mnuTransChk C&leared", "mnuTranRec &Reconciled"}));
        QCOMPARE(walk(p.pane.mnuTransTag), QStringList{"mnuTransKeywordItem None"});
        QCOMPARE(walk(p.pane.mnuTransAttach),
                 (QStringList{"mnuTransAttachItem Attach...", "mnuTransAttachItem Remove All...", "-"}));

        p.show(1);
        p.select({13});
        p.pane.PreparePopupMenu(13);
        p.pane.mnuTransCopy->trigger();
        p.pane.mnuTransPaste->trigger();
        // Submenu items are known to the host by their position, so the second attachment item
        // arrives as "Attachment 1".
        p.pane.mnuTransTag->actions().at(0)->trigger();
        p.pane.mnuTransAttach->actions().at(1)->trigger();
        QCOMPARE(p.host.menuCalls, (QStringList{"Submenus 13", "Copy", "Paste", "Keyword 0", "Attachment 1"}));
        // None of them opened a dialog or changed a row.
        QVERIFY(p.host.recorder.calls.isEmpty());
    }

    void headerClickFlipsTheOrder() {
        Pane p;
        p.show(1);
        QCOMPARE(SortHeaderMark(*p.pane.lvBank, 0), QStringLiteral("DOWN"));
        QCOMPARE(p.pane.lvBank->item(1)->key(), QStringLiteral("10*"));
        // The mark tells the direction, "DOWN" for ascending and "UP" for descending. Each click
        // flips it, even on a header that was not the sort column before.
        p.pane.onColumnClick(0);
        QVERIFY(p.host.sortDescending);
        QCOMPARE(SortHeaderMark(*p.pane.lvBank, 0), QStringLiteral("UP"));
        QCOMPARE(p.pane.lvBank->item(1)->key(), QStringLiteral("18*"));
        // Another header: the direction flips again, now ascending by amount paid out.
        p.pane.onColumnClick(7);
        QVERIFY(!p.host.sortDescending);
        QCOMPARE(p.host.sortColumn, 7);
        QCOMPARE(SortHeaderMark(*p.pane.lvBank, 7), QStringLiteral("DOWN"));
        QCOMPARE(SortHeaderMark(*p.pane.lvBank, 0), QString());
        QStringList out = p.column(7);
        // Rows without an amount paid out hold a single blank in this column. They are taken out
        // so that the order of the figures alone is compared.
        out.removeAll(" ");
        // This order is numeric. Sorted as text, "200.00" would come before "30.00".
        QCOMPARE(out, (QStringList{"12.34", "20.00", "30.00", "45.50", "200.00"}));
        p.pane.onColumnClick(7);
        QVERIFY(p.host.sortDescending);
        QCOMPARE(SortHeaderMark(*p.pane.lvBank, 7), QStringLiteral("UP"));
        out = p.column(7);
        out.removeAll(" ");
        QCOMPARE(out, (QStringList{"200.00", "45.50", "30.00", "20.00", "12.34"}));
    }

    void searchNarrowsRows() {
        Pane p;
        // The search text must be in place before the load, which applies it to the rows.
        p.host.find = "weekly";
        p.show(1);
        QCOMPARE(p.pane.lvBank->count(), 1);
        QCOMPARE(p.pane.lvBank->item(1)->key(), QStringLiteral("11*"));
    }

    // At a first start (no widths kept) on a narrow pane the columns share
    // the width evenly, but the dates still show whole beside their icon.
    void firstStartShowsWholeDates() {
        // The widths live in the user's settings and may be left from another test or run, so the
        // value is deleted to get a true first start.
        DeleteRegValue(HKEY_CURRENT_USER, settingsKey(), "chT");
        Pane p;
        // The pane is made narrower before its first load. An even share of 640 pixels among ten
        // columns is only 64 each, too little to rely on for a date with its icon.
        p.window.resize(640, 400);
        p.pane.resize(640, 400);
        p.show(1);
        ListView& lv = *p.pane.lvBank;
        QVERIFY(lv.count() > 0);
        const QFontMetrics metrics(lv.font());
        // The needed width is measured with the list's own font, since it differs between systems;
        // a failure prints both numbers.
        int widest = 0;
        for (int i = 1; i <= lv.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(lv.item(i)->text()));
        QVERIFY2(lv.header()->sectionSize(0) >= widest + lv.iconSize().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(lv.header()->sectionSize(0)).arg(widest + lv.iconSize().width())));
    }

    void widthsWrittenOnUnload() {
        cvtest::RegisterTestHost host;
        QWidget window;
        window.resize(1200, 600);
        window.show();
        {
            // The inner block destroys the first set of panes before the second is built on the
            // same host and window.
            RegisterPanes panes(host, &window);
            mod::CurrentAccountID = 1;
            panes.registerPane().resize(1200, 600);
            panes.TransactionShow();
            // Columns are numbered from 1, but the stored widths are split into a list counted
            // from 0, so column 2 is read back as widths.at(1).
            panes.registerPane().lvBank->column(2)->setWidth(2500);
            panes.SaveVisibleColumns();
        }
        QString stored;
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, settingsKey(), "chT", stored));
        const QStringList widths = stored.split('|');
        QCOMPARE(widths.size(), 10);
        QCOMPARE(widths.at(1).toDouble(), 2500.0);

        // A hidden register stores nothing.
        SetRegString(HKEY_CURRENT_USER, settingsKey(), "chT", "");
        // TransactionShow() is not called on this set, so its register stays hidden. The stored
        // value was emptied just before, and any write would replace it with widths.
        RegisterPanes panes(host, &window);
        panes.SaveVisibleColumns();
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, settingsKey(), "chT", stored));
        QCOMPARE(stored, QString());
    }
};

QTEST_MAIN(TestRegisterPane)
#include "test_registerpane.moc"
