// The writes of a statement import on a real encrypted data file.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "store/ImportWriter.h"
#include "store/clsCorvanta.h"

using namespace cvtest;
using cv::clsCorvanta;

namespace {
QString n(int v) { return QString::number(v); }
// Counts split items as well as the lines they belong to.
int rows() { return count(QStringLiteral("from tblTransactions")); }
} // namespace

// Each test starts on a new data file with one account. It writes through the members of
// clsCorvanta or through ImportWriter, then reads the tables back with SQL, so what is checked is
// what was stored and not only what the call answered. The locale, the clock and the default
// status are shared by the whole process; init sets them and cleanup puts them back.
class TestImportWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Made once for the whole class, while the data file behind it is replaced for every test.
    clsCorvanta m_db;
    int m_acc = 0;

    // Writes one line with day-first dates and returns whether it was taken. That is not the same
    // as a row being added: a duplicate declined by the user is also answered as taken.
    bool importLine(const QString& date, double amount, const QString& payee, QString category = QString(),
                    QString sub = QString(), bool dup = false, const QStringList& cats = {},
                    const QStringList& amounts = {}) {
        // A copy, because the write puts today's date into its argument when it refuses the text.
        QString d = date;
        QStringList subs, descs;
        // The split lists are read side by side by index, so subcategories and descriptions get
        // one entry for each category. Two categories give two empty subcategories and "item 0",
        // "item 1".
        for (int i = 0; i < cats.size(); ++i) {
            subs << QString();
            descs << QStringLiteral("item %1").arg(i);
        }
        return m_db.AddImportTransaction(m_acc, d, 1, amount, payee, category, sub, QStringLiteral("memo"),
                                         QStringLiteral("ref"), cats, subs, descs, amounts, dup)
            .taken;
    }

