// The payees and categories panes on a real data file: their rows beside
// an independent count of the transactions, the budget columns, deleting
// what nothing uses (and keeping the rest), a delete that fails undone as a
// whole, editing that finds the record again, and the list's own events.
#include <QtTest>

#include <QPushButton>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/CategoryPane.h"
#include "registers/ListSorting.h"
#include "registers/PayeePanes.h"
#include "registers/RegisterCommon.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneDump.h"
#include "PaneFixture.h"
#include "PaneTestHost.h"

using namespace cv;

// The tests share one data file whose ledger init() rewrites before each of them. Each pane gets a
// fresh test host that plays its surroundings: it records the panes shown, history, progress,
// menus and dialogs, and holds the sort state of both lists. Questions are answered by
// ScriptedMessages, with the answer queued before the command that asks.
class TestPayeePanes : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

    int count(const QString& sql) { return int(m_file->number(sql)); }
    // Items count from 1, not 0. The old selection goes first, and rows are then added one by one.
    static void selectAll(ListView& lv) {
        lv.clearSelection();
        for (int i = 1; i <= lv.count(); ++i) lv.item(i)->setSelected(true);
    }

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() { m_file.reset(); }
    void init() {
        cvtest::writePaneLedger();
        mod::ShowDescColumn = true;
    }

    void payeeRowsAndCounts() {
        cvtest::PaneTestHost host;
        PayeePane pane(host, host);
        // Enabled by hand first, so the check below shows that Show() itself disables it.
        cvtest::paneButton(pane, "cmdEditPayee")->setEnabled(true);
        pane.Show();
        // The rows are sorted by name, each key is the payee's id with a star, and the last column
        // counts its transactions. Payee 7 is absent: the table has eight payees, but only those
        // with Investment = 0 are listed.
        QCOMPARE(cvtest::dumpRows(*pane.list()), QString("2* [] Employer||2\n"
                                                         "6* [] Gym||0\n"
                                                         "4* [] Landlord||0\n"
                                                         "8* [] Priced||0\n"
                                                         "1* [] Shop||9\n"
                                                         "5* [] Spare|unused|0\n"
                                                         "3* [] Transfer||2"));
        // Every count is the number of transaction rows of that payee.
        for (int i = 1; i <= pane.list()->count(); ++i) {
            const ListItem* it = pane.list()->item(i);
            // subItem(2) is the third column: the item's own text is the first, and subItem counts
            // the ones after it. KeyId takes the id back out of a key such as "1*".
            QCOMPARE(it->subItem(2).toInt(),
                     count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE PayeeID = %1").arg(KeyId(it->key()))));
        }
        QCOMPARE(pane.list()->column(3)->tag(), QString("Numeric"));
        QVERIFY(!cvtest::paneButton(pane, "cmdEditPayee")->isEnabled());
        QCOMPARE(host.history, QStringList{"PayeeShow"});
        QCOMPARE(host.shownPanes, QStringList{"fraPayee"});
        QCOMPARE(host.busyDepth, 0);
    }

    void categoryRowsAndBudgets() {
        cvtest::PaneTestHost host;
        CategoryPane pane(host, host);
        pane.Show();
        // Credit, Debit and Transfer have blank budget amounts where an ordinary category without
        // a budget shows 0.00. A count covers the category's own rows only: the 6 of Food does not
        // include the 2 of Food:Groceries, as the query below confirms row by row.
        QCOMPARE(cvtest::dumpRows(*pane.list()), QString("10* [] Bonus|250.00|0.00|Monthly| |0\n"
                                                         "8* [] Credit||| | |0\n"
                                                         "9* [] Debit||| | |0\n"
                                                         "1* [] Food|0.00|0.00| | |6\n"
                                                         "2* [] Food:Groceries|0.00|0.00| | |2\n"
                                                         "11* [] Rent|0.00|250.00| |flat|0\n"
                                                         "3* [] Salary|0.00|0.00| | |2\n"
                                                         "4* [] Transfer||| | |2\n"
                                                         "5* [] Utilities|0.00|0.00| | |0\n"
                                                         "6* [] Utilities:Gas|0.00|0.00| | |0\n"
                                                         "7* [] Utilities:Water|0.00|0.00| | |0"));
        for (int i = 1; i <= pane.list()->count(); ++i) {
            const ListItem* it = pane.list()->item(i);
            QCOMPARE(it->subItem(5).toInt(),
                     count(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE CategoryID = %1").arg(KeyId(it->key()))));
        }
        QCOMPARE(host.history, QStringList{"CategoryShow"});
    }

    void deleteKeepsWhatIsInUse() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        host.status = "Ready";
        PayeePane payees(host, host);
        payees.Show();
        selectAll(*payees.list());
        // The one answer covers all seven rows, as the question is put once for the whole
        // selection.
        script.answer(vbYes);
        payees.Delete();
        QCOMPARE(script.boxes().first().text, QString("Do you wish to delete these 7 items? If these items are being used by "
                                             "existing Transactions, then these items will not be deleted"));
        QCOMPARE(script.boxes().first().title, QString("Delete Items?"));
        // Seven selected rows give a maximum of 6, one less than their number.
        QCOMPARE(host.progressMax, 6);
        QVERIFY(!host.progressShown);
        QCOMPARE(host.status, QString("Ready"));
        // Only Spare was free: used by transactions, a schedule or a price stays.
        QCOMPARE(m_file->text("SELECT COUNT(*) FROM tblPayees WHERE Payee = 'Spare'"), QString("0"));
        // Eight payees less Spare. The list shows one fewer than the table, 6, because it leaves
        // out the investment payee.
        QCOMPARE(count("SELECT COUNT(*) FROM tblPayees"), 7);
        QCOMPARE(payees.list()->count(), 6);
        // The rows that stayed are named, so the command is not taken for a failure.
        QStringList stayed;
        // Taken from the reloaded list, because the message has to name the kept rows in that same
        // order.
        for (int i = 1; i <= payees.list()->count(); ++i) stayed << payees.list()->item(i)->text();
        // The question and the notice about kept rows, with no box for each row.
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().text, "These items are still in use, so they were kept:\n"
                                         + stayed.join(", "));
        QCOMPARE(script.last().title, QString("Delete Item"));
        // One row in use.
        payees.list()->clearSelection();
        payees.list()->setSelectedItem(payees.list()->item(1));
        // Forgets the earlier boxes, so the text compared below comes from this second delete. The
        // answer is queued after the clearing.
        script.clear();
        script.answer(vbYes);
        payees.Delete();
        QCOMPARE(script.last().text, "\"" + stayed.first() + "\" is still in use, so it was kept.");
        QCOMPARE(payees.list()->count(), 6);

        CategoryPane categories(host, host);
        categories.Show();
        selectAll(*categories.list());
        script.answer(vbYes);
        categories.Delete();
        // Bonus, Rent and Utilities:Water go, which leaves 8 of 11. Credit, Debit, Utilities and
        // Utilities:Gas stay although their transaction count is 0, so that column alone does not
        // tell whether a category can be deleted.
        QCOMPARE(count("SELECT COUNT(*) FROM tblCategory"), 8);
        QStringList left;
        for (int i = 1; i <= categories.list()->count(); ++i) left << categories.list()->item(i)->text();
        QCOMPARE(left, (QStringList{"Credit", "Debit", "Food", "Food:Groceries", "Salary", "Transfer", "Utilities",
                                    "Utilities:Gas"}));
        QCOMPARE(script.last().text, "These items are still in use, so they were kept:\n"
                                         + left.join(", "));
    }

    void answerNoAndEmptyList() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        PayeePane pane(host, host);
        pane.Show();
        // Even with the selection cleared, Delete() asks about a single item.
        pane.list()->clearSelection();
        script.answer(vbNo);
        pane.Delete();
        QCOMPARE(script.last().text, QString("Do you wish to delete this item? If this item is being used by existing "
                                             "Transactions, then this item will not be deleted"));
        QCOMPARE(count("SELECT COUNT(*) FROM tblPayees"), 8);
        // The second entry comes from Delete(): the list is loaded again after a No as well.
        QCOMPARE(host.history, (QStringList{"PayeeShow", "PayeeShow"}));

        // Removes every payee the list would show, while the investment payee stays in the table.
        // The pane has to go by its empty list.
        m_file->connection().Execute("DELETE FROM tblPayees WHERE Investment = 0");
        pane.Show();
        QCOMPARE(pane.list()->count(), 0);
        // Cleared so that the check at the end sees only what Delete() does: with nothing to
        // delete it gives the message and does not reload.
        host.history.clear();
        pane.Delete();
        QCOMPARE(script.last().text, QString("No items available"));
        QCOMPARE(script.last().title, QString("Delete Item"));
        QVERIFY(host.history.isEmpty());
    }

    void failedDeleteUndoesEveryRow() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        // Nothing uses payee 9; the data file refuses to lose it.
        m_file->connection().Execute("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (9, 'Zeta', 0)");
        // The WHEN clause limits the refusal to payee 9, so the delete of Spare still succeeds at
        // first.
        m_file->connection().Execute("CREATE TRIGGER keepZeta BEFORE DELETE ON tblPayees WHEN OLD.PayeeID = 9 "
                                     "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        PayeePane pane(host, host);
        pane.Show();
        selectAll(*pane.list());
        script.answer(vbYes);
        pane.Delete();
        // Dropped before the checks: a failing one leaves the test, and the trigger would remain
        // in the shared data file.
        m_file->connection().Execute("DROP TRIGGER keepZeta");
        QCOMPARE(script.last().title, QString("Error Occured"));
        QVERIFY(script.last().text.contains("the disk is full"));
        // Spare went before Zeta failed: it is back.
        QCOMPARE(count("SELECT COUNT(*) FROM tblPayees WHERE Payee = 'Spare'"), 1);
        QVERIFY(!host.progressShown);
        QCOMPARE(host.busyDepth, 0);
    }

    void editFindsTheRecordAgain() {
        cvtest::PaneTestHost host;
        // Plays the dialog: in edit mode it renames the payee in the table, as a user who saves
        // would. The id it gets is the one taken from the selected row's key.
        host.payeeDialogs.onPayee = [&](DialogMode mode, int id) {
            if (mode == DialogMode::Edit) DataConnection().Execute("UPDATE tblPayees SET Payee = 'Acme' WHERE PayeeID = ?", {id});
        };
        PayeePane pane(host, host);
        pane.Show();
        pane.list()->clearSelection();
        pane.list()->setSelectedItem(pane.list()->findKey("1*"));   // Shop
        pane.Edit();
        QCOMPARE(host.payeeDialogs.calls, QStringList{"Payee EDIT 1"});
        // Acme sorts before Employer, so the edited row moves to the top. The selection must
        // follow the key "1*", not the old position or the old name.
        QCOMPARE(pane.list()->item(1)->text(), QString("Acme"));
        QCOMPARE(pane.selectedKey(), QString("1*"));
        // SortHeaderMark counts columns from 0. "DOWN" goes with names running from A to Z.
        QCOMPARE(SortHeaderMark(*pane.list(), 0), QString("DOWN"));

        pane.Add();
        // A new record has no id yet, so the dialog is given 0.
        QCOMPARE(host.payeeDialogs.calls.last(), QString("Payee ADD 0"));
    }

    void listEvents() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        CategoryPane pane(host, host);
        pane.Show();
        // A header click flips the direction whatever the column.
        emit pane.list()->columnClick(pane.list()->column(6));
        QCOMPARE(host.sort.siCCol, short(5));
        // The flag starts false, and the click turns it to true although the column is a new one.
        // The order is now descending, so Food with its 6 transactions comes first.
        QVERIFY(host.sort.sbCOrder);
        QCOMPARE(SortHeaderMark(*pane.list(), 5), QString("UP"));
        QCOMPARE(pane.list()->item(1)->subItem(5), QString("6"));

        pane.list()->setSelectedItem(pane.list()->item(2));
        emit pane.list()->itemClick(pane.list()->item(2));
        QVERIFY(cvtest::paneButton(pane, "cmdEditCategory")->isEnabled()
                && cvtest::paneButton(pane, "cmdDelCategory")->isEnabled());
        // The first argument is the mouse button: 2 brings up the category menu, while 1 with no
        // row selected adds, as the end of this test shows.
        emit pane.list()->mouseDown(2, 0, 10, 10);
        QCOMPARE(host.popups, QStringList{"mnuCat"});
        pane.list()->setSelectedItem(pane.list()->item(2));
        emit pane.list()->itemDblClick(pane.list()->item(2));
        QCOMPARE(host.payeeDialogs.calls.size(), 1);
        QVERIFY(host.payeeDialogs.calls.first().startsWith("Category EDIT "));
        pane.list()->setSelectedItem(pane.list()->item(2));
        script.answer(vbNo);
        // Key 46 starts the delete command. The queued No keeps the category, and the title shows
        // that the question was asked.
        emit pane.list()->keyDown(46, 0);
        QCOMPARE(script.last().title, QString("Delete Item?"));
        // A press with no row selected adds.
        pane.list()->clearSelection();
        // Clearing the selection leaves the view's current row in place, so that is removed too.
        // Otherwise the pane could still find a row to work on.
        pane.list()->setCurrentIndex(QModelIndex());
        emit pane.list()->mouseDown(1, 0, 10, 10);
        QCOMPARE(host.payeeDialogs.calls.last(), QString("Category ADD 0"));
    }

    // The payees keep their own sort, buttons and menu beside the categories'.
    void payeeEventsUseThePayeeState() {
        cvtest::PaneTestHost host;
        PayeePane pane(host, host);
        // Both panes share one host and so one sort object, which holds separate fields for payees
        // and categories. Only with both alive can a mix-up between them show.
        CategoryPane categories(host, host);
        pane.Show();
        emit pane.list()->columnClick(pane.list()->column(3));
        QCOMPARE(host.sort.siPCol, short(2));
        QVERIFY(host.sort.sbPOrder);
        // The categories' fields must still have their starting values after a click in the
        // payees' header.
        QCOMPARE(host.sort.siCCol, short(0));
        QVERIFY(!host.sort.sbCOrder);
        QCOMPARE(pane.list()->item(1)->text(), QString("Shop"));   // 9 transactions
        // Set to a known state, so that the check after the payee click shows whether that click
        // reached the wrong pane's button.
        cvtest::paneButton(categories, "cmdEditCategory")->setEnabled(false);
        pane.list()->setSelectedItem(pane.list()->item(1));
        emit pane.list()->itemClick(pane.list()->item(1));
        QVERIFY(cvtest::paneButton(pane, "cmdEditPayee")->isEnabled()
                && cvtest::paneButton(pane, "cmdDelPayee")->isEnabled());
        QVERIFY(!cvtest::paneButton(categories, "cmdEditCategory")->isEnabled());
        emit pane.list()->mouseDown(2, 0, 10, 10);
        QCOMPARE(host.popups, QStringList{"mnuPayee"});
    }
};

QTEST_MAIN(TestPayeePanes)
#include "test_payeepanes.moc"
