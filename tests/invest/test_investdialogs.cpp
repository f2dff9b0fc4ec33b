// The investment transaction dialog, the investment editor with its price
// download and the price history, on a real data file, with quotes from a
// server on 127.0.0.1.
#include <QtTest>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "invest/FrmHistory.h"
#include "invest/FrmInvest.h"
#include "invest/FrmInvestTrans.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/UrlDownload.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/RefDataTesting.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;
using cvtest::rows::number;

namespace {

// The expected texts in these tests, such as "52.0000" and "9.8720", need a decimal point and four
// decimals, so the locale, both separators and the decimals are pinned. clearTestLocale in cleanup
// takes back the locale alone; the mod values stay until the next init sets them again.
void useEnglish() {
    setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    mod::DecimalSeparator = QStringLiteral(".");
    mod::ThousandSeparator = QStringLiteral(",");
    mod::InvestmentDecimals = 4;
}

// Rewrites the URL of an existing tblStockData row. The tests use row 2 for share quotes and row 1
// for currency rates. An id without a row changes nothing and raises no error here, so the
// download would then go to whatever URL was there before.
void pointSource(int id, const QString& url) {
    cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = %1 WHERE DataID = %2").arg(db::quoteText(url)).arg(id));
}

// Shows a dialog without a modal loop and lets its Activate run.
void open(QDialog& d) {
    // show() returns at once, unlike exec(), so the test keeps control. The second pass handles
    // events that were queued while the first one ran. Ids and the Add or Edit tag must be set
    // before this call, because the dialog loads its row while it opens.
    d.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Looks an entry up by the id stored with it, since the row position depends on how the combo was
// filled. A missing id gives -1, and setCurrentIndex(-1) then clears the selection instead of
// failing, so the mistake only shows at a later check.
int comboIndex(const QComboBox* c, int data) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() == data) return i;
    return -1;
}

QString today4() { return store::dateText(today()); }

} // namespace

// QtTest calls init and cleanup around each test function and each of its data rows. Every run
// therefore gets its own data file fixture, and row counts such as "0 transactions" hold whatever
// ran before.
class TestInvestDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

