// Jet's value conversions on the engine's Variant.
#include <QtTest>

#include "platform/db/Ado.h"
#include "platform/db/JetInternal.h"

#include <ctime>
#include <limits>

using cv::db::Variant;
// QTest keeps table cells by metatype, so addColumn<Variant> and QFETCH(Variant, ...) rely on this
// declaration. It stands at global scope and names the type in full, as the macro requires.
Q_DECLARE_METATYPE(cv::db::Variant)

class TestVariant : public QObject {
    Q_OBJECT
private slots:
    // Empty, null and empty text are three different states, even though null and blank text both
    // read as "".
    void nullEmptyAndEmptyText() {
        QVERIFY(Variant().isEmpty());
        QVERIFY(Variant::null().isNull());
        // Even a default-constructed QString gives a Text value, so a missing string does not turn
        // into a database null.
        const Variant blank(QString{});
        QCOMPARE(blank.kind(), Variant::Text);
        QVERIFY(!blank.isNull());
        QCOMPARE(Variant::null().toString(), QString(""));
        QCOMPARE(Variant::null().toInt(), 0);
        QVERIFY(!Variant::null().toDate().isValid());
        QVERIFY(!(Variant::null() == blank));
        // The trip through QVariant has to keep null as null, while an invalid QVariant comes back
        // as empty.
        QVERIFY(Variant::fromQVariant(Variant::null().toQVariant()).isNull());
        QVERIFY(Variant::fromQVariant(QVariant()).isEmpty());
    }

    // Stored date texts read from the engine's bytes exactly as from text:
    // the stored forms in place, every other form through the full reading.
    void storedDateBytes() {
        // The list mixes plain stored forms with near misses such as the 29th of February in a
        // common year, hour 24, blanks, a fraction and letters among the digits.
        const char* texts[] = {"2024-02-29", "2023-02-29", "2024-13-01", "2024-02-01 13:45:10",
                               "2024-02-01T13:45:10", "2024-02-01 24:00:00", "2024-02-01 13:45",
                               "2024-2-1", " 2024-02-01", "2024-02-01 13:45:10.5", "20x4-02-01",
                               "2024-02-01 13:4x:10", "0001-01-01", "9999-12-31 23:59:59", "", "2024", "abc",
                               "12/31/2024"};
        for (const char* text : texts) {
            QDate expectedDay, day;
            QTime expectedTime, time;
            // parseIso is the reference here. The loop checks only that both readers agree, so a
            // new text needs no expected date written beside it.
            const bool expected = cv::db::detail::parseIso(QString::fromLatin1(text), &expectedDay, &expectedTime);
            const bool got = cv::db::detail::parseIsoBytes(text, int(qstrlen(text)), &day, &time);
            QVERIFY2(got == expected, text);
            // When both readers refuse a text, their output arguments are not compared.
            if (!expected) continue;
            QCOMPARE(day, expectedDay);
            QCOMPARE(time, expectedTime);
        }
    }

