// The reconciliation dialog on a real data file, shown modally offscreen:
// the rows of each mode, the running balance, the five figures, marks kept
// across a sort, Apply's table of statuses, a failing Apply, the window
// size kept in the settings, the keys and printing.
#include <QtTest>
#include <QHeaderView>

#include <QPrinter>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "entry/FrmReconcile.h"
#include "panes/DialogInterfaces.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Twips.h"
#include "registers/RegisterFixture.h"
#include "common/ui/LVPrint.h"
#include "support/DataFileFixture.h"
#include "support/HelpKeyPress.h"
#include "support/ScriptedMessages.h"

using cv::DialogMode;
using cv::dialogModeWord;
using cv::FrmReconcile;
using cv::ListItem;

namespace {

// The transaction dialogs as the reconciliation opens them: each call is
// recorded with the current account it saw; `onAdd` stands for what the
// user enters.
struct RecordingEntry : cv::ITransactionEntry, cv::IInvestDialogs {
    // Both interfaces write to this one list, so it also shows the order of calls between the two
    // dialogs, as in "INVEST EDIT 11" followed by "EDIT 10".
    QStringList calls;
    // Runs inside TransactionDialog, so whatever it inserts is in the data file before the
    // reconciliation gets control back. The two edit calls don't run it.
    std::function<void()> onAdd;
    void TransactionDialog(DialogMode mode, int id) override {
        // The text is built before `onAdd` runs, so it holds the account globals as they stood
        // when the dialog was called. The bool prints as 0 or 1.
        calls << QStringLiteral("%1 %2 account %3 %4 closed %5")
                     .arg(dialogModeWord(mode)).arg(id).arg(cv::mod::CurrentAccountID).arg(cv::mod::CurrentAccountName)
                     .arg(cv::mod::CurrentAccountClosed);
        if (onAdd) onAdd();
    }
    void EditTransaction(int id) override { calls << QStringLiteral("EDIT %1").arg(id); }
    void InvestTransDialog(DialogMode mode, int id) override { calls << QStringLiteral("INVEST %1 %2").arg(dialogModeWord(mode)).arg(id); }
};

// The main window's status bar as the dialog drives it.
struct StatusRecord {
    // Starts as "Ready" so that a test can tell whether the text came back: showProgress clears
    // it, and it can read "Ready" again only if the dialog writes it through setStatusText.
    QString panel1 = QStringLiteral("Ready");
    QString message;
    bool shown = false;
    // Stays -1 until showProgress is called, which no real row count can equal.
    int maximum = -1;
    // Collects each step in order, so a skipped or repeated progress value shows up in the
    // comparison.
    QList<int> values;
};

// Reads one value below the application's settings key. The marker text comes back when the query
// writes nothing into `v`, so an absent value differs from one stored empty.
QString setting(const QString& name) {
    QString v = QStringLiteral("<none>");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), name, v);
    return v;
}

// A cell's amount ("1,000.00") as a number.
double amountOf(const QString& cell) { return QString(cell).remove(QLatin1Char(',')).trimmed().toDouble(); }

// Row keys in display order. List items count from 1, unlike the rows of the Qt model behind the
// list.
QStringList keysOf(const cv::ListView& lv) {
    QStringList keys;
    for (int i = 1; i <= lv.count(); ++i) keys << lv.item(i)->key();
    return keys;
}

// Also in display order, so the result changes when the list is sorted. Compare across a sort only
// after putting both sides in the same order.
QStringList markedKeys(const cv::ListView& lv) {
    QStringList keys;
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.item(i)->checked()) keys << lv.item(i)->key();
    return keys;
}

// Sets the mark on the item itself. Tests that need the list to report the change, as it does for
// a user's tick, go through model()->setData instead. An unknown key fails the test and returns
// before the null item is used.
void mark(cv::ListView& lv, const QString& key, bool on) {
    ListItem* it = lv.findKey(key);
    QVERIFY2(it, qPrintable(key));
    it->setChecked(on);
}

} // namespace

