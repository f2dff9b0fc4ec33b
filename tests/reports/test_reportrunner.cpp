// Report runs on a real data file: the per-currency values a generator is
// handed (checked against plain SQL), conversion at a rate downloaded from a
// local quote server, the one box of a failed download, the payment filter
// of one run, search texts with quotes and wildcards, and the error road of a
// generator that fails.
#include <QtTest>

#include <map>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::Txn;
using cvtest::rows::txn;

namespace {
// Runs reports from end to end on a temporary data file and checks what the generator receives,
// what lands in the table and which message boxes appear. A small generator, byPayee, is
// registered in place of a real report; it keeps a copy of its context in g_seen and counts its
// calls in g_runs, and the tests read both after RunReport returns. Expected sums come from
// sqlSums, a separate query, so the report's own SQL is not checked against itself. The data is
// written once in initTestCase and shared, so a test that adds accounts or swaps global settings
// puts them back before its first check.
constexpr int kUSD = 140, kGBP = 17, kEUR = 43;
// Has to be the number that the name "spending by payee" resolves to: registration goes by that
// name, while runs and the clean-up use this number.
constexpr int kByPayee = 7; // the test generator stands in for "Spending by Payee"

// What the generator was handed in its last run.
cv::ReportContext g_seen;
// Set back to 0 before every test function and data row, so a value of 1 means one call in the
// current test.
int g_runs = 0;

// Spending by payee and currency: Records, Total (in report-currency terms)
// and Currency, then the per-currency or converted totals.
void byPayee(cv::ReportContext& ctx, cv::ReportTable& table) {
    // A copy, because the tests look at the context after the run has ended.
    g_seen = ctx;
    ++g_runs;
    // One summed value per currency: add() passes a list of one amount, and writeSummaryRows names
    // one column, 2, to hold it.
    cv::CurrencyTotals totals(ctx.cCurrency, 1);
    // AllocatedItem = 0 keeps split items out, or a split of -60 with items of -20 and -40 would
    // count as -120. The Exchange column read below is not in this select list; the query builder
    // supplies it.
    const QString sql = cv::reportMainQuery(
        ctx, QStringLiteral("PP.PayeeID, PP.Payee, Currency, Count(*) AS Records, Sum(T.Amount) AS Total"),
        QStringLiteral(" AND T.AllocatedItem = 0 "), QStringLiteral("PP.PayeeID, PP.Payee, Currency"),
        QStringLiteral("ORDER BY PP.Payee, Currency"));
    // Remembers whether a row came at all. Without one no total is written, and the table stays
    // empty, as onlyAClosedAccountLeavesNoCurrency expects.
    bool read = false;
    for (auto rs = cv::store::read(sql); !rs->Eof(); rs->MoveNext()) {
        read = true;
        const double exchange = rs->value(QStringLiteral("Exchange")).toDouble();
        // Converted here for the row on show. The totals below receive the unconverted sum with
        // the rate beside it, so the rate is not applied twice.
        const double total = rs->value(QStringLiteral("Total")).toDouble() * exchange;
        const QString currency = rs->value(QStringLiteral("Currency")).toString();
        cv::ReportRow& row = table.addDataRow(rs->value(QStringLiteral("PayeeID")).toString(),
                                              rs->value(QStringLiteral("Payee")).toString());
        cv::ReportTable::setCount(row, 1, rs->value(QStringLiteral("Records")).toLongLong());
        cv::ReportTable::setAmount(row, 2, total);
        // After conversion the amount is in the report currency, so the row names that one and not
        // the account's.
        cv::ReportTable::setText(row, 3, ctx.mShowCurrency ? ctx.reportCurrency : currency);
        totals.add(currency, exchange, {rs->value(QStringLiteral("Total")).toDouble()});
    }
    if (read) totals.writeSummaryRows(table, ctx.mShowCurrency, ctx.reportCurrency, {2});
}

// Rates from a table; counts what it was asked.
class StubRates : public cv::IRateSource {
public:
    // Keyed by the source currency alone; the target is recorded but plays no part in the lookup.
    std::map<QString, double> rates;
    QStringList asked;
    bool rate(const QString& from, const QString& to, double& factor) override {
        // Noted before the lookup, so a request that fails is counted too.
        asked << from + to;
        const auto it = rates.find(from);
        // A missing currency reports failure and leaves factor untouched.
        if (it == rates.end()) return false;
        factor = it->second;
        return true;
    }
};

// Sums per payee and currency code by plain SQL, top-level rows of open
// accounts without transfers, converted by the given rates.
std::map<QString, double> sqlSums(const std::map<int, double>& rateOfCurrency, const QString& extra = QString()) {
    std::map<QString, double> out;
    auto rs = cv::store::read(QStringLiteral(
        "SELECT T.PayeeID, A.CurrencyId, Sum(T.Amount) AS S FROM tblTransactions T, tblAccounts A WHERE "
        "T.AccountID = A.AccountID AND A.CloseAccount = 0 AND T.AllocatedItem = 0 AND T.TransferID = 0 ")
        + extra + QStringLiteral(" GROUP BY T.PayeeID, A.CurrencyId"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const int currency = rs->value(QStringLiteral("CurrencyId")).toInt();
        const auto rate = rateOfCurrency.find(currency);
        // A currency without a given rate counts at 1.0, so an empty map yields plain, unconverted
        // sums.
        out[rs->value(QStringLiteral("PayeeID")).toString() + QLatin1Char('/') + QString::number(currency)] +=
            rs->value(QStringLiteral("S")).toDouble() * (rate == rateOfCurrency.end() ? 1.0 : rate->second);
    }
    return out;
}
} // namespace

// The tests share one data file, and Qt runs them in the order they are declared. The quote
// address written by the two download tests stays in the file, so a later test that converts has
// to set its own address or rate source.
class TestReportRunner : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Ids given out by the data file, 0 until initTestCase fills them. The one exception is
    // pounds, which belongs to the failed download test alone.
    int giro = 0, savings = 0, checking = 0, old = 0, pounds = 0;
    int shop = 0, landlord = 0, obrien = 0, acme = 0;
    int pay1 = 0, pay2 = 0, cat = 0;
    int t4 = 0;

