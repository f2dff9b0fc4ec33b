// The investments pane on a real data file: the holdings valued at their
// latest price (checked against the same figures computed in SQL), the
// investment transactions list with its filter indicator and status
// colours, the tab and button protocol, deleting, and the price download
// of every holding against a quote server on 127.0.0.1.
#include <QtTest>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "invest/InvestPane.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/UrlDownload.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "InvestTestHost.h"

using namespace cv;
using cvtest::rows::number;

namespace {

// The holdings row of an investment: last price, quantity, total, gain.
QStringList figures(const ListView* lv, const QString& name) {
    // Items and sub-items count from 1, and subItem(k) belongs to column(k + 1), so the total read
    // here as subItem(6) is the column reached as column(7) in columnClicksSortAndFlip().
    for (int i = 1; i <= lv->count(); ++i)
        if (lv->item(i)->text() == name)
            return {lv->item(i)->subItem(4), lv->item(i)->subItem(5), lv->item(i)->subItem(6), lv->item(i)->subItem(7)};
    // An unknown name gives an empty list, not a crash: a comparison with four figures then fails
    // on the size, and .value(0) yields an empty string.
    return {};
}

// The 4 has to match mod::InvestmentDecimals from useEnglish(), because sqlFigures() is compared
// with the pane as text, not as numbers.
QString fmt(double v) { return regionalLocale().toString(v, 'f', 4); }

// The same valuation, computed by the data file alone.
QStringList sqlFigures(int id) {
    // A template that is filled anew for each sum. Shares come in with actions 1, 4 and 5 and go
    // out with 2 and 6. The cost leaves out 3 and 4, since a dividend or a reinvestment puts in no
    // new money. Amounts are negative for money spent, hence the minus sign: a buy of -52 and a
    // sale of +22 give a cost of 30.
    const QString sum = QStringLiteral("SELECT SUM(%1) FROM tblTransactions WHERE PayeeID = %2 AND [Action] IN (%3)");
    const double quantity = number(sum.arg("Shares").arg(id).arg("1,4,5")) - number(sum.arg("Shares").arg(id).arg("2,6"));
    const double cost = -number(sum.arg("Amount").arg(id).arg("1,2,5,6"));
    // HistoryID breaks the tie between prices of one date, so the row added last wins.
    // valuationSteps() relies on this when it stores 6 and then 7 for the same day.
    const double price = number(QStringLiteral("SELECT TOP 1 Price FROM tblHistory WHERE PayeeID = %1 "
                                               "ORDER BY [Date] DESC, HistoryID DESC").arg(id));
    return {fmt(price), fmt(quantity), fmt(quantity * price), fmt(quantity * price - cost)};
}

// The tests compare formatted text such as "3.1800", so the locale, both separators and the number
// of decimals are pinned here instead of being taken from the machine.
void useEnglish() {
    setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    mod::DecimalSeparator = QStringLiteral(".");
    mod::ThousandSeparator = QStringLiteral(",");
    mod::InvestmentDecimals = 4;
}

// Redirects a quote source to the test server. The word STOCK in the URL is replaced by the symbol
// of the holding at download time, so "/q?s=STOCK" is requested as "/q?s=AAA". The URL is filled
// in before the id and so must not contain a percent sign followed by a digit, which the second
// arg() would take for its own place.
void pointSource(int id, const QString& url) {
    cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = %1 WHERE DataID = %2").arg(db::quoteText(url)).arg(id));
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it; a slot
// ending in _data supplies the rows for the test of the same name. Every test opens its own data
// file first and only then calls pane(), because the pane reads its lists from that file.
class TestInvestPane : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // The declaration order matters: members are destroyed in reverse, so the pane goes before the
    // host it refers to, and the data file goes last. cleanup() follows the same order.
    std::unique_ptr<cvtest::InvestTestHost> m_host;
    std::unique_ptr<InvestPane> m_pane;

    // Builds a new host and a pane that reports to it. Call it once per test, after the data file
    // is open: a second call would replace the host while the earlier pane still refers to it. The
    // fixed size gives the layout checks a known width and a height that 40 rows overflow.
    InvestPane& pane() {
        m_host = std::make_unique<cvtest::InvestTestHost>();
        m_pane = std::make_unique<InvestPane>(*m_host);
        m_pane->resize(1000, 500);
        return *m_pane;
    }

private slots:
    // These settings are globals that outlive a test. transactionsList() switches
    // ShowClosedAccounts on, so it has to be put back here for whichever test comes next.
    void init() {
        useEnglish();
        mod::ShowClosedAccounts = false;
        setDownloadTimeout(5000);
    }
    // Runs even when a check has ended the test early. The modal hook goes first, since the one
    // set in buttonsOpenTheirDialogs() refers to a local list that no longer exists by now. The
    // pane is released before its host and the host before the data file.
    void cleanup() {
        setModalHook({});
        m_pane.reset();
        m_host.reset();
        m_file.reset();
        clearTestLocale();
    }

    void sampleHoldings() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        InvestPane& p = pane();
        p.InvestmentShow();
        // 100 shares at 3.18 make 318, and a gain of 2 means they cost 316. The second holding has
        // neither shares nor a price and shows zeros, not empty cells.
        QCOMPARE(figures(p.lvInvest, "British Telecom"), (QStringList{"3.1800", "100.0000", "318.0000", "2.0000"}));
        QCOMPARE(figures(p.lvInvest, "Microsoft"), (QStringList{"0.0000", "0.0000", "0.0000", "0.0000"}));
        // The second tab is added once, the buttons serve the holdings.
        p.InvestmentShow();
        // InvestmentShow() has run twice by now, so a count of 2 shows that the second call added
        // no further tab. Tab numbers start at 1.
        QCOMPARE(p.tabCount(), 2);
        QCOMPARE(p.tabCaption(2), QStringLiteral("Investment Transactions"));
        QCOMPARE(p.cmdNewInvest->text(), QStringLiteral("Add I&nvestment"));
        // The Tag tells the shared buttons which list they serve: "0" for the holdings, "1" for
        // the transactions. Edit stays disabled as long as no holding is selected.
        QCOMPARE(p.cmdNewInvest->property("Tag").toString(), QStringLiteral("0"));
        QVERIFY(!p.cmdEditInvest->isEnabled());
        QVERIFY(!p.lblInvestiFilter->isVisible());
        QCOMPARE(m_host->history, (QStringList{"InvestmentShow", "InvestmentShow"}));
        QCOMPARE(m_host->busyDepth, 0);
    }

