/*
 * Checks that a split transaction stays consistent with its items: cleared and reconciled marks
 * pass from the parent to its items, an item leads back to its parent, and a new item takes over
 * the parent's details and ends its transfer link. A row is an item when its AllocatedItem holds
 * the parent's id; 0 means it stands alone or is itself a parent. The tests write such rows, call
 * clsCorvanta on them and read the columns back, all in one data file kept for the whole class.
 */
#include <QtTest>

#include "platform/Locale.h"
#include "store/LedgerRows.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

using cvtest::rows::number;
using cvtest::rows::txn;

class TestSplits : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    int m_acc = 0, m_payee = 0;

    // Reads BankChk and BankRec as stored, with queries of its own, so that a wrong write can't be
    // hidden by a wrong read.
    QPair<int, int> flags(int id) {
        return {int(number(QStringLiteral("SELECT BankChk FROM tblTransactions WHERE TransactionID = %1").arg(id))),
                int(number(QStringLiteral("SELECT BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id)))};
    }

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_acc = cvtest::rows::account(QStringLiteral("Current"));
        m_payee = cvtest::rows::payee(QStringLiteral("Shop"));
    }
    void cleanupTestCase() { m_file.reset(); }

    void statusFlagsFollowTheParent_data() {
        QTest::addColumn<int>("startChk");
        QTest::addColumn<int>("startRec");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("bankChk");
        QTest::addColumn<int>("bankRec");
        QTest::addColumn<int>("chk");
        QTest::addColumn<int>("rec");
        // value is what gets written; bankChk and bankRec only choose which column takes it. In
        // the third row value 0 with bankChk 1 and bankRec 0 turns 1/1 into 0/1.
        QTest::newRow("reconcile") << 0 << 0 << 1 << 1 << 1 << 1 << 1;
        QTest::newRow("clear only") << 0 << 0 << 1 << 1 << 0 << 1 << 0;
        QTest::newRow("unclear a reconciled row leaves BankRec") << 1 << 1 << 0 << 1 << 0 << 0 << 1;
        QTest::newRow("clear both states") << 1 << 1 << 0 << 1 << 1 << 0 << 0;
        QTest::newRow("no flag changes nothing") << 1 << 0 << 0 << 0 << 0 << 1 << 0;
    }
    void statusFlagsFollowTheParent() {
        QFETCH(int, startChk);
        QFETCH(int, startRec);
        QFETCH(int, value);
        QFETCH(int, bankChk);
        QFETCH(int, bankRec);
        QFETCH(int, chk);
        QFETCH(int, rec);
        const QDate d(2024, 1, 1);
        const int parent = txn({m_acc, -30, d, startChk, startRec, 0, 2, m_payee});
        const int a = txn({m_acc, -10, d, startChk, startRec, parent, 2, m_payee});
        const int b = txn({m_acc, -20, d, startChk, startRec, parent, 2, m_payee});
        // A second parent with its own item, in the same account and on the same day, shows that
        // the update is held to one split.
        const int other = txn({m_acc, -5, d, startChk, startRec, 0, 2, m_payee});
        const int otherItem = txn({m_acc, -5, d, startChk, startRec, other, 2, m_payee});
        cv::clsCorvanta data;
        data.UpdateCheckTrans(parent, value, bankChk, bankRec);
        for (int id : {parent, a, b}) QCOMPARE(flags(id), qMakePair(chk, rec));
        for (int id : {other, otherItem}) QCOMPARE(flags(id), qMakePair(startChk, startRec));
    }

    void noIdChangesNothing() {
        const int row = txn({m_acc, -1, QDate(2024, 1, 1), 0, 0, 0, 2, m_payee});
        cv::clsCorvanta data;
        // Rows outside a split carry AllocatedItem 0, so an update that matched the items of
        // parent 0 would mark them all. A negative id must do nothing either.
        data.UpdateCheckTrans(0, 1, 1, 1);
        data.UpdateCheckTrans(-row, 1, 1, 1);
        QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions WHERE BankChk = 1 AND TransactionID = " + QString::number(row)), 0.0);
        QCOMPARE(flags(row), qMakePair(0, 0));
    }

    void parentOfASplitItem() {
        const int parent = txn({m_acc, -30, QDate(2024, 1, 1), 0, 0, 0, 2, m_payee});
        int item = txn({m_acc, -30, QDate(2024, 1, 1), 0, 0, parent, 2, m_payee});
        const int plain = txn({m_acc, -3, QDate(2024, 1, 1), 0, 0, 0, 2, m_payee});
        cv::clsCorvanta data;
        // The argument is also an output: after this call item holds the parent's id, and the
        // item's own id is gone from it.
        QCOMPARE(data.GetParentFromAllocated(item), parent);
        QCOMPARE(item, parent); // written back
        // Variables are needed because the argument is written to. An id that is no item comes
        // back as it is, and an id with no row gives 0.
        int p = parent, q = plain, missing = 999999, zero = 0;
        QCOMPARE(data.GetParentFromAllocated(p), parent);
        QCOMPARE(data.GetParentFromAllocated(q), plain);
        QCOMPARE(data.GetParentFromAllocated(missing), 0);
        QCOMPARE(data.GetParentFromAllocated(zero), 0);
    }

    void splittingATransferUnlinksBothHalves() {
        const int savings = cvtest::rows::account(QStringLiteral("Savings"));
        const QDate d(2024, 2, 3);
        const int out = txn({m_acc, -100, d, 1, 0, 0, 2, m_payee});
        const int in = txn({savings, 100, d, 0, 0, 0, 1, m_payee});
        // Each half names the other, so the links can only be set once both rows have their ids.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(in).arg(out));
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(out).arg(in));
        cv::clsCorvanta data;
        int item = 0;
        // An item id of 0 asks for a new row, whose id is written back. The part of -60 need not
        // use up the parent's -100.
        data.UpdateAllocatedItem(item, 2, QStringLiteral("part"), -60, out, QStringLiteral("r1"));
        QVERIFY(item > 0);
        QCOMPARE(number(QStringLiteral("SELECT TransferID FROM tblTransactions WHERE TransactionID = %1").arg(out)), 0.0);
        QCOMPARE(number(QStringLiteral("SELECT TransferID FROM tblTransactions WHERE TransactionID = %1").arg(in)), 0.0);
        auto rs = data.GetAllocated(out);
        QVERIFY(!rs->Eof());
        QCOMPARE(rs->value("TransactionID").toInt(), item);
        QCOMPARE(rs->value("AllocatedItem").toInt(), out);
        // Account, cleared mark, date and payee were not passed in; they come from the parent.
        QCOMPARE(rs->value("AccountID").toInt(), m_acc);
        QCOMPARE(rs->value("BankChk").toInt(), 1);
        QCOMPARE(rs->value("Date").toDate(), d);
        QCOMPARE(rs->value("Reference").toString(), QStringLiteral("r1"));
        QCOMPARE(rs->value("PayeeID").toInt(), m_payee);
        QVERIFY(!rs->value("Category").isNull());

        // Rewriting the item keeps its id; an id whose row is gone adds a new row.
        int same = item;
        data.UpdateAllocatedItem(same, 2, QStringLiteral("part"), -70, out);
        QCOMPARE(same, item);
        QCOMPARE(number(QStringLiteral("SELECT Amount FROM tblTransactions WHERE TransactionID = %1").arg(item)), -70.0);
        data.DeleteAllocated(item);
        int gone = item;
        // gone would equal item even if nothing had been written, so the count of one row below is
        // what proves the new row.
        data.UpdateAllocatedItem(gone, 2, QStringLiteral("again"), -5, out);
        QCOMPARE(gone, item);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem = %1").arg(out)), 1.0);
    }

    void anItemNeedsItsParent() {
        cv::clsCorvanta data;
        const double before = number("SELECT COUNT(*) FROM tblTransactions");
        int item = 0;
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.UpdateAllocatedItem(item, 2, "x", -1, 987654));
        QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions"), before);
        // For parent 0 there is no recordset at all, so a caller has to test the pointer before
        // Eof. A schedule with no items left gives an empty recordset instead.
        QVERIFY(!data.GetAllocated(0));
        QVERIFY(!data.GetAllocatedSchedule(0));
    }

    void scheduleItemsTakeTheParentsStartAndPeriod() {
        const int savings = cvtest::rows::account(QStringLiteral("Savings 2"));
        const int parent = cvtest::rows::schedule(m_acc, QStringLiteral("m"), QDate(2024, 4, 30), 0, -80, 1, 2, savings);
        cv::clsCorvanta data;
        int item = 0;
        data.UpdateAllocatedItemSchedule(item, 2, QStringLiteral("rent part"), -50, parent, QStringLiteral("R"));
        QCOMPARE(item, 0); // the new id is not handed back
        auto rs = data.GetAllocatedSchedule(parent);
        QVERIFY(!rs->Eof());
        // The id has to be fetched from the parent's items, where the TransactionID column repeats
        // ScheduleID.
        const int itemId = rs->value("TransactionID").toInt();
        QCOMPARE(rs->value("ScheduleID").toInt(), itemId);
        QCOMPARE(rs->value("DateFrom").toDate(), QDate(2024, 4, 30));
        QCOMPARE(rs->value("PeriodID").toInt(), cvtest::rows::period("m"));
        QCOMPARE(rs->value("AccountID").toInt(), m_acc);
        QCOMPARE(rs->value("Amount").toDouble(), -50.0);
        // Splitting a scheduled transfer clears its target account, as splitting a booked one
        // clears TransferID.
        QCOMPARE(number(QStringLiteral("SELECT TfrAccountID FROM tblSchedule WHERE ScheduleID = %1").arg(parent)), 0.0);
        data.DeleteAllocatedSchedule(itemId);
        QVERIFY(data.GetAllocatedSchedule(parent)->Eof());
    }
};

QTEST_GUILESS_MAIN(TestSplits)
#include "test_splits.moc"
