// A new data file: encrypted, sixteen tables, the seed rows with their ids,
// and the sample account whose balance the user sees first.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "datafile/SeedData.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"

using cvtest::DataFileFixture;

// Builds new data files and reads the seed rows back by id, count, amount and date. The fixture
// creates the file from the reference and default rows, plus the sample rows when asked. Sample
// dates follow the program's clock and sample currencies its locale, so a test must set either one
// before it constructs the fixture. Qt calls init and cleanup around each test function and each
// of its data rows, which gives every run the same locale and takes back a fixed clock. Ids are
// checked as closely as the texts, because rows refer to each other by number.
class TestSeedData : public QObject {
    Q_OBJECT
private slots:
    void init() { cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Runs after a failed test as well, since a failed check only returns from the test function.
    // Without it the clock fixed by sampleDates would still hold in later tests.
    void cleanup() {
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
    }

    // The counts agree with one statement for each row: 164 currencies, 11 periods and 9 stock
    // rows make 184. The sample adds 5 payments, 13 payees, 1 account, 16 transactions, 2
    // schedules and 1 history row, which makes 38.
    void statementCounts() {
        QCOMPARE(cv::referenceDataStatements().size(), 184);
        QCOMPARE(cv::defaultDataStatements().size(), 163);
        QCOMPARE(cv::sampleDataStatements(QDate(2026, 3, 31), 17).size(), 38);
    }

    void fileIsEncrypted() {
        DataFileFixture f;
        // The connection is closed first so that the bytes on disk are read with no open database
        // behind them.
        f.close();
        QFile file(f.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An unencrypted SQLite file starts with this text in its first 16 bytes.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        file.close();
        // The wrong key is refused.
        cv::db::Connection other;
        // QFAIL records the failure and returns, so it does not end up in the handler below. The
        // handler compares the error number because opening could also fail for a reason other
        // than the key.
        try {
            other.Open(cv::db::connectionString(f.path(), QStringLiteral("1")));
            QFAIL("a wrong key opened the data file");
        } catch (const cv::db::AdoError& e) {
            QCOMPARE(e.number(), cv::db::adErrPasswordRefused);
        }
    }

    void seedRowCounts() {
        struct Case {
            const char* table;
            int withSample;
            int silent;
        };
        // First the count with sample rows, then without. tblPayments keeps one row without the
        // sample, the "Import" entry with id 1. tblKeywords is listed to show that it starts empty
        // either way.
        const Case cases[] = {
            {"tblCurrency", 164, 164}, {"tblPeriods", 11, 11}, {"tblStockData", 9, 9},
            {"tblCategory", 126, 126}, {"tblAccountType", 5, 5}, {"tblBank", 22, 22},
            {"tblPayments", 6, 1},     {"tblPayees", 13, 0},    {"tblAccounts", 1, 0},
            {"tblTransactions", 16, 0}, {"tblSchedule", 2, 0},  {"tblHistory", 1, 0},
            {"tblKeywords", 0, 0},     {"tblVerification", 1, 1},
        };
        // Each turn constructs its own file, and the fixture is gone before the next one is made.
        for (bool sample : {true, false}) {
            DataFileFixture f(sample);
            for (const Case& c : cases)
                QVERIFY2(int(f.number(QStringLiteral("SELECT COUNT(*) FROM ") + c.table))
                             == (sample ? c.withSample : c.silent),
                         c.table);
        }
    }

    // These ids are used as references: the budget row below stores PeriodID 3, which means a week
    // only as long as period 3 is 'ww'. Changing the order of the seed rows must not move them.
    void seedIds() {
        DataFileFixture f(false);
        QCOMPARE(f.text("SELECT Currency FROM tblCurrency WHERE CurrencyID = 140"), QString("USD"));
        QCOMPARE(f.text("SELECT Currency FROM tblCurrency WHERE CurrencyID = 17"), QString("GBP"));
        QCOMPARE(f.text("SELECT Currency FROM tblCurrency WHERE CurrencyID = 43"), QString("EUR"));
        // The apostrophe has to be doubled inside a quoted SQL text, and this shows that it
        // arrives as a single one.
        QCOMPARE(f.text("SELECT Description FROM tblCurrency WHERE CurrencyID = 136"), QString("Tonga Pa'anga (TOP)"));
        QCOMPARE(f.text("SELECT Description FROM tblCurrency WHERE CurrencyID = 20"), QString("CFA Franc (BCEAO) (XOF)"));
        QCOMPARE(f.text("SELECT Currency FROM tblCurrency WHERE CurrencyID = 164"), QString("BEF"));
        QCOMPARE(f.text("SELECT Period FROM tblPeriods WHERE PeriodID = 3"), QString("ww"));
        QCOMPARE(f.text("SELECT Period FROM tblPeriods WHERE PeriodID = 6"), QString("m"));
        QCOMPARE(f.text("SELECT [Type] FROM tblStockData WHERE [Type] = 'CURRENCY'"), QString("CURRENCY"));
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData WHERE [Type] = 'CURRENCY' AND DataID = 1")), 1);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData WHERE [Start] IS NULL")), 3);
        QCOMPARE(f.text("SELECT [Start] FROM tblStockData WHERE DataID = 6"), QString("class=\" price\""));
        // A comparison with '' is not true for Null, so row 7 holds real empty texts, unlike the
        // three rows counted above that have no Start at all.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData WHERE DataID = 7 AND [Start] = '' AND URL = ''")), 1);
        QCOMPARE(f.text("SELECT SubCategory FROM tblCategory WHERE CategoryID = 126"), QString("Special Payment"));
        QCOMPARE(f.text("SELECT Category FROM tblCategory WHERE CategoryID = 126"), QString("Wages and Salary"));
        QCOMPARE(f.text("SELECT SubCategory FROM tblCategory WHERE CategoryID = 124"), QString("Net Pay"));
        QCOMPARE(f.text("SELECT Category FROM tblCategory WHERE CategoryID = 84"), QString("Laundry"));
        QCOMPARE(f.text("SELECT SubCategory FROM tblCategory WHERE CategoryID = 105"), QString("Food"));
        QCOMPARE(f.text("SELECT Bank FROM tblBank WHERE BankID = 22"), QString("Yorkshire Building Society"));
        QCOMPARE(f.text("SELECT Payment FROM tblPayments WHERE PaymentID = 1"), QString("Import"));
        // Only "Shopping" has a budget: 100 a week.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblCategory WHERE Budget <> 0")), 1);
        // Period 3 is the 'ww' row checked above, which makes the amount weekly.
        QCOMPARE(int(f.number("SELECT PeriodID FROM tblCategory WHERE Budget = 100")), 3);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblCategory WHERE [Type] = 1")), 1 + 5 + 6 + 3 + 8);
        QVERIFY(f.text("SELECT UpdateRun FROM tblVerification") != QString());
    }

    void sampleBalance() {
        DataFileFixture f(true);
        const double opening = f.number("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = 1");
        // AllocatedItem = 0 takes whole transactions only. The items of a split are already
        // contained in their parent's amount and would be counted twice. The inner join drops a
        // transaction whose category does not exist, so a wrong category id changes the balance.
        const double all = f.number("SELECT SUM(t.Amount) FROM tblTransactions t INNER JOIN tblCategory c ON "
                                    "t.CategoryID = c.CategoryID WHERE t.AllocatedItem = 0 AND t.AccountID = 1");
        const double cleared = f.number("SELECT SUM(t.Amount) FROM tblTransactions t INNER JOIN tblCategory c ON "
                                        "t.CategoryID = c.CategoryID WHERE t.AllocatedItem = 0 AND t.BankChk = 1 "
                                        "AND t.AccountID = 1");
        // In hundredths: 314.49 over everything and 930.49 over cleared rows, so the uncleared
        // transactions come to -616.00. Rounding is needed because the sums are doubles.
        QCOMPARE(qRound((opening + all) * 100), 31449);
        QCOMPARE(qRound((opening + cleared) * 100), 93049);
        // Split parents hold the sum of their items.
        QCOMPARE(qRound(f.number("SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = 3") * 100), -4546);
        QCOMPARE(qRound(f.number("SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = 5") * 100), -1150);
        // Counters go on above the seeded ids.
        f.connection().Execute("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, [Date]) "
                               "VALUES (1, 2, 1, 1, #01/02/2026#)");
        // 38 is the highest sample id; a counter that started again at 1 would run into the seeded
        // rows.
        QVERIFY(f.number("SELECT MAX(TransactionID) FROM tblTransactions") > 38);
        f.connection().Execute("INSERT INTO tblPayees (Payee) VALUES ('New')");
        // Thirteen payees are seeded, so the next id is exactly 14.
        QCOMPARE(int(f.number("SELECT PayeeID FROM tblPayees WHERE Payee = 'New'")), 14);
    }

    // One month back from 31 March has no matching day and falls on 28 February, as 2026 is not a
    // leap year. One month back from 15 January crosses into the previous year.
    void sampleDates_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("monthBack");
        QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2026, 2, 28);
        QTest::newRow("15 January") << QDate(2026, 1, 15) << QDate(2025, 12, 15);
    }
    void sampleDates() {
        QFETCH(QDate, today);
        QFETCH(QDate, monthBack);
        // Half a minute before midnight, so a date that were rounded up or shifted by a time zone
        // would land on the next day. The clock is set before the fixture because the dates are
        // worked out while the file is filled.
        cv::setFixedNow(QDateTime(today, QTime(23, 59, 30)));
        DataFileFixture f(true);
        // A missing row gives an invalid date, which equals none of the expected ones, so the
        // comparison fails instead of reading past the end.
        auto dateOf = [&](const QString& sql) {
            cv::db::Recordset rs;
            rs.Open(sql, f.connection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
            return rs.Eof() ? QDate() : rs.Fields(0).Value().toDate();
        };
        QCOMPARE(dateOf("SELECT [Date] FROM tblTransactions WHERE TransactionID = 1"), today.addDays(-10));
        QCOMPARE(dateOf("SELECT [Date] FROM tblTransactions WHERE TransactionID = 38"), today);
        QCOMPARE(dateOf("SELECT [Date] FROM tblTransactions WHERE TransactionID = 11"), monthBack);
        QCOMPARE(dateOf("SELECT ScheduleDate FROM tblTransactions WHERE TransactionID = 23"), monthBack);
        QCOMPARE(dateOf("SELECT DateFrom FROM tblSchedule WHERE ScheduleID = 2"), monthBack);
        QCOMPARE(dateOf("SELECT [Date] FROM tblHistory WHERE HistoryID = 1"), today.addDays(-3));
    }

    void sampleCurrency_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("currency");
        // 140 is the id of USD and 17 that of GBP, as seedIds checks.
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << 140;
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 17;
        // A code that is not in the list, or none at all (the C locale), gives
        // the US dollar: an account without a currency would drop out of the lists.
        QTest::newRow("sr_RS") << QLocale(QLocale::Serbian, QLocale::Serbia) << 140;
        QTest::newRow("C") << QLocale::c() << 140;
    }
    void sampleCurrency() {
        QFETCH(QLocale, locale);
        QFETCH(int, currency);
        // Replaces the locale from init, and has to come before the fixture, which picks the
        // currency while it writes the sample rows.
        cv::setTestLocale(locale);
        DataFileFixture f(true);
        QCOMPARE(int(f.number("SELECT CurrencyId FROM tblAccounts WHERE AccountID = 1")), currency);
        // Payee 12 has the local currency but always invests in dollars, while payee 13 invests in
        // the local one. Only the en_GB row can tell the two apart, since the other locales give
        // 140 everywhere.
        QCOMPARE(int(f.number("SELECT CurrencyID FROM tblPayees WHERE PayeeID = 12")), currency);
        QCOMPARE(int(f.number("SELECT InvestCurrencyID FROM tblPayees WHERE PayeeID = 12")), 140);
        QCOMPARE(int(f.number("SELECT InvestCurrencyID FROM tblPayees WHERE PayeeID = 13")), currency);
    }
};

QTEST_GUILESS_MAIN(TestSeedData)
#include "test_seeddata.moc"