private slots:
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        // Day-first locale: the fixed day below, 9 March 2024, is written as 09/03/2024 in the
        // refusal tests.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // A refused date becomes today's: one fixed day, so that the write
        // and the check never fall on the two sides of midnight.
        cv::setFixedNow(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
        m_acc = addAccount(QStringLiteral("Checking"));
        // Tests that watch a reconcile flag change set this to 0 themselves before they write.
        cv::mod::DefaultTransactionStatus = 1;
    }
    void cleanup() {
        m_fx.reset();
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
        cv::mod::DefaultTransactionStatus = 0;
    }

    // The dotted date is read day first, so 25 can only be the day and the stored date is 25
    // December.
    void lineIsWritten() {
        QVERIFY(importLine(QStringLiteral("25.12.2023"), -42.5, QStringLiteral("Shop"), QStringLiteral("Gifts"),
                           QStringLiteral("Family")));
        const int id = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QCOMPARE(trans(id, QStringLiteral("Date")).toDate(), QDate(2023, 12, 25));
        QCOMPARE(trans(id, QStringLiteral("Amount")).toDouble(), -42.5);
        QCOMPARE(trans(id, QStringLiteral("PaymentID")).toInt(), paymentImport());
        QCOMPARE(trans(id, QStringLiteral("BankChk")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("Select SubCategory from tblCategory Where CategoryID = ")
                        + n(trans(id, QStringLiteral("CategoryID")).toInt())).toString(),
                 QStringLiteral("Family"));
    }

    // Four characters are too few for a date. The line is refused and no row is written, yet the
    // caller's text is replaced by today's date, 9 March 2024 in the locale's day-first form.
    void refusedDate() {
        QString date = QStringLiteral("2023");
        QString cat, sub;
        QVERIFY(!m_db.AddImportTransaction(m_acc, date, 1, -1, QStringLiteral("P"), cat, sub, QString(), QString()));
        QCOMPARE(rows(), 0);
        QCOMPARE(date, QStringLiteral("09/03/2024"));
    }

    // A refused date comes back as the write's answer, with the warning the
    // applier is to show, and nothing is shown or written by the write itself;
    // the row-by-row members and the writer answer alike.
    void refusalIsAnswered_data() {
        QTest::addColumn<bool>("writer");
        QTest::addColumn<bool>("investment");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("warning");
        // The warning names the date as the file wrote it.
        const auto mismatch = [](const QString& date) {
            return QStringLiteral("The selected Date Format (DAY/MONTH/YEAR) does not match your import file date (")
                   + date + QStringLiteral(").\r\nPlease re-run the import choosing a different Date Format. Type mismatch");
        };
        // The same three cases run on both roads, six rows in all, and the road is part of the
        // row's name so that a failure tells which one differs. The first case expects an empty
        // warning: a refusal need not carry a text.
        for (const bool writer : {false, true}) {
            const char* road = writer ? "writer" : "row by row";
            QTest::addRow("%s, too short to warn", road) << writer << false << QStringLiteral("2023") << QString();
            QTest::addRow("%s, wrong order", road) << writer << false << QStringLiteral("xx-01-2024")
                                                   << mismatch(QStringLiteral("xx-01-2024"));
            QTest::addRow("%s, investment", road) << writer << true << QStringLiteral("xx.01.2024")
                                                  << mismatch(QStringLiteral("xx.01.2024"));
        }
    }
    void refusalIsAnswered() {
        QFETCH(bool, writer);
        QFETCH(bool, investment);
        QFETCH(QString, date);
        QFETCH(QString, warning);
        // Must exist before the write, since a count of 0 afterwards is what shows that the write
        // asked and told the user nothing.
        ScriptedMessages msgs;
        cv::ImportWriter fast(m_db);
        // Variables instead of literals, because the calls may write back into them; the date is
        // checked for that below.
        QString d = date, cat, sub, act = QStringLiteral("Buy");
        double div = 0, pr = 1, qty = 1, com = 0, amt = -1;
        cv::ImportVerdict verdict;
        // Picks one of four calls, by kind of line and by road. All get the same values and ask
        // for the duplicate check, so the answers can be compared with one set of expectations.
        if (investment)
            verdict = writer ? fast.addInvestment(m_acc, d, 1, div, act, QStringLiteral("ACME"), pr, qty, com, amt,
                                                  QString(), true)
                             : m_db.AddImportInvestment(m_acc, d, 1, div, act, QStringLiteral("ACME"), pr, qty, com,
                                                        amt, QString(), true);
        else
            verdict = writer ? fast.addTransaction(m_acc, d, 1, -1, QStringLiteral("P"), cat, sub, QString(),
                                                   QString(), {}, {}, {}, {}, true)
                             : m_db.AddImportTransaction(m_acc, d, 1, -1, QStringLiteral("P"), cat, sub, QString(),
                                                         QString(), {}, {}, {}, {}, true);
        // The verdict itself tests as false when the line was refused; the warning is a separate
        // part of the answer and may be empty.
        QVERIFY(!verdict);
        QCOMPARE(verdict.warning, warning);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(rows(), 0);
        QCOMPARE(d, QStringLiteral("09/03/2024"));
    }

    // Yes adds the second row and leaves the first alone. No adds nothing and marks the first row
    // reconciled. With the check off the queued No is never used, which shows in two rows and no
    // box.
    void duplicateQuestion_data() {
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("existingRec");
        QTest::newRow("yes imports") << true << int(cv::vbYes) << 2 << 1 << 0;
        QTest::newRow("no reconciles the existing row") << true << int(cv::vbNo) << 1 << 1 << 1;
        QTest::newRow("check off") << false << int(cv::vbNo) << 2 << 0 << 0;
    }
    void duplicateQuestion() {
        QFETCH(bool, check);
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        QFETCH(int, boxes);
        QFETCH(int, existingRec);
        // With status 0 the first row starts unreconciled, so a BankRec of 1 at the end can only
        // come from the declined duplicate.
        cv::mod::DefaultTransactionStatus = 0;
        QVERIFY(importLine(QStringLiteral("05/05/2024"), -10, QStringLiteral("Cafe")));
        const int existing = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        ScriptedMessages msgs;
        msgs.answer(answer);
        // Only date, amount and account agree with the first row. The payee differs, which shows
        // that it takes no part in the match. The call succeeds for each answer, No included.
        QVERIFY(importLine(QStringLiteral("05/05/2024"), -10, QStringLiteral("Other cafe"), QString(), QString(), check));
        QCOMPARE(rows(), rowsAfter);
        QCOMPARE(msgs.count(), boxes);
        if (boxes) {
            // The question names the incoming payee first and then the payee of the row already in
            // the ledger.
            QVERIFY(msgs.last().text.startsWith(QStringLiteral("Duplicate record found for Other cafe\r\n\r\nMatching on Cafe On ")));
            QVERIFY(msgs.last().text.endsWith(QStringLiteral("\r\n\r\nDo you want to import duplicate record?")));
            QCOMPARE(msgs.last().style, int(cv::vbYesNo | cv::vbInformation));
        }
        QCOMPARE(trans(existing, QStringLiteral("BankRec")).toInt(), existingRec);
    }

    // Rows written with the duplicate check off still count for a later
    // row that asks for it, on both roads: the writer reads the keys it did
    // not keep from the file when the check is first asked.
    void duplicateCheckAskedMidway_data() {
        QTest::addColumn<bool>("writer");
        QTest::newRow("row by row") << false;
        QTest::newRow("writer") << true;
    }
    void duplicateCheckAskedMidway() {
        QFETCH(bool, writer);
        cv::mod::DefaultTransactionStatus = 0;
        // One writer serves all three lines. A new one for each line would have no earlier lines
        // of its own to miss, and the case would no longer be tested.
        cv::ImportWriter fast(m_db);
        // Date and category are made anew for each call, so nothing written back by one line can
        // reach the next.
        auto line = [&](const QString& payee, const QString& category, bool dup) {
            QString d = QStringLiteral("05/05/2024"), cat = category, sub;
            return (writer ? fast.addTransaction(m_acc, d, 1, -10, payee, cat, sub, QString(), QString(), {}, {}, {},
                                                 {}, dup)
                           : m_db.AddImportTransaction(m_acc, d, 1, -10, payee, cat, sub, QString(), QString(), {},
                                                       {}, {}, {}, dup))
                .taken;
        };
        ScriptedMessages msgs;
        // The single answer is for the third line; the count of 0 after the second line shows that
        // it was not used up early.
        msgs.answer(cv::vbNo);
        QVERIFY(line(QStringLiteral("Cafe"), QStringLiteral("Food"), false));
        const int first = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QVERIFY(line(QStringLiteral("Cafe two"), QString(), false)); // guessed category: the rows are read
        QCOMPARE(msgs.count(), 0);
        // Both earlier rows share this date and amount. The question names "Cafe", the first of
        // them, and the No leaves two rows and reconciles that first one.
        QVERIFY(line(QStringLiteral("Third"), QStringLiteral("Food"), true));
        QCOMPARE(rows(), 2);
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("Duplicate record found for Third\r\n\r\nMatching on Cafe On ")),
                 qPrintable(msgs.last().text));
        QCOMPARE(trans(first, QStringLiteral("BankRec")).toInt(), 1);
    }

    // "ACME" has no history, but "ACME STORES" contains it. The new row takes both the category
    // and the payee of the older row, while a payee named plain "ACME" is still added to the
    // table.
    void categoryGuessedFromLikePayee() {
        const int stores = addPayee(QStringLiteral("ACME STORES"));
        const int shopping = addCategory(QStringLiteral("Shopping"), QStringLiteral("Home"));
        run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                           "VALUES (%1,%2,1,%3,-5,#01/02/2024#)").arg(m_acc).arg(shopping).arg(stores));
        QVERIFY(importLine(QStringLiteral("03/03/2024"), -7, QStringLiteral("ACME")));
        const int id = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QCOMPARE(trans(id, QStringLiteral("PayeeID")).toInt(), stores);
        QCOMPARE(trans(id, QStringLiteral("CategoryID")).toInt(), shopping);
        QCOMPARE(count(QStringLiteral("from tblPayees Where Payee = 'ACME'")), 1);
        // "%" and "_" in a payee name are plain characters.
        QVERIFY(importLine(QStringLiteral("03/03/2024"), -7, QStringLiteral("%")));
        const int pct = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        // Read as a pattern, "%" would match every payee and bring in the Shopping category. Taken
        // as plain text it finds nothing, and the negative amount falls back to Debit.
        QCOMPARE(trans(pct, QStringLiteral("CategoryID")).toInt(), 2); // Debit: no like payee
    }

    // In a LIKE pattern "%" stands for any run of characters and "_" for any single one, so "50%
    // Off" would also match "50X Off", and "A_B Ltd" would match "AxB Ltd". The doubled apostrophe
    // catches a name that is escaped for SQL once too often.
    void autoCategoryByPayeeName_data() {
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("decoy"); // newer, and matched only where the name is taken as a pattern
        QTest::newRow("plain") << "Corner Grocer" << "Corner Shop";
        QTest::newRow("apostrophe") << "O'Neil" << "O''Neil";
        QTest::newRow("percent") << "50% Off" << "50X Off";
        QTest::newRow("underscore") << "A_B Ltd" << "AxB Ltd";
    }
    void autoCategoryByPayeeName() {
        QFETCH(QString, payee);
        QFETCH(QString, decoy);
        const int home = addCategory(QStringLiteral("Home"), QStringLiteral("Rent"));
        const int other = addCategory(QStringLiteral("Other"), QString());
        const int known = addPayee(payee);
        const int wrong = addPayee(decoy);
        // Takes account, category, payee and date in that order. AllocatedItem 0 marks an ordinary
        // row, not an item of a split.
        const QString insert = QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, "
                                              "Amount, [Date], AllocatedItem) VALUES (%1,%2,1,%3,-5,%4,0)");
        run(insert.arg(m_acc).arg(home).arg(known).arg(QStringLiteral("#01/02/2024#")));
        // Dated after the good row and given another category, so a search that wrongly matched
        // the decoy and preferred the latest row would show it in the result.
        run(insert.arg(m_acc).arg(other).arg(wrong).arg(QStringLiteral("#02/02/2024#")));

        int payeeId = 0;
        QString category, sub;
        // The category id is the return value; the payee id and both category names come back
        // through the arguments, which start out empty.
        QCOMPARE(m_db.SetAutoImportCategory(payee, m_acc, payeeId, category, sub), home);
        QCOMPARE(payeeId, known);
        QCOMPARE(category, QStringLiteral("Home"));
        QCOMPARE(sub, QStringLiteral("Rent"));

        // An imported line without a category takes it.
        QVERIFY(importLine(QStringLiteral("03/03/2024"), -7, payee));
        const int id = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QCOMPARE(trans(id, QStringLiteral("CategoryID")).toInt(), home);
        QCOMPARE(trans(id, QStringLiteral("PayeeID")).toInt(), known);
    }

    // Only an amount below zero counts as an expense; zero goes with income to Credit.
    void defaultCategories_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("category");
        QTest::newRow("expense") << -1.0 << "Debit";
        QTest::newRow("zero") << 0.0 << "Credit";
        QTest::newRow("income") << 3.0 << "Credit";
    }
    void defaultCategories() {
        QFETCH(double, amount);
        QFETCH(QString, category);
        QVERIFY(importLine(QStringLiteral("01/01/2024"), amount, QStringLiteral("Nobody")));
        const int id = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QCOMPARE(trans(id, QStringLiteral("CategoryID")).toInt(), m_db.SetCategory(category));
    }

    // The first of the three split entries is blank and makes no row, so two items are stored,
    // each with the parent's id in AllocatedItem. The items come to -20 while the line says -30:
    // the parent keeps its own amount and is not recalculated.
    void splitLines() {
        QVERIFY(importLine(QStringLiteral("01/01/2024"), -30, QStringLiteral("Market"), QStringLiteral("Food"), QString(),
                           false, {QString(), QStringLiteral("Veg"), QStringLiteral("Fish")},
                           {QString(), QStringLiteral("-12.5"), QStringLiteral("-7.5")}));
        // The parent is the one row whose AllocatedItem is 0, so it is found without relying on
        // the order in which parent and items were written.
        const int parent = scalar(QStringLiteral("Select TransactionID from tblTransactions Where AllocatedItem = 0")).toInt();
        QCOMPARE(count(QStringLiteral("from tblTransactions Where AllocatedItem = ") + n(parent)), 2);
        QCOMPARE(trans(parent, QStringLiteral("Amount")).toDouble(), -30.0);
        QCOMPARE(scalar(QStringLiteral("Select c.Category from tblTransactions t INNER JOIN tblCategory c ON "
                                       "t.CategoryID = c.CategoryID Where t.Amount = -7.5")).toString(),
                 QStringLiteral("Fish"));
    }

    // One outgoing row has two equal candidates on the other side. It must be paired with exactly
    // one of them, the earlier, and the second must stay unpaired.
    void transfersPaired() {
        const int savings = addAccount(QStringLiteral("Savings"));
        const int p = addPayee(QStringLiteral("Me"));
        // The category "Account:Savings" is what marks a row as a transfer and names the other
        // account. Pairing replaces it, so the mark is gone afterwards.
        const int tag = addCategory(QStringLiteral("Account:Savings"));
        const auto line = [&](int acc, double amount, int cat) {
            run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date], "
                               "TransferID) VALUES (%1,%2,1,%3,%4,#05/05/2024#,0)").arg(acc).arg(cat).arg(p).arg(amount));
            return lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        };
        // Same date and opposite amounts, -100 against 100; the two rows in Savings differ in
        // nothing but their id.
        const int r = line(m_acc, -100, tag);
        const int m1 = line(savings, 100, 1);
        const int m2 = line(savings, 100, 1);
        m_db.UpdateImportedTransfers();
        const int transfer = m_db.SetPayee(QStringLiteral("Transfer"));
        // The link runs both ways, each row holding the other's id. Both get the payee "Transfer",
        // the outgoing side ends in category 2 and the incoming side in category 1.
        QCOMPARE(trans(r, QStringLiteral("TransferID")).toInt(), m1);
        QCOMPARE(trans(m1, QStringLiteral("TransferID")).toInt(), r);
        QCOMPARE(trans(r, QStringLiteral("PayeeID")).toInt(), transfer);
        QCOMPARE(trans(m1, QStringLiteral("PayeeID")).toInt(), transfer);
        QCOMPARE(trans(r, QStringLiteral("CategoryID")).toInt(), 2);
        QCOMPARE(trans(m1, QStringLiteral("CategoryID")).toInt(), 1);
        // 0 means not paired.
        QCOMPARE(trans(m2, QStringLiteral("TransferID")).toInt(), 0);
    }

    void investmentActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("dividend");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("commission");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("expAmount");
        QTest::addColumn<double>("expDividend");
        QTest::addColumn<double>("expShares");
        QTest::addColumn<double>("expPrice");
        // A buy costs price times quantity plus commission: 10 * 10 + 5 = 105, stored as -105. The
        // action "BuyX" gets the same code 1 as a buy, and the amount given as 0 does not matter.
        QTest::newRow("buy") << "BuyX" << 0.0 << 0.0 << 10.0 << 10.0 << 5.0 << 1 << -105.0 << 0.0 << 10.0 << 10.0;
        // On a sale the commission is taken off: 10 * 10 - 5 = 95.
        QTest::newRow("sell") << "Sell" << 0.0 << 0.0 << 10.0 << 10.0 << 5.0 << 2 << 95.0 << 0.0 << 10.0 << 10.0;
        // The amount is stored twice, as amount and as dividend, and the quantity and price on the
        // line are dropped.
        QTest::newRow("dividend") << "Div" << 25.0 << 0.0 << 3.0 << 2.0 << 0.0 << 3 << 25.0 << 25.0 << 0.0 << 0.0;
        // No cash moves: the 100 goes into the dividend, the amount becomes 0, and shares and
        // price are kept.
        QTest::newRow("reinvest") << "ReinvDiv" << 100.0 << 0.0 << 10.0 << 10.0 << 0.0 << 4 << 0.0 << 100.0 << 10.0 << 10.0;
        // Shares moved in or out keep only their quantity; the amount of 9 and the price of 4 are
        // not stored. The lower-case "shrsout" shows that case does not matter.
        QTest::newRow("shares in") << "ShrsIn" << 9.0 << 0.0 << 50.0 << 4.0 << 1.0 << 5 << 0.0 << 0.0 << 50.0 << 0.0;
        QTest::newRow("shares out") << "shrsout" << 9.0 << 0.0 << 5.0 << 4.0 << 1.0 << 6 << 0.0 << 0.0 << 5.0 << 0.0;
    }
    void investmentActions() {
        QFETCH(QString, action);
        QFETCH(double, amount);
        QFETCH(double, dividend);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, commission);
        QFETCH(int, code);
        QFETCH(double, expAmount);
        QFETCH(double, expDividend);
        QFETCH(double, expShares);
        QFETCH(double, expPrice);
        // The second pass sends the same line again. Every argument is set afresh, since the call
        // may change them; the action, for one, comes back in lower case.
        for (int pass = 0; pass < 2; ++pass) {
            ScriptedMessages msgs;
            QString date = QStringLiteral("07/03/2024");
            QString act = action;
            double div = dividend, qty = quantity, pr = price, com = commission, amt = amount;
            QVERIFY(m_db.AddImportInvestment(m_acc, date, 1, div, act, QStringLiteral("ACME"), pr, qty, com, amt,
                                             QStringLiteral("memo"), true));
            QCOMPARE(act, action.toLower());
            // Unlike the question asked for ordinary lines, a repeated investment is dropped
            // without a box, and the call still answers that it was taken.
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(rows(), 1); // the second pass is a duplicate
        }
        const int id = lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
        QCOMPARE(trans(id, QStringLiteral("Action")).toInt(), code);
        QCOMPARE(trans(id, QStringLiteral("Amount")).toDouble(), expAmount);
        QCOMPARE(trans(id, QStringLiteral("Dividend")).toDouble(), expDividend);
        QCOMPARE(trans(id, QStringLiteral("Shares")).toDouble(), expShares);
        QCOMPARE(trans(id, QStringLiteral("Price")).toDouble(), expPrice);
        QCOMPARE(trans(id, QStringLiteral("BankChk")).toInt(), 1);
        QCOMPARE(trans(id, QStringLiteral("BankRec")).toInt(), 1);
        // 07/03/2024 is read day first as 7 March.
        QCOMPARE(trans(id, QStringLiteral("Date")).toDate(), QDate(2024, 3, 7));
        // The security is stored as a payee, told apart from ordinary ones by its Investment flag.
        QCOMPARE(scalar(QStringLiteral("Select Investment from tblPayees Where PayeeID = ")
                        + n(trans(id, QStringLiteral("PayeeID")).toInt())).toInt(), 1);
    }

    // Account names match without regard to case, so the second call finds the first account. It
    // adds nothing, and its number 999 does not replace 123. The apostrophe in the name must
    // survive the SQL on both the lookup and the insert.
    void importAccountOnce() {
        const int before = count(QStringLiteral("from tblAccounts"));
        m_db.AddImportAccount(QStringLiteral("O'Brien 123"), QStringLiteral("123"));
        QCOMPARE(count(QStringLiteral("from tblAccounts")), before + 1);
        m_db.AddImportAccount(QStringLiteral("o'brien 123"), QStringLiteral("999"));
        QCOMPARE(count(QStringLiteral("from tblAccounts")), before + 1);
        QCOMPARE(scalar(QStringLiteral("Select AccountNo from tblAccounts Where Account = 'O''Brien 123'")).toString(),
                 QStringLiteral("123"));
    }
};

QTEST_GUILESS_MAIN(TestImportWrites)
#include "test_importwrites.moc"
