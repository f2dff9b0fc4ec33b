// Applying a read statement to a real encrypted data file: the whole file
// goes in, or nothing does.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"

using namespace cvtest;

namespace {

const QByteArray kOfxTwoAccounts =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>"
    "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>111<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12.50<FITID>A1<NAME>Bakery</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240106<TRNAMT>100.00<FITID>A2<NAME>Salary</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS>\r\n"
    "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>222<ACCTTYPE>SAVINGS</BANKACCTFROM><BANKTRANLIST>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240107<TRNAMT>-3.25<FITID>B1<NAME>Fee</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// An account list, two bank accounts with a transfer between them, a split
// and an investment account with one line of each action family.
const QByteArray kQifMulti =
    "!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNSavings\r\nTBank\r\n^\r\n"
    "NBroker\r\nTInvst\r\n^\r\n!Clear:AutoSwitch\r\n"
    "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D01/10/2024\r\nT-50.00\r\nPTo savings\r\nL[Savings]\r\n^\r\n"
    "D01/11/2024\r\nT-30.00\r\nPMarket\r\nLFood\r\nSFood:Groceries\r\n$-20.00\r\nSHome\r\n$-10.00\r\n^\r\n"
    "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D01/10/2024\r\nT50.00\r\nPTo savings\r\nL[Checking]\r\n^\r\n"
    "!Account\r\nNBroker\r\nTInvst\r\n^\r\n!Type:Invst\r\n"
    "D01/12/2024\r\nNBuy\r\nYACME\r\nI10\r\nQ5\r\nO1\r\nT51\r\n^\r\n"
    "D01/13/2024\r\nNSell\r\nYACME\r\nI12\r\nQ2\r\nO1\r\nT23\r\n^\r\n"
    "D01/14/2024\r\nNDiv\r\nYACME\r\nT4\r\n^\r\n"
    "D01/15/2024\r\nNReinvDiv\r\nYACME\r\nI10\r\nQ0.5\r\nT5\r\n^\r\n"
    "D01/16/2024\r\nNShrsIn\r\nYACME\r\nQ3\r\n^\r\n"
    "D01/17/2024\r\nNShrsOut\r\nYACME\r\nQ1\r\n^\r\n";

int rows() { return count(QStringLiteral("from tblTransactions")); }
int accounts() { return count(QStringLiteral("from tblAccounts")); }
// A split adds twice to this sum, once as the parent and once as its items: the -30 market line
// with -20 and -10 gives -60. It serves only to compare the ledger before and after.
double total() { return scalar(QStringLiteral("Select Sum(Amount) from tblTransactions")).toDouble(); }
int accountNamed(const QString& name) {
    return scalar(QStringLiteral("Select AccountID from tblAccounts Where Account = '") + name + QStringLiteral("'"))
        .toInt();
}

} // namespace

// Runs whole files through the reader and then applyStatement, and checks the ledger with plain
// queries. Of the options given after the statement, the first is the account to write to, or 0 to
// find it from the file; the third turns on the question for each duplicate; the fourth is true
// where the QIF file itself has to name the accounts.
class TestStatementApply : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Stays alive for the whole class while init opens a new data file under it for each test.
    cv::clsCorvanta m_db;

