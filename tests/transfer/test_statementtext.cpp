#include <QtTest>

#include "platform/Locale.h"
#include "transfer/StatementText.h"

using namespace cv;

class TestStatementText : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { clearTestLocale(); }

    void linesEndAtAnyBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lf") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("cr only") << "a\rb\rc\r" << QStringList{"a", "b", "c"};
        // Two CR LF lines are not split at LF with the CR left on them.
        QTest::newRow("short crlf") << "x,1\r\ny,2\r\n" << QStringList{"x,1", "y,2"};
        QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("blank lines kept") << "a\r\n\r\nb\n\nc" << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no break") << "one line" << QStringList{"one line"};
    }
    void linesEndAtAnyBreak() {
        QFETCH(QString, text);
        QTEST(splitStatementLines(text), "lines");
    }

    void csvFields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a,b,,d" << "," << QStringList{"a", "b", "", "d"};
        QTest::newRow("quoted separator") << "01/02/2024,\"Smith, John\",\"1,250.00\"" << ","
                                          << QStringList{"01/02/2024", "Smith John", "1250.00"};
        QTest::newRow("semicolon") << "01/02/2024;\"Smith; John\";\"1;234.50\"" << ";"
                                   << QStringList{"01/02/2024", "Smith John", "1234.50"};
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",x" << "," << QStringList{"say hi", "x"};
        // A lone quote takes the rest of the line, separators and all.
        QTest::newRow("lone quote") << "a,\"b,c,d" << "," << QStringList{"a", "bcd"};
        QTest::newRow("lone quote at end") << "a,b\"" << "," << QStringList{"a", "b"};
        QTest::newRow("longer separator") << "a::b::\"c::d\"" << "::" << QStringList{"a", "b", "cd"};
        QTest::newRow("empty separator") << "a,b" << "" << QStringList{"a,b"};
        QTest::newRow("empty line") << "" << "," << QStringList{};
        QTest::newRow("blank line") << " " << "," << QStringList{" "};
        QTest::newRow("tab") << "a\tb\t\"c\td\"" << "\t" << QStringList{"a", "b", "cd"};
    }
    void csvFields() {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QTEST(splitCsvLine(line, separator), "fields");
    }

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
        QTest::newRow("lone group") << "en_US" << "1,250" << false << true << 1250.0;
        QTest::newRow("comma decimal in en") << "en_US" << "12,50" << false << true << 12.5;
        QTest::newRow("european") << "de_DE" << "1.234,56" << false << true << 1234.56;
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
        QTest::newRow("trailing letters") << "en_US" << "12.50 USD" << false << false << 0.0;
        QTest::newRow("two decimals") << "en_US" << "1.2.3" << false << false << 0.0;
        QTest::newRow("bad grouping") << "en_US" << "12,34.56" << false << false << 0.0;
        QTest::newRow("exponent") << "en_US" << "1e5" << false << false << 0.0;
        QTest::newRow("ofx point") << "de_DE" << "-12.50" << true << true << -12.5;
        QTest::newRow("ofx comma") << "en_US" << "-12,50" << true << true << -12.5;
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
        double got = -999;
        QCOMPARE(readStatementAmount(text, &got, ofx), reads);
        if (reads) QCOMPARE(got, value);
        else QCOMPARE(got, -999.0); // a refused text leaves the value alone
    }

    void decodesUtf8ElseWindows1252() {
        // Valid UTF-8 is UTF-8, whatever the file says of its character set.
        QCOMPARE(decodeStatementText("CHARSET:1252\nCaf\xc3\xa9"), QString::fromUtf8("CHARSET:1252\nCaf\xc3\xa9"));
        QCOMPARE(decodeStatementText("\xef\xbb\xbfName"), QStringLiteral("Name"));
        // One stray byte makes the whole file Windows-1252: the euro sign,
        // the e acute and the UTF-8 pair (read as two characters) all keep
        // their place.
        QCOMPARE(decodeStatementText("\x80 5 Caf\xe9 \xc3\xa9"),
                 QString::fromUtf8("\xe2\x82\xac 5 Caf\xc3\xa9 \xc3\x83\xc2\xa9"));
        QCOMPARE(decodeStatementText(QByteArray()), QString());
    }
};

QTEST_GUILESS_MAIN(TestStatementText)
#include "test_statementtext.moc"
