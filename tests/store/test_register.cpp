/*
 * Checks how clsCorvanta and the cv::store helpers turn transaction rows into balances, register
 * lists, holdings and archived opening balances. One data file is filled in initTestCase() and
 * shared by all tests, and the expected figures are worked out by hand from those rows. Tests that
 * need other data add accounts or payees of their own, which mostly stay in the file. Qt Test runs
 * the functions in the order they are declared, and that order matters: the schedule test leaves
 * extra rows in the shared account, so it has to come after the tests that list or total that
 * account.
 */
#include <QtTest>

#include "platform/ModRegAPI.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "store/AccountBalances.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::Txn;
using cvtest::rows::txn;

namespace {
// Collects one integer column from the cursor's current position to the end. The recordset is left
// at Eof, so a caller that wants to read fields afterwards must move the cursor first. A null
// recordset gives an empty list, which means that comparing with an empty list does not tell a
// failed query from one without rows.
QList<int> ids(const cv::db::RecordsetPtr& rs, const char* field = "TransactionID") {
    QList<int> out;
    if (!rs) return out;
    while (!rs->Eof()) {
        out << rs->value(QString::fromLatin1(field)).toInt();
        rs->MoveNext();
    }
    return out;
}
} // namespace

class TestRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    int m_acc = 0, m_closed = 0, m_shop = 0, m_oneil = 0;
    // Ids of the shared transactions, filled in initTestCase() and only read afterwards. The
    // expected lists are written with them, so no test depends on actual id values.
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, t6 = 0, item1 = 0, item2 = 0;

