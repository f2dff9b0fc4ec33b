/*
 * Checks regional date formats, date parsing, number reading and Windows-1252 conversion, partly
 * against fixed expectations and partly against QLocale itself. The program has two roles:
 * normally it runs the test slots, but with one environment variable set it only prints how
 * numbers are read under its own system locale. One slot starts the program again in that second
 * role, with chosen locale settings, and judges the printed lines. The date slots install a locale
 * with setTestLocale before calling the functions under test, and cleanup() takes it away again.
 * One shared list of number texts feeds both number comparisons.
 */
#include <QtTest>
#include <QProcess>

#include <cstdio>
#include <cstring>

#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "support/TempEnv.h"

using namespace cv;

namespace {

// Only the presence of this variable matters: main() tests whether it is set and never looks at
// the value.
const char* kNumberChild = "CV_TEST_NUMBER_READING";

// Number texts as lists show them and as people type them, in the forms
// of the locales below: both separators, grouped and not, signs before and
// after, exponents, blanks, and texts that are no numbers.
QStringList numberTexts() {
    // Some entries aim at exact results: 9007199254740993 is 2^53 + 1, which no double can hold,
    // so both readers must round it alike, and "-0" must keep its sign. The null QString stands
    // for missing text.
    return {QStringLiteral("-12.50"), QStringLiteral("-12,50"), QStringLiteral("1,234.56"), QStringLiteral("1.234,56"),
            QStringLiteral("1234.56"), QStringLiteral("1234,56"), QStringLiteral("12,345,678.9"),
            QStringLiteral("12.345.678,9"), QStringLiteral("1,23,456.75"), QStringLiteral("1\u00A0234,5"),
            QStringLiteral("1\u202F234,5"), QStringLiteral("1 234,5"), QStringLiteral("1'234.5"),
            QStringLiteral("1\u2019234.5"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("-0"),
            QStringLiteral("+7"), QStringLiteral("7-"), QStringLiteral("1e3"), QStringLiteral("1E-3"),
            QStringLiteral("2,5E3"), QStringLiteral(" 42 "), QStringLiteral("12 apples"), QStringLiteral("31/01/2024"),
            QStringLiteral("31.01.2024"), QStringLiteral("1,2,3"), QStringLiteral("1.2.3"), QStringLiteral("Total"),
            QStringLiteral(","), QStringLiteral("."), QStringLiteral("-"), QString(), QStringLiteral("007"),
            QStringLiteral("-0.000"), QStringLiteral("1."), QStringLiteral("1,"), QStringLiteral(".5"), QStringLiteral(",5"),
            QStringLiteral("-.5"), QStringLiteral("--5"), QStringLiteral("5-5"), QStringLiteral("0.1"), QStringLiteral("0,1"),
            QStringLiteral("123456789012345678901234567890.5"), QStringLiteral("1234567890123456789012345678901234567890"),
            QStringLiteral("12345678901234567890123456789012345678901"), QStringLiteral("9007199254740993"),
            QStringLiteral("\u2212") + QStringLiteral("5"), QStringLiteral("\u0661\u0662")};
}

// In a child started with a system locale: how the stand-in reads every
// text beside the system's locale. Prints "own" or "system" (the road
// taken), then one line for each text they read differently.
int printNumberReading() {
    const QLocale system = QLocale::system();
    const QLocale reader = numberReadingLike(system);
    std::printf("%s\n", reader == system ? "system" : "own");
    for (const QString& text : numberTexts()) {
        bool okSystem = false, okReader = false;
        const double a = system.toDouble(text, &okSystem), b = reader.toDouble(text, &okReader);
        // Comparing bytes instead of using == tells -0.0 from 0.0. Values count only when both
        // readers accept the text; if just one accepts it, that alone is a difference.
        if (okSystem != okReader || (okSystem && std::memcmp(&a, &b, sizeof a) != 0))
            std::printf("%s: %d %.17g / %d %.17g\n", text.toUtf8().constData(), okSystem, a, okReader, b);
    }
    // Differences do not change the exit code; the parent finds them by counting the lines
    // printed.
    return 0;
}

} // namespace

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // a locale set by one test cannot reach the next.
    void cleanup() { clearTestLocale(); }

