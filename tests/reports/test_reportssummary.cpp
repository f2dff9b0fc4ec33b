// The summary reports on a real data file: each report's table (keys,
// cells, bold, picture) against a golden text in the per-currency view, the
// converted view (rates from a stub) and with one currency; their totals
// against plain SQL over the same file; the cases that matter one by one;
// the listing with sub-totals per symbol; empty reports and the error road.
#include <QtTest>

#include <map>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ReportsSummary.h"
#include "store/LedgerRows.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::txn;

namespace {
constexpr int kUSD = 140, kEUR = 43;

class StubRates : public cv::IRateSource {
public:
    std::map<QString, double> rates;
    bool rate(const QString& from, const QString&, double& factor) override {
        const auto it = rates.find(from);
        if (it == rates.end()) return false;
        factor = it->second;
        return true;
    }
};

// One row a line: key | picture | cells, a bold cell marked "!", a bold row " [b]".
QString picture(const cv::ReportTable& t) {
    QString out;
    for (const cv::ReportRow& r : t.rows()) {
        QStringList cells;
        for (const cv::ReportCell& c : r.cells) cells << (c.bold ? QStringLiteral("!") : QString()) + c.text;
        out += r.key + QLatin1Char('|') + r.icon + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        if (r.bold) out += QStringLiteral(" [b]");
        out += QLatin1Char('\n');
    }
    return out;
}

QString goldenPath(const QString& name) {
    return QStringLiteral(CV_SOURCE_DIR "/tests/reports/golden/") + name + QStringLiteral(".txt");
}

double sql(const QString& text) { return cvtest::rows::number(text); }

// A summary row by its label.
const cv::ReportRow* totalRow(const cv::ReportTable& t, const QString& label) {
    for (const cv::ReportRow& r : t.rows())
        if (r.summary && r.text(0) == label) return &r;
    return nullptr;
}
} // namespace

