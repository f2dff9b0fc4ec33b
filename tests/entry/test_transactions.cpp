// The transaction dialog, its transfers, the split items dialog and the
// currency dialog, driven offscreen on a real data file.
#include <QtTest>

#include <functional>
#include <memory>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmAllocate.h"
#include "entry/FrmCurrency.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cv::DialogMode;
using cv::FrmAccountTrans;
using cv::FrmAllocate;
using cv::FrmCurrency;

namespace {

// Finds the entry by its whole text; MatchFixedString ignores case. QVERIFY2 returns from this
// function alone, so after a miss the test is marked failed but the caller's next line still runs,
// with the combo unchanged.
void pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text, Qt::MatchFixedString);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

// Routes each modal dialog to the script for its kind; a dialog without a
// script is left open (and so rejected by the modal helper).
struct Scripts {
    // An empty function means that no script was given for that kind of dialog. The hook reads
    // these members when a dialog opens, so a test may assign a new script between two dialogs.
    std::function<void(FrmAccountTrans&)> trans;
    std::function<void(FrmAllocate&)> allocate;
    std::function<void(FrmCurrency&)> currency;
    Scripts() {
        // The lambda keeps a pointer to this object, so the object must outlive every dialog
        // shown. Tests declare it before their dialogs, which are then destroyed first.
        cv::setModalHook([this](QDialog& d) {
            // Scripts can nest: a button clicked in the trans script may open a split or currency
            // dialog, whose own script then runs to its end before that click returns.
            if (auto* t = qobject_cast<FrmAccountTrans*>(&d)) { if (trans) trans(*t); }
            else if (auto* a = qobject_cast<FrmAllocate*>(&d)) { if (allocate) allocate(*a); }
            else if (auto* c = qobject_cast<FrmCurrency*>(&d)) { if (currency) currency(*c); }
        });
    }
    // Replaces the hook with an empty one, because the installed lambda points into the object
    // that is being destroyed.
    ~Scripts() { cv::setModalHook({}); }
};

