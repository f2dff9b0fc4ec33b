/*
 * Checks the functions that turn the update server's text into values: version numbers, dates,
 * local file names, checksums and whole replies. In the table-driven tests a _data slot fills
 * rows, and Qt Test runs the slot of the same name once per row, with QFETCH reading the columns
 * by name. No test keeps anything for another, so their order does not matter.
 */
#include <QtTest>

#include "updater/UpdateReply.h"

using namespace cv::updater;

class TestUpdateReply : public QObject {
    Q_OBJECT
private slots:
    void versionsCompareAsNumbers_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("older");
        // The parts compare as numbers: 9 is less than 12, although as text "2.9" sorts after
        // "2.12".
        QTest::newRow("2.9 < 2.12") << "2.9" << "2.12" << true;
        QTest::newRow("2.12 > 2.9") << "2.12" << "2.9" << false;
        QTest::newRow("2.12 < 3.0") << "2.12" << "3.0" << true;
        QTest::newRow("3.0 > 2.12") << "3.0" << "2.12" << false;
        QTest::newRow("equal") << "2.12" << "2.12" << false;
        QTest::newRow("build file 2.0.0") << "2.0.0" << "2.1" << true;
        QTest::newRow("not installed") << "" << "0.1" << true;
        // Text without a number reads as version 0, so a garbled offer is not newer than an
        // installed 2.0.
        QTest::newRow("text reads 0") << "2.0" << "abc" << false;
    }
    void versionsCompareAsNumbers() {
        QFETCH(QString, installed);
        QFETCH(QString, offered);
        QFETCH(bool, older);
        QCOMPARE(olderThan(readProgramVersion(installed), readProgramVersion(offered)), older);
    }

    void serverDatesAreReadByPosition_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDate>("date");
        // The day comes first: characters 1-2 are the day, 4-5 the month and 7-10 the year.
        QTest::newRow("plain") << "05/11/2026" << QDate(2026, 11, 5);
        QTest::newRow("other separators") << "05-11.2026" << QDate(2026, 11, 5);
        // Parts out of range roll over instead of failing: January has 31 days, so day 32 becomes
        // 1 February.
        QTest::newRow("day carries") << "32/01/2026" << QDate(2026, 2, 1);
        QTest::newRow("month carries") << "01/13/2026" << QDate(2027, 1, 1);
    }
    void serverDatesAreReadByPosition() {
        QFETCH(QString, value);
        QFETCH(QDate, date);
        QCOMPARE(readServerDate(value), date);
    }

    void aDateThatIsNoNumberIsAnError() {
        QVERIFY_THROWS_EXCEPTION(ReplyError, readServerDate(QStringLiteral("ab/cd/efgh")));
    }

    void laterThanTreatsNoDateAsTheBeginning() {
        QVERIFY(laterThan(QDate(2026, 1, 2), QDate()));
        QVERIFY(laterThan(QDate(2026, 1, 2), QDate(2026, 1, 1)));
        QVERIFY(!laterThan(QDate(2026, 1, 1), QDate(2026, 1, 1)));
        // Two missing dates are equal, so neither is later.
        QVERIFY(!laterThan(QDate(), QDate()));
    }

    void localNamesMustBePlain_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // The first four characters of the last path segment are dropped, and what remains is the
        // local name: abcdSetup.zip gives Setup.zip. An empty result means the address is refused.
        QTest::newRow("setup") << "https://h/x/abcdSetup.zip" << "Setup.zip";
        QTest::newRow("dashes and dots") << "https://h/abcdcv-help_2.0.tar" << "cv-help_2.0.tar";
        QTest::newRow("too short") << "https://h/abcd" << "";
        QTest::newRow("dot") << "https://h/abcd." << "";
        QTest::newRow("dot dot") << "https://h/abcd.." << "";
        QTest::newRow("space") << "https://h/abcdmy file" << "";
        QTest::newRow("backslash") << "https://h/abcd..\\evil" << "";
        QTest::newRow("query") << "https://h/abcdSetup.zip?x=1" << "";
        QTest::newRow("encoded") << "https://h/abcd%2e%2e" << "";
        // Files the programs keep for themselves are never downloaded over.
        QTest::newRow("the program folder's lock") << "https://h/abcdcorvanta.lock" << "";
        QTest::newRow("the install journal") << "https://h/abcd.tarnwick-install.journal" << "";
        QTest::newRow("a part file") << "https://h/abcd.tarnwick-Ab12Cd.part" << "";
        // The reserved names are matched with their exact case, so this spelling passes as an
        // ordinary file name.
        QTest::newRow("the lock in another case") << "https://h/abcdCorvanta.lock" << "Corvanta.lock";
    }
    void localNamesMustBePlain() {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(updateFileName(address), name);
    }

    void checksumsAreSixtyFourHexDigits() {
        const QString hex = QString(64, QLatin1Char('a'));
        // Two hex digits make one byte, so 64 digits give 32 bytes. An empty result marks a
        // malformed checksum.
        QCOMPARE(readChecksum(hex).size(), 32);
        QVERIFY(readChecksum(hex.left(63)).isEmpty());
        QVERIFY(readChecksum(hex.left(63) + QLatin1Char('g')).isEmpty());
        QVERIFY(readChecksum(QString()).isEmpty());
    }

    void readsRecordsUpToTheMarker() {
        // Pieces are split at #||# and their fields at @@. The blank piece is skipped, fields are
        // trimmed, a fourth field is ignored, and reading stops at the marker in either case, so
        // three records remain.
        const UpdateReply r = parseUpdateReply(QStringLiteral(
            "version@@2.1#||#\r\nmessage@@ Hello \r\n#||#   #||#file@@https://h/abcdA.zip@@ FFEE @@rest#||#checksum#||#ignored@@x"));
        QVERIFY(r.markerFound);
        QCOMPARE(r.records.size(), 3);
        QCOMPARE(r.records[0].key, QStringLiteral("version"));
        QCOMPARE(r.records[1].value, QStringLiteral("Hello"));
        QCOMPARE(r.records[2].value, QStringLiteral("https://h/abcdA.zip"));
        QCOMPARE(r.records[2].checksum, QStringLiteral("FFEE"));
    }

    void aMarkerWithSpacesIsNotTheMarker() {
        const UpdateReply r = parseUpdateReply(QStringLiteral("message@@Hi#||# CHECKSUM#||#"));
        QVERIFY(!r.markerFound);
        // Without the marker the reply counts as incomplete, so even the readable message before
        // it is not handed out.
        QVERIFY(r.records.isEmpty());
    }

    void unreadableRepliesThrow_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("single record") << "message@@Hi";
        QTest::newRow("record without @@") << "message Hi#||#CHECKSUM#||#";
    }
    void unreadableRepliesThrow() {
        QFETCH(QString, reply);
        QVERIFY_THROWS_EXCEPTION(ReplyError, parseUpdateReply(reply));
    }
};

// These tests open no window, so they run without a display.
QTEST_GUILESS_MAIN(TestUpdateReply)
#include "test_updatereply.moc"
