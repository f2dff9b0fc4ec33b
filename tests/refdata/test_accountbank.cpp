// The account and bank editors and the bank's web site, driven offscreen on
// a real encrypted data file.
#include <QtTest>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/BankCommands.h"
#include "refdata/FrmAccounts.h"
#include "refdata/FrmBanks.h"
#include "refdata/ReferenceDialogs.h"
#include "shell/RecordingDesktop.h"
#include "support/DataFileFixture.h"
#include "support/HelpKeyPress.h"
#include "support/ScriptedMessages.h"

using cv::FrmAccounts;
using cv::FrmBanks;
using cv::DialogMode;

namespace {

// Routes each modal dialog to the script for its kind; a dialog that its
// script leaves open is closed afterwards.
struct Scripts {
    // May stay empty: the hook tests it before the call and then just closes the dialog.
    std::function<void(FrmAccounts&)> account;
    std::function<void(FrmBanks&)> bank;
    // Set even when no bank script is given, so a test can tell that the window came up although
    // it closed itself. It is not reset by the hook; a test that opens two windows clears it in
    // between.
    bool bankShown = false;
    Scripts() {
        // The lambda keeps a pointer to this object and reads the two scripts afresh for each
        // dialog, so a test may replace a script between two calls. The object has to outlive the
        // modal calls, and the destructor clears the hook so that it cannot be called with a dead
        // pointer.
        cv::setModalHook([this](QDialog& d) {
            if (auto* a = qobject_cast<FrmAccounts*>(&d)) {
                if (account) account(*a);
            } else if (auto* b = qobject_cast<FrmBanks*>(&d)) {
                bankShown = true;
                if (bank) bank(*b);
            }
            // A dialog that a script has closed by a successful save is no longer visible and is
            // left alone; one that refused to save would otherwise stay open.
            if (d.isVisible()) d.reject();
        });
    }
    ~Scripts() { cv::setModalHook({}); }
};

// Works on the same connection as the dialogs, so rows and triggers made here take effect on their
// next statement.
void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

// An index of -1 means that no list entry is chosen; it gives a null string, which QCOMPARE treats
// as different from any id.
QString comboData(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentData().toString(); }

} // namespace

// Drives the editors through their public entry points, as the shell would: a script fills in the
// dialog and clicks its buttons, then the test reads the result back with SQL and looks at the
// recorded message boxes. Every test function gets a new data file and message recorder from
// init(), so rows and box counts do not carry over from one to the next.
class TestAccountBank : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Boxes add up over all dialogs of one test, so a test that checks the count twice calls
    // clear() in between.
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;

    double num(const QString& sql) { return m_file->number(sql); }
    QString text(const QString& sql) { return m_file->text(sql); }
    // Ids are looked up by currency code so that the tests do not depend on how the file numbers
    // its currencies.
    int currencyId(const char* code) {
        return int(num(QStringLiteral("SELECT CurrencyID FROM tblCurrency WHERE Currency = '%1'").arg(code)));
    }
    // A bank of 0 means that the account has none. The name is put between SQL quotes as it
    // stands, so it must not contain an apostrophe.
    int addAccount(const QString& name, int type, const char* currency, int bank = 0) {
        exec(QStringLiteral("INSERT INTO tblAccounts ([Account],AccountNo,AccountTypeID,BankID,OpeningBalance,"
                            "CurrencyId,Description,CloseAccount) VALUES ('%1','',%2,%3,0,%4,'',0)")
                 .arg(name)
                 .arg(type)
                 .arg(bank)
                 .arg(currencyId(currency)));
        // Relies on the row just inserted having the highest id.
        return int(num(QStringLiteral("SELECT MAX(AccountID) FROM tblAccounts")));
    }
    // The hook is in place just for this call, and the script has run by the time it returns. A
    // failing QCOMPARE or QVERIFY in a script returns from the script alone, so the body of the
    // test still goes on; the failure is recorded all the same.
    void openAccount(DialogMode mode, int id, const std::function<void(FrmAccounts&)>& script) {
        Scripts s;
        s.account = script;
        cv::refdata::ReferenceDialogs().AccountDialog(mode, id);
    }

