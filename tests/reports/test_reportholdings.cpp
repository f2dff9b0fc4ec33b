// With the Investment option a report run values every account's holdings:
// on a real data file with investments in accounts of three currencies
// (bought, sold and reinvested, priced, re-priced and unpriced, in cleared,
// reconciled and closed accounts), each currency's opening balance holds
// exactly what the one-account query (GetInvestmentBalanceByAccount) gives
// for its accounts, under every status, with closed accounts shown or
// hidden and with an account filter. A run reads the holdings of all
// accounts in one query, Account Summary included: counted among every
// statement the engine prepares during the run, whoever sends it.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::txn;

namespace {
constexpr int kUSD = 140, kGBP = 17, kEUR = 43;

// No rate is asked for while "Use Default Currency" is ticked.
class NoRates : public cv::IRateSource {
public:
    bool rate(const QString&, const QString&, double&) override { return false; }
};

// The statements of a run that read holdings: the runner's own query of
// every account's and the one-account query alike.
int holdingsQueries(const QStringList& queries) {
    int n = 0;
    for (const QString& sql : queries)
        n += sql.contains(QLatin1String("P.Investment = 1")) && sql.contains(QLatin1String("-1 * Shares")) ? 1 : 0;
    return n;
}
} // namespace

class TestReportHoldings : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    int euroBroker = 0, euroDepot = 0, dollarBroker = 0, poundBroker = 0, closedBroker = 0, cash = 0;

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        cv::registerReportGenerators();
        const int cat = int(m_file->number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
        euroBroker = cvtest::rows::account(QStringLiteral("Euro broker"), 100, kEUR);
        euroDepot = cvtest::rows::account(QStringLiteral("Euro depot"), 25.5, kEUR);
        dollarBroker = cvtest::rows::account(QStringLiteral("Dollar broker"), 300, kUSD);
        poundBroker = cvtest::rows::account(QStringLiteral("Pound broker"), 10, kGBP);
        closedBroker = cvtest::rows::account(QStringLiteral("Closed broker"), 1000, kUSD, true);
        cash = cvtest::rows::account(QStringLiteral("Cash"), 40, kEUR);
        const int fund = cvtest::rows::payee(QStringLiteral("World fund"), true, QStringLiteral("WLD"));
        const int shares = cvtest::rows::payee(QStringLiteral("Acme shares"), true, QStringLiteral("ACM"), kEUR, kEUR);
        const int unpriced = cvtest::rows::payee(QStringLiteral("Unpriced"), true, QStringLiteral("UNP"));
        const int shop = cvtest::rows::payee(QStringLiteral("Shop"));
        // Prices: the newest counts; two on one day, the later row.
        const struct {
            int payee;
            const char* dayAndPrice;
        } prices[] = {{fund, "#01/05/2024#, 10.25"}, {fund, "#03/01/2024#, 11.75"}, {shares, "#02/01/2024#, 3.1"},
                      {shares, "#02/01/2024#, 3.3"}};
        for (const auto& p : prices)
            cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, %2)")
                                   .arg(p.payee)
                                   .arg(QLatin1String(p.dayAndPrice)));
        const QDate d(2024, 2, 10);
        // {account, amount, date, cleared, reconciled, split parent, category, payee, payment, text, action, shares}
        txn({euroBroker, -100, d, 0, 0, 0, cat, fund, 1, "buy", 1, 10});
        txn({euroBroker, 30, d.addDays(1), 1, 0, 0, cat, fund, 1, "sell", 2, 2.5});
        txn({euroBroker, 0, d.addDays(2), 1, 1, 0, cat, fund, 1, "reinvest", 6, 0.75});
        txn({euroBroker, -33, d.addDays(3), 0, 0, 0, cat, shares, 1, "buy", 1, 7});
        txn({euroDepot, -62, d, 1, 1, 0, cat, shares, 1, "buy", 1, 20});
        txn({euroDepot, -5, d, 0, 0, 0, cat, unpriced, 1, "buy", 1, 4});
        txn({dollarBroker, -205, d, 1, 0, 0, cat, fund, 1, "buy", 1, 17.125});
        txn({dollarBroker, 4, d.addDays(5), 0, 0, 0, cat, fund, 1, "dividend", 3, 0});
        txn({poundBroker, -31, d, 0, 0, 0, cat, shares, 1, "buy", 1, 9.5});
        txn({poundBroker, 12, d.addDays(4), 1, 1, 0, cat, shares, 1, "sell", 2, 3});
        txn({closedBroker, -90, d, 0, 0, 0, cat, fund, 1, "buy", 1, 8});
        txn({cash, -12, d, 0, 0, 0, cat, shop, 1, "lunch"});
    }
    void cleanupTestCase() {
        cv::db::setStatementObserver({});
        m_file.reset();
        cv::clearTestLocale();
    }

    void eachCurrencyHoldsTheOneAccountQueriesHoldings_data() {
        QTest::addColumn<bool>("uncleared");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("reconciled");
        QTest::addColumn<bool>("showClosed");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("every status, closed hidden") << true << true << true << false << false;
        QTest::newRow("every status, closed shown") << true << true << true << true << false;
        QTest::newRow("uncleared only") << true << false << false << true << false;
        QTest::newRow("cleared only") << false << true << false << false << false;
        QTest::newRow("reconciled only") << false << false << true << true << false;
        QTest::newRow("not reconciled") << true << true << false << true << false;
        QTest::newRow("two accounts") << true << true << true << true << true;
    }
    void eachCurrencyHoldsTheOneAccountQueriesHoldings() {
        QFETCH(bool, uncleared);
        QFETCH(bool, cleared);
        QFETCH(bool, reconciled);
        QFETCH(bool, showClosed);
        QFETCH(bool, filtered);
        cv::ReportFilters filters;
        if (filtered) filters.FilterAccount = QStringLiteral("%1,%2").arg(euroDepot).arg(closedBroker);
        cv::ReportInputs in;
        in.ticks = {uncleared, cleared, reconciled};
        in.showClosedAccounts = showClosed;
        in.includeInvestments = true;
        in.start = QDate(2024, 1, 1);
        in.end = QDate(2024, 12, 31);
        NoRates source;
        cv::ReportCurrency rates(QString(), source);
        QStringList queries;
        cv::db::setStatementObserver([&queries](const QString& sql) { queries << sql; });
        const cv::ReportContext ctx = cv::BuildReportContext(1, filters, in, rates);
        cv::db::setStatementObserver({});
        QCOMPARE(holdingsQueries(queries), 1);

        cv::clsCorvanta data;
        int withHoldings = 0;
        for (int i = 1; i <= ctx.currencyCount(); ++i) {
            const QString ids = ctx.cAccount[size_t(i)];
            QVERIFY2(!ids.isEmpty(), qPrintable(ctx.cCurrency[size_t(i)]));
            double opening = 0, holdings = 0;
            for (const QString& id : ids.split(QLatin1Char(','))) {
                opening += cvtest::rows::number(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = ")
                                                + id);
                const double one = data.GetInvestmentBalanceByAccount(id.toInt(), ctx.lBalSQL, ctx.lCloseSQL, true);
                holdings += one;
                withHoldings += one != 0 ? 1 : 0;
            }
            QCOMPARE(ctx.cOBalance[size_t(i)], opening + holdings);
        }
        QVERIFY(withHoldings >= 1);
    }

    // Every value the runner hands Account Summary's balances: with the
    // option on, each account's balance grows by what the one-account query
    // gives, and the run reads the holdings once.
    void accountSummaryReadsTheHoldingsOnce() {
        cvtest::ScriptedMessages boxes;
        cv::ReportInputs in;
        in.showClosedAccounts = true;
        in.start = QDate(2024, 1, 1);
        in.end = QDate(2024, 12, 31);
        auto balances = [&](bool investments, int* holdingsRead) {
            in.includeInvestments = investments;
            cv::ReportFilters filters;
            cv::ReportTable table(filters.ReportTotalRows);
            QStringList queries;
            cv::db::setStatementObserver([&queries](const QString& sql) { queries << sql; });
            const cv::ReportRunResult r = cv::RunReport(1, filters, in, table);
            cv::db::setStatementObserver({});
            *holdingsRead = holdingsQueries(queries);
            QHash<int, double> out;
            if (!r.ok) return out;
            for (int i = 0; i < table.dataRowCount(); ++i) out[table.row(i).id().toInt()] = table.row(i).number(3);
            return out;
        };
        int readWithout = -1, readWith = -1;
        const QHash<int, double> without = balances(false, &readWithout);
        const QHash<int, double> with = balances(true, &readWith);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(readWithout, 0);
        QCOMPARE(readWith, 1);
        QCOMPARE(with.size(), 6);
        cv::clsCorvanta data;
        const cv::ReportConditions c = cv::BuildReportConditions(cv::ReportFilters(), in, 1);
        for (const int account : {euroBroker, euroDepot, dollarBroker, poundBroker, closedBroker, cash}) {
            const double holdings = data.GetInvestmentBalanceByAccount(account, c.lBalSQL, c.lCloseSQL, true);
            QVERIFY2(qAbs(with.value(account) - without.value(account) - holdings) < 1e-9,
                     qPrintable(QString::number(account)));
        }
        QVERIFY(with.value(euroBroker) != without.value(euroBroker));
    }
};

QTEST_MAIN(TestReportHoldings)
#include "test_reportholdings.moc"
