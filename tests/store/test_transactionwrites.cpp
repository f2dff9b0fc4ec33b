// Transaction writes, schedule instances and copy and paste, on a real
// encrypted data file.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "store/clsCorvanta.h"

using namespace cvtest;
using cv::clsCorvanta;

namespace {
// The store's write calls take dates as text, so the tests build them with the formatter instead
// of spelling out a layout. The SQL in this file does not use it: its literals between # signs are
// month first.
QString d(int y, int m, int day) { return cv::formatShortDate(QDate(y, m, day)); }
QString n(int v) { return QString::number(v); }

// Inserts a row by plain SQL, past the store's own write path, so a test can start from states
// such as a lone split item or one side of a transfer. allocated is the id of the split parent,
// schedule goes to BankSch and due to ScheduleDate. transfer links one way only: the counterpart
// has to be pointed back by a separate UPDATE. Returns the new id.
int addRow(int account, double amount, const QDate& date, int payee, int category, int allocated = 0,
           int chk = 0, int rec = 0, int schedule = 0, const QDate& due = QDate(), int transfer = 0,
           int action = 0) {
    // Each arg call fills the lowest marker still left, so the calls must stay in the order of the
    // numbers. The due date brings its own # signs because it may also be the bare word Null.
    run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                       "Amount, [Date], BankChk, BankRec, BankSch, ScheduleDate, TransferID, [Action], "
                       "Description) VALUES (%1,%2,1,%3,%4,%5,#%6#,%7,%8,%9,%10,%11,%12,'row')")
            .arg(account).arg(category).arg(payee).arg(allocated).arg(amount)
            .arg(date.toString(QStringLiteral("MM/dd/yyyy")))
            .arg(chk).arg(rec).arg(schedule)
            .arg(due.isValid() ? QStringLiteral("#") + due.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("#")
                               : QStringLiteral("Null"))
            .arg(transfer).arg(action));
    return lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
}

// Turns a period code such as "m" or "2ww" into the id that tblSchedule stores.
int periodId(const QString& code) {
    return scalar(QStringLiteral("Select PeriodID from tblPeriods Where Period = '") + code + QStringLiteral("'")).toInt();
}

// Inserts a schedule of -20 by plain SQL. noTimes is the number of postings left, with 0 for no
// limit; from is the next due date. A non-zero allocated makes the row a split item of that
// schedule.
int addSchedule(int account, int payee, int category, const QString& period, int noTimes, const QDate& from,
                int allocated = 0) {
    run(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, PeriodID, AllocatedItem, "
                       "TfrAccountID, Amount, Reference, Description, DateFrom, NoTimes, AddToAccount) VALUES "
                       "(%1,%2,1,%3,%4,%5,0,-20,'ref','sched',#%6#,%7,1)")
            .arg(account).arg(category).arg(payee).arg(periodId(period)).arg(allocated)
            .arg(from.toString(QStringLiteral("MM/dd/yyyy")))
            .arg(noTimes));
    return lastId(QStringLiteral("tblSchedule"), QStringLiteral("ScheduleID"));
}
} // namespace

// The tests prepare rows through the helpers above or the store, make the store call in question,
// then read the raw columns back with trans, count and scalar. QtTest runs init and cleanup around
// every test function and every data row, so each one starts with a new fixture and can compare
// exact row counts. The one thing shared beyond that is cv::mod::CurrentAccountID, which the copy
// tests set and put back to 0.
class TestTransactionWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Ids of the two accounts, the payee and the category. They belong to the current fixture's
    // data, so init assigns them anew each time.
    int m_a = 0, m_b = 0, m_payee = 0, m_cat = 0;
    // Lives as long as the test object, while the fixture is replaced for each test.
    clsCorvanta m_db;

