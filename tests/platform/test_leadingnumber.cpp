/*
 * Runs one table of texts through five ways of reading the number a text starts with, and checks
 * each result against its own column. Qt Test calls the data function first, then the test once
 * for each row. A row therefore shows side by side where the readings part over blanks, signs,
 * exponents and overflow.
 */
#include <QtTest>

#include "platform/LeadingNumber.h"

using namespace cv;

// Each column is a reading the program uses: Val for settings and the data
// file's Val function; the default (signed) one for list keys as numbers,
// stored sizes and version numbers; counts for typed skip counts, row ids and
// period counts; keys for allocation rows and budget period codes, which
// start with their digits.
class TestLeadingNumber : public QObject {
    Q_OBJECT
private slots:
    // Values are streamed in the order the columns are added and must have the column's exact
    // type, so the double columns need 0.0 where the int ones take 0.
    void readings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("val");
        QTest::addColumn<double>("signedNumber");
        QTest::addColumn<int>("signedWhole");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("key");
        QTest::newRow("empty") << "" << 0.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("no number") << "abc" << 0.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("row key") << "123*45" << 123.0 << 123.0 << 123 << 123 << 123;
        QTest::newRow("period code") << "12ww" << 12.0 << 12.0 << 12 << 12 << 12;
        QTest::newRow("blanks before") << "  42" << 42.0 << 42.0 << 42 << 42 << 0;
        // Val skips a tab, as the next row shows, but stops at a line end and gives 0; the key
        // reading skips neither.
        QTest::newRow("tab and line end before") << "\t\n7" << 0.0 << 7.0 << 7 << 7 << 0;
        QTest::newRow("tab before") << "\t7" << 7.0 << 7.0 << 7 << 7 << 0;
        QTest::newRow("minus") << "-12" << -12.0 << -12.0 << -12 << 0 << 0;
        // A count takes no sign at all, so even a plus gives 0.
        QTest::newRow("plus") << "+5" << 5.0 << 5.0 << 5 << 0 << 0;
        QTest::newRow("two signs") << "+-5" << 0.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("sign alone") << "-" << 0.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("decimals") << "2.75x" << 2.75 << 2.75 << 2 << 2 << 2;
        // Cutting toward zero makes this -2, where rounding down would give -3.
        QTest::newRow("negative decimals cut toward zero") << "-2.75" << -2.75 << -2.75 << -2 << 0 << 0;
        QTest::newRow("point first") << ".5" << 0.5 << 0.5 << 0 << 0 << 0;
        QTest::newRow("minus point") << "-.5" << -0.5 << -0.5 << 0 << 0 << 0;
        QTest::newRow("point alone") << "." << 0.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("trailing point") << "7." << 7.0 << 7.0 << 7 << 7 << 7;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2 << 1.2 << 1 << 1 << 1;
        // Val passes over blanks between digits and joins 1 and 2 into 12; the others stop at the
        // blank.
        QTest::newRow("blank inside") << "1 2" << 12.0 << 1.0 << 1 << 1 << 1;
        QTest::newRow("blank after sign") << "- 3" << -3.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("blank inside decimals") << "1. 5" << 1.5 << 1.0 << 1 << 1 << 1;
        QTest::newRow("exponent") << "1e3" << 1000.0 << 1.0 << 1 << 1 << 1;
        QTest::newRow("D exponent") << "1D2" << 100.0 << 1.0 << 1 << 1 << 1;
        QTest::newRow("signed exponent") << "2.5E-1" << 0.25 << 2.5 << 2 << 2 << 2;
        QTest::newRow("blanked exponent") << "1 e 2" << 100.0 << 1.0 << 1 << 1 << 1;
        QTest::newRow("exponent without digits") << "4e+x" << 4.0 << 4.0 << 4 << 4 << 4;
        QTest::newRow("exponent without number") << "e5" << 0.0 << 0.0 << 0 << 0 << 0;
        // Past a double's range Val gives up the whole number, while the default reading never
        // takes the exponent and keeps the 1.
        QTest::newRow("exponent too large") << "1e400" << 0.0 << 1.0 << 1 << 1 << 1;
        // Too large for an int, the whole readings give 0 instead of a wrapped or clamped value.
        QTest::newRow("beyond a whole number") << "9999999999" << 9999999999.0 << 9999999999.0 << 0 << 0 << 0;
        QTest::newRow("largest whole number") << "2147483647" << 2147483647.0 << 2147483647.0 << 2147483647
                                              << 2147483647 << 2147483647;
        QTest::newRow("too many digits for a double") << QString(400, QLatin1Char('9')) << 0.0 << 0.0 << 0 << 0 << 0;
        // Arabic-Indic digits three and four count as digits in every reading.
        QTest::newRow("other script digits") << QString::fromUtf16(u"\u0663\u0664x") << 34.0 << 34.0 << 34 << 34 << 34;
        QTest::newRow("no-break space before") << QString::fromUtf16(u"\u00a08") << 0.0 << 8.0 << 8 << 8 << 0;
    }
    // A failed QTEST leaves the function, so the later readings of that row go unchecked.
    void readings() {
        QFETCH(QString, text);
        QTEST(leadingNumber(text, valReading), "val");
        QTEST(leadingNumber(text), "signedNumber");
        QTEST(leadingWholeNumber(text), "signedWhole");
        QTEST(leadingWholeNumber(text, countReading), "count");
        QTEST(leadingWholeNumber(text, keyReading), "key");
    }
};

QTEST_GUILESS_MAIN(TestLeadingNumber)
#include "test_leadingnumber.moc"
