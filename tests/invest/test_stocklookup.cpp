// The quote lookup tool: its symbol lists in the settings store (numbering,
// duplicates, deletion) and the download of the ticked entries from a quote
// server on 127.0.0.1.
#include <QtTest>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "invest/FrmStock.h"
#include "invest/InvestLinks.h"
#include "platform/Locale.h"
#include "platform/ModRegAPI.h"
#include "platform/UrlDownload.h"
#include "platform/ui/ListView.h"
#include "store/LedgerRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;

namespace {

// Where the form keeps its list when its tag is "STOCKS", as values named Item1, Item2 and so on.
// With the tag "CURRENCY" it uses the key Currency next to it.
const QString kStocks = QStringLiteral("Software\\Corvanta 2.0\\Stocks");

// name=data of each value of a key, in creation order.
QStringList values(const QString& key) {
    RegValueList list;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, key, list, count);
    QStringList out;
    for (int i = 1; i <= count; ++i) out << list.name(i) + "=" + list.data(i);
    return out;
}

// One string per row, the four cells joined by a bar, so that empty cells still show: a symbol
// without a quote reads "xyz|||".
QStringList rows(const ListView* lv) {
    QStringList out;
    for (int i = 1; i <= lv->count(); ++i) {
        const ListItem* it = lv->item(i);
        out << QStringList{it->text(), it->subItem(1), it->subItem(2), it->subItem(3)}.join('|');
    }
    return out;
}

// Shows the form without exec(), which would block, so the test can call its methods directly. The
// form fills and ticks its list when it is activated, which needs the event loop; the second pass
// handles events that the first one queued.
void open(QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The URL keeps a word that the form replaces: STOCK by the symbol for source 2, CURRENCY by the
// two currency codes for source 1, as in GBPUSD.
void pointSource(int id, const QString& url) {
    cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = %1 WHERE DataID = %2").arg(db::quoteText(url)).arg(id));
}

// Looks for the id stored with an entry, since positions depend on how the box was filled. If the
// id is missing the result is -1, and setCurrentIndex(-1) leaves the box without a choice instead
// of picking a wrong entry.
int comboIndex(const QComboBox* c, int data) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() == data) return i;
    return -1;
}

} // namespace

