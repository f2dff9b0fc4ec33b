/*
 * Exercises investment handling against a real data file: quote downloads, price history,
 * investment transactions, investment records and the texts built from them. A download test
 * points a tblStockData row at a local HTTP server, scripts the reply for the exact path it
 * expects, then checks the parsed fields, the messages raised or the rows stored. The data file
 * and the server are made once in initTestCase and shared by the tests, so rows and source URLs
 * written by one test are still there for the next. Locale and request log are reset before each
 * test, which is why tests may switch to German without switching back.
 */
#include <QtTest>

#include "store/InvestText.h"
#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "store/QuoteDownload.h"
#include "platform/UrlDownload.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Locale.h"
#include "store/LedgerRows.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::number;
using cvtest::rows::txn;

namespace {
// Keeps texts and numbers in two parallel lists, so a test can compare a filled list in one go.
// Both grow and empty together; an index out of range reads as an empty string or 0.
class ItemList : public cv::IItemList {
public:
    QStringList texts;
    QList<int> data;
    void clear() override { texts.clear(), data.clear(); }
    void addItem(const QString& text, int itemData) override { texts << text, data << itemData; }
    int count() const override { return int(texts.size()); }
    QString itemText(int i) const override { return texts.value(i); }
    int itemData(int i) const override { return data.value(i); }
};

// Installs itself as the desktop on construction and puts the earlier one back on destruction, so
// it belongs on the stack of a single test, and two of them must be nested rather than overlap.
class RecordingDesktop : public cv::IDesktop {
public:
    QList<QUrl> opened;
    RecordingDesktop() { m_previous = cv::setDesktop(this); }
    ~RecordingDesktop() override { cv::setDesktop(m_previous); }
    // Answers true as if a browser had opened, so the caller takes its normal path while the test
    // just reads the recorded address.
    bool openUrl(const QUrl& url) override { opened << url; return true; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }

private:
    cv::IDesktop* m_previous = nullptr;
};

// The two separators are globals apart from the test locale, so all three change together;
// otherwise numbers could be handled by two different sets of rules within one test.
void useEnglish() {
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cv::mod::DecimalSeparator = QStringLiteral(".");
    cv::mod::ThousandSeparator = QStringLiteral(",");
}
// Swaps the roles of point and comma: a rate sent as 0.8123 is expected back as 0,8123. No test
// undoes this, because init() returns to English.
void useGerman() {
    cv::setTestLocale(QLocale(QLocale::German, QLocale::Germany));
    cv::mod::DecimalSeparator = QStringLiteral(",");
    cv::mod::ThousandSeparator = QStringLiteral(".");
}
// Changes the row for good, not just for the calling test. The URL must not hold a place marker
// such as %1: the id is filled in by a second arg() call, which takes the lowest marker left.
void pointSource(int id, const QString& url) {
    cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = %1 WHERE DataID = %2").arg(cv::db::quoteText(url)).arg(id));
}
} // namespace

// Qt Test runs the slots in the order declared and calls a test once for each row of the _data
// slot that shares its name. initTestCase and cleanupTestCase run once, init before each test and
// each row.
class TestInvestments : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::LocalQuoteServer> m_server;
    // Id of the "Broker" account, the open account that the transaction tests book to; set in
    // initTestCase.
    int m_acc = 0;

