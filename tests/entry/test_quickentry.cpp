// The quick auto-fill entry dialog and the multi-transaction change dialog,
// driven offscreen on a real data file.
#include <QApplication>
#include <QtTest>

#include <memory>

#include "common/ModCorvanta.h"
#include "entry/DialogScripts.h"
#include "entry/EntryHandOffs.h"
#include "entry/FrmAccountAuto.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmAccountTransMulti.h"
#include "entry/ScheduleDialogs.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cv::DialogMode;
using cv::dialogModeWord;
using cv::FrmAccountAuto;
using cv::FrmAccountTransMulti;
using cvtest::DialogScripts;
using cvtest::focusName;
using cvtest::pick;
using cvtest::typeInto;

namespace {
// Used as the application's current date, so that no result depends on the day of the run.
const QDate kToday(2026, 3, 15);
} // namespace

// A test writes its rows with row(), sets a script for each dialog class in a local DialogScripts,
// and opens the dialog through m_dialogs. That call blocks until the dialog has closed, so scripts
// can fill local variables by reference and the test can check them afterwards, together with the
// message boxes in m_boxes and the stored rows. init() builds a new data file for every test, and
// the local DialogScripts removes its hook when the test ends.
class TestQuickEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Records the message boxes shown, and takes the answers a test queues with answer() before it
    // opens a dialog.
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;
    // Owns the object that opens the dialogs. The application is given a plain pointer to it in
    // init(), which cleanup() takes back before this is reset.
    std::unique_ptr<cv::ScheduleDialogs> m_dialogs;
    // Counted up by the callback that init() installs, so a test can tell how often a dialog asked
    // for the register to be rebuilt.
    int m_refreshes = 0;
    int m_electricity = 0; // Bills:Electricity
    int m_bills = 0;       // Bills

    // Returns a double even for ids and counts, hence the int() casts and the comparisons with
    // values such as 1.0.
    double num(const QString& sql) { return m_file->number(sql); }
    QString text(const QString& sql) { return m_file->text(sql); }
    void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

    // One transaction row of account `account` (columns as the register reads them).
    void row(int id, int account, int payee, int category, double amount, const char* date, const char* description,
             const char* reference, int payment, int allocated = 0, int transfer = 0) {
        // The chained arg() calls fill the lowest marker left, so their order must follow the
        // column list: transfer comes before category, and payment before payee. `allocated` is
        // the id of the row that a split item belongs to, and `transfer` the id of the other side
        // of a transfer; 0 means neither. The three texts are put between quotes as they are, so
        // they must not contain an apostrophe. The status flags start at 0.
        exec(QStringLiteral("INSERT INTO tblTransactions (TransactionID,AccountID,TransferID,CategoryID,PaymentID,PayeeID,"
                            "AllocatedItem,Amount,Description,Reference,[Date],BankChk,BankRec,BankSch,[Action]) "
                            "VALUES (%1,%2,%3,%4,%5,%6,%7,%8,'%9','%10','%11',0,0,0,0)")
                 .arg(id).arg(account).arg(transfer).arg(category).arg(payment).arg(payee).arg(allocated)
                 .arg(amount).arg(QString::fromLatin1(description), QString::fromLatin1(reference),
                                  QString::fromLatin1(date)));
    }
    // Every row's id, amount, account and status, for before/after checks.
    QString ledger() {
        // A row reads id:amount@account/payee/flags, so "1:10.0@1/2/10" is row 1 with 10.0 in
        // account 1, payee 2, BankChk 1 and BankRec 0. The inner query sorts by id, so two
        // snapshots can be compared as plain text. Category, description and date are not part of
        // it.
        return text("SELECT group_concat(r, ' ') FROM (SELECT TransactionID || ':' || Amount || '@' || AccountID || "
                    "'/' || PayeeID || '/' || BankChk || BankRec AS r FROM tblTransactions ORDER BY TransactionID)");
    }