// Asks the window for its focus widget, not the application, so the answer does not depend on the
// window being active. A focused child counts too, such as the line edit inside a date box.
bool hasFocus(QWidget* w) {
    QWidget* f = w->window()->focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// The name of the dialog's control that has the keyboard focus.
QString focusName(QWidget* window) {
    // Climbs from the focused widget to the nearest one with a name of its own. Qt's internal
    // children have names starting with "qt_" and are passed over, so focus in the date box's
    // inner line edit is reported as "txtDate". Nothing focused gives an empty string.
    for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QString();
}

// Makes a dialog shown through the modal hook the active window, so that
// typed keys and Tab reach it as they reach a user's dialog.
bool activate(QWidget& w) {
    // Activation is only a request to the window system. The wait runs the event loop until it has
    // taken effect, and returns false when it times out.
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Every row of a query, its columns joined by "|", for before/after checks.
QStringList rowsOf(const QString& sql) {
    // The list follows the order of the query, so callers that compare two snapshots give an ORDER
    // BY on the key. A query without rows gives an empty list.
    QStringList out;
    cv::db::RecordsetPtr rs = cv::db::Recordset::open(sql, cv::DataConnection());
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Fields(i).Value().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each starts on a
// fresh data file with no recorded messages. showModal returns only when its dialog has closed;
// therefore scripts act and check while it is open, and hand values out through captured locals. A
// failed check inside a script leaves only the script, and the modal helper then rejects the open
// dialog.
class TestTransactions : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Takes the place of the message boxes: it records each one and gives the answer set
    // beforehand. A new one for each test makes the count start at zero.
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;
    // Lives for the whole run, unlike the two members above, so init clears its recorded requests
    // to let a test compare the complete list.
    std::unique_ptr<cvtest::LocalQuoteServer> m_server;

    // Counts come back as double too. QCOMPARE wants the same type on both sides, hence literals
    // such as 1.0 and 2.0 in the tests.
    double num(const QString& sql) { return m_file->number(sql); }
    QString text(const QString& sql) { return m_file->text(sql); }
    void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

    // A valid expense entry: 10.00 paid by Cash to Gas R US for Credit.
    void fillValid(FrmAccountTrans& d) {
        // The amount is typed without a sign; choosing Expense is what makes it negative when
        // saved. Date and account stay as the dialog has set them, which for a new entry means
        // account 1.
        pick(d.cmbType, QStringLiteral("Expense"));
        d.txtAmount->setText(QStringLiteral("10.00"));
        pick(d.cmbPayment, QStringLiteral("Cash"));
        pick(d.cmbPayee, QStringLiteral("Gas R US"));
        pick(d.cmbCategory, QStringLiteral("Credit"));
    }
    // A transfer of the amount from the current account to "Euro Account".
    void fillTransfer(FrmAccountTrans& d, const QString& amount) {
        // The paying account is not chosen here: it is the one the dialog starts with, taken from
        // CurrentAccountID. The amount is typed unsigned, and Debit is the category of the paying
        // side only.
        pick(d.cmbType, QStringLiteral("Transfer"));
        d.txtAmount->setText(amount);
        pick(d.cmbPayment, QStringLiteral("Online"));
        pick(d.cmbCategory, QStringLiteral("Debit"));
        pick(d.cmbAccountTo, QStringLiteral("Euro Account"));
    }
    void pointRateSource(const QString& path) {
        // Points the rate lookup at the local server. The word CURRENCY in the path is replaced by
        // the pair of codes, so "/fx?s=CURRENCY=X" is requested as "/fx?s=GBPEUR=X" for pounds to
        // euros.
        exec(QStringLiteral("UPDATE tblStockData SET URL = '%1' WHERE DataID = 1").arg(m_server->base() + path));
    }

private slots:
    void initTestCase() {
        // Fixes the order of day and month and the number format, so that results do not depend on
        // the machine's settings.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // These globals are set once for the run and init does not restore them. A test that
        // changes one has to put it back itself.
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        cv::mod::InvestmentDecimals = 4;
        m_server = std::make_unique<cvtest::LocalQuoteServer>();
        // A failure in initTestCase makes Qt Test skip all the tests, so none runs without its
        // server.
        QVERIFY(m_server->listening());
    }

    void init() {
        // Set again for every test because typedDate switches to the US locale for some of its
        // rows.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Must come before the first exec, since the statements below run on the data file that
        // this fixture provides.
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        // Account 1 keeps pounds; a euro account and a second pound account.
        exec(QStringLiteral("UPDATE tblAccounts SET CurrencyId = (SELECT CurrencyID FROM tblCurrency WHERE Currency = 'GBP') WHERE AccountID = 1"));
        // The ids 2 and 3 are given explicitly because the tests look up rows by AccountID: 2 is
        // the euro side of a transfer, 3 the side in pounds.
        exec(QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
                            "VALUES (2,'Euro Account','',1,1,0,(SELECT CurrencyID FROM tblCurrency WHERE Currency = 'EUR'),'',0)"));
        exec(QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
                            "VALUES (3,'Savings Account','',1,1,0,(SELECT CurrencyID FROM tblCurrency WHERE Currency = 'GBP'),'',0)"));
        // Empties the table so that counts and queries without a WHERE see only the rows of the
        // test itself. Payees, payment types and categories of the fixture stay, which is why
        // tests on those tables compare with a count taken beforehand.
        exec(QStringLiteral("DELETE FROM tblTransactions"));
        // New dialogs start on this account, and fillTransfer relies on it for the paying side.
        cv::mod::CurrentAccountID = 1;
        cv::mod::DefaultTransactionStatus = 0;
        m_server->clearRequests();
        // Drops the link that an earlier test may have set. The callback in
        // expenseIsStoredNegativeAndCleared refers to a local counter that no longer exists once
        // that test has returned.
        cv::setEntryRegisterLink(this, {});
    }

    void cleanup() {
        // Released in the reverse order of init; the server stays for the next test.
        m_boxes.reset();
        m_file.reset();
    }

    void validation_data() {
        // The fault is a keyword that validation() turns into one spoiled field. The focus column
        // holds the object name of the control that must have the keyboard after the refusal.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // "Nothing" is an empty amount box here, not a typed zero.
        QTest::newRow("transfer of nothing") << "transferZero" << "You need to enter a valid Amount, as this is a Transfer" << "txtAmount";
        QTest::newRow("no type") << "noType" << "You need to select a Type" << "cmbType";
        QTest::newRow("no payment type") << "noPayment" << "You need to enter a Payment Type" << "cmbPayment";
        QTest::newRow("payment type of 101") << "longPayment" << "Payment Type must be less than 100 characters long" << "cmbPayment";
        QTest::newRow("no account") << "noAccount" << "You need to select an Account / Transfer From" << "cmbAccount";
        QTest::newRow("no payee") << "noPayee" << "You need to select a Payee" << "cmbPayee";
        QTest::newRow("payee of 101") << "longPayee" << "Payee must be less than 100 characters long" << "cmbPayee";
        QTest::newRow("no category") << "noCategory" << "You need to enter a Category" << "cmbCategory";
        QTest::newRow("category of 101") << "longCategory" << "Category must be less than 100 characters long" << "cmbCategory";
        QTest::newRow("sub category of 101") << "longSub" << "Sub Category must be less than 100 characters long" << "cmbSubCategory";
        QTest::newRow("no account to") << "noAccountTo" << "You need to select an Account / Transfer To" << "cmbAccountTo";
        // For this fault the keyboard is expected in the type box, not in either of the account
        // boxes.
        QTest::newRow("same account") << "sameAccount" << "You can not transfer to the same Account" << "cmbType";
        QTest::newRow("amount no number") << "badAmount" << "Please enter a valid value for Amount" << "txtAmount";
    }

    void validation() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QString l101(101, QLatin1Char('x'));
        // A save can create payees, payment types and categories on its way to the transaction. A
        // refused save must therefore leave all four tables at the size they have now.
        const double rows = num("SELECT COUNT(*) FROM tblTransactions");
        const double payees = num("SELECT COUNT(*) FROM tblPayees");
        const double payments = num("SELECT COUNT(*) FROM tblPayments");
        const double categories = num("SELECT COUNT(*) FROM tblCategory");
        // Starts as false, so the check after showModal also fails if the script never got as far
        // as the Save click.
        bool stillOpen = false;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            // Each case starts from a complete entry, a transfer or an expense, and spoils one
            // field. That way exactly one message can be expected.
            if (fault == "transferZero" || fault == "noAccountTo" || fault == "sameAccount") {
                fillTransfer(d, fault == "transferZero" ? QString() : QStringLiteral("5.00"));
                if (fault == "noAccountTo") d.cmbAccountTo->setCurrentIndex(-1);
                // This is the name of account 1, the account the transfer already comes from.
                if (fault == "sameAccount") pick(d.cmbAccountTo, QStringLiteral("Sample Bank Account"));
            } else {
                fillValid(d);
                if (fault == "noType") d.cmbType->setCurrentIndex(-1);
                // An editable combo can hold text that belongs to no list entry, so both the
                // selected entry and the text are cleared.
                if (fault == "noPayment") { d.cmbPayment->setCurrentIndex(-1); d.cmbPayment->setEditText(QString()); }
                if (fault == "longPayment") d.cmbPayment->setEditText(l101);
                if (fault == "noAccount") d.cmbAccount->setCurrentIndex(-1);
                if (fault == "noPayee") { d.cmbPayee->setCurrentIndex(-1); d.cmbPayee->setEditText(QString()); }
                if (fault == "longPayee") d.cmbPayee->setEditText(l101);
                if (fault == "noCategory") { d.cmbCategory->setCurrentIndex(-1); d.cmbCategory->setEditText(QString()); }
                if (fault == "longCategory") d.cmbCategory->setEditText(l101);
                if (fault == "longSub") d.cmbSubCategory->setEditText(l101);
                // The text begins with digits on purpose: it has to be refused as a whole and not
                // be read as 12.
                if (fault == "badAmount") d.txtAmount->setText(QStringLiteral("12x"));
            }
            d.cmdAccept->click();
            // Has to be read before Cancel, since the dialog is closed by the time showModal
            // returns.
            stillOpen = d.isVisible();
            // The lookup goes by object name; a name that matches no child gives null, which the
            // next line catches before it is used.
            QWidget* expected = d.findChild<QWidget*>(focus);
            QVERIFY(expected);
            QVERIFY2(hasFocus(expected), qPrintable(focus));
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        // The mode is given before the dialog is shown. In Add mode a successful save leaves the
        // dialog open for another entry, in Edit mode it closes it.
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QVERIFY(stillOpen);
        // Exactly one box means that checking stops at the first fault, and that Cancel asks
        // nothing.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, message);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
        // The enum value is cast because the recorded style is an int and QCOMPARE does not
        // convert.
        QCOMPARE(m_boxes->last().style, int(cv::vbInformation));
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), rows);
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayees"), payees);
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayments"), payments);
        QCOMPARE(num("SELECT COUNT(*) FROM tblCategory"), categories);
    }

    // An expense of 25.50, cleared: stored as -25.5 with the flags 1/0; the
    // dialog stays open for the next entry and the register is refreshed.
    void expenseIsStoredNegativeAndCleared() {
        int refreshed = 0;
        cv::EntryRegisterLink link;
        // The callback counts in a local of this test; init replaces the link before the next test
        // starts.
        link.refreshRegister = [&] { ++refreshed; };
        cv::setEntryRegisterLink(this, link);
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            // Must come first, because it writes 10.00 into the amount that the next line
            // overwrites.
            fillValid(d);
            d.txtAmount->setText(QStringLiteral("25.50"));
            d.txtReference->setText(QStringLiteral("R-1"));
            d.txtDescription->setPlainText(QStringLiteral("Petrol"));
            // Button 1 stands for cleared and is stored as BankChk 1 and BankRec 0; button 2 goes
            // with BankRec, as the edit test shows.
            d.opPayment[1]->setChecked(true);
            d.cmdAccept->click();
            QVERIFY(d.isVisible());
            // After the save the dialog is ready for a new entry: still in Add mode, with an empty
            // amount, and with Delete disabled as no stored row is loaded.
            QCOMPARE(d.Tag, DialogMode::Add);
            QCOMPARE(d.txtAmount->text(), QString());
            QVERIFY(!d.cmdDelete->isEnabled());
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(m_boxes->count(), 0);
        // One row shows that Cancel after a completed save neither adds to it nor takes it back.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
        QCOMPARE(num("SELECT Amount FROM tblTransactions"), -25.5);
        QCOMPARE(num("SELECT BankChk FROM tblTransactions"), 1.0);
        QCOMPARE(num("SELECT BankRec FROM tblTransactions"), 0.0);
        QCOMPARE(num("SELECT AccountID FROM tblTransactions"), 1.0);
        QCOMPARE(text("SELECT p.Payee FROM tblTransactions t INNER JOIN tblPayees p ON t.PayeeID = p.PayeeID"), QStringLiteral("Gas R US"));
        QCOMPARE(text("SELECT Reference FROM tblTransactions"), QStringLiteral("R-1"));
        QCOMPARE(text("SELECT Description FROM tblTransactions"), QStringLiteral("Petrol"));
        // One save gives exactly one refresh; neither opening the dialog nor Cancel adds another.
        QCOMPARE(refreshed, 1);
        // The account's balance follows.
        cv::clsCorvanta data;
        QCOMPARE(data.GetBalanceByAccount(1, QString(), QString()), -25.5);
    }

    // Editing the row shows it and closes on save; income keeps the sign.
    void editShowsTheRowAndClosesOnSave() {
        cv::clsCorvanta data;
        const int payee = data.SetPayee(QStringLiteral("Acme Company"));
        // The row is written through the data class, without the dialog. The 2 after the account
        // is the status, shown as button 2 and stored in BankRec; the last argument is the
        // category, where 1 appears as Credit and 2 as Debit.
        const int id = data.AddTransaction(-12.5, QStringLiteral("ref"), QStringLiteral("desc"), QStringLiteral("2026-03-01"),
                                           1, 2, 2, payee, 1);
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            // The type is derived from the sign of the stored amount: -12.5 appears as Expense
            // with 12.50 in the box, without the minus and with two decimals.
            QCOMPARE(d.cmbType->currentText(), QStringLiteral("Expense"));
            QCOMPARE(d.txtAmount->text(), QStringLiteral("12.50"));
            QCOMPARE(d.cmbPayee->currentText(), QStringLiteral("Acme Company"));
            QCOMPARE(d.cmbCategory->currentText(), QStringLiteral("Credit"));
            QCOMPARE(d.txtDate->date(), QDate(2026, 3, 1));
            QVERIFY(d.opPayment[2]->isChecked());
            QCOMPARE(d.lblCurrency->text(), QStringLiteral("GBP"));
            QVERIFY(d.cmdDelete->isEnabled());
            // Only the type changes. The same 12.50 is now saved as +12.5 in the same row, so the
            // row count stays 1.
            pick(d.cmbType, QStringLiteral("Income"));
            QCOMPARE(d.lblAccount->text(), QStringLiteral("Accounts"));
            d.cmdAccept->click();
            // In Edit mode a successful save closes the dialog, so this script needs no Cancel.
            QVERIFY(!d.isVisible());
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Edit;
        // Names the row to load and, like Tag, has to be set before showModal.
        dialog.mRegisterTransID = id;
        dialog.showModal();
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
        QCOMPARE(num(QStringLiteral("SELECT Amount FROM tblTransactions WHERE TransactionID = %1").arg(id)), 12.5);
        QCOMPARE(num(QStringLiteral("SELECT BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id)), 1.0);
    }

    // A payee typed anew is created once, whatever its case.
    void typedPayeeIsCreatedOnce() {
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            fillValid(d);
            // The list choice is cleared first, so that the payee comes from the typed text alone.
            d.cmbPayee->setCurrentIndex(-1);
            d.cmbPayee->setEditText(QStringLiteral("Corner Shop"));
            d.cmbPayment->setCurrentIndex(-1);
            d.cmbPayment->setEditText(QStringLiteral("Gift Card"));
            d.cmdAccept->click();
            // The first save has emptied the entry, so all of it is filled again before the second
            // payee is typed.
            fillValid(d);
            d.cmbPayee->setCurrentIndex(-1);
            // Differs from the stored "Corner Shop" only in case and must lead to the same payee
            // id, not to a second row.
            d.cmbPayee->setEditText(QStringLiteral("CORNER shop"));
            d.cmdAccept->click();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 2.0);
        // The name is spelled in a third way here. A second payee that differed only in case would
        // be counted as well, so 1 rules out a duplicate.
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayees WHERE Payee = 'corner shop'"), 1.0);
        QCOMPARE(num("SELECT COUNT(DISTINCT PayeeID) FROM tblTransactions"), 1.0);
        QCOMPARE(num("SELECT MIN(PayeeID) FROM tblTransactions"),
                 num("SELECT PayeeID FROM tblPayees WHERE Payee = 'Corner Shop'"));
        // The new payment type was used by the first entry only; the second was paid by Cash.
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayments WHERE Payment = 'Gift Card'"), 1.0);
    }

    // A transfer between currencies at a downloaded rate of 1.2: -33.33
    // and +40.00, paired through TransferID.
    void transferConvertsAtDownloadedRate() {
        pointRateSource(QStringLiteral("/fx?s=CURRENCY=X"));
        // The reply is one comma-separated line, of which the second field is the rate: 1.2 euros
        // for a pound.
        m_server->set(QStringLiteral("/fx?s=GBPEUR=X"), "\"GBPEUR=X\",1.2,\"6/14/2024\",\"10:00am\"");
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            fillTransfer(d, QStringLiteral("33.33"));
            QCOMPARE(d.lblAccount->text(), QStringLiteral("From"));
            QCOMPARE(d.lblPayee->text(), QStringLiteral("To"));
            // Choosing Transfer swaps the payee box for the account box. isVisibleTo asks about
            // the box itself, relative to the dialog.
            QVERIFY(!d.cmbPayee->isVisibleTo(&d));
            QVERIFY(d.cmbAccountTo->isVisibleTo(&d));
            QVERIFY(!d.cmdAutoFill->isEnabled());
            d.cmdAccept->click();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(m_boxes->count(), 0);
        // One request, with the paying currency first and the receiving currency second. Swapped
        // codes would ask for the opposite rate.
        QCOMPARE(m_server->requests(), QStringList{QStringLiteral("/fx?s=GBPEUR=X")});
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 2.0);
        // The ids are found through the accounts, so the test does not depend on which of the two
        // rows is written first.
        const double paying = num("SELECT TransactionID FROM tblTransactions WHERE AccountID = 1");
        const double receiving = num("SELECT TransactionID FROM tblTransactions WHERE AccountID = 2");
        // QCOMPARE allows doubles a tiny relative difference, so a decimal such as 33.33 can be
        // compared directly. Against 0.0 only an exact zero passes.
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 1"), -33.33);
        // 33.33 times 1.2 is 39.996, which is stored rounded to two decimals as 40.00.
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 2"), 40.0);
        // Each row holds the id of the other one, which lets the dialog find the partner from
        // either side.
        QCOMPARE(num("SELECT TransferID FROM tblTransactions WHERE AccountID = 1"), receiving);
        QCOMPARE(num("SELECT TransferID FROM tblTransactions WHERE AccountID = 2"), paying);
        QCOMPARE(text("SELECT c.Category FROM tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID WHERE t.AccountID = 1"), QStringLiteral("Debit"));
        // The category typed belongs to the paying row; the receiving row gets the opposite one,
        // so Debit here gives Credit there.
        QCOMPARE(text("SELECT c.Category FROM tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID WHERE t.AccountID = 2"), QStringLiteral("Credit"));
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions t INNER JOIN tblPayees p ON t.PayeeID = p.PayeeID WHERE p.Payee = 'Transfer'"), 2.0);

        // Edited from the receiving side: no download, the paying row keeps its amount.
        m_server->clearRequests();
        // The same Scripts object serves the second dialog; the hook picks up the new function
        // when that dialog opens.
        s.trans = [&](FrmAccountTrans& d) {
            QCOMPARE(d.cmbType->currentText(), QStringLiteral("Transfer"));
            // The row opened decides the direction shown: its own account is in the first box and
            // its partner's in the second, although the money went the other way.
            QCOMPARE(d.cmbAccount->currentText(), QStringLiteral("Euro Account"));
            QCOMPARE(d.cmbAccountTo->currentText(), QStringLiteral("Sample Bank Account"));
            QCOMPARE(d.txtAmount->text(), QStringLiteral("40.00"));
            d.txtAmount->setText(QStringLiteral("41.00"));
            d.cmdAccept->click();
        };
        FrmAccountTrans edit;
        edit.Tag = DialogMode::Edit;
        edit.mRegisterTransID = int(receiving);
        edit.showModal();
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 2"), 41.0);
        // Had the paying side been recomputed from 41.00 at 1.2, it would now be -34.17. The
        // untouched -33.33 and the empty request list show that an edit does not convert again.
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 1"), -33.33);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 2.0);
    }

    // A failed download says so and asks for the amount received in the
    // conversion dialog; closing that dialog saves the amount unconverted.
    void failedRateDownloadShowsTheConversionDialog_data() {
        QTest::addColumn<bool>("absent");
        // Both rows must end in the same message: a path for which this test has set no reply, and
        // an address where no server listens.
        QTest::newRow("server refuses") << false;
        QTest::newRow("no server") << true;
    }
    void failedRateDownloadShowsTheConversionDialog() {
        QFETCH(bool, absent);
        if (absent)
            exec(QStringLiteral("UPDATE tblStockData SET URL = '%1' WHERE DataID = 1")
                     .arg(cvtest::absentServerBase() + QStringLiteral("/fx?s=CURRENCY")));
        else
            pointRateSource(QStringLiteral("/down?s=CURRENCY"));
        // Counts the conversion dialogs, one for each save. The first is closed without an amount,
        // the second is given one.
        int shown = 0;
        Scripts s;
        s.currency = [&](FrmCurrency& c) {
            ++shown;
            // The dialog is filled from the receiving side's view: its own currency is the euro,
            // while the foreign currency and amount are what the paying account gives.
            QCOMPARE(c.lblCurrency->text(), QStringLiteral("EUR"));
            QCOMPARE(c.cmbCurrency->currentText(), QStringLiteral("British Pound (GBP)"));
            QCOMPARE(c.txtAmountCurrency->text(), QStringLiteral("33.33"));
            if (shown == 1) {
                // Closing without an amount does not stop the transfer: the receiving row is
                // stored with the unconverted 33.33.
                c.cmdClose->click();
            } else {
                // This is the amount received, typed by hand, and it is stored as it stands. No
                // rate is needed for it.
                c.txtAmount->setText(QStringLiteral("39.50"));
                c.cmdAccept->click();
            }
        };
        s.trans = [&](FrmAccountTrans& d) {
            fillTransfer(d, QStringLiteral("33.33"));
            pick(d.cmbAccount, QStringLiteral("Sample Bank Account"));
            d.cmdAccept->click();
            // Handles the events still queued after the nested dialog has closed, so that they
            // cannot disturb the entry filled in next.
            QCoreApplication::processEvents();
            fillTransfer(d, QStringLiteral("33.33"));
            d.cmdAccept->click();
            QCoreApplication::processEvents();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        // Each of the two saves fails to download once, which gives one message and one conversion
        // dialog apiece.
        QCOMPARE(shown, 2);
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Download Currency"));
        // Both paying rows keep -33.33 whatever happened in the conversion dialog. Only the
        // receiving rows differ: 33.33 after Close and 39.5 after Accept.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = 1 AND Amount = -33.33"), 2.0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = 2 AND Amount = 33.33"), 1.0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = 2 AND Amount = 39.5"), 1.0);
    }

    // In one currency no rate is asked for; both sides take the amount.
    void transferInOneCurrency() {
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            fillTransfer(d, QStringLiteral("50"));
            // Replaces the euro account that fillTransfer chose with account 3, which is in pounds
            // like account 1.
            pick(d.cmbAccountTo, QStringLiteral("Savings Account"));
            d.cmdAccept->click();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 1"), -50.0);
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AccountID = 3"), 50.0);
    }

    // A write that fails is reported; nothing of the transfer is kept and
    // the entry stays as typed.
    void failedWriteKeepsTheEntry() {
        // The trigger refuses rows for account 3, the receiving side here, but not the paying row
        // of account 1. A transfer that was written without a transaction around it could leave
        // that one row behind.
        exec(QStringLiteral("CREATE TRIGGER no_euro BEFORE INSERT ON tblTransactions WHEN NEW.AccountID = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const double payees = num("SELECT COUNT(*) FROM tblPayees");
        bool open = false;
        QString amount, payment;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            fillTransfer(d, QStringLiteral("20.00"));
            pick(d.cmbAccountTo, QStringLiteral("Savings Account"));
            d.cmbPayment->setCurrentIndex(-1);
            // This payment type is not in the list, so the save would have to create it. It
            // belongs to the same unit of work and must disappear with the failed transfer.
            d.cmbPayment->setEditText(QStringLiteral("Standing Order"));
            d.cmdAccept->click();
            // What the user still sees is copied out before Cancel and checked once the dialog has
            // closed.
            open = d.isVisible();
            amount = d.txtAmount->text();
            payment = d.cmbPayment->currentText();
            // Zero means that the dialog holds no stored row, so it has not kept the id of a row
            // that was taken back.
            QCOMPARE(d.editTransID(), 0);
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        // No row id is given with Edit here, so the entry is typed into an empty dialog and saved
        // as a new one.
        dialog.Tag = DialogMode::Edit;
        dialog.showModal();
        QVERIFY(open);
        QCOMPARE(amount, QStringLiteral("20.00"));
        QCOMPARE(payment, QStringLiteral("Standing Order"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        // Only part of the text is compared, since the message may hold more than the words raised
        // by the trigger.
        QVERIFY(m_boxes->last().text.contains(QStringLiteral("disk is full")));
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 0.0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayments WHERE Payment = 'Standing Order'"), 0.0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblPayees"), payees);
    }

    // Split items of -30 and -20 make the parent -50.
    void splitItemsMakeTheParentsAmount() {
        QString shown;
        QColor restColour;
        Scripts s;
        s.allocate = [&](FrmAllocate& a) {
            // The amount box proposes what is still to be split: -50 at first, -20 after an item
            // of -30, and 0 after another of -20.
            QCOMPARE(a.txtAmount->text(), QStringLiteral("-50.00"));
            // Taken while the box shows -50.00 and compared with red after the dialog has closed.
            restColour = a.txtAmount->palette().color(QPalette::Text);
            pick(a.cmbCategory, QStringLiteral("Debit"));
            a.txtAmount->setText(QStringLiteral("-30"));
            a.cmdAccept->click();
            QCOMPARE(a.lvAllocated->count(), 1);
            QCOMPARE(a.txtAmount->text(), QStringLiteral("-20.00"));
            // The amount is left alone this time, so the proposed rest of -20.00 becomes the
            // second item.
            pick(a.cmbCategory, QStringLiteral("Debit"));
            a.txtDescription->setText(QStringLiteral(" second "));
            a.cmdAccept->click();
            QCOMPARE(a.lvAllocated->count(), 2);
            // List items are counted from 1, so item(2) is the second one. Its description has
            // lost the blanks typed around it.
            QCOMPARE(a.lvAllocated->item(2)->subItem(1), QStringLiteral("second"));
            QCOMPARE(a.lvAllocated->item(2)->subItem(3), QStringLiteral("-20.00"));
            QCOMPARE(a.txtAmount->text(), QStringLiteral("0.00"));
            // With nothing left to split, closing asks no question; compare splitCloseCheck, where
            // a rest remains.
            a.cmdCancel->click();
            QVERIFY(!a.isVisible());
        };
        s.trans = [&](FrmAccountTrans& d) {
            fillValid(d);
            // The payee is removed to make the save fail that has to come before the split items
            // can open.
            d.cmbPayee->setCurrentIndex(-1);
            d.cmbPayee->setEditText(QString());
            d.txtAmount->setText(QStringLiteral("50"));
            d.cmdAllocate->click(); // saving first stops at the payee
            QCOMPARE(m_boxes->last().text, QStringLiteral("You need to select a Payee"));
            pick(d.cmbPayee, QStringLiteral("Gas R US"));
            // The refused click on Allocate is not forgotten: this Save goes on to the split items
            // by itself. Their script runs inside this click, so the amount read on the next line
            // is the one after they have closed.
            d.cmdAccept->click(); // saves, then opens the split items
            shown = d.txtAmount->text();
            QCoreApplication::processEvents(); // the return to the dialog does not refill it
            QCOMPARE(d.txtAmount->text(), shown);
            // The dialog was opened in Add mode but now holds the saved parent, so the Save that
            // follows updates that row and adds none.
            QVERIFY(d.editTransID() != 0);
            d.cmdAccept->click();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(restColour, QColor(255, 0, 0));
        QCOMPARE(shown, QStringLiteral("50.00"));
        // AllocatedItem is 0 in an ordinary or parent row and holds the parent's id in a split
        // item. Totals over both kinds would count the money twice.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem = 0"), 1.0);
        const double parent = num("SELECT TransactionID FROM tblTransactions WHERE AllocatedItem = 0");
        QCOMPARE(num("SELECT Amount FROM tblTransactions WHERE AllocatedItem = 0"), -50.0);
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem = %1").arg(parent)), 2.0);
        QCOMPARE(num(QStringLiteral("SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = %1").arg(parent)), -50.0);
    }

    // Closing the split items with a rest asks; No keeps the dialog open.
    void splitCloseCheck() {
        cv::clsCorvanta data;
        const int id = data.AddTransaction(-40, QString(), QString(), QStringLiteral("2026-03-01"), 1, 0, 2, 1, 2);
        // An id of 0 asks for a new split item. With -10 of the parent's -40 used, -30 remains,
        // and that rest is what makes closing ask.
        int item = 0;
        data.UpdateAllocatedItem(item, 2, QStringLiteral("part"), -10, id);
        bool openAfterNo = false;
        Scripts s;
        s.allocate = [&](FrmAllocate& a) {
            QCOMPARE(a.txtAmount->text(), QStringLiteral("-30.00"));
            // The answer has to be set before the click, because the question is asked and
            // answered while click() is running.
            m_boxes->answer(cv::vbNo);
            a.cmdCancel->click();
            openAfterNo = a.isVisible();
            m_boxes->answer(cv::vbYes);
            a.cmdCancel->click();
        };
        FrmAllocate dialog;
        // The parent's -40 is handed over as 40 and -1; together with the stored item of -10 the
        // box then shows -30.00.
        dialog.SetTransactionInfo(id, QStringLiteral("GBP"), 40, -1, QStringLiteral("TRANSACTION"));
        dialog.showModal();
        QVERIFY(openAfterNo);
        // Two clicks give two questions: the No did not close the dialog, and the second click
        // asked again.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Exit Allocate Items?"));
        QCOMPARE(m_boxes->last().text, QStringLiteral("Allocated items do not match total amount. Do you want to update the total amount?"));
    }

    // Deleting a transfer removes both rows; No deletes nothing.
    void deletingATransferRemovesBoth() {
        cv::clsCorvanta data;
        const int payee = data.SetPayee(QStringLiteral("Transfer"));
        const int first = data.AddTransaction(-20, QString(), QString(), QStringLiteral("2026-03-01"), 1, 0, 2, payee, 2);
        // The last argument is the id of the paying row, which ties this row to it as the other
        // half of the transfer.
        data.AddTransaction(20, QString(), QString(), QStringLiteral("2026-03-01"), 3, 0, 2, payee, 1, 0, first);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 2.0);
        Scripts s;
        // There is no Cancel here. After No the dialog is still open when the script ends, and the
        // modal helper rejects it.
        s.trans = [&](FrmAccountTrans& d) { d.cmdDelete->click(); };
        FrmAccountTrans keep;
        keep.Tag = DialogMode::Edit;
        keep.mRegisterTransID = first;
        // Set before showModal because the question comes up inside it, when the script clicks
        // Delete.
        m_boxes->answer(cv::vbNo);
        keep.showModal();
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 2.0);

        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Edit;
        dialog.mRegisterTransID = first;
        m_boxes->answer(cv::vbYes);
        dialog.showModal();
        QCOMPARE(m_boxes->last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Delete Item?"));
        // Only the paying row was opened, but its partner in account 3 has to go as well.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 0.0);
    }

    // The currency dialog divides a foreign amount by the rate; Accept writes
    // the account's amount back into the transaction dialog.
    void currencyDialogConverts() {
        pointRateSource(QStringLiteral("/fx?s=CURRENCY=X"));
        m_server->set(QStringLiteral("/fx?s=GBPEUR=X"), "\"GBPEUR=X\",1.25,\"6/14/2024\",\"10:00am\"");
        QString back;
        Scripts s;
        s.currency = [&](FrmCurrency& c) {
            QCOMPARE(c.lblCurrency->text(), QStringLiteral("GBP"));
            // Clicked once with nothing chosen: the only effect is the message, and the dialog
            // stays usable.
            c.cmdCurrency->click();
            QCOMPARE(m_boxes->last().text, QStringLiteral("Please select a Currency, and an Amount"));
            pick(c.cmbCurrency, QStringLiteral("Euro (EUR)"));
            c.txtAmountCurrency->setText(QStringLiteral("12.50"));
            c.cmdCurrency->click();
            // The rate gives euros for a pound, so euros are divided by it: 12.50 / 1.25 = 10. A
            // transfer out of pounds multiplies by the same kind of rate. This box shows four
            // decimals, while the transaction dialog shows the result as 10.00.
            QCOMPARE(c.txtAmount->text(), QStringLiteral("10.0000"));
            c.cmdAccept->click();
        };
        s.trans = [&](FrmAccountTrans& d) {
            pick(d.cmbPayee, QStringLiteral("Gas R US"));
            // The currency dialog opens, runs its script and closes within this click, so the
            // amount written back can be read on the next line.
            d.cmdCurrencyLookup->click();
            back = d.txtAmount->text();
            // The entry survived the return from the currency dialog.
            QCOMPARE(d.cmbPayee->currentText(), QStringLiteral("Gas R US"));
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(back, QStringLiteral("10.00"));
    }

    // A whole date typed over the selected date box is saved as typed, in
    // the user's order of day and month; an impossible one is refused in
    // the box and by Save, and nothing is written.
    void typedDate_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("US Feb 28") << "en_US" << "2/28/2026" << QDate(2026, 2, 28);
        QTest::newRow("US Feb 31") << "en_US" << "2/31/2026" << QDate();
        QTest::newRow("GB 28 Feb") << "en_GB" << "28/02/2026" << QDate(2026, 2, 28);
        // Day and month are both possible months here. Read in the US order this would be 12 May,
        // so the row shows that the locale decides.
        QTest::newRow("GB 5 Dec") << "en_GB" << "5/12/2025" << QDate(2025, 12, 5);
        QTest::newRow("GB 31 Feb") << "en_GB" << "31/02/2026" << QDate();
    }

    void typedDate() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // Set before the dialog is created, so that its date box is built for this order of day
        // and month.
        cv::setTestLocale(QLocale(locale));
        QString leftFor, boxText;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            // Typed keys and Tab need an active window; tests that only click buttons or set texts
            // do without this.
            QVERIFY(activate(d));
            // Starts from a date unlike any of the typed ones, so a part of it left standing would
            // show in the result.
            d.txtDate->setDate(QDate(2026, 12, 15));
            fillValid(d);
            // Focus arrives as if by Tab, which has the old date selected, so that the typed one
            // replaces it.
            d.txtDate->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(d.txtDate, typed);
            QTest::keyClick(d.txtDate, Qt::Key_Tab);
            // Noted before Save, because a refused save moves the focus itself and would hide
            // whether the box had let Tab pass.
            leftFor = focusName(&d);
            // Reads the raw text of the inner line edit. date() can only return a real date and
            // could not show that "2/31/2026" is still there as typed.
            boxText = d.txtDate->findChild<QLineEdit*>()->text();
            d.cmdAccept->click();
            if (!expected.isValid()) QVERIFY(hasFocus(d.txtDate));
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        if (expected.isValid()) {
            QCOMPARE(leftFor, QStringLiteral("txtAmount"));
            QCOMPARE(m_boxes->count(), 0);
            QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
            cv::clsCorvanta data;
            // Reads the stored value back as a date and not as text, so the comparison does not
            // depend on a format.
            cv::db::RecordsetPtr rs = data.GetTransaction(int(num("SELECT TransactionID FROM tblTransactions")));
            QVERIFY(rs && !rs->Eof());
            QCOMPARE(rs->value(QStringLiteral("Date")).toDate(), expected);
        } else {
            QCOMPARE(leftFor, QStringLiteral("txtDate"));
            QCOMPARE(boxText, typed);
            // Leaving the box with an impossible date only holds the focus back; the one message
            // comes from Save.
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text, QStringLiteral("You need to enter a valid Date"));
            QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
            QCOMPARE(m_boxes->last().style, int(cv::vbInformation));
            QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 0.0);
        }
    }

    // Tab goes through the fields as they stand and on to the status and
    // the buttons; the description takes no tab characters; Shift+Tab goes back.
    void keyboardReachesEveryControl() {
        QStringList forward, chainBack;
        QString description;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            QVERIFY(activate(d));
            d.txtDate->setFocus(Qt::TabFocusReason);
            // The loop ends when Tab comes round to the date again. The limit of 30 is above the
            // 19 stops expected and ends the test if the round never closes.
            for (int i = 0; i < 30; ++i) {
                forward << focusName(&d);
                // Text is typed just before Tab is pressed in this box. If the box took Tab as a
                // character, the description would end in one and the focus would not move on.
                if (focusName(&d) == QLatin1String("txtDescription")) QTest::keyClicks(d.txtDescription, QStringLiteral("Petrol"));
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                if (focusName(&d) == QLatin1String("txtDate")) break;
            }
            description = d.txtDescription->toPlainText();
            // Starts at the first status button, so that two steps back must reach the description
            // and then the reference, and the description lets Shift+Tab out too.
            d.opPayment[0]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
            chainBack << focusName(&d);
            QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
            chainBack << focusName(&d);
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        // The status buttons appear only once in the list, so Tab treats the group as a single
        // stop.
        QCOMPARE(forward, (QStringList{"txtDate", "txtAmount", "cmbType", "cmbPayment", "cmbAccount", "cmbPayee",
                                       "cmbCategory", "cmbSubCategory", "txtReference", "txtDescription",
                                       "opPayment", "cmdAccept", "cmdCancel", "cmdNew", "cmdAllocate",
                                       "cmdAddSchedule", "cmdAutoFill", "cmdCurrencyLookup", "cmdHelp"}));
        QCOMPARE(description, QStringLiteral("Petrol"));
        QCOMPARE(chainBack, (QStringList{"txtDescription", "txtReference"}));
    }

    // The next entry starts where a new dialog starts: after Save in mode
    // ADD (by Enter in the last field or by the button) and after Add New
    // the keyboard is in the first field again, the date is kept, and the
    // next date and amount typed land in the date and the amount.
    void nextEntryStartsAtTheFirstField_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the sub-category saves") << "enter";
        QTest::newRow("Save clicked") << "save";
        QTest::newRow("Add New clicked") << "new";
    }
    void nextEntryStartsAtTheFirstField() {
        QFETCH(QString, how);
        // Add New clears the entry without storing it, so only the other two ways leave a row in
        // the table.
        const bool saves = how == QLatin1String("enter") || how == QLatin1String("save");
        QString opened, afterwards, amount;
        QDate kept, typed;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            QVERIFY(activate(d));
            opened = focusName(&d);
            d.txtDate->setDate(QDate(2026, 3, 14));
            fillValid(d);
            // The entry ends with a sub-category typed in its box.
            d.cmbSubCategory->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(d.cmbSubCategory->lineEdit(), QStringLiteral("Fuel"));
            // Enter works through the dialog's default button, which is Save here. The other two
            // ways use real mouse events instead of click(), so that the button can take the focus
            // as it does for a user before the dialog moves it back.
            if (how == QLatin1String("enter")) QTest::keyClick(d.cmbSubCategory->lineEdit(), Qt::Key_Return);
            else if (how == QLatin1String("save")) QTest::mouseClick(d.cmdAccept, Qt::LeftButton);
            else QTest::mouseClick(d.cmdNew, Qt::LeftButton);
            afterwards = focusName(&d);
            // Read before anything more is typed: the date of the saved entry has to be proposed
            // for the next one.
            kept = d.txtDate->date();
            // Typed on, as the user goes on typing.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15/01/2026"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7.25"));
            typed = d.txtDate->date();
            amount = d.txtAmount->text();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(opened, QStringLiteral("txtDate"));
        QCOMPARE(afterwards, opened);
        QCOMPARE(kept, QDate(2026, 3, 14));
        QCOMPARE(typed, QDate(2026, 1, 15));
        QCOMPARE(amount, QStringLiteral("7.25"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), saves ? 1.0 : 0.0);
        // The literal is written month first whatever the locale. The row must carry 14 March, the
        // date at the time of saving, and not the 15 January typed afterwards for an entry that
        // was cancelled.
        if (saves) QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions WHERE [Date] = #3/14/2026#"), 1.0);
    }

    // A name typed into a box is completed from its list; Backspace takes
    // the proposed rest away and leaves what was typed (it must not be
    // completed again at once). While the description has the focus Save
    // is not the default button, so Enter makes a new line there.
    void typedNamesCompleteAndBackspaceKeepsTheTyping() {
        QString completed, afterBackspace, description;
        // The starting values are the opposite of what is expected, so the checks fail if the
        // script does not reach the assignments.
        bool defaultInDescription = true, defaultAfterwards = false;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            QVERIFY(activate(d));
            d.cmbPayee->setFocus(Qt::TabFocusReason);
            // The keys go through the line edit one at a time, because completion reacts to
            // typing. "Gas" is enough to propose "Gas R US".
            QTest::keyClicks(d.cmbPayee->lineEdit(), QStringLiteral("Gas"));
            completed = d.cmbPayee->currentText();
            // Removes only the proposed " R US". Were the text completed again at once, Backspace
            // could never get rid of a proposal.
            QTest::keyClick(d.cmbPayee->lineEdit(), Qt::Key_Backspace);
            afterBackspace = d.cmbPayee->currentText();
            d.txtDescription->setFocus(Qt::TabFocusReason);
            defaultInDescription = d.cmdAccept->isDefault();
            QTest::keyClicks(d.txtDescription, QStringLiteral("Tank"));
            // With Save as the default button, Enter could store the entry from here; the new line
            // in the text and the empty table at the end show that it does not.
            QTest::keyClick(d.txtDescription, Qt::Key_Return);
            QTest::keyClicks(d.txtDescription, QStringLiteral("full"));
            description = d.txtDescription->toPlainText();
            d.txtReference->setFocus(Qt::TabFocusReason);
            // Leaving the description must make Save the default again, or Enter would no longer
            // save from the other fields.
            defaultAfterwards = d.cmdAccept->isDefault();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(completed, QStringLiteral("Gas R US"));
        QCOMPARE(afterBackspace, QStringLiteral("Gas"));
        QVERIFY(!defaultInDescription);
        QCOMPARE(description, QStringLiteral("Tank\nfull"));
        QVERIFY(defaultAfterwards);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 0.0);
    }

    // Letters typed into the amount stay in sight on leaving the box and
    // are refused by Save; a number typed afterwards is saved.
    void lettersInTheAmountAreRefused() {
        QString afterLeaving, afterNumber, focusAfterRefusal;
        // Values that no count can have, so a script that stops early cannot pass by accident.
        int boxesAfterRefusal = -1;
        double rowsAfterRefusal = -1;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            QVERIFY(activate(d));
            fillValid(d);
            // Takes out the 10.00 of fillValid, so that the letters stand alone in the box.
            d.txtAmount->clear();
            d.txtAmount->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(d.txtAmount, QStringLiteral("ten"));
            QTest::keyClick(d.txtAmount, Qt::Key_Tab);
            // Leaving the box formats a number, as 12.5 becomes 12.50 further down, but must leave
            // text that is no number as it is.
            afterLeaving = d.txtAmount->text();
            d.cmdAccept->click();
            // Recorded between the two saves, because the totals at the end no longer show what
            // the refusal alone did.
            boxesAfterRefusal = m_boxes->count();
            rowsAfterRefusal = num("SELECT COUNT(*) FROM tblTransactions");
            focusAfterRefusal = focusName(&d);
            // Selects the refused letters so that the number replaces them and is not added to
            // them.
            QTest::keyClick(d.txtAmount, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.txtAmount, QStringLiteral("12.5"));
            QTest::keyClick(d.txtAmount, Qt::Key_Tab);
            afterNumber = d.txtAmount->text();
            d.cmdAccept->click();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(afterLeaving, QStringLiteral("ten"));
        QCOMPARE(boxesAfterRefusal, 1);
        QCOMPARE(m_boxes->boxes().at(0).text, QStringLiteral("Please enter a valid value for Amount"));
        QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("Save Warning"));
        QCOMPARE(rowsAfterRefusal, 0.0);
        QCOMPARE(focusAfterRefusal, QStringLiteral("txtAmount"));
        QCOMPARE(afterNumber, QStringLiteral("12.50"));
        // Still one box: the second save went through without a message.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 1.0);
        QCOMPARE(num("SELECT Amount FROM tblTransactions"), -12.5);
    }

    // The currency dialog writes no zero back for letters in its amount.
    void currencyDialogRefusesLetters() {
        QString back;
        Scripts s;
        s.currency = [&](FrmCurrency& c) {
            c.txtAmount->setText(QStringLiteral("abc"));
            // The refusal keeps the dialog open, so it is left by Close, which writes nothing
            // back.
            c.cmdAccept->click();
            QVERIFY(c.isVisible());
            c.cmdClose->click();
        };
        s.trans = [&](FrmAccountTrans& d) {
            // A known amount is put in first, so that a zero written back for the letters could
            // not go unnoticed.
            d.txtAmount->setText(QStringLiteral("7.00"));
            d.cmdCurrencyLookup->click();
            back = d.txtAmount->text();
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(back, QStringLiteral("7.00"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Please enter a valid value for Amount"));
    }

    // A split item whose write fails is reported; the parent, its items and
    // the categories are as they were, and the entry stays as typed.
    void splitWriteFailureKeepsTheData_data() {
        // The kind chooses the way through the test. TRANSACTION and EDIT both split a
        // transaction, EDIT by changing the item that is already there; SCHEDULE splits a
        // scheduled entry.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("trigger");
        // The condition lets parent rows pass and refuses only rows that carry a parent's id.
        QTest::newRow("new item") << "TRANSACTION"
            << "CREATE TRIGGER fail_split BEFORE INSERT ON tblTransactions WHEN NEW.AllocatedItem <> 0 "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
        // The item is written, then the parent's link: the second step fails.
        QTest::newRow("parent link") << "TRANSACTION"
            << "CREATE TRIGGER fail_split BEFORE UPDATE ON tblTransactions WHEN OLD.AllocatedItem = 0 "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
        // Changing an item updates its row, so this trigger watches updates of rows that have a
        // parent, where the row above watches the parent itself.
        QTest::newRow("changed item") << "EDIT"
            << "CREATE TRIGGER fail_split BEFORE UPDATE ON tblTransactions WHEN OLD.AllocatedItem <> 0 "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
        QTest::newRow("schedule item") << "SCHEDULE"
            << "CREATE TRIGGER fail_split BEFORE INSERT ON tblSchedule WHEN NEW.AllocatedItem <> 0 "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
    }

    void splitWriteFailureKeepsTheData() {
        QFETCH(QString, kind);
        QFETCH(QString, trigger);
        cv::clsCorvanta data;
        const bool schedule = kind == QLatin1String("SCHEDULE");
        int parent = 0, item = 0;
        if (schedule) {
            int payee = 1;
            // Takes a period that exists in the data file instead of relying on a fixed id.
            const int period = int(num("SELECT MIN(PeriodID) FROM tblPeriods"));
            parent = data.AddSchedule(1, 2, 1, payee, period, -40, QString(), QStringLiteral("rent"),
                                      QStringLiteral("2026-03-01"), 0, 0);
            data.UpdateAllocatedItemSchedule(item, 2, QStringLiteral("part"), -10, parent);
        } else {
            parent = data.AddTransaction(-40, QString(), QString(), QStringLiteral("2026-03-01"), 1, 0, 2, 1, 2);
            data.UpdateAllocatedItem(item, 2, QStringLiteral("part"), -10, parent);
        }
        // All columns are compared, so a changed link or amount in the parent is noticed too. The
        // order by key makes the two snapshots comparable line by line.
        const QString rowsSql = schedule
            ? QStringLiteral("SELECT * FROM tblSchedule ORDER BY ScheduleID")
            : QStringLiteral("SELECT * FROM tblTransactions ORDER BY TransactionID");
        const QStringList before = rowsOf(rowsSql);
        const QStringList categories = rowsOf(QStringLiteral("SELECT * FROM tblCategory ORDER BY CategoryID"));
        // The trigger comes last: earlier it would also hit the rows set up above, since the first
        // case refuses every new split item.
        exec(trigger);

        bool open = false;
        QString category, description, amount;
        int listed = -1;
        Scripts s;
        s.allocate = [&](FrmAllocate& a) {
            if (kind == QLatin1String("EDIT")) {
                // Selecting from code is followed by an explicit RowClick, which loads the item
                // for editing as a user's click would.
                a.lvAllocated->setSelectedItem(a.lvAllocated->item(1));
                a.RowClick();
            }
            a.cmbCategory->setCurrentIndex(-1);
            // A category that does not exist yet, so the save has to create it along with the
            // item. The comparison of tblCategory at the end shows that it was taken back.
            a.cmbCategory->setEditText(QStringLiteral("Holiday"));
            a.txtDescription->setText(QStringLiteral("deposit"));
            a.txtAmount->setText(QStringLiteral("-15"));
            a.cmdAccept->click();
            open = a.isVisible();
            category = a.cmbCategory->currentText();
            description = a.txtDescription->text();
            amount = a.txtAmount->text();
            listed = a.lvAllocated->count();
            // The -40 parent still has only its -10 item, so closing finds a rest and asks; Yes
            // lets the dialog close.
            m_boxes->answer(cv::vbYes);
            a.cmdCancel->click();
        };
        FrmAllocate dialog;
        dialog.SetTransactionInfo(parent, QStringLiteral("GBP"), 40, -1, schedule ? QStringLiteral("SCHEDULE")
                                                                                  : QStringLiteral("TRANSACTION"));
        dialog.showModal();
        QVERIFY(open);
        QCOMPARE(m_boxes->count(), 2); // the failure, then the question on closing
        QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("Error Occured"));
        QVERIFY(m_boxes->boxes().at(0).text.contains(QStringLiteral("disk is full")));
        QCOMPARE(m_boxes->boxes().at(0).style, int(cv::vbOKOnly | cv::vbExclamation));
        QCOMPARE(category, QStringLiteral("Holiday"));
        QCOMPARE(description, QStringLiteral("deposit"));
        // The box has formatted the -15 that was typed, but the value has survived the failed
        // write.
        QCOMPARE(amount, QStringLiteral("-15.00"));
        QCOMPARE(listed, 1);
        QCOMPARE(rowsOf(rowsSql), before);
        QCOMPARE(rowsOf(QStringLiteral("SELECT * FROM tblCategory ORDER BY CategoryID")), categories);
    }

    // A transaction the data file refuses to delete is reported; the row
    // stays, the dialog stays open on it and the hourglass is gone.
    void deleteFailureKeepsTheRowAndTheDialog() {
        cv::clsCorvanta data;
        const int id = data.AddTransaction(-40, QString(), QString(), QStringLiteral("2026-03-01"), 1, 0, 2, 1, 2);
        // Without a WHEN clause the trigger refuses the deletion of any row in the table.
        exec(QStringLiteral("CREATE TRIGGER keep_row BEFORE DELETE ON tblTransactions "
                            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        bool openAfterFailure = false;
        Scripts s;
        s.trans = [&](FrmAccountTrans& d) {
            m_boxes->answer(cv::vbYes);
            d.cmdDelete->click();
            // The dialog has to be open and also still hold the id of the row, so that the user
            // can try again.
            openAfterFailure = d.isVisible() && d.editTransID() == id;
            // A null override cursor means that the wait cursor was taken off on the failing path
            // as well; one left on the stack would stay over the whole application.
            QVERIFY(!QApplication::overrideCursor());
            d.cmdCancel->click();
        };
        FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Edit;
        dialog.mRegisterTransID = id;
        dialog.showModal();
        QVERIFY(openAfterFailure);
        QCOMPARE(m_boxes->count(), 2); // the question, then the failure
        QCOMPARE(m_boxes->boxes().at(0).text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
        QVERIFY(m_boxes->last().text.contains(QStringLiteral("database is locked")));
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE TransactionID = %1").arg(id)), 1.0);
    }

    // A split item that cannot be deleted is reported and stays.
    void splitDeleteFailureIsReported() {
        cv::clsCorvanta data;
        const int parent = data.AddTransaction(-40, QString(), QString(), QStringLiteral("2026-03-01"), 1, 0, 2, 1, 2);
        int item = 0;
        data.UpdateAllocatedItem(item, 2, QStringLiteral("part"), -10, parent);
        exec(QStringLiteral("CREATE TRIGGER keep_split BEFORE DELETE ON tblTransactions "
                            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        int listed = -1;
        Scripts s;
        s.allocate = [&](FrmAllocate& a) {
            a.lvAllocated->setSelectedItem(a.lvAllocated->item(1));
            a.RowClick();
            // Deleting a split item asks nothing first, so the first box recorded is already the
            // failure.
            a.cmdDelete->click();
            listed = a.lvAllocated->count();
            // Needed only for Cancel: the item that stayed leaves a rest of -30, and closing asks
            // about it.
            m_boxes->answer(cv::vbYes);
            a.cmdCancel->click();
        };
        FrmAllocate dialog;
        dialog.SetTransactionInfo(parent, QStringLiteral("GBP"), 40, -1, QStringLiteral("TRANSACTION"));
        dialog.showModal();
        QCOMPARE(m_boxes->count(), 2); // the failure, then the question on closing
        QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("Error Occured"));
        QVERIFY(m_boxes->boxes().at(0).text.contains(QStringLiteral("database is locked")));
        // The list must go on showing the item, in step with the row that is still in the table.
        QCOMPARE(listed, 1);
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem = %1").arg(parent)), 1.0);
    }

};

// Supplies main with an application object and runs the private slots. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included below the class, or the program
// would not link.
QTEST_MAIN(TestTransactions)
#include "test_transactions.moc"