    void toInt_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("expected");
        // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4, so adding a half and
        // truncating would fail the first row.
        QTest::newRow("half to even down") << Variant(2.5) << 2;
        QTest::newRow("half to even up") << Variant(3.5) << 4;
        QTest::newRow("negative half") << Variant(-2.5) << -2;
        // Text is read as a number and then rounded, giving 42 where truncation would give 41.
        QTest::newRow("text") << Variant("41.6") << 42;
        // True counts as -1 rather than C++'s 1.
        QTest::newRow("true") << Variant(true) << -1;
        QTest::newRow("not a number") << Variant("abc") << 0;
        // A value beyond the int range stops at the limit, 2147483647, instead of wrapping.
        QTest::newRow("too large") << Variant(1e12) << std::numeric_limits<int>::max();
    }
    void toInt() {
        QFETCH(Variant, value);
        QFETCH(int, expected);
        QCOMPARE(value.toInt(), expected);
    }

    void texts_data() {
        QTest::addColumn<Variant>("value");
        // The plain literals in the rows fit this column because QTest turns a const char* cell
        // into a QString.
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole double") << Variant(500.0) << "500";
        QTest::newRow("fraction") << Variant(0.1) << "0.1";
        QTest::newRow("large") << Variant(1e20) << "1E+20";
        QTest::newRow("long") << Variant(-42) << "-42";
        QTest::newRow("bool") << Variant(false) << "False";
    }
    void texts() {
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        QCOMPARE(value.toString(), expected);
    }

    void numericAndBool() {
        QVERIFY(Variant("12.5").isNumeric());
        // The whole text must be a number; a numeric start such as 12 is not enough.
        QVERIFY(!Variant("12abc").isNumeric());
        QVERIFY(!Variant::null().isNumeric());
        QVERIFY(Variant("True").toBool());
        QVERIFY(Variant("-1").toBool());
        QVERIFY(!Variant("0").toBool());
        QVERIFY(!Variant(0.0).toBool());
        // Equality goes by value across number kinds, so an integer 1 equals a double 1.0.
        QVERIFY(Variant(1) == Variant(1.0));
    }

    void dates() {
        const QDate d(2024, 1, 31);
        QCOMPARE(Variant("2024-01-31").toDate(), d);
        QCOMPARE(Variant("2024-01-31 13:45:10").toDateTime(), QDateTime(d, QTime(13, 45, 10)));
        QCOMPARE(Variant(45322.0).toDate(), d);          // serial number
        QCOMPARE(Variant(d).toDouble(), 45322.0);
        // The time is the fraction of the day, so noon adds 0.5 to 45322.
        QCOMPARE(Variant(QDateTime(d, QTime(12, 0))).toDouble(), 45322.5);
        // The regional text of a date reads back as the same date.
        QCOMPARE(Variant(Variant(d).toString()).toDate(), d);
        // With both day and month at most 12, a swapped reading would give 12 May 1999 and fail,
        // which 31 January cannot reveal.
        QCOMPARE(Variant(Variant(QDate(1999, 12, 5)).toString()).toDate(), QDate(1999, 12, 5));
        QVERIFY(!Variant("not a date").toDate().isValid());
        QVERIFY(Variant(QDate()).isNull());
    }

    // A number read as a date (days since 30 Dec 1899) is one only inside
    // the years 1 to 9999; beyond them, and for no number at all, it is no
    // date, not a day of another era or a wrapped-around one.
    void numbersAsDates_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QDateTime>("when");
        const double first = -693593; // 1 Jan of the year 1
        const double last = 2958465;  // 31 Dec 9999
        const double inf = std::numeric_limits<double>::infinity();
        const QDateTime none;
        QTest::newRow("day 0") << Variant(0.0) << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // The fraction counts forward from midnight even below zero: -1.5 is day -1 plus half a
        // day, noon on 29 December. Taking the floor, -2, and adding 0.5 would land on the 28th.
        QTest::newRow("day -1 at noon") << Variant(-1.5) << QDateTime(QDate(1899, 12, 29), QTime(12, 0));
        QTest::newRow("first day") << Variant(first) << QDateTime(QDate(1, 1, 1), QTime(0, 0));
        // This value, -693593.75, is below first yet still valid, because its whole part is day
        // -693593 and 0.75 is 18:00. The lower limit therefore applies to the truncated day, not
        // to the raw number.
        QTest::newRow("first day, evening") << Variant(first - 0.75) << QDateTime(QDate(1, 1, 1), QTime(18, 0));
        QTest::newRow("day before the year 1") << Variant(first - 1) << none;
        // QDate can itself represent days before the year 1, so its validity alone does not refuse
        // this row.
        QTest::newRow("in the year before the year 1") << Variant(first - 200) << none;
        QTest::newRow("last day") << Variant(last) << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
        // 86399/86400 has no exact double, so the reading must settle on 23:59:59 without falling
        // a fraction short or rolling over into the year 10000.
        QTest::newRow("last day, last second") << Variant(last + 86399.0 / 86400) << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
        QTest::newRow("year 10000") << Variant(last + 1) << none;
        QTest::newRow("whole number, last day") << Variant(2958465LL) << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
        QTest::newRow("whole number, year 10000") << Variant(2958466LL) << none;
        QTest::newRow("whole number, far back") << Variant(-100000000LL) << none;
        // Adding any positive day offset to this value would overflow 64 bits, so the range has to
        // be checked first.
        QTest::newRow("whole number, largest") << Variant(std::numeric_limits<long long>::max()) << none;
        QTest::newRow("huge") << Variant(1e300) << none;
        QTest::newRow("huge, negative") << Variant(-1e300) << none;
        // 1e19 exceeds the 64-bit limit of about 9.22e18, and converting such a double to an
        // integer is undefined in C++.
        QTest::newRow("past 64-bit days") << Variant(1e19) << none;
        QTest::newRow("largest double") << Variant(std::numeric_limits<double>::max()) << none;
        QTest::newRow("infinity") << Variant(inf) << none;
        QTest::newRow("minus infinity") << Variant(-inf) << none;
        // NaN compares false with both limits, so a test for "below first or above last" alone
        // would let it through.
        QTest::newRow("NaN") << Variant(std::numeric_limits<double>::quiet_NaN()) << none;
    }
    void numbersAsDates() {
        QFETCH(Variant, value);
        QFETCH(QDateTime, when);
        QDate d;
        QTime t;
        // An invalid expected value means that dateParts must return false; toDateTime and toDate
        // must then give invalid results too.
        QCOMPARE(value.dateParts(&d, &t), when.isValid());
        QCOMPARE(value.toDateTime(), when);
        QCOMPARE(value.toDate(), when.date());
        if (when.isValid()) QCOMPARE(t, when.time());
    }

    // Stored date texts: the forms the data file holds, and near misses.
    void storedDateTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        const QDate d(2024, 1, 31);
        QTest::newRow("date") << "2024-01-31" << d << QTime(0, 0);
        QTest::newRow("blanks, short month and day") << " 2024-1-5 " << QDate(2024, 1, 5) << QTime(0, 0);
        QTest::newRow("date and time") << "2024-01-31 13:45:10" << d << QTime(13, 45, 10);
        QTest::newRow("T separator") << "2024-01-31T13:45:10" << d << QTime(13, 45, 10);
        // The hour may have one digit, whereas minutes and seconds need two, as the refused rows
        // below show.
        QTest::newRow("no seconds") << "2024-01-31 7:05" << d << QTime(7, 5);
        // The fraction of a second is accepted but dropped, leaving 13:45:10.
        QTest::newRow("fraction") << "2024-01-31 13:45:10.250" << d << QTime(13, 45, 10);
        // An invalid QDate in the date column marks a text that must be refused. A bad time
        // refuses the whole text, even when its date is good.
        QTest::newRow("day 30 of February") << "2024-02-30" << QDate() << QTime();
        QTest::newRow("month 13") << "2024-13-01" << QDate() << QTime();
        QTest::newRow("hour 25") << "2024-01-31 25:00" << QDate() << QTime();
        QTest::newRow("five-digit year") << "12024-01-31" << QDate() << QTime();
        QTest::newRow("three-digit day") << "2024-01-031" << QDate() << QTime();
        QTest::newRow("one-digit minutes") << "2024-01-31 13:4" << QDate() << QTime();
        QTest::newRow("one-digit seconds") << "2024-01-31 13:45:1" << QDate() << QTime();
        QTest::newRow("bare fraction point") << "2024-01-31 13:45:10." << QDate() << QTime();
        QTest::newRow("trailing word") << "2024-01-31 x" << QDate() << QTime();
    }
    void storedDateTexts() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QDate d;
        QTime t;
        QCOMPARE(Variant(text).dateParts(&d, &t), date.isValid());
        if (!date.isValid()) {
            QVERIFY(!Variant(text).toDate().isValid());
            return;
        }
        QCOMPARE(d, date);
        QCOMPARE(t, time);
        QCOMPARE(Variant(text).toDate(), date);
    }

    // A time of day inside the hour the clocks skip stays as it was given:
    // reading the parts of a value never passes through the local clock.
    void partsIgnoreTheLocalClockChange() {
        const QByteArray oldTz = qgetenv("TZ");
        // In this zone the clocks go from 02:00 straight to 03:00 on 31 March 2024, so 02:30 does
        // not exist as local time.
        qputenv("TZ", "Europe/Berlin");
        // The C library takes up a changed TZ through tzset.
        tzset();
        QDate d;
        QTime t;
        QVERIFY(Variant("2024-03-31 02:30:00").dateParts(&d, &t));
        QCOMPARE(t, QTime(2, 30));
        // The same parts given in UTC must come back untouched; converted to Berlin time they
        // would read 04:30.
        QVERIFY(Variant(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)).dateParts(&d, &t));
        QCOMPARE(d, QDate(2024, 3, 31));
        QCOMPARE(t, QTime(2, 30));
        QCOMPARE(Variant("2024-03-31 02:30:00").toDate(), QDate(2024, 3, 31));
        // A null array means TZ was not set at all, so it is removed again rather than left behind
        // as an empty value.
        if (oldTz.isNull()) qunsetenv("TZ");
        else qputenv("TZ", oldTz);
        tzset();
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVariant)
#include "test_variant.moc"