private slots:
    // The fixture has to come first, because the add calls below write their rows into its data
    // file.
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        // With a day-first locale a swapped day and month shows up: 7 March 2024 in statusMap
        // would come back as 3 July.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_a = addAccount(QStringLiteral("Checking"));
        m_b = addAccount(QStringLiteral("Savings"));
        m_payee = addPayee(QStringLiteral("Grocer"));
        m_cat = addCategory(QStringLiteral("Food"));
    }
    void cleanup() {
        // Released here and not left to the next init: assigning there builds the new fixture
        // before the old one is destroyed, so two would exist at once.
        m_fx.reset();
        cv::clearTestLocale();
    }

    // QtTest pairs this table with statusMap by name and runs that once per row. One status number
    // maps to two flags, and reconciled sets both, so a reconciled row also counts as cleared.
    void statusMap_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("chk");
        QTest::addColumn<int>("rec");
        QTest::newRow("uncleared") << 0 << 0 << 0;
        QTest::newRow("cleared") << 1 << 1 << 0;
        QTest::newRow("reconciled") << 2 << 1 << 1;
        // Numbers outside 0 to 2, on either side, are stored as uncleared.
        QTest::newRow("unknown 5") << 5 << 0 << 0;
        QTest::newRow("unknown -1") << -1 << 0 << 0;
    }
    void statusMap() {
        QFETCH(int, status);
        QFETCH(int, chk);
        QFETCH(int, rec);
        int out = 0;
        // The first 0 after the category asks for a new row and the second says there is no
        // transfer counterpart. The apostrophe in the description checks that text reaches the SQL
        // properly quoted.
        const int id = m_db.AddTransaction(-12.34, QStringLiteral("R1"), QStringLiteral("O'Brien's lunch"),
                                           d(2024, 3, 7), m_a, status, 1, m_payee, m_cat, 0, 0, 0, QString(),
                                           false, &out);
        QVERIFY(id > 0);
        // The id comes back twice, as the return value and through the pointer, and both must
        // agree.
        QCOMPARE(out, id);
        QCOMPARE(trans(id, QStringLiteral("BankChk")).toInt(), chk);
        QCOMPARE(trans(id, QStringLiteral("BankRec")).toInt(), rec);
        QCOMPARE(trans(id, QStringLiteral("Amount")).toDouble(), -12.34);
        QCOMPARE(trans(id, QStringLiteral("Description")).toString(), QStringLiteral("O'Brien's lunch"));
        QCOMPARE(trans(id, QStringLiteral("Date")).toDate(), QDate(2024, 3, 7));
        QCOMPARE(trans(id, QStringLiteral("TransferID")).toInt(), 0);
        auto rs = m_db.GetTransaction(id);
        QVERIFY(!rs->Eof());
        QCOMPARE(rs->value(QStringLiteral("Category")).toString(), QStringLiteral("Food"));
        // Allocated tells whether the row has split items. This one has none;
        // splitParentTakesSumDateAndStatus sees it turn true.
        QCOMPARE(rs->value(QStringLiteral("Allocated")).toBool(), false);
    }

    // Saving under an id that no longer exists falls back to an insert with a fresh id, so the
    // entry is not lost. The data starts without transactions, hence the count of 1.
    void vanishedIdAddsRow() {
        const int id = m_db.AddTransaction(5, QString(), QString(), d(2024, 1, 1), m_a, 0, 1, m_payee, m_cat, 99999);
        QVERIFY(id != 99999);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 1);
    }

    // A transfer is saved with two calls. The first writes one side unlinked, as the other has no
    // id yet; the second names the first as counterpart and sets TransferID on both rows. An edit
    // repeats the same two steps.
    void transferPairKeepsCounterpartDate() {
        const int tp = m_db.SetPayee(QStringLiteral("Transfer"));
        const int first = m_db.AddTransaction(-50, QString(), QStringLiteral("move"), d(2024, 5, 1), m_a, 0, 1, tp, 1);
        const int second = m_db.AddTransaction(50, QString(), QStringLiteral("move"), d(2024, 5, 1), m_b, 0, 1, tp, 1,
                                               0, first);
        QCOMPARE(trans(first, QStringLiteral("TransferID")).toInt(), second);
        QCOMPARE(trans(second, QStringLiteral("TransferID")).toInt(), first);

        // Editing: the shown side takes the new date, the counterpart keeps its own.
        QCOMPARE(m_db.AddTransaction(-60, QString(), QStringLiteral("move"), d(2024, 5, 9), m_a, 0, 1, tp, 1, first),
                 first);
        QCOMPARE(trans(second, QStringLiteral("TransferID")).toInt(), 0); // unlinked until the second call
        // Here second is the row to update and first its counterpart. The call passes 9 May, but
        // second keeps 1 May; its amount does change, from 50 to 60.
        QCOMPARE(m_db.AddTransaction(60, QString(), QStringLiteral("move"), d(2024, 5, 9), m_b, 0, 1, tp, 1, second,
                                     first),
                 second);
        QCOMPARE(trans(first, QStringLiteral("Date")).toDate(), QDate(2024, 5, 9));
        QCOMPARE(trans(second, QStringLiteral("Date")).toDate(), QDate(2024, 5, 1));
        QCOMPARE(trans(first, QStringLiteral("TransferID")).toInt(), second);
        QCOMPARE(trans(second, QStringLiteral("TransferID")).toInt(), first);
        QCOMPARE(trans(second, QStringLiteral("Amount")).toDouble(), 60.0);

        // lCurrencyTFR keeps the converted amount of the counterpart.
        m_db.AddTransaction(99, QString(), QStringLiteral("move"), d(2024, 5, 9), m_b, 0, 1, tp, 1, second, first, 0,
                            QString(), true);
        // The call passed 99 with the last flag true, so the stored 60 has to survive.
        QCOMPARE(trans(second, QStringLiteral("Amount")).toDouble(), 60.0);

        // Turned into an ordinary transaction: both rows stay, unpaired.
        m_db.AddTransaction(-60, QString(), QStringLiteral("now plain"), d(2024, 5, 9), m_a, 0, 1, m_payee, m_cat, first);
        QCOMPARE(trans(first, QStringLiteral("TransferID")).toInt(), 0);
        QCOMPARE(trans(second, QStringLiteral("TransferID")).toInt(), 0);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 2);
    }

    // While a row has split items, its amount is their sum and not the figure passed in, and its
    // date and status are copied down to them.
    void splitParentTakesSumDateAndStatus() {
        const int parent = m_db.AddTransaction(-99, QString(), QStringLiteral("split"), d(2024, 2, 1), m_a, 0, 1,
                                               m_payee, m_cat);
        // The items start uncleared and with a 2023 date, so whatever the save copies down to them
        // is visible.
        const int i1 = addRow(m_a, -10, QDate(2023, 1, 1), m_payee, m_cat, parent);
        const int i2 = addRow(m_a, -15, QDate(2023, 1, 1), m_payee, m_cat, parent);
        QCOMPARE(m_db.GetTransaction(parent)->value(QStringLiteral("Allocated")).toBool(), true);

        m_db.AddTransaction(-1, QString(), QStringLiteral("split"), d(2024, 2, 20), m_a, 2, 1, m_payee, m_cat, parent);
        // -10 and -15 give -25; the -1 passed to the call is dropped.
        QCOMPARE(trans(parent, QStringLiteral("Amount")).toDouble(), -25.0);
        for (int item : {i1, i2}) {
            QCOMPARE(trans(item, QStringLiteral("Date")).toDate(), QDate(2024, 2, 20));
            QCOMPARE(trans(item, QStringLiteral("BankChk")).toInt(), 1);
            QCOMPARE(trans(item, QStringLiteral("BankRec")).toInt(), 1);
        }

        // Saved as a transfer: the split items of both rows go, the amount stays as written.
        const int other = addRow(m_b, 40, QDate(2024, 2, 20), m_payee, m_cat);
        // The counterpart gets an item of its own, so the removal is checked on both sides of the
        // new transfer.
        const int otherItem = addRow(m_b, 40, QDate(2024, 2, 20), m_payee, m_cat, other);
        m_db.AddTransaction(-40, QString(), QString(), d(2024, 2, 20), m_a, 0, 1, m_payee, 1, parent, other);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where TransactionID IN (%1,%2,%3)")
                           .arg(i1).arg(i2).arg(otherItem)),
                 0);
        // With its items gone there is nothing left to sum, so the -40 stands. Had the old items
        // still counted, this would be -25 again.
        QCOMPARE(trans(parent, QStringLiteral("Amount")).toDouble(), -40.0);
    }

    // The last argument, Action 1, makes this an investment row. A payee change passes it by,
    // while an account change still applies.
    void multiChangeSkipsInvestmentsForPayee() {
        const int inv = addRow(m_a, -100, QDate(2024, 1, 5), m_payee, m_cat, 0, 0, 0, 0, QDate(), 0, 1);
        const int other = addPayee(QStringLiteral("Other"));
        // Zero leaves an id field as it is, but status needs -1 for that, since 0 is the real
        // status uncleared.
        m_db.UpdateMultiTransaction(inv, -1, 0, 0, other);
        QCOMPARE(trans(inv, QStringLiteral("PayeeID")).toInt(), m_payee);
        m_db.UpdateMultiTransaction(inv, -1, m_b);
        QCOMPARE(trans(inv, QStringLiteral("AccountID")).toInt(), m_b);
    }

    // The type codes are -1 for expense, 1 for income and 2 to flip the sign. The first two set
    // the sign whatever it was: 12.5 becomes -12.5 under -1 and stays 12.5 under 1.
    void multiChangeSignOnly_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("expected");
        QTest::newRow("expense of income") << 12.5 << -1 << -12.5;
        QTest::newRow("income stays") << 12.5 << 1 << 12.5;
        QTest::newRow("zero is income") << 0.0 << 1 << 0.0;
        QTest::newRow("reverse") << -3.0 << 2 << 3.0;
    }
    void multiChangeSignOnly() {
        QFETCH(double, amount);
        QFETCH(int, type);
        QFETCH(double, expected);
        const int row = addRow(m_a, amount, QDate(2024, 1, 5), m_payee, m_cat);
        // The item carries the same amount as its parent. Both must change sign together, or the
        // parent would no longer equal the sum of its items.
        const int item = addRow(m_a, amount, QDate(2024, 1, 5), m_payee, m_cat, row);
        // Nothing but the sign: runs without an empty UPDATE.
        QCOMPARE(m_db.UpdateMultiTransaction(row, -1, 0, 0, 0, 0, type), row);
        QCOMPARE(trans(row, QStringLiteral("Amount")).toDouble(), expected);
        QCOMPARE(trans(item, QStringLiteral("Amount")).toDouble(), expected);
    }

    // Status belongs to the whole split, so it is passed on to the items. A category belongs to
    // the single row, so the item keeps the one it had.
    void multiChangeStatusReachesItems() {
        const int row = addRow(m_a, -5, QDate(2024, 1, 5), m_payee, m_cat);
        const int item = addRow(m_a, -5, QDate(2024, 1, 5), m_payee, m_cat, row);
        const int cat2 = addCategory(QStringLiteral("Fuel"));
        m_db.UpdateMultiTransaction(row, 2, 0, 0, 0, cat2);
        QCOMPARE(trans(row, QStringLiteral("BankRec")).toInt(), 1);
        QCOMPARE(trans(row, QStringLiteral("CategoryID")).toInt(), cat2);
        QCOMPARE(trans(item, QStringLiteral("BankRec")).toInt(), 1);
        QCOMPARE(trans(item, QStringLiteral("CategoryID")).toInt(), m_cat);
    }

    // An automatic entry borrows its description and reference from the newest similar row. With
    // no such row it returns 0 and writes nothing, as the first call shows on an empty table.
    void autoTransaction() {
        QCOMPARE(m_db.AddAutoTransaction(-9, d(2024, 6, 1), m_a, 0, m_payee, m_cat), 0);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 0);
        run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date], "
                           "Description, Reference) VALUES (%1,%2,1,%3,-4,#01/01/2024#,'old','R0')")
                .arg(m_a).arg(m_cat).arg(m_payee));
        // The literal is month first, so this is 1 February. The row is the newest by date and by
        // id.
        run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date], "
                           "Description, Reference) VALUES (%1,%2,1,%3,-4,#02/01/2024#,'newest','R9')")
                .arg(m_a).arg(m_cat).arg(m_payee));
        const int id = m_db.AddAutoTransaction(-9, d(2024, 6, 1), m_a, 1, m_payee, m_cat);
        QVERIFY(id > 0);
        QCOMPARE(trans(id, QStringLiteral("Description")).toString(), QStringLiteral("newest"));
        QCOMPARE(trans(id, QStringLiteral("Reference")).toString(), QStringLiteral("R9"));
        // Amount and status come from the call; only the texts are taken from the earlier row.
        QCOMPARE(trans(id, QStringLiteral("Amount")).toDouble(), -9.0);
        QCOMPARE(trans(id, QStringLiteral("BankChk")).toInt(), 1);
        // The newest like row is a transfer: nothing is written.
        addRow(m_a, -4, QDate(2024, 7, 1), m_payee, m_cat, 0, 0, 0, 0, QDate(), 12345);
        // Counted after the transfer row went in, so a difference could only come from the call
        // below. The 12345 names no real row: a non-zero TransferID is enough to mark a transfer.
        const int before = count(QStringLiteral("from tblTransactions"));
        QCOMPARE(m_db.AddAutoTransaction(-9, d(2024, 8, 1), m_a, 0, m_payee, m_cat), 0);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), before);
    }

    // Deleting one side of a transfer takes the other with it, and deleting a split parent takes
    // its items. Keyword links and attachments of all the removed rows go too.
    void deleteRemovesItemsCounterpartLinksAndAttachments() {
        const int tp = m_db.SetPayee(QStringLiteral("Transfer"));
        const int a = m_db.AddTransaction(-50, QString(), QString(), d(2024, 5, 1), m_a, 0, 1, tp, 1);
        const int b = m_db.AddTransaction(50, QString(), QString(), d(2024, 5, 1), m_b, 0, 1, tp, 1, 0, a);
        const int parent = addRow(m_a, -25, QDate(2024, 5, 2), m_payee, m_cat);
        const int item = addRow(m_a, -25, QDate(2024, 5, 2), m_payee, m_cat, parent);
        // The control row. It is why the final counts are 1 and not 0: a delete that reached too
        // far would show.
        const int keep = addRow(m_a, -1, QDate(2024, 5, 3), m_payee, m_cat);
        run(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('tax')"));
        // b is in the list and a is not, so deleting a must also clear what hangs on its
        // counterpart.
        for (int id : {b, parent, item, keep}) {
            run(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) VALUES (1, %1)").arg(id));
            m_db.AddAttachment(id, QStringLiteral("r.pdf"), QStringLiteral("/tmp/r.pdf"), QString());
        }
        m_db.DeleteTransaction(a);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where TransactionID IN (%1,%2)").arg(a).arg(b)), 0);
        m_db.DeleteTransaction(parent);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 1);
        QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 1);
        QCOMPARE(count(QStringLiteral("from tblAttachments")), 1);
        QCOMPARE(scalar(QStringLiteral("Select TransactionID from tblAttachments")).toInt(), keep);
    }

    // ---- schedule instances

    void nextDate_data() {
        // nextDate posts three instances, due 30 November, 31 December and 31 January. prevCount
        // says how many existed before, so 3 minus prevCount are new. The limit drops by that
        // number, and the next date is the last due date plus one period.
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("noTimes");
        QTest::addColumn<int>("prevCount");
        QTest::addColumn<QDate>("storedFrom");
        QTest::addColumn<QDate>("expectedFrom");
        QTest::addColumn<int>("expectedTimes");
        // A month end, so that adding months has to cope with shorter ones.
        const QDate nov30(2022, 11, 30);
        // All three are new: 12 - 3 = 9. One month after 31 January is cut to 28 February.
        QTest::newRow("12 monthly, 3 posted") << "m" << 12 << 0 << nov30 << QDate(2023, 2, 28) << 9;
        // The limit of 3 is used up. The date stops at the last instance, and the count ends at 1,
        // since a 0 would mean no limit.
        QTest::newRow("used up") << "m" << 3 << 0 << nov30 << QDate(2023, 1, 31) << 1;
        // Nothing is new, yet without a limit the date still moves on past the last instance.
        QTest::newRow("no limit, nothing new") << "m" << 0 << 3 << nov30 << QDate(2023, 2, 28) << 0;
        // With a limit and nothing new, date and count both stay as stored.
        QTest::newRow("limit, nothing new") << "m" << 5 << 3 << nov30 << nov30 << 5;
        // The computed 28 February lies before the stored 1 June. The date never moves backwards,
        // and the count is left at 12 as well.
        QTest::newRow("start already later") << "m" << 12 << 0 << QDate(2023, 6, 1) << QDate(2023, 6, 1) << 12;
        // 31 January plus 14 days.
        QTest::newRow("2ww") << "2ww" << 0 << 0 << nov30 << QDate(2023, 2, 14) << 0;
        // Three months after 31 January, cut to the 30 days of April.
        QTest::newRow("q") << "q" << 0 << 0 << nov30 << QDate(2023, 4, 30) << 0;
        QTest::newRow("1d") << "1d" << 0 << 0 << nov30 << QDate(2023, 2, 1) << 0;
        QTest::newRow("ww") << "ww" << 0 << 0 << nov30 << QDate(2023, 2, 7) << 0;
    }
    void nextDate() {
        QFETCH(QString, period);
        QFETCH(int, noTimes);
        QFETCH(int, prevCount);
        QFETCH(QDate, storedFrom);
        QFETCH(QDate, expectedFrom);
        QFETCH(int, expectedTimes);
        const int s = addSchedule(m_a, m_payee, m_cat, period, noTimes, storedFrom);
        for (const QDate& due : {QDate(2022, 11, 30), QDate(2022, 12, 31), QDate(2023, 1, 31)})
            addRow(m_a, -20, due, m_payee, m_cat, 0, 0, 0, s, due);
        // The other side of a transfer schedule and split items do not count.
        addRow(m_b, 20, QDate(2023, 3, 31), m_payee, m_cat, 0, 0, 0, s, QDate(2023, 3, 31));
        // If the row in the other account counted, the last due date would be 31 March and the
        // first case would give 30 April with 8 left.
        m_db.UpdateScheduleNextDate(s, prevCount);
        QCOMPARE(scalar(QStringLiteral("Select DateFrom from tblSchedule Where ScheduleID = ") + n(s)).toDate(),
                 expectedFrom);
        QCOMPARE(scalar(QStringLiteral("Select NoTimes from tblSchedule Where ScheduleID = ") + n(s)).toInt(),
                 expectedTimes);
    }

    // Deleting a schedule removes its own split items and the uncleared instances it posted.
    // Cleared and reconciled instances stay as ordinary transactions, with BankSch set back to 0.
    void deleteScheduleKeepsClearedInstances() {
        const int s = addSchedule(m_a, m_payee, m_cat, QStringLiteral("m"), 0, QDate(2024, 1, 1));
        const int sItem = addSchedule(m_a, m_payee, m_cat, QStringLiteral("m"), 0, QDate(2024, 1, 1), s);
        const QDate due(2024, 1, 1);
        const int unclr = addRow(m_a, -20, due, m_payee, m_cat, 0, 0, 0, s, due);
        // Has no BankSch of its own, so it can only go by way of its parent.
        const int unclrItem = addRow(m_a, -20, due, m_payee, m_cat, unclr);
        const int clr = addRow(m_a, -20, due.addMonths(1), m_payee, m_cat, 0, 1, 0, s, due.addMonths(1));
        const int rec = addRow(m_a, -20, due.addMonths(2), m_payee, m_cat, 0, 1, 1, s, due.addMonths(2));
        // A cleared transfer instance and its counterpart.
        const int tfrA = addRow(m_a, -5, due, m_payee, 1, 0, 1, 0, s, due);
        const int tfrB = addRow(m_b, 5, due, m_payee, 1, 0, 1, 0, s, due, tfrA);
        // The first side was inserted before the second had an id, so its link has to be filled in
        // afterwards.
        run(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(tfrB).arg(tfrA));
        // An uncleared transfer instance whose counterpart is cleared survives.
        const int halfA = addRow(m_a, -7, due, m_payee, 1, 0, 0, 0, s, due);
        // This side does not carry the schedule id; being cleared is what protects its partner.
        const int halfB = addRow(m_b, 7, due, m_payee, 1, 0, 1, 0, 0, QDate(), halfA);
        run(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(halfB).arg(halfA));
        // An ordinary transaction no schedule posted.
        const int plain = addRow(m_a, -1, due, m_payee, m_cat);

        m_db.DeleteSchedule(s);
        QCOMPARE(count(QStringLiteral("from tblSchedule Where ScheduleID IN (%1,%2)").arg(s).arg(sItem)), 0);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where TransactionID IN (%1,%2)").arg(unclr).arg(unclrItem)), 0);
        for (int id : {clr, rec, tfrA, tfrB}) QCOMPARE(trans(id, QStringLiteral("BankSch")).toInt(), 0);
        // halfA is neither deleted nor released: it keeps the schedule id.
        QCOMPARE(trans(halfA, QStringLiteral("BankSch")).toInt(), s);
        QCOMPARE(trans(plain, QStringLiteral("Amount")).toDouble(), -1.0);
    }

    // Deleting by date takes the given day and everything later. From 1 March the March and April
    // instances go, and February stays.
    void deleteByDateAndNoScheduleId() {
        const int s = addSchedule(m_a, m_payee, m_cat, QStringLiteral("m"), 0, QDate(2024, 2, 1));
        const int feb = addRow(m_a, -20, QDate(2024, 2, 1), m_payee, m_cat, 0, 0, 0, s, QDate(2024, 2, 1));
        addRow(m_a, -20, QDate(2024, 3, 1), m_payee, m_cat, 0, 0, 0, s, QDate(2024, 3, 1));
        addRow(m_a, -20, QDate(2024, 4, 1), m_payee, m_cat, 0, 0, 0, s, QDate(2024, 4, 1));
        const int plain = addRow(m_a, -1, QDate(2024, 3, 5), m_payee, m_cat);
        m_db.DeleteTransFromScheduleByDate(s, d(2024, 3, 1));
        QCOMPARE(count(QStringLiteral("from tblTransactions Where BankSch = ") + n(s)), 1);
        QCOMPARE(trans(feb, QStringLiteral("BankSch")).toInt(), s);
        // The id 0 names no schedule: ordinary rows and other schedules are left alone.
        m_db.DeleteTransFromSchedule(0);
        // The date is earlier than every row here, so the date alone would spare none of them.
        // Ordinary rows hold 0 in BankSch and would match the id 0.
        m_db.DeleteTransFromScheduleByDate(0, d(2020, 1, 1));
        // Top-level schedules have 0 in AllocatedItem, so looking for items of schedule 0 would
        // match them all.
        m_db.DeleteSchedule(0);
        QCOMPARE(trans(plain, QStringLiteral("Amount")).toDouble(), -1.0);
        QCOMPARE(count(QStringLiteral("from tblSchedule")), 1);
    }

    // ---- copy and paste

    void copyTransactionIntoCurrentAccount() {
        // The parent of a split worth -30, with items of -10 and -20. All three are reconciled, so
        // the test can see the status being copied.
        const int src = addRow(m_a, -30, QDate(2024, 4, 4), m_payee, m_cat, 0, 1, 1, 0, QDate(), 0);
        const int it1 = addRow(m_a, -10, QDate(2024, 4, 4), m_payee, m_cat, src, 1, 1);
        addRow(m_a, -20, QDate(2024, 4, 4), m_payee, m_cat, src, 1, 1);
        m_db.AddAttachment(src, QStringLiteral("bill.pdf"), QStringLiteral("/docs/bill.pdf"), QStringLiteral("7.pdf"));
        run(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('home')"));
        // The keyword is stored in lower case and linked in upper case; the link count on the copy
        // shows that the two match.
        m_db.UpdateKeywordLink(src, QStringLiteral("HOME"), true);
        Q_UNUSED(it1);

        // The paste goes into the current account, so this must be set before the copy call.
        cv::mod::CurrentAccountID = m_b;
        m_db.CopyTransaction(src, true);
        // The copied items are transactions too and may have higher ids; filtering on
        // AllocatedItem = 0 finds the new parent.
        const int copy = scalar(QStringLiteral("Select Max(TransactionID) from tblTransactions Where AllocatedItem = 0"))
                             .toInt();
        QVERIFY(copy > src);
        QCOMPARE(trans(copy, QStringLiteral("AccountID")).toInt(), m_b);
        QCOMPARE(trans(copy, QStringLiteral("Amount")).toDouble(), -30.0);
        QCOMPARE(trans(copy, QStringLiteral("Date")).toDate(), QDate(2024, 4, 4));
        QCOMPARE(trans(copy, QStringLiteral("BankRec")).toInt(), 1);
        // The items must follow into the new account and hang on the copy, not on the source.
        QCOMPARE(count(QStringLiteral("from tblTransactions Where AccountID = %1 AND AllocatedItem = %2")
                           .arg(m_b).arg(copy)),
                 2);
        QCOMPARE(scalar(QStringLiteral("Select AttachmentStore from tblAttachments Where TransactionID = ") + n(copy))
                     .toString(),
                 QStringLiteral("7.pdf"));
        QCOMPARE(count(QStringLiteral("from tblKeywordLink Where TransactionID = ") + n(copy)), 1);
        // This is a global that replacing the fixture does not reset, so the next test would
        // otherwise inherit it.
        cv::mod::CurrentAccountID = 0;
    }

    // Copying one side of a transfer copies both and links the new rows to each other, never to
    // the source pair.
    void copyTransferAndScheduleInstance() {
        const int s = addSchedule(m_a, m_payee, 1, QStringLiteral("m"), 0, QDate(2024, 1, 1));
        const int a = addRow(m_a, -50, QDate(2024, 1, 1), m_payee, 1, 0, 0, 0, s, QDate(2024, 1, 1));
        const int b = addRow(m_b, 50, QDate(2024, 1, 1), m_payee, 1, 0, 0, 0, s, QDate(2024, 1, 1), a);
        run(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(b).arg(a));
        cv::mod::CurrentAccountID = m_a;
        m_db.CopyTransaction(a, true);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 4);
        // The copies are the only rows with ids above b, one in each account.
        const int ca = scalar(QStringLiteral("Select TransactionID from tblTransactions Where AccountID = %1 AND "
                                             "TransactionID > %2").arg(m_a).arg(b)).toInt();
        const int cb = scalar(QStringLiteral("Select TransactionID from tblTransactions Where AccountID = %1 AND "
                                             "TransactionID > %2").arg(m_b).arg(b)).toInt();
        QCOMPARE(trans(ca, QStringLiteral("TransferID")).toInt(), cb);
        QCOMPARE(trans(cb, QStringLiteral("TransferID")).toInt(), ca);
        QCOMPARE(trans(a, QStringLiteral("TransferID")).toInt(), b); // the source pair is untouched
        for (int id : {ca, cb}) {
            // Copies drop their schedule link. With it they would count as posted instances in
            // UpdateScheduleNextDate and could be removed by DeleteSchedule.
            QCOMPARE(trans(id, QStringLiteral("BankSch")).toInt(), 0);
            QVERIFY(trans(id, QStringLiteral("ScheduleDate")).isNull());
        }
        // A source that is gone writes nothing.
        m_db.CopyTransaction(987654, true);
        QCOMPARE(count(QStringLiteral("from tblTransactions")), 4);
        cv::mod::CurrentAccountID = 0;
    }

    // The schedule and its three items make 4 rows, so a full copy gives 8. The copy takes over
    // the limit and the next date unchanged.
    void copyScheduleWithItems() {
        const int s = addSchedule(m_a, m_payee, m_cat, QStringLiteral("m"), 6, QDate(2024, 1, 15));
        for (int i = 0; i < 3; ++i) addSchedule(m_a, m_payee, m_cat, QStringLiteral("m"), 6, QDate(2024, 1, 15), s);
        m_db.CopySchedule(s);
        QCOMPARE(count(QStringLiteral("from tblSchedule")), 8);
        const int copy = scalar(QStringLiteral("Select Max(ScheduleID) from tblSchedule Where AllocatedItem = 0")).toInt();
        QVERIFY(copy != s);
        // Three items on the copy and 8 rows in all mean the source still has its own.
        QCOMPARE(count(QStringLiteral("from tblSchedule Where AllocatedItem = ") + n(copy)), 3);
        QCOMPARE(scalar(QStringLiteral("Select NoTimes from tblSchedule Where ScheduleID = ") + n(copy)).toInt(), 6);
        QCOMPARE(scalar(QStringLiteral("Select DateFrom from tblSchedule Where ScheduleID = ") + n(copy)).toDate(),
                 QDate(2024, 1, 15));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include after it is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTransactionWrites)
#include "test_transactionwrites.moc"