    // Leaves closed accounts and transfers hidden and the default currency ticked, as sqlSums
    // assumes. The dates have no effect on the condition, since no test here sets FilterDate.
    cv::ReportInputs inputs() const {
        cv::ReportInputs in;
        in.start = QDate(2024, 1, 1);
        in.end = QDate(2024, 12, 31);
        return in;
    }
    // The table's rows as payee id/currency code -> total (data rows only).
    static std::map<QString, double> tableSums(const cv::ReportTable& t, const std::map<QString, int>& codeIds) {
        // Suits an unconverted run: column 3 then holds each row's own currency, and at() throws
        // for a code that codeIds does not list.
        std::map<QString, double> out;
        for (int i = 0; i < t.dataRowCount(); ++i) {
            const cv::ReportRow& r = t.row(i);
            out[r.id() + QLatin1Char('/') + QString::number(codeIds.at(r.text(3)))] += r.number(2);
        }
        return out;
    }
    // A failed check returns from this helper alone; the test is marked as failed, but its caller
    // goes on.
    static void compareSums(const std::map<QString, double>& got, const std::map<QString, double>& want) {
        // Equal sizes, together with every wanted key being found below, prove that there is no
        // extra key either.
        QCOMPARE(got.size(), want.size());
        for (const auto& [key, value] : want) {
            QVERIFY2(got.count(key), qPrintable(key));
            // The tolerance allows for sums of doubles added up in a different order.
            QVERIFY2(qAbs(got.at(key) - value) < 1e-9, qPrintable(key));
        }
    }

private slots:
    void initTestCase() {
        // Locale and the two separators are global and describe the same number format, so they
        // are changed together, here and in the German test.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        // Adds a payment type so that the smallest and the largest id differ. The check below ends
        // the whole test class if they do not, since the payment filter test would then prove
        // nothing.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblPayments (Payment, Description) VALUES ('Cheque', '')"));
        pay1 = int(m_file->number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
        pay2 = int(m_file->number(QStringLiteral("SELECT Max(PaymentID) FROM tblPayments")));
        cat = int(m_file->number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
        QVERIFY(pay1 != pay2);
        giro = cvtest::rows::account(QStringLiteral("Giro"), 100, kEUR);
        savings = cvtest::rows::account(QStringLiteral("Savings"), 50, kEUR);
        checking = cvtest::rows::account(QStringLiteral("Checking"), 200, kUSD);
        // Closed, with a large opening balance of 1000 and a transaction of -99, so that it would
        // show in the sums if it slipped into a run.
        old = cvtest::rows::account(QStringLiteral("Old"), 1000, kUSD, true);
        shop = cvtest::rows::payee(QStringLiteral("Shop"));
        landlord = cvtest::rows::payee(QStringLiteral("Landlord"));
        obrien = cvtest::rows::payee(QStringLiteral("O'Brien"));
        acme = cvtest::rows::payee(QStringLiteral("ACME"), true, QStringLiteral("ACM"));
        const QDate d(2024, 5, 1);
        // The counted rows add up to -30 - 500 + 20 = -510 in euros and -40 - 7.5 - 60 - 50 =
        // -157.5 in dollars; the tests below compare with these numbers.
        txn({giro, -30, d, 0, 0, 0, cat, shop, pay1, "groceries 50% off"});
        txn({giro, -500, d, 0, 0, 0, cat, landlord, pay2, "rent"});
        txn({savings, 20, d, 0, 0, 0, cat, shop, pay1, "refund"});
        t4 = txn({checking, -40, d, 0, 0, 0, cat, shop, pay2, "Invoice #12"});
        txn({checking, -7.5, d, 0, 0, 0, cat, obrien, pay1, "5000 pens"});
        txn({old, -99, d, 0, 0, 0, cat, shop, pay1, "closed"});
        // A split parent and its two items: only the parent counts.
        const int parent = txn({checking, -60, d, 0, 0, 0, cat, landlord, pay1, "split"});
        // Items carry the parent's id where top-level rows carry 0, and AllocatedItem = 0 selects
        // by that.
        txn({checking, -20, d, 0, 0, parent, cat, landlord, pay1, "item a"});
        txn({checking, -40, d, 0, 0, parent, cat, landlord, pay1, "item b"});
        // A transfer pair, left out unless transfers are shown.
        txn({giro, -100, d, 0, 0, 0, cat, shop, pay1, "to checking", 0, 0, 999});
        // Ten ACME shares bought at 5, last price 6.
        txn({checking, -50, d, 0, 0, 0, cat, acme, pay1, "buy", 1, 10});
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #05/02/2024#, 6)")
                               .arg(acme));
        // Two keywords on one transaction.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k1')"));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k2')"));
        // Links the transaction to each row of tblKeywords, so the keywords have to be inserted
        // first.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                          "SELECT KeywordID, %1 FROM tblKeywords").arg(t4));
        // Registration by name fails for a name that belongs to no report, so this also checks
        // that the lower-case form is found.
        QVERIFY(cv::registerReportGenerator(QStringLiteral("spending by payee"), byPayee));
    }
    // The registry outlives this object, so the generator is taken out before the data file goes.
    void cleanupTestCase() {
        cv::unregisterReportGenerator(kByPayee);
        m_file.reset();
        cv::clearTestLocale();
    }
    // Qt calls this before each test function and each data row, so an old context cannot pass for
    // a new one.
    void init() {
        g_seen = cv::ReportContext();
        g_runs = 0;
    }

    // A run without conversion: currencies stay apart, each with its own accounts, opening balance
    // and total row.
    void perCurrencyGroupsAndOpeningBalances() {
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters state;
        // Built on the state's counter of total rows, which the checks read back after the run;
        // state therefore has to be declared first.
        cv::ReportTable table(state.ReportTotalRows);
        cv::ReportInputs in = inputs();
        in.includeInvestments = true;
        in.currencyText = QStringLiteral("US Dollar (USD)"); // chosen, but "Use Default Currency" is ticked
        const cv::ReportRunResult r = cv::RunReport(kByPayee, state, in, table);
        QVERIFY(r.ok && r.generated);
        QCOMPARE(g_runs, 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(state.CustomReport, short(kByPayee));
        QCOMPARE(table.titleList(), QStringLiteral("Payee,Records,Income,Expense,Total,Currency,"));

        // In the order of the currency ids.
        QCOMPARE(g_seen.cCurrency, (std::vector<QString>{QString(), QStringLiteral("EUR"), QStringLiteral("USD")}));
        // One nested IIF per currency, ending in 1 for a code not named. Without conversion every
        // factor is 1.
        QCOMPARE(g_seen.strSQLCcy, QStringLiteral("IIF(Currency='EUR',1,IIF(Currency='USD',1,1 ))"));
        QVERIFY(!g_seen.mShowCurrency);
        // Account ids joined with commas, ready for an IN list. The closed dollar account is
        // missing from the next group.
        QCOMPARE(g_seen.cAccount[1], QStringLiteral("%1,%2").arg(giro).arg(savings));
        QCOMPARE(g_seen.cAccount[2], QString::number(checking));
        // Opening balances of open accounts, and ACME's ten shares at 6 in the USD account.
        QCOMPARE(g_seen.cOBalance[1], cvtest::rows::number(QStringLiteral(
                                          "SELECT Sum(OpeningBalance) FROM tblAccounts WHERE CurrencyId = 43 AND "
                                          "CloseAccount = 0")));
        // 200 from the open dollar account plus 10 shares at 6 makes 260; the closed account's
        // 1000 stays out.
        QCOMPARE(g_seen.cOBalance[2], cvtest::rows::number(QStringLiteral(
                                          "SELECT Sum(OpeningBalance) FROM tblAccounts WHERE CurrencyId = 140 AND "
                                          "CloseAccount = 0")) + 60.0);

        compareSums(tableSums(table, {{"USD", kUSD}, {"EUR", kEUR}}), sqlSums({}));
        QCOMPARE(state.ReportTotalRows, 2L);
        QCOMPARE(table.dataRowCount(), r.dataRows);
        // Totals follow the data rows in currency order, so the last two rows are EUR and USD.
        QCOMPARE(table.row(table.rowCount() - 2).text(0), QStringLiteral("Total (EUR)"));
        QCOMPARE(table.row(table.rowCount() - 2).number(2), -510.0);
        QCOMPARE(table.row(table.rowCount() - 1).text(0), QStringLiteral("Total (USD)"));
        QCOMPARE(table.row(table.rowCount() - 1).number(2), -157.5);
    }

    // Checks that a German number format changes the text on show but neither the reading of the
    // downloaded rate nor the number put into SQL.
    void aDownloadedRateConvertsUnderAGermanLocale() {
        cvtest::ScriptedMessages boxes;
        cvtest::LocalQuoteServer server;
        QVERIFY(server.listening());
        server.set(QStringLiteral("/q?s=EURUSD=X"), "\"EURUSD=X\",1.25,\"5/1/2024\",\"5:00pm\"\r\n");
        // The address is a template: the text in [Key] is replaced by the pair, so CURRENCY=X is
        // requested as EURUSD=X.
        cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET [URL] = %1, [Key] = 'CURRENCY' WHERE "
                                          "UCASE([Type]) = 'CURRENCY'")
                               .arg(cv::db::quoteText(server.base() + QStringLiteral("/q?s=CURRENCY=X"))));
        cv::setTestLocale(QLocale(QLocale::German, QLocale::Germany));
        cv::mod::DecimalSeparator = QStringLiteral(",");
        cv::mod::ThousandSeparator = QStringLiteral(".");

        cv::ReportFilters state;
        cv::ReportTable table(state.ReportTotalRows);
        cv::ReportInputs in = inputs();
        in.currencyText = QStringLiteral("US-Dollar (USD)");
        in.useDefaultCurrency = false;
        const cv::ReportRunResult r = cv::RunReport(kByPayee, state, in, table);

        // Put back before the first check, because a failing check leaves the function at once and
        // later tests would run under the German format.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        QVERIFY(r.ok);
        QCOMPARE(boxes.count(), 0);
        // One download: the dollar needs none.
        QCOMPARE(server.requests(), QStringList{QStringLiteral("/q?s=EURUSD=X")});
        QVERIFY(g_seen.mShowCurrency);
        QCOMPARE(g_seen.reportCurrency, QStringLiteral("USD"));
        // The rate reaches SQL with a decimal point whatever the locale.
        QCOMPARE(g_seen.strSQLCcy, QStringLiteral("IIF(Currency='EUR',1.25,IIF(Currency='USD',1,1 ))"));
        // A converted run has one common balance, so the account lists per currency stay empty,
        // though the vector keeps its three entries.
        QCOMPARE(g_seen.cAccount, (std::vector<QString>{QString(), QString(), QString()}));
        // 100 + 50 euros at 1.25 gives 187.5 dollars.
        QCOMPARE(g_seen.cOBalance[1], 150 * 1.25);

        std::map<QString, double> want = sqlSums({{kEUR, 1.25}});
        std::map<QString, double> got;
        for (int i = 0; i < table.dataRowCount(); ++i) {
            const cv::ReportRow& row = table.row(i);
            QCOMPARE(row.text(3), QStringLiteral("USD"));
            // The query still groups by the original currency, so a payee can have two rows that
            // both say USD. Shop has -10 euros, which is -12.5, and -40 dollars, together -52.5.
            got[row.id()] += row.number(2);
        }
        std::map<QString, double> wantByPayee;
        // Cuts the currency id off the key and adds up what remains for each payee, to match the
        // sums built above.
        for (const auto& [key, value] : want) wantByPayee[key.section(QLatin1Char('/'), 0, 0)] += value;
        compareSums(got, wantByPayee);
        // One grand total in the report currency, written the German way.
        QCOMPARE(state.ReportTotalRows, 1L);
        const cv::ReportRow& total = table.row(table.rowCount() - 1);
        QCOMPARE(total.text(0), QStringLiteral("Total (USD)"));
        // -510 * 1.25 = -637.5, and -157.5 on top gives -795.
        QCOMPARE(total.number(2), -510 * 1.25 - 157.5);
        // The English format is already back at this point, so the comma shows that the text was
        // made during the run.
        QCOMPARE(total.text(2), QStringLiteral("-795,00"));
    }