class TestReportsSummary : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    StubRates m_rates;
    int checking = 0, savings = 0, giro = 0, broker = 0, old = 0;
    int food = 0, groceries = 0, dining = 0, salary = 0, invest = 0;
    int shop = 0, employer = 0, transfer = 0, acme = 0, fund = 0;
    int buy = 0;

    enum class View { PerCurrency, Converted, OneCurrency };

    cv::ReportInputs inputs(View view) const {
        cv::ReportInputs in;
        in.start = QDate(2024, 1, 1);
        in.end = QDate(2024, 12, 31);
        if (view == View::Converted) {
            in.currencyText = QStringLiteral("US Dollar (USD)");
            in.useDefaultCurrency = false;
        }
        return in;
    }
    cv::ReportFilters filters(View view) const {
        cv::ReportFilters f;
        if (view == View::OneCurrency)
            f.FilterAccount = QStringLiteral("%1,%2,%3").arg(checking).arg(savings).arg(broker);
        return f;
    }
    static cv::ReportRunResult run(int report, cv::ReportFilters& f, const cv::ReportInputs& in, cv::ReportTable& t) {
        cvtest::ScriptedMessages boxes;
        const cv::ReportRunResult r = cv::RunReport(report, f, in, t);
        // No report of this ledger may need a message box.
        if (boxes.count())
            QTest::qFail(qPrintable(QStringLiteral("%1 box(es): %2").arg(boxes.count()).arg(boxes.last().text)),
                         __FILE__, __LINE__);
        return r;
    }

    // An investment transaction with its own figures.
    int investTxn(int account, int payee, const QDate& d, int action, double amount, double shares, double price,
                  double dividend = 0, double commission = 0) {
        const int id = txn({account, amount, d, 0, 0, 0, invest, payee, 1, QStringLiteral("inv"), action, shares});
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET Price = %1, Dividend = %2, Commission = %3 "
                                          "WHERE TransactionID = %4")
                               .arg(price)
                               .arg(dividend)
                               .arg(commission)
                               .arg(id));
        return id;
    }
    int category(const QString& name, const QString& sub) {
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Budget, PeriodID, Type) "
                                          "VALUES ('%1', %2, 0, 0, 0)")
                               .arg(name, sub.isNull() ? QStringLiteral("Null") : QLatin1Char('\'') + sub + QLatin1Char('\'')));
        return int(cvtest::rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
    }

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        cv::mod::InvestmentDecimals = 4;
        m_rates.rates[QStringLiteral("EUR")] = 1.1;
        cv::setReportRateSource(&m_rates);
        cv::registerReportGenerators();
        m_file = std::make_unique<cvtest::DataFileFixture>(false);

        checking = cvtest::rows::account(QStringLiteral("Checking"), 1000, kUSD);
        savings = cvtest::rows::account(QStringLiteral("Savings"), 0, kUSD);
        giro = cvtest::rows::account(QStringLiteral("Giro"), 500, kEUR);
        broker = cvtest::rows::account(QStringLiteral("Broker"), 0, kUSD);
        old = cvtest::rows::account(QStringLiteral("Old"), 50, kUSD, true);
        food = category(QStringLiteral("Food"), QString());
        groceries = category(QStringLiteral("Food"), QStringLiteral("Groceries"));
        dining = category(QStringLiteral("Food"), QStringLiteral("Dining"));
        salary = category(QStringLiteral("Salary"), QString());
        invest = category(QStringLiteral("Investments"), QString());
        shop = cvtest::rows::payee(QStringLiteral("Shop"));
        employer = cvtest::rows::payee(QStringLiteral("Employer"));
        transfer = cvtest::rows::payee(QStringLiteral("Transfer"));
        acme = cvtest::rows::payee(QStringLiteral("ACME Corp"), true, QStringLiteral("ACM"), kUSD);
        fund = cvtest::rows::payee(QStringLiteral("Euro Fund"), true, QStringLiteral("EUF"), kEUR);

        // Checking (USD): salary, a split of two items, a purchase with two
        // keywords, one in January of the year before, a transfer to Savings.
        txn({checking, 3000, QDate(2024, 1, 5), 0, 0, 0, salary, employer, 1, "pay"});
        const int split = txn({checking, -100, QDate(2024, 1, 10), 0, 0, 0, food, shop, 1, "split"});
        txn({checking, -60, QDate(2024, 1, 10), 0, 0, split, groceries, shop, 1, "veg"});
        txn({checking, -40, QDate(2024, 1, 10), 0, 0, split, dining, shop, 1, "lunch"});
        const int tagged = txn({checking, -25.5, QDate(2024, 2, 3), 0, 0, 0, dining, shop, 1, "dinner"});
        txn({checking, -30, QDate(2023, 1, 15), 0, 0, 0, groceries, shop, 1, "last year"});
        txn({checking, -15, QDate(2023, 6, 1), 0, 0, 0, groceries, shop, 1, "Invoice #7"});
        const int out = txn({checking, -200, QDate(2024, 2, 10), 0, 0, 0, salary, transfer, 1, "to savings"});
        const int in = txn({savings, 200, QDate(2024, 2, 10), 0, 0, 0, salary, transfer, 1, "from checking", 0, 0, out});
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(in).arg(out));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k1')"));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k2')"));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                          "SELECT KeywordID, %1 FROM tblKeywords").arg(tagged));
        // Giro (EUR).
        txn({giro, -40, QDate(2024, 1, 20), 0, 0, 0, groceries, shop, 1, "market"});
        txn({giro, 1500, QDate(2024, 3, 1), 0, 0, 0, salary, employer, 1, "bonus"});
        // A closed account.
        txn({old, -10, QDate(2024, 1, 7), 0, 0, 0, groceries, shop, 1, "closed"});
        // Broker (USD): ACME bought, partly sold, a dividend reinvested and
        // one paid out; last price 61. The Euro Fund has only a price.
        buy = investTxn(broker, acme, QDate(2024, 1, 2), 1, -500, 10, 50, 0, 5);
        investTxn(broker, acme, QDate(2024, 3, 5), 2, 240, 4, 60, 0, 2);
        investTxn(broker, acme, QDate(2024, 4, 1), 4, 0, 0.2, 60, 12, 0);
        investTxn(broker, acme, QDate(2024, 4, 1), 3, 12, 0, 0, 12, 0);
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #03/01/2024#, 58)").arg(acme));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #04/30/2024#, 61)").arg(acme));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #04/30/2024#, 10)").arg(fund));
    }
    void cleanupTestCase() {
        cv::setReportRateSource(nullptr);
        m_file.reset();
        cv::clearTestLocale();
    }

    // Each report in three views against its golden text. CV_WRITE_GOLDEN=1
    // writes the files afresh (then read them through by hand).
    void goldenTables_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("name");
        for (int report : {1, 2, 6, 8, 10, 11}) {
            QTest::addRow("r%d per currency", report) << report << int(View::PerCurrency) << QStringLiteral("r%1-percurrency").arg(report);
            QTest::addRow("r%d converted", report) << report << int(View::Converted) << QStringLiteral("r%1-converted").arg(report);
            QTest::addRow("r%d one currency", report) << report << int(View::OneCurrency) << QStringLiteral("r%1-onecurrency").arg(report);
        }
    }
    void goldenTables() {
        QFETCH(int, report);
        QFETCH(int, view);
        QFETCH(QString, name);
        cv::ReportFilters f = filters(View(view));
        f.FilterDate = report == 1; // report 1 with its brought-forward balance
        cv::ReportTable t(f.ReportTotalRows);
        const cv::ReportRunResult r = run(report, f, inputs(View(view)), t);
        QVERIFY(r.ok && r.generated);
        const QString got = picture(t);
        QFile file(goldenPath(name));
        if (qEnvironmentVariableIsSet("CV_WRITE_GOLDEN")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(got.toUtf8());
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(got, QString::fromUtf8(file.readAll()));
        // The summary rows are counted and stand last.
        int summaries = 0;
        for (const cv::ReportRow& row : t.rows()) summaries += row.summary ? 1 : 0;
        QCOMPARE(long(summaries), f.ReportTotalRows);
        for (int i = 0; i < t.dataRowCount(); ++i) QVERIFY(!t.row(i).summary);
    }

    // Totals of every report against plain SQL over the same file (open
    // accounts, no transfers, top-level rows; split items for report 6).
    void totalsEqualPlainSql() {
        const QString base = QStringLiteral(
            "FROM tblTransactions T INNER JOIN tblAccounts A ON A.AccountID = T.AccountID WHERE A.CloseAccount = 0 "
            "AND T.TransferID = 0 AND T.[Date] >= #01/01/2024# AND T.[Date] <= #12/31/2024# ");
        auto sumOf = [&](const QString& extra) { return sql(QStringLiteral("SELECT Sum(T.Amount) ") + base + extra); };
        const QString usd = QStringLiteral(" AND A.CurrencyId = 140"), eur = QStringLiteral(" AND A.CurrencyId = 43");
        const QString top = QStringLiteral(" AND T.AllocatedItem = 0");

        cv::ReportInputs in = inputs(View::PerCurrency);
        cv::ReportFilters f;
        f.FilterDate = true;
        cv::ReportTable t2(f.ReportTotalRows);
        QVERIFY(run(2, f, in, t2).ok);
        const cv::ReportRow* cashUsd = totalRow(t2, QStringLiteral("Total (USD)"));
        QVERIFY(cashUsd);
        QCOMPARE(cashUsd->number(1), sumOf(top + usd + QStringLiteral(" AND T.Amount > 0")));
        QCOMPARE(cashUsd->number(2), -sumOf(top + usd + QStringLiteral(" AND T.Amount < 0")));
        QCOMPARE(totalRow(t2, QStringLiteral("Total (EUR)"))->number(3), sumOf(top + eur));

        // Report 6: split items count, their parent does not.
        cv::ReportTable t6(f.ReportTotalRows);
        QVERIFY(run(6, f, in, t6).ok);
        const QString noParents =
            QStringLiteral(" AND T.TransactionID NOT IN (SELECT AllocatedItem FROM tblTransactions)");
        QCOMPARE(totalRow(t6, QStringLiteral("Total (USD)"))->number(14), sumOf(noParents + usd));
        QCOMPARE(totalRow(t6, QStringLiteral("Total (USD)"))->number(2), sumOf(noParents + usd + QStringLiteral(" AND T.[Date] < #02/01/2024#")));

        // Report 8 and report 1 (converted at 1.1 for EUR).
        in = inputs(View::Converted);
        cv::ReportTable t8(f.ReportTotalRows);
        QVERIFY(run(8, f, in, t8).ok);
        QCOMPARE(totalRow(t8, QStringLiteral("Total (USD)"))->number(13),
                 sumOf(top + usd) + 1.1 * sumOf(top + eur));
        cv::ReportTable t1(f.ReportTotalRows);
        QVERIFY(run(1, f, in, t1).ok);
        const cv::ReportRow* all = totalRow(t1, QStringLiteral("Total (USD)"));
        QVERIFY(all);
        QCOMPARE(all->number(1), sumOf(top + usd + QStringLiteral(" AND T.Amount >= 0"))
                                     + 1.1 * sumOf(top + eur + QStringLiteral(" AND T.Amount >= 0")));
        // Balance: opening balances, everything up to the end date.
        const double balance =
            sql(QStringLiteral("SELECT Sum(OpeningBalance) FROM tblAccounts WHERE CloseAccount = 0 AND CurrencyId = 140"))
            + 1.1 * sql(QStringLiteral("SELECT Sum(OpeningBalance) FROM tblAccounts WHERE CloseAccount = 0 AND CurrencyId = 43"))
            + sql(QStringLiteral("SELECT Sum(T.Amount) FROM tblTransactions T INNER JOIN tblAccounts A ON A.AccountID = "
                                 "T.AccountID WHERE A.CloseAccount = 0 AND T.TransferID = 0 AND T.AllocatedItem = 0 AND "
                                 "A.CurrencyId = 140 AND T.[Date] <= #12/31/2024#"))
            + 1.1 * sql(QStringLiteral("SELECT Sum(T.Amount) FROM tblTransactions T INNER JOIN tblAccounts A ON A.AccountID = "
                                       "T.AccountID WHERE A.CloseAccount = 0 AND T.TransferID = 0 AND T.AllocatedItem = 0 "
                                       "AND A.CurrencyId = 43 AND T.[Date] <= #12/31/2024#"));
        QVERIFY(qAbs(all->number(3) - balance) < 1e-9);

        // Report 11: the total is the money put in less the money taken out plus dividends.
        cv::ReportTable t11(f.ReportTotalRows);
        QVERIFY(run(11, f, inputs(View::PerCurrency), t11).ok);
        const double trades = sql(QStringLiteral("SELECT Sum(Amount) FROM tblTransactions WHERE Action IN (1, 2, 5, 6)"));
        const double dividends = sql(QStringLiteral("SELECT Sum(Amount) FROM tblTransactions WHERE Action = 3"));
        QCOMPARE(totalRow(t11, QStringLiteral("Total (USD)"))->number(9), -trades + dividends);
    }

    // Report 2: the month key, expenses shown positive, "Total (code)" also
    // with one currency; converted months fold into one row.
    void cashFlowCases() {
        cv::ReportFilters f = filters(View::OneCurrency);
        f.FilterDate = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(2, f, inputs(View::OneCurrency), t).ok);
        const cv::ReportRow& march = t.row(2);
        QCOMPARE(march.key, QStringLiteral("3*32024"));
        QCOMPARE(march.text(0), QStringLiteral("2024 March"));
        QCOMPARE(march.text(2), QStringLiteral("0.00"));
        const cv::ReportRow& feb = t.row(1);
        QCOMPARE(feb.text(2), QStringLiteral("25.50")); // shown positive; the hidden transfer left out
        QCOMPARE(t.rows().back().text(0), QStringLiteral("Total (USD)"));
        QCOMPARE(f.ReportTotalRows, 1L);
    }

    // Report 6: January of two years in one column; split items under their
    // categories; the parent level makes one line per category and currency.
    void categoryMonthlyCases() {
        cv::ReportFilters f = filters(View::OneCurrency);
        cv::ReportInputs in = inputs(View::OneCurrency);
        in.start = QDate(2023, 1, 1);
        f.FilterDate = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(6, f, in, t).ok);
        std::map<QString, double> january;
        for (int i = 0; i < t.dataRowCount(); ++i)
            january[t.row(i).text(0) + QLatin1Char('/') + t.row(i).text(1)] = t.row(i).number(2);
        QCOMPARE(january[QStringLiteral("Food/Groceries")], -90.0); // the -60 item and -30 of 2023
        QCOMPARE(january[QStringLiteral("Food/Dining")], -40.0);
        QCOMPARE(january.count(QStringLiteral("Food/")), size_t(0)); // the split parent stays out
        f.FilterCategoryParent = 1;
        QVERIFY(run(6, f, in, t).ok);
        QStringList lines;
        for (int i = 0; i < t.dataRowCount(); ++i) lines << t.row(i).text(0) + QLatin1Char('=') + t.row(i).text(14);
        QCOMPARE(lines, (QStringList{QStringLiteral("Food=-170.50"), QStringLiteral("Investments=-248.00"),
                                     QStringLiteral("Salary=3,000.00")}));
        QCOMPARE(t.rows().back().text(0), QStringLiteral("Total"));
    }

    // The monthly reports group their rows themselves: lines, their order
    // and every month are those the engine's GROUP BY and ORDER BY give over
    // the same rows, names compared without regard to case (a payee and a
    // category whose names differ in case only; at the parent level both
    // spellings in one line a currency, named by the lowest category id).
    void monthlyLinesAsTheEngineGroups_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("parentLevel");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("category") << 6 << false
                                  << "CategoryID AS ID, Category AS Label FROM (%1) GROUP BY CategoryID, CurrencyID "
                                     "ORDER BY Category, SubCategory, Currency, CategoryID";
        QTest::newRow("parent category") << 6 << true
                                         << "Min(CategoryID) AS ID, Category AS Label FROM (%1) GROUP BY Category, "
                                            "Currency ORDER BY Category, Currency";
        QTest::newRow("payee") << 8 << false
                               << "PayeeID AS ID, '' AS Label FROM (%1) GROUP BY PayeeID, CurrencyID, OtherAccount "
                                  "ORDER BY Payee, Currency, PayeeID, OtherAccount";
    }
    void monthlyLinesAsTheEngineGroups() {
        QFETCH(int, report);
        QFETCH(bool, parentLevel);
        QFETCH(QString, grouped);
        const int upperFood = category(QStringLiteral("FOOD"), QStringLiteral("groceries"));
        const int lowerEmployer = cvtest::rows::payee(QStringLiteral("employer"));
        const std::vector<int> added = {txn({checking, -12.5, QDate(2024, 1, 11), 0, 0, 0, upperFood, lowerEmployer, 1, "case 1"}),
                                        txn({giro, -7.25, QDate(2024, 5, 12), 0, 0, 0, upperFood, shop, 1, "case 2"}),
                                        txn({savings, 30, QDate(2024, 5, 3), 0, 0, 0, dining, lowerEmployer, 1, "case 3"})};
        auto cleanUp = qScopeGuard([&] {
            for (int id : added) cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID = %1").arg(id));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblPayees WHERE PayeeID = %1").arg(lowerEmployer));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblCategory WHERE CategoryID = %1").arg(upperFood));
        });

        cv::ReportFilters f = filters(View::PerCurrency);
        f.FilterCategoryParent = parentLevel ? 1 : 0;
        cv::ReportTable t(f.ReportTotalRows);
        QString rowsQuery;
        cv::setReportQueryObserver([&](const QString& sql) { rowsQuery = sql; });
        const bool ok = run(report, f, inputs(View::PerCurrency), t).ok;
        cv::setReportQueryObserver({});
        QVERIFY(ok);
        const int first = report == 6 ? 2 : 1;
        QStringList got;
        for (int i = 0; i < t.dataRowCount(); ++i) {
            const cv::ReportRow& r = t.row(i);
            QString line = r.id() + QLatin1Char('|') + (report == 8 ? QString() : r.text(0));
            for (int m = 0; m < 12; ++m) line += QLatin1Char('|') + r.text(first + m);
            got << line;
        }
        QString months;
        for (int m = 1; m <= 12; ++m)
            months += QStringLiteral("Sum(CASE WHEN M = %1 THEN Amount ELSE 0 END) AS M%1, ").arg(m);
        QStringList want;
        auto rs = cv::db::Recordset::open(QStringLiteral("SELECT ") + months + grouped.arg(rowsQuery), cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext()) {
            QString line = rs->value(QStringLiteral("ID")).toString() + QLatin1Char('|') + rs->value(QStringLiteral("Label")).toString();
            for (int m = 1; m <= 12; ++m)
                line += QLatin1Char('|') + cv::reportAmountText(rs->value(QStringLiteral("M%1").arg(m)).toDouble());
            want << line;
        }
        QCOMPARE(got, want);
        if (parentLevel) {
            const QStringList food = got.filter(QRegularExpression(QStringLiteral("^\\d+\\|(?i:food)\\|")));
            QCOMPARE(food.size(), 2); // dollars and euros
        }
    }

    // Account Summary and Monthly Cash Flow also sum their rows themselves:
    // each account's or month's income and expense are those the engine's
    // GROUP BY gives over the same rows (the account summary's rows of the
    // period; the cash flow's months and currencies, in the engine's order,
    // with a month that has rows in two currencies and a zero amount).
    void summariesAsTheEngineGroups_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("account summary")
            << 1
            << "AccountID AS ID, Sum(CASE WHEN Amount >= 0 THEN Amount ELSE 0 END) AS Income, "
               "Sum(CASE WHEN Amount < 0 THEN -Amount ELSE 0 END) AS Expense, '' AS Currency FROM (%1) "
               "GROUP BY AccountID ORDER BY AccountID";
        QTest::newRow("monthly cash flow")
            << 2
            << "(SYEAR % 100) || (SYEAR / 100) AS ID, Sum(CASE WHEN Amount > 0 THEN Amount ELSE 0 END) AS Income, "
               "Sum(CASE WHEN Amount < 0 THEN -Amount ELSE 0 END) AS Expense, Currency FROM (%1) "
               "GROUP BY SYEAR, CurrencyID ORDER BY SYEAR, Currency, CurrencyID";
    }
    void summariesAsTheEngineGroups() {
        QFETCH(int, report);
        QFETCH(QString, grouped);
        const int odd = cvtest::rows::account(QStringLiteral("Euro Cash"), 0, kEUR);
        const std::vector<int> added = {txn({odd, -12.5, QDate(2024, 1, 11), 0, 0, 0, dining, shop, 1, "case 1"}),
                                        txn({odd, 40, QDate(2024, 5, 12), 0, 0, 0, salary, shop, 1, "case 2"}),
                                        txn({checking, 0, QDate(2024, 5, 3), 0, 0, 0, dining, shop, 1, "case 3"})};
        auto cleanUp = qScopeGuard([&] {
            for (int id : added) cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID = %1").arg(id));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblAccounts WHERE AccountID = %1").arg(odd));
        });

        cv::ReportFilters f = filters(View::PerCurrency);
        cv::ReportTable t(f.ReportTotalRows);
        QString rowsQuery;
        cv::setReportQueryObserver([&](const QString& sql) {
            if (rowsQuery.isEmpty() && sql.contains(QStringLiteral("T.Amount"))) rowsQuery = sql;
        });
        const bool ok = run(report, f, inputs(View::PerCurrency), t).ok;
        cv::setReportQueryObserver({});
        QVERIFY(ok);
        QVERIFY(!rowsQuery.contains(QStringLiteral("GROUP BY"), Qt::CaseInsensitive));
        QStringList got;
        for (int i = 0; i < t.dataRowCount(); ++i) {
            const cv::ReportRow r = t.row(i);
            // The account summary lists accounts without rows too (0 and 0).
            if (report == 1 && r.number(1) == 0 && r.number(2) == 0) continue;
            got << r.id() + QLatin1Char('|') + r.text(1) + QLatin1Char('|') + r.text(2) + QLatin1Char('|')
                       + (report == 2 ? r.text(4) : QString());
        }
        QStringList want;
        auto rs = cv::db::Recordset::open(QStringLiteral("SELECT ") + grouped.arg(rowsQuery), cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext()) {
            const double income = rs->value(QStringLiteral("Income")).toDouble();
            const double expense = rs->value(QStringLiteral("Expense")).toDouble();
            if (report == 1 && income == 0 && expense == 0) continue;
            want << rs->value(QStringLiteral("ID")).toString() + QLatin1Char('|') + cv::reportAmountText(income)
                        + QLatin1Char('|') + cv::reportAmountText(expense) + QLatin1Char('|')
                        + rs->value(QStringLiteral("Currency")).toString();
        }
        QVERIFY(want.size() > 2);
        QCOMPARE(got, want);
    }

    // Report 8: transfers are labelled with the account on the other side,
    // one line per such account.
    void payeeMonthlyTransfers() {
        const int third = cvtest::rows::account(QStringLiteral("Holiday"), 0, kUSD);
        const int out = txn({checking, -70, QDate(2024, 5, 1), 0, 0, 0, salary, transfer, 1, "to holiday"});
        const int in = txn({third, 70, QDate(2024, 5, 1), 0, 0, 0, salary, transfer, 1, "from checking", 0, 0, out});
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(in).arg(out));
        cv::ReportFilters f = filters(View::PerCurrency);
        f.FilterAccount = QString::number(checking);
        cv::ReportInputs in2 = inputs(View::PerCurrency);
        in2.showTransfers = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(8, f, in2, t).ok);
        QStringList lines;
        for (int i = 0; i < t.dataRowCount(); ++i) lines << t.row(i).text(0) + QLatin1Char('=') + t.row(i).text(13);
        QVERIFY2(lines.contains(QStringLiteral("Savings=-200.00")), qPrintable(lines.join(',')));
        QVERIFY2(lines.contains(QStringLiteral("Holiday=-70.00")), qPrintable(lines.join(',')));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID IN (%1, %2)").arg(in).arg(out));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblAccounts WHERE AccountID = %1").arg(third));
    }

    // Report 1 with a date range: Income and Expense inside it, Balance up to
    // its end; a closed account only when shown; a "#" in the text filter
    // keeps the brought-forward balance.
    void accountSummaryCases() {
        cv::ReportFilters f = filters(View::OneCurrency);
        cv::ReportInputs in = inputs(View::OneCurrency);
        in.start = QDate(2024, 2, 1);
        in.end = QDate(2024, 2, 29);
        f.FilterDate = true;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(1, f, in, t).ok);
        QCOMPARE(t.row(0).text(0), QStringLiteral("Checking"));
        QCOMPARE(t.row(0).text(1), QStringLiteral("0.00"));
        QCOMPARE(t.row(0).text(2), QStringLiteral("25.50")); // the transfer is hidden
        // 1000 + 3000 - 100 - 30 - 15 (brought forward) - 25.50
        QCOMPARE(t.row(0).number(3), 3829.5);
        // Only "Invoice #7" of 2023 matches: brought forward, nothing in the period.
        f.FilterText = QStringLiteral("#");
        QVERIFY(run(1, f, in, t).ok);
        QCOMPARE(t.row(0).number(3), 985.0);
        QCOMPARE(t.row(0).number(2), 0.0);
        f.FilterText.clear();
        f.FilterAccount.clear();
        in.showClosedAccounts = false;
        QVERIFY(run(1, f, in, t).ok);
        for (int i = 0; i < t.dataRowCount(); ++i) QVERIFY(t.row(i).text(0) != QLatin1String("Old"));
        in.showClosedAccounts = true;
        QVERIFY(run(1, f, in, t).ok);
        bool shown = false;
        for (int i = 0; i < t.dataRowCount(); ++i) shown = shown || t.row(i).text(0) == QLatin1String("Old");
        QVERIFY(shown);
    }

    // Report 10: quantity, value and gain of one investment; report 11's signs.
    void investmentCases() {
        cv::ReportFilters f = filters(View::OneCurrency);
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(10, f, inputs(View::OneCurrency), t).ok);
        QCOMPARE(t.row(0).text(0), QStringLiteral("ACME Corp"));
        QCOMPARE(t.row(0).text(4), QStringLiteral("61.0000"));
        QCOMPARE(t.row(0).text(5), QStringLiteral("6.2000"));
        QCOMPARE(t.row(0).text(6), QStringLiteral("378.2000"));
        QCOMPARE(t.row(0).text(7), QStringLiteral("118.2000"));

        QVERIFY(run(11, f, inputs(View::OneCurrency), t).ok);
        QStringList signs;
        for (int i = 0; i < t.dataRowCount(); ++i) signs << t.row(i).text(2) + QLatin1Char('=') + t.row(i).text(9);
        QCOMPARE(signs, (QStringList{QStringLiteral("Buy=500.0000"), QStringLiteral("Sell=-240.0000"),
                                     QStringLiteral("Reinvest=0.0000"), QStringLiteral("Dividend=12.0000")}));

        // The report currency's code comes from the combo's last brackets.
        m_rates.rates[QStringLiteral("USD")] = 600;
        m_rates.rates[QStringLiteral("EUR")] = 655.957;
        cv::ReportInputs xaf = inputs(View::Converted);
        xaf.currencyText = QStringLiteral("CFA Franc (BEAC) (XAF)");
        for (int report : {10, 11}) {
            QVERIFY(run(report, f, xaf, t).ok);
            QCOMPARE(t.rows().back().text(0), QStringLiteral("Total (XAF)"));
        }
        m_rates.rates.erase(QStringLiteral("USD"));
        m_rates.rates[QStringLiteral("EUR")] = 1.1;
    }

    // A transaction with two keywords counts once under a keyword filter,
    // in the grouped reports and in the investment reports alike.
    void twoKeywordsCountOnce() {
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                          "SELECT KeywordID, %1 FROM tblKeywords").arg(buy));
        cv::ReportFilters f = filters(View::OneCurrency);
        f.FilterKeyword = QStringLiteral("%1,%2")
                              .arg(int(sql(QStringLiteral("SELECT Min(KeywordID) FROM tblKeywords"))))
                              .arg(int(sql(QStringLiteral("SELECT Max(KeywordID) FROM tblKeywords"))));
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(run(10, f, inputs(View::OneCurrency), t).ok);
        QCOMPARE(t.row(0).text(5), QStringLiteral("10.0000")); // the buy alone, once
        QCOMPARE(t.row(0).text(7), QStringLiteral("110.0000")); // 10 x 61 - 500
        QVERIFY(run(11, f, inputs(View::OneCurrency), t).ok);
        QCOMPARE(t.dataRowCount(), 1);
        QVERIFY(run(2, f, inputs(View::OneCurrency), t).ok);
        QCOMPARE(t.rows().back().text(2), QStringLiteral("525.50")); // the buy and the dinner, once each
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblKeywordLink WHERE TransactionID = %1").arg(buy));
    }

    // Report 10 with a report currency one investment currency has no rate
    // for: nothing converted, one total per currency, one box.
    void investmentsWithoutRateStayUnconverted() {
        m_rates.rates.erase(QStringLiteral("EUR"));
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters f = filters(View::OneCurrency); // the accounts need no rate
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(10, f, inputs(View::Converted), t).ok);
        m_rates.rates[QStringLiteral("EUR")] = 1.1;
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(t.row(1).text(4), QStringLiteral("10.0000")); // the Euro Fund's own price
        QCOMPARE(t.rows()[t.rows().size() - 2].text(0), QStringLiteral("Total (EUR)"));
        QCOMPARE(t.rows().back().text(0), QStringLiteral("Total (USD)"));
        QCOMPARE(t.rows().back().text(6), QStringLiteral("378.2000"));
    }

    // The listing with sub-totals per symbol, called by name.
    void subTotalListing() {
        cv::ReportGenerator listing = cv::namedReportGenerator(QStringLiteral("DoReportInvestmentTransactions_"));
        QVERIFY(listing);
        QVERIFY(!cv::reportGenerator(0));
        cv::ReportFilters f;
        f.FilterInvestmentAction = QStringLiteral("1,2,4");
        cv::ReportInputs in = inputs(View::PerCurrency);
        cvtest::ScriptedMessages boxes;
        cv::ReportCurrency rates(QString(), m_rates);
        cv::ReportContext ctx = cv::BuildReportContext(11, f, in, rates);
        cv::ReportTable t(f.ReportTotalRows);
        listing(ctx, t);
        QCOMPARE(t.rowCount(), 4);
        QCOMPARE(t.row(0).key, QStringLiteral("1*"));
        QCOMPARE(t.row(2).key, QStringLiteral("3*"));
        QCOMPARE(t.row(3).key, QStringLiteral("4*"));
        QCOMPARE(t.row(3).text(0), QStringLiteral("Total for ACM"));
        QVERIFY(t.row(3).bold && t.row(3).cells[7].bold && t.row(3).cells[9].bold);
        QCOMPARE(t.row(3).text(7), QStringLiteral("6.20"));
        QCOMPARE(t.row(3).number(9), -260.0); // -500 + 240 as the Total column shows them
        QCOMPARE(f.ReportTotalRows, 0L);
        for (const cv::ReportRow& r : t.rows()) QVERIFY(r.icon.isEmpty());
    }

    // No record: no row at all; a column sort keeps the totals last.
    void emptyReportsAndSort() {
        cv::ReportFilters f;
        f.FilterText = QStringLiteral("no such text");
        for (int report : {2, 6, 8, 11}) {
            cv::ReportTable t(f.ReportTotalRows);
            QVERIFY(run(report, f, inputs(View::PerCurrency), t).ok);
            QCOMPARE(t.rowCount(), 0);
            QCOMPARE(f.ReportTotalRows, 0L);
        }
        cv::ReportFilters g;
        cv::ReportTable t(g.ReportTotalRows);
        QVERIFY(run(8, g, inputs(View::PerCurrency), t).ok);
        const int rows = t.rowCount();
        t.sortDataRows(13, true);
        QCOMPARE(t.row(rows - 2).text(0), QStringLiteral("Total (EUR)"));
        QCOMPARE(t.row(rows - 1).text(0), QStringLiteral("Total (USD)"));
        QVERIFY(t.row(0).number(13) >= t.row(1).number(13));
    }

    // A generator that fails shows one "Error Occured" box and ends: the
    // price table is gone, so the first investment's prices cannot be read.
    void failingGeneratorShowsOneBox() {
        const double before = sql(QStringLiteral("SELECT Count(*) FROM tblTransactions"));
        cvtest::rows::exec(QStringLiteral("DROP TABLE tblHistory"));
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters f;
        cv::ReportTable t(f.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(10, f, inputs(View::PerCurrency), t);
        QVERIFY(!r.ok);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(f.ReportTotalRows, 0L);
        QCOMPARE(sql(QStringLiteral("SELECT Count(*) FROM tblTransactions")), before);
    }
};

QTEST_GUILESS_MAIN(TestReportsSummary)
#include "test_reportssummary.moc"
