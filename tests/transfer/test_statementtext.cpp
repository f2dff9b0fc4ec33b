/*
 * Checks how raw statement bytes become lines, CSV records and numbers. Nearly all tests are
 * table-driven: a slot ending in _data fills named rows, and Qt Test runs the slot of the same
 * name once per row, which pulls its columns with QFETCH. Results are mostly flattened to plain
 * strings so that one comparison covers positions, cells and flags together. The amount and
 * decimal tests share one piece of state, the test locale, which they set before reading.
 */
#include <QtTest>

#include "platform/Locale.h"
#include "transfer/StatementText.h"

using namespace cv;

class TestStatementText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and after each data row, so a locale set by one
    // row can't leak into the next.
    void cleanup() { clearTestLocale(); }

    void linesEndAtAnyBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lf") << "a\nb" << QStringList{"a", "b"};
        // A break at the very end closes the last line and opens no empty one after it, so three
        // CRs give three lines.
        QTest::newRow("cr only") << "a\rb\rc\r" << QStringList{"a", "b", "c"};
        // Two CR LF lines are not split at LF with the CR left on them.
        QTest::newRow("short crlf") << "x,1\r\ny,2\r\n" << QStringList{"x,1", "y,2"};
        QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("blank lines kept") << "a\r\n\r\nb\n\nc" << QStringList{"a", "", "b", "", "c"};
        // Only CR followed by LF counts as one break. In the reverse order each ends a line, which
        // leaves an empty line between them.
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        // Empty text has no lines at all, as opposed to one empty line.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no break") << "one line" << QStringList{"one line"};
    }
    void linesEndAtAnyBreak() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QStringList got;
        for (QStringView line : splitStatementLines(text)) got << line.toString();
        QCOMPARE(got, lines);
        // The count has to agree with the split for every row, including the empty text and the
        // trailing breaks.
        QCOMPARE(countStatementLines(text), int(lines.size()));
    }

    // Each record as "first-last:field|field|...", its lines and its fields.
    void csvRecords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("records");
        // Two separators in a row keep an empty cell between them, seen as the doubled bar.
        QTest::newRow("plain") << "a,b,,d" << "," << QStringList{"1-1:a|b||d"};
        QTest::newRow("quoted separator stays in the cell")
            << "01/02/2024,\"Smith, John\",\"12,50\"" << "," << QStringList{"1-1:01/02/2024|Smith, John|12,50"};
        QTest::newRow("semicolon") << "01/02/2024;\"Smith; John\";\"1;234.50\"" << ";"
                                   << QStringList{"1-1:01/02/2024|Smith; John|1;234.50"};
        // Without the C++ escapes the second line is four quotes, then ,y. The outer pair encloses
        // the cell and the inner pair collapses to a single quote character.
        QTest::newRow("doubled quotes are one") << "\"say \"\"hi\"\"\",x\n\"\"\"\",y" << ","
                                                << QStringList{"1-1:say \"hi\"|x", "2-2:\"|y"};
        QTest::newRow("line break inside quotes")
            << "1/2/24,\"Main St\r\nApt 4\",-5\r\n1/3/24,B,-6\r\n" << ","
            << QStringList{"1-2:1/2/24|Main St\r\nApt 4|-5", "3-3:1/3/24|B|-6"};
        QTest::newRow("quote inside an unquoted cell is a character")
            << "TV 42\" screen,-5" << "," << QStringList{"1-1:TV 42\" screen|-5"};
        // The quotes still shield the comma in b,c although a blank precedes them. That blank is
        // dropped, while the text after the closing quote is appended, giving "b,c d".
        QTest::newRow("blanks before the opening quote, text after the closing one")
            << "a, \"b,c\" d,e" << "," << QStringList{"1-1:a|b,c d|e"};
        // A separator at the end of the line opens one more, empty cell, so this record has three.
        QTest::newRow("empty quoted cell and trailing separator") << "\"\",x," << "," << QStringList{"1-1:|x|"};
        QTest::newRow("unclosed quote takes the rest") << "a,\"b,c\nd" << "," << QStringList{"1-2:a|b,c\nd (unclosed)"};
        QTest::newRow("longer separator") << "a::b::\"c::d\"" << "::" << QStringList{"1-1:a|b|c::d"};
        QTest::newRow("empty separator: the line whole") << "a,\"b\nc" << "" << QStringList{"1-1:a,\"b", "2-2:c"};
        QTest::newRow("empty lines have no field") << "a\n\n\r\nb\r" << "," << QStringList{"1-1:a", "2-2:", "3-3:", "4-4:b"};
        QTest::newRow("blank line") << " " << "," << QStringList{"1-1: "};
        QTest::newRow("tab") << "a\tb\t\"c\td\"" << "\t" << QStringList{"1-1:a|b|c\td"};
        QTest::newRow("cr alone ends a record") << "a,1\rb,2\r" << "," << QStringList{"1-1:a|1", "2-2:b|2"};
    }
    // Each call to next() moves to a record, and line(), lastLine(), fields() and unclosed() are
    // then read for that record. QTEST looks up the expected column by name, so the local reader
    // can be called records as well.
    void csvRecords() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QStringList got;
        CsvRecords records(text, separator);
        while (records.next())
            got << QStringLiteral("%1-%2:").arg(records.line()).arg(records.lastLine()) + records.fields().join(QLatin1Char('|'))
                       + (records.unclosed() ? QStringLiteral(" (unclosed)") : QString());
        QTEST(got, "records");
    }

    // Rows with reads set to false carry 0.0 only as a filler; amounts() does not compare it.
    void amounts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ofx");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "en_US" << "-12.50" << false << true << -12.5;
        QTest::newRow("plus") << "en_US" << "+3" << false << true << 3.0;
        QTest::newRow("grouped") << "en_US" << "1,250.00" << false << true << 1250.0;
        QTest::newRow("grouped millions") << "en_US" << "-1,234,567.89" << false << true << -1234567.89;
        // Three digits after a lone comma fit en_US grouping, so this is 1250. In the next row two
        // digits can't be a group, so the comma is taken as the decimal mark and gives 12.5.
        QTest::newRow("lone group") << "en_US" << "1,250" << false << true << 1250.0;
        QTest::newRow("comma decimal in en") << "en_US" << "12,50" << false << true << 12.5;
        QTest::newRow("european") << "de_DE" << "1.234,56" << false << true << 1234.56;
        // The same text as the "lone group" row gives 1.25 here, because the comma is the German
        // decimal mark.
        QTest::newRow("de lone comma") << "de_DE" << "1,250" << false << true << 1.25;
        QTest::newRow("de lone dot group") << "de_DE" << "1.250" << false << true << 1250.0;
        QTest::newRow("de dot decimal") << "de_DE" << "12.5" << false << true << 12.5;
        QTest::newRow("parentheses") << "en_US" << "(45.10)" << false << true << -45.1;
        QTest::newRow("trailing minus") << "en_US" << "45.10-" << false << true << -45.1;
        QTest::newRow("blanks") << "en_US" << " - 1 250.00 " << false << true << -1250.0;
        QTest::newRow("leading point") << "en_US" << ".5" << false << true << 0.5;
        QTest::newRow("empty") << "en_US" << "" << false << false << 0.0;
        QTest::newRow("sign only") << "en_US" << "-" << false << false << 0.0;
        QTest::newRow("words") << "en_US" << "abc" << false << false << 0.0;
        QTest::newRow("dollar") << "en_US" << "$20.00" << false << true << 20.0;
        QTest::newRow("pound and blank") << "en_GB" << "\u00a3 7.90" << false << true << 7.9;
        QTest::newRow("code after") << "en_US" << "20.00 EUR" << false << true << 20.0;
        QTest::newRow("code before, negative") << "en_US" << "EUR -20.00" << false << true << -20.0;
        QTest::newRow("minus before the sign") << "en_US" << "-$1,234.56" << false << true << -1234.56;
        QTest::newRow("sign in parentheses") << "en_US" << "($20.00)" << false << true << -20.0;
        QTest::newRow("euro after, french grouping") << "fr_FR" << "1\u202f234,56 \u20ac" << false << true << 1234.56;
        QTest::newRow("blank grouping, comma decimal") << "de_DE" << "1 234,56" << false << true << 1234.56;
        QTest::newRow("swiss apostrophe grouping") << "de_CH" << "1\u2019234.50" << false << true << 1234.5;
        QTest::newRow("letters that are no currency") << "en_US" << "12.50 abc" << false << false << 0.0;
        QTest::newRow("currency alone") << "en_US" << "USD" << false << false << 0.0;
        QTest::newRow("two currencies") << "en_US" << "$20 USD" << false << false << 0.0;
        // A negative is marked in one way only: a matched pair of parentheses or a single sign.
        // Half a pair, or a sign at both ends, is refused.
        QTest::newRow("unpaired parenthesis") << "en_US" << "(20.00" << false << false << 0.0;
        QTest::newRow("two signs") << "en_US" << "-20.00-" << false << false << 0.0;
        QTest::newRow("ofx takes no currency") << "en_US" << "$20.00" << true << false << 0.0;
        QTest::newRow("two decimals") << "en_US" << "1.2.3" << false << false << 0.0;
        // The comma is followed by two digits before the point, which is no valid group, so the
        // text is refused instead of being read as 1234.56.
        QTest::newRow("bad grouping") << "en_US" << "12,34.56" << false << false << 0.0;
        QTest::newRow("exponent") << "en_US" << "1e5" << false << false << 0.0;
        QTest::newRow("ofx point") << "de_DE" << "-12.50" << true << true << -12.5;
        QTest::newRow("ofx comma") << "en_US" << "-12,50" << true << true << -12.5;
        // With the ofx flag a lone comma or point is the decimal mark whatever the locale: 1.25
        // here, against 1250 in the "lone group" row.
        QTest::newRow("ofx comma is never grouping") << "en_US" << "1,250" << true << true << 1.25;
        QTest::newRow("ofx both") << "en_US" << "1.250,00" << true << true << 1250.0;
        QTest::newRow("ofx two points") << "en_US" << "1.250.00" << true << false << 0.0;
    }
    void amounts() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ofx);
        QFETCH(bool, reads);
        QFETCH(double, value);
        setTestLocale(QLocale(locale));
        // A starting value that no row expects, so that a write on refusal would show up.
        double got = -999;
        QCOMPARE(readStatementAmount(text, &got, ofx), reads);
        // QCOMPARE on doubles allows a tiny relative difference, so values such as 45.1 need not
        // match bit for bit.
        if (reads) QCOMPARE(got, value);
        else QCOMPARE(got, -999.0); // a refused text leaves the value alone
    }

    // An OFX figure times a rate, worked out in decimals: the text each
    // reads as, and the product rounded half away from zero.
    void decimalProducts_data() {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("product");
        QTest::newRow("plain") << "-100.00" << "0.9" << 2 << "-90.00";
        // The exact product is 115.115, a true half, which must go up to 115.12.
        QTest::newRow("half a cent up, where binary fractions fall short") << "100.10" << "1.15" << 2 << "115.12";
        QTest::newRow("half a cent away from zero, negative") << "-0.5" << "0.01" << 2 << "-0.01";
        // The product is -0.00495, which rounds to zero, and zero is written without its minus
        // sign.
        QTest::newRow("under half a cent") << "-0.5" << "0.0099" << 2 << "0.00";
        QTest::newRow("carried into the units") << "9.995" << "1" << 2 << "10.00";
        QTest::newRow("whole numbers, widened") << "12" << "3" << 2 << "36.00";
        QTest::newRow("decimal comma, parentheses") << "(1,5)" << "2,25" << 2 << "-3.38";
        // -1505.5 rounds away from zero to -1506, and with zero places no decimal point is
        // written.
        QTest::newRow("no minor unit") << "-10.00" << "150.55" << 0 << "-1506";
        QTest::newRow("thousandths") << "1.2345" << "1" << 3 << "1.235";
        // The exact product needs more digits than a double or a 64-bit integer holds. The excess
        // over the figure is about 0.0000001, so it vanishes in the rounding.
        QTest::newRow("many digits") << "123456789012.34" << "1.000000000000000001" << 2 << "123456789012.34";
        QTest::newRow("a point without digits after it") << "5." << ".5" << 2 << "2.50";
    }
    // Both texts go through readStatementDecimal first, and multiplyDecimals works on the strings
    // it produced. QVERIFY leaves the test on failure, so the product is never computed from a
    // text that was refused.
    void decimalProducts() {
        QFETCH(QString, figure);
        QFETCH(QString, rate);
        QFETCH(int, places);
        QFETCH(QString, product);
        setTestLocale(QLocale(QStringLiteral("en_US")));
        QString a, b;
        QVERIFY(readStatementDecimal(figure, &a));
        QVERIFY(readStatementDecimal(rate, &b));
        QCOMPARE(multiplyDecimals(a, b, places), product);
        QVERIFY(!readStatementDecimal(QStringLiteral("0.9x"), &a));
    }

    // A preview reads an unclosed quote to the end of its own line and goes
    // on with the next; the reader's road takes the rest of the file.
    void unclosedQuoteEndsAtItsLineInAPreview() {
        const QString text = QStringLiteral("a,1\r\nb,\"Smith, John,-5\r\nc,-6\r\n");
        QStringList got;
        CsvRecords records(text, QStringLiteral(","), true);
        while (records.next())
            got << QStringLiteral("%1-%2:").arg(records.line()).arg(records.lastLine()) + records.fields().join(QLatin1Char('|'))
                       + (records.unclosed() ? QStringLiteral(" (unclosed)") : QString());
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(got, (QStringList{"1-1:a|1", "2-2:b|Smith, John,-5 (unclosed)", "3-3:c|-6"}));
    }

    // What a cell shows of its decimal mark, and the same cells read with a
    // file's mark: the other one only groups digits.
    void decimalMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("withPoint");
        QTest::addColumn<QString>("withComma");
        // A dash in the last two columns stands for a refused reading. With the point as mark, the
        // comma could only group, and 50 is no group of three.
        QTest::newRow("comma decimal") << "12,50" << "," << "-" << "12.5";
        QTest::newRow("both, comma last") << "-1.234,56" << "," << "-" << "-1234.56";
        QTest::newRow("both, point last") << "1,234.56" << "." << "1234.56" << "-";
        QTest::newRow("point decimal") << "-1.5" << "." << "-1.5" << "-";
        // Three digits after a single mark could be decimals or a group, so the cell shows
        // nothing. The caller's mark decides: -1.5 with a point, -1500 with a comma.
        QTest::newRow("three after a point") << "-1.500" << "" << "-1.5" << "-1500";
        QTest::newRow("three after a comma") << "1,234" << "" << "1234" << "1.234";
        // A decimal mark can occur only once, so two points must be grouping, and that leaves the
        // comma as the mark.
        QTest::newRow("two groups of points") << "1.234.567" << "," << "-" << "1234567";
        QTest::newRow("whole number") << "20" << "" << "20" << "20";
        QTest::newRow("currency and blanks") << "\u20ac 1 234,56" << "," << "-" << "1234.56";
        QTest::newRow("no number") << "n/a" << "" << "-" << "-";
    }
    void decimalMarks() {
        QFETCH(QString, text);
        QFETCH(QString, shows);
        QFETCH(QString, withPoint);
        QFETCH(QString, withComma);
        setTestLocale(QLocale(QStringLiteral("en_US")));
        const QChar mark = statementDecimalMark(text);
        // A null QChar means the cell gives no evidence. It is mapped to an empty string by hand,
        // since a QString built from it would hold one null character.
        QCOMPARE(mark.isNull() ? QString() : QString(mark), shows);
        // The third argument is a mark here, not the ofx flag, and it overrides the en_US locale:
        // "1,234" reads as 1.234 with a comma. Fifteen digits keep 1234567 out of exponent form,
        // and the 'g' format drops trailing zeros.
        const auto read = [&](char m) {
            double value = 0;
            return readStatementAmount(text, &value, QChar(m)) ? QString::number(value, 'g', 15) : QStringLiteral("-");
        };
        QCOMPARE(read('.'), withPoint);
        QCOMPARE(read(','), withComma);
    }

    void decodesUtf8ElseWindows1252() {
        // Valid UTF-8 is UTF-8, whatever the file says of its character set.
        QCOMPARE(decodeStatementText("CHARSET:1252\nCaf\xc3\xa9"), QString::fromUtf8("CHARSET:1252\nCaf\xc3\xa9"));
        // The three bytes of a UTF-8 byte order mark are removed, so they can't end up in front of
        // the first column name.
        QCOMPARE(decodeStatementText("\xef\xbb\xbfName"), QStringLiteral("Name"));
        // One stray byte makes the whole file Windows-1252: the euro sign,
        // the e acute and the UTF-8 pair (read as two characters) all keep
        // their place.
        QCOMPARE(decodeStatementText("\x80 5 Caf\xe9 \xc3\xa9"),
                 QString::fromUtf8("\xe2\x82\xac 5 Caf\xc3\xa9 \xc3\x83\xc2\xa9"));
        QCOMPARE(decodeStatementText(QByteArray()), QString());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStatementText)
#include "test_statementtext.moc"