    void aFailedDownloadIsToldOnceAndNothingIsConverted() {
        cvtest::ScriptedMessages boxes;
        cvtest::LocalQuoteServer server; // knows no pair: every rate is a 404
        // The earlier address points to a server that has gone, so this test writes the address of
        // its own.
        cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET [URL] = %1, [Key] = 'CURRENCY' WHERE "
                                          "UCASE([Type]) = 'CURRENCY'")
                               .arg(cv::db::quoteText(server.base() + QStringLiteral("/q?s=CURRENCY=X"))));
        // A third currency makes two downloads necessary, which is what shows that two failures
        // still give a single box.
        pounds = cvtest::rows::account(QStringLiteral("Pounds"), 5, kGBP);
        txn({pounds, -3, QDate(2024, 5, 1), 0, 0, 0, cat, shop, pay1, "tea"});

        cv::ReportFilters state;
        cv::ReportTable table(state.ReportTotalRows);
        cv::ReportInputs in = inputs();
        in.currencyText = QStringLiteral("US Dollar (USD)");
        in.useDefaultCurrency = false;
        const cv::ReportRunResult r = cv::RunReport(kByPayee, state, in, table);
        // Removed before the checks so that a failure leaves no pound account for later tests; the
        // transactions go first because they refer to the account.
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE AccountID = %1").arg(pounds));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblAccounts WHERE AccountID = %1").arg(pounds));

        QVERIFY(r.ok);
        // The first failure does not stop the second request.
        QCOMPARE(server.requests().size(), 2); // GBP and EUR were asked for
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(boxes.last().title, QStringLiteral("Download Currency for Report"));
        QCOMPARE(boxes.last().style, int(cv::vbInformation));
        QVERIFY(!g_seen.mShowCurrency);
        // When the rates fail, the run falls back to an unconverted report with a factor of 1
        // throughout.
        QCOMPARE(g_seen.strSQLCcy,
                 QStringLiteral("IIF(Currency='GBP',1,IIF(Currency='EUR',1,IIF(Currency='USD',1,1 )))"));
        QCOMPARE(g_seen.cAccount[1], QString::number(pounds));
        // The pound has id 17 and takes index 1, which moves the euro to index 2.
        QCOMPARE(g_seen.cOBalance[2], 150.0);
        QCOMPARE(state.ReportTotalRows, 3L); // one total per currency, none converted
        QCOMPARE(table.row(table.rowCount() - 3).text(0), QStringLiteral("Total (GBP)"));
        QCOMPARE(table.row(table.rowCount() - 3).number(2), -3.0);
    }

    void ratesThatAreNoRateFailTheConversion_data() {
        QTest::addColumn<double>("eurRate");
        QTest::addColumn<bool>("converts");
        QTest::newRow("a rate") << 0.5 << true;
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -2.0 << false;
        // Comparisons with NaN are false, so a test for rates of zero or less would not catch this
        // row.
        QTest::newRow("not a number") << qQNaN() << false;
        QTest::newRow("infinite") << qInf() << false;
    }
    void ratesThatAreNoRateFailTheConversion() {
        QFETCH(double, eurRate);
        QFETCH(bool, converts);
        cvtest::ScriptedMessages boxes;
        StubRates stub;
        // The stub reports success for these values, so turning them down is left to the report
        // run.
        stub.rates[QStringLiteral("EUR")] = eurRate;
        // The source is a global pointer to a local object, so the previous one is put back right
        // after the run, before any check can leave the function.
        cv::IRateSource* previous = cv::setReportRateSource(&stub);
        cv::ReportFilters state;
        cv::ReportTable table;
        cv::ReportInputs in = inputs();
        in.currencyText = QStringLiteral("US Dollar (USD)");
        in.useDefaultCurrency = false;
        cv::RunReport(kByPayee, state, in, table);
        cv::setReportRateSource(previous);

        // The dollar is the report currency and needs no rate, so the euro is the one pair asked
        // for.
        QCOMPARE(stub.asked, QStringList{QStringLiteral("EURUSD")});
        QCOMPARE(g_seen.mShowCurrency, converts);
        QCOMPARE(boxes.count(), converts ? 0 : 1);
        QCOMPARE(g_seen.strSQLCcy, converts ? QStringLiteral("IIF(Currency='EUR',0.5,IIF(Currency='USD',1,1 ))")
                                            : QStringLiteral("IIF(Currency='EUR',1,IIF(Currency='USD',1,1 ))"));
    }

    void thePaymentFilterNarrowsOneRun() {
        cv::ReportFilters state;
        state.FilterPayment = QString::number(pay2);
        cv::ReportTable table(state.ReportTotalRows);
        cv::RunReport(kByPayee, state, inputs(), table);
        // The run clears the payment filter in the state it was given, so it holds for one run;
        // the second run below uses the same state and has to find everything again.
        QCOMPARE(state.FilterPayment, QString());
        compareSums(tableSums(table, {{"USD", kUSD}, {"EUR", kEUR}}),
                    sqlSums({}, QStringLiteral("AND T.PaymentID = %1").arg(pay2)));
        QCOMPARE(table.dataRowCount(), 2); // the landlord's rent, the shop's invoice

        // The same table is used again: the run empties it first, otherwise the sums would include
        // the rows of the first run.
        cv::RunReport(kByPayee, state, inputs(), table);
        compareSums(tableSums(table, {{"USD", kUSD}, {"EUR", kEUR}}), sqlSums({}));
    }

    void searchTextsWithQuotesAndWildcards_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("descriptions");
        // Were the percent sign a wildcard, the search would also find "5000 pens", which contains
        // 50.
        QTest::newRow("percent is a character") << "50%" << QStringList{"groceries 50% off"};
        // Typed in lower case and found in the payee's name O'Brien, so the match ignores case.
        // The description is that of the payee's one transaction.
        QTest::newRow("quote in a payee") << "o'brien" << QStringList{"5000 pens"};
        QTest::newRow("hash") << "#12" << QStringList{"Invoice #12"};
        // As a wildcard the underscore would match any single character and so find every row; as
        // a character it occurs in none.
        QTest::newRow("underscore is a character") << "_" << QStringList{};
        // Found through the amount column, which the search compares as text.
        QTest::newRow("amount") << "-7.5" << QStringList{"5000 pens"};
    }
    void searchTextsWithQuotesAndWildcards() {
        QFETCH(QString, text);
        QFETCH(QStringList, descriptions);
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters state;
        state.FilterText = text;
        cv::ReportTable table(state.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(kByPayee, state, inputs(), table);
        QVERIFY(r.ok);
        QCOMPARE(boxes.count(), 0);
        // The same condition over the transactions alone names the rows found.
        QStringList found;
        // Uses the condition the generator received, so the run has to come first. sqlWhere brings
        // its own WHERE, and split items are left out just as the generator does.
        for (auto rs = cv::store::read(QStringLiteral("SELECT T.Description ") + cv::reportSource() + g_seen.sqlWhere
                                       + QStringLiteral(" AND T.AllocatedItem = 0 ORDER BY T.Description"));
             !rs->Eof(); rs->MoveNext())
            found << rs->value(QStringLiteral("Description")).toString();
        QCOMPARE(found, descriptions);
        // The Records column added up over all rows has to equal the number of transactions found,
        // and 0 for the underscore.
        long long records = 0;
        for (int i = 0; i < table.dataRowCount(); ++i) records += qRound64(table.row(i).number(1));
        QCOMPARE(records, descriptions.size());
    }

    void aTransactionWithTwoKeywordsCountsOnce() {
        cv::ReportFilters state;
        // Both keywords hang on the same transaction of -40. Joined to the links it would come out
        // as 2 records and -80.
        state.FilterKeyword = QStringLiteral("%1,%2")
                                  .arg(cvtest::rows::number(QStringLiteral("SELECT KeywordID FROM tblKeywords WHERE Keyword = 'k1'")))
                                  .arg(cvtest::rows::number(QStringLiteral("SELECT KeywordID FROM tblKeywords WHERE Keyword = 'k2'")));
        cv::ReportTable table(state.ReportTotalRows);
        cv::RunReport(kByPayee, state, inputs(), table);
        QCOMPARE(table.dataRowCount(), 1);
        QCOMPARE(table.row(0).id(), QString::number(shop));
        QCOMPARE(table.row(0).number(1), 1.0);
        QCOMPARE(table.row(0).number(2), -40.0);
    }

    void onlyAClosedAccountLeavesNoCurrency() {
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters state;
        state.FilterAccount = QString::number(old);
        cv::ReportTable table(state.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(kByPayee, state, inputs(), table);
        QVERIFY(r.ok && r.generated);
        QCOMPARE(boxes.count(), 0);
        // With the filtered account hidden as closed, no group remains, yet the vectors keep entry
        // 0 and one empty entry.
        QCOMPARE(g_seen.cCurrency, (std::vector<QString>{QString(), QString()}));
        QCOMPARE(g_seen.cOBalance, (std::vector<double>{0, 0}));
        // With no currency to name, just the closing fallback of the IIF chain is left.
        QCOMPARE(g_seen.strSQLCcy, QStringLiteral("1 "));
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(r.dataRows, 0);
    }

    void aHeadingRowRunsNothing() {
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters state;
        // State and table start with leftovers, so the checks below show that the run resets them
        // and not that they were empty anyway.
        state.CustomReport = 7;
        state.FilterPayment = QStringLiteral("1");
        cv::ReportTable table(state.ReportTotalRows);
        table.addSummaryRow(QStringLiteral("left over"));
        // The number is the part of the key before the star: "0*2" gives 0, which stands for no
        // report, and "11*24" gives 11.
        const cv::ReportRunResult r = cv::RunReport(cv::reportNumberOfKey(QStringLiteral("0*2")), state, inputs(), table);
        QVERIFY(r.ok && !r.generated);
        QCOMPARE(g_runs, 0);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.columns().size(), size_t(0));
        QCOMPARE(state.CustomReport, short(0));
        QCOMPARE(state.ReportTotalRows, 0L);
        // The payment filter is used up even by a run that generates nothing.
        QCOMPARE(state.FilterPayment, QString());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(cv::reportNumberOfKey(QStringLiteral("11*24")), 11);
    }

    void listingsAreFoundByProcedureNameOnly() {
        int runs = 0;
        // A blank name is refused, so it cannot be registered by accident.
        QVERIFY(!cv::registerNamedReportGenerator(QStringLiteral("  "), [](cv::ReportContext&, cv::ReportTable&) {}));
        // The generator refers to the local counter, so it has to be unregistered before this test
        // ends.
        QVERIFY(cv::registerNamedReportGenerator(QStringLiteral("DoReportNetIncome"),
                                                 [&runs](cv::ReportContext&, cv::ReportTable&) { ++runs; }));
        // Lookup ignores case and the blank at the end; unregistering below ignores case in the
        // same way.
        cv::ReportGenerator found = cv::namedReportGenerator(QStringLiteral("doreportnetincome "));
        QVERIFY(bool(found));
        cv::ReportContext context;
        cv::ReportFilters state;
        cv::ReportTable table(state.ReportTotalRows);
        found(context, table);
        QCOMPARE(runs, 1);
        // No report name or number reaches a listing.
        QCOMPARE(cv::reportNumber(QStringLiteral("DoReportNetIncome")), 0);
        QVERIFY(!cv::namedReportGenerator(QStringLiteral("DoReportNetPayment")));
        cv::unregisterNamedReportGenerator(QStringLiteral("DORePORTNETINCOME"));
        QVERIFY(!cv::namedReportGenerator(QStringLiteral("DoReportNetIncome")));
    }

    void aFailingGeneratorShowsOneErrorAndKeepsItsRows() {
        cvtest::ScriptedMessages boxes;
        QVERIFY(cv::registerReportGenerator(9, [](cv::ReportContext&, cv::ReportTable& table) {
            table.addDataRow(QStringLiteral("1"), QStringLiteral("written before"));
            // The table does not exist, so the read throws and the second row is not reached.
            cv::store::read(QStringLiteral("SELECT Nothing FROM tblNowhere"));
            table.addDataRow(QStringLiteral("2"), QStringLiteral("never"));
        }));
        cv::ReportFilters state;
        cv::ReportTable table(state.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(9, state, inputs(), table);
        // Unregistered before the checks, which also prepares the last run below, where report 9
        // has no generator.
        cv::unregisterReportGenerator(9);
        QVERIFY(!r.ok);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(boxes.last().style, int(cv::vbExclamation));
        QVERIFY(boxes.last().text.contains(QLatin1String("tblNowhere")));
        // The row written before the error stays, and no total row follows it.
        QCOMPARE(table.dump(), QStringLiteral("written before\n"));
        QCOMPARE(state.CustomReport, short(9));

        // An unregistered report sets its columns and runs nothing.
        const cv::ReportRunResult none = cv::RunReport(9, state, inputs(), table);
        // Having no generator is no error: ok stays true, and generated tells the two cases apart.
        QVERIFY(none.ok && !none.generated);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.titleList(), QStringLiteral("Payment Type,Records,Income,Expense,Total,Currency,"));
    }
};

// No GUI is needed, since the boxes the tests expect are caught by ScriptedMessages.
QTEST_GUILESS_MAIN(TestReportRunner)
#include "test_reportrunner.moc"
