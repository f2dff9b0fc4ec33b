// Statement files as banks and other programs write them, read and applied
// to a real encrypted data file: the rows that land, with their dates and
// amounts exactly; the completion message that tells what happened; and a
// refused file that leaves the data file byte for byte as it was.
#include <QtTest>

#include <QCryptographicHash>

#include "StatementImportFixture.h"
#include "LedgerTestRows.h"
#include "../transfer/StatementFixtures.h"
#include "support/ScriptedMessages.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"

using namespace cvtest;

Q_DECLARE_METATYPE(cv::CsvOptions)

namespace {

cv::CsvOptions csv(int skip, const QString& map) {
    cv::CsvOptions o;
    o.separator = QStringLiteral(",");
    o.skipLines = skip;
    o.columnMap = map;
    return o;
}

// Every top-level row as "account date amount payee", in the order written.
QStringList ledger() {
    QStringList out;
    auto rs = q(QStringLiteral("Select A.Account, T.[Date], T.Amount, P.Payee From (tblTransactions T "
                               "Inner Join tblAccounts A On A.AccountID = T.AccountID) "
                               "Inner Join tblPayees P On P.PayeeID = T.PayeeID "
                               "Where T.AllocatedItem = 0 Order By T.TransactionID"));
    for (; !rs->Eof(); rs->MoveNext())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toDate().toString(Qt::ISODate),
                        QString::number(rs->Fields(2).Value().toDouble(), 'g', 15), rs->Fields(3).Value().toString());
    return out;
}