private slots:
    void initTestCase() {
        useEnglish();
        // Pins the clock to the day the scripted replies carry, so the history date expected
        // later, 14 June 2024, holds on whatever day the tests run.
        cv::setFixedNow(QDateTime(QDate(2024, 6, 14), QTime(10, 0)));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_server = std::make_unique<cvtest::LocalQuoteServer>();
        // A failure here makes Qt Test skip the test methods, instead of letting each download
        // fail on its own.
        QVERIFY(m_server->listening());
        m_acc = cvtest::rows::account(QStringLiteral("Broker"));
    }
    void init() {
        useEnglish();
        cv::setDownloadTimeout(5000);
        // Lets a test compare requests() with exactly the paths it caused itself, or check that it
        // caused none.
        m_server->clearRequests();
    }
    // Destroys the fixture first, while the pinned clock and the test locale still hold. The
    // server is left to go with the test object.
    void cleanupTestCase() {
        m_file.reset();
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
    }

    void quoteSources() {
        cv::clsCorvanta data;
        auto rs = data.GetStockULR(QStringLiteral("currency"));
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value("DataID").toInt(), 1);
        // With an id given, the id decides: type "nonsense" matches nothing, yet source 4 is
        // found.
        rs = data.GetStockULR(QStringLiteral("nonsense"), 4);
        QCOMPARE(rs->value("Name").toString(), QStringLiteral("Google Finance Stock"));
        // An unknown id yields an empty recordset, with no fallback to some other source.
        QVERIFY(data.GetStockULR(QString(), 4242)->Eof());
        // Stock sources come by name.
        rs = data.GetStockULR(QStringLiteral("STOCK"));
        QCOMPARE(rs->RecordCount(), 8L);
        QCOMPARE(rs->value("Name").toString(), QStringLiteral("Bloomberg Stock"));

        ItemList combo;
        data.LoadDataSource(QStringLiteral("currency"), combo);
        QCOMPARE(combo.texts, QStringList{QStringLiteral("Yahoo Currency")});
        QCOMPARE(combo.data, QList<int>{1});
        // Reuses the list filled just above, so a count of 0 also proves that the old entry was
        // cleared.
        data.LoadDataSource(QStringLiteral("BOND"), combo);
        QCOMPARE(combo.count(), 0); // a type without sources empties the list: none can be picked

        // The item data are the action codes 1 to 6, the same codes that transactions store and
        // that the texts and names further down are built from.
        data.LoadInvestAction(combo);
        QCOMPARE(combo.texts, (QStringList{"Buy", "Sell", "Dividend", "Reinvest Dividend", "Add Shares", "Remove Shares"}));
        QCOMPARE(combo.data, (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    // The source id selects how a reply is parsed: source 2 is read as comma-separated fields,
    // while 4, 6 and 8 look for a marker in HTML. An empty value means that no price text is
    // compared.
    void stockPrices_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("value");
        QTest::newRow("csv") << 2 << QByteArray("\"ABC\",12.50,\"6/14/2024\"\r\n") << false << true << "12.50";
        QTest::newRow("csv quoted value") << 2 << QByteArray("\"ABC\",\" 12.5\",\"x\"") << false << true << "12.5";
        // The reply always uses a point; the field handed back follows the locale, so 1.2345
        // becomes 1,2345.
        QTest::newRow("csv decimal in de_DE") << 2 << QByteArray("\"ABC\",1.2345,\"x\"") << true << true << "1,2345";
        QTest::newRow("csv N/A") << 2 << QByteArray("\"ABC\",N/A,N/A") << false << false << "";
        // A price of zero counts as no price, just like N/A.
        QTest::newRow("csv zero") << 2 << QByteArray("\"ABC\",0.00,x") << false << false << "";
        // Without a comma the whole reply becomes one field and the call still answers true.
        // Callers therefore have to look at the number of fields too, not just at the result.
        QTest::newRow("garbage") << 2 << QByteArray("<html>\x01\x02 oops") << false << true << "";
        // Tags between the marker and the number are dropped and the thousands separator is kept,
        // so the field is text such as 1,234.50 that still needs parsing.
        QTest::newRow("html marker") << 4 << QByteArray("<span class=\"pr\"><b>1,234.50</b></span>") << false << true << "1,234.50";
        // The marker has to match whether or not the page puts quotes round its attribute values.
        QTest::newRow("html marker without quotes") << 4 << QByteArray("<span class=pr>7.25</span>") << false << true << "7.25";
        // The number is there, but without the closing marker its end is unknown, so it is
        // refused.
        QTest::newRow("html no end marker") << 4 << QByteArray("<span class=\"pr\">7.25") << false << false << "";
        QTest::newRow("html text") << 4 << QByteArray("<span class=\"pr\">n/a</span>") << false << false << "";
        // The end marker differs by source: here the next < ends the price, in the row below it is
        // <img.
        QTest::newRow("bloomberg ends at <") << 6 << QByteArray("<div class=\" price\">55.5<span>") << false << true << "55.5";
        QTest::newRow("msn uk ends at <img") << 8 << QByteArray("<td id=\"quickquote\"><b>3.10 <img src=x>") << false << true << "3.10";
    }
    void stockPrices() {
        QFETCH(int, source);
        QFETCH(QByteArray, reply);
        QFETCH(bool, german);
        QFETCH(bool, result);
        QFETCH(QString, value);
        if (german) useGerman();
        // The stored URL holds the placeholder STOCK, while the reply is registered under the path
        // with ABC in its place, so the substitution is tested along with the parsing.
        pointSource(source, m_server->base() + QStringLiteral("/q%1?s=STOCK").arg(source));
        m_server->set(QStringLiteral("/q%1?s=ABC").arg(source), reply);
        QStringList fields;
        int used = source;
        const bool ok = cv::DownloadStockPrice(QStringLiteral("ABC"), fields, used);
        // Exactly one request is allowed: no retry, and no second source tried after a bad reply.
        QCOMPARE(m_server->requests(), QStringList{QStringLiteral("/q%1?s=ABC").arg(source)});
        QCOMPARE(ok, result);
        // Field 1 is the price, after the symbol in field 0. value() gives an empty string for a
        // short list, so a missing field fails the comparison instead of going out of bounds.
        if (ok && !value.isEmpty()) QCOMPARE(fields.value(1), value);
        if (QTest::currentDataTag() == QByteArray("garbage")) QCOMPARE(fields.size(), 1);
    }

    void secondOccurrenceOfTheMarker() {
        // Occur tells which match of the marker holds the price. With 2 the first cell, 9.99, is
        // passed over and 8.88 is taken.
        cvtest::rows::exec("UPDATE tblStockData SET [Occur] = 2 WHERE DataID = 9");
        pointSource(9, m_server->base() + "/ft?s=STOCK");
        m_server->set("/ft?s=ABC", "<td class=\"text first\">9.99</td><td class=\"text first\">8.88</td>");
        QStringList fields;
        int used = 9;
        QVERIFY(cv::DownloadStockPrice("ABC", fields, used));
        QCOMPARE(fields.value(1), QStringLiteral("8.88"));
        // The data file outlives this test, so the source goes back to using the first match.
        cvtest::rows::exec("UPDATE tblStockData SET [Occur] = 1 WHERE DataID = 9");
    }

    void symbolsAreEncodedInEveryPlaceholder() {
        pointSource(3, m_server->base() + "/uk?s=STOCK&again=STOCK");
        // A raw & in "A&B C" would start a new query parameter, so it has to travel as %26 and the
        // space as %20, in both places where STOCK stood.
        m_server->set("/uk?s=A%26B%20C&again=A%26B%20C", "\"x\",2.5,y");
        QStringList fields;
        int used = 3;
        QVERIFY(cv::DownloadStockPrice("A&B C", fields, used));
        QCOMPARE(fields.value(1), QStringLiteral("2.5"));
    }

    // Source 7 is answered with false before any request goes out and without a message, and the
    // source id passed by reference comes back unchanged.
    void manualUpdateFetchesNothing() {
        cvtest::ScriptedMessages script;
        QStringList fields{"keep"};
        int used = 7;
        QVERIFY(!cv::DownloadStockPrice("ABC", fields, used));
        QCOMPARE(used, 7);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(script.count(), 0);
    }

    void currencyPairInGermanLocale() {
        useGerman();
        pointSource(1, m_server->base() + "/d/quotes.csv?s=CURRENCY=X&f=sl1d1t1ba");
        // CURRENCY is replaced by the two codes joined, USD and GBP giving USDGBP; the =X after it
        // is part of the URL and stays.
        m_server->set("/d/quotes.csv?s=USDGBP=X&f=sl1d1t1ba", "\"USDGBP=X\",0.8123,\"6/14/2024\",\"10:00am\"");
        QStringList fields;
        QVERIFY(cv::DownloadCurrencyRate("USD", "GBP", fields, 0));
        QCOMPARE(fields.value(1), QStringLiteral("0,8123"));
        m_server->set("/d/quotes.csv?s=USDEUR=X&f=sl1d1t1ba", "\"USDEUR=X\",N/A,N/A");
        QVERIFY(!cv::DownloadCurrencyRate("USD", "EUR", fields, 0));
    }

    // Follows a price through the whole chain: quote, unit factor, exchange rate, history row. The
    // German locale matters because the rate 0.8 comes back from the download as 0,8 and must
    // still be read as a fraction.
    void updateInvestmentStoresAConvertedPriceInGermanLocale() {
        useGerman();
        cvtest::ScriptedMessages script;
        // Quoted in USD hundredths, valued in GBP.
        const int inv = cvtest::rows::payee("Acme", true, "ACM", 17, 140, 2, 0.01);
        pointSource(2, m_server->base() + "/stock?s=STOCK");
        pointSource(1, m_server->base() + "/fx?s=CURRENCY");
        m_server->set("/stock?s=ACM", "\"ACM\",1234,\"6/14/2024\"");
        m_server->set("/fx?s=USDGBP", "\"USDGBP=X\",0.8,\"6/14/2024\"");
        cv::clsCorvanta data;
        QVERIFY(data.UpdateInvestment(inv));
        QCOMPARE(script.count(), 0);
        auto rs = data.GetStockHistory(inv);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value("Date").toDate(), QDate(2024, 6, 14));
        // 1234 hundredths are 12.34 USD, and 12.34 times 0.8 is 9.872 GBP. QCOMPARE allows doubles
        // a tiny relative difference, so rounding in the data file does no harm.
        QCOMPARE(rs->value("Price").toDouble(), 1234 * 0.01 * 0.8);
        // A second update on the same day replaces the price.
        m_server->set("/stock?s=ACM", "\"ACM\",1000,\"6/14/2024\"");
        QVERIFY(data.UpdateInvestment(inv));
        rs = data.GetStockHistory(inv);
        QCOMPARE(rs->RecordCount(), 1L);
        // 1000 times 0.01 times 0.8 is 8, and the count of 1 shows that the earlier 9.872 was
        // overwritten, not joined by a second row.
        QCOMPARE(rs->value("Price").toDouble(), 1000 * 0.01 * 0.8);
    }

    // A price that did not come is told, naming the investment, and answers
    // False, so a download of all prices stops without claiming completion.
    void failedUpdatesStoreNoPrice_data() {
        QTest::addColumn<QByteArray>("stockReply");
        QTest::addColumn<int>("stockStatus");
        QTest::addColumn<QByteArray>("rateReply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        const QString failed = "Could not connect to website\n\nThe price of Fail (ACM) could not be downloaded.";
        QTest::newRow("site down") << QByteArray() << 503 << QByteArray("\"x\",0.8,y") << failed << 48;
        // Enough fields arrive, but the second is no number, which is reported in the same way as
        // a site that is down.
        QTest::newRow("garbage price") << QByteArray("\"ACM\",oops,y") << 200 << QByteArray("\"x\",0.8,y") << failed
                                       << 48;
        // A lone field is the case that DownloadStockPrice lets through as success; here it is
        // taken as a wrong symbol and gets its own message.
        QTest::newRow("single field") << QByteArray("ACM") << 200 << QByteArray("\"x\",0.8,y")
                                      << "Invalid Symbol ACM entered" << 64;
        // The price arrives but cannot be converted. The text is that of a failed price, while the
        // style is 64 instead of 48.
        QTest::newRow("no rate") << QByteArray("\"ACM\",12,y") << 200 << QByteArray("\"x\",N/A,y") << failed << 64;
    }
    void failedUpdatesStoreNoPrice() {
        QFETCH(QByteArray, stockReply);
        QFETCH(int, stockStatus);
        QFETCH(QByteArray, rateReply);
        QFETCH(QString, message);
        QFETCH(int, style);
        cvtest::ScriptedMessages script;
        const int inv = cvtest::rows::payee("Fail", true, "ACM", 17, 140, 2, 1);
        pointSource(2, m_server->base() + "/stock?s=STOCK");
        pointSource(1, m_server->base() + "/fx?s=CURRENCY");
        m_server->set("/stock?s=ACM", stockReply, stockStatus);
        m_server->set("/fx?s=USDGBP", rateReply);
        cv::clsCorvanta data;
        QVERIFY(!data.UpdateInvestment(inv));
        // Counts by investment, so history left by other tests does not matter. A price without
        // its rate must not be stored unconverted.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(inv)), 0.0);
        // One failure gives one message, even though a price and a rate are fetched separately.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, message);
        QCOMPARE(script.last().title, QStringLiteral("Download Warning"));
        QCOMPARE(script.last().style, style);
    }

    // Id 0 means nothing was chosen and fails silently. An id that matches no row does raise the
    // message, but without the line naming the investment.
    void updateWithoutAnInvestment() {
        cvtest::ScriptedMessages script;
        cv::clsCorvanta data;
        QVERIFY(!data.UpdateInvestment(0));
        QCOMPARE(script.count(), 0);
        QVERIFY(!data.UpdateInvestment(987654));
        QCOMPARE(script.last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(script.last().style, 48);
    }

    void investmentTransactions_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("chk");
        QTest::addColumn<int>("rec");
        // Buying and removing shares turn the amount negative under Debit; the other four actions
        // keep it positive under Credit.
        QTest::newRow("buy") << 1 << 0 << -250.0 << "Debit" << 0 << 0;
        // Status 1 sets BankChk alone, status 2 sets BankChk and BankRec, and 0 and 5 leave both
        // at 0.
        QTest::newRow("sell cleared") << 2 << 1 << 250.0 << "Credit" << 1 << 0;
        QTest::newRow("dividend reconciled") << 3 << 2 << 250.0 << "Credit" << 1 << 1;
        QTest::newRow("reinvest") << 4 << 5 << 250.0 << "Credit" << 0 << 0;
        QTest::newRow("add shares") << 5 << 0 << 250.0 << "Credit" << 0 << 0;
        QTest::newRow("remove shares") << 6 << 0 << -250.0 << "Debit" << 0 << 0;
    }
    void investmentTransactions() {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(double, amount);
        QFETCH(QString, category);
        QFETCH(int, chk);
        QFETCH(int, rec);
        const int inv = cvtest::rows::payee("Trade", true, "TRD");
        cv::clsCorvanta data;
        // The amount is passed as a plain 250 for each action; the sign expected below has to come
        // from the action code.
        data.AddInvestmentTrans(m_acc, "note", inv, action, 1.5, 10, 25, 2, 250, "6/1/2024", status);
        auto rs = data.GetInvestTrans(inv);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value("Amount").toDouble(), amount);
        QCOMPARE(rs->value("Action").toInt(), action);
        QCOMPARE(rs->value("BankChk").toInt(), chk);
        QCOMPARE(rs->value("BankRec").toInt(), rec);
        QCOMPARE(rs->value("Shares").toDouble(), 10.0);
        QCOMPARE(rs->value("Date").toDate(), QDate(2024, 6, 1));
        QCOMPARE(rs->value("Account").toString(), QStringLiteral("Broker"));
        const int txId = rs->value("TransactionID").toInt();
        QCOMPARE(m_file->text(QStringLiteral("SELECT c.Category FROM tblCategory c INNER JOIN tblTransactions t ON "
                                             "t.CategoryID = c.CategoryID WHERE t.TransactionID = %1").arg(txId)),
                 category);
        QCOMPARE(m_file->text(QStringLiteral("SELECT p.Payment FROM tblPayments p INNER JOIN tblTransactions t ON "
                                             "t.PaymentID = p.PaymentID WHERE t.TransactionID = %1").arg(txId)),
                 QStringLiteral("Import"));

        // Editing keeps the reference and split link; the transfer link goes.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET Reference = 'keep', TransferID = 5 WHERE TransactionID = %1").arg(txId));
        // The trailing id turns the call into an edit of that transaction; without it a new one is
        // added.
        data.AddInvestmentTrans(m_acc, "note", inv, action, 0, 4, 25, 0, 100, "6/2/2024", status, txId);
        rs = data.GetInvestTrans(0, txId);
        QCOMPARE(rs->value("Reference").toString(), QStringLiteral("keep"));
        // toInt() also reads Null as 0, so the check accepts a link that was emptied either way.
        QCOMPARE(rs->value("TransferID").toInt(), 0);
        QCOMPARE(rs->value("Shares").toDouble(), 4.0);
    }

    void importPaymentTypeIsFoundOrMade() {
        // Takes the name "Import" away from its row, so the lookup finds nothing and
        // AddInvestmentTrans has to create the payment type.
        cvtest::rows::exec("UPDATE tblPayments SET Payment = 'Imported' WHERE PaymentID = 1");
        const int inv = cvtest::rows::payee("Renamed", true, "REN");
        cv::clsCorvanta data;
        data.AddInvestmentTrans(m_acc, "", inv, 1, 0, 1, 1, 0, 1, "6/1/2024", 0);
        QCOMPARE(number("SELECT COUNT(*) FROM tblPayments WHERE Payment = 'Import'"), 1.0);
        // The order matters: the added row is deleted before row 1 gets its name back, or the
        // DELETE would remove row 1 as well.
        cvtest::rows::exec("DELETE FROM tblPayments WHERE Payment = 'Import'");
        cvtest::rows::exec("UPDATE tblPayments SET Payment = 'Import' WHERE PaymentID = 1");
    }

    void pricesKeepOneRowPerDay() {
        const int inv = cvtest::rows::payee("Hist", true, "HST");
        cv::clsCorvanta data;
        data.AddStockHistory(inv, 10, "6/1/2024");
        // Same investment and same day, so 11 replaces 10.
        data.AddStockHistory(inv, 11, "6/1/2024");
        // A price of 0 is ignored and does not wipe the day's price: 11 is still found below.
        data.AddStockHistory(inv, 0, "6/1/2024");
        data.AddStockHistory(inv, 12, "6/3/2024");
        auto rs = data.GetStockHistory(inv);
        QCOMPARE(rs->RecordCount(), 2L);
        QCOMPARE(rs->value("Price").toDouble(), 12.0); // newest first
        rs->MoveNext();
        QCOMPARE(rs->value("Price").toDouble(), 11.0);
        const int histId = rs->value("HistoryID").toInt();
        // With a history id the row itself is changed, date included, so the price moves from 1
        // June to 2 June.
        data.AddStockHistory(inv, 9, "6/2/2024", histId);
        QCOMPARE(data.GetStockHistory(0, histId)->value("Date").toDate(), QDate(2024, 6, 2));
        // An empty date raises a database error; it is not replaced by today.
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.AddStockHistory(inv, 5, QString()));
        const double rows = number("SELECT COUNT(*) FROM tblHistory");
        // Investment id 0 is skipped without an error, and the row count taken before must not
        // change.
        data.AddStockHistory(0, 5, "6/1/2024");
        QCOMPARE(number("SELECT COUNT(*) FROM tblHistory"), rows);
    }

    void addInvestmentHandsBackItsId() {
        cv::clsCorvanta data;
        const int id = data.AddInvestment("NEW", "New Fund", 1, 17, 140, 2, "desc", 3.5, "6/10/2024");
        QVERIFY(id > 0);
        auto rs = data.GetInvestment(id);
        QCOMPARE(rs->value("Investment").toString(), QStringLiteral("New Fund"));
        QCOMPARE(rs->value("Currency").toString(), QStringLiteral("GBP"));
        QCOMPARE(rs->value("InvestCurrency").toString(), QStringLiteral("USD"));
        QCOMPARE(data.GetStockHistory(id)->RecordCount(), 1L);
        int same = id;
        // Passing an id updates that investment and leaves the id as it was. Currency 0 is stored
        // as Null, and price 0 with an empty date adds no history and raises nothing.
        data.AddInvestment("NEW", "New Fund 2", 1, 17, 0, 2, "desc", 0, QString(), same);
        QCOMPARE(same, id);
        rs = data.GetInvestment(id);
        QVERIFY(rs->value("InvestCurrency").isNull());
        QCOMPARE(data.GetStockHistory(id)->RecordCount(), 1L);
    }

    void importedInvestmentsAreFoundByName() {
        cv::clsCorvanta data;
        // The name is trimmed before it is stored, and the search below ignores case, so a
        // repeated import finds the same investment instead of adding a twin.
        const int id = data.SetInvestment("  O'Brien Growth Fund ", m_acc);
        QCOMPARE(data.SetInvestment("o'brien growth fund", m_acc), id);
        auto rs = data.GetInvestment(id);
        QCOMPARE(rs->value("Investment").toString(), QStringLiteral("O'Brien Growth Fund"));
        QCOMPARE(rs->value("Symbol").toString(), QStringLiteral("O'Brien Growth Fund"));
        QCOMPARE(rs->value("Currency").toString(), QStringLiteral("USD"));
        // A long name with an apostrophe at the cut is still one safe statement.
        const QString longName = QString(49, QLatin1Char('x')) + QStringLiteral("'s tail");
        // 49 letters plus the apostrophe make exactly 50 characters, so the symbol ends in the
        // apostrophe. Cutting has to come before quoting, or a doubled apostrophe could be split
        // and the statement broken.
        const int longId = data.SetInvestment(longName, m_acc);
        QCOMPARE(data.GetInvestment(longId)->value("Symbol").toString(), longName.left(50));
        QCOMPARE(data.SetInvestment(longName, m_acc), longId);
    }

    void investmentListsAndNames() {
        const int closed = cvtest::rows::account("Closed broker", 0, 140, true);
        const int a = cvtest::rows::payee("Alpha", true, "ALP");
        const int b = cvtest::rows::payee("Beta", true, "BET");
        // t1 is created first but dated a month after t2, so the expected order t2, t1 cannot come
        // from the order of insertion.
        const int t1 = txn({m_acc, -1, QDate(2024, 2, 1), 0, 0, 0, 2, b, 1, "", 1, 1});
        const int t2 = txn({m_acc, -1, QDate(2024, 1, 1), 0, 0, 0, 2, a, 1, "", 2, 1});
        const int t3 = txn({closed, -1, QDate(2024, 1, 1), 0, 0, 0, 2, a, 1, "", 1, 1});
        cv::clsCorvanta data;
        // The final false leaves out closed accounts, which is why t3 is absent although it
        // belongs to Alpha.
        auto rs = data.GetAllInvestTrans(QStringLiteral("%1, %2").arg(a).arg(b), QString(), false);
        QList<int> got;
        while (!rs->Eof()) got << rs->value("TransactionID").toInt(), rs->MoveNext();
        QCOMPARE(got, (QList<int>{t2, t1}));
        // Alpha has t2 with action 2 and t3 with action 1. Filtering on "1" with closed accounts
        // let in leaves t3 alone.
        rs = data.GetAllInvestTrans(QString::number(a), "1", true);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value("TransactionID").toInt(), t3);
        // Id lists are integers only.
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.GetAllInvestTrans("1) OR (1=1", QString(), true));
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.GetAccountIN("1; DELETE FROM tblAccounts"));
        QCOMPARE(data.GetAccountIN(QStringLiteral("%1,%2").arg(m_acc).arg(closed)), QStringLiteral("Broker, Closed broker"));
        // The condition is passed complete with its leading space and WHERE, and the action filter
        // still has to apply next to it.
        rs = data.GetInvestTransReport(a, "1", " WHERE 1 > 0");
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value("TransactionID").toInt(), t3);
    }

    void investmentTexts_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("shares");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("dividend");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("text");
        // Shares are written without padding, prices with two decimals and grouping, and the
        // symbol in capitals.
        QTest::newRow("buy") << 1 << 10.0 << 12.5 << 0.0 << "abc" << "Buy 10 ABC @ 12.50";
        QTest::newRow("sell") << 2 << 3.0 << 1234.5 << 0.0 << "abc" << "Sell 3 ABC @ 1,234.50";
        QTest::newRow("dividend") << 3 << 4.0 << 1.0 << 5.0 << "abc" << "Dividend ABC";
        // A reinvestment shows both the shares, 2.5, and the dividend, 30.00, before the symbol.
        QTest::newRow("reinvest") << 4 << 2.5 << 12.0 << 30.0 << "abc" << "Reinvest 2.5 30.00 ABC @ 12.00";
        QTest::newRow("add") << 5 << 7.0 << 0.0 << 0.0 << "abc" << "Add Shares 7 ABC";
        QTest::newRow("remove") << 6 << 7.0 << 0.0 << 0.0 << "abc" << "Remove Shares 7 ABC";
        QTest::newRow("ordinary row") << 0 << 0.0 << 0.0 << 0.0 << "abc" << "";
        // A missing symbol leaves its place empty, hence the two spaces before @.
        QTest::newRow("no symbol") << 1 << 10.0 << 12.5 << 0.0 << "" << "Buy 10  @ 12.50";
    }
    void investmentTexts() {
        QFETCH(int, action);
        QFETCH(double, shares);
        QFETCH(double, price);
        QFETCH(double, dividend);
        QFETCH(QString, symbol);
        QFETCH(QString, text);
        const int inv = cvtest::rows::payee("Texts", true, symbol);
        // Forces a real Null into the column, so the text is built from a missing symbol and not
        // merely an empty one.
        if (symbol.isEmpty()) cvtest::rows::exec(QStringLiteral("UPDATE tblPayees SET Symbol = Null WHERE PayeeID = %1").arg(inv));
        const int id = txn({m_acc, -1, QDate(2024, 1, 1), 0, 0, 0, 2, inv, 1, "", action, shares});
        // A plain %1 makes arg() write doubles with a decimal point whatever the locale, as SQL
        // requires.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET Price = %1, Dividend = %2 WHERE TransactionID = %3")
                               .arg(price).arg(dividend).arg(id));
        QCOMPARE(cv::GetInvestTransText(id), text);
        // An unknown transaction gives a null string, whereas the ordinary row above gives text
        // that is only compared as empty.
        QVERIFY(cv::GetInvestTransText(987654).isNull());
    }

    void symbolLookUpOpensTheSourcesPage() {
        RecordingDesktop desktop;
        // Needs the page that source 2 starts out with, so this call has to come before the loop
        // that overwrites LookUpURL.
        cv::LookupStockSymbol(2);
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY(desktop.opened[0].toString().endsWith(QStringLiteral("/lookup")));
        cv::LookupStockSymbol(7); // no page: nothing opens
        cv::LookupStockSymbol(4242);
        QCOMPARE(desktop.opened.size(), 1);
        // A page that is no web address (a local file or program) is not opened.
        for (const char* page : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
            cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET LookUpURL = %1 WHERE DataID = 2")
                                   .arg(cv::db::quoteText(QString::fromLatin1(page))));
            cv::LookupStockSymbol(2);
        }
        // Still the one page from the first call: none of the three addresses reached the desktop.
        QCOMPARE(desktop.opened.size(), 1);
    }

    void actionNames() {
        // The position in the list is the action code. Codes 0 and 7 lie just outside the valid
        // range and must give an empty name; the names are shorter than those LoadInvestAction
        // offers.
        const QStringList names{"", "Buy", "Sell", "Dividend", "Reinvest", "Add", "Remove", ""};
        for (int code = 0; code < names.size(); ++code) QCOMPARE(cv::GetInvestActionName(code), names[code]);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestInvestments)
#include "test_investments.moc"