// Each test, and each data row of a test, starts from a new ledger file built in init(). The
// dialog exists only while ReconcileAccount runs, so checks on its widgets sit in the script
// handed to run(), and checks on what was written to the tables or settings follow after run()
// returns.
class TestReconcile : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;
    // Serves as both the entry and the invest link. The links hold its address, so init() resets
    // it by assignment and leaves the object in place.
    RecordingEntry m_entry;
    StatusRecord m_status;
    // The account the dialog is asked to balance. The link reads it when called, so a test sets it
    // before run(). It is separate from cv::mod::CurrentAccountID, which may name another account.
    int m_account = 1;

    void exec(const QString& sql) { cv::DataConnection().Execute(sql); }
    double num(const QString& sql) { return m_file->number(sql); }
    // The two status columns as one text: "0/0" is uncleared, "1/0" cleared and "1/1" reconciled.
    QString flags(int id) {
        return m_file->text(QStringLiteral("SELECT BankChk & '/' & BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id));
    }
    // A snapshot of the status of the whole table, other accounts and split items included, in id
    // order so that two snapshots compare line by line.
    QStringList allFlags() {
        QStringList out;
        cv::db::RecordsetPtr rs = cv::db::Recordset::open(
            QStringLiteral("SELECT TransactionID, BankChk, BankRec FROM tblTransactions ORDER BY TransactionID"),
            cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1:%2/%3").arg(rs->value("TransactionID").toInt()).arg(rs->value("BankChk").toInt())
                       .arg(rs->value("BankRec").toInt());
        return out;
    }

    // Opens the dialog as Balance Account does and runs the script inside it;
    // returns the dialog's result.
    int run(const std::function<void(FrmReconcile&)>& script) {
        bool reached = false;
        // Keeps -1 if the hook never meets the reconciliation, which is neither QDialog::Accepted
        // (1) nor Rejected (0).
        int result = -1;
        // The hook is called for each modal dialog shown while it is set, nested ones too, so it
        // first has to tell the reconciliation from the others.
        cv::setModalHook([&](QDialog& d) {
            auto* r = qobject_cast<FrmReconcile*>(&d);
            if (!r) {
                d.accept();   // a dialog opened from the reconciliation
                return;
            }
            reached = true;
            // A refused account still reaches this hook, but with the dialog no longer visible, so
            // the script is skipped and `reached` is true all the same. A failing QVERIFY in the
            // script leaves only the script; the lines below still close the dialog.
            if (r->isVisible()) script(*r);
            // Apply may already have closed the dialog with its own result. Rejecting it again
            // would overwrite that, and leaving an open one alone would keep the modal call
            // waiting.
            if (r->isVisible()) r->reject();
            result = r->result();
        });
        cv::ReconcileAccount(m_account);
        // The hook captures this function's locals by reference, so it must be gone before they
        // are.
        cv::setModalHook({});
        // qFail records the failure but doesn't return, so the caller still gets -1.
        if (!reached) QTest::qFail("the dialog was not shown", __FILE__, __LINE__);
        return result;
    }

    // The expected running balance after row `id` of account 1, by plain SQL.
    double expectedTotal(int id, bool all) {
        // Works without reading the dialog's own sums, so a mistake there can't hide in the
        // expected value. The result depends on date and id alone, so a row has the same balance
        // whichever way the list is sorted.
        const QString listed = all ? QStringLiteral("1 = 1") : QStringLiteral("t.BankRec <> 1");
        const QString date = QStringLiteral("(SELECT [Date] FROM tblTransactions WHERE TransactionID = %1)").arg(id);
        // The inner join drops rows whose category is missing, and AllocatedItem = 0 drops the
        // split items, whose amounts are already in their parent.
        const QString base = QStringLiteral("FROM tblTransactions t INNER JOIN tblCategory c ON c.CategoryID = t.CategoryID "
                                            "WHERE t.AccountID = 1 AND t.AllocatedItem = 0 AND ");
        double start = num(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = 1"));
        // Reconciled rows are hidden in this mode, so their sum goes into the starting balance:
        // 100 - 20 - 12.34 = 67.66 for the plain ledger. A Sum over no rows is Null, hence the
        // IIf.
        if (!all) start += num(QStringLiteral("SELECT IIf(IsNull(Sum(t.Amount)), 0, Sum(t.Amount)) ") + base + QStringLiteral("t.BankRec = 1"));
        // Adds the listed rows up to and including `id`. With a start of 67.66 and row 10
        // (+1,000.00) first, its total is 1,067.66, and row 11 (-45.50) after it brings 1,022.16.
        return start + num(QStringLiteral("SELECT Sum(t.Amount) ") + base + listed
                           + QStringLiteral(" AND (t.[Date] < %1 OR (t.[Date] = %1 AND t.TransactionID <= %2))").arg(date).arg(id));
    }

private slots:
    void initTestCase() {
        // The expected texts, such as "1,000.00", are written for this locale and these
        // separators; without them the results would depend on the machine.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
    }

    void init() {
        // The fixture is opened before the ledger is written, since the ledger's rows go into this
        // data file.
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        cvtest::writeRegisterLedger();
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        // Mode and sort order live outside the dialog and survive its closing, so one test's
        // choice would otherwise carry over to the next.
        cv::resetReconcileState();
        cv::mod::CurrentAccountID = 1;
        cv::mod::CurrentAccountName = QStringLiteral("Current");
        cv::mod::CurrentAccountClosed = false;
        // Two clearly different values, so the row colours show which status was used. In an OLE
        // colour the low byte is red, so this is red and the next is blue.
        cv::mod::UnclearedColour = 0x0000FF;
        cv::mod::ClearedColour = 0xFF0000;
        m_account = 1;
        m_entry = RecordingEntry();
        m_status = StatusRecord();
        cv::ReconcileLinks l;
        l.dialogAccount = [this] { return m_account; };
        l.statusText = [this] { return m_status.panel1; };
        l.setStatusText = [this](const QString& t) { m_status.panel1 = t; };
        // Clears the panel as it shows the bar. That obliges the dialog to save the text
        // beforehand and put it back, which the Apply tests check.
        l.showProgress = [this](int m) { m_status.shown = true; m_status.maximum = m; m_status.panel1.clear(); };
        l.updateProgress = [this](int v) { m_status.values << v; };
        l.hideProgress = [this] { m_status.shown = false; m_status.message.clear(); };
        l.setProgressMessage = [this](const QString& t) { m_status.message = t; };
        l.entry = &m_entry;
        l.invest = &m_entry;
        cv::setReconcileLinks(l);
    }

    void cleanup() {
        // The links capture `this` and point to m_entry, so they are dropped first, while the
        // objects behind them still exist.
        cv::setReconcileLinks({});
        m_boxes.reset();
        m_file.reset();
    }

    // ---- rows

    void rowsPerMode_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("marked");
        // Split items (16, 17) are never listed, nor a row whose category is gone (19).
        QTest::newRow("unreconciled") << false << QStringList{"10*", "11*", "13*", "15*"} << QStringList{};
        // Rows 12 and 18 are reconciled in the ledger. This mode lists them and opens with them
        // already marked.
        QTest::newRow("all") << true << QStringList{"10*", "11*", "12*", "13*", "15*", "18*"}
                             << QStringList{"12*", "18*"};
    }
    void rowsPerMode() {
        QFETCH(bool, all);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, marked);
        // The dialog takes its mode from this state when it opens, so it has to be set before
        // run().
        cv::reconcileState().mShowAll = all;
        run([&](FrmReconcile& d) {
            QCOMPARE(keysOf(*d.lvBalance), keys);
            QCOMPARE(markedKeys(*d.lvBalance), marked);
            QVERIFY(d.windowTitle().endsWith(QStringLiteral(" - Balance Account (Current)")));
            const ListItem* transfer = d.lvBalance->findKey("13*");
            QCOMPARE(transfer->subItem(1), QStringLiteral("Visa"));      // the other side's account
            QCOMPARE(transfer->smallIcon(), QStringLiteral("TRANSFER"));
            // Column 5 holds the status letter, "C" for cleared. Columns 6, 7 and 8 hold paid out,
            // paid in and the running balance.
            QCOMPARE(transfer->subItem(5), QStringLiteral("C"));
            QCOMPARE(transfer->subItem(6), QStringLiteral("200.00"));
            // The amount column that doesn't apply holds a single space, not an empty text.
            QCOMPARE(transfer->subItem(7), QStringLiteral(" "));
            QCOMPARE(transfer->foreColor(), cv::oleColour(quint32(cv::mod::ClearedColour)));
            QCOMPARE(d.lvBalance->findKey("15*")->smallIcon(), QStringLiteral("ALLOCATED"));
            QCOMPARE(d.lvBalance->findKey("10*")->foreColor(), cv::oleColour(quint32(cv::mod::UnclearedColour)));
            QCOMPARE(d.lvBalance->findKey("11*")->subItem(2), QStringLiteral("Food:Groceries"));
            if (all) {
                QCOMPARE(d.lvBalance->findKey("18*")->smallIcon(), QStringLiteral("SCHEDULE"));
                QCOMPARE(d.lvBalance->findKey("12*")->subItem(5), QStringLiteral("R"));
            }
        });
    }

    void runningBalanceBothWays_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("descending");
        QTest::newRow("unreconciled, oldest first") << false << false;
        QTest::newRow("unreconciled, newest first") << false << true;
        QTest::newRow("all, oldest first") << true << false;
        QTest::newRow("all, newest first") << true << true;
    }
    void runningBalanceBothWays() {
        QFETCH(bool, all);
        QFETCH(bool, descending);
        // A second row on the date of the split parent, and one of amount 0.
        exec("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
             "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) VALUES (40, 1, 0, 3, 1, 2, 0, 0.25, "
             "'2024-02-03', 1, 1, 0, 0)");
        // Row 40 above is reconciled. The unreconciled mode therefore hides it and starts 0.25
        // higher, at 67.91, while the other mode lists it after row 15, which has the same date
        // but a lower id.
        cv::reconcileState().mShowAll = all;
        cv::reconcileState().mSortDescending = descending;
        run([&](FrmReconcile& d) {
            // Keeps the test from passing on an empty list: 10, 11, 13 and 15 are listed in either
            // mode.
            QVERIFY(d.lvBalance->count() >= 4);
            // Date order, the id breaking ties, as plain SQL gives it.
            QStringList order;
            cv::db::RecordsetPtr rs = cv::db::Recordset::open(
                QStringLiteral("SELECT t.TransactionID FROM tblTransactions t INNER JOIN tblCategory c ON c.CategoryID = t.CategoryID "
                               "WHERE t.AccountID = 1 AND t.AllocatedItem = 0 AND %1 ORDER BY t.[Date] %2, t.TransactionID %2")
                    .arg(all ? QStringLiteral("1 = 1") : QStringLiteral("t.BankRec <> 1"),
                         descending ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                cv::DataConnection());
            for (; !rs->Eof(); rs->MoveNext()) order << rs->value("TransactionID").toString() + QStringLiteral("*");
            QCOMPARE(keysOf(*d.lvBalance), order);
            for (int i = 1; i <= d.lvBalance->count(); ++i) {
                const ListItem* it = d.lvBalance->item(i);
                // A key is the transaction id followed by "*", so dropping the last character
                // leaves the number.
                const double expected = expectedTotal(it->key().chopped(1).toInt(), all);
                // The cell is rounded to two decimals and the sums are doubles, so the two may
                // differ by less than half a penny but no more.
                QVERIFY2(std::abs(amountOf(it->subItem(8)) - expected) < 0.005,
                         qPrintable(it->key() + " " + it->subItem(8) + " vs " + QString::number(expected)));
            }
        });
    }

    // ---- figures

    void fiveFigures_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("marks");   // "none", "all", or the keys to mark
        QTest::addColumn<QStringList>("labels");
        // Account 1: opening 100; reconciled -20 and -12.34; listed in the
        // unreconciled mode +1000, -45.50, -200, -30 (and a 0 where added).
        QTest::newRow("none marked") << false << "none"
            << QStringList{"Initial Balance: 67.66", "Current Balance: 67.66", "Outstanding: 724.50",
                           "Paid In: 0 (0.00)", "Paid Out: 0 (0.00)"};
        // The four unreconciled amounts add up to 1000 - 45.50 - 200 - 30 = 724.50, and 67.66 +
        // 724.50 = 792.16. Paid out is 45.50 + 200 + 30 = 275.50. The zero row 41 makes the
        // paid-in count 2.
        QTest::newRow("all marked") << false << "all"
            << QStringList{"Initial Balance: 67.66", "Current Balance: 792.16", "Outstanding: 0.00",
                           "Paid In: 2 (1,000.00)", "Paid Out: 3 (275.50)"};
        // A zero amount counts as paid in: the number rises to 1 while the sum and the balances
        // stay as they were.
        QTest::newRow("a zero amount marked") << false << "41*"
            << QStringList{"Initial Balance: 67.66", "Current Balance: 67.66", "Outstanding: 724.50",
                           "Paid In: 1 (0.00)", "Paid Out: 0 (0.00)"};
        // Here the initial balance is the opening balance alone, because the reconciled rows are
        // listed and marked: 100 - 32.34 = 67.66. The current balance thus agrees with the
        // unreconciled mode with nothing marked.
        QTest::newRow("all mode, as loaded") << true << "loaded"
            << QStringList{"Initial Balance: 100.00", "Current Balance: 67.66", "Outstanding: 724.50",
                           "Paid In: 0 (0.00)", "Paid Out: 2 (32.34)"};
    }
    void fiveFigures() {
        QFETCH(bool, all);
        QFETCH(QString, marks);
        QFETCH(QStringList, labels);
        exec("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
             "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) VALUES (41, 1, 0, 3, 1, 2, 0, 0, "
             "'2024-03-01', 0, 0, 0, 0)");
        cv::reconcileState().mShowAll = all;
        run([&](FrmReconcile& d) {
            QCOMPARE(d.lvBalance->findKey("41*")->subItem(7), QStringLiteral("0.00"));
            QCOMPARE(d.lvBalance->findKey("41*")->subItem(6), QStringLiteral(" "));
            if (marks == QLatin1String("all")) d.cmdSelect->click();
            else if (marks != QLatin1String("none") && marks != QLatin1String("loaded")) {
                // As the user ticks a row: the list reports the change.
                ListItem* it = d.lvBalance->findKey(marks);
                // Items count from 1 and model rows from 0, hence the subtraction.
                const QModelIndex index = d.lvBalance->model()->index(it->index() - 1, 0);
                QVERIFY(d.lvBalance->model()->setData(index, Qt::Checked, Qt::CheckStateRole));
            }
            // The outer parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            QCOMPARE((QStringList{d.lblBalInitial->text(), d.lblBalNow->text(), d.lblBalRemaining->text(),
                                  d.lblNoPayIn->text(), d.lblNoPayOut->text()}),
                     labels);
        });
    }

    // The balances cannot be read when a row is ticked: the user is told,
    // and no figure rests on a balance that was not read.
    void figuresThatCannotBeReadAreReported() {
        run([&](FrmReconcile& d) {
            const QString before = d.lblBalNow->text();
            QVERIFY(before.startsWith(QStringLiteral("Current Balance: ")));
            // Counted just before the failure, so that the check below sees exactly one new
            // message for one tick.
            const int boxes = m_boxes->count();
            m_file->close(); // the data file can no longer be read
            ListItem* it = d.lvBalance->findKey("11*");
            QVERIFY(it);
            const QModelIndex index = d.lvBalance->model()->index(it->index() - 1, 0);
            QVERIFY(d.lvBalance->model()->setData(index, Qt::Checked, Qt::CheckStateRole));
            // Reopened before the checks, since a failing check leaves the script at once and the
            // dialog would then close without a data file.
            m_file->reopen();
            QCOMPARE(m_boxes->count(), boxes + 1);
            QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
            // The three balance labels must all drop their old numbers. A figure left from before
            // the tick would look current.
            QCOMPARE((QStringList{d.lblBalInitial->text(), d.lblBalNow->text(), d.lblBalRemaining->text()}),
                     (QStringList{"Initial Balance: not available", "Current Balance: not available",
                                  "Outstanding: not available"}));
        });
    }

    void bulkMarksAndEmptyAccount() {
        m_account = 2;   // one uncleared row of 5.00
        exec("DELETE FROM tblTransactions WHERE AccountID = 2");
        run([&](FrmReconcile& d) {
            QCOMPARE(d.lvBalance->count(), 0);
            // With no rows left, this is the account's opening balance alone, so a sum over
            // nothing has to count as zero.
            QCOMPARE(d.lblBalNow->text(), QStringLiteral("Current Balance: 50.00"));
            QCOMPARE(d.lblBalRemaining->text(), QStringLiteral("Outstanding: 0.00"));
            QCOMPARE(d.lblNoPayIn->text(), QStringLiteral("Paid In: 0 (0.00)"));
        });
        m_account = 1;
        run([&](FrmReconcile& d) {
            mark(*d.lvBalance, "11*", true);
            d.cmdInvert->click();
            // Row 11 was the one marked row, so inverting marks the other three. Of these, 13 and
            // 15 are payments out: 200 + 30 = 230.00.
            QCOMPARE(markedKeys(*d.lvBalance), (QStringList{"10*", "13*", "15*"}));
            QCOMPARE(d.lblNoPayOut->text(), QStringLiteral("Paid Out: 2 (230.00)"));
            d.cmdDSelect->click();
            QVERIFY(markedKeys(*d.lvBalance).isEmpty());
            // With no marks left, the current balance is the initial one again, 67.66.
            QCOMPARE(d.lblBalNow->text(), QStringLiteral("Current Balance: 67.66"));
        });
    }

    // ---- sorting

    void headerClickKeepsExactlyTheMarks() {
        cv::reconcileState().mShowAll = true;
        run([&](FrmReconcile& d) {
            mark(*d.lvBalance, "12*", false);   // a reconciled row the user unmarks
            // One mark removed and one added, both differing from what the tables say. Had the
            // sort rebuilt the marks from BankRec, row 12 would come back marked and row 10
            // unmarked.
            mark(*d.lvBalance, "10*", true);
            const QStringList before = markedKeys(*d.lvBalance);
            // Columns count from 1 here, while the state and headerMark count from 0, so Payee is
            // column 2 in the click and 1 in the checks.
            d.lvBalance->columnClick(d.lvBalance->column(2));   // Payee
            QCOMPARE(cv::reconcileState().mSortColumn, short(1));
            // "UP" goes with descending order: after this click Employer is the last row. The
            // second click turns the order round and shows "DOWN".
            QCOMPARE(d.headerMark(1), QStringLiteral("UP"));
            QCOMPARE(d.headerMark(0), QString());
            QStringList after = markedKeys(*d.lvBalance);
            // The marks come back in the new display order. Sorting the keys as text gives id
            // order, since the ids all have two digits, and that is the order `before` already
            // has.
            after.sort();
            QCOMPARE(after, before);
            // Sorted by payee: Employer, Shop..., Visa (the transfer).
            QCOMPARE(d.lvBalance->item(d.lvBalance->count())->subItem(1), QStringLiteral("Employer"));
            d.lvBalance->columnClick(d.lvBalance->column(2));
            QCOMPARE(d.headerMark(1), QStringLiteral("DOWN"));
            after = markedKeys(*d.lvBalance);
            after.sort();
            QCOMPARE(after, before);
            // Of the marked rows 10 and 18, only 18 is a payment out, so the sum is its 12.34. The
            // unmarked row 12 (20.00) no longer counts.
            QCOMPARE(d.lblNoPayOut->text(), QStringLiteral("Paid Out: 1 (12.34)"));
            d.cmdAccept->click();
        });
        // What Apply wrote follows the marks, not the sort.
        QCOMPARE(flags(10), QStringLiteral("1/1"));
        // Row 12 was reconciled before; losing its mark takes away both flags, not just BankRec.
        QCOMPARE(flags(12), QStringLiteral("0/0"));
        QCOMPARE(flags(18), QStringLiteral("1/1"));
    }

    void modeAndSortKeptForTheRun() {
        run([&](FrmReconcile& d) {
            d.lvBalance->columnClick(d.lvBalance->column(1));   // Date: newest first
            QCOMPARE(d.lvBalance->item(1)->key(), QStringLiteral("15*"));
            // Changing the mode reloads the list but must keep the sort: row 18, hidden until now,
            // is the newest and so comes first.
            d.cmdShowAll->click();
            QCOMPARE(d.lvBalance->item(1)->key(), QStringLiteral("18*"));
        });
        // Closing the dialog ends the life of its marks. If this stayed set, the next opening
        // could take over old marks instead of reading them from the tables.
        QVERIFY(!cv::reconcileState().mMarksLoaded);
        run([&](FrmReconcile& d) {
            // All mode, newest first, the reconciled rows marked afresh.
            QCOMPARE(d.lvBalance->item(1)->key(), QStringLiteral("18*"));
            // Newest first, so 18 stands before 12.
            QCOMPARE(markedKeys(*d.lvBalance), (QStringList{"18*", "12*"}));
            QCOMPARE(d.headerMark(0), QStringLiteral("UP"));
        });
    }

    // ---- Apply

    void applyTable_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("after");
        // The six cases come down to three outcomes: a marked row becomes 1/1, an unmarked
        // reconciled row falls back to 0/0, and an unmarked row that wasn't reconciled keeps what
        // it had, so 1/0 stays 1/0.
        QTest::newRow("uncleared, marked") << "0/0" << true << "1/1";
        QTest::newRow("uncleared, not marked") << "0/0" << false << "0/0";
        QTest::newRow("cleared, marked") << "1/0" << true << "1/1";
        QTest::newRow("cleared, not marked") << "1/0" << false << "1/0";
        QTest::newRow("reconciled, marked") << "1/1" << true << "1/1";
        QTest::newRow("reconciled, not marked") << "1/1" << false << "0/0";
    }
    void applyTable() {
        QFETCH(QString, before);
        QFETCH(bool, marked);
        QFETCH(QString, after);
        // The split parent 15 and its items 16 and 17 start in the same state.
        const QStringList f = before.split('/');
        exec(QStringLiteral("UPDATE tblTransactions SET BankChk = %1, BankRec = %2 WHERE TransactionID IN (15, 16, 17)")
                 .arg(f[0], f[1]));
        // The unreconciled mode wouldn't list row 15 in the cases that start at 1/1, and `mark`
        // would then fail to find it.
        cv::reconcileState().mShowAll = true;
        const int result = run([&](FrmReconcile& d) {
            // Set explicitly either way, because a reconciled row is already marked when the list
            // loads.
            mark(*d.lvBalance, "15*", marked);
            d.cmdAccept->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(flags(15), after);
        // Items 16 and 17 are not in the list and can't be marked; they get the status of their
        // parent 15.
        QCOMPARE(flags(16), after);
        QCOMPARE(flags(17), after);
        // The other side of the transfer in another account is left alone.
        QCOMPARE(flags(14), QStringLiteral("0/0"));
        // Progress counts listed rows: 10, 11, 12, 13, 15 and 18. The split items written along
        // with row 15 add no steps.
        QCOMPARE(m_status.maximum, 6);
        QCOMPARE(m_status.values, (QList<int>{1, 2, 3, 4, 5, 6}));
        QVERIFY(!m_status.shown);
        // showProgress cleared this text, so the dialog must have saved it and put it back.
        QCOMPARE(m_status.panel1, QStringLiteral("Ready"));
    }

    void applyFailingMidwayChangesNothing() {
        // The last listed row cannot be written.
        exec("CREATE TRIGGER refuse BEFORE UPDATE OF BankRec ON tblTransactions WHEN NEW.TransactionID = 18 "
             "BEGIN SELECT RAISE(ABORT, 'the disk refused the write'); END");
        // Row 18 is listed only in this mode. In date order it comes last, so the other five rows
        // have had their turn when the trigger refuses the write.
        cv::reconcileState().mShowAll = true;
        const QStringList before = allFlags();
        const int result = run([&](FrmReconcile& d) {
            d.cmdSelect->click();
            // Gives the rows ahead of the failure changes in both directions: some would become
            // reconciled and row 12 would lose its flags. A partial write would show in the
            // snapshot either way.
            mark(*d.lvBalance, "12*", false);
            m_status.message.clear();
            d.cmdAccept->click();
            // Still open, buttons back, no progress bar and no hourglass left behind.
            QVERIFY(d.isVisible());
            QVERIFY(d.cmdAccept->isEnabled());
            QVERIFY(d.cmdCancel->isEnabled());
            QVERIFY(d.cmdSelect->isEnabled());
            QVERIFY(!m_status.shown);
            // A null cursor means that each override set during Apply has been taken off again.
            QVERIFY(!QApplication::overrideCursor());
            // The marks are kept after the failure, so the user can try again without ticking the
            // rows a second time.
            QCOMPARE(markedKeys(*d.lvBalance), (QStringList{"10*", "11*", "13*", "15*", "18*"}));
        });
        // The failed Apply leaves the dialog open, so this result comes from run() rejecting it.
        QCOMPARE(result, int(QDialog::Rejected));
        // Compares the whole table, so rows handled before the refusal must have been rolled back.
        QCOMPARE(allFlags(), before);
        QCOMPARE(m_status.panel1, QStringLiteral("Ready"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        QVERIFY2(m_boxes->last().text.contains(QStringLiteral("the disk refused the write")),
                 qPrintable(m_boxes->last().text));
        QCOMPARE(m_boxes->last().style, cv::vbOKOnly | cv::vbExclamation);
    }

    // ---- refusals and hand-offs

    void refusedAccounts_data() {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("no account") << 0 << "Please select an Account to continue." << "Please Select Account";
        QTest::newRow("closed account") << 4 << "This Account is closed, Items cannot be amended" << "Balance Account";
    }
    void refusedAccounts() {
        QFETCH(int, account);
        QFETCH(QString, text);
        QFETCH(QString, title);
        m_account = account;
        // The script is called only if the dialog is still visible once it has loaded, so this
        // stays false when the account is refused. run() itself still requires that the dialog
        // reached its hook.
        bool openAfterLoad = false;
        run([&](FrmReconcile&) { openAfterLoad = true; });
        QVERIFY(!openAfterLoad);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, text);
        QCOMPARE(m_boxes->last().title, title);
        QCOMPARE(m_boxes->last().style, cv::vbOKOnly | cv::vbInformation);
    }

    void addTransactionSwitchesTheCurrentAccount() {
        m_account = 3;   // Visa, while Current is the current account
        // Stands in for the user saving a new row while the transaction dialog is open; its date
        // falls between those of rows 21 and 14.
        m_entry.onAdd = [this] {
            exec("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                 "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) VALUES (50, 3, 0, 1, 1, 1, 0, -9.5, "
                 "'2024-01-25', 0, 0, 0, 0)");
        };
        run([&](FrmReconcile& d) {
            QCOMPARE(keysOf(*d.lvBalance), (QStringList{"21*", "14*"}));
            mark(*d.lvBalance, "14*", true);
            d.lvBalance->setSelectedItem(d.lvBalance->findKey("21*"));
            d.cmdAddTransaction->click();
            QCOMPARE(keysOf(*d.lvBalance), (QStringList{"21*", "50*", "14*"}));
            // The new row comes in unmarked, and the mark on 14 is carried over by key although
            // its position has moved from second to third.
            QCOMPARE(markedKeys(*d.lvBalance), QStringList{"14*"});
            QCOMPARE(d.lvBalance->selectedItem()->key(), QStringLiteral("21*"));
            // Row 14 is the receiving side of the transfer whose other side is row 13, so the
            // 200.00 paid out there is paid in here.
            QCOMPARE(d.lblNoPayIn->text(), QStringLiteral("Paid In: 1 (200.00)"));
        });
        // The recorder saw account 3, so the switch happened before the transaction dialog was
        // opened. An added transaction has id 0.
        QCOMPARE(m_entry.calls, QStringList{"ADD 0 account 3 Visa closed 0"});
        // The switch is lasting: closing the reconciliation doesn't bring back account 1.
        QCOMPARE(cv::mod::CurrentAccountID, 3);
        QCOMPARE(cv::mod::CurrentAccountName, QStringLiteral("Visa"));
    }

    void marksSurviveTheReturnFromTheTransactionDialog() {
        m_entry.onAdd = [this] {
            exec("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                 "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) VALUES (51, 1, 0, 1, 1, 1, 0, -3, "
                 "'2024-01-15', 0, 0, 0, 0)");
            // A real nested dialog, so that the reconciliation loses and regains activation. The
            // hook in run() finds it isn't a FrmReconcile and accepts it at once.
            cv::ModalDialog entry(QApplication::activeWindow());
            entry.showModal();
        };
        run([&](FrmReconcile& d) {
            d.activateWindow();
            // Waits for the first activation to arrive before the counter is connected, so it
            // isn't counted as a return from the transaction dialog.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            int activations = 0;
            connect(&d, &cv::ModalDialog::activated, &d, [&] { ++activations; });
            mark(*d.lvBalance, "11*", true);
            mark(*d.lvBalance, "13*", true);
            d.lvBalance->setSelectedItem(d.lvBalance->findKey("10*"));
            d.cmdAddTransaction->click();
            // Back in the reconciliation, which is activated again and reads
            // its list afresh; a window system may deliver that activation
            // only after the command has reloaded the list itself.
            QTRY_VERIFY(activations >= 1);
            // Takes the activation away and gives it back, which forces a further activation after
            // the command has finished, whatever the timing of the first one.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTRY_VERIFY(activations >= 2);
            QVERIFY(d.lvBalance->findKey("51*"));
            // Row 51 is listed but not marked, and both marks have survived the reloads.
            QCOMPARE(markedKeys(*d.lvBalance), (QStringList{"11*", "13*"}));
            QCOMPARE(d.lvBalance->selectedItem()->key(), QStringLiteral("10*"));
            // Rows 11 and 13 make 45.50 + 200 = 245.50; the new row's 3.00 stays out because it
            // isn't marked.
            QCOMPARE(d.lblNoPayOut->text(), QStringLiteral("Paid Out: 2 (245.50)"));
        });
    }

    void doubleClickEditsInTheRightDialog() {
        exec("UPDATE tblPayees SET Symbol = 'ACME' WHERE PayeeID = 1");
        // A non-zero Action makes row 11 an investment transaction. That changes both the text
        // shown for it and the dialog that edits it.
        exec("UPDATE tblTransactions SET Action = 1, Shares = 10, Price = 4.5, Dividend = 0, Commission = 0 WHERE TransactionID = 11");
        run([&](FrmReconcile& d) {
            // For an investment row, column 2 shows the trade in place of the category, with the
            // price at two decimals.
            QCOMPARE(d.lvBalance->findKey("11*")->subItem(2), QStringLiteral("Buy 10 ACME @ 4.50"));
            mark(*d.lvBalance, "13*", true);
            d.lvBalance->setSelectedItem(d.lvBalance->findKey("11*"));
            d.EditSelected();
            d.lvBalance->setSelectedItem(d.lvBalance->findKey("10*"));
            d.EditSelected();
            // Each edit may reload the list, so the mark and the last selection have to be intact
            // after both of them.
            QCOMPARE(markedKeys(*d.lvBalance), QStringList{"13*"});
            QCOMPARE(d.lvBalance->selectedItem()->key(), QStringLiteral("10*"));
        });
        // Row 11 goes to the investment dialog and row 10 to the ordinary one, each with its own
        // id.
        QCOMPARE(m_entry.calls, (QStringList{"INVEST EDIT 11", "EDIT 10"}));
    }

    // ---- window

    void sizeKeptInTheSettings() {
        // Closed at 5000 high and 9000 wide: the size is stored...
        run([&](FrmReconcile& d) { d.resize(cv::twipsSize(9000, 5000)); });
        // Settings are kept in twips, not pixels, so a kept size doesn't depend on the screen's
        // resolution. The width reaches its minimum here, which is enough for the size to be
        // stored although the height does not.
        QCOMPARE(setting("bWidth"), QStringLiteral("9000"));
        QVERIFY2(setting("bHeight").toDouble() < 7155, qPrintable(setting("bHeight")));
        const QString widths = setting("chR");
        // One width for each of the nine columns, separated by "|".
        QCOMPARE(widths.split('|').size(), 9);
        // ... and the next opening finds the height too small: the minimum size.
        run([&](FrmReconcile& d) {
            // A kept height below the minimum discards the kept size as a whole, so the width is
            // the minimum too.
            QCOMPARE(d.size(), cv::twipsSize(FrmReconcile::MinWidth, FrmReconcile::MinHeight));
            QCOMPARE(d.y(), 0);
            // Shrunk below both minima: nothing is stored.
            d.resize(cv::twipsSize(8000, 6000));
        });
        // The values are still those of the first closing, because 8000 by 6000 is below the
        // minimum in both directions.
        QCOMPARE(setting("bWidth"), QStringLiteral("9000"));
        QVERIFY(setting("bHeight").toDouble() < 7155);
        QCOMPARE(setting("chR"), widths);
        // Written straight to the settings to give the next opening a size that passes both
        // minima.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bHeight", "7500");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bWidth", "10500");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "chR", "1|2|3|4|5|6|7|8|9");
        run([&](FrmReconcile& d) {
            QCOMPARE(d.size(), cv::twipsSize(10500, 7500));
            d.resize(cv::twipsSize(8000, 6000));
        });
        // The second shrinking stores nothing either. The widths 1 to 9 would hardly survive a
        // real save, so finding them untouched shows that the columns weren't written.
        QCOMPARE(setting("bHeight"), QStringLiteral("7500"));
        QCOMPARE(setting("bWidth"), QStringLiteral("10500"));
        QCOMPARE(setting("chR"), QStringLiteral("1|2|3|4|5|6|7|8|9"));
    }

    // A size kept on a larger screen opens fitted to this one: the whole
    // window, frame and status bar, lies in the screen's free area.
    void sizeFromALargerScreenFits() {
        // With 1440 twips to the inch, 24000 by 15000 is 1600 by 1000 pixels at 96 dpi.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bHeight", "15000");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bWidth", "24000");
        run([&](FrmReconcile& d) {
            const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
            // frameGeometry includes the title bar and borders, which size() leaves out. A check
            // on the client area alone could pass with the frame off the screen.
            QVERIFY2(avail.contains(d.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(d.frameGeometry().x()).arg(d.frameGeometry().y())
                                    .arg(d.frameGeometry().width()).arg(d.frameGeometry().height())));
            // Shows that the width really was reduced and not just placed well.
            QVERIFY(d.width() < cv::twipsSize(24000, 15000).width());
        });
    }

    // Column widths kept from a wider window share the list of the window
    // as it opens now: the Total column is in view, not off the edge.
    void keptWidthsFitTheWindow() {
        // A size the dialog accepts as it is, so that only the column widths need fitting.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bHeight", "7155");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "bWidth", "9500");
        // These add up to 15000 twips, far more than a window 9500 wide can show.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "chR",
                         "2400|1900|1900|800|1400|900|1900|1900|1900");
        run([&](FrmReconcile& d) {
            QHeaderView* header = d.lvBalance->header();
            QCOMPARE(header->count(), 9);
            // The right edge of the ninth column, Total; header sections count from 0.
            const int right = header->sectionPosition(8) + header->sectionSize(8);
            // The viewport leaves out a vertical scroll bar, so a column hidden behind one would
            // count as out of view.
            QVERIFY2(right <= d.lvBalance->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(right).arg(d.lvBalance->viewport()->width())));
        });
    }

    // F1 in the window opens its own page, as its Help button does.
    void f1OpensTheWindowsPage() {
        QStringList pages;
        // The key is sent with the list as its target, so the dialog has to answer F1 pressed in
        // one of its child widgets.
        run([&](FrmReconcile& d) { pages = cvtest::pagesOpenedByF1(d.lvBalance); });
        QCOMPARE(pages, QStringList{"200.html"});
    }

    void ctrlAHighlightsAndMarksNothing() {
        run([&](FrmReconcile& d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.lvBalance->setFocus();
            // With Shift held as well, the shortcut must not act: the modifiers have to be exactly
            // Ctrl.
            QTest::keyClick(d.lvBalance, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(d.lvBalance->selectedCount(), 0);
            QTest::keyClick(d.cmdPrint, Qt::Key_A, Qt::ControlModifier);   // seen by the dialog first
            QCOMPARE(d.lvBalance->selectedCount(), 4);
            // Highlighting and marking are separate: four selected rows leave the marks and the
            // figures as they were.
            QVERIFY(markedKeys(*d.lvBalance).isEmpty());
            QCOMPARE(d.lblNoPayIn->text(), QStringLiteral("Paid In: 0 (0.00)"));
            QTest::keyClick(d.lvBalance, Qt::Key_C, Qt::ControlModifier);
            const QString copied = QGuiApplication::clipboard()->text();
            // Cells are separated by tabs, so "Visa" between two of them is a whole cell, the
            // transfer's payee.
            QVERIFY2(copied.contains(QStringLiteral("\tVisa\t")), qPrintable(copied));
            // Five line ends for four selected rows: the copy has one line more than the rows.
            QCOMPARE(copied.count(QStringLiteral("\r\n")), 5);
        });
    }

    void printsTheListTitledWithTheAccount() {
        // The test reads the PDF with this external program, so a machine without it fails here
        // with a clear cause.
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        // Renamed in the table while init() has set CurrentAccountName to "Current", so the title
        // checked below must come from the data file.
        exec("UPDATE tblAccounts SET Account = 'Sample Bank Account' WHERE AccountID = 1");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("balance.pdf");
        // Replaces the print dialog, which would otherwise wait for a user. Returning true stands
        // for pressing Print, and the output goes to the file set here.
        const auto previous = cv::setPrintDialogRunner([&](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(pdf);
            return true;
        });
        run([&](FrmReconcile& d) { d.cmdPrint->click(); });
        // The runner is shared by the whole program and captures the local `pdf`, so the earlier
        // one is put back before this function ends.
        cv::setPrintDialogRunner(previous);
        QProcess p;
        // "-layout" keeps the columns of a row on one line, and the final "-" sends the text to
        // standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral(" - Balance Account (Sample Bank Account)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1,000.00")) && text.contains(QStringLiteral("Visa")), qPrintable(text));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReconcile)
#include "test_reconcile.moc"