private slots:
    void initTestCase() {
        // Dates are passed as text such as "01/31/2024", so the month-first order of the US locale
        // has to be fixed before anything reads or formats one.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_acc = cvtest::rows::account(QStringLiteral("Current"), 1000);
        m_closed = cvtest::rows::account(QStringLiteral("Old"), 10, 140, true);
        m_shop = cvtest::rows::payee(QStringLiteral("Shop"));
        m_oneil = cvtest::rows::payee(QStringLiteral("O'Neil"));
        // Uncleared +100, cleared -30, reconciled +7, an uncleared split
        // parent -50 with two items, a row whose category is gone, and a
        // reconciled -4 in February.
        t1 = txn({m_acc, 100, QDate(2024, 1, 5), 0, 0, 0, 1, m_shop, 1, "salary"});
        t2 = txn({m_acc, -30, QDate(2024, 1, 10), 1, 0, 0, 2, m_shop, 1, "fuel"});
        t3 = txn({m_acc, 7, QDate(2024, 1, 15), 1, 1, 0, 1, m_shop, 1, "interest"});
        t4 = txn({m_acc, -50, QDate(2024, 1, 20), 0, 0, 0, 2, m_shop, 1, "groceries"});
        // The sixth value is the id of the split parent, so t4 must be stored before its items.
        // The items add up to the parent, -20 - 30 = -50, and counting both levels would double
        // the amount.
        item1 = txn({m_acc, -20, QDate(2024, 1, 20), 0, 0, t4, 2, m_shop, 1, "food"});
        item2 = txn({m_acc, -30, QDate(2024, 1, 20), 0, 0, t4, 2, m_shop, 1, "drink"});
        // No category 999 is added here. The large amount makes it obvious if a total wrongly
        // includes this row.
        t5 = txn({m_acc, 1000, QDate(2024, 1, 25), 0, 0, 0, 999, m_shop, 1, "lost category"});
        // The payee's apostrophe and the percent sign in the memo are what the search rows below
        // look for.
        t6 = txn({m_acc, -4, QDate(2024, 2, 1), 1, 1, 0, 2, m_oneil, 1, "100% sure"});
        txn({m_closed, 55, QDate(2024, 1, 5), 0, 0, 0, 1, m_shop});
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblAttachments (TransactionID, AttachmentFile, AttachmentPath, "
                                          "AttachmentStore) VALUES (%1, 'a.pdf', '/tmp', '00010001.pdf')")
                               .arg(t1));
    }
    void cleanupTestCase() { m_file.reset(); }

    // The status texts end in "AND " because the query adds its own conditions behind them. The
    // figures come from t1 +100, t2 -30, t3 +7, t4 -50 and t6 -4; only t6 lies after January.
    void balancesByStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("all");
        QTest::addColumn<double>("toJanuary");
        QTest::newRow("uncleared") << "BankChk = 0 AND BankRec = 0 AND " << 50.0 << 50.0;
        QTest::newRow("cleared") << "BankChk = 1 AND BankRec = 0 AND " << -30.0 << -30.0;
        // t3 and t6 give 7 - 4 = 3. Up to the end of January t6 is not yet there, which leaves 7.
        QTest::newRow("reconciled") << "BankRec = 1 AND " << 3.0 << 7.0;
        QTest::newRow("not reconciled") << "BankRec = 0 AND " << 20.0 << 20.0;
        // Uncleared 100 - 50 = 50 plus reconciled 3 makes 53, or 57 without the -4 of February.
        QTest::newRow("uncleared or reconciled") << "NOT(BankChk = 1 AND BankRec = 0) AND " << 53.0 << 57.0;
        QTest::newRow("cleared or reconciled") << "NOT(BankChk = 0 AND BankRec = 0) AND " << -27.0 << -23.0;
        QTest::newRow("all") << "1 > 0 AND " << 23.0 << 27.0;
    }
    void balancesByStatus() {
        QFETCH(QString, status);
        QFETCH(double, all);
        QFETCH(double, toJanuary);
        cv::clsCorvanta data;
        // Split items and the row without a category never count; the parent counts once.
        QCOMPARE(data.GetBalanceByAccount(m_acc, status, QString()), all);
        // The account is open, so leaving out closed accounts must not change its balance.
        QCOMPARE(data.GetBalanceByAccount(m_acc, status, QStringLiteral("CloseAccount <> 1 AND")), all);
        // GetTotBalanceByAccount takes a complete condition, so the five characters " AND " are
        // cut off: "BankRec = 1 AND " becomes "BankRec = 1". It also adds the opening balance,
        // which gives 1003 for that row where the plain balance is 3.
        const QString bare = status.left(status.size() - 5);
        QCOMPARE(data.GetTotBalanceByAccount(m_acc, bare), 1000 + all);
        QCOMPARE(data.GetBalanceByDate(m_acc, QStringLiteral("01/31/2024"), status), toJanuary);
    }

    void balancesOfEdgeAccounts() {
        cv::clsCorvanta data;
        QCOMPARE(data.GetBalanceByAccount(m_closed, "1 > 0 AND ", "CloseAccount <> 1 AND"), 0.0);
        // Only the transaction of 55 counts here; the account's opening balance of 10 is not part
        // of this figure.
        QCOMPARE(data.GetBalanceByAccount(m_closed, "1 > 0 AND ", ""), 55.0);
        QCOMPARE(data.GetBalanceByAccount(0, "1 > 0 AND ", ""), 0.0);
        QCOMPARE(data.GetTotBalanceByAccount(0, "1 > 0"), 0.0);
        const int empty = cvtest::rows::account(QStringLiteral("Empty"), 42.5);
        // Without transactions the total is just the opening balance. The balance by date below
        // leaves the opening balance out and so gives 0 for the same account.
        QCOMPARE(data.GetTotBalanceByAccount(empty, "1 > 0"), 42.5);
        QCOMPARE(data.GetBalanceByDate(empty, "12/31/2030", "1 > 0 AND "), 0.0);
        QCOMPARE(data.GetBalanceByDate(m_acc, "01/04/2024", "1 > 0 AND "), 0.0);
        // A transaction dated on the day counts.
        QCOMPARE(data.GetBalanceByDate(m_acc, "01/05/2024", "1 > 0 AND "), 100.0);
    }

    void registerListsTopLevelRowsInDateOrder() {
        cv::clsCorvanta data;
        auto rs = data.GetTransactionByDate(m_acc, QString(), QStringLiteral("1 > 0 "), true);
        QVERIFY(rs);
        // With true the newest row comes first. The split items and t5, whose category is missing,
        // are not listed, just as they are left out of the balances.
        QCOMPARE(ids(rs), (QList<int>{t6, t4, t3, t2, t1}));
        // The status text needs its trailing "AND " only when a date condition is given. With an
        // empty date, as in the call above, it has to stand alone as "1 > 0 ".
        rs = data.GetTransactionByDate(m_acc, QStringLiteral("Date >= #01/10/2024# AND Date <= #01/20/2024#"),
                                       QStringLiteral("1 > 0 AND "), false);
        QCOMPARE(ids(rs), (QList<int>{t2, t3, t4}));
        // ids() has run the cursor to the end, so it must be moved back before a field can be
        // read.
        rs->MoveFirst();
        QVERIFY(!rs->value("Allocated").toBool());
        rs->MoveLast();
        // The last row is t4, the one with split items, and Allocated marks exactly that; t2 above
        // has none.
        QVERIFY(rs->value("Allocated").toBool());
        QCOMPARE(rs->value("Payment").toString(), QStringLiteral("Import"));
        QCOMPARE(rs->value("Currency").toString(), QStringLiteral("USD"));
        QCOMPARE(rs->value("OpeningBalance").toDouble(), 1000.0);
        // Picks out t1, the one listed row of that day and the one that was given an attachment.
        rs = data.GetTransactionByDate(m_acc, QStringLiteral("Date = #01/05/2024#"), QStringLiteral("1 > 0 AND "), false);
        QVERIFY(rs->value("bAttachment").toBool());
    }

    // Rows of one day are ordered by id, and the id order turns round together with the date
    // order. Without this second key their sequence in the register could change from one query to
    // the next.
    void sameDayRowsKeepTheirIdOrder() {
        const int acc = cvtest::rows::account(QStringLiteral("Same day"));
        const int a = txn({acc, 1, QDate(2024, 5, 1), 0, 0, 0, 1, m_shop});
        const int b = txn({acc, 2, QDate(2024, 5, 1), 0, 0, 0, 1, m_shop});
        cv::clsCorvanta data;
        QCOMPARE(ids(data.GetTransactionByDate(acc, QString(), "1 > 0 ", true)), (QList<int>{b, a}));
        QCOMPARE(ids(data.GetTransactionByDate(acc, QString(), "1 > 0 ", false)), (QList<int>{a, b}));
    }

    void registerSearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("apostrophe in a payee") << "O'Neil" << QList<int>{t6};
        QTest::newRow("category") << "credit" << QList<int>{t3, t1};
        // Split item item2 is also -30, but only top-level rows are searched, so t2 is the single
        // hit.
        QTest::newRow("amount text") << "-30" << QList<int>{t2};
        QTest::newRow("blanks only") << "   " << QList<int>{t6, t4, t3, t2, t1};
        // Typed wildcards are plain characters.
        QTest::newRow("percent is literal") << "100%" << QList<int>{t6};
        // As a wildcard the underscore would match any character and list every row. The percent
        // sign above is similar: "100%" read as a pattern would also find t1 through its amount of
        // 100.
        QTest::newRow("underscore is literal") << "_" << QList<int>{};
        QTest::newRow("quote cannot end the text") << "x' OR '1'='1" << QList<int>{};
    }
    void registerSearch() {
        QFETCH(QString, search);
        QFETCH(QList<int>, expected);
        cv::clsCorvanta data;
        QCOMPARE(ids(data.GetTransactionByDate(m_acc, QString(), "1 > 0 ", true, search)), expected);
    }

    void registerErrorsAreReported() {
        cvtest::ScriptedMessages script;
        cv::clsCorvanta data;
        // A failing query gives a null recordset after showing one box, so callers have to test
        // the result before they use it.
        QVERIFY(!data.GetTransactionByDate(m_acc, QString(), "NoSuchColumn = 1 ", true));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script.last().style, 48);
    }

    void reconciliationList() {
        cv::clsCorvanta data;
        auto rs = data.GetTransByAccount(m_acc, false, QStringLiteral("BankRec = 0"));
        QCOMPARE(ids(rs), (QList<int>{t1, t2, t4}));
        rs->MoveLast();
        // Here Allocated is the text "TRUE" or empty, while the register query above delivers it
        // as a value read with toBool().
        QCOMPARE(rs->value("Allocated").toString(), QStringLiteral("TRUE"));
        rs->MoveFirst();
        QCOMPARE(rs->value("Allocated").toString(), QString());
        // Account 0 gives a null recordset and not an empty one.
        QVERIFY(!data.GetTransByAccount(0, false, "1 > 0"));
    }

    void accountsOfAGroup() {
        cv::clsCorvanta data;
        auto rs = data.GetOpenBalanceByAccountType(1, QStringLiteral("CloseAccount <> 1 AND"));
        QStringList names;
        while (!rs->Eof()) {
            names << rs->value("Account").toString();
            rs->MoveNext();
        }
        QVERIFY(names.contains("Current"));
        QVERIFY(!names.contains("Old"));
        // Other tests add accounts to the same file, so the names cannot be compared with a fixed
        // list. Sorting a copy without regard to case and comparing the two checks the order
        // whatever accounts are there.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(names, sorted);
        QVERIFY(!data.GetOpenBalanceByAccountType(0, QString()));
    }

    // The last two values of each row are an activity code and a quantity. Code 1 adds 10, code 2
    // takes away 4, code 6 takes away 1 and the row with code 3 has no quantity, which leaves 5.
    // At the newest price of 2.5 that is 12.5; the older price of 2 would give 10. The transaction
    // amounts play no part.
    void holdingsAreValuedAtTheNewestPrice() {
        const int acc = cvtest::rows::account(QStringLiteral("Broker"));
        const int inv = cvtest::rows::payee(QStringLiteral("Acme"), true, QStringLiteral("ACM"));
        txn({acc, -100, QDate(2024, 1, 2), 0, 0, 0, 2, inv, 1, "", 1, 10});
        txn({acc, 40, QDate(2024, 1, 3), 0, 0, 0, 1, inv, 1, "", 2, 4});
        txn({acc, 0, QDate(2024, 1, 4), 0, 0, 0, 2, inv, 1, "", 6, 1});
        txn({acc, 3, QDate(2024, 1, 5), 0, 0, 0, 1, inv, 1, "", 3, 0});
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #01/01/2024#, 2)").arg(inv));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #02/01/2024#, 2.5)").arg(inv));
        cv::clsCorvanta data;
        QCOMPARE(data.GetInvestmentBalanceByAccount(acc, "1 > 0 AND ", ""), 12.5);
        // With the last argument true the status text has to bring its own WHERE; the value must
        // be the same.
        QCOMPARE(data.GetInvestmentBalanceByAccount(acc, " WHERE 1 > 0 AND ", "", true), 12.5);
        QCOMPARE(data.GetInvestmentBalanceByAccount(0, "1 > 0 AND ", ""), 0.0);
        // An investment without a price is worth nothing.
        const int other = cvtest::rows::payee(QStringLiteral("NoPrice"), true, QStringLiteral("NOP"));
        txn({acc, -10, QDate(2024, 1, 2), 0, 0, 0, 2, other, 1, "", 1, 5});
        QCOMPARE(data.GetInvestmentBalanceByAccount(acc, "1 > 0 AND ", ""), 12.5);
    }

    // The accounts pane reads every account's balance and holdings at once:
    // each is exactly what the one-account query gives (splits, the row
    // without a category, closed accounts, sold and unpriced holdings), and
    // an account with nothing to count is missing.
    void groupedBalancesMatchTheOneAccountQueries_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("closed");
        for (const char* status : {"1 > 0 AND ", "BankChk = 0 AND BankRec = 0 AND ", "BankRec = 1 AND ",
                                   "NOT(BankChk = 0 AND BankRec = 0) AND "}) {
            QTest::newRow(status) << QString::fromLatin1(status) << QString();
            // The suffix keeps the two rows of a status apart in the test report. newRow() copies
            // the name, so the temporary byte array may end with the statement.
            QTest::newRow((QByteArray(status) + "open only").constData())
                << QString::fromLatin1(status) << QStringLiteral("CloseAccount <> 1 AND");
        }
    }
    void groupedBalancesMatchTheOneAccountQueries() {
        QFETCH(QString, status);
        QFETCH(QString, closed);
        const int broker = cvtest::rows::account(QStringLiteral("Grouped broker"));
        const int empty = cvtest::rows::account(QStringLiteral("Grouped empty"), 5);
        const int shares = cvtest::rows::payee(QStringLiteral("Grouped shares"), true, QStringLiteral("GRS"));
        const int unpriced = cvtest::rows::payee(QStringLiteral("Grouped unpriced"), true, QStringLiteral("GRU"));
        txn({broker, -100, QDate(2024, 1, 2), 1, 0, 0, 2, shares, 1, "", 1, 10});
        txn({broker, 40, QDate(2024, 1, 3), 1, 1, 0, 1, shares, 1, "", 2, 4});
        // Puts the same shares into the two shared accounts as well, so that the grouped query has
        // to keep holdings apart by account and not just by investment.
        txn({m_acc, -10, QDate(2024, 1, 4), 0, 0, 0, 2, shares, 1, "", 1, 3});
        txn({m_closed, -10, QDate(2024, 1, 4), 0, 0, 0, 2, shares, 1, "", 1, 2});
        txn({broker, -7, QDate(2024, 1, 6), 0, 0, 0, 2, unpriced, 1, "", 1, 5});
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #03/01/2024#, 1.5)").arg(shares));
        cv::clsCorvanta data;
        const QHash<int, double> balances = cv::store::balancesByAccount(status, closed);
        const QHash<int, double> holdings = cv::store::holdingsByAccount(status, closed);
        int counted = 0;
        for (const int account : {m_acc, m_closed, broker, empty}) {
            const double one = data.GetBalanceByAccount(account, status, closed);
            // An account missing from the hash stands for zero, so it is looked up with 0.0 as
            // default and compared with what the one-account query returns.
            QCOMPARE(balances.value(account, 0.0), one);
            QCOMPARE(holdings.value(account, 0.0), data.GetInvestmentBalanceByAccount(account, status, closed));
            counted += one != 0 ? 1 : 0;
        }
        // Guards against a comparison that holds only because both sides are zero for every
        // account.
        QVERIFY(counted >= 1);
        // The account has an opening balance of 5, yet it is missing: only transactions bring an
        // account into the result.
        QVERIFY(!balances.contains(empty));
        QVERIFY(!holdings.contains(empty));
        if (status.startsWith(QLatin1String("1 > 0"))) {
            QCOMPARE(holdings.value(broker), 9.0);   // (10 - 4) shares at 1.5; the unpriced ones count nothing
            // Two shares at 1.5 make 3.0, which disappears once closed accounts are filtered out.
            QCOMPARE(holdings.value(m_closed, 0.0), closed.isEmpty() ? 3.0 : 0.0);
        }
        // This function runs once for each data row on the same file, so its rows have to go again
        // or they would add up from run to run. Transactions are deleted by payee, because some of
        // them belong to the shared accounts, which stay.
        for (const int account : {broker, empty})
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblAccounts WHERE AccountID = %1").arg(account));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE PayeeID IN (%1, %2)").arg(shares).arg(unpriced));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblHistory WHERE PayeeID = %1").arg(shares));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblPayees WHERE PayeeID IN (%1, %2)").arg(shares).arg(unpriced));
    }

    void postedInstancesOfASchedule() {
        Txn a{m_acc, -9, QDate(2024, 3, 1), 0, 0, 0, 2, m_shop};
        a.bankSch = 77;
        a.scheduleDate = QDate(2024, 3, 1);
        Txn b = a;
        b.date = b.scheduleDate = QDate(2024, 4, 1);
        // The April instance is stored first and so is created before the March one. The expected
        // order, March before April, can then only come from the dates and not from the order of
        // insertion.
        const int first = txn(b);
        const int second = txn(a);
        cv::clsCorvanta data;
        QCOMPARE(ids(data.GetTransactionBySchedule(77)), (QList<int>{second, first}));
        QString day = cv::formatShortDate(QDate(2024, 3, 1));
        QCOMPARE(ids(data.GetTransactionBySchedule(77, day)), QList<int>{second});
        // The call gets a variable, and this checks that the caller's text is still the same
        // afterwards.
        QCOMPARE(day, QStringLiteral("03/01/2024"));
    }

    // Rows up to the given date are removed and their sum moves into the opening balance: 100 + 50
    // = 150. The split item of 50 must go with its parent without being added, or the result would
    // be 200. The total is 150 - 20 = 130 after archiving, the same as 100 + 50 - 20 before.
    void archivingFoldsOldRowsIntoTheOpeningBalance() {
        const int acc = cvtest::rows::account(QStringLiteral("Archive"), 100);
        const int parent = txn({acc, 50, QDate(2023, 12, 10), 1, 1, 0, 1, m_shop});
        txn({acc, 50, QDate(2023, 12, 10), 1, 1, parent, 1, m_shop});
        const int january = txn({acc, -20, QDate(2024, 1, 10), 0, 0, 0, 2, m_shop});
        cv::clsCorvanta data;
        const double before = data.GetTotBalanceByAccount(acc, QStringLiteral("1 > 0"));
        QString date = cv::formatShortDate(QDate(2023, 12, 31));
        // No account is passed, so the cut-off date is all that protects other data. The shared
        // rows from initTestCase() are dated 2024 and lie after it.
        data.UpdateArchiveAccounts(date);
        QCOMPARE(date, QStringLiteral("12/31/2023"));
        QCOMPARE(cvtest::rows::number(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = %1").arg(acc)), 150.0);
        QCOMPARE(ids(data.GetTransactionByDate(acc, QString(), "1 > 0 ", true)), QList<int>{january});
        QCOMPARE(cvtest::rows::number(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AccountID = %1").arg(acc)), 1.0);
        QCOMPARE(data.GetTotBalanceByAccount(acc, QStringLiteral("1 > 0")), before);
    }

    void anUnreadableBalanceAsksForARepairAndEnds() {
        cvtest::ScriptedMessages script;
        int ended = 0;
        // Takes the place of really ending the program, which would stop the test run, and counts
        // the requests.
        cv::store::setProgramEndHandler([&] { ++ended; });
        cv::clsCorvanta data;
        data.GetBalanceByAccount(m_acc, QStringLiteral("NoSuchColumn = 1 AND "), QString());
        // The handler refers to a local variable, so it must be removed before this function
        // returns.
        cv::store::setProgramEndHandler(nullptr);
        QCOMPARE(ended, 1);
        QCOMPARE(script.last().text, QStringLiteral("File validation required, please restart the application."));
        QCOMPARE(script.last().title, QStringLiteral("Validate Files"));
        QString reindex;
        QVERIFY(cv::QueryRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "Reindex", reindex));
        // The stored flag is what is left for the next start, after the message has asked the user
        // to restart.
        QCOMPARE(reindex, QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestRegister)
#include "test_register.moc"
