// The account password: stored as a salted hash, checked in constant time.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "store/clsCorvanta.h"
#include "support/ScriptedMessages.h"

using namespace cvtest;
using cv::clsCorvanta;

namespace {
// Reads the column straight from the table, past clsCorvanta, so a test can compare what is stored
// with what GetPassword and CheckPassword say.
QString storedColumn() { return scalar(QStringLiteral("Select Password from tblVerification")).toString(); }
} // namespace

class TestAccountPassword : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // One object serves all the tests while init opens a new data file under it, so the password
    // has to come from the file that is open at the time of the call.
    clsCorvanta m_db;

private slots:
    void init() { m_fx = std::make_unique<DataFileFixture>(false); }
    // Closes the old file before init builds the next: assigning over a live pointer would
    // construct the new fixture while the old one still existed.
    void cleanup() { m_fx.reset(); }

    void roundTrip_data() {
        QTest::addColumn<QString>("password");
        // The blanks at both ends count as part of the password. The 60 accented letters further
        // down are more than the 50 characters the column is declared with, so the stored value
        // must not grow with the password.
        QTest::newRow("ten characters") << " Secret 1 ";
        QTest::newRow("apostrophe") << "O'Neil's";
        QTest::newRow("long unicode") << QString(60, QChar(0x00E9));
    }
    void roundTrip() {
        QFETCH(QString, password);
        QCOMPARE(m_db.GetPassword(), QString());
        // With nothing stored, no password matches: an empty column does not let everything
        // through.
        QVERIFY(!m_db.CheckPassword(password));
        QVERIFY(m_db.SetPassword(password));
        const QString stored = storedColumn();
        QVERIFY(!stored.contains(password));
        QVERIFY(stored.startsWith(QLatin1String("pbkdf2$")));
        QVERIFY(stored.size() <= 50);
        QVERIFY(!m_db.GetPassword().isEmpty());
        QVERIFY(m_db.GetPassword() != password);
        QVERIFY(m_db.CheckPassword(password));
        // For the first row this tries "SECRET 1x".
        QVERIFY(!m_db.CheckPassword(password.trimmed().toUpper() + QStringLiteral("x")));
        QVERIFY(!m_db.CheckPassword(QString()));

        // Setting the same password again gives another salt.
        QVERIFY(m_db.SetPassword(password));
        QVERIFY(storedColumn() != stored);
        QVERIFY(m_db.CheckPassword(password));
        // The marker GetPassword hands out keeps what is stored.
        const QString kept = storedColumn();
        // If the marker were hashed like a typed password, the real one would stop matching here.
        QVERIFY(m_db.SetPassword(m_db.GetPassword()));
        QCOMPARE(storedColumn(), kept);
        QVERIFY(m_db.CheckPassword(password));

        QVERIFY(m_db.SetPassword(QString()));
        QCOMPARE(m_db.GetPassword(), QString());
        QVERIFY(!m_db.CheckPassword(password));
    }

    void caseCounts() {
        m_db.SetPassword(QStringLiteral("Secret"));
        QVERIFY(!m_db.CheckPassword(QStringLiteral("secret")));
        QVERIFY(m_db.CheckPassword(QStringLiteral("Secret")));
    }

    void olderClearTextIsHashedOnFirstMatch() {
        run(QStringLiteral("UPDATE tblVerification SET [Password] = 'plain one'"));
        QVERIFY(!m_db.GetPassword().isEmpty());
        QVERIFY(!m_db.CheckPassword(QStringLiteral("plain two")));
        // A failed check leaves the clear text alone. Only the match that follows replaces it by a
        // hash, and the last check then has to succeed against that hash.
        QCOMPARE(storedColumn(), QStringLiteral("plain one"));
        QVERIFY(m_db.CheckPassword(QStringLiteral("plain one")));
        QVERIFY(storedColumn().startsWith(QLatin1String("pbkdf2$")));
        QVERIFY(m_db.CheckPassword(QStringLiteral("plain one")));
    }

    void blanksOnlyMeanNoPassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("one blank") << " ";
        QTest::newRow("blanks") << "     ";
        QTest::newRow("tab and blank") << "\t ";
    }
    void blanksOnlyMeanNoPassword() {
        QFETCH(QString, typed);
        // Starts from a real password, so that a call which merely ignored the blanks would leave
        // the hash behind and fail the comparison below.
        QVERIFY(m_db.SetPassword(QStringLiteral("Secret")));
        QVERIFY(m_db.SetPassword(typed));
        QCOMPARE(storedColumn(), QString());
        QCOMPARE(m_db.GetPassword(), QString());
        QVERIFY(!m_db.CheckPassword(typed));
    }

    void aRefusedWriteIsReportedAndKeepsThePassword() {
        QVERIFY(m_db.SetPassword(QStringLiteral("Secret")));
        const QString stored = storedColumn();
        // The trigger stops an UPDATE of the table but not a SELECT, so the old hash can still be
        // read and checked after the refusal.
        run(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON tblVerification "
                           "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
        ScriptedMessages script;
        // The empty text asks for the password to be cleared, which must fail with the same
        // message as setting a new one.
        for (const QString& next : {QStringLiteral("Other"), QString()}) {
            script.clear();
            QVERIFY(!m_db.SetPassword(next));
            QCOMPARE(script.count(), 1);
            QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
            QCOMPARE(script.last().style, 48);
            QVERIFY(script.last().text.startsWith(QStringLiteral("The account password was not saved.")));
            QVERIFY(script.last().text.contains(QStringLiteral("readonly")));
            QCOMPARE(storedColumn(), stored);
            QVERIFY(m_db.CheckPassword(QStringLiteral("Secret")));
        }
    }

    void unreadableCountsAsProtected() {
        m_db.SetPassword(QStringLiteral("Secret"));
        const QString stored = storedColumn();
        run(QStringLiteral("DROP TABLE tblVerification"));
        // A missing table must not look like a file without a password: GetPassword still returns
        // something, yet not even the right password matches.
        QVERIFY(!m_db.GetPassword().isEmpty());
        QVERIFY(!m_db.CheckPassword(QStringLiteral("Secret")));
        ScriptedMessages script;
        QVERIFY(!m_db.SetPassword(QStringLiteral("other")));
        QCOMPARE(script.count(), 1);
        run(QStringLiteral("CREATE TABLE tblVerification ([Password] TEXT(50), UpdateSchedule DATETIME, "
                           "UpdateRun DATETIME)"));
        // Putting the saved text back is enough for the password to match again, so the stored
        // value carries all that a check needs, its salt included.
        run(QStringLiteral("INSERT INTO tblVerification ([Password]) VALUES (%1)").arg(cv::db::quoteText(stored)));
        QVERIFY(m_db.CheckPassword(QStringLiteral("Secret")));
    }

    void noVerificationRowMeansNothingStored() {
        // SetPassword changes the existing row and never adds one: without a row it reports one
        // error and the count stays 0. GetPassword is empty here, unlike with a missing table.
        run(QStringLiteral("DELETE FROM tblVerification"));
        ScriptedMessages script;
        QVERIFY(!m_db.SetPassword(QStringLiteral("x")));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(count(QStringLiteral("from tblVerification")), 0);
        QCOMPARE(m_db.GetPassword(), QString());
    }
};

QTEST_GUILESS_MAIN(TestAccountPassword)
#include "test_accountpassword.moc"
