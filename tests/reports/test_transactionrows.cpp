// Account Transactions keeps its rows as values and its texts packed: rows
// that come from the file out of date order (times of day among them) are
// listed in the engine's date order with the right running balance, and
// texts of any length (past the packing blocks, longer than one) come back
// byte for byte.
#include <QtTest>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "common/ModCorvanta.h"
#include "reports/ReportFilters.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ReportTransactionRows.h"
#include "store/LedgerRows.h"
#include "support/DataFileFixture.h"

namespace rows = cvtest::rows;

class TestTransactionRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        cv::setFixedNow(QDateTime(QDate(2023, 6, 1), QTime(9, 0)));
        cv::registerReportGenerators();
    }
    void cleanupTestCase() {
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
    }

    void packedTextsComeBackWhole() {
        cv::PackedTexts texts;
        QCOMPARE(texts.add(QByteArray()), 0u);
        QCOMPARE(texts.text(0), QString());
        std::vector<std::pair<quint32, QByteArray>> kept;
        // Enough short texts to fill several blocks, a text of exactly a
        // block, one longer than a block and texts after them.
        for (int i = 0; i < 120000; ++i) {
            const QByteArray t = QStringLiteral("row %1 caf\u00e9 \u20ac").arg(i).toUtf8();
            kept.emplace_back(texts.add(t), t);
            if (i == 50000) {
                const QByteArray block(int(cv::PackedTexts::kBlockBytes), 'b');
                kept.emplace_back(texts.add(block), block);
            }
            if (i == 70000) {
                const QByteArray longer(int(cv::PackedTexts::kBlockBytes) * 3 / 2, 'x');
                kept.emplace_back(texts.add(longer), longer);
            }
        }
        texts.shrink();
        for (const auto& [ref, bytes] : kept) {
            QVERIFY(ref != 0);
            quint32 n = 0;
            const char* p = texts.bytes(ref, &n);
            QCOMPARE(QByteArray(p, int(n)), bytes);
        }
        QCOMPARE(texts.text(kept[7].first), QString::fromUtf8(kept[7].second));
    }

    void rowsOutOfDateOrderAreListedInIt() {
        cvtest::DataFileFixture file(false);
        const int current = rows::account(QStringLiteral("Current"), 100, 140);
        const int shop = rows::payee(QStringLiteral("Shop"));
        // Written newest first, two on one day at other times of day and a
        // description far longer than a packing block.
        const QString huge(int(cv::PackedTexts::kBlockBytes) + 10, QLatin1Char('h'));
        const int late = rows::txn({current, -5, QDate(2023, 3, 9), 0, 0, 0, 2, shop, 1, QStringLiteral("late")});
        const int evening = rows::txn({current, -7, QDate(2023, 2, 2), 0, 0, 0, 2, shop, 1, QStringLiteral("evening")});
        const int morning = rows::txn({current, 20, QDate(2023, 2, 2), 0, 0, 0, 2, shop, 1, huge});
        const int first = rows::txn({current, -1, QDate(2023, 1, 1), 0, 0, 0, 2, shop, 1, QStringLiteral("first")});
        rows::exec(QStringLiteral("UPDATE tblTransactions SET [Date] = '2023-02-02 18:30:00' WHERE TransactionID = %1").arg(evening));
        rows::exec(QStringLiteral("UPDATE tblTransactions SET [Date] = '2023-02-02 08:15:00' WHERE TransactionID = %1").arg(morning));

        cv::ReportFilters f;
        cv::ReportInputs in;
        in.showTransfers = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, in, t).ok);
        QVERIFY(t.rowsView().store());
        QCOMPARE(t.dataRowCount(), 4);
        const int want[] = {first, morning, evening, late};
        const double balances[] = {99, 119, 112, 107};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(t.row(r).id(), QString::number(want[r]));
            QCOMPARE(t.rowsView().number(r, 9), balances[r]);
        }
        QCOMPARE(t.rowsView().text(1, 5), huge);
        QCOMPARE(t.rowsView().text(1, 7), QStringLiteral("20.00"));
        QCOMPARE(t.rowsView().text(1, 8), QStringLiteral("0.00"));
        QCOMPARE(t.rowsView().text(2, 7), QStringLiteral("0.00"));
        QCOMPARE(t.rowsView().text(2, 8), QStringLiteral("7.00"));
        QCOMPARE(t.rowsView().text(3, 5), QStringLiteral("late"));

        // Sorted by a column in the store (no row made whole first), each
        // row keeps its own cells.
        cv::ReportTable sorted(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, in, sorted).ok);
        sorted.sortDataRows(5, false);
        QVERIFY(sorted.rowsView().store());
        const QString byDescription[] = {QStringLiteral("evening"), QStringLiteral("first"), huge, QStringLiteral("late")};
        const double balanceByDescription[] = {112, 99, 119, 107};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(sorted.rowsView().text(r, 5), byDescription[r]);
            QCOMPARE(sorted.rowsView().number(r, 9), balanceByDescription[r]);
        }
        sorted.sortDataRows(7, true);
        QCOMPARE(sorted.rowsView().text(0, 5), huge);
        QCOMPARE(sorted.rowsView().number(0, 7), 20.0);
    }

    // Many rows in runs of dates (as a file of years of entries, imports
    // and back-dated rows has them), some at a time of day, several on one
    // day and time: listed in the engine's own order
    // of date and id, whether the days lie close together or centuries
    // apart, with the running balance in that order.
    void manyRowsFollowTheEnginesDateOrder_data() {
        QTest::addColumn<int>("daysApart");
        QTest::addColumn<bool>("timesOfDay");
        QTest::newRow("days close together, all at midnight") << 1 << false;
        QTest::newRow("days close together, times of day") << 1 << true;
        QTest::newRow("days centuries apart") << 5000 << true;
    }
    void manyRowsFollowTheEnginesDateOrder() {
        QFETCH(int, daysApart);
        QFETCH(bool, timesOfDay);
        cvtest::DataFileFixture file(false);
        const int current = rows::account(QStringLiteral("Current"), 0, 140);
        const int shop = rows::payee(QStringLiteral("Shop"));
        cv::DataConnection().BeginTrans();
        for (int i = 0; i < 240; ++i) {
            const QDate day = QDate(1900, 1, 1).addDays(qint64((i * 37) % 60) * daysApart);
            const int id = rows::txn({current, double(i % 7) - 3, day, 0, 0, 0, 2, shop, 1, QStringLiteral("r%1").arg(i)});
            if (timesOfDay && i % 5 == 0)
                rows::exec(QStringLiteral("UPDATE tblTransactions SET [Date] = [Date] || ' %1:30:00' WHERE "
                                          "TransactionID = %2")
                               .arg(20 - i / 60) // the later id earlier in the day
                               .arg(id));
        }
        cv::DataConnection().CommitTrans();

        cv::ReportFilters f;
        cv::ReportInputs in;
        in.showTransfers = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, in, t).ok);
        QStringList listed, engine;
        for (int r = 0; r < t.dataRowCount(); ++r) listed << t.row(r).id();
        double balance = 0;
        for (auto rs = cv::db::Recordset::open(QStringLiteral("SELECT TransactionID, Amount FROM tblTransactions "
                                                              "ORDER BY [Date], TransactionID"),
                                               cv::DataConnection());
             !rs->Eof(); rs->MoveNext()) {
            engine << rs->value(QStringLiteral("TransactionID")).toString();
            balance += rs->value(QStringLiteral("Amount")).toDouble();
            if (engine.size() == 120) QCOMPARE(t.rowsView().number(119, 9), balance);
        }
        QCOMPARE(listed, engine);
        QCOMPARE(t.rowsView().number(239, 9), balance);
    }
};

QTEST_GUILESS_MAIN(TestTransactionRows)
#include "test_transactionrows.moc"
