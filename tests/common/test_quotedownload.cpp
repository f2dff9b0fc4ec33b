/*
 * Tests fetching quote text over HTTP and turning the numbers in it into the user's notation and
 * back into values. A LocalQuoteServer plays the quote service, with a reply set for each path.
 * The download tests preset ok to the opposite of the expected result, so DownloadUrlToString has
 * to set it on success and on failure. The number tests steer the conversion through the
 * separators in cv::mod, which are shared by the whole program.
 */
#include <QtTest>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "store/QuoteDownload.h"
#include "platform/UrlDownload.h"

class TestQuoteDownload : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test and each data row, so a short time-out or foreign
    // separators set by one do not reach the next.
    void init() {
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        cv::setDownloadTimeout(30000);
    }

    void fetchesTheReplyOfALocalServer() {
        cvtest::LocalQuoteServer server;
        QVERIFY(server.listening());
        server.set("/d/quotes.csv?s=ABC", "\"ABC\",12.5,\"12/1/2024\"\r\n");
        bool ok = false;
        const QString text = cv::DownloadUrlToString(server.base() + "/d/quotes.csv?s=ABC", ok);
        QVERIFY(ok);
        QCOMPARE(text, QStringLiteral("\"ABC\",12.5,\"12/1/2024\"\r\n"));
    }

    void failuresGiveFalseAndNoText_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << "/missing" << 404;
        QTest::newRow("server error") << "/broken" << 500;
    }
    void failuresGiveFalseAndNoText() {
        QFETCH(QString, path);
        QFETCH(int, status);
        cvtest::LocalQuoteServer server;
        // The error reply has a body, so the empty result shows that an error page's text is
        // dropped.
        server.set(path, "error page", status);
        bool ok = true;
        QVERIFY(cv::DownloadUrlToString(server.base() + path, ok).isEmpty());
        QVERIFY(!ok);
    }

    void aSlowReplyTimesOut() {
        cvtest::LocalQuoteServer server;
        // The reply would come long after the time-out: the download can only
        // end before it by giving up.
        server.set("/slow", "1.5", 200, 60000);
        cv::setDownloadTimeout(300);
        bool ok = true;
        const QString text = cv::DownloadUrlToString(server.base() + "/slow", ok);
        QVERIFY(!ok);
        QVERIFY(text.isEmpty());
        QCOMPARE(server.requests(), QStringList{"/slow"}); // the server was asked
        QVERIFY(server.replied().isEmpty());               // and had not answered
    }

    void onlyHttpAddressesAreFetched_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
        QTest::newRow("no scheme") << "127.0.0.1/x";
        QTest::newRow("empty") << "";
        // The scheme is accepted here; the fetch fails because no server answers at that port.
        QTest::newRow("nothing listening") << "http://127.0.0.1:1/x";
    }
    void onlyHttpAddressesAreFetched() {
        QFETCH(QString, address);
        bool ok = true;
        QVERIFY(cv::DownloadUrlToString(address, ok).isEmpty());
        QVERIFY(!ok);
    }

    void localisesDownloadedNumbers_data() {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("thousand");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<double>("value");
        QTest::newRow("en plain") << "." << "," << "1.2345" << "1.2345" << 1.2345;
        QTest::newRow("en grouped") << "." << "," << "1,234.50" << "1,234.50" << 1234.5;
        QTest::newRow("de plain") << "," << "." << "1.2345" << "1,2345" << 1.2345;
        // Both signs change places, which two plain replacements in turn would spoil: commas to
        // points gives "1.234.50", and points to commas then gives "1,234,50".
        QTest::newRow("de grouped") << "," << "." << "1,234.50" << "1.234,50" << 1234.5;
        QTest::newRow("de integer grouped") << "," << "." << "12,000" << "12.000" << 12000.0;
        QTest::newRow("fr blank thousands") << "," << " " << "1,234.5" << "1 234,5" << 1234.5;
    }
    void localisesDownloadedNumbers() {
        QFETCH(QString, decimal);
        QFETCH(QString, thousand);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(double, value);
        cv::mod::DecimalSeparator = decimal;
        cv::mod::ThousandSeparator = thousand;
        const QString local = cv::LocaliseDownloadedNumber(input);
        QCOMPARE(local, output);
        double read = 0;
        // Reading the localised text back must give the number that was downloaded: "1.234,50" is
        // 1234.5 under the German signs.
        QVERIFY(cv::ReadLocalisedNumber(local, read));
        QCOMPARE(read, value);
    }

    void textsThatAreNotNumbersDoNotRead_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("N/A") << "N/A";
        QTest::newRow("empty") << "";
        // A number inside other text is not picked out.
        QTest::newRow("html") << "<b>1.5</b>";
        // Qt's own number parsing takes "nan" for a valid double; here it must count as no number.
        QTest::newRow("nan") << "nan";
    }
    void textsThatAreNotNumbersDoNotRead() {
        QFETCH(QString, text);
        double v = 0;
        QVERIFY(!cv::ReadLocalisedNumber(text, v));
    }
};

QTEST_GUILESS_MAIN(TestQuoteDownload)
#include "test_quotedownload.moc"