    // Each step adds a transaction (or a price) as the dialogs store them;
    // the row shows the expected figures and agrees with the SQL sums.
    void valuationSteps() {
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        const int account = cvtest::rows::account("Broker");
        const int inv = cvtest::rows::payee("Acme", true, "ACM");
        clsCorvanta data;
        const QString day = store::dateText(QDate(2024, 3, 1));
        struct Step {
            const char* what;
            int action;
            double dividend, shares, price, commission, total;
            double newPrice; // 0: none
            QStringList expected;
        };
        // The gain is quantity times last price minus cost. Buying 10 for 52 at a price of 6 gives
        // 60 - 52 = 8. Selling 4 for 22 lowers the cost to 30, so 6 shares give 36 - 30 = 6. The
        // cost then stays at 30: reinvesting, adding and removing change only the quantity, the
        // dividend changes nothing, and the price of 7 gives 13 * 7 - 30 = 61.
        const Step steps[] = {
            {"buy 10 at 5, commission 2", 1, 0, 10, 5, 2, 52, 6, {"6.0000", "10.0000", "60.0000", "8.0000"}},
            {"sell 4 for 22", 2, 0, 4, 6, 2, 22, 0, {"6.0000", "6.0000", "36.0000", "6.0000"}},
            {"reinvest 5 shares", 4, 30, 5, 6, 0, 0, 0, {"6.0000", "11.0000", "66.0000", "36.0000"}},
            {"dividend", 3, 30, 0, 0, 0, 30, 0, {"6.0000", "11.0000", "66.0000", "36.0000"}},
            {"add 4 shares", 5, 0, 4, 0, 0, 0, 0, {"6.0000", "15.0000", "90.0000", "60.0000"}},
            {"remove 2 shares", 6, 0, 2, 0, 0, 0, 0, {"6.0000", "13.0000", "78.0000", "48.0000"}},
            {"second price on the same date", 0, 0, 0, 0, 0, 0, 7, {"7.0000", "13.0000", "91.0000", "61.0000"}},
        };
        InvestPane& p = pane();
        for (const Step& s : steps) {
            // The steps build on each other in one data file, so their order is part of the
            // expected figures. Action 0 stands for a step that stores only a price.
            if (s.action != 0)
                data.AddInvestmentTrans(account, QString(), inv, s.action, s.dividend, s.shares, s.price, s.commission,
                                        s.total, day, 0);
            // Date literals in the SQL are month first, so this is 1 March, the same day as the
            // transactions. The price goes straight into the table, without a dialog.
            if (s.newPrice != 0)
                cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #03/01/2024#, %2)")
                                       .arg(inv)
                                       .arg(s.newPrice));
            p.LoadlvInvestment();
            // The figures are checked twice on purpose: the fixed ones would reveal a mistake made
            // alike by the pane and by sqlFigures(), while the SQL sums tie the row to what is
            // really stored.
            QCOMPARE(figures(p.lvInvest, "Acme"), s.expected);
            QCOMPARE(figures(p.lvInvest, "Acme"), sqlFigures(inv));
        }
        // An older date with a higher price is not the last price.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #02/01/2024#, 99)").arg(inv));
        p.LoadlvInvestment();
        QCOMPARE(figures(p.lvInvest, "Acme").value(0), QStringLiteral("7.0000"));
    }

    void transactionsList() {
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        const int open = cvtest::rows::account("Open");
        const int closed = cvtest::rows::account("Shut", 0, 140, true);
        const int a = cvtest::rows::payee("Alpha", true, "ALP");
        const int b = cvtest::rows::payee("Beta", true, "BET");
        using cvtest::rows::Txn;
        const QDate d(2024, 1, 10);
        // The three rows cover the three states behind the colours: neither flag set is uncleared,
        // bankChk alone is cleared, and bankChk with bankRec gets the normal text colour. Action 9
        // is none of the actions 1 to 6 used in valuationSteps().
        const int buy = cvtest::rows::txn(Txn{.account = open, .amount = -250, .date = d, .payee = a, .action = 1, .shares = 10});
        const int sell = cvtest::rows::txn(Txn{.account = open, .amount = 300, .date = d.addDays(1), .bankChk = 1, .payee = a,
                                               .action = 2, .shares = 5});
        const int odd = cvtest::rows::txn(Txn{.account = open, .amount = 5, .date = d.addDays(2), .bankChk = 1, .bankRec = 1,
                                              .payee = b, .action = 9});
        cvtest::rows::txn(Txn{.account = closed, .amount = -1, .date = d, .payee = b, .action = 1, .shares = 1});
        // A row with Null figures is shown with empty cells, and the load goes on.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET Shares = Null, Price = Null WHERE TransactionID = %1").arg(odd));
        // These are OLE colours, with red in the lowest byte, so 0x0000FF is red and not blue. The
        // expected values below go through oleColour() for the same reason.
        mod::UnclearedColour = 0x0000FF;  // red
        mod::ClearedColour = 0x008000;    // green
        // Closes every dialog as soon as it opens. Without it the new transaction dialog in the
        // filter loop would wait for a user.
        setModalHook([](QDialog& d) { d.reject(); });

        InvestPane& p = pane();
        p.InvestmentShow();
        p.selectTab(2);
        ListView* lv = p.lvInvestTrans;
        // Four transactions are stored, but the one in the closed account is left out while
        // ShowClosedAccounts is false.
        QCOMPARE(lv->count(), 3);
        QCOMPARE(p.cmdNewInvest->property("Tag").toString(), QStringLiteral("1"));
        QCOMPARE(p.cmdAddInvestTrans->text(), QStringLiteral("Investment Filter..."));
        QCOMPARE(p.lblInvestiFilter->text(), QStringLiteral("No"));
        QCOMPARE(p.lblInvestiFilter->toolTip(), QStringLiteral("Show All"));
        QCOMPARE(m_host->history.last(), QStringLiteral("InvestmentTransShow"));
        // Finds a row by its key, the transaction id followed by an asterisk, so the checks do not
        // depend on the sort order. It searches anew at each call because LoadlvInvestmentTrans()
        // refills the list, and an item kept from before could be stale.
        auto row = [&](int id) { return lv->findKey(QString::number(id) + "*"); };
        QCOMPARE(row(buy)->subItem(3), QStringLiteral("Buy"));
        // The total is shown without its sign: the buy is stored as -250 and the sale as +300, yet
        // both cells are positive.
        QCOMPARE(row(buy)->subItem(8), QStringLiteral("250.0000"));
        QCOMPARE(row(sell)->subItem(8), QStringLiteral("300.0000"));
        // The name of the action is empty because 9 has none; cells 5 and 6 are empty because
        // Shares and Price were set to Null above.
        QCOMPARE(row(odd)->subItem(3), QString());
        QCOMPARE(row(odd)->subItem(5), QString());
        QCOMPARE(row(odd)->subItem(6), QString());
        // Colours after the sort, in every cell.
        const QColor plain = p.palette().color(QPalette::Active, QPalette::WindowText);
        const struct { int id; QColor colour; } colours[] = {
            {buy, oleColour(0x0000FF)}, {sell, oleColour(0x008000)}, {odd, plain}};
        for (const auto& c : colours) {
            QCOMPARE(row(c.id)->foreColor(), c.colour);
            // foreColor() covers the first column only, so the remaining cells are checked one by
            // one, from 1 to the last column.
            for (int k = 1; k < lv->columnCount(); ++k) QCOMPARE(row(c.id)->subItemForeColor(k), c.colour);
        }
        // Sorted by the first column ascending before any header click.
        QCOMPARE(SortHeaderMark(*lv, 0), QStringLiteral("DOWN"));

        // Closed accounts follow the option.
        mod::ShowClosedAccounts = true;
        p.LoadlvInvestmentTrans();
        QCOMPARE(lv->count(), 4);

        // Filters: "Yes" with the names and/or "Action", cut at 40 characters.
        struct Filter {
            QString investments, actions, tip;
        };
        const QString longName = QStringLiteral("An investment with a rather long name indeed");
        const int c = cvtest::rows::payee(longName, true, "LNG");
        // The tip joins the names with commas and adds "Action..." for an action filter, whatever
        // the action is. The long name has 44 characters, so its tip is "An investment with a
        // rather long name in...". With both filters empty the tip returns to "Show All".
        const Filter filters[] = {
            {"", "2", "Action..."},
            {QStringLiteral("%1,%2").arg(a).arg(b), "2", "Alpha, Beta + Action..."},
            {QString::number(c), "", longName.left(40) + "..."},
            {"", "", "Show All"},
        };
        for (const Filter& f : filters) {
            // Stands in for the user filling in the filter dialog. The case is captured by value
            // because the host keeps the function after this round of the loop has ended.
            m_host->filterDialog = [f](ReportFilters& s) {
                s.FilterInvestment = f.investments;
                s.FilterInvestmentAction = f.actions;
            };
            // Going back to the first tab sets the Tag to 0 again. Otherwise the first click below
            // would already open the filter instead of switching tabs.
            p.selectTab(1);
            p.cmdAddInvestTransClick(); // Tag 0: the transactions tab, then a new transaction
            p.cmdAddInvestTransClick(); // Tag 1: the filter
            QCOMPARE(p.selectedTab(), 2);
            QCOMPARE(p.lblInvestiFilter->toolTip(), f.tip);
            QCOMPARE(p.lblInvestiFilter->text(), f.tip == "Show All" ? QStringLiteral("No") : QStringLiteral("Yes"));
            QVERIFY(m_host->calls.contains("filter INVESTMENT"));
            QVERIFY(m_host->calls.contains("enableRemoveFilters"));
        }
        // The filter narrows the list: Alpha's sells only.
        m_host->filters.FilterInvestment = QString::number(a);
        // Alpha has a buy (action 1) and a sale (action 2), and Beta's rows fall to the investment
        // filter, so the sale is the single row left.
        m_host->filters.FilterInvestmentAction = "2";
        p.LoadlvInvestmentTrans();
        QCOMPARE(lv->count(), 1);
        QVERIFY(row(sell));
        // A filter list from outside that is no id list is refused, not run.
        cvtest::ScriptedMessages script;
        m_host->filters.FilterInvestment = QStringLiteral("1) OR (1=1");
        p.LoadlvInvestmentTrans();
        // The refused load leaves an empty list, not the row of the previous filter. It shows one
        // message and still brings the busy counter back to 0.
        QCOMPARE(lv->count(), 0);
        QCOMPARE(script.count(), 1);
        QCOMPARE(m_host->busyDepth, 0);
    }

    // On first use (no widths kept) the transactions list fits the pane:
    // no horizontal scroll bar, however many rows it shows.
    void transactionsListFitsOnFirstUse() {
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        const int acc = cvtest::rows::account("Broker");
        const int inv = cvtest::rows::payee("Alpha", true, "ALP");
        for (int i = 0; i < 40; ++i)
            cvtest::rows::txn(cvtest::rows::Txn{.account = acc, .amount = -10.0 - i, .date = QDate(2024, 1, 1).addDays(i),
                                                .payee = inv, .action = 1, .shares = 1});
        InvestPane& p = pane();
        p.InvestmentShow();
        p.selectTab(2);
        QCoreApplication::processEvents();
        ListView* lv = p.lvInvestTrans;
        QCOMPARE(lv->count(), 40);
        // The vertical bar must be there first, because it takes width from the viewport. Columns
        // fitted to the full width of the list would then bring up the horizontal bar.
        QTRY_VERIFY(lv->verticalScrollBar()->isVisible());
        QVERIFY(!lv->horizontalScrollBar()->isVisible());
        QVERIFY(lv->header()->length() <= lv->viewport()->width());
    }

    void columnClicksSortAndFlip() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        InvestPane& p = pane();
        p.InvestmentShow();
        // The signal is emitted directly in place of a mouse click. column() counts from 1 and
        // siICol from 0, so column 7 is stored as 6. The first click sorts from high to low, which
        // puts the total of 318 above the total of 0; the second click on the same column reverses
        // that.
        emit p.lvInvest->columnClick(p.lvInvest->column(7)); // Total
        QCOMPARE(int(m_host->sort.siICol), 6);
        QVERIFY(m_host->sort.sbIOrder);
        QCOMPARE(SortHeaderMark(*p.lvInvest, 6), QStringLiteral("UP"));
        QCOMPARE(p.lvInvest->item(1)->text(), QStringLiteral("British Telecom"));
        emit p.lvInvest->columnClick(p.lvInvest->column(7));
        QVERIFY(!m_host->sort.sbIOrder);
        QCOMPARE(p.lvInvest->item(1)->text(), QStringLiteral("Microsoft"));
    }

    // Delete asks, deletes what is not in use and keeps what is (with its prices).
    void deleteHoldings() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        const int unused = cvtest::rows::payee("Unused", true, "UNU");
        // The new holding has a price but no transaction. A price alone does not count as use, so
        // the holding can be deleted, and its price has to go with it.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #01/01/2024#, 2)").arg(unused));
        InvestPane& p = pane();
        p.InvestmentShow();
        // Clears any selection made while loading, so that exactly the two rows ticked off by name
        // below are selected and the question speaks of 2 items.
        p.lvInvest->clearSelection();
        for (const char* name : {"British Telecom", "Unused"})
            for (int i = 1; i <= p.lvInvest->count(); ++i)
                if (p.lvInvest->item(i)->text() == QLatin1String(name)) p.lvInvest->item(i)->setSelected(true);
        cvtest::ScriptedMessages script;
        script.answer(vbYes);
        p.InvestDelete();
        QCOMPARE(script.last().title, QStringLiteral("Delete Items?"));
        QVERIFY(script.last().text.startsWith("Do you wish to delete these 2 items?"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblPayees WHERE PayeeID = %1").arg(unused)), 0.0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(unused)), 0.0);
        // PayeeID 13 is British Telecom, which has transactions. It was selected and confirmed
        // like the other one, but it stays, and so does its price.
        QCOMPARE(number("SELECT COUNT(*) FROM tblPayees WHERE PayeeID = 13"), 1.0);
        QCOMPARE(number("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = 13"), 1.0);
        QVERIFY(m_host->calls.contains("Please wait deleting records..."));
        QVERIFY(m_host->calls.contains("hideProgress"));
        QCOMPARE(p.lvInvest->count(), 2);
        // An empty list asks the single question; Yes deletes nothing.
        p.selectTab(2);
        m_host->filters.FilterInvestment = "12";
        p.LoadlvInvestmentTrans();
        QCOMPARE(p.lvInvestTrans->count(), 0);
        script.answer(vbYes);
        p.InvestTransDelete();
        QCOMPARE(script.last().title, QStringLiteral("Delete Item?"));
    }

    // Every listed holding is downloaded in list order; a failure that ends
    // an update stops the run without the completion message.
    void downloadAll() {
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        cvtest::LocalQuoteServer server;
        pointSource(2, server.base() + "/q?s=STOCK");
        const int a = cvtest::rows::payee("A one", true, "AAA");
        const int b = cvtest::rows::payee("B two", true, "BBB");
        const int c = cvtest::rows::payee("C three", true, "CCC");
        // A reply holds the quoted symbol, the price and the quoted date. These three fields are
        // enough for the pane's update.
        server.set("/q?s=AAA", "\"AAA\",10.5,\"1/2/2024\"");
        server.set("/q?s=BBB", "\"BBB\",20.25,\"1/2/2024\"");
        server.set("/q?s=CCC", "\"CCC\",30,\"1/2/2024\"");
        InvestPane& p = pane();
        p.InvestmentShow();
        cvtest::ScriptedMessages script;
        p.InvestmentDownload();
        QCOMPARE(server.requests(), (QStringList{"/q?s=AAA", "/q?s=BBB", "/q?s=CCC"}));
        QCOMPARE(script.last().text, QStringLiteral("Downloading latest stock prices now complete"));
        QCOMPARE(figures(p.lvInvest, "B two").value(0), QStringLiteral("20.2500"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(c)), 1.0);

        // B vanished after the list was loaded: its update fails, C is not asked.
        server.clearRequests();
        script.clear();
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblPayees WHERE PayeeID = %1").arg(b));
        p.InvestmentDownload();
        // The run follows the list as it was loaded, in which B still stands. A is asked again,
        // the update of B ends the run before any request, and C is never reached.
        QCOMPARE(server.requests(), QStringList{"/q?s=AAA"});
        for (const auto& box : script.boxes())
            QVERIFY(box.text != QLatin1String("Downloading latest stock prices now complete"));
        QCOMPARE(p.lvInvest->count(), 2); // shown again
        Q_UNUSED(a);
    }

    // Offline or refused: the first failure is told, naming the investment,
    // the run stops, no price is stored and completion is never claimed.
    void downloadThatFailsSaysSo_data() {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("server refuses") << true;
        QTest::newRow("no server") << false;
    }
    void downloadThatFailsSaysSo() {
        QFETCH(bool, refuse);
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        // The server is started in both cases. With "no server" the source points elsewhere, and
        // the empty request list below shows that nothing was sent here by mistake.
        cvtest::LocalQuoteServer server;
        pointSource(2, (refuse ? server.base() : cvtest::absentServerBase()) + "/q?s=STOCK");
        server.set("/q?s=AAA", "busy", 503);
        cvtest::rows::payee("A one", true, "AAA");
        cvtest::rows::payee("B two", true, "BBB");
        InvestPane& p = pane();
        p.InvestmentShow();
        cvtest::ScriptedMessages script;
        p.InvestmentDownload();
        // Two holdings are listed but one message appears, since the run stops at the first
        // failure. For the same reason no reply is set up for BBB.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Download Warning"));
        QCOMPARE(script.last().text,
                 QStringLiteral("Could not connect to website\n\nThe price of A one (AAA) could not be downloaded."));
        QCOMPARE(server.requests(), refuse ? QStringList{"/q?s=AAA"} : QStringList{});
        QCOMPARE(number("SELECT COUNT(*) FROM tblHistory"), 0.0);
    }

    // The buttons dispatch on their Tag; the dialogs open over the pane.
    void buttonsOpenTheirDialogs() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        InvestPane& p = pane();
        p.InvestmentShow();
        QStringList opened;
        // Notes which dialog opened and in which mode, then rejects it so that the click handler
        // returns and the test can go on.
        setModalHook([&](QDialog& d) {
            opened << d.objectName() + " " + d.property("cvTag").toString();
            d.reject();
        });
        // Editing needs a selected holding. The same New button is then clicked on both tabs: with
        // Tag 0 it opens FrmInvest, and with Tag 1, after selectTab(2), it opens FrmInvestTrans.
        p.lvInvest->setSelectedItem(p.lvInvest->item(1));
        p.cmdNewInvestClick();
        p.cmdEditInvestClick();
        p.selectTab(2);
        p.cmdNewInvestClick();
        QCOMPARE(opened, (QStringList{"FrmInvest ADD", "FrmInvest EDIT", "FrmInvestTrans ADD"}));
        p.cmdInvestReport->click();
        QVERIFY(m_host->calls.contains("report 10"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it, or the program does not link.
QTEST_MAIN(TestInvestPane)
#include "test_investpane.moc"