private slots:
    void initTestCase() {
        cv::setFixedNow(QDateTime(kToday, QTime(12, 0)));
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Set explicitly so that amounts typed as text, such as "12.50", are read with a point as
        // the decimal sign.
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
    }

    void init() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        // A second account, used for rows that the current account must not show and as the target
        // when rows are moved.
        exec(QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
                            "VALUES (3,'Savings Account','',1,1,0,(SELECT CurrencyId FROM tblAccounts WHERE AccountID = 1),'',0)"));
        // Clears the rows that came with the data file, so the ids passed to row() are free and
        // the counts are exact.
        exec(QStringLiteral("DELETE FROM tblTransactions"));
        // The ids are looked up by name, so the tests do not depend on how the data file numbers
        // its categories.
        m_bills = int(num("SELECT CategoryID FROM tblCategory WHERE Category = 'Bills' AND SubCategory = ''"));
        m_electricity = int(num("SELECT CategoryID FROM tblCategory WHERE Category = 'Bills' AND SubCategory = 'Electricity'"));
        cv::mod::CurrentAccountID = 1;
        cv::mod::DefaultTransactionStatus = 0;
        m_refreshes = 0;
        cv::EntryRegisterLink link;
        link.refreshRegister = [this] { ++m_refreshes; };
        // The link is registered under this object, and cleanup() clears it with the same key.
        cv::setEntryRegisterLink(this, link);
        // The first two callbacks return null and the third does nothing, since these tests have
        // no main window or register behind the dialogs.
        m_dialogs = std::make_unique<cv::ScheduleDialogs>([] { return nullptr; }, [] { return nullptr; }, [](int) {});
        cv::setEntryHandOffs(m_dialogs.get());
    }

    void cleanup() {
        // Withdrawn before m_dialogs is reset, so the application is not left with a pointer to a
        // deleted object. The data file goes last, after the objects that may use it.
        cv::setEntryHandOffs(nullptr);
        cv::clearEntryRegisterLink(this);
        m_dialogs.reset();
        m_boxes.reset();
        m_file.reset();
    }

    // ---- quick auto-fill

    // The payees are those of the current account; a payee used there with
    // two categories offers exactly those, with their sub-categories.
    void payeeOffersItsCategoriesInTheAccount() {
        // Payee 2 has two categories in account 1. Its row in account 3 has category 1, which must
        // not be offered, and payee 5 occurs in account 3 only, so it must not be listed at all.
        row(1, 1, 2, m_bills, -40, "2026-01-03", "power", "", 3);
        row(2, 1, 2, m_electricity, -45, "2026-02-03", "power", "", 3);
        row(3, 1, 4, 2, -9, "2026-02-04", "food", "", 2);
        row(4, 3, 2, 1, 100, "2026-02-05", "refund", "", 2);  // another account
        row(5, 3, 5, 1, 100, "2026-02-05", "fuel", "", 2);    // a payee of another account only
        QStringList payees, categories;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            for (int i = 0; i < d.cmbPayee->count(); ++i) payees << d.cmbPayee->itemText(i);
            // The category box is read after this choice because its entries depend on the payee.
            pick(d.cmbPayee, QStringLiteral("Electric Inc"));
            for (int i = 0; i < d.cmbCategory->count(); ++i) categories << d.cmbCategory->itemText(i);
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        // Sorted before comparing, so the test fixes which entries are offered but not their
        // order.
        payees.sort();
        categories.sort();
        QCOMPARE(payees, (QStringList{"Electric Inc", "The Good Grocer"}));
        QCOMPARE(categories, (QStringList{"Bills", "Bills:Electricity"}));
    }

    // 12.50 as an expense is stored as -12.5 with the description, reference
    // and payment type of the newest like row (the higher id on the same
    // date); the dialog then resets for the next entry, keeping the date and
    // the type, and the register is rebuilt. Reopened for editing it shows
    // 12.50 as an expense.
    void saveCopiesTheNewestLikeRow() {
        // Each rival of row 9 fails on one point: row 1 is older, row 7 has the same date but a
        // lower id, and row 8 is the newest but in another category. Row 7 is inserted after row
        // 9, so taking the last row written would give the wrong answer.
        row(1, 1, 2, m_electricity, -40, "2026-01-03", "old", "R0", 2);
        row(9, 1, 2, m_electricity, -41, "2026-02-03", "newest", "R9", 4);
        row(7, 1, 2, m_electricity, -42, "2026-02-03", "same day, lower id", "R7", 5);
        row(8, 1, 2, m_bills, -43, "2026-03-01", "other category", "R8", 6);
        QStringList after;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            d.txtDate->setDate(QDate(2026, 3, 10));
            d.txtAmount->setText(QStringLiteral("12.50"));
            // Index 0 is Expense and index 1 is Income.
            d.opType[0]->setChecked(true);
            pick(d.cmbPayee, QStringLiteral("Electric Inc"));
            pick(d.cmbCategory, QStringLiteral("Bills:Electricity"));
            d.cmdAccept->click();
            // In Add mode a save leaves the dialog open, so the same script can read the fields
            // after they were reset.
            after << (d.isVisible() ? "open" : "closed") << dialogModeWord(d.Tag) << d.txtAmount->text() << d.cmbPayee->currentText()
                  << d.cmbCategory->currentText() << d.txtDate->date().toString(Qt::ISODate)
                  << (d.opType[0]->isChecked() ? "Expense" : "?");
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(after, (QStringList{"open", "ADD", "", "", "", "2026-03-10", "Expense"}));
        QCOMPARE(m_refreshes, 1);
        // Had nothing been added, this would be row 9 with its amount of -41, and the next
        // comparison would fail.
        const int added = int(num("SELECT MAX(TransactionID) FROM tblTransactions"));
        // Traced: the amount 12.50 becomes -12.5 as an expense; "newest", "R9" and payment type 4
        // come from row 9; payee 2, the category and the date come from the dialog; account 1 is
        // the current one; both status flags are 0.
        QCOMPARE(text(QStringLiteral("SELECT Amount || '|' || Description || '|' || Reference || '|' || PaymentID || '|' || "
                                     "PayeeID || '|' || CategoryID || '|' || AccountID || '|' || substr([Date],1,10) || '|' || "
                                     "BankChk || BankRec FROM tblTransactions WHERE TransactionID = %1").arg(added)),
                 QStringLiteral("-12.5|newest|R9|4|2|%1|1|2026-03-10|00").arg(m_electricity));

        QStringList shown;
        // Setting a script for the same class again replaces the first, so the reopened dialog is
        // only read and cancelled.
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            shown << d.txtAmount->text() << (d.opType[0]->isChecked() ? "Expense" : "Income")
                  << d.cmbPayee->currentText() << d.cmbCategory->currentText();
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Edit, added);
        // The stored -12.5 comes back as a positive 12.50, with its sign expressed by the Expense
        // button.
        QCOMPARE(shown, (QStringList{"12.50", "Expense", "Electric Inc", "Bills:Electricity"}));
    }

    // Editing rewrites the row in place, keeps its status, and closes.
    void editRewritesTheRow() {
        // The positive amount makes the dialog open as Income, and BankChk = 1, set on the next
        // line, must show up as status code 1.
        row(4, 1, 2, m_electricity, 30, "2026-02-03", "refund", "R4", 3);
        exec(QStringLiteral("UPDATE tblTransactions SET BankChk = 1 WHERE TransactionID = 4"));
        bool closed = false;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            // A failed check in here returns from the script before Save is clicked. `closed` then
            // stays false, and the test fails on that as well.
            QVERIFY(d.opType[1]->isChecked());
            QCOMPARE(d.statusCode(), 1);
            d.txtAmount->setText(QStringLiteral("31"));
            d.cmdAccept->click();
            // Unlike in Add mode, a successful save in Edit mode closes the dialog.
            closed = !d.isVisible();
        });
        m_dialogs->AutoFillDialog(DialogMode::Edit, 4);
        QVERIFY(closed);
        // One entry with the old id 4 shows that the row was updated and no second one added. The
        // "10" at the end is BankChk 1 and BankRec 0, as before the edit.
        QCOMPARE(text("SELECT group_concat(TransactionID || ':' || Amount || ':' || BankChk || BankRec) FROM tblTransactions"),
                 QStringLiteral("4:31.0:10"));
    }

    // Nothing to copy from: a payee whose only like row is a transfer.
    void transferOnlyPayeeHasNotEnoughInformation() {
        const int transferPayee = int(num("SELECT PayeeID FROM tblPayees WHERE Payee = 'Bank of UK'"));
        // The two sides of one transfer, each naming the other's id in its last argument. In
        // account 1 this payee has no other row.
        row(1, 1, transferPayee, 1, -50, "2026-02-01", "to savings", "", 6, 0, 2);
        row(2, 3, transferPayee, 1, 50, "2026-02-01", "to savings", "", 6, 0, 1);
        const QString before = ledger();
        bool open = false;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            d.txtAmount->setText(QStringLiteral("10"));
            d.opType[1]->setChecked(true);
            pick(d.cmbPayee, QStringLiteral("Bank of UK"));
            // With amount, type, payee and category all given, the save passes the field checks
            // and goes on to look for a row to copy, where it must stop.
            d.cmbCategory->setCurrentIndex(0);
            d.cmdAccept->click();
            open = d.isVisible();
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        QVERIFY(open);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Not enough information for Autofill Transactions"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
        QCOMPARE(ledger(), before);
        // A refused save must not cause the register to be rebuilt either.
        QCOMPARE(m_refreshes, 0);
    }

    // The four checks, each with its message and focus, and nothing written.
    void checks_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row names the one field left wrong, the message expected and the object name of the
        // control that must get the focus.
        QTest::newRow("no amount") << "amount" << "You need to enter a valid Amount" << "txtAmount";
        QTest::newRow("no type") << "type" << "You need to select either Expense or Income." << "opType";
        QTest::newRow("no payee") << "payee" << "You need to select a Payee" << "cmbPayee";
        QTest::newRow("no category") << "category" << "You need to select a Category/SubCategory" << "cmbCategory";
    }

    void checks() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Gives the dialog one payee with one category to offer, so that just the field under test
        // is at fault.
        row(1, 1, 2, m_bills, -40, "2026-01-03", "power", "", 3);
        const QString before = ledger();
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            d.txtAmount->setText(fault == "amount" ? QStringLiteral("abc") : QStringLiteral("5"));
            if (fault != "type") d.opType[0]->setChecked(true);
            if (fault != "payee") pick(d.cmbPayee, QStringLiteral("Electric Inc"));
            // With no payee chosen no category is picked either, yet the message expected is the
            // one about the payee, so that check has to come first.
            if (fault != "category" && fault != "payee") d.cmbCategory->setCurrentIndex(0);
            d.cmdAccept->click();
            // focusName() climbs from the focused widget to the first one with an object name of
            // its own. If the comparison fails, the Cancel click below is skipped and the modal
            // helper rejects the dialog.
            QCOMPARE(focusName(&d), focus);
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        // A count of exactly one shows that the save stops at the first fault and does not go on
        // to report others.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, message);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
        QCOMPARE(ledger(), before);
    }

    // A write that fails is reported as an error, not as a lack of
    // information; nothing is stored and the entry stays.
    void failedWriteIsAnError() {
        row(1, 1, 2, m_bills, -40, "2026-01-03", "power", "", 3);
        // Created after the row above, because from here on every insert into the table is aborted
        // with this text.
        exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON tblTransactions BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const QString before = ledger();
        QString kept;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            d.txtAmount->setText(QStringLiteral("5.00"));
            d.opType[0]->setChecked(true);
            pick(d.cmbPayee, QStringLiteral("Electric Inc"));
            d.cmbCategory->setCurrentIndex(0);
            d.cmdAccept->click();
            // Read between the failed save and Cancel, to show that the dialog is still open with
            // what was entered.
            kept = d.txtAmount->text() + "|" + d.cmbPayee->currentText() + "|" + (d.isVisible() ? "open" : "closed");
            d.cmdCancel->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        QCOMPARE(m_boxes->count(), 1);
        // The title tells the two outcomes apart: a failed write has this one, while a refused
        // entry has "Save Warning".
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        QVERIFY(m_boxes->last().text.contains(QStringLiteral("disk is full")));
        QCOMPARE(kept, QStringLiteral("5.00|Electric Inc|open"));
        QCOMPARE(ledger(), before);
    }

    // More Details hands the amount and the date to the full transaction
    // dialog; the full dialog's auto-fill button hands them back.
    void moreDetailsAndBack() {
        row(1, 1, 2, m_bills, -40, "2026-01-03", "power", "", 3);
        QStringList full, back;
        // The quick dialog is shown twice and both times gets the same script, so this counter
        // tells the first showing from the return.
        int autoShows = 0;
        DialogScripts s;
        s.on<FrmAccountAuto>([&](FrmAccountAuto& d) {
            if (++autoShows == 1) {
                d.txtAmount->setText(QStringLiteral("7.25"));
                d.txtDate->setDate(QDate(2026, 3, 2));
                d.cmdFull->click();
            } else {
                back << dialogModeWord(d.Tag) << d.txtAmount->text() << d.txtDate->date().toString(Qt::ISODate);
                d.cmdCancel->click();
            }
        });
        s.on<cv::FrmAccountTrans>([&](cv::FrmAccountTrans& t) {
            full << dialogModeWord(t.Tag) << t.txtAmount->text() << t.txtDate->date().toString(Qt::ISODate);
            // Changed from 7.25, so the amount seen on return must have come from the full dialog
            // and cannot be left over from the first showing. The date is not touched and must
            // come back unchanged.
            t.txtAmount->setText(QStringLiteral("8.00"));
            t.cmdAutoFill->click();
        });
        m_dialogs->AutoFillDialog(DialogMode::Add, 0);
        QCOMPARE(full, (QStringList{"ADD", "7.25", "2026-03-02"}));
        QCOMPARE(back, (QStringList{"ADD", "8.00", "2026-03-02"}));
        // The quick dialog appears twice in the list, so it was shown modally anew after the full
        // dialog.
        QCOMPARE(s.shown, (QStringList{"cv::FrmAccountAuto", "cv::FrmAccountTrans", "cv::FrmAccountAuto"}));
        // The count is still that of the one row written at the start: handing over between the
        // dialogs stores nothing.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
    }

    // ---- multi-transaction change

    // Three rows of mixed sign (one with split items) and a transfer, under
    // each type: the rows and their items take the sign; the transfer keeps its own.
    void typeSetsTheSign_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // Expense makes an amount negative, Income makes it positive, and Reverse flips it. Row 2
        // starts at -20, so it stays -20 under Expense and becomes 20 under the other two. Rows 4
        // and 5 are split items of row 3 and follow its sign: 12 and 18 become -12 and -18 when 30
        // becomes -30.
        QTest::newRow("Expense") << "Expense" << "1:-10.0 2:-20.0 3:-30.0 4:-12.0 5:-18.0 6:-40.0 7:40.0";
        QTest::newRow("Reverse") << "Reverse" << "1:-10.0 2:20.0 3:-30.0 4:-12.0 5:-18.0 6:-40.0 7:40.0";
        QTest::newRow("Income") << "Income" << "1:10.0 2:20.0 3:30.0 4:12.0 5:18.0 6:-40.0 7:40.0";
    }

    void typeSetsTheSign() {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        row(1, 1, 2, m_bills, 10, "2026-01-03", "a", "", 3);
        row(2, 1, 2, m_bills, -20, "2026-01-04", "b", "", 3);
        row(3, 1, 2, m_bills, 30, "2026-01-05", "c", "", 3);
        row(4, 1, 2, m_electricity, 12, "2026-01-05", "c1", "", 3, 3);
        row(5, 1, 2, m_electricity, 18, "2026-01-05", "c2", "", 3, 3);
        // Rows 6 and 7 are the two sides of a transfer between accounts 1 and 3, so their opposite
        // signs must survive every type.
        row(6, 1, 8, 1, -40, "2026-01-06", "t", "", 6, 0, 7);
        row(7, 3, 8, 1, 40, "2026-01-06", "t", "", 6, 0, 6);
        DialogScripts s;
        s.on<FrmAccountTransMulti>([&](FrmAccountTransMulti& d) {
            pick(d.cmbType, type);
            d.cmdAccept->click();
        });
        // The split items 4 and 5 and the far side 7 are not in the selection. Any change to the
        // items must come through their parent, row 3.
        m_dialogs->MultiChangeDialog({1, 2, 3, 6});
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(text("SELECT group_concat(TransactionID || ':' || Amount, ' ') FROM (SELECT * FROM tblTransactions ORDER BY TransactionID)"),
                 expected);
        // Rows 1 to 6 were written to account 1 and row 7 to account 3, so 6 means that the
        // account box, which was left alone, moved nothing.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = 1"), 6.0); // nothing moved
    }

    // A status alone sets the flags of the rows and their split items and
    // moves nothing; another account moves the rows with their split items.
    void statusAndAccount_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expected");
        // In the last two digits Cleared is "10", BankChk alone, and Reconciled is "11", both
        // flags. Row 3 is not selected but changes with row 2, whose split item it is; row 4 is
        // neither and keeps "00".
        QTest::newRow("Cleared alone") << "Cleared" << "" << "1:10.0@1/2/10 2:-20.0@1/2/10 3:12.0@1/2/10 4:5.0@1/2/00";
        QTest::newRow("Reconciled alone") << "Reconciled" << "" << "1:10.0@1/2/11 2:-20.0@1/2/11 3:12.0@1/2/11 4:5.0@1/2/00";
        QTest::newRow("another account") << "" << "Savings Account" << "1:10.0@3/2/00 2:-20.0@3/2/00 3:12.0@3/2/00 4:5.0@1/2/00";
    }

    void statusAndAccount() {
        QFETCH(QString, status);
        QFETCH(QString, account);
        QFETCH(QString, expected);
        row(1, 1, 2, m_bills, 10, "2026-01-03", "a", "", 3);
        row(2, 1, 2, m_bills, -20, "2026-01-04", "b", "", 3);
        row(3, 1, 2, m_electricity, 12, "2026-01-04", "b1", "", 3, 2);
        row(4, 1, 2, m_bills, 5, "2026-01-05", "not selected", "", 3);
        bool preselected = false;
        DialogScripts s;
        s.on<FrmAccountTransMulti>([&](FrmAccountTransMulti& d) {
            // The dialog must open on the current account with no status and no type chosen, so
            // that saving applies just what the user then picks. The result is kept in a variable
            // and tested after the dialog has closed.
            preselected = d.cmbAccount->currentText() == QLatin1String("Sample Bank Account")
                          && !d.opPayment[0]->isChecked() && !d.opPayment[1]->isChecked()
                          && !d.opPayment[2]->isChecked() && d.cmbType->currentIndex() < 0;
            // The status button is found by its label, the same word that the data row gives.
            for (QRadioButton* b : d.opPayment)
                if (b->text() == status) b->setChecked(true);
            // Without an account in the data row the box keeps its preselected one, which is what
            // "alone" means in the row names.
            if (!account.isEmpty()) pick(d.cmbAccount, account);
            d.cmdAccept->click();
        });
        m_dialogs->MultiChangeDialog({1, 2});
        QVERIFY(preselected);
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(ledger(), expected);
    }

    // The six checks, each with its message and focus, and nothing written.
    void multiChecks_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The first word selects the faulty entry made in multiChecks(); the last is the control
        // that must end up with the focus.
        QTest::newRow("nothing chosen") << "nothing" << "You need to select at least one from Type, Payment Type, Account, Payee or Category" << "cmbPayment";
        QTest::newRow("payment type of 101") << "payment" << "Payment Type must be less than 100 characters long" << "cmbPayment";
        QTest::newRow("payee of 101") << "payee" << "Payee must be less than 100 characters long" << "cmbPayee";
        QTest::newRow("category of 101") << "category" << "Category must be less than 100 characters long" << "cmbCategory";
        QTest::newRow("sub category of 101") << "sub" << "Sub Category must be less than 100 characters long" << "cmbSubCategory";
        QTest::newRow("sub category alone") << "subAlone" << "You need to enter a Category" << "cmbCategory";
    }

    void multiChecks() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        row(1, 1, 2, m_bills, 10, "2026-01-03", "a", "", 3);
        const QString before = ledger();
        // The sum of the rows in the three name tables. Typed names could be stored there as new
        // entries, so the ledger alone would not show that a refused save wrote something.
        const double names = num("SELECT (SELECT COUNT(*) FROM tblPayees) + (SELECT COUNT(*) FROM tblPayments) + (SELECT COUNT(*) FROM tblCategory)");
        const QString l101(101, QLatin1Char('x'));
        bool open = false;
        DialogScripts s;
        s.on<FrmAccountTransMulti>([&](FrmAccountTransMulti& d) {
            // The account is preselected and would count as a choice, so it has to be cleared for
            // nothing to be chosen.
            if (fault == "nothing") d.cmbAccount->setCurrentIndex(-1);
            if (fault == "payment") typeInto(d.cmbPayment, l101);
            if (fault == "payee") typeInto(d.cmbPayee, l101);
            if (fault == "category") typeInto(d.cmbCategory, l101);
            if (fault == "sub") {
                // A valid category is needed here, or the save would complain about the category
                // before it got to the long sub-category.
                pick(d.cmbCategory, QStringLiteral("Bills"));
                typeInto(d.cmbSubCategory, l101);
            }
            if (fault == "subAlone") typeInto(d.cmbSubCategory, QStringLiteral("Stray"));
            d.cmdAccept->click();
            open = d.isVisible();
            QCOMPARE(focusName(&d), focus);
            d.cmdCancel->click();
        });
        m_dialogs->MultiChangeDialog({1});
        QVERIFY(open);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, message);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
        QCOMPARE(ledger(), before);
        // The same sum as before the dialog, so neither the long names nor the stray sub-category
        // were stored.
        QCOMPARE(num("SELECT (SELECT COUNT(*) FROM tblPayees) + (SELECT COUNT(*) FROM tblPayments) + (SELECT COUNT(*) FROM tblCategory)"), names);
    }

    // A write that fails on the third row changes nothing: the rows before
    // it and the payee typed anew go back; the error is reported.
    void failedChangeMidwayChangesNothing() {
        row(1, 1, 2, m_bills, 10, "2026-01-03", "a", "", 3);
        row(2, 1, 2, m_bills, -20, "2026-01-04", "b", "", 3);
        row(3, 1, 2, m_bills, 30, "2026-01-05", "c", "", 3);
        // The trigger fires for row 3 only, so rows 1 and 2 can already have been updated when the
        // change fails.
        exec(QStringLiteral("CREATE TRIGGER stuck BEFORE UPDATE ON tblTransactions WHEN OLD.TransactionID = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const QString before = ledger();
        QString kept;
        DialogScripts s;
        s.on<FrmAccountTransMulti>([&](FrmAccountTransMulti& d) {
            pick(d.cmbType, QStringLiteral("Expense"));
            // This payee does not exist yet, so the save has to add it as well, and that insert
            // must be undone together with the row updates.
            typeInto(d.cmbPayee, QStringLiteral("Brand New Payee"));
            d.cmdAccept->click();
            kept = d.cmbPayee->currentText() + "|" + (d.isVisible() ? "open" : "closed");
            d.cmdCancel->click();
        });
        m_dialogs->MultiChangeDialog({1, 2, 3});
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(kept, QStringLiteral("Brand New Payee|open"));
        // Under Expense row 1 would have gone from 10 to -10. The unchanged snapshot shows that
        // such updates were rolled back.
        QCOMPARE(ledger(), before);
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayees WHERE Payee = 'Brand New Payee'"), 0.0);
        // No override cursor may be left in place, so a busy cursor set for the change has to be
        // restored on the error path too.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Delete asks once for all rows; a failure midway deletes nothing; Yes
    // deletes the rows with their split items and the other side of a transfer.
    void deleteAllOrNothing() {
        // Row 2 is a split item of row 1, rows 3 and 4 are the two sides of a transfer, and row 5
        // has no tie to the others and must survive.
        row(1, 1, 2, m_bills, 10, "2026-01-03", "a", "", 3);
        row(2, 1, 2, m_electricity, 4, "2026-01-03", "a1", "", 3, 1);
        row(3, 1, 8, 1, -40, "2026-01-06", "t", "", 6, 0, 4);
        row(4, 3, 8, 1, 40, "2026-01-06", "t", "", 6, 0, 3);
        row(5, 1, 2, m_bills, 5, "2026-01-07", "kept", "", 3);
        // Row 4 is not selected; it is reached only as the other side of row 3. The failure
        // therefore strikes inside the group of rows that one selected row brings along.
        exec(QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON tblTransactions WHEN OLD.TransactionID = 4 "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const QString before = ledger();
        bool closed = false;
        DialogScripts s;
        s.on<FrmAccountTransMulti>([&](FrmAccountTransMulti& d) {
            d.cmdDelete->click();
            // Unlike a failed save, a failed delete closes the dialog. The script does not click
            // Cancel, so `closed` reflects what the Delete button itself did.
            closed = !d.isVisible();
        });
        // The answer must be queued before the dialog opens, because the question comes up inside
        // the blocking call below.
        m_boxes->answer(cv::vbYes);
        m_dialogs->MultiChangeDialog({1, 3});
        QVERIFY(closed);
        // The question counts the 2 selected rows, not the 4 that would go with the split item and
        // the other side of the transfer.
        QCOMPARE(m_boxes->boxes().first().text, QStringLiteral("Do you wish to delete these 2 items?"));
        QCOMPARE(m_boxes->boxes().first().title, QStringLiteral("Delete Items?"));
        // Two boxes appear in this run: the question is the first and the error the last.
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(ledger(), before);

        exec(QStringLiteral("DROP TRIGGER stuck"));
        // Emptied so that the count below covers the second run only. The script from the first
        // run is still set and clicks Delete again.
        m_boxes->clear();
        m_boxes->answer(cv::vbYes);
        m_dialogs->MultiChangeDialog({1, 3});
        // A single box, the question, means that this time no error followed it.
        QCOMPARE(m_boxes->count(), 1);
        // Selecting rows 1 and 3 also removed split item 2 and the far side 4, which leaves row 5.
        QCOMPARE(text("SELECT group_concat(TransactionID) FROM tblTransactions"), QStringLiteral("5"));

        m_boxes->clear();
        m_boxes->answer(cv::vbNo);
        // With one row selected, the question and its title use the singular. The answer No must
        // leave the row in the table.
        m_dialogs->MultiChangeDialog({5});
        QCOMPARE(m_boxes->last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Delete Item?"));
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
    }
};

// The dialogs need a QApplication, which this macro creates before it runs the test class.
QTEST_MAIN(TestQuickEntry)
#include "test_quickentry.moc"