// Each test starts from a new data file and counts on finding no symbols, rates or kept currency
// in the settings store. What a test needs there it writes before open(), because the form reads
// its list on activation.
class TestStockLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        mod::DecimalSeparator = QStringLiteral(".");
        mod::ThousandSeparator = QStringLiteral(",");
        mod::InvestmentDecimals = 4;
        setDownloadTimeout(5000);
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanup() {
        m_file.reset();
        clearTestLocale();
    }

    void symbolList() {
        cvtest::ScriptedMessages script;
        FrmStock d;
        d.setTag("STOCKS");
        open(d);
        QCOMPARE(d.windowTitle().contains("Stock Lookup"), true);
        QCOMPARE(d.lvLookUp->count(), 0);
        // Add() takes its symbol from the text box and stores it under the next number.
        for (const char* s : {"ABC", "DEF", "GHI"}) {
            d.txtValue->setText(s);
            d.Add();
        }
        QCOMPARE(values(kStocks), (QStringList{"Item1=ABC", "Item2=DEF", "Item3=GHI"}));
        // Delete the ticked DEF: numbers are never reused, the next is Item4.
        d.lvLookUp->item(2)->setChecked(true);
        script.answer(vbYes);
        d.DeleteSelected();
        QCOMPARE(script.last().text, QStringLiteral("Do you want to delete all selected items?"));
        d.txtValue->setText("abc");
        d.Add();
        // Item2 is free but is not filled again. "abc" is accepted beside "ABC" because the check
        // for duplicates distinguishes case.
        QCOMPARE(values(kStocks), (QStringList{"Item1=ABC", "Item3=GHI", "Item4=abc"}));
        // An exact duplicate is refused, and the list is rebuilt unticked.
        d.txtValue->setText("ABC");
        d.Add();
        QCOMPARE(script.last().text, QStringLiteral("Duplicate value entered"));
        QCOMPARE(values(kStocks).size(), 3);
        QCOMPARE(d.lvLookUp->count(), 3);
        for (int i = 1; i <= 3; ++i) QVERIFY(!d.lvLookUp->item(i)->checked());
        // An empty symbol is asked for.
        d.txtValue->clear();
        d.Add();
        QCOMPARE(script.last().text, QStringLiteral("Please enter a stock symbol"));
    }

    void downloadStocks() {
        cvtest::LocalQuoteServer server;
        pointSource(2, server.base() + "/q?s=STOCK");
        // The five fields are symbol, price, date, time and trend. The symbols are stored in lower
        // case below but requested in upper case, so the replies are registered under /q?s=ABC and
        // /q?s=XYZ.
        server.set("/q?s=ABC", "\"ABC\",12.5,\"6/14/2024\",\"4:00pm\",-0.25");
        server.set("/q?s=XYZ", "XYZ");
        SetRegString(HKEY_CURRENT_USER, kStocks, "Item1", "abc");
        SetRegString(HKEY_CURRENT_USER, kStocks, "Item2", "xyz");
        cvtest::ScriptedMessages script;
        FrmStock d;
        d.setTag("STOCKS");
        open(d);
        d.cmbDataSource->setCurrentIndex(comboIndex(d.cmbDataSource, 2));
        d.cmbCurrencyIn->setCurrentIndex(0);
        QVERIFY(d.lvLookUp->item(1)->checked()); // ticked at activation
        d.Download();
        // A reply of the bare symbol counts as an invalid symbol: it gets a message and leaves its
        // row empty, but the run goes on and still reports completion. In the good row 12.5
        // becomes 12.5000 and the date and time share a cell.
        QCOMPARE(server.requests(), (QStringList{"/q?s=ABC", "/q?s=XYZ"}));
        QCOMPARE(rows(d.lvLookUp), (QStringList{"abc|12.5000|6/14/2024 4:00pm|-0.2500", "xyz|||"}));
        QCOMPARE(script.boxes().at(0).text, QStringLiteral("Invalid Symbol XYZ entered"));
        QCOMPARE(script.last().text, QStringLiteral("Downloading latest values now complete"));

        // A reply with three fields ends the run with the warning.
        server.set("/q?s=ABC", "\"ABC\",13,\"6/15/2024\"");
        d.Download();
        QCOMPARE(script.last().text, QStringLiteral("Internet connection not ready, or no information available"));
        // The first row still shows 12.5000 from the earlier run, not the 13 of the reply that was
        // turned down.
        QCOMPARE(rows(d.lvLookUp).first(), QStringLiteral("abc|12.5000|6/14/2024 4:00pm|-0.2500"));

        // Nothing ticked.
        for (int i = 1; i <= d.lvLookUp->count(); ++i) d.lvLookUp->item(i)->setChecked(false);
        d.Download();
        QCOMPARE(script.last().text, QStringLiteral("No items selected to download"));
    }

    // A failed download names what did not come and never claims completion;
    // the rows that did come keep their values.
    void failedDownloadSaysSo_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("stocks, server refuses") << "STOCKS" << true;
        QTest::newRow("stocks, no server") << "STOCKS" << false;
        QTest::newRow("rates, server refuses") << "CURRENCY" << true;
        QTest::newRow("rates, no server") << "CURRENCY" << false;
    }
    void failedDownloadSaysSo() {
        QFETCH(QString, tag);
        QFETCH(bool, refuse);
        const bool stocks = tag == QLatin1String("STOCKS");
        cvtest::LocalQuoteServer server;
        const QString base = refuse ? server.base() : cvtest::absentServerBase();
        pointSource(stocks ? 2 : 1, base + (stocks ? "/q?s=STOCK" : "/q?s=CURRENCY"));
        // The first item alone gets a reply, so in the "refuses" cases the second one fails by
        // itself. Symbol and price are enough to fill the price cell. For the rates the path joins
        // Currency In (GBP) and the listed currency (EUR).
        server.set(stocks ? "/q?s=ABC" : "/q?s=GBPEUR", "\"ABC\",12.5", 200);
        const QString key = stocks ? kStocks : QStringLiteral("Software\\Corvanta 2.0\\Currency");
        SetRegString(HKEY_CURRENT_USER, key, "Item1", stocks ? "ABC" : "EUR");
        SetRegString(HKEY_CURRENT_USER, key, "Item2", stocks ? "XYZ" : "USD");
        cvtest::ScriptedMessages script;
        FrmStock d;
        d.setTag(tag);
        open(d);
        if (stocks) d.cmbDataSource->setCurrentIndex(comboIndex(d.cmbDataSource, 2));
        d.cmbCurrencyIn->setCurrentIndex(comboIndex(d.cmbCurrencyIn, 17)); // GBP
        d.Download();
        for (const auto& box : script.boxes())
            QVERIFY(box.text != QLatin1String("Downloading latest values now complete"));
        QCOMPARE(script.last().title, QStringLiteral("Download Warning"));
        // When the server refuses, the first item has arrived and just the second is named.
        // Without a server both are named, in list order.
        const QString notDone = refuse ? (stocks ? "XYZ" : "USD") : (stocks ? "ABC, XYZ" : "EUR, USD");
        QCOMPARE(script.last().text,
                 QStringLiteral("Internet connection not ready, or no information available\n\nNot downloaded: ")
                     + notDone);
        // The price cell of the first row is filled when its reply came and empty when there was
        // no server.
        QCOMPARE(d.lvLookUp->item(1)->subItem(1).isEmpty(), !refuse);
    }

    void downloadRatesAndRememberCurrencyIn() {
        cvtest::LocalQuoteServer server;
        pointSource(1, server.base() + "/fx?s=CURRENCY");
        server.set("/fx?s=GBPUSD", "\"GBPUSD=X\",1.27,\"6/14/2024\",\"4:00pm\",1.2695");
        cvtest::ScriptedMessages script;
        {
            FrmStock d;
            d.setTag("CURRENCY");
            open(d);
            QVERIFY(!d.txtValue->isVisible());
            QVERIFY(!d.cmdLookup->isVisible());
            d.cmbCurrencyOut->setCurrentIndex(comboIndex(d.cmbCurrencyOut, 140)); // USD
            d.Add();
            QCOMPARE(values("Software\\Corvanta 2.0\\Currency"), QStringList{"Item1=USD"});
            d.cmbCurrencyIn->setCurrentIndex(comboIndex(d.cmbCurrencyIn, 17)); // GBP
            // Ticked by hand, because the ticking at activation took place while the list was
            // still empty.
            d.lvLookUp->item(1)->setChecked(true);
            d.Download();
            QCOMPARE(server.requests(), QStringList{"/fx?s=GBPUSD"});
            QCOMPARE(rows(d.lvLookUp), QStringList{"USD|1.2700|6/14/2024 4:00pm|1.2695"});
            d.reject();
        }
        QString stored;
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, settingsKey(), "Currency", stored));
        QCOMPARE(stored, QStringLiteral("17"));
        // This form gets no tag and is never shown, so the kept currency must already be restored
        // by the constructor.
        FrmStock again;
        QCOMPARE(again.cmbCurrencyIn->currentData().toInt(), 17);
    }

    // With no "Currency In" kept, the box opens on the selected investment's
    // currency, else the newest account's, else the locale's (USD here); a
    // kept one wins.
    void currencyInStartsOnTheLikeliestBase_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<int>("selectedInvestCurrency"); // -1: no investment selected
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing: the locale's") << QString() << false << -1 << 140;
        QTest::newRow("the newest account's") << QString() << true << -1 << 17;
        QTest::newRow("the selected investment's") << QString() << true << 49 << 49;
        // An investment currency of 0 means none of its own; the expected 52 is then the other
        // currency passed to payee() in the test.
        QTest::newRow("an investment without its own currency") << QString() << true << 0 << 52;
        QTest::newRow("kept wins") << QStringLiteral("3") << true << 49 << 3;
        // Kept text that is no number, or an id that no longer exists, is treated as if nothing
        // were kept, and the search goes on with the account and then the locale.
        QTest::newRow("kept text is no number") << QStringLiteral("GBP") << true << -1 << 17;
        QTest::newRow("kept currency is gone") << QStringLiteral("99999") << false << -1 << 140;
    }
    void currencyInStartsOnTheLikeliestBase() {
        QFETCH(QString, kept);
        QFETCH(bool, withAccount);
        QFETCH(int, selectedInvestCurrency);
        QFETCH(int, expected);
        if (!kept.isEmpty()) SetRegString(HKEY_CURRENT_USER, settingsKey(), "Currency", kept);
        if (withAccount) {
            // The order of creation decides here. The newest account uses 17 while the older one
            // uses 140, which is also the locale's currency, so taking the wrong account would
            // show up.
            cvtest::rows::account("Older", 0, 140);
            cvtest::rows::account("Newest", 0, 17);
        }
        ListView holdings;
        holdings.addColumn("Name");
        if (selectedInvestCurrency >= 0) {
            const int inv = cvtest::rows::payee("Acme", true, "ACM", 52, selectedInvestCurrency);
            holdings.addItem(QString::number(inv) + "*", "Acme");
            holdings.setSelectedItem(holdings.item(1));
        }
        setInvestLists(&holdings, &holdings, nullptr);
        // The registered pointer refers to a local list. This guard is declared after the list and
        // so is destroyed before it, which removes the registration in time even when a failing
        // check leaves the test early.
        struct Unregister {
            const void* owner;
            ~Unregister() { clearInvestLists(owner); }
        } unregister{&holdings};
        cvtest::ScriptedMessages script;
        FrmStock d;
        d.setTag("CURRENCY");
        open(d);
        QCOMPARE(d.cmbCurrencyIn->currentData().toInt(), expected);
        QVERIFY(!d.cmbCurrencyIn->currentText().isEmpty());
        // No message may appear, not even for the unusable kept values.
        QCOMPARE(script.count(), 0);
    }

    // A long list opens without a horizontal scroll bar, its columns in the
    // designed proportions; widths the user kept are used as they are.
    void listFitsOnFirstShow() {
        for (int i = 1; i <= 40; ++i) SetRegString(HKEY_CURRENT_USER, kStocks, QStringLiteral("Item%1").arg(i), QStringLiteral("SYM%1").arg(i));
        cvtest::ScriptedMessages script;
        {
            FrmStock d;
            d.setTag("STOCKS");
            open(d);
            ListView* lv = d.lvLookUp;
            QCOMPARE(lv->count(), 40);
            // The rows must overflow first, since the vertical bar narrows the space that the
            // columns have to fit.
            QTRY_VERIFY(lv->verticalScrollBar()->isVisible());
            QVERIFY(!lv->horizontalScrollBar()->isVisible());
            QVERIFY(lv->header()->length() <= lv->viewport()->width());
            // The columns must also fill the list, with up to 4 pixels left over.
            QVERIFY(lv->header()->length() >= lv->viewport()->width() - 4);
            // Date/Time is the widest, Trend the narrowest.
            QVERIFY(lv->column(3)->width() > lv->column(1)->width());
            QVERIFY(lv->column(4)->width() < lv->column(2)->width());
            d.reject();
        }
        QString kept;
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, settingsKey(), "chL", kept));
        // Closing the first form has stored the widths under chL. They are replaced by one width
        // per column, separated by bars, and the wide last one shows that kept widths are not
        // fitted to the list again.
        SetRegString(HKEY_CURRENT_USER, settingsKey(), "chL", "1500|1500|1500|9000");
        FrmStock again;
        again.setTag("STOCKS");
        open(again);
        QCOMPARE(again.lvLookUp->column(4)->width(), 9000.0);
        QCOMPARE(again.lvLookUp->column(1)->width(), 1500.0);
    }
};

// The .moc include below has to follow the class, because a Q_OBJECT class defined in a .cpp file
// gets its generated code that way.
QTEST_MAIN(TestStockLookup)
#include "test_stocklookup.moc"