private slots:
    // Locale and decimal separator are fixed here so that amounts such as "1,234.50" read the same
    // on every machine. The current account is module state that outlives a test, so it is put
    // back to none before each one.
    void init() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        cv::mod::CurrentAccountID = 0;
        cv::mod::CurrentAccountClosed = false;
    }
    // Released in the reverse order of init(), the data file last.
    void cleanup() {
        m_boxes.reset();
        m_file.reset();
    }

    // A new account takes group 1 and the locale's currency while the file
    // has no accounts, else the group and currency of the newest account.
    void addNewDefaults_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("withAccounts");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("group");
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom), de(QLocale::German, QLocale::Germany);
        QTest::newRow("en_GB, no accounts") << gb << false << "ADD" << "GBP" << 1;
        QTest::newRow("de_DE, no accounts") << de << false << "ADD" << "EUR" << 1;
        // Edit with account id 0 has nothing to edit; the dialog is expected to turn itself into
        // an Add with the same defaults.
        QTest::newRow("de_DE, EDIT without an account") << de << false << "EDIT" << "EUR" << 1;
        QTest::newRow("en_GB, newest account") << gb << true << "ADD" << "USD" << 5;
        // The German locale would suggest EUR, but once accounts exist the newest one decides,
        // hence USD.
        QTest::newRow("de_DE, newest account") << de << true << "ADD" << "USD" << 5;
    }
    void addNewDefaults() {
        QFETCH(QLocale, locale);
        QFETCH(bool, withAccounts);
        QFETCH(QString, tag);
        QFETCH(QString, currency);
        QFETCH(int, group);
        cv::setTestLocale(locale);
        if (withAccounts) {
            // The two accounts differ in both group and currency, so defaults taken from the wrong
            // one would show: 2 and JPY instead of 5 and USD.
            addAccount(QStringLiteral("Older"), 2, "JPY");
            addAccount(QStringLiteral("Newest"), 5, "USD", 3);
        }
        bool ran = false;
        openAccount(tag == QLatin1String("EDIT") ? DialogMode::Edit : DialogMode::Add, 0, [&](FrmAccounts& d) {
            ran = true;
            QCOMPARE(d.Tag, DialogMode::Add);
            QCOMPARE(d.txtAccount->text(), QString());
            QCOMPARE(comboData(d.cmbAccountType), QString::number(group));
            QCOMPARE(comboData(d.cmbCurrency), QString::number(currencyId(currency.toLatin1())));
            // The newest account is stored with BankID 3, yet the box starts empty: group and
            // currency are carried over, the bank is not.
            QCOMPARE(d.cmbBank->currentIndex(), -1);
            QCOMPARE(d.cmbBank->currentText(), QString());
            QCOMPARE(d.txtOpening->text(), QString());
            QVERIFY(!d.cmdDelete->isEnabled());
        });
        // The checks above sit in the script, so without this line the test would pass if the
        // dialog never appeared.
        QVERIFY(ran);
    }

    // Typed group and bank names are created and stored with the account;
    // the name is stored as typed and the opening balance as a number.
    void saveCreatesTypedGroupAndBank() {
        // The file may already hold groups, so the count is compared with the one before the save.
        const double groupsBefore = num("SELECT COUNT(*) FROM tblAccountType");
        openAccount(DialogMode::Add, 0, [&](FrmAccounts& d) {
            d.txtAccount->setText(QStringLiteral(" Pension "));
            d.cmbAccountType->setEditText(QStringLiteral("Pension Pots"));
            // The apostrophe would end an SQL string early if the name were not quoted or bound
            // correctly on its way to the file.
            d.cmbBank->setEditText(QStringLiteral("Lloyd's Bank"));
            d.txtOpening->setText(QStringLiteral("1,234.50"));
            d.cmdAccept->click();
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(num("SELECT COUNT(*) FROM tblAccountType"), groupsBefore + 1);
        // The inner joins give a row only when the typed group and bank exist and the account
        // points to both. At this stage the file holds this one account.
        const QString row = text("SELECT A.[Account] || '|' || T.AccountType || '|' || B.Bank || '|' || A.OpeningBalance"
                                 " FROM tblAccounts A JOIN tblAccountType T ON T.AccountTypeID = A.AccountTypeID"
                                 " JOIN tblBank B ON B.BankID = A.BankID");
        // The blanks around the name survive, and "1,234.50" comes back as 1234.5 because it was
        // stored as a number without its thousands separator.
        QCOMPARE(row, QStringLiteral(" Pension |Pension Pots|Lloyd's Bank|1234.5"));
        // An empty bank box stores no bank.
        openAccount(DialogMode::Add, 0, [&](FrmAccounts& d) {
            d.txtAccount->setText(QStringLiteral("Wallet"));
            d.cmdAccept->click();
        });
        QCOMPARE(num("SELECT BankID FROM tblAccounts WHERE [Account] = 'Wallet'"), 0.0);
        QCOMPARE(num("SELECT OpeningBalance FROM tblAccounts WHERE [Account] = 'Wallet'"), 0.0);
    }

    void saveRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        const QString warn = "Save Warning";
        QTest::newRow("empty name") << "" << "Bank Accounts" << "" << "You need to enter an Account" << warn << "txtAccount";
        // Together with the next row this shows that the reserved word is refused whatever its
        // case.
        QTest::newRow("none") << "none" << "Bank Accounts" << "" << "You can not select this as an Account" << warn << "txtAccount";
        QTest::newRow("NONE") << "NONE" << "Bank Accounts" << "" << "You can not select this as an Account" << warn << "txtAccount";
        QTest::newRow("no group") << "Savings" << "" << "" << "You need to enter an Account Group" << warn << "cmbAccountType";
        // One character above the limit; a name of exactly 100 is accepted in
        // namesAtTheLimitsAreTaken().
        QTest::newRow("group of 101") << "Savings" << QString(101, 'g') << ""
                                      << "Account Group must be less than 100 characters long" << warn << "cmbAccountType";
        QTest::newRow("bank of 101") << "Savings" << "Bank Accounts" << QString(101, 'b')
                                     << "Bank must be less than 100 characters long" << warn << "cmbBank";
        // " current " collides with the stored "Current", so the comparison ignores case and outer
        // blanks even though names are stored as typed.
        QTest::newRow("duplicate, other case, blanks") << " current " << "Bank Accounts" << "New Bank"
                                                       << "Account already exists" << "Duplicate Record" << "txtAccount";
    }
    void saveRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, bank);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        // The row the duplicate case collides with. It is added before the count is taken, so a
        // refused save must leave the count as it is.
        addAccount(QStringLiteral("Current"), 1, "GBP");
        const double before = num("SELECT COUNT(*) FROM tblAccounts");
        openAccount(DialogMode::Add, 0, [&](FrmAccounts& d) {
            d.activateWindow();
            d.txtAccount->setText(name);
            // setEditText() changes the text but not the current index, so the preselected group
            // is dropped first and the typed text is all that is left.
            d.cmbAccountType->setCurrentIndex(-1);
            d.cmbAccountType->setEditText(group);
            d.cmbBank->setEditText(bank);
            d.cmdAccept->click();
            QVERIFY(d.isVisible());
            // A refusal must not tidy up the input: even the blanks of " current " are still in
            // the box.
            QCOMPARE(d.txtAccount->text(), name);
            QCOMPARE(d.cmbBank->currentText(), bank);
            // Focus is compared for the warnings about a single field; the duplicate row is left
            // out of this check.
            if (title == QLatin1String("Save Warning")) {
                QWidget* f = d.focusWidget();
                QVERIFY(f);
                // The focus column holds object names, so the widgets of the dialog must carry
                // these names for the lookup to find them.
                QWidget* named = d.findChild<QWidget*>(focus);
                // Focus may lie in a child of the named widget, such as the line edit inside an
                // editable combo box, so an ancestor counts as well.
                QVERIFY(f == named || named->isAncestorOf(f));
            }
        });
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, message);
        QCOMPARE(m_boxes->last().title, title);
        QCOMPARE(m_boxes->last().style, 64);
        QCOMPARE(num("SELECT COUNT(*) FROM tblAccounts"), before);
        // A duplicate stops the save after the typed bank was made; it stays.
        if (title == QLatin1String("Duplicate Record"))
            QCOMPARE(num("SELECT COUNT(*) FROM tblBank WHERE Bank = 'New Bank'"), 1.0);
    }

    // "none " with a blank is a name like any other; exactly 100 characters too.
    void namesAtTheLimitsAreTaken() {
        openAccount(DialogMode::Add, 0, [&](FrmAccounts& d) {
            d.txtAccount->setText(QStringLiteral("none "));
            d.cmbAccountType->setEditText(QString(100, 'g'));
            d.cmbBank->setEditText(QString(100, 'b'));
            d.cmdAccept->click();
        });
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(text("SELECT T.AccountType FROM tblAccounts A JOIN tblAccountType T ON T.AccountTypeID = A.AccountTypeID"
                      " WHERE A.[Account] = 'none '"),
                 QString(100, 'g'));
    }

    // Saving the current account carries its closed flag to the register;
    // saving another account leaves the flag alone.
    void currentAccountClosedFollowsTheSave() {
        const int current = addAccount(QStringLiteral("Current"), 1, "GBP");
        const int other = addAccount(QStringLiteral("Other"), 1, "GBP");
        // Makes the first account the one open in the register; the dialog compares against this
        // id when it saves.
        cv::mod::CurrentAccountID = current;
        // Opens an existing account, sets its closed box and saves, so the three calls below
        // differ in just the id and the flag.
        auto save = [&](int id, bool closed) {
            openAccount(DialogMode::Edit, id, [&](FrmAccounts& d) {
                QVERIFY(d.cmdDelete->isEnabled());
                QCOMPARE(d.recordID(), id);
                d.chkClosed->setChecked(closed);
                d.cmdAccept->click();
                QVERIFY(!d.isVisible());
            });
        };
        save(current, true);
        QVERIFY(cv::mod::CurrentAccountClosed);
        QCOMPARE(num(QStringLiteral("SELECT CloseAccount FROM tblAccounts WHERE AccountID = %1").arg(current)), 1.0);
        // Saved as open while the flag is true: if the dialog did not compare ids, the flag would
        // drop to false here.
        save(other, false);
        QVERIFY(cv::mod::CurrentAccountClosed);
        save(current, false);
        QVERIFY(!cv::mod::CurrentAccountClosed);
        QCOMPARE(num(QStringLiteral("SELECT CloseAccount FROM tblAccounts WHERE AccountID = %1").arg(current)), 0.0);
        QCOMPARE(m_boxes->count(), 0);
    }

    // A write that fails is reported; the dialog stays with everything typed
    // and the file keeps what it had; the next Save goes through.
    void failingWriteKeepsDialogAndData() {
        const int id = addAccount(QStringLiteral("Current"), 1, "GBP");
        // SQLite's RAISE(ABORT) undoes the update and hands its text to the caller, which is how
        // "disk is full" gets into the message box.
        exec("CREATE TRIGGER fail_acc BEFORE UPDATE ON tblAccounts BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        openAccount(DialogMode::Edit, id, [&](FrmAccounts& d) {
            d.txtAccount->setText(QStringLiteral("Renamed"));
            d.txtOpening->setText(QStringLiteral("99.00"));
            d.cmdAccept->click();
            QVERIFY(d.isVisible());
            QCOMPARE(d.txtAccount->text(), QStringLiteral("Renamed"));
            QCOMPARE(d.txtOpening->text(), QStringLiteral("99.00"));
            // Checked while the dialog is still open, so the box belongs to the first click.
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
            QVERIFY2(m_boxes->last().text.contains("disk is full"), qPrintable(m_boxes->last().text));
            QCOMPARE(text(QStringLiteral("SELECT [Account] FROM tblAccounts WHERE AccountID = %1").arg(id)),
                     QStringLiteral("Current"));
            // The trigger goes while the dialog is still open, so the second click has to succeed
            // with the values kept from the first, with nothing typed again.
            exec("DROP TRIGGER fail_acc");
            d.cmdAccept->click();
            QVERIFY(!d.isVisible());
        });
        // SQLite joins a real number to text with its decimal point, so a balance of 99 reads
        // "99.0".
        QCOMPARE(text(QStringLiteral("SELECT [Account] || '|' || OpeningBalance FROM tblAccounts WHERE AccountID = %1")
                          .arg(id)),
                 QStringLiteral("Renamed|99.0"));
    }

    // A balance whose regional form is longer than the box's typing limit
    // is shown and saved whole; typing stops at 15 characters.
    void largeOpeningBalanceKeepsItsValue() {
        const int id = addAccount(QStringLiteral("Big"), 1, "GBP");
        exec(QStringLiteral("UPDATE tblAccounts SET OpeningBalance = 1234567890123.45 WHERE AccountID = %1").arg(id));
        openAccount(DialogMode::Edit, id, [&](FrmAccounts& d) {
            // The formatted text is 20 characters long, five more than can be typed. Were it cut
            // to 15, the untouched Save that follows would write back a different balance.
            QCOMPARE(d.txtOpening->text(), QStringLiteral("1,234,567,890,123.45"));
            d.cmdAccept->click();
        });
        QCOMPARE(num(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = %1").arg(id)),
                 1234567890123.45);
        openAccount(DialogMode::Add, 0, [&](FrmAccounts& d) {
            // Key presses go through the typing limit as a user's would: of the 20 digits the
            // first 15 stay.
            QTest::keyClicks(d.txtOpening, QStringLiteral("12345678901234567890"));
            QCOMPARE(d.txtOpening->text(), QStringLiteral("123456789012345"));
        });
    }

    // ---- the bank editor

    void newBankStartsWithAWebAddress() {
        Scripts s;
        s.bank = [&](FrmBanks& d) {
            QCOMPARE(d.Tag, DialogMode::Add);
            QCOMPARE(d.txtWeb->text(), QStringLiteral("http://www"));
            QVERIFY(!d.cmdDelete->isEnabled());
            d.txtBank->setText(QStringLiteral("Harbour Savings"));
            d.cmdAccept->click();
            QVERIFY(!d.isVisible());
        };
        cv::refdata::BankAdd();
        QVERIFY(s.bankShown);
        // The suggested start of an address is stored as it stands when the user leaves it
        // untouched.
        QCOMPARE(text("SELECT Web FROM tblBank WHERE Bank = 'Harbour Savings'"), QStringLiteral("http://www"));
    }

    // Edit on an account without a bank says so and closes, also when the
    // account editor's Add / Edit Bank asks for it.
    void accountWithoutBank() {
        const int id = addAccount(QStringLiteral("Unbanked"), 1, "GBP");
        Scripts s;
        // Takes the id of the account, not of a bank. No bank script is set, so bankShown is the
        // sign that the window was opened.
        cv::refdata::BankEdit(id);
        QVERIFY(s.bankShown);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QStringLiteral("No bank assigned. Please add to Account"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Bank Warning"));
        m_boxes->clear();
        // The first half has already set it; without the reset the second check would prove
        // nothing.
        s.bankShown = false;
        // The click opens the bank window while this script is still running, so the hook is
        // entered a second time from within itself.
        s.account = [&](FrmAccounts& d) { d.cmdAddBank->click(); };
        cv::refdata::ReferenceDialogs().AccountDialog(DialogMode::Edit, id);
        QVERIFY(s.bankShown);
        QCOMPARE(m_boxes->last().text, QStringLiteral("No bank assigned. Please add to Account"));
    }

    // The bank of the account is shown, changed and kept; a bank in use
    // survives Delete.
    void bankOfAnAccount() {
        exec("INSERT INTO tblBank (Bank, Address, Postcode, Telephone, [Account], SortCode, Web, Description) VALUES "
             "('Quay Bank', '1 Quay', 'QB1 1AA', '0100', '77', '10-20-30', 'https://quay.example', 'main')");
        // The bank's own id, needed to tell it from the account id that the dialogs are opened
        // with.
        const int bank = int(num("SELECT MAX(BankID) FROM tblBank"));
        const int id = addAccount(QStringLiteral("Banked"), 1, "GBP", bank);
        Scripts s;
        s.bank = [&](FrmBanks& d) {
            // The dialog was opened with the account's id and must have found the bank through it.
            QCOMPARE(d.recordID(), bank);
            QCOMPARE(d.txtBank->text(), QStringLiteral("Quay Bank"));
            QCOMPARE(d.txtSortCode->text(), QStringLiteral("10-20-30"));
            QCOMPARE(d.txtAccountNo->text(), QStringLiteral("77"));
            QVERIFY(d.cmdDelete->isEnabled());
            d.txtTelephone->setText(QStringLiteral("0200"));
            d.cmdAccept->click();
        };
        cv::refdata::ReferenceDialogs().BankDialog(DialogMode::Edit, id);
        QCOMPARE(text(QStringLiteral("SELECT Telephone FROM tblBank WHERE BankID = %1").arg(bank)), QStringLiteral("0200"));
        // Replaces the script that saved; the hook stays installed and picks up the new one at the
        // next dialog.
        s.bank = [&](FrmBanks& d) { d.cmdDelete->click(); };
        // The answer has to be set beforehand, because the question is asked inside the BankEdit()
        // call.
        m_boxes->answer(cv::vbYes);
        cv::refdata::BankEdit(id);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Delete Item?"));
        // The user agreed to the deletion, but the account added above still refers to the bank,
        // so the row stays.
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblBank WHERE BankID = %1").arg(bank)), 1.0);
    }

    // F1 in the account and bank windows opens their own page, as their
    // Help buttons do.
    void f1OpensTheWindowsPage() {
        // Filled in by the scripts and compared after both windows have closed.
        QStringList account, bank;
        Scripts s;
        // F1 is sent to an edit field rather than the window, so the page has to be found from a
        // control inside it.
        s.account = [&](FrmAccounts& d) { account = cvtest::pagesOpenedByF1(d.txtAccount); };
        s.bank = [&](FrmBanks& d) { bank = cvtest::pagesOpenedByF1(d.txtBank); };
        cv::refdata::ReferenceDialogs().AccountDialog(DialogMode::Add, 0);
        cv::refdata::ReferenceDialogs().BankDialog(DialogMode::Add, 0);
        QCOMPARE(account, QStringList{"100.html"});
        QCOMPARE(bank, QStringList{"100.html"});
        QCOMPARE(m_boxes->count(), 0);
    }

    // One dialog goes through an empty name, a duplicate and a failing write before it saves,
    // which shows that none of the three leaves it unable to go on.
    void bankSaveRefusalsAndFailure() {
        Scripts s;
        s.bank = [&](FrmBanks& d) {
            d.cmdAccept->click();
            QCOMPARE(m_boxes->last().text, QStringLiteral("You need to enter a Bank"));
            QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
            // The new file already holds a bank of this name; as with accounts, case and outer
            // blanks do not make it a different one.
            d.txtBank->setText(QStringLiteral(" barclays "));
            d.cmdAccept->click();
            QCOMPARE(m_boxes->last().text, QStringLiteral("Bank already exists"));
            QCOMPARE(m_boxes->last().title, QStringLiteral("Duplicate Record"));
            exec("CREATE TRIGGER fail_bank BEFORE INSERT ON tblBank BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
            // A name not yet in use gets past the duplicate check, so the save reaches the insert
            // that the trigger stops.
            d.txtBank->setText(QStringLiteral("Brand New Bank"));
            d.txtPostcode->setText(QStringLiteral("BN1"));
            d.cmdAccept->click();
            QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
            QVERIFY(d.isVisible());
            QCOMPARE(d.txtPostcode->text(), QStringLiteral("BN1"));
            QCOMPARE(num("SELECT COUNT(*) FROM tblBank WHERE Bank = 'Brand New Bank'"), 0.0);
            exec("DROP TRIGGER fail_bank");
            d.cmdAccept->click();
            QVERIFY(!d.isVisible());
        };
        cv::refdata::BankAdd();
        // Three failed attempts, three boxes; the fourth click saved without a message.
        QCOMPARE(m_boxes->count(), 3);
        QCOMPARE(text("SELECT Postcode FROM tblBank WHERE Bank = 'Brand New Bank'"), QStringLiteral("BN1"));
    }

    // ---- the bank's web site

    void webSite_data() {
        QTest::addColumn<QVariant>("web");   // invalid: the account has no bank
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("warning");
        const QString none = "There is no website address set for this Bank";
        const QString invalid = "Invalid website address entered for Bank";
        QTest::newRow("no bank") << QVariant() << "" << none;
        // The column holds a complete SQL literal, quotes included, so that NULL can be inserted
        // as well as text.
        QTest::newRow("null address") << QVariant(QStringLiteral("NULL")) << "" << none;
        QTest::newRow("blank address") << QVariant(QStringLiteral("'   '")) << "" << none;
        // The outer blanks are removed before the address is opened.
        QTest::newRow("http") << QVariant(QStringLiteral("' http://quay.example/login '")) << "http://quay.example/login" << "";
        QTest::newRow("https") << QVariant(QStringLiteral("'https://quay.example'")) << "https://quay.example" << "";
        QTest::newRow("www") << QVariant(QStringLiteral("'www.quay.example'")) << "http://www.quay.example" << "";
        // A path or any scheme other than http and https must not reach the desktop, which could
        // otherwise open a local file.
        QTest::newRow("a file") << QVariant(QStringLiteral("'/etc/passwd'")) << "" << invalid;
        QTest::newRow("file address") << QVariant(QStringLiteral("'file:///etc/passwd'")) << "" << invalid;
        QTest::newRow("other scheme") << QVariant(QStringLiteral("'ftp://quay.example'")) << "" << invalid;
        // The scheme is accepted, but with no host there is nothing to open.
        QTest::newRow("no host") << QVariant(QStringLiteral("'http://'")) << "" << invalid;
    }
    void webSite() {
        QFETCH(QVariant, web);
        QFETCH(QString, opened);
        QFETCH(QString, warning);
        // Stays 0 for the row with an invalid variant, which makes the account below one without a
        // bank.
        int bank = 0;
        if (web.isValid()) {
            // No quotes around %1, since the value brings its own.
            exec(QStringLiteral("INSERT INTO tblBank (Bank, Web) VALUES ('Quay Bank', %1)").arg(web.toString()));
            bank = int(num("SELECT MAX(BankID) FROM tblBank"));
        }
        const int id = addAccount(QStringLiteral("Banked"), 1, "GBP", bank);
        // Has to exist before the call, as it collects the addresses that would be opened.
        cvtest::RecordingDesktop desktop;
        cv::refdata::BankWebSite(id);
        // An empty expectation stands for no address opened at all, so it becomes an empty list
        // and not a list with one empty string.
        QCOMPARE(desktop.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        if (warning.isEmpty()) {
            QCOMPARE(m_boxes->count(), 0);
        } else {
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text, warning);
            QCOMPARE(m_boxes->last().title, QStringLiteral("Bank Website Warning"));
            QCOMPARE(m_boxes->last().style, 64);
        }
        // Without an account (an empty accounts list) nothing happens.
        m_boxes->clear();
        cv::refdata::BankWebSite(0);
        QCOMPARE(m_boxes->count(), 0);
    }
};

QTEST_MAIN(TestAccountBank)
#include "test_accountbank.moc"