private slots:
    void init() {
        useEnglish();
        setDownloadTimeout(5000);
        mod::DefaultTransactionStatus = 0;
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanup() {
        // The hook set in saveFailuresKeepTheEditorOpen captures a local list by reference.
        // Cleanup also runs after a failed check, so the hook is dropped here before another test
        // could call it with that list gone.
        setModalHook({});
        m_file.reset();
        clearTestLocale();
    }

    // Each row gives an action id, the four typed values, the expected total and which boxes the
    // action leaves enabled. The digits of "enabled" follow the order of the boxes array in
    // calculateTotal, so both must change together.
    void calculateTotal_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dividend");
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("enabled"); // dividend, shares, price, commission, total
        // A purchase adds the commission to the cost, 10 × 5 + 2 = 52, while the sale below takes
        // it off the proceeds, 10 × 5 - 2 = 48.
        QTest::newRow("buy") << 1 << "" << "10" << "5" << "2" << "52.0000" << "01111";
        QTest::newRow("sell") << 2 << "" << "10" << "5" << "2" << "48.0000" << "01111";
        QTest::newRow("dividend") << 3 << "30" << "" << "" << "1" << "29.0000" << "10011";
        // What is left of the dividend after buying shares with it: 60 - 10 × 5 - 2 = 8.
        QTest::newRow("reinvest") << 4 << "60" << "10" << "5" << "2" << "8.0000" << "11111";
        // Moving shares in or out involves no money: only the shares box is enabled and the total
        // is 0. The price of 5 and the commission of 2 are given here but never typed, because
        // their boxes are disabled.
        QTest::newRow("add shares") << 5 << "" << "10" << "5" << "2" << "0.0000" << "01000";
        QTest::newRow("remove shares") << 6 << "" << "10" << "5" << "2" << "0.0000" << "01000";
        // An empty dividend counts as 0, so the total is 0 - 1 = -1. CalculateTotal shows the
        // negative figure as it is; refusing it is left to Save, which saveRules checks.
        QTest::newRow("dividend without dividend") << 3 << "" << "" << "" << "1" << "-1.0000" << "10011";
    }
    void calculateTotal() {
        QFETCH(int, action);
        QFETCH(QString, dividend);
        QFETCH(QString, shares);
        QFETCH(QString, price);
        QFETCH(QString, commission);
        QFETCH(QString, total);
        QFETCH(QString, enabled);
        cvtest::rows::account("Broker");
        cvtest::rows::payee("Acme", true, "ACM");
        FrmInvestTrans d;
        open(d);
        // One account and one investment: both preselected, "Buy" too.
        QCOMPARE(d.cmbAccount->currentIndex(), 0);
        QCOMPARE(d.cmbInvestment->currentIndex(), 0);
        QCOMPARE(d.cmbAction->currentText(), QStringLiteral("Buy"));
        // The action has to be chosen before any value is typed, because it decides which boxes
        // are enabled.
        d.cmbAction->setCurrentIndex(comboIndex(d.cmbAction, action));
        // Five boxes but four values: the total comes last and is calculated, so it is checked and
        // never typed.
        FigureEdit* boxes[] = {d.txtDividend, d.txtShares, d.txtPrice, d.txtCommission, d.txtTotal};
        const QString values[] = {dividend, shares, price, commission};
        for (int i = 0; i < 4; ++i)
            if (boxes[i]->isEnabled()) boxes[i]->setText(values[i]);
        for (int i = 0; i < 5; ++i) QCOMPARE(boxes[i]->isEnabled(), enabled.at(i) == QLatin1Char('1'));
        // Called directly, so the result does not depend on whether setText has already triggered
        // a calculation.
        d.CalculateTotal();
        QCOMPARE(d.txtTotal->text(), total);
    }

    // Three dialogs in a row: one whose saves are both refused, one that stores a purchase, and
    // one that edits that purchase. The id is handed from the second to the third, so the order of
    // the blocks matters.
    void saveRules() {
        const int account = cvtest::rows::account("Broker", 0, 17);
        const int shut = cvtest::rows::account("Shut", 0, 140, true);
        const int inv = cvtest::rows::payee("Acme", true, "ACM", 17, 17);
        cvtest::ScriptedMessages script;
        const double before = number("SELECT COUNT(*) FROM tblTransactions");
        {
            // A dividend of 0 with a commission: a negative total is refused.
            FrmInvestTrans d;
            open(d);
            d.cmbAccount->setCurrentIndex(comboIndex(d.cmbAccount, account));
            d.cmbInvestment->setCurrentIndex(comboIndex(d.cmbInvestment, inv));
            d.cmbAction->setCurrentIndex(comboIndex(d.cmbAction, 3));
            d.txtCommission->setText("1");
            // The dividend box is left empty, so the total becomes 0 - 1 = -1 and Save has a
            // negative total to refuse.
            d.CalculateTotal();
            QVERIFY(!d.Save());
            QCOMPARE(script.last().text, QStringLiteral("Total can not be negative."));
            QCOMPARE(script.last().title, QStringLiteral("Save Warning"));
            // A closed account is refused.
            d.cmbAccount->setCurrentIndex(comboIndex(d.cmbAccount, shut));
            d.cmbAction->setCurrentIndex(comboIndex(d.cmbAction, 1));
            QVERIFY(!d.Save());
            QCOMPARE(script.last().text, QStringLiteral("This Account is closed, investments cannot be added"));
            // Both refusals must leave the dialog open for correction and write nothing, so the
            // row count is compared once after the two of them.
            QVERIFY(d.isVisible());
            QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions"), before);
            QCOMPARE(d.lblCurrInvest->text(), QStringLiteral("GBP"));
        }
        int id = 0;
        {
            FrmInvestTrans d;
            open(d);
            d.cmbAccount->setCurrentIndex(comboIndex(d.cmbAccount, account));
            d.cmbInvestment->setCurrentIndex(comboIndex(d.cmbInvestment, inv));
            // No action is chosen here: the dialog starts on "Buy", as calculateTotal checks.
            d.txtShares->setText("10");
            d.txtPrice->setText("5");
            d.txtCommission->setText("2");
            d.CalculateTotal();
            d.opPayment[2]->setChecked(true);
            QVERIFY(d.Save());
            QVERIFY(!d.isVisible());
            id = int(cvtest::rows::lastId("tblTransactions", "TransactionID"));
            // Money spent is stored as a negative amount: 10 × 5 + 2 = 52 becomes -52. The third
            // option button is the one that sets BankRec.
            QCOMPARE(number(QStringLiteral("SELECT Amount FROM tblTransactions WHERE TransactionID = %1").arg(id)), -52.0);
            QCOMPARE(number(QStringLiteral("SELECT BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id)), 1.0);
        }
        {
            // Edited: shown without sign and reconciled; saved "Cleared" and unchanged.
            FrmInvestTrans d;
            // The tag and the id go in before open, since the dialog reads them to load the row.
            d.setTag(DialogMode::Edit);
            d.mInvestTransID = id;
            open(d);
            QCOMPARE(d.txtTotal->text(), QStringLiteral("52.0000"));
            QVERIFY(d.opPayment[2]->isChecked());
            QVERIFY(d.cmdDelete->isEnabled());
            QVERIFY(!d.txtDividend->isEnabled());
            d.opPayment[1]->setChecked(true);
            QVERIFY(d.Save());
            // The box showed 52.0000 without a sign, so saving has to put the minus back.
            // Otherwise merely opening and saving a purchase would turn it into income.
            QCOMPARE(number(QStringLiteral("SELECT Amount FROM tblTransactions WHERE TransactionID = %1").arg(id)), -52.0);
            // Packs two flags into one number: 1 means BankChk set and BankRec cleared, 10 would
            // mean still reconciled only, and 11 both at once.
            QCOMPARE(number(QStringLiteral("SELECT BankChk + 10 * BankRec FROM tblTransactions WHERE TransactionID = %1").arg(id)), 1.0);
            // One row more than at the start shows that the edit updated the stored purchase and
            // did not add a second one.
            QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions"), before + 1);
        }
    }

    // An edit with no row to show (none chosen, or one that is gone) is no
    // new entry: the user is told and the dialog closes before a Save or a
    // Delete can act.
    void anEditWithoutItsRowSaysSoAndChangesNothing_data() {
        // "holding" picks the dialog: true edits an investment in tblPayees with FrmInvest, false
        // a transaction with FrmInvestTrans. "gone" picks the id: true an id that no row has,
        // false the 0 that stands for no choice.
        QTest::addColumn<bool>("holding");
        QTest::addColumn<bool>("gone");
        QTest::newRow("investment, none chosen") << true << false;
        QTest::newRow("investment, gone") << true << true;
        QTest::newRow("transaction, none chosen") << false << false;
        QTest::newRow("transaction, gone") << false << true;
    }
    void anEditWithoutItsRowSaysSoAndChangesNothing() {
        QFETCH(bool, holding);
        QFETCH(bool, gone);
        const int account = cvtest::rows::account("Broker");
        const int inv = cvtest::rows::payee("Acme", true, "ACM");
        // A real transaction exists beside the investment, so a stray Delete would have something
        // to remove and the counts would show it. Its amount fits its figures: 4 shares × 10 with
        // no commission, stored as -40.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, "
                                          "PayeeID, AllocatedItem, Amount, Description, [Date], BankChk, BankRec, "
                                          "BankSch, [Action], Dividend, Shares, [Price], Commission) VALUES "
                                          "(%1, 0, 0, 0, %2, 0, -40, '', %3, 0, 0, 0, 1, 0, 4, 10, 0)")
                               .arg(account)
                               .arg(inv)
                               .arg(cvtest::rows::sqlDate(today())));
        const double payees = number("SELECT COUNT(*) FROM tblPayees");
        const double transactions = number("SELECT COUNT(*) FROM tblTransactions");
        // 100 past the newest id of the table the dialog edits, so no row can match it.
        const int goneId = int(cvtest::rows::lastId(holding ? "tblPayees" : "tblTransactions",
                                                    holding ? "PayeeID" : "TransactionID")) + 100;
        cvtest::ScriptedMessages script;
        // Held as the common base class, so the opening and all the checks below are the same for
        // both dialogs. The id and the tag are set on the concrete type first, before open loads
        // the row.
        std::unique_ptr<ModalDialog> d;
        if (holding) {
            auto* f = new FrmInvest;
            f->mInvestID = gone ? goneId : 0;
            f->setTag(DialogMode::Edit);
            d.reset(f);
        } else {
            auto* f = new FrmInvestTrans;
            f->mInvestTransID = gone ? goneId : 0;
            f->setTag(DialogMode::Edit);
            d.reset(f);
        }
        open(*d);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, holding ? QStringLiteral("Edit Investment") : QStringLiteral("Edit Transaction"));
        QVERIFY(script.last().text.contains("could not be found"));
        // Waits with the event loop running, because the dialog may close only after open has
        // returned.
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(number("SELECT COUNT(*) FROM tblPayees"), payees);
        QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions"), transactions);
    }

    void failedWriteKeepsTheDialogOpen() {
        const int account = cvtest::rows::account("Broker");
        const int inv = cvtest::rows::payee("Acme", true, "ACM");
        // The account and the investment are created first; from here on writes to tblTransactions
        // fail with a "disk refused" error.
        cvtest::refuseWrites("tblTransactions");
        cvtest::ScriptedMessages script;
        FrmInvestTrans d;
        open(d);
        d.cmbAccount->setCurrentIndex(comboIndex(d.cmbAccount, account));
        d.cmbInvestment->setCurrentIndex(comboIndex(d.cmbInvestment, inv));
        d.txtShares->setText("3");
        d.txtPrice->setText("4");
        d.CalculateTotal();
        QVERIFY(!d.Save());
        QVERIFY(d.isVisible());
        QVERIFY(script.last().text.contains("disk refused"));
        // The input survives the failed write, so the user can try again: 3 × 4 = 12, with the
        // empty commission counting as 0.
        QCOMPARE(d.txtTotal->text(), QStringLiteral("12.0000"));
        QCOMPARE(number("SELECT COUNT(*) FROM tblTransactions"), 0.0);
    }

    // The data file starts without accounts, so the message comes while the dialog opens and
    // nothing needs to be clicked.
    void noAccountClosesTheDialog() {
        cvtest::ScriptedMessages script;
        FrmInvestTrans d;
        open(d);
        QCOMPARE(script.last().text, QStringLiteral("There are no Accounts set up. Please add an Account to start"));
        QTRY_VERIFY(!d.isVisible());
    }

    // Today's price: the quote × factor × rate, replacing a price of today.
    void downloadStoresTheConvertedPrice() {
        cvtest::LocalQuoteServer server;
        // The words STOCK and CURRENCY in the two URLs are placeholders: the dialog puts in the
        // symbol and the currency pair, which leads to the ACM and USDGBP addresses answered
        // below.
        pointSource(2, server.base() + "/stock?s=STOCK");
        pointSource(1, server.base() + "/fx?s=CURRENCY");
        server.set("/stock?s=ACM", "\"ACM\",1234,\"6/14/2024\"");
        server.set("/fx?s=USDGBP", "\"USDGBP=X\",0.8,\"6/14/2024\"");
        // Valued in GBP, quoted in USD hundredths.
        const int inv = cvtest::rows::payee("Acme", true, "ACM", 17, 140, 2, 0.01);
        // A price of 1 for today is already there, so the download has to replace it and not add a
        // second one for the same day.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, %2, 1)")
                               .arg(inv)
                               .arg(cvtest::rows::sqlDate(today())));
        cvtest::ScriptedMessages script;
        FrmInvest d;
        d.setTag(DialogMode::Edit);
        d.mInvestID = inv;
        open(d);
        QCOMPARE(d.txtConvert->text(), QStringLiteral("0.0100"));
        QCOMPARE(d.txtLastPrice->text(), QStringLiteral("1.0000"));
        d.Download();
        QCOMPARE(script.count(), 0);
        // 1234 hundredths × 0.01 = 12.34 USD, and 12.34 × 0.8 = 9.872 GBP, shown with four
        // decimals.
        QCOMPARE(d.txtLastPrice->text(), QStringLiteral("9.8720"));
        // The price is filed under today's date, not under the 6/14/2024 that came with the quote.
        QCOMPARE(d.txtLastDate->text(), today4());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(inv)), 1.0);
        QCOMPARE(number(QStringLiteral("SELECT Price FROM tblHistory WHERE PayeeID = %1").arg(inv)), 1234 * 0.01 * 0.8);

        // Without a rate nothing is shown or stored as the latest price.
        server.set("/fx?s=USDGBP", "\"USDGBP=X\",N/A,N/A");
        // The share quote itself still arrives and differs from before: 2000 × 0.01 = 20. The
        // unchanged 9.8720 below therefore shows that a price without its rate is dropped and not
        // stored unconverted.
        server.set("/stock?s=ACM", "\"ACM\",2000,\"6/15/2024\"");
        d.Download();
        QCOMPARE(script.last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(d.txtLastPrice->text(), QStringLiteral("9.8720"));
        QCOMPARE(number(QStringLiteral("SELECT Price FROM tblHistory WHERE PayeeID = %1").arg(inv)), 1234 * 0.01 * 0.8);

        // A single field: the symbol as typed is named.
        server.set("/stock?s=ACM", "ACM");
        // The quote for plain ACM is still found, while the message keeps the typed text. Of the
        // two spaces in "Symbol  ACM", one belongs to the message and one is the leading space
        // typed here.
        d.txtSymbol->setText(" ACM");
        d.Download();
        QCOMPARE(script.last().text, QStringLiteral("Invalid Symbol  ACM entered"));

        // The site refuses: the user is told, and the last price stays.
        server.set("/stock?s=ACM", "", 503);
        d.txtSymbol->setText("ACM");
        d.Download();
        QCOMPARE(script.last().text,
                 QStringLiteral("Could not connect to website\n\nThe price of ACM could not be downloaded."));
        QCOMPARE(script.last().title, QStringLiteral("Download Warning"));
        QCOMPARE(d.txtLastPrice->text(), QStringLiteral("9.8720"));
    }

    // A new investment: a downloaded price is shown, and kept when it is saved.
    void newInvestmentKeepsItsDownloadedPrice() {
        cvtest::LocalQuoteServer server;
        // Only the share source is set up. The investment is both valued and quoted in GBP, so
        // 12.5 is expected unchanged, without a rate.
        pointSource(2, server.base() + "/stock?s=STOCK");
        server.set("/stock?s=NEW", "\"NEW\",12.5,\"6/14/2024\"");
        // The account must exist before the editor opens, since a new investment takes its
        // currencies from it.
        cvtest::rows::account("Broker", 0, 17);
        FrmInvest d;
        d.setTag(DialogMode::Add);
        open(d);
        // The newest account's currency in both combos.
        QCOMPARE(comboCurrencyCode(d.cmbCurrency), QStringLiteral("GBP"));
        QCOMPARE(comboCurrencyCode(d.cmbCurrencyInvest), QStringLiteral("GBP"));
        d.cmbDataSource->setCurrentIndex(comboIndex(d.cmbDataSource, 2));
        d.txtSymbol->setText("NEW");
        d.txtInvestment->setText("Newco");
        d.Download();
        QCOMPARE(d.txtLastPrice->text(), QStringLiteral("12.5000"));
        // The investment has no row yet that a price could belong to, so the download only fills
        // the box. Save creates the investment, sets mInvestID and then the price can be found
        // under that id.
        QCOMPARE(number("SELECT COUNT(*) FROM tblHistory"), 0.0);
        QVERIFY(d.Save());
        QCOMPARE(number(QStringLiteral("SELECT Price FROM tblHistory WHERE PayeeID = %1").arg(d.mInvestID)), 12.5);
    }

    void saveFailuresKeepTheEditorOpen() {
        cvtest::rows::payee("Taken", true, "TKN");
        cvtest::ScriptedMessages script;
        QStringList opened;
        // Notes the name of any modal dialog and rejects it at once, so that one opened by mistake
        // is recorded and does not block the test.
        setModalHook([&](QDialog& dlg) {
            opened << dlg.objectName();
            dlg.reject();
        });
        FrmInvest d;
        d.setTag(DialogMode::Add);
        open(d);
        d.txtSymbol->setText("TK2");
        // Differs from "Taken" only in case, so the check for duplicates must ignore case. The
        // symbol is a different one, which leaves the name as the only clash.
        d.txtInvestment->setText("taken");
        QVERIFY(!d.Save());
        QCOMPARE(script.last().text, QStringLiteral("Investment already exists"));
        QVERIFY(d.isVisible());
        // A write that fails is reported; the history does not open.
        d.txtInvestment->setText("Other");
        cvtest::refuseWrites("tblPayees");
        // The history needs the id of a stored investment, so a new one is saved first. When that
        // write fails, the call must stop there: the id stays 0 and no dialog is opened.
        d.PriceHistory();
        QVERIFY(script.last().text.contains("disk refused"));
        QVERIFY(d.isVisible());
        QCOMPARE(d.mInvestID, 0);
        QVERIFY(opened.isEmpty());
        QCOMPARE(number("SELECT COUNT(*) FROM tblPayees WHERE Payee = 'Other'"), 0.0);
    }

    // A long history opens without a horizontal scroll bar: its two columns
    // share the list's width.
    void priceHistoryFitsOnFirstShow() {
        // Thirty prices on thirty different dates are more than the list can show at once. The
        // vertical scroll bar this brings takes some of the width, and the columns have to fit
        // into what remains.
        const int inv = cvtest::rows::payee("Acme", true, "ACM");
        for (int i = 1; i <= 30; ++i)
            cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #05/%2/2024#, %3)")
                                   .arg(inv)
                                   .arg(i)
                                   .arg(100 + i));
        cvtest::ScriptedMessages script;
        FrmHistory h;
        h.mInvestmentID = inv;
        open(h);
        ListView* lv = h.lvHistory;
        QCOMPARE(lv->count(), 30);
        // The bar may appear only after a later layout pass, so this waits for it; the width
        // checks below mean something only once it is there.
        QTRY_VERIFY(lv->verticalScrollBar()->isVisible());
        QVERIFY(!lv->horizontalScrollBar()->isVisible());
        // The viewport's width leaves out the vertical scroll bar, so columns sized to the whole
        // list would be too wide here. The next check allows the two columns to differ by up to 15
        // pixels.
        QVERIFY(lv->header()->length() <= lv->viewport()->width());
        QVERIFY(std::abs(lv->column(1)->width() - lv->column(2)->width()) <= 15);
    }

    void priceHistory() {
        const int inv = cvtest::rows::payee("Acme", true, "ACM");
        // Declared before the dialog, which is given their addresses, so they are destroyed after
        // it.
        QLineEdit lastPrice, lastDate;
        cvtest::ScriptedMessages script;
        FrmHistory h;
        h.mInvestmentID = inv;
        h.setEditorBoxes(&lastPrice, &lastDate);
        open(h);
        QCOMPARE(h.lblInvestment->text(), QStringLiteral("Acme"));
        // Enters a price the way a user would. The result of Save is not looked at, so callers
        // check the rows or the messages afterwards.
        auto put = [&](const QDate& d, const QString& price) {
            h.dtStock->setDate(d);
            h.txtPrice->setText(price);
            h.Save();
        };
        const QDate d1(2024, 5, 1), d2(2024, 5, 2);
        put(d1, "10");
        put(d1, "11"); // same date: replaced
        QCOMPARE(h.lvHistory->count(), 1);
        put(d2, "12");
        QCOMPARE(lastPrice.text(), QStringLiteral("12.0000"));
        QCOMPARE(lastDate.text(), store::dateText(d2));
        // A picked row moved onto a date that has a price replaces that price.
        h.lvHistory->setSelectedItem(h.lvHistory->item(2)); // d1
        h.PickRow();
        QVERIFY(h.cmdDelete->isEnabled());
        QCOMPARE(h.txtPrice->text(), QStringLiteral("11.0000"));
        // Moves the 11 from the first date to the second, which holds 12. The 12 is replaced and
        // the first date keeps no row, so one price of 11 is left.
        h.dtStock->setDate(d2);
        h.Save();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(inv)), 1.0);
        QCOMPARE(number(QStringLiteral("SELECT Price FROM tblHistory WHERE PayeeID = %1").arg(inv)), 11.0);
        QCOMPARE(lastPrice.text(), QStringLiteral("11.0000"));
        // A price of 0 or none is refused.
        const int boxes = script.count();
        put(d1, "0");
        QCOMPARE(script.count(), boxes + 1);
        QCOMPARE(script.last().text, QStringLiteral("Please enter a valid value for Price"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE PayeeID = %1").arg(inv)), 1.0);
        // Delete removes the picked row at once; the editor keeps its boxes.
        h.lvHistory->setSelectedItem(h.lvHistory->item(1));
        h.PickRow();
        h.Delete();
        QCOMPARE(h.lvHistory->count(), 0);
        // Deleting the last price does not clear the editor's boxes: they still show 11.0000
        // although the history is empty.
        QCOMPARE(lastPrice.text(), QStringLiteral("11.0000"));
        QVERIFY(!h.cmdDelete->isEnabled());
    }
};

// Creates the QApplication that the widgets need and runs the test slots. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestInvestDialogs)
#include "test_investdialogs.moc"
