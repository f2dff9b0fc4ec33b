/*
 * Checks how dates are written for SQL and for reading, without a GUI. Each data row names a
 * locale, which the test sets before it calls the formatter. The locale decides how a date text is
 * read and which month name is written, but not the order of the parts in the result.
 */
#include <QtTest>

#include "common/DateFormats.h"
#include "platform/Locale.h"

using namespace cv;

class TestDateFormats : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row, also after a failed one, where the test function has already
    // returned early. The locale override therefore can't reach the next row.
    void cleanup() { clearTestLocale(); }

    void sqlDateIsMonthDayYearInEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        const QDate dec1(2023, 12, 1);
        for (const char* loc : {"en_US", "de_DE", "nl_NL", "fr_FR"}) {
            const QByteArray l(loc);
            QTest::newRow(l + " date") << loc << QVariant(dec1) << "12/01/2023";
            // A time of 00:00 is left out, so midnight gives the same text as the bare date, while
            // 18:30:05 is appended.
            QTest::newRow(l + " midnight") << loc << QVariant(QDateTime(dec1, QTime(0, 0))) << "12/01/2023";
            QTest::newRow(l + " time") << loc << QVariant(QDateTime(dec1, QTime(18, 30, 5))) << "12/01/2023 18:30:05";
            QTest::newRow(l + " march") << loc << QVariant(QDate(2024, 3, 7)) << "03/07/2024";
            QTest::newRow(l + " empty text") << loc << QVariant(QString()) << "";
            QTest::newRow(l + " not a date") << loc << QVariant(QString("abc")) << "";
            // A number is not converted to a date: it gives the empty text, as null does.
            QTest::newRow(l + " number") << loc << QVariant(45000.0) << "";
            QTest::newRow(l + " null") << loc << QVariant() << "";
            QTest::newRow(l + " iso text") << loc << QVariant(QString("2023-12-01")) << "12/01/2023";
        }
        // Texts in the user's own short date form.
        QTest::newRow("de text") << "de_DE" << QVariant(QString(" 01.12.2023 ")) << "12/01/2023";
        QTest::newRow("de text time") << "de_DE" << QVariant(QString("01.12.2023 18:30:05")) << "12/01/2023 18:30:05";
        QTest::newRow("us text") << "en_US" << QVariant(QString("12/1/2023")) << "12/01/2023";
        // The same text under en_US would mean 12 January; day first it is 1 December.
        QTest::newRow("gb text") << "en_GB" << QVariant(QString("01/12/2023")) << "12/01/2023";
        QTest::newRow("us text pm") << "en_US" << QVariant(QString("12/1/2023 6:30:05 PM")) << "12/01/2023 18:30:05";
    }
    void sqlDateIsMonthDayYearInEveryLocale() {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        setTestLocale(QLocale(locale));
        QTEST(FormatSQLDate(value), "expected");
    }

    void longDate_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // The day is padded to two digits and stands before the month, even for en_US.
        QTest::newRow("en") << "en_US" << QVariant(QDate(2024, 1, 5)) << "05 January 2024";
        // Read month first, so 3/7 is 7 March.
        QTest::newRow("en text") << "en_US" << QVariant(QString("3/7/2024")) << "07 March 2024";
        QTest::newRow("de") << "de_DE" << QVariant(QDate(2024, 3, 7)) << "07 März 2024";
        QTest::newRow("not a date") << "en_US" << QVariant(QString("x")) << "";
    }
    void longDate() {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        setTestLocale(QLocale(locale));
        QTEST(FormatLongDate(value), "expected");
    }
};

QTEST_GUILESS_MAIN(TestDateFormats)
#include "test_dateformats.moc"