// Every row in the order written, with its category and, for a transfer,
// the other side's account; split items under their parent:
// "Checking 2031-01-06 -100 Transfer Debit| <> Savings".
QStringList ledgerWithCategories() {
    QHash<int, QString> accountOf;
    QStringList out;
    QList<int> transferOf;
    auto rs = q(QStringLiteral("Select T.TransactionID, A.Account, T.[Date], T.Amount, P.Payee, C.Category, "
                               "C.SubCategory, T.TransferID, T.AllocatedItem From ((tblTransactions T "
                               "Inner Join tblAccounts A On A.AccountID = T.AccountID) "
                               "Inner Join tblPayees P On P.PayeeID = T.PayeeID) "
                               "Inner Join tblCategory C On C.CategoryID = T.CategoryID Order By T.TransactionID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        accountOf.insert(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toString());
        out << QStringLiteral("%1%2 %3 %4 %5 %6|%7")
                   .arg(rs->Fields(8).Value().toInt() != 0 ? QStringLiteral("  item ") : QString(),
                        rs->Fields(1).Value().toString(), rs->Fields(2).Value().toDate().toString(Qt::ISODate),
                        QString::number(rs->Fields(3).Value().toDouble(), 'g', 15), rs->Fields(4).Value().toString(),
                        rs->Fields(5).Value().toString(), rs->Fields(6).Value().toString());
        transferOf << rs->Fields(7).Value().toInt();
    }
    for (int i = 0; i < out.size(); ++i)
        if (transferOf[i] != 0) out[i] += QStringLiteral(" <> ") + accountOf.value(transferOf[i], QStringLiteral("?"));
    return out;
}

// The categories after the seed's, as "category|sub-category" in id order.
QStringList categoriesFrom(int firstId) {
    QStringList out;
    auto rs = q(QStringLiteral("Select Category, SubCategory From tblCategory Where CategoryID >= %1 "
                               "Order By CategoryID").arg(firstId));
    for (; !rs->Eof(); rs->MoveNext())
        out << rs->Fields(0).Value().toString() + QLatin1Char('|') + rs->Fields(1).Value().toString();
    return out;
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

const QString kComplete = QStringLiteral("File Import Complete");
// A file without rows: why, then that nothing was imported.
QString none(const QString& why) {
    return QStringLiteral("No transactions were found in this file: ") + why + QStringLiteral(".\r\nNothing was imported.");
}

} // namespace

class TestBankFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementImportFixture> m_fx;
    cv::clsCorvanta m_db;

private slots:
    void init() { m_fx = std::make_unique<StatementImportFixture>(); }
    void cleanup() { m_fx.reset(); }

    // account: the dialog's account by name ("" for the automatic entry);
    // existing: accounts the user already has.
    void filesGoIn_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<cv::CsvOptions>("options");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("dateOrder");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("csv: quoted commas, doubled quotes, a line break, currency signs")
            << "quoted-bank.csv" << csv(2, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:5,EXPENSE:4")
            << QStringList{"Everyday Checking"} << "Everyday Checking" << 2
            << QStringList{"Everyday Checking 2024-01-05 -1200 Smith, John",
                           "Everyday Checking 2024-01-06 -4.5 The \"Corner\" Cafe",
                           "Everyday Checking 2024-01-07 -7.9 Main St Pharmacy\r\nStore 12",
                           "Everyday Checking 2024-01-08 2500 Payroll",
                           "Everyday Checking 2024-01-09 -15 Wire fee"}
            << kComplete;
        // The account list after the first rows names House and Rewards
        // Card, which are added; its "TOth A" is a type, not an amount.
        QTest::newRow("qif: account list after rows, empty records")
            << "account-list-after-rows.qif" << cv::CsvOptions() << QStringList{"Everyday Checking"} << "" << 2
            << QStringList{"Everyday Checking 2023-12-28 -45.1 Fresh Market",
                           "Everyday Checking 2024-01-02 1250 Payroll",
                           "Everyday Checking 2024-01-03 -80 City Water",
                           "Rewards Card 2024-01-04 -19.99 Streaming Co"}
            << kComplete;
        // The cash lines of an investment statement come in; its buys,
        // sells, income and reinvestment are counted in the message.
        QTest::newRow("ofx: investment statement")
            << "broker-invest.ofx" << cv::CsvOptions() << QStringList() << "" << 3
            << QStringList{"X9912345 2024-01-02 1000 Deposit from checking", "X9912345 2024-01-31 -2 Account fee"}
            << kComplete + QStringLiteral("\r\n\r\n5 records of the file were not imported:\r\ninvestment purchases: 2"
                                          "\r\ninvestment sales: 1\r\ninvestment income: 1\r\nreinvestments: 1");
        // Shares transferred in from another broker: the account the
        // <TRANSFER> names is the record's, and all three cash lines go to
        // the statement's account.
        QTest::newRow("ofx: investment statement with a transfer of shares")
            << "broker-transfer.ofx" << cv::CsvOptions() << QStringList() << "" << 3
            << QStringList{"X9912345 2024-02-01 500 Deposit from checking", "X9912345 2024-02-06 -25 Transfer fee",
                           "X9912345 2024-02-29 1.25 Interest on cash"}
            << kComplete + QStringLiteral("\r\n\r\n2 records of the file were not imported:\r\n"
                                          "other investment transactions: 1\r\ninvestment income: 1");
        // An account list written without the autoswitch option, each entry
        // with its description line: the rows go to the accounts that the
        // sections' own account headers select.
        QTest::newRow("qif: account list with descriptions, without the autoswitch option")
            << "account-list-described.qif" << cv::CsvOptions() << QStringList{"Checking", "Savings"} << "" << 2
            << QStringList{"Checking 2024-01-05 -45.1 Fresh Market", "Checking 2024-01-06 1250 Payroll",
                           "Savings 2024-01-07 200 Standing order"}
            << kComplete;
        // Each split item with its own date: the record keeps its own, and
        // the items' dates are named as passed over.
        QTest::newRow("qif: split items with their own dates")
            << "split-dates.qif" << cv::CsvOptions() << QStringList{"Checking"} << "Checking" << 2
            << QStringList{"Checking 2020-01-03 -42.15 Corner Grocer", "Checking 2020-01-10 -100 Hypermart",
                           "Checking 2020-01-15 2400 Acme Payroll", "Checking 2020-01-20 -250 Transfer to savings"}
            << kComplete + QStringLiteral("\r\n\r\n4 lines of the file were passed over:\r\nsecond dates in a record "
                                          "(its first date is kept): 4 (lines 14, 18, 27, 30)");
        // The investment rows go in by the action conversion's rules (an
        // XOut moves no shares, so its row carries no amount).
        QTest::newRow("qif: bank, investment and bank sections in one file")
            << "bank-and-invest.qif" << cv::CsvOptions() << QStringList{"Checking"} << "Checking" << 2
            << QStringList{"Checking 2024-01-02 1000 Deposit", "Checking 2024-01-05 -45.1 Fresh Market",
                           "Checking 2024-01-08 -259.95 ACME Corp", "Checking 2024-01-15 12.4 ACME Corp",
                           "Checking 2024-01-20 0 ", "Checking 2024-01-22 100 From brokerage"}
            << kComplete;
        // In the automatic mode: the account list's accounts are added, and
        // the lists between the sections (categories, securities,
        // memorized transactions) bring nothing.
        QTest::newRow("qif: lists and sections one after another")
            << "lists-and-sections.qif" << cv::CsvOptions() << QStringList() << "" << 2
            << QStringList{"Travel Card 2024-01-04 -19.99 Streaming Co", "Travel Card 2024-01-05 -62.4 Book Shop",
                           "Travel Card 2024-01-06 -8.5 Corner Cafe", "Brokerage 2024-01-08 -255 ACME Corp",
                           "Brokerage 2024-01-09 0 ", "Brokerage 2024-01-10 -11 Bakery",
                           "Everyday Checking 2024-01-11 1250 Payroll",
                           "Everyday Checking 2024-01-12 100 From brokerage"}
            << kComplete;
        // An option header first; a bank's words in the N lines of bank
        // sections beside an investment section of cash actions; dates with
        // a month's name; a record whose amount is in its split items.
        QTest::newRow("qif: option headers, cheque words, cash actions, dated split items")
            << "options-and-cheque-words.qif" << cv::CsvOptions() << QStringList{"Checking"} << "Checking" << 2
            << QStringList{"Checking 2024-02-01 500 Payroll",      "Checking 2024-02-02 -100 To brokerage",
                           "Checking 2024-02-02 -40 Cash machine", "Checking 2024-02-03 -25 Plumber",
                           "Checking 2024-02-06 2.5 ",              "Checking 2024-02-07 3 ",
                           "Checking 2024-02-08 -60 Transfer",     "Checking 2024-02-09 -20 Market",
                           "Checking 2024-02-03 -11 Bakery",       "Checking 2024-02-04 -4 Cafe",
                           "Checking 2024-02-10 0 Transfer",       "Checking 2024-02-11 -5 Bakery",
                           "Checking 2024-02-12 -9 Transfer",      "Checking 2024-02-13 -19.99 Streaming Co"}
            << kComplete + QStringLiteral("\r\n\r\n3 lines of the file were passed over:\r\nsecond dates in a record "
                                          "(its first date is kept): 2 (lines 65, 68)\r\nbank records without an amount "
                                          "(T or U) line, imported with the amount 0: 1 (line 63)");
        // A credit union's accounts: !Option:AllXfr after each section's
        // header, DIV in a share dividend's N, split items rounded a cent off
        // their record's amount, buys that give their amount by price and
        // quantity or by T alone, a last list entry without its "^".
        QTest::newRow("qif: credit union, options in sections, share dividends, rounded split items")
            << "credit-union.qif" << cv::CsvOptions() << QStringList{"Share Draft", "Share Savings", "Brokerage"} << ""
            << 2
            << QStringList{"Share Draft 2024-03-01 1200 Payroll",           "Share Draft 2024-03-02 -60 Cash machine",
                           "Share Draft 2024-03-03 -23.45 Corner Grocer",   "Share Draft 2024-03-04 -250 Transfer",
                           "Share Draft 2024-03-05 -100 Home Supplies",     "Share Savings 2024-03-04 250 Transfer",
                           "Share Savings 2024-03-31 4.17 Share dividend",  "Share Savings 2024-03-31 0.52 Bonus dividend",
                           "Brokerage 2024-03-06 -259.95 ACME Corp",        "Brokerage 2024-03-07 -500 Global Index Fund"}
            << kComplete + QStringLiteral("\r\n\r\n4 lines of the file were passed over:\r\nsecond dates in a record "
                                          "(its first date is kept): 3 (lines 35, 39, 43)\r\nlist or account entries at "
                                          "the file's end without their closing \"^\" line (is the file cut short?): 1 "
                                          "(line 95)");
        QTest::newRow("ofx: sign-on and profile only")
            << "signon-profile.ofx" << cv::CsvOptions() << QStringList() << "" << 3 << QStringList()
            << none(QStringLiteral("this OFX file holds no bank or card statement"));
        QTest::newRow("csv: header only")
            << "header-only.csv" << csv(1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3") << QStringList{"Cash"}
            << "Cash" << 1 << QStringList() << none(QStringLiteral("the file has no lines after the 1 skipped"));
    }
    void filesGoIn() {
        QFETCH(QString, file);
        QFETCH(cv::CsvOptions, options);
        QFETCH(QStringList, existing);
        QFETCH(QString, account);
        QFETCH(int, dateOrder);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        int target = 0;
        for (const QString& name : existing) {
            const int id = addAccount(name);
            if (name == account) target = id;
        }
        const cv::Statement st = cvtest::readStatementFile(file, cvtest::statementFixture(file), options);
        QVERIFY2(st.ok(), qPrintable(st.dump()));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, st, {target, dateOrder, true, cv::statementKindOf(file) == cv::StatementKind::Qif});
        QVERIFY(out.complete);
        QCOMPARE(ledger(), rows);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("File Import"));
        QCOMPARE(boxes.last().text, message);
        // A file without a row writes nothing at all.
        if (rows.isEmpty()) QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // Small files modelled on what banks write, each showing one way a line
    // could be lost, moved or changed: applied to a data file with the
    // account Checking chosen in the dialog, every line lands exactly, or
    // the completion message names the lines passed over, or the file is
    // refused with its line and the data file stays byte for byte as it was.
    void everyLineInOrTold_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<cv::CsvOptions>("options");
        QTest::addColumn<int>("dateOrder");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString warning = QStringLiteral("File Import Warning");
        const QString import = QStringLiteral("File Import");
        const QString nothing = QStringLiteral("\r\nNothing was imported.");
        const QByteArray ofxHead = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n"
                                   "<STMTRS>\r\n<BANKACCTFROM>\r\n<ACCTID>1234\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
        const QByteArray ofxTail = "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
        const cv::CsvOptions fiveColumns = csv(1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4");
        const cv::CsvOptions oneAmount = csv(1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");

        QTest::newRow("ofx: text after an opening transaction tag")
            << "pending.ofx"
            << ofxHead + "<STMTTRN>pending\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20240105\r\n<TRNAMT>-12.50\r\n<NAME>Grocer\r\n"
                         "</STMTTRN>\r\n<STMTTRN>*snipped*\r\n<DTPOSTED>20240106120000[-5:EST]\r\n<TRNAMT>250.00\r\n"
                         "<NAME>Payroll\r\n</STMTTRN>\r\n" + ofxTail
            << cv::CsvOptions() << 3 << QStringList{"Checking 2024-01-05 -12.5 Grocer", "Checking 2024-01-06 250 Payroll"}
            << import << kComplete;
        QTest::newRow("ofx: text after the list's opening tag")
            << "snipped.ofx"
            << QByteArray("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>1234</BANKACCTFROM>\r\n"
                          "<BANKTRANLIST>*snipped*\r\n<STMTTRN><DTPOSTED>20240107<TRNAMT>-3.10<NAME>Bakery</STMTTRN>\r\n")
                   + ofxTail
            << cv::CsvOptions() << 3 << QStringList{"Checking 2024-01-07 -3.1 Bakery"} << import << kComplete;
        // The end tag of an aggregate that is not open is passed over: the
        // account list before the statement says nothing of its rows.
        QTest::newRow("ofx: an end tag of an aggregate that is not open")
            << "mismatched.ofx"
            << QByteArray("<OFX>\r\n<SIGNUPMSGSRSV1>\r\n<ACCTINFOTRNRS>\r\n<ACCTINFORS>\r\n<ACCTINFO>\r\n<CCACCTINFO>\r\n"
                          "<ACCTID>1234\r\n</CCACCTFROM>\r\n</ACCTINFO>\r\n")
                   + ofxHead.mid(ofxHead.indexOf("<BANKMSGSRSV1>"))
                   + "<STMTTRN>\r\n<DTPOSTED>20240105\r\n<TRNAMT>-12.50\r\n</STMTTRN>\r\n" + ofxTail
            << cv::CsvOptions() << 3 << QStringList{"Checking 2024-01-05 -12.5 Transfer"} << import << kComplete;
        QTest::newRow("ofx: cut off inside a transaction")
            << "cut.ofx"
            << ofxHead + "<STMTTRN>\r\n<DTPOSTED>20240105\r\n<TRNAMT>-12.50\r\n</STMTTRN>\r\n<STMTTRN>\r\n<DTPOSTED>20240106\r\n"
                         "<TRNAMT>-1"
            << cv::CsvOptions() << 3 << QStringList() << warning
            << "Line 16: The file ends inside the transaction that begins here." + nothing;
        // A broker's statement whose first cash line has its start tag
        // misspelt: its row comes in, the purchase and the income are
        // counted as what they are, and damage after it is read as anywhere
        // else in the list.
        const auto brokerFile = [](const QByteArray& records) {
            return QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                              "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<INVSTMTMSGSRSV1>\n"
                              "<INVSTMTTRNRS>\n<TRNUID>1001\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<INVSTMTRS>\n"
                              "<DTASOF>20240131\n<CURDEF>USD\n<INVACCTFROM>\n<BROKERID>harborbrokerage.example\n"
                              "<ACCTID>X9912345\n</INVACCTFROM>\n<INVTRANLIST>\n<DTSTART>20240101\n<DTEND>20240131\n")
                       .append(records)
                       .append("</INVTRANLIST>\n</INVSTMTRS>\n</INVSTMTTRNRS>\n</INVSTMTMSGSRSV1>\n</OFX>\n")
                       .replace("\n", "\r\n");
        };
        const QByteArray misspeltDeposit = "<INVBAKNTRAN>\n<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240102\n"
                                           "<TRNAMT>1000.00\n<FITID>C-1000\n<NAME>Deposit from checking\n</STMTTRN>\n"
                                           "<SUBACCTFUND>CASH\n</INVBANKTRAN>\n";
        const QByteArray purchaseParts = "<INVBUY>\n<INVTRAN>\n<FITID>B-1001\n<DTTRADE>20240105\n</INVTRAN>\n<SECID>\n"
                                         "<UNIQUEID>004567101\n<UNIQUEIDTYPE>CUSIP\n</SECID>\n<UNITS>10\n"
                                         "<UNITPRICE>25.50\n<COMMISSION>4.95\n<TOTAL>-259.95\n<SUBACCTSEC>CASH\n"
                                         "<SUBACCTFUND>CASH\n</INVBUY>\n<BUYTYPE>BUY\n</BUYSTOCK>\n";
        const QByteArray income = "<INCOME>\n<INVTRAN>\n<FITID>D-1004\n<DTTRADE>20240115\n</INVTRAN>\n<SECID>\n"
                                  "<UNIQUEID>004567101\n<UNIQUEIDTYPE>CUSIP\n</SECID>\n<INCOMETYPE>DIV\n<TOTAL>12.40\n"
                                  "<SUBACCTSEC>CASH\n<SUBACCTFUND>CASH\n</INCOME>\n";
        const QByteArray wireFee = "<TRNTYPE>FEE\n<DTPOSTED>20240120\n<TRNAMT>-2.50\n<FITID>C-1005\n<NAME>Wire fee\n"
                                   "</STMTTRN>\n<SUBACCTFUND>CASH\n</INVBANKTRAN>\n";
        const QStringList depositAndFee{"Checking 2024-01-02 1000 Deposit from checking", "Checking 2024-01-20 -2.5 Wire fee"};
        const QString purchaseAndIncome = kComplete + "\r\n\r\n2 records of the file were not imported:\r\n"
                                                      "investment purchases: 1\r\ninvestment income: 1";
        QTest::newRow("ofx: a cash line's start tag misspelt")
            << "misspelt.ofx"
            << brokerFile(misspeltDeposit + "<BUYSTOCK>\n" + purchaseParts + income + "<INVBANKTRAN>\n<STMTTRN>\n" + wireFee)
            << cv::CsvOptions() << 3 << depositAndFee << import << purchaseAndIncome;
        QTest::newRow("ofx: a cash line misspelt, then the wire fee's <INVBANKTRAN> and <STMTTRN> lost")
            << "misspelt-fee.ofx" << brokerFile(misspeltDeposit + "<BUYSTOCK>\n" + purchaseParts + income + wireFee)
            << cv::CsvOptions() << 3 << QStringList() << warning
            << "Line 72: This <TRNTYPE> stands in the list of investment transactions outside any transaction: are an "
               "<INVBANKTRAN> and its <STMTTRN> missing before it?" + nothing;
        QTest::newRow("ofx: a cash line misspelt, then the purchase's start tag lost")
            << "misspelt-purchase.ofx" << brokerFile(misspeltDeposit + purchaseParts + income + "<INVBANKTRAN>\n<STMTTRN>\n" + wireFee)
            << cv::CsvOptions() << 3 << depositAndFee << import << purchaseAndIncome;

        QTest::newRow("qif: a second date keeps the first")
            << "second-date.qif"
            << QByteArray("!Type:Bank\r\nD02/10/2020\r\nT-20.00\r\nPGym\r\nD01/10/2020\r\n^\r\n"
                          "D02/11/2020\r\nPCafe\r\nSFood\r\n$-3.00\r\nD01/11/2020\r\nSFun\r\n$-2.00\r\nT-5.00\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList{"Checking 2020-02-10 -20 Gym", "Checking 2020-02-11 -5 Cafe"} << import
            << kComplete + "\r\n\r\n2 lines of the file were passed over:\r\n"
                           "second dates in a record (its first date is kept): 2 (lines 5, 11)";
        // A date after the amount and then any field: the next record, its
        // "^" lost, whose own lines would be lent to this one.
        QTest::newRow("qif: a ^ missing before a record without an amount")
            << "no-caret-payee.qif"
            << QByteArray("!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\nPFirst\r\nD01/06/2024\r\nPSecond\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << warning
            << "Line 5: A second record seems to begin here, inside the record that begins on line 2: is a ^ missing "
               "before line 5?" + nothing;
        QTest::newRow("qif: a ^ missing before an investment record without action or amount")
            << "no-caret-invest.qif"
            << QByteArray("!Type:Invst\r\nD01/05/2024\r\nNBuy\r\nYACME\r\nQ10\r\nT255.00\r\nD01/06/2024\r\n"
                          "YBETA\r\nQ5\r\nI12.50\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << warning
            << "Line 7: A second record seems to begin here, inside the record that begins on line 2: is a ^ missing "
               "before line 7?" + nothing;
        // Records under a header the import does not take are named by the
        // header's line; the sound section after it goes in.
        const QString unread = QStringLiteral("\r\n\r\n1 line of the file was passed over:\r\nsections whose header names no "
                                              "bank, cash, card or investment section (their records are not imported): "
                                              "1 (line 1)");
        QTest::newRow("qif: a misspelt section header")
            << "misspelt.qif"
            << QByteArray("!Type:Bnak\r\nD01/05/2024\r\nT-11.00\r\nPKiosk\r\n^\r\n!Type:CCard\r\nD01/06/2024\r\n"
                          "T-2.00\r\nPCafe\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList{"Checking 2024-01-06 -2 Cafe"} << import << kComplete + unread;
        QTest::newRow("qif: a kind of section that is not imported")
            << "invoices.qif"
            << QByteArray("!Type:Invoice\r\nD01/05/2024\r\nT100.00\r\nPClient\r\n^\r\n!Type:Bank\r\nD01/06/2024\r\n"
                          "T-2.00\r\nPCafe\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList{"Checking 2024-01-06 -2 Cafe"} << import << kComplete + unread;
        // A file of lists only whose last entry has no "^", its last line
        // whole: no rows, and the entry named.
        QTest::newRow("qif: lists only, the last entry without its ^")
            << "securities.qif" << QByteArray("^\r\n!Type:Security\r\nNExample\r\nTStock\r\n") << cv::CsvOptions() << 2
            << QStringList() << import
            << "No transactions were found in this file: this QIF file holds no bank, cash, card or investment "
               "section.\r\n\r\n1 line of the file was passed over:\r\nlist or account entries at the file's end "
               "without their closing \"^\" line (is the file cut short?): 1 (line 3)" + nothing;
        QTest::newRow("qif: only a section that is not imported")
            << "invoices-only.qif" << QByteArray("!Type:Invoice\r\nD01/05/2024\r\nT100.00\r\nPClient\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << import
            << "No transactions were found in this file: this QIF file holds no bank, cash, card or investment "
               "section." + unread + nothing;
        // The first amount that shows its mark decides for the whole file.
        QTest::newRow("qif: one decimal mark for the file")
            << "marks.qif"
            << QByteArray("!Type:Bank\r\nD05/01/2024\r\nT-12,50\r\nPCafe\r\n^\r\nD06/01/2024\r\nT1.234,56\r\nPPayroll\r\n^\r\n"
                          "D07/01/2024\r\nT-1.500\r\nPRent\r\n^\r\nD08/01/2024\r\nU-4,20\r\nPKiosk\r\n^\r\n")
            << cv::CsvOptions() << 1
            << QStringList{"Checking 2024-01-05 -12.5 Cafe", "Checking 2024-01-06 1234.56 Payroll",
                           "Checking 2024-01-07 -1500 Rent", "Checking 2024-01-08 -4.2 Kiosk"}
            << import << kComplete;
        QTest::newRow("qif: a value against the file's decimal mark")
            << "mixed-marks.qif"
            << QByteArray("!Type:Bank\r\nD05/01/2024\r\nT-12,50\r\n^\r\nD06/01/2024\r\nT-7.25\r\n^\r\n")
            << cv::CsvOptions() << 1 << QStringList() << warning
            << "Line 6: \"-7.25\" does not read with the decimal mark \",\" of the file's other amounts (line 3: "
               "\"-12,50\")." + nothing;
        QTest::newRow("qif: an empty date line")
            << "no-date.qif" << QByteArray("!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\n^\r\nD\r\nT-6.00\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << warning << "Line 5: The record has no date." + nothing;
        QTest::newRow("qif: U beside an empty T")
            << "empty-t.qif" << QByteArray("!Type:Bank\r\nD01/05/2024\r\nT\r\nU-25.00\r\nPShop\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList{"Checking 2024-01-05 -25 Shop"} << import << kComplete;
        QTest::newRow("qif: a ^ missing between two records")
            << "no-caret.qif"
            << QByteArray("!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\nPFirst\r\nD01/06/2024\r\nT-700.00\r\nPSecond\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << warning
            << "Line 5: A second record seems to begin here, inside the record that begins on line 2: is a ^ missing "
               "before line 5?" + nothing;
        QTest::newRow("qif: amount that does not read")
            << "bad-amount.qif" << QByteArray("!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\n^\r\nD01/06/2024\r\nT12.3x\r\n^\r\n")
            << cv::CsvOptions() << 2 << QStringList() << warning << "Line 6: \"12.3x\" is not a number." + nothing;

        QTest::newRow("csv: dates with a time and a zone")
            << "times.csv"
            << QByteArray("Date,Payee,Amount\r\n2017-09-29 15:40:00 -0700,Shop,-1.00\r\n01/02/2018 14:25 UTC,Cafe,-2.00\r\n"
                          "2024-01-05T10:00:00Z,Refund,3.00\r\n")
            << oneAmount << 2
            << QStringList{"Checking 2017-09-29 -1 Shop", "Checking 2018-01-02 -2 Cafe", "Checking 2024-01-05 3 Refund"}
            << import << kComplete;
        QTest::newRow("csv: year first under day-first order")
            << "year-first.csv" << QByteArray("Date,Payee,Amount\r\n2019-03-31,Shop,-1.00\r\n2023.12.25,Gift,-2.00\r\n")
            << oneAmount << 1 << QStringList{"Checking 2019-03-31 -1 Shop", "Checking 2023-12-25 -2 Gift"} << import
            << kComplete;
        QTest::newRow("csv: a date refused names its line")
            << "bad-date.csv" << QByteArray("Date,Payee,Amount\r\n28/02/2024,Shop,-1.00\r\n31/02/2024,Gym,-2.00\r\n")
            << oneAmount << 1 << QStringList() << QStringLiteral("Import Warning")
            << "Line 3: The selected Date Format (DAY/MONTH/YEAR) does not match your import file date (31/02/2024)."
               "\r\nPlease re-run the import choosing a different Date Format. There is no day 31 in February 2024."
               + nothing;
        QTest::newRow("csv: credit and debit columns")
            << "credit-debit.csv"
            << QByteArray("Date,Payee,Credit,Debit\r\n01/02/2024,Coffee,0.00,12.50\r\n01/03/2024,Payroll,900.00,0.00\r\n"
                          "01/04/2024,Bank charge,,3.00\r\n01/05/2024,Interest,4.00,\r\n01/06/2024,Netted,1.00,2.00\r\n"
                          "01/07/2024,Reversal,,-7.00\r\n")
            << fiveColumns << 2
            << QStringList{"Checking 2024-01-02 -12.5 Coffee", "Checking 2024-01-03 900 Payroll",
                           "Checking 2024-01-04 -3 Bank charge", "Checking 2024-01-05 4 Interest", "Checking 2024-01-06 -1 Netted",
                           "Checking 2024-01-07 -7 Reversal"}
            << import << kComplete;
        QTest::newRow("csv: lines with an amount but no date are named")
            << "no-date.csv"
            << QByteArray("Date,Payee,Amount\r\n01/02/2024,Shop,-1.00\r\n,Coffee,-3.50\r\n,Opening balance,\r\n"
                          ",Note,see below\r\n01/03/2024,Cafe,-2.00\r\n\r\n,Tip,-0.50\r\n")
            << oneAmount << 2 << QStringList{"Checking 2024-01-02 -1 Shop", "Checking 2024-01-03 -2 Cafe"} << import
            << kComplete + "\r\n\r\n2 lines of the file were passed over:\r\nlines with an amount but no date: 2 (lines 3, 8)";
        cv::CsvOptions semicolon = csv(1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        semicolon.separator = QStringLiteral(";");
        QTest::newRow("csv: one decimal mark for the file")
            << "marks.csv" << QByteArray("Datum;Payee;Betrag\r\n02.01.2024;Shop;-1.500\r\n03.01.2024;Cafe;12,50\r\n"
                                         "04.01.2024;Rent;-1.234,56\r\n05.01.2024;Bonus;2.000\r\n")
            << semicolon << 1
            << QStringList{"Checking 2024-01-02 -1500 Shop", "Checking 2024-01-03 12.5 Cafe",
                           "Checking 2024-01-04 -1234.56 Rent", "Checking 2024-01-05 2000 Bonus"}
            << import << kComplete;
        QTest::newRow("csv: a cell against the file's decimal mark")
            << "mixed-marks.csv"
            << QByteArray("Date,Payee,Amount\r\n01/02/2024,Shop,\"1,234.56\"\r\n01/03/2024,Cafe,\"12,50\"\r\n")
            << oneAmount << 2 << QStringList() << warning
            << "Line 3: \"12,50\" in column 3 does not read with the decimal mark \".\" of the file's other amounts "
               "(line 2: \"1,234.56\")." + nothing;
        QTest::newRow("csv: a quote never closed")
            << "unclosed.csv" << QByteArray("Date,Payee,Amount\r\n01/02/2024,\"Smith, John,-5.00\r\n01/03/2024,B,-6.00\r\n")
            << oneAmount << 2 << QStringList() << warning
            << "Line 2: The double quote that opens a field on this line is never closed." + nothing;
        // An amount with digit grouping written without its quotes: read as
        // -1.00, the rent would lose 1,233.56 without a word.
        QTest::newRow("csv: an amount cut at its thousands separator")
            << "grouped.csv"
            << QByteArray("Date,Payee,Amount\r\n01/03/2024,Grocer,-45.10\r\n02/03/2024,Rent,-1,234.56\r\n"
                          "03/03/2024,Payroll,2500.00\r\n")
            << oneAmount << 2 << QStringList() << warning
            << "Line 3: The amount in column 3 seems cut at its thousands separator: \"-1\" and \"234.56\" after it read "
               "as \"-1,234.56\", and the line has 4 fields where the file has 3 columns. Are the amount's double quotes "
               "missing?" + nothing;
        // The same file with a balance column: every line as written.
        QTest::newRow("csv: a balance column after the amount")
            << "balance.csv"
            << QByteArray("Date,Payee,Amount,Balance\r\n01/03/2024,Grocer,-45.10,1280.00\r\n02/03/2024,Rent,-1,1279.00\r\n"
                          "03/03/2024,Payroll,2500,3779\r\n")
            << oneAmount << 2
            << QStringList{"Checking 2024-01-03 -45.1 Grocer", "Checking 2024-02-03 -1 Rent", "Checking 2024-03-03 2500 Payroll"}
            << import << kComplete;
        // A whole number after a whole amount on one line only: a reference,
        // or a cheque number whose comma lost its quotes? The rows go in as
        // written, and the message names the line.
        QTest::newRow("csv: a whole number after a whole amount on one line only")
            << "wider-line.csv"
            << QByteArray("Date,Payee,Amount\r\n01/03/2024,Grocer,-45.10\r\n02/03/2024,CHECK,1001,4711\r\n")
            << oneAmount << 2 << QStringList{"Checking 2024-01-03 -45.1 Grocer", "Checking 2024-02-03 1001 CHECK"}
            << import
            << kComplete + "\r\n\r\n1 line of the file was passed over:\r\nlines wider than the file's others, read as "
                           "written (is a separator inside a payee without its double quotes?): 1 (line 3)";
        // Every field quoted: the reference after an amount without decimals
        // is a field of its own, not the rest of the amount.
        QTest::newRow("csv: every field quoted, a reference after the amount")
            << "all-quoted.csv"
            << QByteArray("\"Date\",\"Payee\",\"Amount\"\r\n\"02/03/2024\",\"Shop\",\"-5\",\"123\"\r\n"
                          "\"02/04/2024\",\"Cafe\",\"-22\",\"456\"\r\n")
            << oneAmount << 2 << QStringList{"Checking 2024-02-03 -5 Shop", "Checking 2024-02-04 -22 Cafe"} << import
            << kComplete;
        // Amounts that fall apart at another mark, or where only the file's
        // other lines or the header's own names show the line too wide: read
        // as their first part they would lose all but a few cents or units.
        QTest::newRow("csv: a decimal comma without quotes")
            << "decimal-comma.csv"
            << QByteArray("Date,Payee,Amount\r\n01/03/2024,Grocer,-45.10\r\n02/03/2024,Cafe,-11,50\r\n"
                          "03/03/2024,Payroll,2500.00\r\n")
            << oneAmount << 2 << QStringList() << warning
            << "Line 3: The amount in column 3 seems cut at its decimal comma: \"-11\" and \"50\" after it read as "
               "\"-11,50\", and the line has 4 fields where the file has 3 columns. Are the amount's double quotes "
               "missing?" + nothing;
        QTest::newRow("csv: points grouping, cut at the decimal comma")
            << "grouped-comma.csv"
            << QByteArray("Date,Payee,Amount\r\n01.03.2024,Grocer,\"-45,10\"\r\n02.03.2024,Rent,-1.234,56\r\n"
                          "03.03.2024,Payroll,\"2.500,00\"\r\n")
            << oneAmount << 1 << QStringList() << warning
            << "Line 3: The amount in column 3 seems cut at its decimal comma: \"-1.234\" and \"56\" after it read as "
               "\"-1.234,56\", and the line has 4 fields where the file has 3 columns. Are the amount's double quotes "
               "missing?" + nothing;
        QTest::newRow("csv: an amount cut in a file without a header")
            << "no-header.csv"
            << QByteArray("01/03/2024,Grocer,-45.10\r\n02/03/2024,Rent,-1,234.56\r\n03/03/2024,Payroll,2500.00\r\n")
            << csv(0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3") << 2 << QStringList() << warning
            << "Line 2: The amount in column 3 seems cut at its thousands separator: \"-1\" and \"234.56\" after it "
               "read as \"-1,234.56\", and the line has 4 fields where the file's other lines have 3. Are the amount's "
               "double quotes missing?" + nothing;
        QTest::newRow("csv: an amount cut under a header that ends with a comma")
            << "header-comma.csv"
            << QByteArray("Date,Payee,Amount,\r\n01/03/2024,Grocer,-45.10\r\n02/03/2024,Rent,-1,234.56\r\n"
                          "03/03/2024,Payroll,2500.00\r\n")
            << oneAmount << 2 << QStringList() << warning
            << "Line 3: The amount in column 3 seems cut at its thousands separator: \"-1\" and \"234.56\" after it "
               "read as \"-1,234.56\", and the line has 4 fields where the file has 3 columns. Are the amount's double "
               "quotes missing?" + nothing;
    }
    // An investment statement whose cash line lost its start tags: the
    // fields left in the investment list are refused by their line, not
    // read as a record that swallows the next one. With only <INVBANKTRAN>
    // lost the rows go in, and the records passed over are counted as they
    // are.
    void investmentCashLinesLost_data() {
        QTest::addColumn<QByteArray>("lost");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("<INVBANKTRAN> and <STMTTRN>")
            << QByteArray("<INVBANKTRAN>\r\n<STMTTRN>\r\n") << QStringList() << "File Import Warning"
            << "Line 43: This <TRNTYPE> stands in the list of investment transactions outside any transaction: are an "
               "<INVBANKTRAN> and its <STMTTRN> missing before it?\r\nNothing was imported.";
        QTest::newRow("<INVBANKTRAN> only")
            << QByteArray("<INVBANKTRAN>\r\n")
            << QStringList{"Checking 2024-01-02 1000 Deposit from checking", "Checking 2024-01-31 -2 Account fee"}
            << "File Import"
            << kComplete + "\r\n\r\n5 records of the file were not imported:\r\ninvestment purchases: 2\r\n"
                           "investment sales: 1\r\ninvestment income: 1\r\nreinvestments: 1";
    }
    void investmentCashLinesLost() {
        QFETCH(QByteArray, lost);
        QFETCH(QStringList, rows);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QByteArray bytes = statementFixture(QStringLiteral("broker-invest.ofx"));
        bytes.remove(bytes.indexOf(lost), lost.size());
        const int checking = addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportOFXFile(bytes), {checking, 3, true, false});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(ledger(), rows);
        QCOMPARE(out.complete, !rows.isEmpty());
        if (rows.isEmpty()) QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    void everyLineInOrTold() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(cv::CsvOptions, options);
        QFETCH(int, dateOrder);
        QFETCH(QStringList, rows);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const int checking = addAccount(QStringLiteral("Checking"));
        const cv::StatementKind kind = cv::statementKindOf(file);
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::readStatement(kind, bytes, options),
                                                         {checking, dateOrder, true, kind == cv::StatementKind::Qif});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().title, title);
        QCOMPARE(ledger(), rows);
        QCOMPARE(out.complete, title == QLatin1String("File Import"));
        if (!out.complete) QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // A QIF file that brings no row changes nothing: no "Transfer" payee
    // from the pairing of transfers, the data file byte for byte as before.
    // The message says what was read and what was missing.
    void qifWithoutRowsWritesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("headers only") << QByteArray("!Type:Bank\r\n^\r\n") << "its bank and investment sections hold no records";
        QTest::newRow("lists only") << QByteArray("!Type:Cat\r\nNFood\r\nE\r\n^\r\n!Type:Class\r\nNHome\r\n^\r\n")
                                    << "this QIF file holds no bank, cash, card or investment section";
        QTest::newRow("prose") << QByteArray("Your statement is attached.\r\n") << "line 1 could not be read: \"Your statement is attached.\"";
    }
    void qifWithoutRowsWritesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const int checking = addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(bytes), {checking, 2, true, true}).complete);
        QCOMPARE(boxes.last().text, none(why));
        QCOMPARE(count(QStringLiteral("from tblPayees Where Payee = 'Transfer'")), 0);
        QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // QIF files as programs write them and as they arrive damaged, into the
    // account Checking chosen in the dialog: a header lost between sections
    // of two kinds, a "^" lost after split items that carry their own
    // dates, a file cut inside a header or an account block. Each is
    // imported exactly, or refused with its line and the data file byte for
    // byte as it was.
    void qifSectionsSplitsAndCuts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QString nothing = QStringLiteral("\r\nNothing was imported.");
        const QByteArray mixed = statementFixture(QStringLiteral("bank-and-invest.qif"));
        const QByteArray invstHeader = "!Type:Invst\r\n";
        const QByteArray bankHeader = "!Type:Bank\r\n";
        QTest::newRow("the investment header lost after a bank section")
            << QByteArray(mixed).remove(mixed.indexOf(invstHeader), invstHeader.size()) << QStringList()
            << "Line 15: A bank record has no security, price or quantity, but the record that begins on line 13 has one "
               "here: is a !Type:Invst header missing before it? (It stands in the bank section that begins on line 1.)"
                   + nothing;
        QTest::newRow("the bank header lost after an investment section")
            << QByteArray(mixed).remove(mixed.lastIndexOf(bankHeader), bankHeader.size()) << QStringList()
            << "Line 35: The record that begins here has no action (N line) but a payee, category or split, as a bank "
               "record has: is a !Type:Bank header missing before it? (It stands in the investment section that begins "
               "on line 13.)" + nothing;
        QTest::newRow("the file's first section header lost")
            << mixed.mid(bankHeader.size()) << QStringList()
            << "Line 1: The record that begins here stands before the file's first header: is a section header (such as "
               "!Type:Bank) missing before it?" + nothing;
        QTest::newRow("a ^ lost after split items with their own dates")
            << QByteArray("!Type:Bank\r\nD1/10'2020\r\nT-100.00\r\nPHypermart\r\nSFood:Groceries\r\nD1/10'2020\r\n"
                          "E50%\r\n$-100.00\r\nD1/11'2020\r\nT-5.00\r\nPCafe\r\n^\r\n")
            << QStringList()
            << "Line 9: A second record seems to begin here, inside the record that begins on line 2: is a ^ missing "
               "before line 9?" + nothing;
        const QByteArray oneRow = "!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\nPKiosk\r\n^\r\n";
        QTest::newRow("cut inside a section header")
            << oneRow + "!Type:CCa" << QStringList() << "Line 6: The file ends inside this header line: it is cut short." + nothing;
        QTest::newRow("cut inside an account header's block")
            << oneRow + "!Account\r\nNVisa\r\nTCC" << QStringList()
            << "Line 6: The file ends inside the account block that begins here, before its closing \"^\" line: it is "
               "cut short." + nothing;
        QTest::newRow("a header that does not read as the file's last line")
            << oneRow + "!Type:Invoice\r\n" << QStringList{"Checking 2024-01-05 -5 Kiosk"}
            << kComplete + "\r\n\r\n1 line of the file was passed over:\r\nheaders the import does not read, as the "
                           "file's last line (is the file cut short?): 1 (line 6)";
        // A section header lost after a list, or after an account header
        // of the account list whose !Clear:AutoSwitch is lost: the records
        // after it would be passed over as entries of the list. The bank
        // header lost after an investment section, before a record with a
        // cheque number: it would be an investment record of no amount.
        const QByteArray lists = statementFixture(QStringLiteral("lists-and-sections.qif"));
        // Each header given by its line and the line after it.
        const auto without = [&](const QList<QByteArray>& headers) {
            QByteArray bytes = lists;
            for (const QByteArray& header : headers) {
                const qsizetype at = bytes.indexOf(header);
                Q_ASSERT(at >= 0);
                bytes.remove(at, bytes.indexOf("\r\n", at) + 2 - at);
            }
            return bytes;
        };
        const QString inList = QStringLiteral("This line begins a record (a date and an amount, or an investment's "
                                              "security, price or quantity) inside the list that begins on line %1, which "
                                              "holds no records: is a section header (such as !Type:Bank or !Type:Invst) "
                                              "missing before it?");
        QTest::newRow("the card header lost after a category list")
            << without({"!Type:CCard\r\nD01/05/2024"}) << QStringList() << "Line 36: " + inList.arg(24) + nothing;
        QTest::newRow("the investment header lost after a security list")
            << without({"!Type:Invst\r\nD01/08/2024"}) << QStringList() << "Line 56: " + inList.arg(50) + nothing;
        QTest::newRow("the bank header lost after a memorized list")
            << without({"!Type:Bank\r\nD01/11/2024"}) << QStringList() << "Line 90: " + inList.arg(83) + nothing;
        QTest::newRow("the bank header lost after an investment section, before a record with a cheque number")
            << without({"!Type:Bank\r\nD01/10/2024"})
            << QStringList()
            << "Line 72: The record that begins here has a payee, category or split, and its N line (\"1001\") names no "
               "investment action but a number, as a bank record's does: is a !Type:Bank header missing before it? (It "
               "stands in the investment section that begins on line 56.)" + nothing;
        QTest::newRow("the card header lost after its account header, the account list never cleared")
            << without({"!Clear:AutoSwitch\r\n!Account", "!Type:CCard\r\nD01/04/2024"}) << QStringList()
            << "Line 18: This line begins a record after the account header of line 14, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?" + nothing;
        // The record's amount after split items with their own dates, as U
        // and T: one amount.
        QTest::newRow("split items with their own dates, then the amount as U and T")
            << QByteArray("!Type:Bank\r\nD1/10'2020\r\nPGrocer\r\nSFood\r\nD1/10'2020\r\n$-4.00\r\nSFun\r\nD1/10'2020\r\n"
                          "$-5.00\r\nU-9.00\r\nT-9.00\r\n^\r\n")
            << QStringList{"Checking 2020-01-10 -9 Grocer"}
            << kComplete + "\r\n\r\n2 lines of the file were passed over:\r\nsecond dates in a record (its first date is "
                           "kept): 2 (lines 5, 8)";
        // Told by their lines: a record whose amount line is lost, a file
        // cut right after a section header.
        QTest::newRow("a bank record without its amount line")
            << QByteArray("!Type:Bank\r\nD01/05/2024\r\nPKiosk\r\nLFood\r\n^\r\nD01/06/2024\r\nT-2.00\r\nPCafe\r\n^\r\n")
            << QStringList{"Checking 2024-01-05 0 Kiosk", "Checking 2024-01-06 -2 Cafe"}
            << kComplete + "\r\n\r\n1 line of the file was passed over:\r\nbank records without an amount (T or U) line, "
                           "imported with the amount 0: 1 (line 2)";
        QTest::newRow("cut right after a section header")
            << oneRow + "!Type:CCard\r\n" << QStringList{"Checking 2024-01-05 -5 Kiosk"}
            << kComplete + "\r\n\r\n1 line of the file was passed over:\r\nsection headers as the file's last line, with "
                           "no records after them (is the file cut short?): 1 (line 6)";
        // An account list without the option whose entries begin with their
        // description: the list's, not a record.
        QTest::newRow("account list entries that begin with their description")
            << QByteArray("!Account\r\nNChecking\r\nTBank\r\n^\r\nDRainy day fund\r\nNSavings\r\nTBank\r\n^\r\n!Account\r\n"
                          "NChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/05/2024\r\nT-5.00\r\nPKiosk\r\n^\r\n")
            << QStringList{"Checking 2024-01-05 -5 Kiosk"} << kComplete;
        // A section header lost after an option header, after the account
        // list's !Clear:AutoSwitch, between a bank and an investment section
        // (either way round) or after a category list whose records' dates
        // have a month's name; a "^" lost after a record whose amount is only
        // in its split items with dates.
        const QByteArray options = statementFixture(QStringLiteral("options-and-cheque-words.qif"));
        const auto optionsWithout = [&](const QByteArray& line) {
            QByteArray bytes = options;
            const qsizetype at = bytes.indexOf(line);
            Q_ASSERT(at >= 0);
            return bytes.remove(at, bytes.indexOf("\r\n", at) + 2 - at);
        };
        const QString unsectioned = QStringLiteral("This line begins a record (a date and an amount, or an investment's "
                                                   "security, price or quantity), but the header of line %1 before it "
                                                   "opens no section: is a section header (such as !Type:Bank or "
                                                   "!Type:Invst) missing before it?");
        QTest::newRow("the bank header lost after !Option:AllXfr at the file's start")
            << optionsWithout("!Type:Bank\r\nD02/01/2024") << QStringList() << "Line 2: " + unsectioned.arg(1) + nothing;
        QTest::newRow("the bank header lost after the account list's !Clear:AutoSwitch")
            << optionsWithout("!Type:Bank\r\nD02/12/2024") << QStringList() << "Line 84: " + unsectioned.arg(83) + nothing;
        QTest::newRow("the investment header lost after a bank section, before an IntInc record")
            << optionsWithout("!Type:Invst\r\n") << QStringList()
            << "Line 26: A bank record's N line holds its number, but the record that begins on line 25 has the "
               "investment action \"IntInc\" here: is a !Type:Invst header missing before it? (It stands in the bank "
               "section that begins on line 2.)" + nothing;
        QTest::newRow("the bank header lost after an investment section, before a record of a number and a memo")
            << optionsWithout("!Type:Bank\r\nD02/08/2024") << QStringList()
            << "Line 37: The record that begins here has no security, price, quantity or commission, and its N line "
               "(\"EFT\") names no investment action but a number, as a bank record's does: is a !Type:Bank header "
               "missing before it? (It stands in the investment section that begins on line 25.)" + nothing;
        QTest::newRow("the bank header lost after a category list, dates with a month's name")
            << optionsWithout("!Type:Bank\r\nD03-Feb-24") << QStringList() << "Line 54: " + inList.arg(48) + nothing;
        QTest::newRow("a ^ lost after a record whose amount is only in split items with dates")
            << optionsWithout("^\r\nD02/11/2024") << QStringList()
            << "Line 70: A second record seems to begin here, inside the record that begins on line 63: is a ^ missing "
               "before line 70?" + nothing;
        // A file cut inside an entry of a list; an investment record that
        // lost its amount line, written with 0 and named.
        QTest::newRow("cut inside a memorized entry")
            << oneRow + "!Type:Memorized\r\nKC\r\nT-9.00\r\nPGy" << QStringList()
            << "Line 7: The file ends inside the list entry that begins here, before its closing \"^\" line: it is cut "
               "short." + nothing;
        QTest::newRow("an investment record without its amount line")
            << QByteArray("!Type:Invst\r\nD01/05/2024\r\nNDiv\r\nYACME\r\n^\r\nD01/06/2024\r\nNBuy\r\nYACME\r\nQ2\r\n"
                          "I5.00\r\nT10.00\r\n^\r\n")
            << QStringList{"Checking 2024-01-05 0 ACME", "Checking 2024-01-06 -10 ACME"}
            << kComplete + "\r\n\r\n1 line of the file was passed over:\r\ninvestment records whose lines give no amount, "
                           "imported with the amount 0: 1 (line 2)";
        // A file cut inside a record of a section that is not imported: the
        // sections after it are lost.
        QTest::newRow("cut inside a record of a section that is not imported")
            << oneRow + "!Type:Invoice\r\nD01/05/2024\r\nT100.00\r\nPCli" << QStringList()
            << "Line 7: The record that begins here has no closing \"^\" line." + nothing;
        // The action words with the "X" of a cash move, with a payee,
        // category and transfer as Quicken writes them: investment records.
        QTest::newRow("investment records of actions with the X of a cash move")
            << QByteArray("!Type:Invst\r\nD01/05/2024\r\nNMiscIncX\r\nPSettlement\r\nL[Savings]\r\nT25.00\r\n$25.00\r\n^\r\n"
                          "D01/06/2024\r\nNIntIncX\r\nMInterest\r\nL[Savings]\r\nT1.50\r\n$1.50\r\n^\r\nD01/07/2024\r\n"
                          "NMiscExpX\r\nPBank\r\nLBank Chrg\r\nT3.00\r\n$3.00\r\n^\r\n")
            << QStringList{"Checking 2024-01-05 25 ", "Checking 2024-01-06 1.5 ", "Checking 2024-01-07 3 "} << kComplete;
    }
    void qifSectionsSplitsAndCuts() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        const int checking = addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportQIFFile(bytes), {checking, 2, true, true});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(ledger(), rows);
        QCOMPARE(out.complete, !rows.isEmpty());
        QCOMPARE(boxes.last().title, rows.isEmpty() ? QStringLiteral("File Import Warning") : QStringLiteral("File Import"));
        if (!out.complete) QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // Classes after categories and transfers, as Quicken writes them, and
    // its apostrophe years (2000 and later), in the automatic mode: each
    // row in its account on its date, under the category before its class;
    // the transfer with classes paired on both sides as one without; the
    // data file's own "Education:Tuition/Fees" taken whole; no category
    // made of a class; and the classes told once, by their lines.
    void qifClassesAndApostropheYears() {
        const int firstNew = scalar(QStringLiteral("Select Max(CategoryID) From tblCategory")).toInt() + 1;
        ScriptedMessages boxes;
        const cv::Statement st = cv::ImportQIFFile(statementFixture(QStringLiteral("classes-and-apostrophe-years.qif")));
        QVERIFY(cv::applyStatement(m_db, st, {0, 2, true, true}).complete);
        QCOMPARE(ledgerWithCategories(),
                 (QStringList{"Checking 2031-01-05 -1250 First Home Loans Housing|Mortgage",
                              "Checking 2031-01-06 -100 Transfer Debit| <> Savings",
                              "Checking 2045-12-05 -82.4 Grocer Groceries|",
                              "Checking 2009-01-05 -40 Printer ink Debit|",
                              "Checking 2024-09-01 -1200 State College Education|Tuition/Fees",
                              "Checking 2024-09-03 -300 Hardware Store Debit|",
                              "  item Checking 2024-09-03 -200 Hardware Store Home Repair|",
                              "  item Checking 2024-09-03 -100 Hardware Store Account:Savings|",
                              "Checking 1998-12-31 15 First Bank Interest Inc|",
                              "Savings 2031-01-06 100 Transfer Credit| <> Checking",
                              "Savings 2031-02-01 2.5 First Bank Interest Inc|"}));
        QCOMPARE(categoriesFrom(firstNew),
                 (QStringList{"Housing|", "Housing|Mortgage", "Account:Savings|", "Groceries|", "Home Repair|",
                              "Interest Inc|", "Account:Checking|"}));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 kComplete + "\r\n\r\n8 lines of the file were passed over:\r\ncategory lines with a class (\"/\" and "
                             "a name after the category or [account]), imported without the class: 8 (lines 25, 30, "
                             "35, 40, 52, 55, 72, 77)");
    }

    // The split items of a record whose items carry their own dates land
    // under it, each with its category, memo and amount.
    void qifSplitItemsWithDates() {
        const int checking = addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(statementFixture(QStringLiteral("split-dates.qif"))),
                                   {checking, 2, true, true})
                    .complete);
        QStringList items;
        auto rs = q(QStringLiteral("Select C.Category, C.SubCategory, T.Description, T.Amount, T.[Date] From tblTransactions T "
                                   "Inner Join tblCategory C On C.CategoryID = T.CategoryID "
                                   "Where T.AllocatedItem <> 0 Order By T.TransactionID"));
        for (; !rs->Eof(); rs->MoveNext())
            items << QStringLiteral("%1:%2 %3 %4 %5")
                         .arg(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString(),
                              rs->Fields(2).Value().toString(), QString::number(rs->Fields(3).Value().toDouble(), 'g', 15),
                              rs->Fields(4).Value().toDate().toString(Qt::ISODate));
        QCOMPARE(items, (QStringList{"Food:Groceries 50% -50 2020-01-10", "Household:Cleaning 50% -50 2020-01-10",
                                     "Salary:  2900 2020-01-15", "Taxes:Federal Withholding -500 2020-01-15"}));
    }

    // OFX files in the automatic mode, as downloads arrive: cut short, a
    // row without its amount, two statements with an empty element before
    // the second account, end tags left out or one too many. Each row lands
    // in its own statement's account (created by its number), or the file
    // is refused with its line and the data file stays byte for byte as it
    // was.
    void ofxStatementsIntoTheirAccounts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QString nothing = QStringLiteral("\r\nNothing was imported.");
        const auto statement = [](const QByteArray& acctFrom, const QByteArray& rows) {
            return "<STMTTRNRS>\r\n<TRNUID>1\r\n<STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n" + acctFrom
                   + "\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" + rows + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n";
        };
        const auto row = [](const char* date, const char* amount, const char* name) {
            return QByteArray("<STMTTRN>\r\n<TRNTYPE>OTHER\r\n<DTPOSTED>") + date + "\r\n<TRNAMT>" + amount + "\r\n<NAME>"
                   + name + "\r\n</STMTTRN>\r\n";
        };
        const QByteArray head = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n";
        const QByteArray tail = "</BANKMSGSRSV1>\r\n</OFX>\r\n";

        QTest::newRow("cut after a whole transaction")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM><BANKTRANLIST>\n"
                          "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN>")
            << QStringList()
            << "Line 1: The file is cut short: the <BANKTRANLIST> that begins here is never closed." + nothing;
        // Three rows in two statements, cut in the second after its first row.
        const QByteArray three = head + statement("<ACCTID>111", row("20240105", "-25.00", "Grocer") + row("20240106", "-3.10", "Bakery"))
                                 + "<STMTTRNRS>\r\n<TRNUID>2\r\n<STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n<ACCTID>222\r\n"
                                   "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" + row("20240107", "900.00", "Payroll")
                                 + row("20240108", "-40.00", "Fuel");
        QTest::newRow("cut in the second statement")
            << three.left(three.lastIndexOf("<STMTTRN>")) << QStringList()
            << "Line 36: The file is cut short: the <BANKTRANLIST> that begins here is never closed." + nothing;
        QTest::newRow("a row without its amount")
            << head + statement("<ACCTID>111", row("20240105", "-25.00", "Grocer")
                                                 + "<STMTTRN>\r\n<DTPOSTED>20240105\r\n<NAME>Card payment\r\n</STMTTRN>\r\n")
                   + tail
            << QStringList() << "Line 20: The transaction has no amount." + nothing;
        QTest::newRow("two statements, an empty branch before the second account")
            << head + statement("<BANKID>1\r\n<ACCTID>111\r\n<ACCTTYPE>CHECKING", row("20240105", "-25.00", "Grocer"))
                   + statement("<BANKID>1\r\n<BRANCHID>\r\n<ACCTID>222\r\n<ACCTTYPE>SAVINGS", row("20240106", "-3.10", "Bakery"))
                   + tail
            << QStringList{"111 2024-01-05 -25 Grocer", "222 2024-01-06 -3.1 Bakery"} << kComplete;
        QTest::newRow("one statement, an empty branch")
            << head + statement("<BANKID>1\r\n<BRANCHID>\r\n<ACCTID>222\r\n<ACCTTYPE>SAVINGS", row("20240106", "-3.10", "Bakery"))
                   + tail
            << QStringList{"222 2024-01-06 -3.1 Bakery"} << kComplete;
        QByteArray noListEnd = head + statement("<ACCTID>42", row("20240105", "-25.00", "Grocer"));
        noListEnd.replace("</BANKTRANLIST>\r\n", "<LEDGERBAL>\r\n<BALAMT>100.00\r\n<DTASOF>20240131\r\n</LEDGERBAL>\r\n");
        QTest::newRow("</BANKTRANLIST> left out before </STMTRS>")
            << noListEnd + tail << QStringList{"42 2024-01-05 -25 Grocer"} << kComplete;
        QTest::newRow("a stray </CREDITCARDMSGSRSV1> after the rows")
            << head + statement("<ACCTID>42", row("20240105", "-25.00", "Grocer")) + "</CREDITCARDMSGSRSV1>\r\n" + tail
            << QStringList{"42 2024-01-05 -25 Grocer"} << kComplete;
        QByteArray noAccountEnd = head + statement("<BANKID>1\r\n<ACCTID>42\r\n<ACCTTYPE>CHECKING", row("20240105", "-25.00", "Grocer"));
        noAccountEnd.replace("</BANKACCTFROM>\r\n", "");
        QTest::newRow("</BANKACCTFROM> left out")
            << noAccountEnd + tail << QStringList{"42 2024-01-05 -25 Grocer"} << kComplete;
        // A statement opened inside another's list (a bank that nests its
        // card statement): the outer statement's later rows stay its own.
        QTest::newRow("a row of the outer statement after an inner one")
            << head + "<STMTTRNRS>\r\n<STMTRS>\r\n<BANKACCTFROM>\r\n<ACCTID>111\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                   + row("20240105", "-1.00", "A") + statement("<ACCTID>222", row("20240106", "-2.00", "B"))
                   + row("20240107", "-3.00", "C") + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n" + tail
            << QStringList{"111 2024-01-05 -1 A", "222 2024-01-06 -2 B", "111 2024-01-07 -3 C"}
            << kComplete + "\r\n\r\nAccount 111 was added in USD, the currency of your regional settings: its "
                           "statement (line 9) names no currency.";
        QByteArray secondAccount = head + statement("<ACCTID>111", row("20240105", "-1.00", "A") + row("20240106", "-2.00", "B")) + tail;
        secondAccount.insert(secondAccount.lastIndexOf("<STMTTRN>"),
                             "</BANKTRANLIST>\r\n<BANKACCTFROM>\r\n<ACCTID>222\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n");
        QTest::newRow("a second account in one statement")
            << secondAccount << QStringList()
            << "Line 22: The statement that begins on line 8 names a second account here: the account of its rows is "
               "in doubt." + nothing;
        // A transaction's start tag lost: its row is not dropped, nor, with
        // the end tag before it lost too, merged into the row before.
        QByteArray lostStart = head + statement("<ACCTID>111", row("20240105", "-1.00", "A") + row("20240106", "-99.00", "Lost")
                                                                   + row("20240107", "-3.00", "C")) + tail;
        lostStart.remove(lostStart.indexOf("<STMTTRN>", lostStart.indexOf("-1.00")), 11);
        QTest::newRow("a transaction without its start tag")
            << lostStart << QStringList()
            << "Line 20: This <TRNTYPE> stands in the list of transactions outside any transaction: is a <STMTTRN> "
               "missing before it?" + nothing;
        QByteArray merged = head + statement("<ACCTID>111", row("20240105", "20.00", "Deposit") + row("20240106", "-103.00", "Fee")) + tail;
        merged.remove(merged.indexOf("</STMTTRN>"), 23);
        QTest::newRow("two transactions merged")
            << merged << QStringList()
            << "Line 20: The transaction that begins on line 14 has a second date here: its date is in doubt." + nothing;
        QTest::newRow("cut after its header")
            << head.left(head.indexOf("<OFX>")) << QStringList()
            << "The file ends after its header, before its statement starts: it is cut short." + nothing;
        QTest::newRow("ofx 2 cut after its xml declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n") << QStringList()
            << "The file ends after its header, before its statement starts: it is cut short." + nothing;
    }
    void ofxStatementsIntoTheirAccounts() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportOFXFile(bytes), {0, 3, true, false});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(ledger(), rows);
        QCOMPARE(out.complete, !rows.isEmpty());
        if (rows.isEmpty()) {
            QCOMPARE(boxes.last().title, QStringLiteral("File Import Warning"));
            QCOMPARE(count(QStringLiteral("from tblAccounts")), 0);
            QCOMPARE(fileHash(m_fx->file.path()), before);
        } else {
            // Each account the file names is found again by its number.
            for (const QString& r : rows)
                QCOMPARE(scalar(QStringLiteral("Select AccountNo from tblAccounts Where Account = '%1'").arg(r.section(' ', 0, 0)))
                             .toString(),
                         r.section(' ', 0, 0));
        }
    }

    // Investment and bank lists in the automatic mode: an account
    // aggregate standing in an investment list is the statement's, or a
    // second account that refuses the file; a transaction outside its
    // statement's list is refused by its line; a record whose start tag is
    // lost is counted once. Checked as ofxStatementsIntoTheirAccounts does.
    void ofxListsIntoTheirAccounts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QString nothing = QStringLiteral("\r\nNothing was imported.");
        const QByteArray head = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n";
        const QByteArray fee = "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE<DTPOSTED>20240120<TRNAMT>-10.00<FITID>F1<NAME>Fee"
                               "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\r\n";
        QByteArray two = head
                         + "<INVSTMTMSGSRSV1>\r\n<INVSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS>"
                           "<DTASOF>20240131<CURDEF>USD<INVACCTFROM><BROKERID>harbor.example<ACCTID>X1</INVACCTFROM>\r\n"
                           "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
                           "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240105<TRNAMT>1000.00<FITID>D1<NAME>Deposit"
                           "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\r\n"
                           "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS><INVSTMTTRNRS><TRNUID>2<STATUS><CODE>0"
                           "<SEVERITY>INFO</STATUS><INVSTMTRS>\r\n"
                           "<DTASOF>20240131<CURDEF>USD<INVACCTFROM><BROKERID>harbor.example<ACCTID>X2</INVACCTFROM>\r\n"
                           "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
                         + fee + "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\r\n</OFX>\r\n";
        QTest::newRow("two compact investment statements")
            << two << QStringList{"X1 2024-01-05 1000 Deposit", "X2 2024-01-20 -10 Fee"} << kComplete;
        // The line that closes the first and opens the second lost: the
        // second's account stands in the first's list, its fee is not the
        // first account's.
        const qsizetype between = two.indexOf("</INVTRANLIST>");
        two.remove(between, two.indexOf("\r\n", between) + 2 - between);
        QTest::newRow("the line between two investment statements lost")
            << two << QStringList()
            << "Line 10: The statement that begins on line 7 names a second account here: the account of its rows is "
               "in doubt." + nothing;
        QTest::newRow("an investment statement's account inside its list")
            << head + "<INVSTMTMSGSRSV1>\r\n<INVSTMTTRNRS>\r\n<INVSTMTRS>\r\n<DTASOF>20240131\r\n<CURDEF>USD\r\n"
                      "<INVTRANLIST>\r\n<DTSTART>20240101\r\n<DTEND>20240131\r\n"
                      "<INVACCTFROM>\r\n<BROKERID>harbor.example\r\n<ACCTID>X2\r\n</INVACCTFROM>\r\n" + fee
                   + "<TRANSFER><INVTRAN><FITID>T1<DTTRADE>20240121</INVTRAN><SECID><UNIQUEID>922908769"
                     "<UNIQUEIDTYPE>CUSIP</SECID><SUBACCTSEC>CASH<UNITS>3<TFERACTION>IN<POSTYPE>LONG<INVACCTFROM>"
                     "<BROKERID>old.example<ACCTID>OLD-9</INVACCTFROM></TRANSFER>\r\n"
                     "</INVTRANLIST>\r\n</INVSTMTRS>\r\n</INVSTMTTRNRS>\r\n</INVSTMTMSGSRSV1>\r\n</OFX>\r\n"
            << QStringList{"X2 2024-01-20 -10 Fee"}
            << kComplete + "\r\n\r\n1 record of the file was not imported:\r\nother investment transactions: 1";
        const auto afterList = [&](const QByteArray& statement, const QByteArray& from) {
            return head + "<" + statement + "><" + from + "><ACCTID>42</" + from + ">\r\n<BANKTRANLIST>\r\n"
                   + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN>\r\n</BANKTRANLIST>\r\n"
                   + "<STMTTRN><DTPOSTED>20240106<TRNAMT>-3.10<NAME>Bakery</STMTTRN>\r\n</" + statement + ">\r\n</OFX>\r\n";
        };
        const QString outside = "Line 10: The transaction that begins here stands in its statement outside the "
                                "statement's list of transactions (is an end tag before it damaged?): its account is "
                                "in doubt." + nothing;
        QTest::newRow("a bank transaction after its statement's list")
            << afterList("STMTRS", "BANKACCTFROM") << QStringList() << outside;
        QTest::newRow("a card transaction after its statement's list")
            << afterList("CCSTMTRS", "CCACCTFROM") << QStringList() << outside;
        // A transfer's start tag lost: its rows go in as ever, and its two
        // records are counted once each.
        QByteArray transfer = statementFixture(QStringLiteral("broker-transfer.ofx"));
        transfer.remove(transfer.indexOf("<TRANSFER>\r\n"), 12);
        QTest::newRow("a transfer's start tag lost")
            << transfer
            << QStringList{"X9912345 2024-02-01 500 Deposit from checking", "X9912345 2024-02-06 -25 Transfer fee",
                           "X9912345 2024-02-29 1.25 Interest on cash"}
            << kComplete + "\r\n\r\n2 records of the file were not imported:\r\nother investment transactions: 1\r\n"
                           "investment income: 1";
    }
    void ofxListsIntoTheirAccounts() { ofxStatementsIntoTheirAccounts(); }

    // A file that names accounts, but not the account of one statement
    // (or, in QIF, of one account header) before its rows: the automatic
    // mode names that line and imports nothing.
    void statementWithoutItsAccount_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray row = "<STMTTRN>\r\n<DTPOSTED>20240105\r\n<TRNAMT>-1.00\r\n</STMTTRN>\r\n";
        const QByteArray head = "OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n";
        const QByteArray tail = "</BANKMSGSRSV1>\r\n</OFX>\r\n";
        const QByteArray named = "<STMTRS>\r\n<BANKACCTFROM>\r\n<ACCTID>111\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                                 + row + "</BANKTRANLIST>\r\n</STMTRS>\r\n";
        const QString text = QStringLiteral("The statement that begins here names no account before its rows: choose "
                                            "the account for them in the import dialog.\r\nNothing was imported.");
        QTest::newRow("a statement without an account")
            << "two.ofx" << head + named + "<STMTRS>\r\n<BANKTRANLIST>\r\n" + row + "</BANKTRANLIST>\r\n</STMTRS>\r\n" + tail
            << "Line 16: " + text;
        QTest::newRow("its account after its list")
            << "late.ofx" << head + "<STMTRS>\r\n<BANKTRANLIST>\r\n" + row
                   + "</BANKTRANLIST>\r\n<BANKACCTFROM>\r\n<ACCTID>222\r\n</BANKACCTFROM>\r\n</STMTRS>\r\n" + tail
            << "Line 5: " + text;
        // A statement whose <STMTRS> line is lost: its account and rows
        // stand in no statement. Alone, and before a sound one.
        const QByteArray lostStart = "<BANKACCTFROM>\r\n<ACCTID>111\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" + row
                                     + "</BANKTRANLIST>\r\n</STMTRS>\r\n";
        const QString stray = QStringLiteral("Line 9: The transaction that begins here stands in no statement, so its "
                                             "account is not known (is the <STMTRS> before it lost?): choose the account "
                                             "for it in the import dialog.\r\nNothing was imported.");
        QTest::newRow("a statement's start tag lost") << "lost.ofx" << head + lostStart + tail << stray;
        QTest::newRow("the first statement's start tag lost")
            << "lost-first.ofx" << head + lostStart + QByteArray(named).replace("111", "222") + tail << stray;
        // A section after the account list without an account header of
        // its own.
        QTest::newRow("qif: a section after a cleared account list, without its account header")
            << "listed.qif"
            << QByteArray("!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNSavings\r\nTBank\r\n^\r\n"
                          "!Clear:AutoSwitch\r\n!Type:Bank\r\nD01/05/2024\r\nT-1.00\r\n^\r\n")
            << QStringLiteral("Line 10: The section that begins here has no account header (!Account and its N line) "
                              "before it: choose the account for its rows in the import dialog.\r\nNothing was imported.");
        // An account header that does not read: the rows after it are not
        // given to the account before it.
        QTest::newRow("qif: a damaged account header")
            << "damaged.qif"
            << QByteArray("!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/05/2024\r\nT-10.00\r\n^\r\n"
                          "!Acount\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/06/2024\r\nT-33.00\r\n^\r\n")
            << QStringLiteral("Line 9: This header is not one the import reads (is it a damaged !Account?): choose the "
                              "account for the rows after it in the import dialog.\r\nNothing was imported.");
        // The option header before the account list does not read: the
        // list's accounts were not added, and the message names that header.
        QTest::newRow("qif: a misspelt option header before the account list")
            << "misspelt-option.qif"
            << QByteArray("!Option:AutoSwtich\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNSavings\r\nTBank\r\n^\r\n"
                          "!Clear:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/05/2024\r\n"
                          "T-10.00\r\n^\r\n!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/06/2024\r\n"
                          "T-33.00\r\n^\r\n")
            << QStringLiteral("Line 1: This header is not one the import reads (is it a damaged !Option:AutoSwitch?), so "
                              "the account list after it was not read and its accounts were not added: mend the header, "
                              "or choose the account for the rows in the import dialog.\r\nNothing was imported.");
        QTest::newRow("qif: an account header without a name")
            << "unnamed.qif"
            << QByteArray("!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/05/2024\r\nT-1.00\r\n^\r\n"
                          "!Account\r\nTCCard\r\n^\r\n!Type:CCard\r\nD01/06/2024\r\nT-2.00\r\n^\r\n")
            << "Line 12: " + text;
    }
    void statementWithoutItsAccount() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::StatementKind kind = cv::statementKindOf(file);
        QVERIFY(!cv::applyStatement(m_db, cv::readStatement(kind, bytes, {}), {0, 2, true, kind == cv::StatementKind::Qif})
                     .complete);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("File Import"));
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // A misspelt section header after the second account's header, in the
    // automatic mode: the first account's rows go in, and the completion
    // names the header whose records were passed over.
    void misspeltSectionAfterAnAccountHeader() {
        addAccount(QStringLiteral("Checking"));
        addAccount(QStringLiteral("Visa"));
        const QByteArray qif = "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD01/05/2024\r\nT-10.00\r\n^\r\n"
                               "!Account\r\nNVisa\r\nTCCard\r\n^\r\n!Type:CCrad\r\nD01/06/2024\r\nT-22.00\r\n^\r\n";
        ScriptedMessages boxes;
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(qif), {0, 2, true, true}).complete);
        QCOMPARE(ledger(), QStringList{"Checking 2024-01-05 -10 Transfer"});
        QCOMPARE(boxes.last().text,
                 kComplete + "\r\n\r\n1 line of the file was passed over:\r\nsections whose header names no bank, cash, "
                             "card or investment section (their records are not imported): 1 (line 13)");
    }

    // Only the account list's entries add accounts: with its
    // !Clear:AutoSwitch lost, the lists after it name none, nor does a
    // memorized transaction's cheque number.
    void accountListOnlyAddsItsAccounts_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("the list cleared") << QByteArray("!Clear:AutoSwitch\r\n");
        QTest::newRow("the list never cleared, lists after it")
            << QByteArray("!Type:Memorized\r\nKC\r\nN1043\r\nT-9.00\r\nPGym\r\n^\r\n!Type:Cat\r\nNFood\r\n^\r\n");
    }
    void accountListOnlyAddsItsAccounts() {
        QFETCH(QByteArray, after);
        ScriptedMessages boxes;
        const QByteArray list = "!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNHouse\r\nTOth A\r\n^\r\n" + after;
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(list), {0, 1, true, true}).complete);
        QCOMPARE(count(QStringLiteral("from tblAccounts")), 2);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 0);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("No transactions were found in this file. The accounts it lists were added: 2."));
    }

    // A US file read day-first: its first date has no month 20. The warning
    // names the order and the date as the file wrote it, and the data file
    // is byte for byte as before; read month-first the same file goes in
    // with every date right.
    void usDatesUnderEachOrder_data() {
        QTest::addColumn<int>("dateOrder");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("day/month/year refuses it")
            << 1 << QStringList()
            << QStringLiteral("Line 2: The selected Date Format (DAY/MONTH/YEAR) does not match your import file "
                              "date (9/20/97).\r\nPlease re-run the import choosing a different Date Format. There "
                              "is no month 20.\r\nNothing was imported.");
        QTest::newRow("month/day/year reads it")
            << 2
            << QStringList{"Checking 1997-09-20 -12.5 Grocer", "Checking 1997-10-02 -3 Bakery",
                           "Checking 2020-02-29 100 Refund"}
            << kComplete;
        QTest::newRow("year/month/day refuses it")
            << 3 << QStringList()
            << QStringLiteral("Line 2: The selected Date Format (YEAR/MONTH/DAY) does not match your import file "
                              "date (9/20/97).\r\nPlease re-run the import choosing a different Date Format. There "
                              "is no month 20.\r\nNothing was imported.");
    }
    void usDatesUnderEachOrder() {
        QFETCH(int, dateOrder);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        const int checking = addAccount(QStringLiteral("Checking"));
        const QByteArray qif = "!Type:Bank\r\nD9/20/97\r\nT-12.50\r\nPGrocer\r\n^\r\nD10/2/97\r\nT-3\r\nPBakery\r\n^\r\n"
                               "D02/29/2020\r\nT100\r\nPRefund\r\n^\r\n";
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const cv::ImportOutcome out = cv::applyStatement(m_db, cv::ImportQIFFile(qif), {checking, dateOrder, true, true});
        QCOMPARE(out.complete, !rows.isEmpty());
        QCOMPARE(ledger(), rows);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        if (rows.isEmpty()) {
            QCOMPARE(boxes.last().title, QStringLiteral("Import Warning"));
            QCOMPARE(fileHash(m_fx->file.path()), before);
        }
    }

    // A day past its month's end is refused, not carried into the next.
    void impossibleDayRefused() {
        const int checking = addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        const QByteArray before = fileHash(m_fx->file.path());
        const QByteArray csvFile = "Date,Payee,Amount\n01/31/2020,Rent,-900\n02/30/2020,Gym,-30\n";
        QVERIFY(!cv::applyStatement(m_db, cv::ImportCSVFile(csvFile, csv(1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")),
                                    {checking, 2, true, false})
                     .complete);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Line 3: The selected Date Format (MONTH/DAY/YEAR) does not match your import "
                                "file date (02/30/2020).\r\nPlease re-run the import choosing a different Date Format. "
                                "There is no day 30 in February 2020.\r\nNothing was imported."));
        QCOMPARE(ledger(), QStringList());
        QCOMPARE(fileHash(m_fx->file.path()), before);
    }

    // An amount worked out from shares, price and commission is stored in
    // the account currency's decimals, and the same file again is a
    // duplicate of it.
    // An investment record is written with the amount its lines give: by
    // its action, shares times price and commission, else its T or U. The
    // closing message names exactly the records that move money and were
    // written with the amount 0, as the data file holds them; a second
    // import, whose rows are all there already, writes and names none.
    void investmentAmountsAsTheirLinesGive_data() {
        QTest::addColumn<bool>("rowByRow");
        QTest::newRow("through the import writer") << false;
        QTest::newRow("row by row") << true;
    }
    void investmentAmountsAsTheirLinesGive() {
        QFETCH(bool, rowByRow);
        const QByteArray qif = "!Type:Invst\r\n"
                               "D01/05/2024\r\nNBuy\r\nYACME\r\nI25.50\r\nQ10\r\nO4.95\r\n^\r\n" // price and quantity
                               "D01/06/2024\r\nNBuy\r\nYACME\r\nT255.00\r\n^\r\n"              // T alone
                               "D01/07/2024\r\nNSell\r\nYACME\r\nU120.00\r\n^\r\n"             // U alone
                               "D01/08/2024\r\nNDiv\r\nYACME\r\n^\r\n"                           // no amount
                               "D01/09/2024\r\nNBuy\r\nYACME\r\n^\r\n"                           // no amount
                               "D01/10/2024\r\nNShrsIn\r\nYACME\r\nQ10\r\n^\r\n"               // shares alone
                               "D01/11/2024\r\nNReminder\r\nYACME\r\n^\r\n"
                               // Reinvestments that give their amount by T: cash in
                               // and out again, rightly 0; the last gives none.
                               "D01/12/2024\r\nNReinvDiv\r\nYACME\r\nI20.00\r\nQ5\r\nT100.00\r\n^\r\n"
                               "D01/13/2024\r\nNReinvInt\r\nYACME\r\nI20.00\r\nQ0.5\r\nT10.00\r\n^\r\n"
                               "D01/14/2024\r\nNReinvLg\r\nYACME\r\nI25.00\r\nQ2\r\nT50.00\r\n^\r\n"
                               "D01/15/2024\r\nNReinvSh\r\nYACME\r\nI25.00\r\nQ1\r\nU25.00\r\n^\r\n"
                               "D01/16/2024\r\nNReinvDiv\r\nYACME\r\n^\r\n";
        const int checking = addAccount(QStringLiteral("Checking"));
        cv::ImportTarget target{checking, 2, true, true};
        target.rowByRow = rowByRow;
        ScriptedMessages boxes;
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(qif), target).complete);
        QCOMPARE(ledger(), (QStringList{"Checking 2024-01-05 -259.95 ACME", "Checking 2024-01-06 -255 ACME",
                                        "Checking 2024-01-07 120 ACME", "Checking 2024-01-08 0 ACME",
                                        "Checking 2024-01-09 0 ACME", "Checking 2024-01-10 0 ACME",
                                        "Checking 2024-01-11 0 ACME", "Checking 2024-01-12 0 ACME",
                                        "Checking 2024-01-13 0 ACME", "Checking 2024-01-14 0 ACME",
                                        "Checking 2024-01-15 0 ACME", "Checking 2024-01-16 0 ACME"}));
        const QString named = QStringLiteral("investment records whose lines give no amount, imported with the amount 0: ");
        QCOMPARE(boxes.last().text,
                 kComplete + "\r\n\r\n3 lines of the file were passed over:\r\n" + named + "3 (lines 19, 23, 64)");
        // The count told is the data file's: buys, sales, income and
        // reinvestments of 0 with no sum reinvested, less the reminder (its
        // action code is a reinvestment's; it moves no money). The
        // reinvestments that gave theirs hold it with their shares and price.
        const QString told = boxes.last().text.mid(boxes.last().text.indexOf(named) + named.size()).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(told.toInt(), count(QStringLiteral("from tblTransactions Where Amount = 0 And Dividend = 0 And "
                                                    "Shares * Price = 0 And [Action] In (1, 2, 3, 4)")) - 1);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where [Action] = 4 And Amount = 0 And Shares * Price = "
                                      "Dividend And Dividend > 0")),
                 4);
        QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(qif), target).complete);
        QCOMPARE(boxes.last().text, kComplete);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 12);
    }

    // Rows in other currencies than their statement's and values in CDATA
    // sections, OFX 2 and OFX 1, in the automatic mode, through both roads:
    // each row with its amount in the statement's currency (the figure
    // times the rate, to the cent), date, payee, category and memo; each
    // account made in its statement's currency, where the newest account
    // is in dollars; and the message naming the converted rows.
    void foreignRowsAndCdata_data() {
        QTest::addColumn<bool>("rowByRow");
        QTest::newRow("through the import writer") << false;
        QTest::newRow("row by row") << true;
    }
    void foreignRowsAndCdata() {
        QFETCH(bool, rowByRow);
        addAccount(QStringLiteral("Dollars"), scalar(QStringLiteral("Select CurrencyID from tblCurrency Where Currency = 'USD'")).toInt());
        ScriptedMessages boxes;
        cv::ImportTarget target{0, 3, true, false};
        target.rowByRow = rowByRow;
        for (const char* name : {"bank-foreign-xml.ofx", "card-broker-foreign-sgml.ofx"}) {
            const cv::Statement st = cv::ImportOFXFile(cvtest::statementFixture(QString::fromLatin1(name)));
            QVERIFY2(st.ok(), qPrintable(st.dump()));
            QVERIFY(cv::applyStatement(m_db, st, target).complete);
        }
        QStringList rows;
        auto rs = q(QStringLiteral("Select A.Account, CU.Currency, T.[Date], T.Amount, P.Payee, C.Category, T.Description "
                                   "From (((tblTransactions T Inner Join tblAccounts A On A.AccountID = T.AccountID) "
                                   "Inner Join tblCurrency CU On CU.CurrencyID = A.CurrencyID) "
                                   "Inner Join tblPayees P On P.PayeeID = T.PayeeID) "
                                   "Inner Join tblCategory C On C.CategoryID = T.CategoryID Order By T.TransactionID"));
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i) {
                const cv::db::Variant v = rs->Fields(i).Value();
                cells << (i == 2 ? v.toDate().toString(Qt::ISODate)
                                 : i == 3 ? QString::number(v.toDouble(), 'g', 15) : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, (QStringList{
                           "DE89370400440532013000|EUR|2024-03-04|-90|Hudson Books NYC|Debit|Card 4821",
                           "DE89370400440532013000|EUR|2024-03-08|-45|Lakeside Hotel Zurich|Debit|",
                           "DE89370400440532013000|EUR|2024-03-12|-24.99|Online Shop|Debit|Order #1 & <gift>",
                           "DE89370400440532013000|EUR|2024-03-15|115.12|Refund & <Sales> Dept. &amp; Ltd|Credit|Refund ref  A&B",
                           "DE89370400440532013000|EUR|2024-03-20|-60|Stadtwerke|Debit|",
                           "5355001122334455|EUR|2024-03-02|-98.92|London Rail|Debit|Ticket #77 & <return>",
                           "5355001122334455|EUR|2024-03-06|-12.3|B\u00e4ckerei & Caf\u00e9|Debit|two lines",
                           "D-20077|EUR|2024-03-15|230.43|Dividend cash USD|Credit|"}));
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes().first().text,
                 kComplete + "\r\n\r\n2 transactions in other currencies were written in their statements' currencies "
                             "at the file's rates:\r\nline 25: -100.00 USD \u00d7 0.9 = -90.00 EUR\r\n"
                             "line 56: 100.10 GBP \u00d7 1.15 = 115.12 EUR");
        QCOMPARE(boxes.last().text,
                 kComplete + "\r\n\r\n1 record of the file was not imported:\r\ninvestment purchases: 1\r\n\r\n"
                             "2 transactions in other currencies were written in their statements' currencies at the "
                             "file's rates:\r\nline 37: -84.60 GBP \u00d7 1,1693 = -98.92 EUR\r\n"
                             "line 85: 250.00 USD \u00d7 0.9217 = 230.43 EUR");
    }

    // A statement in a currency the data file does not have: its account is
    // made as ever, in the newest account's currency, and the message says
    // so; one whose currency the data file has takes it.
    void accountInACurrencyTheDataFileLacks() {
        addAccount(QStringLiteral("Dollars"), scalar(QStringLiteral("Select CurrencyID from tblCurrency Where Currency = 'USD'")).toInt());
        const auto statement = [](const QByteArray& curdef, const QByteArray& number) {
            return "<STMTTRNRS><STMTRS><CURDEF>" + curdef + "\r\n<BANKACCTFROM><ACCTID>" + number
                   + "</BANKACCTFROM><BANKTRANLIST>\r\n<STMTTRN><DTPOSTED>20240105<TRNAMT>-10.00<NAME>Shop</STMTTRN>\r\n"
                     "</BANKTRANLIST></STMTRS></STMTTRNRS>\r\n";
        };
        const QByteArray file = "<OFX><BANKMSGSRSV1>\r\n" + statement("XTS", "111") + statement("chf", "222") + "</BANKMSGSRSV1></OFX>";
        ScriptedMessages boxes;
        QVERIFY(cv::applyStatement(m_db, cv::ImportOFXFile(file), {0, 3, true, false}).complete);
        const auto currencyOf = [](const char* account) {
            return scalar(QStringLiteral("Select CU.Currency from tblAccounts A Inner Join tblCurrency CU On "
                                         "CU.CurrencyID = A.CurrencyID Where A.Account = '%1'").arg(QLatin1String(account)))
                .toString();
        };
        QCOMPARE(currencyOf("111"), QStringLiteral("USD"));
        QCOMPARE(currencyOf("222"), QStringLiteral("CHF"));
        QCOMPARE(ledger(), (QStringList{"111 2024-01-05 -10 Shop", "222 2024-01-05 -10 Shop"}));
        QCOMPARE(boxes.last().text, kComplete + "\r\n\r\nAccount 111 was added in USD, the currency of the newest "
                                                "account: the data file has no currency \"XTS\", which its statement "
                                                "(line 3) gives.");
    }

    void investmentAmountsInCents_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::newRow("dollars") << "USD" << -100.0;
        QTest::newRow("yen") << "JPY" << -100.0;
        QTest::newRow("dinars") << "KWD" << -99.999;
    }
    void investmentAmountsInCents() {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        run(QStringLiteral("INSERT INTO tblCurrency (Currency, Description) VALUES ('%1', '%1')").arg(currency));
        addAccount(QStringLiteral("Broker"), lastId(QStringLiteral("tblCurrency"), QStringLiteral("CurrencyID")));
        // 3.3333 shares at 30 are 99.999: a buy of 100.00.
        const QByteArray qif = "!Account\r\nNBroker\r\nTInvst\r\n^\r\n!Type:Invst\r\nD01/12/2024\r\nNBuy\r\nYACME\r\n"
                               "I30\r\nQ3.3333\r\nT100.00\r\n^\r\n";
        ScriptedMessages boxes;
        for (int pass = 0; pass < 2; ++pass)
            QVERIFY(cv::applyStatement(m_db, cv::ImportQIFFile(qif), {0, 2, true, true}).complete);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 1);
        QCOMPARE(scalar(QStringLiteral("Select Amount from tblTransactions")).toDouble(), amount);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where Amount = ") + QString::number(amount, 'g', 15)), 1);
    }
};

QTEST_GUILESS_MAIN(TestBankFiles)
#include "test_bankfiles.moc"
