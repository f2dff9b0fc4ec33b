/*
 * Tests the helpers the store builds its SQL from, and the guard that makes a group of statements
 * succeed or fail as one. Numbers and id lists are checked as text and, for numbers, again after a
 * trip through the database. TransactionGuard is checked by scope: a block opens it, rows are
 * written, and what is left after the block shows whether it committed. The tests share one data
 * file, so each uses payee names of its own.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "common/ModCorvanta.h"
#include "platform/EventYield.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"

// The store's one set of helpers: the number and id-list forms that every
// statement is built from, and the transaction guard, on a real data file.
class TestStoreSupport : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    int m_account = 0;

    // quoteText supplies the surrounding quotes. The query also sees rows of a transaction still
    // open, which guardRollsBackWithoutCommit relies on when it counts before the block ends.
    int payeeCount(const QString& name) {
        return int(m_file->number(QStringLiteral("Select Count(*) From tblPayees Where Payee = ")
                                  + cv::db::quoteText(name)));
    }

private slots:
    void initTestCase() {
        // A locale with a decimal comma: the SQL forms must not follow it.
        cv::setTestLocale(QLocale(QLocale::German, QLocale::Germany));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        // One account row serves as the place where sqlNumber stores each value and reads it back.
        cv::store::execute(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, CurrencyId, OpeningBalance) "
                                          "VALUES ('Numbers', 1, 1, 0)"));
        m_account = int(m_file->number(QStringLiteral("Select Max(AccountID) From tblAccounts")));
        QVERIFY(m_account > 0);
    }
    void cleanupTestCase() { m_file.reset(); }

    void sqlNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // What the text reads back as in a statement (a value without an SQL
        // form is written as 0).
        QTest::addColumn<double>("stored");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("decimal, comma locale") << 1234.5 << "1234.5" << 1234.5;
        QTest::newRow("negative") << -12.34 << "-12.34" << -12.34;
        QTest::newRow("zero") << 0.0 << "0" << 0.0;
        QTest::newRow("negative zero") << -0.0 << "0" << 0.0;
        // The text has as many digits as it takes to read back the same double: 0.3 would be
        // another value than 0.1 + 0.2.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004" << 0.1 + 0.2;
        QTest::newRow("cents") << 0.07 << "0.07" << 0.07;
        QTest::newRow("huge") << 1e20 << "1e+20" << 1e20;
        QTest::newRow("tiny") << -1.5e-7 << "-1.5e-07" << -1.5e-7;
        QTest::newRow("million") << 1000000.0 << "1000000" << 1000000.0;
        QTest::newRow("fifteen digits") << 123456789012.34 << "123456789012.34" << 123456789012.34;
        QTest::newRow("exponent from 1e15") << 1e15 << "1e+15" << 1e15;
        QTest::newRow("nan") << std::nan("") << "0" << 0.0;
        QTest::newRow("infinity") << inf << "0" << 0.0;
        QTest::newRow("minus infinity") << -inf << "0" << 0.0;
    }
    void sqlNumber() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(double, stored);
        QCOMPARE(cv::store::sqlNumber(value), text);
        // Through the engine, as an amount written into a row.
        cv::store::execute(QStringLiteral("UPDATE tblAccounts SET OpeningBalance = ") + cv::store::sqlNumber(value)
                           + QStringLiteral(" WHERE AccountID = ") + QString::number(m_account));
        const double back = m_file->number(QStringLiteral("Select OpeningBalance From tblAccounts Where AccountID = ")
                                           + QString::number(m_account));
        QCOMPARE(back, stored); // fuzzy; the exact value below
        QVERIFY(back == stored);
        // -0.0 == 0.0 holds, so the line above can't tell them apart; the sign bit can.
        QVERIFY(!std::signbit(back) || stored < 0);
    }

    void validIdList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("blanks") << " 3, 7 ,12 " << true << "3,7,12";
        QTest::newRow("one") << "5" << true << "5";
        // A sign is allowed but a plus is dropped, so the text comes out as the plain integers
        // 3,-4.
        QTest::newRow("signs") << "+3,-4" << true << "3,-4";
        QTest::newRow("largest int") << "2147483647" << true << "2147483647";
        // 2147483647 is the largest 32-bit int, and one more is refused instead of wrapping round.
        QTest::newRow("beyond int") << "2147483648" << false << "";
        QTest::newRow("eleven digits") << "99999999999" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blank") << "  " << false << "";
        QTest::newRow("word") << "1,2,x" << false << "";
        QTest::newRow("empty item") << "1,,2" << false << "";
        QTest::newRow("trailing comma") << "1,2," << false << "";
        QTest::newRow("semicolon") << "1;2" << false << "";
        QTest::newRow("blank inside") << "1 2" << false << "";
        QTest::newRow("decimal") << "1.5" << false << "";
        QTest::newRow("hex") << "0x10" << false << "";
        QTest::newRow("statement") << "1) OR (1=1" << false << "";
        // Arabic-Indic digits: characters that Unicode counts as digits are still refused, since
        // an SQL number takes only 0 to 9.
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << false << "";
    }
    void validIdList() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, normalised);
        // The marker shows that a refused text leaves the output as it was, so a caller must look
        // at the result before using the list.
        QString list = QStringLiteral("unchanged");
        QCOMPARE(cv::store::validIdList(text, list), valid);
        QCOMPARE(cv::store::validIdList(text), valid);
        if (valid) {
            QCOMPARE(list, normalised);
            QCOMPARE(cv::store::requireIdList(text), normalised);
        } else {
            QCOMPARE(list, QStringLiteral("unchanged"));
            QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, cv::store::requireIdList(text));
        }
    }

    void guardRollsBackWithoutCommit() {
        {
            cv::store::TransactionGuard guard;
            cv::store::execute(QStringLiteral("INSERT INTO tblPayees (Payee) VALUES ('Dropped')"));
            // The row is there inside the transaction, so the count of 0 later comes from the
            // rollback and not from an insert that never took place.
            QCOMPARE(payeeCount(QStringLiteral("Dropped")), 1);
        }
        // Leaving the block destroyed the guard, and without commit that rolls back.
        QVERIFY(!cv::DataConnection().InTransaction());
        QCOMPARE(payeeCount(QStringLiteral("Dropped")), 0);
        {
            cv::store::TransactionGuard guard;
            cv::store::execute(QStringLiteral("INSERT INTO tblPayees (Payee) VALUES ('Kept')"));
            guard.commit();
        }
        QCOMPARE(payeeCount(QStringLiteral("Kept")), 1);
    }

    void innerGuardJoinsOuter() {
        {
            cv::store::TransactionGuard outer;
            {
                cv::store::TransactionGuard inner;
                cv::store::execute(QStringLiteral("INSERT INTO tblPayees (Payee) VALUES ('Inner')"));
                inner.commit();
            }
            // The inner commit left the decision to the outer guard.
            QVERIFY(cv::DataConnection().InTransaction());
        }
        // The outer guard ended without commit, so the row goes although the inner one had
        // committed.
        QCOMPARE(payeeCount(QStringLiteral("Inner")), 0);
    }

    // An open write transaction is work on the data file: what asks to run
    // meanwhile (a close request, a statement handed over, a command) is
    // held until the guard has gone, also when its rows let events in, and
    // then runs from the event loop.
    void anOpenTransactionHoldsWhatComes_data() {
        QTest::addColumn<bool>("committed");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void anOpenTransactionHoldsWhatComes() {
        QFETCH(bool, committed);
        QStringList log;
        {
            cv::store::TransactionGuard guard;
            QVERIFY(cv::workRunning());
            // afterWork returns true here because it keeps the function for later. log is captured
            // by reference, so it is declared outside the guard's block and still exists when the
            // function runs.
            QVERIFY(cv::afterWork([&] {
                log << QStringLiteral("held");
                QVERIFY(!cv::DataConnection().InTransaction());
            }));
            {
                // A guard inside it joins the outer transaction, and its end
                // is not the end of the work.
                cv::store::TransactionGuard inner;
                inner.commit();
            }
            QVERIFY(cv::workRunning());
            if (committed) guard.commit();
            // commit does not end the work; only the guard's destruction does, which is why it is
            // still running here in both data rows.
            QVERIFY(cv::workRunning());
            // Lets events in on purpose: the held function must not slip in while the guard lives.
            cv::yieldToEvents();
            QVERIFY(log.isEmpty());
        }
        QVERIFY(!cv::workRunning());
        QVERIFY(log.isEmpty());
        // The end of the guard only leaves the function to the event loop, and this turn of the
        // loop runs it.
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{"held"});
    }

    void failedStepRollsBackEveryRow() {
        try {
            // Declared inside the try block so that it is destroyed, and has rolled back, before
            // the catch is reached.
            cv::store::TransactionGuard guard;
            cv::store::execute(QStringLiteral("INSERT INTO tblPayees (Payee) VALUES ('First')"));
            cv::store::execute(QStringLiteral("INSERT INTO tblNoSuchTable (Payee) VALUES ('Second')"));
            guard.commit();
            QFAIL("the statement on a missing table did not fail");
        } catch (const cv::db::AdoError&) {
            // Expected: the second statement fails.
        }
        QVERIFY(!cv::DataConnection().InTransaction());
        QCOMPARE(payeeCount(QStringLiteral("First")), 0);
    }

    void findOrCreateCreatesOnce() {
        const auto find = [] {
            // The blanks are trimmed and the apostrophe is escaped inside quotes that the pieces
            // around it supply. The lookup compares lcase(Payee), so there the name is needed in
            // lower case, while the row keeps O'Brien.
            return cv::store::findOrCreate(QStringLiteral(" O'Brien "),
                                           QStringLiteral("Select * From tblPayees Where lcase(Payee) ='"),
                                           QStringLiteral("'"),
                                           QStringLiteral("INSERT INTO tblPayees (Payee) VALUES ('"),
                                           QStringLiteral("')"), QStringLiteral("PayeeID"));
        };
        const int id = find();
        QVERIFY(id > 0);
        // A second call finds the row of the first and adds none.
        QCOMPARE(find(), id);
        QCOMPARE(payeeCount(QStringLiteral("O'Brien")), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreSupport)
#include "test_storesupport.moc"