private slots:
    // Runs before each test and each data row, so counts such as three accounts or 20000 rows can
    // be compared as exact figures, and a trigger does not outlast the row that created it.
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() {
        m_fx.reset();
        cv::clearTestLocale();
    }

    void ofxAccountsByNumber() {
        ScriptedMessages boxes;
        // Account 222 is known by its number although it is called Main, so its row must land
        // here; 111 matches nothing and is added with its number as the name.
        const int existing = addAccount(QStringLiteral("Main"), 0, 0, QStringLiteral("222"));
        const cv::Statement st = cv::ImportOFXFile(kOfxTwoAccounts);
        QVERIFY(st.ok());
        const cv::ImportOutcome out = cv::applyStatement(m_db, st, {0, 1, false, false});
        QVERIFY(out.complete);
        QCOMPARE(boxes.count(), 1);
        // The statement names no currency: the new account takes the newest
        // account's, and the message says so.
        QCOMPARE(boxes.last().text, QStringLiteral("File Import Complete\r\n\r\nAccount 111 was added in AFA, the "
                                                   "currency of the newest account: its statement (line 5) names no "
                                                   "currency."));
        const int created = accountNamed(QStringLiteral("111"));
        QVERIFY(created > 0);
        QCOMPARE(out.accountId, existing); // the last account resolved
        QCOMPARE(count(QStringLiteral("from tblTransactions Where AccountID = ") + QString::number(created)), 2);
        QCOMPARE(scalar(QStringLiteral("Select Amount from tblTransactions Where AccountID = ")
                        + QString::number(existing))
                     .toDouble(),
                 -3.25);
        // The 20240105 in the file is read as year, month, day, not by the month-first locale.
        QCOMPARE(scalar(QStringLiteral("Select Min([Date]) from tblTransactions")).toDate(), QDate(2024, 1, 5));
    }

    void qifListsSplitsTransfersAndInvestments() {
        ScriptedMessages boxes;
        const cv::Statement st = cv::ImportQIFFile(kQifMulti);
        QVERIFY2(st.ok(), qPrintable(st.dump()));
        const cv::ImportOutcome out = cv::applyStatement(m_db, st, {0, 2, false, true});
        QVERIFY(out.complete);
        // Checking, Savings and Broker each appear twice in the file, in the opening list and
        // ahead of their rows, but must give only three accounts.
        QCOMPARE(accounts(), 3);
        const int checking = accountNamed(QStringLiteral("Checking"));
        const int savings = accountNamed(QStringLiteral("Savings"));
        const int broker = accountNamed(QStringLiteral("Broker"));
        QCOMPARE(out.accountId, broker);
        // The transfer pair points at each other.
        const int out1 = scalar(QStringLiteral("Select TransactionID from tblTransactions Where AllocatedItem = 0 "
                                               "And Amount = -50 And AccountID = ") + QString::number(checking)).toInt();
        const int in1 = scalar(QStringLiteral("Select TransactionID from tblTransactions Where Amount = 50 "
                                              "And AccountID = ") + QString::number(savings)).toInt();
        QVERIFY(out1 > 0 && in1 > 0);
        // The file states the transfer twice, as -50 with L[Savings] and as 50 with L[Checking].
        // The two are joined as halves through TransferID, each holding the other's id.
        QCOMPARE(scalar(QStringLiteral("Select TransferID from tblTransactions Where TransactionID = ")
                        + QString::number(out1)).toInt(), in1);
        QCOMPARE(scalar(QStringLiteral("Select TransferID from tblTransactions Where TransactionID = ")
                        + QString::number(in1)).toInt(), out1);
        // The split: two items under the market line, summing to it.
        const int market = scalar(QStringLiteral("Select TransactionID from tblTransactions Where Amount = -30 "
                                                 "And AllocatedItem = 0")).toInt();
        // Only the two S and $ pairs become items; the market line keeps its own -30 with
        // AllocatedItem 0.
        QCOMPARE(count(QStringLiteral("from tblTransactions Where AllocatedItem = ") + QString::number(market)), 2);
        QCOMPARE(scalar(QStringLiteral("Select Sum(Amount) from tblTransactions Where AllocatedItem = ")
                        + QString::number(market)).toDouble(), -30.0);
        // Six investment lines, each with its action code.
        QCOMPARE(scalar(QStringLiteral("Select group_concat(Action) from (Select Action from tblTransactions "
                                       "Where AccountID = ") + QString::number(broker)
                        + QStringLiteral(" Order by [Date])")).toString(),
                 QStringLiteral("1,2,3,4,5,6"));
    }

    void duplicatesDeclinedAddNothing() {
        ScriptedMessages boxes;
        const cv::Statement st = cv::ImportOFXFile(kOfxTwoAccounts);
        QVERIFY(cv::applyStatement(m_db, st, {0, 1, true, false}).complete);
        const int before = rows();
        // Drops the boxes of the first import, so that the count below covers the second alone.
        boxes.clear();
        // One No for each row of the file: Bakery, Salary and Fee. A declined duplicate skips its
        // row only, and the import still counts as complete.
        boxes.answer(cv::vbNo);
        boxes.answer(cv::vbNo);
        boxes.answer(cv::vbNo);
        QVERIFY(cv::applyStatement(m_db, st, {0, 1, true, false}).complete);
        QCOMPARE(rows(), before);
        QCOMPARE(boxes.count(), 4); // three questions, then the completion
        QVERIFY(boxes.boxes().first().text.startsWith(QStringLiteral("Duplicate record found for Bakery")));
    }

    // Whatever ends the file midway, the ledger is as it was.
    void failureMidwayChangesNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("failing write") << kQifMulti
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblTransactions WHEN NEW.Amount = 50 "
                              "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
            << QStringLiteral("Line 41: disk refused") << QStringLiteral("File Import Warning");
        // A bad date is reported at its own D line, 23. The constant is copied first because
        // replace changes the array it is called on.
        QTest::newRow("refused date") << QByteArray(kQifMulti).replace("D01/11/2024", "D01/xx/2024")
            << QString() << QStringLiteral("Line 23: The selected Date Format (MONTH/DAY/YEAR)") << QStringLiteral("Import Warning");
        QTest::newRow("date too short to warn") << QByteArray(kQifMulti).replace("D01/11/2024", "D2024")
            << QString() << QStringLiteral("Line 23: The date \"2024\"") << QStringLiteral("File Import Warning");
        QTest::newRow("unreadable amount") << QByteArray(kQifMulti).replace("T-30.00", "Tabc")
            << QString() << QStringLiteral("Line ") << QStringLiteral("File Import Warning");
    }
    void failureMidwayChangesNothing() {
        QFETCH(QByteArray, file);
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ScriptedMessages boxes;
        const int acc = addAccount(QStringLiteral("Savings"));
        // The ledger holds rows before the failing import, so a rollback that removed too much
        // would show as well as one that removed too little.
        QVERIFY(cv::applyStatement(m_db, cv::ImportOFXFile(kOfxTwoAccounts), {acc, 1, false, false}).complete);
        // Accounts are counted too, since the QIF file would add Checking and Broker.
        const int rowsBefore = rows(), accountsBefore = accounts();
        const double sumBefore = total();
        if (!trigger.isEmpty()) run(trigger);
        boxes.clear();
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportQIFFile(file), {0, 2, false, true});
        QVERIFY(!out.complete);
        QCOMPARE(rows(), rowsBefore);
        QCOMPARE(accounts(), accountsBefore);
        QCOMPARE(total(), sumBefore);
        // One box only: the failure takes the place of the completion message.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QVERIFY2(boxes.last().text.startsWith(message), qPrintable(boxes.last().text));
        QVERIFY2(boxes.last().text.endsWith(QLatin1String("\r\nNothing was imported.")), qPrintable(boxes.last().text));
        // The data file is sound and takes the next import.
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A large file is written before the transactions table's look-up
    // indexes are built again: after it they are all there, and a large
    // file that fails on its last row leaves rows and indexes as they were.
    void largeImportKeepsTheIndexes_data() {
        QTest::addColumn<bool>("failsAtTheEnd");
        QTest::newRow("complete") << false;
        QTest::newRow("refused last row") << true;
    }
    void largeImportKeepsTheIndexes() {
        QFETCH(bool, failsAtTheEnd);
        ScriptedMessages boxes;
        const int acc = addAccount(QStringLiteral("Savings"));
        // Sorted by name, so that the order in which the indexes are built again doesn't affect
        // the comparison.
        const QString indexes = QStringLiteral(
            "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
            "AND tbl_name = 'tblTransactions' ORDER BY name)");
        const QString before = scalar(indexes).toString();
        // Makes sure there was something to lose: two empty lists would compare equal.
        QVERIFY(before.contains(QStringLiteral("cv_tblTransactions_AccountIDDate")));
        const int n = 20000;
        QByteArray qif = "!Type:Bank\r\n";
        // Every record is valid and five lines long. For i = 1 it reads D2/2/2011, T-249.25,
        // PPayee 1, Mrow 1 and ^; days stop at 28, so they exist in every month. The M text is
        // unique to its record.
        for (int i = 1; i <= n; ++i)
            qif += QStringLiteral("D%1/%2/20%3\r\nT%4.25\r\nPPayee %5\r\nMrow %6\r\n^\r\n")
                       .arg(1 + i % 12).arg(1 + i % 28).arg(10 + i % 14).arg(i % 500 - 250).arg(i % 300).arg(i)
                       .toLatin1();
        // Fires on the M text of the last record only, when 19999 rows have gone in, which leaves
        // the most work to undo.
        if (failsAtTheEnd)
            run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblTransactions WHEN NEW.Description = 'row %1' "
                               "BEGIN SELECT RAISE(ABORT, 'disk refused'); END").arg(n));
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportQIFFile(qif), {acc, 2, false, false});
        QCOMPARE(out.complete, !failsAtTheEnd);
        QCOMPARE(rows(), failsAtTheEnd ? 0 : n);
        QCOMPARE(scalar(indexes).toString(), before);
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        if (failsAtTheEnd) {
            // The engine's refusal with the line it met, and the refusal's closing sentence.
            const QString text = boxes.last().text;
            QVERIFY2(text.startsWith(QStringLiteral("Line %1: disk refused").arg(5 * n + 1)), qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("Nothing was imported.")), qPrintable(text));
        }
    }

    void noAccountsMessage() {
        ScriptedMessages boxes;
        const QByteArray plain = "!Type:Bank\r\nD01/10/2024\r\nT-5\r\nPShop\r\n^\r\n";
        // The file itself can be read; what stops it is that neither the options nor the file name
        // an account.
        QVERIFY(!cv::applyStatement(m_db, cv::ImportQIFFile(plain), {0, 2, false, true}).complete);
        QCOMPARE(boxes.last().text, QStringLiteral("File import can not continue, there are no accounts in this "
                                                   "file. Create an Account before importing.\r\nNothing was imported."));
        QCOMPARE(rows(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStatementApply)
#include "test_statementapply.moc"