    void regionalFormats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("thousand");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("march");
        QTest::newRow("en_US") << "en_US" << "M/d/yyyy" << "." << "," << "," << "USD" << "March";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "," << "." << ";" << "EUR" << "März";
        QTest::newRow("en_GB") << "en_GB" << "dd/MM/yyyy" << "." << "," << "," << "GBP" << "March";
    }
    void regionalFormats() {
        QFETCH(QString, locale);
        setTestLocale(QLocale(locale));
        QTEST(regionalShortDateFormat(), "shortDate");
        QTEST(regionalDecimalSeparator(), "decimal");
        QTEST(regionalThousandSeparator(), "thousand");
        QTEST(regionalListSeparator(), "list");
        QTEST(regionalCurrencySymbol(), "currency");
        QTEST(regionalMonthName(3), "march");
        // The pattern finds a run of exactly two y: "M/d/yy" would match and fail, while
        // "M/d/yyyy" does not, since every yy in it touches another y.
        QVERIFY(!regionalShortDateFormat().contains(QRegularExpression("(?<!y)yy(?!y)")));
    }

    void shortDateRoundTrips() {
        for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "nl_NL"}) {
            setTestLocale(QLocale(name));
            // 1925 and 2031 would lose their century if written with two digits. 2 January and 1
            // December also come back as other valid dates if day and month are swapped.
            for (const QDate& d : {QDate(1925, 1, 2), QDate(2023, 12, 1), QDate(2031, 7, 30)}) {
                const QString text = formatShortDate(d);
                // The inner parentheses make a QString first; name + " " alone would try to add
                // two pointers.
                QVERIFY2(text.contains(QString::number(d.year())), qPrintable(name + (" " + text)));
                QCOMPARE(parseShortDate(text), d);
            }
        }
    }

    void parsesDateTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("hasTime");
        const QDateTime d(QDate(2023, 12, 1), QTime(0, 0));
        QTest::newRow("us") << "en_US" << "12/1/2023" << d << false;
        // Two-digit years fall in different centuries: 23 must give 2023, while 99 in the next row
        // must give 1999.
        QTest::newRow("us two-digit year") << "en_US" << "12/1/23" << d << false;
        QTest::newRow("us 1999") << "en_US" << "12/1/99" << QDateTime(QDate(1999, 12, 1), QTime(0, 0)) << false;
        QTest::newRow("de") << "de_DE" << "01.12.2023" << d << false;
        QTest::newRow("de dashes") << "de_DE" << "1-12-2023" << d << false;
        // Year-first text is expected to work whatever the locale's own order is, here under a
        // day-first one.
        QTest::newRow("iso") << "de_DE" << "2023-12-01" << d << false;
        QTest::newRow("iso time") << "en_US" << "2023-12-01 18:30:05"
                                  << QDateTime(QDate(2023, 12, 1), QTime(18, 30, 5)) << true;
        QTest::newRow("de time") << "de_DE" << "01.12.2023 18:30" << QDateTime(QDate(2023, 12, 1), QTime(18, 30)) << true;
        QTest::newRow("us pm") << "en_US" << "12/1/2023 6:30:05 PM"
                               << QDateTime(QDate(2023, 12, 1), QTime(18, 30, 5)) << true;
        QTest::newRow("long en") << "en_US" << "01 December 2023" << d << false;
        QTest::newRow("long de") << "de_DE" << "1. Dezember 2023" << d << false;
        QTest::newRow("month first") << "en_US" << "Dec 1, 2023" << d << false;
        QTest::newRow("empty") << "en_US" << "" << QDateTime() << false;
        QTest::newRow("words") << "en_US" << "next Friday" << QDateTime() << false;
        QTest::newRow("number") << "en_US" << "45000" << QDateTime() << false;
        // Under a month-first locale this must be refused, not reread day first as 13 January.
        QTest::newRow("month 13") << "en_US" << "13/1/2023" << QDateTime() << false;
        // An impossible day makes the text invalid; it must not roll over into March.
        QTest::newRow("feb 30") << "de_DE" << "30.02.2024" << QDateTime() << false;
        // A bad time spoils the whole text, even though the date part is good.
        QTest::newRow("bad time") << "en_US" << "12/1/2023 25:00" << QDateTime() << false;
    }
    void parsesDateTexts() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(bool, hasTime);
        setTestLocale(QLocale(locale));
        // Starts as the opposite of the expected value, so the check below fails if the parser
        // leaves the flag unwritten. This holds for refused texts too, which must report false.
        bool timeSeen = !hasTime;
        const QDateTime got = parseRegionalDateTime(text, &timeSeen);
        QCOMPARE(got, expected);
        QCOMPARE(timeSeen, hasTime);
        // A text the quick test turns away is never a date.
        if (got.isValid()) QVERIFY(mayReadAsDate(text));
    }

    void textsWithFewerThanTwoDigitRunsAreNoDates() {
        setTestLocale(QLocale(QStringLiteral("en_US")));
        for (const QString text : {QStringLiteral("row 123"), QStringLiteral("Invoice"), QStringLiteral("2023"),
                                   QStringLiteral("December 2023"), QStringLiteral("12December"), QString()}) {
            // "December 2023" and "12December" name a month but hold a single run of digits, so
            // both the quick test and the parser must turn them away.
            QVERIFY2(!mayReadAsDate(text), qPrintable(text));
            QVERIFY2(!parseRegionalDateTime(text).isValid(), qPrintable(text));
        }
        QVERIFY(mayReadAsDate(QStringLiteral("Dec 1, 2023")));
        // Two runs of digits are enough here though the text is no date: passing the quick test
        // only means that a full parse is worth trying.
        QVERIFY(mayReadAsDate(QStringLiteral("row 12 of 40")));
    }

    // The stand-in of the system's locale reads every number as the
    // system's locale does, under system settings of several countries,
    // and the system's own locale is kept where the numbers are another
    // country's than the language.
    void numbersReadAsTheSystemReadsThem_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("road");
        QTest::newRow("en_US") << QStringList{"LANG=en_US.UTF-8"} << "own";
        QTest::newRow("de_DE") << QStringList{"LANG=de_DE.UTF-8"} << "own";
        QTest::newRow("fr_FR") << QStringList{"LANG=fr_FR.UTF-8"} << "own";
        QTest::newRow("de_CH") << QStringList{"LANG=de_CH.UTF-8"} << "own";
        QTest::newRow("en_IN") << QStringList{"LANG=en_IN.UTF-8"} << "own";
        QTest::newRow("C") << QStringList{"LC_ALL=C"} << "own";
        QTest::newRow("en_GB with German numbers") << QStringList{"LANG=en_GB.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}
                                                   << "system";
    }
    void numbersReadAsTheSystemReadsThem() {
        QFETCH(QStringList, settings);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is kept, but inherited locale variables must go: a leftover
        // LC_ALL, for example, would override the LANG a row sets.
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANG", "LANGUAGE"}) env.remove(QLatin1String(name));
        // Splits at the first equals sign: "LC_NUMERIC=de_DE.UTF-8" gives the name LC_NUMERIC and
        // the value de_DE.UTF-8.
        for (const QString& s : settings) env.insert(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
        env.insert(QLatin1String(kNumberChild), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // Skipping empty parts drops the piece after the last newline, so a run without
        // differences leaves exactly one line, the road.
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QTEST(lines.first(), "road");
        // Lines after the first are the texts read differently, and they become the failure
        // message.
        QVERIFY2(lines.size() == 1, qPrintable(lines.mid(1).join(QLatin1Char('\n'))));
    }

    // The number reader's quick road gives what the locale's own reader
    // gives, value for value, and refuses what it refuses.
    void numberReaderReadsAsTheLocale() {
        for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "en_IN", "C", "sv_SE", "ar_EG", "fa_IR"}) {
            // The braces matter: with round ones this would declare a function named locale taking
            // a parameter called name.
            const QLocale locale{QLatin1String(name)};
            const LocaleNumberReader reader(locale);
            for (const QString& text : numberTexts()) {
                bool okLocale = false, okReader = false;
                const double a = locale.toDouble(text, &okLocale), b = reader.toDouble(text, &okReader);
                const QString where = QLatin1String(name) + QStringLiteral(": ") + text;
                QVERIFY2(okLocale == okReader, qPrintable(where));
                if (okLocale) QVERIFY2(std::memcmp(&a, &b, sizeof a) == 0, qPrintable(where));
            }
        }
    }

    void windows1252Decodes() {
        QByteArray all;
        // Bytes go in by rising value, so a position in the decoded text is also the byte it came
        // from, as long as each byte gives one character.
        for (int b = 0; b < 256; ++b) all += char(b);
        const QString text = fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text[0x80], QChar(0x20AC)); // euro
        QCOMPARE(text[0x92], QChar(0x2019)); // right single quote
        QCOMPARE(text[0x9F], QChar(0x0178)); // Y diaeresis
        QCOMPARE(text[0x81], QChar(0x0081)); // undefined byte kept
        QCOMPARE(text[0xE9], QChar(0x00E9));
        // Every byte comes back as itself.
        QCOMPARE(toWindows1252(text), all);
    }

    void windows1252WritesQuestionMarksForTheRest() {
        // The emoji takes two UTF-16 units but must give one question mark. U+0080 must give one
        // as well, because byte 0x80 already stands for the euro sign.
        const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u2014 \u0100\u4e2d") + QString::fromUcs4(U"\U0001F600") +
                             QChar(0x0080) + QStringLiteral("!");
        QCOMPARE(toWindows1252(text), QByteArray("Caf\xe9 \x80" "5 \x97 ??" "?" "?!"));
    }

    void windows1252FilesRoundTrip() {
        cvtest::TempEnv env;
        const QString path = env.path("payees.qif");
        const QString text = QStringLiteral("!Type:Bank\r\nPCaf\u00e9 \u201cM\u00fcller\u201d\r\nT-\u20ac12.50\r\n^\r\n");
        QString error;
        QVERIFY(writeWindows1252File(path, text, &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The text holds \r\n pairs, so equal sizes also show that writing did not translate the
        // line ends.
        QCOMPARE(bytes.size(), text.size()); // one byte a character
        QVERIFY(bytes.contains("\x93M\xfcller\x94"));
        QString back;
        QVERIFY(readWindows1252File(path, &back));
        QCOMPARE(back, text);
        QVERIFY(!readWindows1252File(env.path("missing.qif"), &back, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!writeWindows1252File(env.path("no/such/folder/x.csv"), text, &error));
    }
};

int main(int argc, char** argv) {
    // This must come before the test run, since Qt Test's own output would mix with the lines the
    // parent reads.
    if (qEnvironmentVariableIsSet(kNumberChild)) return printNumberReading();
    QCoreApplication app(argc, argv);
    TestLocale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_locale.moc"
