// The import's date check: a file's date text read in the chosen order of
// day, month and year. A day or month out of its range is refused, never
// carried into the next month or year; the warning names the order and the
// date as the file wrote it.
#include <QtTest>

#include "platform/Locale.h"
#include "store/ImportChecks.h"

class TestImportDates : public QObject {
    Q_OBJECT
private slots:
    void init() { cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { cv::clearTestLocale(); }

    // result: the rewritten text when taken; the end of the warning when
    // refused ("" for a refusal without a warning).
    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("result");
        const QString dmy = QStringLiteral("The selected Date Format (DAY/MONTH/YEAR) does not match your import file date (");
        const QString mdy = QStringLiteral("The selected Date Format (MONTH/DAY/YEAR) does not match your import file date (");
        const QString again = QStringLiteral(").\r\nPlease re-run the import choosing a different Date Format. ");
        QTest::newRow("european dots, day first") << "25.12.2023" << 1 << true << "12/25/2023";
        QTest::newRow("us, month first, two-digit year") << "1/2/23" << 2 << true << "1/2/2023";
        QTest::newRow("iso dashes, year first") << "2023-1-5" << 3 << true << "1/5/2023";
        QTest::newRow("quicken apostrophe") << "1/31'2024" << 2 << true << "1/31/2024";
        QTest::newRow("ofx digits, year first") << "20231225" << 3 << true << "12/25/2023";
        QTest::newRow("us date read day first")
            << "9/20/97" << 1 << false << dmy + "9/20/97" + again + "There is no month 20.";
        QTest::newRow("month-first file read day first")
            << "12/25/2023" << 1 << false << dmy + "12/25/2023" + again + "There is no month 25.";
        QTest::newRow("february 30") << "02/30/2020" << 2 << false << mdy + "02/30/2020" + again + "There is no day 30 in February 2020.";
        QTest::newRow("february 29, not a leap year")
            << "29.02.2023" << 1 << false << dmy + "29.02.2023" + again + "There is no day 29 in February 2023.";
        QTest::newRow("february 29, leap year") << "29.02.2024" << 1 << true << "2/29/2024";
        QTest::newRow("day 0") << "00/05/2024" << 1 << false << dmy + "00/05/2024" + again + "There is no day 0 in May 2024.";
        QTest::newRow("month 13") << "13/01/2024" << 2 << false << mdy + "13/01/2024" + again + "There is no month 13.";
        // The refused date is shown as written: dashes stay dashes.
        QTest::newRow("ofx digits read day first")
            << "20231225" << 1 << false << dmy + "20231225" + again + "There is no month 23.";
        QTest::newRow("text that is no number") << "xx-01-2024" << 1 << false << dmy + "xx-01-2024" + again + "Type mismatch";
        QTest::newRow("month name, recognised") << "5 Jan 2023" << 1 << true << "5 Jan 2023";
        QTest::newRow("years 00-29 are 2000-2029") << "1/1/29" << 2 << true << "1/1/2029";
        QTest::newRow("years 30-99 are 1930-1999") << "1/1/30" << 2 << true << "1/1/1930";
        // Quicken's apostrophe before the year marks 2000 and later, with or
        // without its padding blanks, in either order of day and month; a
        // year of four digits after it is taken as written, and a two-digit
        // year after a slash keeps the rule above.
        QTest::newRow("apostrophe year 31") << "1/ 5'31" << 2 << true << "1/5/2031";
        QTest::newRow("apostrophe year 45, no blanks") << "12/5'45" << 2 << true << "12/5/2045";
        QTest::newRow("apostrophe year 99") << "12/31'99" << 2 << true << "12/31/2099";
        QTest::newRow("apostrophe year of one digit after a blank") << "1/ 5' 9" << 2 << true << "1/5/2009";
        QTest::newRow("apostrophe year, day first") << "5/1'31" << 1 << true << "1/5/2031";
        QTest::newRow("apostrophe year, day first with dots") << "5.1'31" << 1 << true << "1/5/2031";
        QTest::newRow("apostrophe before four digits") << "1/5'1998" << 2 << true << "1/5/1998";
        QTest::newRow("slash year 31 in the same file") << "1/ 5/31" << 2 << true << "1/5/1931";
        QTest::newRow("apostrophe year, impossible day")
            << "2/30'31" << 2 << false << mdy + "2/30'31" + again + "There is no day 30 in February 2031.";
        QTest::newRow("too short to be a date") << "2023" << 1 << false << "";
        // A time of day and a zone after the date: the date part is read.
        QTest::newRow("time and numeric zone") << "2017-09-29 15:40:00 -0700" << 3 << true << "9/29/2017";
        QTest::newRow("time and zone name, month first") << "01/02/2018 14:25 UTC" << 2 << true << "1/2/2018";
        QTest::newRow("iso date-time, read day first") << "2024-01-05T10:00:00Z" << 1 << true << "1/5/2024";
        QTest::newRow("time, out of range date")
            << "02/30/2020 09:00" << 2 << false << mdy + "02/30/2020 09:00" + again + "There is no day 30 in February 2020.";
        // Four digits first are a year whatever order was chosen; a month or
        // day out of range there is still refused.
        QTest::newRow("year first, day-first order") << "2019-03-31" << 1 << true << "3/31/2019";
        QTest::newRow("year first with dots, month-first order") << "2023.12.25" << 2 << true << "12/25/2023";
        QTest::newRow("year first, month out of range")
            << "2019-31-03" << 1 << false << dmy + "2019-31-03" + again + "There is no month 31.";
        QTest::newRow("two digits first keep the chosen order") << "19-03-31" << 1 << true << "3/19/1931";
        QTest::newRow("empty") << "" << 1 << false << dmy + "" + again + "Type mismatch";
    }
    void dates() {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(bool, taken);
        QFETCH(QString, result);
        QString date = text;
        const cv::ImportVerdict verdict = cv::builtInImportDateCheck(date, order);
        QCOMPARE(verdict.taken, taken);
        if (taken) QCOMPARE(date, result);
        else QCOMPARE(verdict.warning, result);
    }
};

QTEST_GUILESS_MAIN(TestImportDates)
#include "test_importdates.moc"
