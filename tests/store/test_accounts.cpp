/*
 * Drives accounts, banks, account types, payment types and keywords through cv::clsCorvanta and
 * checks the rows that result. One data file, opened in initTestCase, serves all the tests, so
 * rows left by one are still there for the next; the checks therefore go by the ids a test has
 * just made or by counts taken before and after. The password lives in that file and the login
 * flag and current account in globals, which is why init resets the first two before each test
 * row. For deletions, ScriptedMessages answers the boxes and RecordingHost the password dialog.
 */
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "store/LedgerRows.h"
#include "store/RecordingHost.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::number;
using cvtest::rows::txn;

class TestAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Made once in initTestCase and used by the transactions of the deletion test.
    int m_payee = 0;

    // Returns a double because number does; QCOMPARE wants both sides of one type, hence the
    // expected values 0.0, 1.0 and 2.0.
    static double count(const QString& table, const QString& where) {
        return number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    }

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        // Needs the open data file, so it comes after the fixture is made.
        m_payee = cvtest::rows::payee(QStringLiteral("Shop"));
    }
    void cleanupTestCase() { m_file.reset(); }
    void init() {
        // The file outlives a test row, and the rows with "secret" leave that password in it.
        cv::clsCorvanta().SetPassword(QString());
        cv::mod::LoginAccepted = false;
    }

    void deleteAccountConversation_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loginBefore");
        // Answers are used in order, 6 for yes and 7 for no. boxes and dialogs are the numbers
        // really shown, so an answer may stay unused: when the password is refused, two are
        // scripted but only one box appears.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no password, yes, yes") << "" << false << QList<int>{6, 6} << false << 2 << 0 << true;
        QTest::newRow("no password, no") << "" << false << QList<int>{7} << false << 1 << 0 << false;
        QTest::newRow("no password, yes, no") << "" << false << QList<int>{6, 7} << false << 2 << 0 << false;
        QTest::newRow("password accepted") << "secret" << false << QList<int>{6, 6} << true << 2 << 1 << true;
        QTest::newRow("password refused") << "secret" << false << QList<int>{6, 6} << false << 1 << 1 << false;
        // Having logged in at start-up does not stand in for this dialog.
        QTest::newRow("earlier login, dialog cancelled") << "secret" << true << QList<int>{6, 6} << false << 1 << 1 << false;
    }
    void deleteAccountConversation() {
        QFETCH(QString, password);
        QFETCH(bool, loginBefore);
        QFETCH(QList<int>, answers);
        QFETCH(bool, accept);
        QFETCH(int, boxes);
        QFETCH(int, dialogs);
        QFETCH(bool, deleted);
        // An empty password clears the stored one, and those rows expect no dialog.
        QVERIFY(cv::clsCorvanta().SetPassword(password));
        const int acc = cvtest::rows::account(QStringLiteral("Doomed"));
        const int other = cvtest::rows::account(QStringLiteral("Other"));
        // Two transactions go into the doomed account and one into the other. The third carries
        // the first one's id as its TransferID, which is how the check further down can tell
        // whether the deletion reached across to the other account.
        const int mine = txn({acc, -10, QDate(2024, 1, 1), 0, 0, 0, 2, m_payee});
        txn({acc, -4, QDate(2024, 1, 1), 0, 0, mine, 2, m_payee});
        const int half = txn({other, 10, QDate(2024, 1, 1), 0, 0, 0, 1, m_payee, 1, "", 0, 0, mine});
        cvtest::rows::schedule(acc, QStringLiteral("m"), QDate(2024, 1, 1), 0);
        // Both globals are set just before the call, so that finding them reset afterwards proves
        // DeleteAccount did it.
        cv::mod::LoginAccepted = loginBefore;
        cv::mod::CurrentAccountID = acc;

        cvtest::ScriptedMessages script;
        // The answers must be queued before DeleteAccount runs, since it asks its questions during
        // the call.
        for (int a : answers) script.answer(a);
        // Registers itself as the ledger's host on construction and withdraws when it leaves
        // scope, so it has to be alive during the call.
        cvtest::RecordingHost host;
        host.acceptPassword = accept;
        cv::clsCorvanta data;
        data.DeleteAccount(acc);

        QCOMPARE(script.count(), boxes);
        QCOMPARE(script.boxes()[0].text, QStringLiteral("Do you wish to delete this Account, and all Account Transactions?"));
        QCOMPARE(script.boxes()[0].title, QStringLiteral("Delete Item?"));
        QCOMPARE(script.boxes()[0].style, 68);
        // The second question comes only once the password, if there is one, has been accepted:
        // the refused rows stop at one box.
        if (boxes > 1) {
            QCOMPARE(script.boxes()[1].title, QStringLiteral("Delete Item Confirm"));
            QCOMPARE(script.boxes()[1].text,
                     QStringLiteral("All Account Transactions for this Account will be deleted, Do you wish to continue?"));
        }
        QCOMPARE(host.passwordsAsked.size(), dialogs);
        // The host records the password and the tag with a bar between them, so the entry ends
        // with the tag DeleteAccount passed.
        if (dialogs) QVERIFY(host.passwordsAsked[0].endsWith(QStringLiteral("|DELETE")));
        // A deletion takes the account, its two transactions and its schedule together; a refusal
        // at any step leaves all four rows.
        QCOMPARE(count("tblAccounts", QStringLiteral("AccountID = %1").arg(acc)), deleted ? 0.0 : 1.0);
        QCOMPARE(count("tblTransactions", QStringLiteral("AccountID = %1").arg(acc)), deleted ? 0.0 : 2.0);
        QCOMPARE(count("tblSchedule", QStringLiteral("AccountID = %1").arg(acc)), deleted ? 0.0 : 1.0);
        // The other half of a transfer stays as it was.
        QCOMPARE(number(QStringLiteral("SELECT TransferID FROM tblTransactions WHERE TransactionID = %1").arg(half)),
                 double(mine));
        // Checked for each row, refused ones too: the current account and the login flag are reset
        // whatever the answers were.
        QCOMPARE(cv::mod::CurrentAccountID, 0);
        QVERIFY(!cv::mod::LoginAccepted);
    }

    // An id without an account takes another path: one box with its own wording, no row removed,
    // and the current account left at 5 where the normal path would set it to 0.
    void deletingAnUnknownAccount() {
        cvtest::ScriptedMessages script;
        const double before = number("SELECT COUNT(*) FROM tblAccounts");
        cv::mod::CurrentAccountID = 5;
        cv::clsCorvanta data;
        data.DeleteAccount(987654);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(script.last().title, QStringLiteral("Delete Item"));
        QCOMPARE(number("SELECT COUNT(*) FROM tblAccounts"), before);
        QCOMPARE(cv::mod::CurrentAccountID, 5);
    }

    void referenceRowsInUseStay() {
        cv::clsCorvanta data;
        data.AddBank("Closed Bank", "", "", "", "", "", "", "");
        const int bank = int(cvtest::rows::lastId("tblBank", "BankID"));
        data.AddAccountType("Closed only", "");
        const int type = int(cvtest::rows::lastId("tblAccountType", "AccountTypeID"));
        // This one account holds both the new bank and the new type, and that alone must keep the
        // two rows from being deleted.
        cvtest::rows::account("Closed", 0, 140, true, type, bank);
        data.DeleteBank(bank);
        data.DeleteAccountType(type);
        QCOMPARE(count("tblBank", QStringLiteral("BankID = %1").arg(bank)), 1.0);
        QCOMPARE(count("tblAccountType", QStringLiteral("AccountTypeID = %1").arg(type)), 1.0);

        // The counterpart: without a deletion that succeeds, the checks above would also pass if
        // DeleteBank did nothing.
        data.AddBank("Unused", "", "", "", "", "", "", "");
        const int unused = int(cvtest::rows::lastId("tblBank", "BankID"));
        data.DeleteBank(unused);
        QCOMPARE(count("tblBank", QStringLiteral("BankID = %1").arg(unused)), 0.0);

        // The Import payment type stays whatever its case; one used by a schedule stays.
        cvtest::rows::exec("UPDATE tblPayments SET Payment = 'IMPORT' WHERE PaymentID = 1");
        data.DeletePayment(1);
        QCOMPARE(count("tblPayments", "PaymentID = 1"), 1.0);
        // The name is put back because the file is shared: keywordsKeepTheirApostrophes reads
        // payment 1 and expects "Import".
        cvtest::rows::exec("UPDATE tblPayments SET Payment = 'Import' WHERE PaymentID = 1");
        data.AddPayment("Standing order", "");
        const int pay = int(cvtest::rows::lastId("tblPayments", "PaymentID"));
        const int acc = cvtest::rows::account("Payer");
        // No transaction uses this payment type, so the schedule is the only thing that can hold
        // it. The first of January reads the same day-first and month-first.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, PeriodID, "
                                          "Amount, DateFrom) VALUES (%1, 2, %2, 0, 6, -1, #01/01/2024#)").arg(acc).arg(pay));
        data.DeletePayment(pay);
        QCOMPARE(count("tblPayments", QStringLiteral("PaymentID = %1").arg(pay)), 1.0);
        data.AddPayment("Cheque", "");
        const int cheque = int(cvtest::rows::lastId("tblPayments", "PaymentID"));
        data.DeletePayment(cheque);
        QCOMPARE(count("tblPayments", QStringLiteral("PaymentID = %1").arg(cheque)), 0.0);
    }

    // SetPayment looks a name up and returns its id, adding it when it is not found. Blanks around
    // the name and its case do not matter for the search, so "  direct DEBIT " finds "Direct
    // Debit" and the count stays the same. A new name is stored trimmed but in the case it was
    // typed.
    void paymentTypesAreFoundWithoutRegardToCase() {
        cv::clsCorvanta data;
        data.AddPayment("Direct Debit", "dd");
        const int id = int(cvtest::rows::lastId("tblPayments", "PaymentID"));
        const double before = number("SELECT COUNT(*) FROM tblPayments");
        QCOMPARE(data.SetPayment("  direct DEBIT "), id);
        QCOMPARE(number("SELECT COUNT(*) FROM tblPayments"), before);
        const int made = data.SetPayment(" Bob's card ");
        QCOMPARE(m_file->text(QStringLiteral("SELECT Payment FROM tblPayments WHERE PaymentID = %1").arg(made)),
                 QStringLiteral("Bob's card"));
        QCOMPARE(data.SetPayment("BOB'S CARD"), made);
    }

    void accountsAndTheirGroups() {
        cv::clsCorvanta data;
        data.AddAccountType("Zeta group", "");
        const int zeta = int(cvtest::rows::lastId("tblAccountType", "AccountTypeID"));
        data.AddAccountType("Alpha group", "");
        const int alpha = int(cvtest::rows::lastId("tblAccountType", "AccountTypeID"));
        data.AddAccountType("Closed group", "");
        const int closedType = int(cvtest::rows::lastId("tblAccountType", "AccountTypeID"));
        data.AddAccount("Z1", "123", "", zeta, 5, 17, 0);
        // A1 starts out closed, like C1; the edit further down opens it again.
        data.AddAccount("A1", "456", "", alpha, 5, 17, -1);
        data.AddAccount("C1", "789", "", closedType, 5, 17, -1);
        auto last = data.GetLastAccount();
        QCOMPARE(last->value("Account").toString(), QStringLiteral("C1"));
        QCOMPARE(last->value("Currency").toString(), QStringLiteral("GBP"));
        QCOMPARE(last->value("CloseAccount").toInt(), 1); // stored as 1, not -1
        // Relies on A1 having been inserted directly before C1, so that its id is one lower.
        const int a1 = last->value("AccountID").toInt() - 1;
        // The id at the end makes AddAccount change that account instead of adding one. The 0
        // before it reopens A1, and only because of that does "Alpha group" appear among the
        // groups with open accounts below.
        data.AddAccount("A1 renamed", "456", "d", alpha, 6, 17, 0, a1);
        QCOMPARE(data.GetAccount(a1)->value("Account").toString(), QStringLiteral("A1 renamed"));
        // Id 0 is answered by a recordset without the Currency column, and an unknown id by an
        // empty one.
        QVERIFY(!data.GetAccount(0)->hasField("Currency"));
        QVERIFY(data.GetAccount(987654)->Eof());

        // The third argument is a piece of SQL put in front of a further condition, so it has to
        // end in AND. It compares with 1, which works only because closed accounts are stored as
        // 1: a stored -1 would pass the filter and list "Closed group".
        auto rs = data.GetAccountType(0, true, QStringLiteral("CloseAccount <> 1 AND"));
        QStringList names;
        while (!rs->Eof()) names << rs->value("AccountType").toString(), rs->MoveNext();
        QVERIFY(names.contains("Alpha group"));
        QVERIFY(names.contains("Zeta group"));
        QVERIFY(!names.contains("Closed group"));
        // Zeta was added first, so finding Alpha ahead of it shows that the order does not simply
        // follow the ids.
        QVERIFY(names.indexOf("Alpha group") < names.indexOf("Zeta group"));
        // Without the filter the group whose only account is closed is listed as well.
        rs = data.GetAccountType(0, true);
        names.clear();
        while (!rs->Eof()) names << rs->value("AccountType").toString(), rs->MoveNext();
        QVERIFY(names.contains("Closed group"));
        QCOMPARE(data.GetAccountType(alpha)->value("AccountType").toString(), QStringLiteral("Alpha group"));

        cvtest::ScriptedMessages script;
        // Changing an account that does not exist must be reported with one box, not pass silently
        // or add a row under a new id.
        data.AddAccount("Ghost", "", "", alpha, 0, 17, 0, 987654);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script.last().style, 48);
    }

    void banksOfAccounts() {
        cv::clsCorvanta data;
        data.AddBank("High Street", "1 Road", "AB1", "0123", "99", "10-20-30", "http://bank", "main");
        const int bank = int(cvtest::rows::lastId("tblBank", "BankID"));
        const int withBank = cvtest::rows::account("Banked", 0, 140, false, 1, bank);
        const int without = cvtest::rows::account("Unbanked");
        auto rs = data.GetBankByAccount(withBank);
        QCOMPARE(rs->value("SortCode").toString(), QStringLiteral("10-20-30"));
        // Account is the bank's own field here, the "99" given to AddBank, not the name "Banked"
        // of the ledger account.
        QCOMPARE(rs->value("Account").toString(), QStringLiteral("99"));
        // Two kinds of nothing: an account without a bank gives an open recordset with no rows,
        // while id 0 gives one that is closed.
        QVERIFY(data.GetBankByAccount(without)->Eof());
        QCOMPARE(data.GetBankByAccount(0)->State(), int(cv::db::adStateClosed));
        QCOMPARE(data.GetBank(bank)->value("Web").toString(), QStringLiteral("http://bank"));
    }

    // A keyword keeps its apostrophe and is found again by its text; a NUL
    // in a text is refused whole, never lets a statement end early.
    void keywordsKeepTheirApostrophes() {
        cv::clsCorvanta data;
        data.AddKeyword("O'Neil");
        // The highest KeywordID comes first, so this reads the keyword just added.
        QCOMPARE(m_file->text("SELECT Keyword FROM tblKeywords ORDER BY KeywordID DESC"), QStringLiteral("O'Neil"));
        auto found = data.GetKeywordByText("o'neil");
        QVERIFY(!found->Eof());
        QCOMPARE(found->value("Keyword").toString(), QStringLiteral("O'Neil"));
        const QString withNul = QStringLiteral("O'Neil") + QChar(0) + QStringLiteral("' OR 'x'='x");
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.GetKeywordByText(withNul));
        QCOMPARE(data.GetPayment(1)->value("Payment").toString(), QStringLiteral("Import"));
        // Id 0 still brings rows here, unlike GetBankByAccount, which answers it with a closed
        // recordset.
        QVERIFY(data.GetPayment(0)->RecordCount() >= 1);
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "test_accounts.moc"
