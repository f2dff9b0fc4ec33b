// The transaction reports on a real data file of two currencies (and a
// third without rows): a split of 100 into 60 and 40, a transfer, a
// transaction with two keywords, an investment purchase, budgets and
// schedules. Each numbered report is checked against a golden text per
// currency, converted into pounds at stubbed rates, and with one currency,
// and its sums against plain SQL; then the behaviours that matter one by one.
#include <QtTest>

#include <algorithm>

#include <array>
#include <map>

#include <sqlite3.h>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ReportTransactionGenerators.h"
#include "store/LedgerRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::txn;

namespace {
// Currency ids as the accounts store them. Report 3 lists its currency totals by these ids, so the
// pounds (17) come before the euros (43) and the dollars (140).
constexpr int kUSD = 140, kGBP = 17, kEUR = 43;

// Fixed rates into pounds, so that converted sums can be worked out by hand: 100 USD gives 200 and
// 100 EUR gives 50.
class StubRates : public cv::IRateSource {
public:
    bool rate(const QString& from, const QString& to, double& factor) override {
        // Another target currency has no rate, and the caller's factor is then left as it was. The
        // same goes for pounds into pounds, which falls through to the last return false.
        if (to != QLatin1String("GBP")) return false;
        if (from == QLatin1String("EUR")) factor = 0.5;
        else if (from == QLatin1String("USD")) factor = 2;
        else return false;
        return true;
    }
};

// Adds a category and returns its id. The fixture passes type -1 for spending and 1 for income.
// The budget is SQL text, so that Null can stand for none, and without a period code PeriodID is
// 0.
int category(const QString& name, const QString& sub, int type, const QString& budget = QStringLiteral("Null"),
             const QString& periodCode = QString()) {
    const int period = periodCode.isEmpty() ? 0 : cvtest::rows::period(periodCode);
    // The first arg call fills %1 and %2 in one pass, and the numbers then take the remaining
    // places in order. The texts stand between plain quotes, so a name must not contain an
    // apostrophe.
    cvtest::rows::exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Type, Budget, PeriodID, "
                                      "Description) VALUES ('%1', %2, %3, %4, %5, '')")
                           .arg(name, sub.isEmpty() ? QStringLiteral("Null") : QLatin1Char('\'') + sub + QLatin1Char('\''))
                           .arg(type)
                           .arg(budget)
                           .arg(period));
    return int(cvtest::rows::lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID")));
}

// Straight to the engine: the program itself never renames a table.
void renameTable(const char* from, const char* to) {
    // QCOMPARE in a helper returns from the helper alone: a failed rename marks the test as
    // failed, but the calling test goes on.
    const QByteArray sql = QByteArray("ALTER TABLE ") + from + " RENAME TO " + to;
    QCOMPARE(sqlite3_exec(cv::DataConnection().handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

QString goldenPath(const QString& name) {
    // CV_SOURCE_DIR is a string literal from the build, joined to the path at compile time, so the
    // golden files are read from and written to the source tree.
    return QStringLiteral(CV_SOURCE_DIR "/tests/reports/golden/") + name + QStringLiteral(".txt");
}

// Compares with the golden text; CV_WRITE_GOLDEN=1 writes it instead (to be
// checked by hand before it is kept).
bool matchesGolden(const QString& name, const QString& text) {
    QFile file(goldenPath(name));
    // Being set is enough, whatever the value: with CV_WRITE_GOLDEN=0 the file is overwritten too,
    // and the test passes without a comparison.
    if (qEnvironmentVariableIsSet("CV_WRITE_GOLDEN")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        file.write(text.toUtf8());
        return true;
    }
    // A missing file is a failure, so a new report cannot pass before its golden text exists.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("no golden file %s", qPrintable(file.fileName()));
        return false;
    }
    // The file is read without text mode, so line ends count: it must hold single line feeds, as
    // the dump writes them.
    const QString want = QString::fromUtf8(file.readAll());
    if (want == text) return true;
    qWarning("%s differs; got:\n%s", qPrintable(name), qPrintable(text));
    return false;
}
} // namespace

// The test functions share one data file, filled once in initTestCase. A test that adds rows or
// renames a table has to put things back, since later functions count and sum the same rows.
class TestReportTransactions : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    StubRates m_rates;
    // Ids given by the data file while the fixture is written; they are 0 until then.
    int current = 0, savings = 0, dollar = 0, pounds = 0;
    int shop = 0, employer = 0, landlord = 0, acme = 0;
    int cheque = 0, cash = 0;
    int transfers = 0, food = 0, dining = 0, household = 0, salary = 0, misc = 0, invest = 0, noPeriod = 0;
    int early = 0, pay = 0, groceries = 0, parent = 0, item60 = 0, item40 = 0, tfrOut = 0, tfrIn = 0, gift = 0,
        spend = 0, buy = 0;

    // The first quarter of 2023, per currency. The fixture's transactions fall inside it but for
    // one in December 2022.
    cv::ReportInputs inputs(bool showTransfers = true) const {
        cv::ReportInputs in;
        in.start = QDate(2023, 1, 1);
        in.end = QDate(2023, 3, 31);
        in.showTransfers = showTransfers;
        return in;
    }
    // Works on a copy, so the same inputs serve both modes. Both fields are set: the target
    // currency by name and the switch away from the default one.
    static cv::ReportInputs converted(cv::ReportInputs in) {
        in.currencyText = QStringLiteral("British Pound (GBP)");
        in.useDefaultCurrency = false;
        return in;
    }
    // A run writes into its filters (the count of total rows, an emptied payment drill-down), so
    // tests take a fresh set from here instead of sharing one.
    static cv::ReportFilters dated() {
        cv::ReportFilters f;
        f.FilterDate = true;
        return f;
    }

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
        // With the clock fixed, whatever asks for today's date gets the same answer on each run of
        // the tests.
        cv::setFixedNow(QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
        cv::setReportRateSource(&m_rates);
        cv::registerTransactionReports();
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblPayments (Payment, Description) VALUES ('Cheque', '')"));
        // The highest id is that of the row just inserted.
        cheque = int(m_file->number(QStringLiteral("SELECT Max(PaymentID) FROM tblPayments")));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblPayments (Payment, Description) VALUES ('Cash', '')"));
        cash = int(m_file->number(QStringLiteral("SELECT Max(PaymentID) FROM tblPayments")));
        // Opening balances are 1500 in euros over two accounts, 200 in dollars and 0 in pounds.
        // Pounds has no transactions, which shows what a report does with an empty currency.
        current = cvtest::rows::account(QStringLiteral("Current"), 1000, kEUR);
        savings = cvtest::rows::account(QStringLiteral("Savings"), 500, kEUR);
        dollar = cvtest::rows::account(QStringLiteral("Dollar"), 200, kUSD);
        pounds = cvtest::rows::account(QStringLiteral("Pounds"), 0, kGBP);
        shop = cvtest::rows::payee(QStringLiteral("Shop"));
        employer = cvtest::rows::payee(QStringLiteral("Employer"));
        landlord = cvtest::rows::payee(QStringLiteral("Landlord"));
        acme = cvtest::rows::payee(QStringLiteral("ACME"), true, QStringLiteral("ACM"));
        // Food has 300 a month and Household 50 a week; Dining is a subcategory of Food without a
        // budget of its own.
        food = category(QStringLiteral("Food"), QString(), -1, QStringLiteral("300"), QStringLiteral("m"));
        dining = category(QStringLiteral("Food"), QStringLiteral("Dining"), -1);
        household = category(QStringLiteral("Household"), QString(), -1, QStringLiteral("50"), QStringLiteral("ww"));
        salary = category(QStringLiteral("Salary"), QString(), 1, QStringLiteral("2000"), QStringLiteral("m"));
        misc = category(QStringLiteral("Misc"), QString(), -1);
        invest = category(QStringLiteral("Investments"), QString(), -1);
        transfers = category(QStringLiteral("Transfers"), QString(), -1);
        noPeriod = category(QStringLiteral("Travel"), QString(), -1, QStringLiteral("100"));

        // Before the report period: not listed, but part of the balance brought forward, 1000 - 10
        // = 990.
        early = txn({current, -10, QDate(2022, 12, 20), 1, 1, 0, food, shop, cash, "before"});
        // Of the two flags after the date, 1, 0 is shown as C in report 3 and 1, 1 as R; rows with
        // 0, 0 are still uncleared.
        pay = txn({current, 2000, QDate(2023, 1, 5), 1, 0, 0, salary, employer, cheque, "pay"});
        groceries = txn({current, -250, QDate(2023, 1, 10), 1, 1, 0, food, shop, cash, "groceries"});
        // The split: the parent holds 100, and its items of 60 and 40 name it by id. Parent and
        // items differ in payee and payment type, so a report that counts the wrong side shows it
        // in its groups.
        parent = txn({current, -100, QDate(2023, 2, 1), 0, 0, 0, household, landlord, cheque, "split"});
        item60 = txn({current, -60, QDate(2023, 2, 1), 0, 0, parent, household, shop, cash, "rent part"});
        item40 = txn({current, -40, QDate(2023, 2, 1), 0, 0, parent, dining, shop, cash, "dinner"});
        tfrOut = txn({current, -300, QDate(2023, 2, 15), 0, 0, 0, transfers, landlord, cash, "to savings"});
        tfrIn = txn({savings, 300, QDate(2023, 2, 15), 0, 0, 0, transfers, landlord, cash, "from current"});
        // The two sides of the transfer name each other by id, so both rows have to exist before
        // the links can be written.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(tfrIn).arg(tfrOut));
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(tfrOut).arg(tfrIn));
        gift = txn({dollar, 100, QDate(2023, 3, 1), 0, 0, 0, misc, employer, cheque, "gift"});
        spend = txn({dollar, -40, QDate(2023, 3, 2), 0, 0, 0, misc, shop, cash, "spend"});
        buy = txn({dollar, -50, QDate(2023, 3, 3), 1, 1, 0, invest, acme, cash, "buy", 1, 10});
        // 10 at a price of 5 make the 50 paid.
        cvtest::rows::exec(QStringLiteral("UPDATE tblTransactions SET Price = 5 WHERE TransactionID = %1").arg(buy));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k1')"));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('k2')"));
        // One link for each keyword in the table. Joined to its links, the groceries row comes out
        // more than once, and the reports have to count it once.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) SELECT KeywordID, %1 "
                                          "FROM tblKeywords").arg(groceries));
    }
    void cleanupTestCase() {
        // The reports hold a pointer to a member of this object, so it is taken back before the
        // object goes.
        cv::setReportRateSource(nullptr);
        m_file.reset();
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
    }

    // Every numbered report against its golden text: per currency, converted
    // into pounds and with one currency (the euro accounts).
    void goldenTables_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("name");
        QTest::newRow("transactions") << 3 << "transactions";
        QTest::newRow("budget") << 4 << "budget";
        QTest::newRow("category") << 5 << "category";
        QTest::newRow("payee") << 7 << "payee";
        QTest::newRow("payment type") << 9 << "paymenttype";
    }
    void goldenTables() {
        QFETCH(int, report);
        QFETCH(QString, name);
        // Stands in for the message boxes and counts them; a report that succeeds shows none.
        cvtest::ScriptedMessages boxes;
        QString text;
        struct Mode { const char* title; bool convert; QString accounts; };
        // An empty account list means no filter. The last mode picks the two euro accounts, so a
        // single currency is left in the report.
        const Mode modes[] = {{"per currency", false, QString()},
                              {"converted", true, QString()},
                              {"one currency", false, QStringLiteral("%1,%2").arg(current).arg(savings)}};
        for (const Mode& m : modes) {
            cv::ReportFilters f = dated();
            f.FilterAccount = m.accounts;
            if (report == 4) // the fixture's own categories, not the seeded list
                f.FilterCategory = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
                                       .arg(food).arg(dining).arg(household).arg(salary).arg(misc).arg(invest)
                                       .arg(transfers).arg(noPeriod);
            // The table counts its total rows straight into f, so f is declared first and outlives
            // the table.
            cv::ReportTable table(f.ReportTotalRows);
            const cv::ReportRunResult r = cv::RunReport(report, f, m.convert ? converted(inputs()) : inputs(), table);
            // The title names the mode in a failure message, since the three modes run within one
            // test function.
            QVERIFY2(r.ok && r.generated, m.title);
            // The three dumps go into one text under their headings, so a report needs one golden
            // file.
            text += QStringLiteral("== ") + QLatin1String(m.title) + QLatin1Char('\n') + table.dump(true);
        }
        QCOMPARE(boxes.count(), 0);
        QVERIFY(matchesGolden(name, text));
    }


    // Report 3: keys, unsigned expenses, the transfer's other account, the
    // investment's words, the keyword transaction once, and the final
    // balance of each currency equal to plain SQL.
    void transactionsRowsAndFinalBalances() {
        cv::ReportFilters f = dated();
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, inputs(), t).ok);
        // One total for each currency that has an account, the pounds too, although no transaction
        // is in pounds.
        QCOMPARE(t.ReportTotalRows(), 3L);
        QStringList ids;
        for (int i = 0; i < t.rowCount(); ++i) {
            const cv::ReportRow& r = t.row(i);
            // The key starts with the row's place counted from 1, and the totals are counted along
            // with the rest.
            QVERIFY(r.key.startsWith(QString::number(i + 1) + QLatin1Char('*')));
            if (r.summary) {
                QVERIFY(r.key.endsWith(QLatin1Char('*')) && r.bold && r.icon.isEmpty());
                continue;
            }
            QCOMPARE(r.icon, QStringLiteral("BLANK"));
            // Cell 8 holds the expense without its sign: the 250 spent on groceries reads 250.00.
            QVERIFY2(!r.text(8).contains(QLatin1Char('-')), qPrintable(r.text(8)));
            ids << r.id();
        }
        QCOMPARE(ids.count(QString::number(groceries)), 1);
        // The split shows as its two items and not as the parent, and the December row lies before
        // the period.
        QVERIFY(!ids.contains(QString::number(parent)) && !ids.contains(QString::number(early)));
        QVERIFY(ids.contains(QString::number(item60)) && ids.contains(QString::number(item40)));
        for (const cv::ReportRow& r : t.rows()) {
            if (r.id() == QString::number(tfrOut)) QCOMPARE(r.text(2), QStringLiteral("Savings"));
            if (r.id() == QString::number(buy)) QVERIFY2(r.text(3).startsWith(QStringLiteral("Buy ")), qPrintable(r.text(3)));
            if (r.id() == QString::number(pay)) QCOMPARE(r.text(6), QStringLiteral("C"));
            if (r.id() == QString::number(groceries)) QCOMPARE(r.text(6), QStringLiteral("R"));
        }
        // Groups in currency id order: GBP (no rows), EUR, USD.
        const std::pair<int, int> groups[] = {{kGBP, 0}, {kEUR, 1}, {kUSD, 2}};
        for (const auto& [currency, k] : groups) {
            const cv::ReportRow& total = t.row(t.rowCount() - 3 + k);
            // There is no lower date limit, so the December row counts. AllocatedItem = 0 leaves
            // out the split items, because the parent already holds their 100. Euros: 1500 - 10 +
            // 2000 - 250 - 100 - 300 + 300 = 3140; dollars: 200 + 100 - 40 - 50 = 210. A sum over
            // no rows is null, hence the Coalesce for the pounds.
            const double want = cvtest::rows::number(QStringLiteral(
                "SELECT (SELECT Sum(OpeningBalance) FROM tblAccounts WHERE CurrencyId = %1) + Coalesce((SELECT "
                "Sum(T.Amount) FROM tblTransactions T, tblAccounts A WHERE T.AccountID = A.AccountID AND A.CurrencyId "
                "= %1 AND T.AllocatedItem = 0 AND T.[Date] <= '2023-03-31'), 0)").arg(currency));
            // A tiny difference is allowed, because a sum of doubles may depend on the order of
            // adding.
            QVERIFY2(qAbs(total.number(9) - want) < 1e-9, qPrintable(total.text(0)));
        }
        QCOMPARE(t.row(t.rowCount() - 3).text(0), QStringLiteral("Total (GBP)"));
        QCOMPARE(t.row(t.rowCount() - 3).number(7), 0.0);
    }

    // Account Transactions keeps its rows as values: what the list shows of
    // them, the longest texts offered for the column fit, and every column's
    // sort both ways are those of the same rows made whole.
    void transactionRowsAsValuesMatchWholeRows() {
        cv::ReportFilters f = dated();
        cv::ReportTable kept(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, inputs(), kept).ok);
        // store() is set while the rows are kept as values and null once they have been made
        // whole, which is how this test tells the two forms apart.
        QVERIFY(kept.rowsView().store());
        // Without enough rows the comparisons below would pass on nearly empty lists.
        QVERIFY(kept.dataRowCount() > 5);
        // Flattens what can be read from the view into one line a row: key, icon, then text,
        // number and a bold mark for each cell. Two tables can then be compared as string lists,
        // whichever form their rows have.
        auto shown = [](const cv::ReportRowsView& v) {
            QStringList lines;
            for (int r = 0; r < v.rowCount(); ++r) {
                QStringList cells{v.key(r), v.icon(r)};
                for (int c = 0; c < v.cellCount(r); ++c)
                    cells << v.text(r, c) + QLatin1Char('=') + QString::number(v.number(r, c)) + (v.bold(r, c) ? "!" : "");
                lines << cells.join(QLatin1Char('|'));
            }
            return lines;
        };
        for (int cell = 0; cell < 11; ++cell) {
            QStringList longest;
            for (const QString& text : kept.rowsView().store()->longestTexts(cell, 24)) longest << text;
            // The cells are read through text(), as rows() would make the rows whole. The order of
            // the offered texts does not matter here; the longest of them must be as long as the
            // longest cell in the column.
            int most = 0;
            for (int r = 0; r < kept.dataRowCount(); ++r) most = std::max(most, int(kept.text(r, cell).size()));
            int offered = 0;
            for (const QString& text : longest) offered = std::max(offered, int(text.size()));
            QCOMPARE(offered, most);
        }
        for (bool descending : {false, true})
            for (int cell = 0; cell < 11; ++cell) {
                // Both tables are run anew for each of the 22 sorts. Rows with equal cells keep
                // the order they had, so sorting an already sorted table would let the previous
                // column decide the ties.
                cv::ReportTable whole(f.ReportTotalRows);
                QVERIFY(cv::RunReport(3, f, inputs(), whole).ok);
                QVERIFY(cv::RunReport(3, f, inputs(), kept).ok);
                (void)whole.rows(); // made whole: sorted as whole rows are
                QVERIFY(!whole.rowsView().store());
                kept.sortDataRows(cell, descending);
                whole.sortDataRows(cell, descending);
                // Sorting must not make the rows whole, or the comparison would be between two
                // tables of the same form.
                QVERIFY(kept.rowsView().store());
                QCOMPARE(shown(kept.rowsView()), shown(whole.rowsView()));
            }
    }

    // Where the running balance starts: brought forward with a date range and
    // an account filter; from 0 under a category filter or a payment-type
    // drill-down.
    void transactionsBalanceStart_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<double>("firstBalance");
        // 1000 - 10 brought forward plus the 2000 pay is 2990. In the two cases after this one the
        // first balance is the 2000 alone.
        QTest::newRow("account filter: opening 1000 less 10 before the start") << QString() << QString() << 2990.0;
        QTest::newRow("category filter: from 0") << QString::number(salary) << QString() << 2000.0;
        QTest::newRow("payment drill-down: from 0") << QString() << QString::number(cheque) << 2000.0;
    }
    void transactionsBalanceStart() {
        QFETCH(QString, category);
        QFETCH(QString, payment);
        QFETCH(double, firstBalance);
        cv::ReportFilters f = dated();
        // A single account leaves a single currency, which is why the row at the end reads Total
        // without a code.
        f.FilterAccount = QString::number(current);
        f.FilterCategory = category;
        f.FilterPayment = payment;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(3, f, inputs(), t).ok);
        // The payment drill-down holds for one run: the run empties it in the caller's filters.
        QVERIFY(f.FilterPayment.isEmpty());
        QCOMPARE(t.row(0).id(), QString::number(pay));
        QCOMPARE(t.row(0).number(9), firstBalance);
        QCOMPARE(t.row(0).text(10), QString());
        QCOMPARE(t.row(t.rowCount() - 1).text(0), QStringLiteral("Total"));
    }

    // Reports 5, 7 and 9: the split as 60 and 40 by category and as 100 under
    // the parent's payee and payment type; transfers by the account on the
    // other side; the converted row at rate 2; totals after 3 rows.
    void spendingGroups() {
        // The table is returned by value while f ends with the call, so the table keeps its own
        // count of totals instead of being tied to the one in f.
        auto run = [&](int report, cv::ReportFilters f, const cv::ReportInputs& in) {
            cv::ReportTable t;
            // QVERIFY returns without a value, which a lambda returning a table cannot do; the
            // inner lambda gives it a void one to leave. A failed run is recorded, and the table
            // still comes back.
            [&] { QVERIFY(cv::RunReport(report, f, in, t).ok); }();
            return t;
        };
        // Id and label are needed together, because the landlord's id appears under Landlord,
        // Savings and Current. The first match is taken, and the pointer is good as long as the
        // table lives and its rows are not changed.
        auto rowOf = [](const cv::ReportTable& t, int id, const QString& text) -> const cv::ReportRow* {
            for (int i = 0; i < t.dataRowCount(); ++i)
                if (t.row(i).id() == QString::number(id) && t.row(i).text(0) == text) return &t.row(i);
            return nullptr;
        };
        // In the category report cells 2 to 5 are count, income, expense and difference. Reports 7
        // and 9 have no subcategory, so their figures start with the count in cell 1.
        const cv::ReportTable byCategory = run(5, dated(), inputs());
        const cv::ReportRow* r = rowOf(byCategory, household, QStringLiteral("Household"));
        QVERIFY(r && r->number(4) == 60 && r->number(2) == 1);
        r = rowOf(byCategory, dining, QStringLiteral("Food"));
        QVERIFY(r && r->number(4) == 40 && r->text(1) == QLatin1String("Dining"));
        r = rowOf(byCategory, food, QStringLiteral("Food"));
        QVERIFY(r && r->number(2) == 1 && r->number(4) == 250); // two keywords, counted once

        const cv::ReportTable conv = run(5, dated(), converted(inputs()));
        // Misc holds the gift of 100 and the 40 spent, both in dollars. Doubled into pounds they
        // are 200 and 80, which leaves 120.
        r = rowOf(conv, misc, QStringLiteral("Misc"));
        QVERIFY(r);
        QCOMPARE(r->text(3), QStringLiteral("200.00"));
        QCOMPARE(r->text(4), QStringLiteral("80.00"));
        QCOMPARE(r->text(5), QStringLiteral("120.00"));
        QCOMPARE(conv.row(conv.rowCount() - 1).text(0), QStringLiteral("Total (GBP)"));

        const cv::ReportTable byPayee = run(7, dated(), inputs());
        // The split counts once, with the parent's 100. The transfer makes two more lines for the
        // same payee, each named after the account at its other end: 300 out to Savings and 300 in
        // from Current.
        QVERIFY((r = rowOf(byPayee, landlord, QStringLiteral("Landlord"))) && r->number(3) == 100 && r->number(1) == 1);
        QVERIFY((r = rowOf(byPayee, landlord, QStringLiteral("Savings"))) && r->number(3) == 300);
        QVERIFY((r = rowOf(byPayee, landlord, QStringLiteral("Current"))) && r->number(2) == 300);
        // The split items' payee counts nothing: only the groceries (EUR row first).
        QVERIFY((r = rowOf(byPayee, shop, QStringLiteral("Shop"))) && r->number(3) == 250 && r->number(1) == 1);

        const cv::ReportTable byPayment = run(9, dated(), inputs());
        // By cheque came the pay of 2000 and went the split parent's 100. The gift of 100 was also
        // by cheque, but in dollars, and stands on a later line of its own.
        r = rowOf(byPayment, cheque, QStringLiteral("Cheque"));
        QVERIFY(r && r->text(5) == QLatin1String("EUR"));
        QCOMPARE(r->number(3), 100.0);
        QCOMPARE(r->number(2), 2000.0);

        // Food and Dining in euros and Misc in dollars make three rows, so the two totals get the
        // numbers 4 and 5. The pounds account is not chosen, and there is no total for it.
        cv::ReportFilters three = dated();
        three.FilterAccount = QStringLiteral("%1,%2").arg(current).arg(dollar);
        three.FilterCategory = QStringLiteral("%1,%2,%3").arg(food).arg(dining).arg(misc);
        const cv::ReportTable t = run(5, three, inputs());
        QCOMPARE(t.dataRowCount(), 3);
        QCOMPARE(t.row(3).key, QStringLiteral("4*"));
        QCOMPARE(t.row(4).key, QStringLiteral("5*"));
        QCOMPARE(t.ReportTotalRows(), 2L);
    }

    // The spending reports' sums against plain SQL over the same rows: by
    // category the split items, by payee and payment type the top-level rows.
    void spendingSumsEqualPlainSql_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rows");
        // A leaf is a row that no other row names as its parent, so the 60 and 40 count and the
        // 100 does not. NOT IN matches nothing once its list contains a null, so rows without a
        // parent must store 0.
        const QString leaves = QStringLiteral("T.TransactionID NOT IN (SELECT AllocatedItem FROM tblTransactions)");
        QTest::newRow("category") << 5 << "T.CategoryID" << leaves;
        QTest::newRow("payee") << 7 << "T.PayeeID" << "T.AllocatedItem = 0";
        QTest::newRow("payment type") << 9 << "T.PaymentID" << "T.AllocatedItem = 0";
    }
    void spendingSumsEqualPlainSql() {
        QFETCH(int, report);
        QFETCH(QString, key);
        QFETCH(QString, rows);
        cv::ReportFilters f = dated();
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(report, f, inputs(), t).ok);
        // The subcategory moves the figures of report 5 one cell to the right. In the three
        // reports the currency code stands four cells after the count.
        const int cell = report == 5 ? 2 : 1;
        // Lines are added up under id and currency, as the payee report may have several for one
        // payee: the landlord's three euro lines become one entry with count 3, income 300 and
        // expense 400.
        std::map<QString, std::array<double, 3>> got, want;
        for (int i = 0; i < t.dataRowCount(); ++i) {
            const cv::ReportRow& r = t.row(i);
            auto& g = got[r.id() + QLatin1Char('/') + r.text(cell + 4)];
            g[0] += r.number(cell);
            g[1] += r.number(cell + 1);
            g[2] += r.number(cell + 2);
        }
        // The minus before the second sum makes spending a positive figure, as the reports write
        // it. BETWEEN takes in both end days.
        auto rs = cv::db::Recordset::open(
            QStringLiteral("SELECT %1 AS K, CU.Currency AS Cur, Count(*) AS N, Sum(CASE WHEN T.Amount > 0 THEN T.Amount "
                           "ELSE 0 END) AS I, -Sum(CASE WHEN T.Amount < 0 THEN T.Amount ELSE 0 END) AS E FROM "
                           "tblTransactions T JOIN tblAccounts A ON A.AccountID = T.AccountID JOIN tblCurrency CU ON "
                           "CU.CurrencyID = A.CurrencyId WHERE %2 AND T.[Date] BETWEEN '2023-01-01' AND '2023-03-31' "
                           "GROUP BY %1, CU.Currency")
                .arg(key, rows),
            cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext())
            want[rs->value(QStringLiteral("K")).toString() + QLatin1Char('/') + rs->value(QStringLiteral("Cur")).toString()] = {
                rs->value(QStringLiteral("N")).toDouble(), rs->value(QStringLiteral("I")).toDouble(),
                rs->value(QStringLiteral("E")).toDouble()};
        // With equal sizes and each wanted key found below, the report cannot have an extra group
        // either.
        QCOMPARE(got.size(), want.size());
        for (const auto& [k, v] : want) {
            // Checked first, because got[k] would create a missing entry with zeros.
            QVERIFY2(got.count(k), qPrintable(k));
            for (int c = 0; c < 3; ++c) QVERIFY2(qAbs(got[k][size_t(c)] - v[size_t(c)]) < 1e-9, qPrintable(k));
        }
    }

    // The spending reports group their rows themselves: lines, their order
    // and their sums are those the engine's GROUP BY and ORDER BY give over
    // the same rows, names compared without regard to case (a payee, a
    // payment type and a category whose names differ in case only, one
    // category name at the parent level over two categories).
    void spendingGroupsAsTheEngineGroups_data() {
        // grouped is the end of a SELECT whose beginning the test adds. Its %1 becomes the query
        // the report itself sent, so both sides work on the same rows.
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("parentLevel");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("category") << 5 << false
                                  << "CategoryID AS ID, Category AS Label FROM (%1) GROUP BY CategoryID, Category, "
                                     "SubCategory, Currency ORDER BY Category, SubCategory, Currency";
        // Several categories may share a line here, and the line carries the highest of their ids.
        QTest::newRow("parent category") << 5 << true
                                         << "Max(CategoryID) AS ID, Category AS Label FROM (%1) GROUP BY Category, "
                                            "Currency ORDER BY Category, Currency";
        // A transfer's line is labelled with the other account instead of the payee, so the label
        // stays out of the comparison on both sides.
        QTest::newRow("payee") << 7 << false
                               << "PayeeID AS ID, '' AS Label FROM (%1) GROUP BY PayeeID, Payee, Currency, OtherSide "
                                  "ORDER BY Payee, PayeeID, Currency, OtherSide";
        QTest::newRow("payment type") << 9 << false
                                      << "PaymentID AS ID, Payment AS Label FROM (%1) GROUP BY PaymentID, Payment, "
                                         "Currency ORDER BY Payment, PaymentID, Currency";
        // The Budget Report's booked amounts: a category's actual amount in
        // each currency, converted at the currency's rate.
        QTest::newRow("budget") << 4 << false
                                << "CategoryID AS ID, Currency AS Label, Sum(Amount) * Max(Exchange) AS A FROM (%1) "
                                   "GROUP BY CategoryID, Currency";
    }
    void spendingGroupsAsTheEngineGroups() {
        QFETCH(int, report);
        QFETCH(bool, parentLevel);
        QFETCH(QString, grouped);
        // These names differ from the fixture's in letter case alone. The four transactions below
        // mix old and new ones over two currencies and both signs.
        const int upperFood = category(QStringLiteral("FOOD"), QStringLiteral("dining"), -1);
        const int lowerLandlord = cvtest::rows::payee(QStringLiteral("landlord"));
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblPayments (Payment, Description) VALUES ('CASH', '')"));
        const int upperCash = int(m_file->number(QStringLiteral("SELECT Max(PaymentID) FROM tblPayments")));
        const std::vector<int> added = {
            txn({current, -12.5, QDate(2023, 1, 11), 0, 0, 0, upperFood, lowerLandlord, upperCash, "case 1"}),
            txn({dollar, -7.25, QDate(2023, 1, 12), 0, 0, 0, upperFood, shop, cash, "case 2"}),
            txn({current, 30, QDate(2023, 2, 3), 0, 0, 0, dining, lowerLandlord, upperCash, "case 3"}),
            txn({savings, -4, QDate(2023, 3, 4), 0, 0, 0, food, lowerLandlord, cash, "case 4"})};
        // Runs on each way out of the function, a failed check included, since the next data row
        // and the later tests read the same file. The transactions go first, then the rows they
        // refer to.
        auto cleanUp = qScopeGuard([&] {
            for (int id : added) cvtest::rows::exec(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID = %1").arg(id));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblPayments WHERE PaymentID = %1").arg(upperCash));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblPayees WHERE PayeeID = %1").arg(lowerLandlord));
            cvtest::rows::exec(QStringLiteral("DELETE FROM tblCategory WHERE CategoryID = %1").arg(upperFood));
        });

        cv::ReportFilters f = dated();
        f.FilterCategoryParent = parentLevel ? 1 : 0;
        cv::ReportTable t(f.ReportTotalRows);
        QString rowsQuery;
        // The budget's booked amounts are the one query of its run that
        // reads the currencies' rates; the other reports read their rows last.
        cv::setReportQueryObserver([&](const QString& sql) {
            // Each accepted query overwrites the one before, so the last of them is left when the
            // run ends.
            if (report != 4 || sql.contains(QStringLiteral(" AS Exchange"))) rowsQuery = sql;
        });
        const bool ok = cv::RunReport(report, f, inputs(), t).ok;
        // The observer refers to locals of this function, so it is removed before the first check
        // that could leave the function.
        cv::setReportQueryObserver({});
        QVERIFY(ok);
        const int cell = report == 5 ? 2 : 1;
        QStringList got;
        for (int i = 0; i < t.dataRowCount(); ++i) {
            const cv::ReportRow& r = t.row(i);
            // A budget line with a currency is one of a category's booked amounts.
            if (report == 4) {
                // Cell 5 is the currency code; lines without one are not booked amounts and are
                // passed over.
                if (!r.text(5).isEmpty()) got << QStringLiteral("%1|%2|%3").arg(r.id(), r.text(5), r.text(3));
                continue;
            }
            // The figures are compared as written text, so both sides go through the same
            // rounding.
            got << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.id(), report == 7 ? QString() : r.text(0), r.text(cell), r.text(cell + 1), r.text(cell + 2));
        }
        QStringList want;
        auto rs = cv::db::Recordset::open(
            QStringLiteral("SELECT Count(*) AS N, Sum(CASE WHEN Amount > 0 THEN Amount ELSE 0 END) AS I, "
                           "-Sum(CASE WHEN Amount < 0 THEN Amount ELSE 0 END) AS E, ")
                + grouped.arg(rowsQuery),
            cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = rs->value(QStringLiteral("ID")).toString(), label = rs->value(QStringLiteral("Label")).toString();
            if (report == 4)
                want << QStringLiteral("%1|%2|%3").arg(id, label, cv::reportAmountText(rs->value(QStringLiteral("A")).toDouble()));
            else
                want << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(id, label, rs->value(QStringLiteral("N")).toString(),
                                 cv::reportAmountText(rs->value(QStringLiteral("I")).toDouble()),
                                 cv::reportAmountText(rs->value(QStringLiteral("E")).toDouble()));
        }
        if (report == 4) {
            // The budget lists its categories in the order of their names, a
            // category's currencies in the order of their codes: the lines
            // are compared as a set, and Food in capitals has two of them.
            QVERIFY(rowsQuery.contains(QStringLiteral(" AS Exchange")));
            // Case 1 booked FOOD in euros and case 2 in dollars.
            QCOMPARE(got.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(upperFood))).size(), 2);
            got.sort();
            want.sort();
        }
        QCOMPARE(got, want);
        // The case variants really met. Payment types are lines of their
        // own (grouped by id) but ordered by name without regard to case, so
        // "CASH" sits among the lines of "Cash"; at the parent level both
        // spellings of Food make one line a currency (euros and dollars).
        if (report == 9) {
            // Cash in euros, Cash in dollars and CASH in euros make three lines. A distance of 2
            // between the first and the last means that no other payment type stands between them.
            QList<int> cashLines;
            for (int i = 0; i < got.size(); ++i)
                if (got[i].section(QLatin1Char('|'), 1, 1).compare(QStringLiteral("cash"), Qt::CaseInsensitive) == 0)
                    cashLines << i;
            QCOMPARE(cashLines.size(), 3);
            QCOMPARE(cashLines.last() - cashLines.first(), 2);
        }
        if (parentLevel) {
            // One line in euros and one in dollars. With the spellings kept apart there would be
            // three: Food in euros, FOOD in euros and FOOD in dollars.
            const QStringList food = got.filter(QRegularExpression(QStringLiteral("^\\d+\\|(?i:food)\\|")));
            QCOMPARE(food.size(), 2);
        }
    }

    // 300 a month spread over the report period beside what was spent; the
    // unallocated total first.
    void budgetSpreadsOverThePeriod_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("difference");
        // The monthly amount is divided by the days of a month counted from the start date and
        // multiplied by the days of the period: 300 / 31 x 90 = 870.97. The difference is actual
        // less budget: -250 + 870.97 = 620.97.
        QTest::newRow("1 Jan to 31 Mar") << QDate(2023, 1, 1) << "-870.97" << "-250.00" << "620.97";
        // A month from 31 January has 28 days and the period has 60, so the budget is 300 / 28 x
        // 60 = 642.86. The groceries of 10 January fall before the start, which leaves nothing
        // spent.
        QTest::newRow("31 Jan to 31 Mar") << QDate(2023, 1, 31) << "-642.86" << "0.00" << "642.86";
    }
    void budgetSpreadsOverThePeriod() {
        QFETCH(QDate, start);
        QFETCH(QString, budget);
        QFETCH(QString, actual);
        QFETCH(QString, difference);
        cv::ReportFilters f = dated();
        cv::ReportInputs in = inputs();
        in.start = start;
        cv::ReportTable t(f.ReportTotalRows);
        QVERIFY(cv::RunReport(4, f, in, t).ok);
        const cv::ReportRow* row = nullptr;
        // There is no break, so the last row with this id is taken; row stays null when the
        // category is not listed.
        for (const cv::ReportRow& r : t.rows())
            if (r.id() == QString::number(food)) row = &r;
        QVERIFY(row);
        QCOMPARE(row->text(2), budget);
        QCOMPARE(row->text(3), actual);
        QCOMPARE(row->text(4), difference);
        QCOMPARE(row->icon, QStringLiteral("PLUS"));
        // The totals start right after the data rows, so the number of data rows is the index of
        // the first total.
        const int firstTotal = t.dataRowCount();
        QCOMPARE(t.row(firstTotal).text(0), QStringLiteral("Total (Unallocated)"));
        QCOMPARE(t.row(firstTotal + 1).text(0), QStringLiteral("Total (GBP)"));
        // A budget without a period is no budget.
        for (const cv::ReportRow& r : t.rows())
            if (r.id() == QString::number(noPeriod)) QCOMPARE(r.number(2), 0.0);
    }

    // The listings by name through the dispatch table.
    void scheduledForecast() {
        // Two monthly payments each: the euro schedule falls on 15 January and 15 February, the
        // dollar one on 1 February and 1 March.
        const int s1 = cvtest::rows::schedule(current, QStringLiteral("m"), QDate(2023, 1, 15), 2, -20, 0, food);
        const int s2 = cvtest::rows::schedule(dollar, QStringLiteral("m"), QDate(2023, 2, 1), 2, 30, 0, misc);
        // Without a WHERE the payee goes to each schedule in the file.
        cvtest::rows::exec(QStringLiteral("UPDATE tblSchedule SET PayeeID = %1").arg(shop));
        // Calls the generator directly instead of through RunReport, so the filters, rates,
        // context and columns are set up here. The listing is looked up in mixed case and its
        // generator in lower case: names are found without regard to case.
        auto runListing = [&](const cv::ReportInputs& in, cv::ReportTable& t, QString* where) {
            cv::ReportFilters f = dated();
            cv::ReportCurrency rates(in.currencyText, m_rates);
            cv::ReportContext ctx = cv::BuildReportContext(0, f, in, rates);
            const cv::NamedListing* l = cv::namedListing(QStringLiteral("DoReportScheduled_"));
            QVERIFY(l);
            t.setColumns(l->titleList, l->typeList);
            // The generator has to leave the context's WHERE text as it found it.
            const QString before = ctx.sqlWhere;
            cv::namedReportGenerator(QStringLiteral("doreportscheduled_"))(ctx, t);
            QCOMPARE(ctx.sqlWhere, before);
            if (where) *where = ctx.sqlWhere;
        };
        cv::ReportTable t;
        runListing(inputs(), t, nullptr);
        QStringList keys;
        for (const cv::ReportRow& r : t.rows()) keys << r.key;
        // Two payments and a total in euros, then the same in dollars. The totals take running
        // numbers like the payments, and nothing follows the star in either.
        QCOMPARE(keys, (QStringList{"1*", "2*", "3*", "4*", "5*", "6*"}));
        QCOMPARE(t.row(2).text(0), QStringLiteral("Total (EUR)"));
        QCOMPARE(t.row(2).number(8), -40.0); // signed: two payments of 20
        // Cell 8 runs on within a currency, so the second payment already shows the total.
        QCOMPARE(t.row(1).number(8), -40.0);
        QCOMPARE(t.row(5).text(0), QStringLiteral("Total (USD)"));
        QCOMPARE(t.row(5).number(8), 60.0);
        // The listing has total rows, but they are not counted as summary rows.
        QCOMPARE(t.ReportTotalRows(), 0L);
        QVERIFY(!t.endDateCap().isValid());

        cv::ReportTable conv;
        runListing(converted(inputs()), conv, nullptr);
        // Four payments and one common total, as a single target currency leaves a single block.
        QCOMPARE(conv.rowCount(), 5);
        QCOMPARE(conv.row(4).text(0), QStringLiteral("Total (GBP)"));
        QCOMPARE(conv.row(4).number(8), -20.0 + 60 + 60); // 2 x -20 at 0.5, 2 x 30 at 2

        cv::ReportInputs far = inputs();
        // Eleven years are past the limit: the forecast is capped after ten, and the table carries
        // the cap date. The period start and the fixed clock are both 1 January 2023 here.
        far.end = far.start.addYears(11);
        cv::ReportTable capped;
        runListing(far, capped, nullptr);
        QCOMPARE(capped.endDateCap(), QDate(2033, 1, 1));
        cvtest::rows::exec(QStringLiteral("DELETE FROM tblSchedule WHERE ScheduleID IN (%1, %2)").arg(s1).arg(s2));
    }

    void transactionListings() {
        // Runs a listing by its name over the same quarter. The name must be one that the dispatch
        // table knows.
        auto listing = [&](const QString& name) {
            cv::ReportFilters f = dated();
            cv::ReportInputs in = inputs();
            cv::ReportCurrency rates(in.currencyText, m_rates);
            cv::ReportContext ctx = cv::BuildReportContext(0, f, in, rates);
            cv::ReportTable t;
            const cv::NamedListing* l = cv::namedListing(name);
            t.setColumns(l->titleList, l->typeList);
            cv::namedReportGenerator(name)(ctx, t);
            return t;
        };
        auto idsOf = [](const cv::ReportTable& t) {
            QStringList ids;
            for (const cv::ReportRow& r : t.rows()) ids << r.id();
            return ids;
        };
        // Uncleared: the split through its items only, then one total per currency.
        const cv::ReportTable cleared = listing(QStringLiteral("DoReportClearedFunds_"));
        // Uncleared rows of the period in date order, then three totals with empty ids. The pay,
        // the groceries and the purchase carry the cleared flag and are missing.
        QCOMPARE(idsOf(cleared), (QStringList{QString::number(item60), QString::number(item40), QString::number(tfrOut),
                                              QString::number(tfrIn), QString::number(gift), QString::number(spend),
                                              "", "", ""}));
        QCOMPARE(cleared.row(7).text(0), QStringLiteral("Total (EUR)"));
        // Row 7 is the second total, after the pounds. Income is the 300 that Savings received;
        // expense is 60 + 40 + 300.
        QCOMPARE(cleared.row(7).number(6), 300.0);
        QCOMPARE(cleared.row(7).number(7), 400.0);

        // Reconciled: opening balances once plus the reconciled rows, then the uncleared ones.
        const cv::ReportTable rec = listing(QStringLiteral("DoReportReconciledFunds_"));
        QCOMPARE(rec.ReportTotalRows(), 0L);
        double eur = 0;
        for (const cv::ReportRow& r : rec.rows())
            if (r.text(0) == QLatin1String("Total (EUR)")) eur = r.number(8);
        // This comes to 1150. The pay of 2000 is cleared but not reconciled, and the 10 of
        // December lies before the period, so neither is in the sum.
        QCOMPARE(eur, 1000.0 + 500 - 250 - 60 - 40 - 300 + 300);

        // Payments: a block per currency with its own running total.
        const cv::ReportTable payments = listing(QStringLiteral("DoReportNetPayment"));
        QStringList totals;
        for (const cv::ReportRow& r : payments.rows())
            if (r.bold) totals << r.text(0) + QLatin1Char('=') + r.text(7);
        // Euros: 250 + 100 + 300 = 650; dollars: 40 + 50 = 90. Nothing was paid in pounds, and
        // there is no block for them.
        QCOMPARE(totals, (QStringList{"Total (EUR)=-650.00", "Total (USD)=-90.00"}));
        const cv::ReportTable income = listing(QStringLiteral("DoReportNetIncome"));
        totals.clear();
        for (const cv::ReportRow& r : income.rows())
            if (r.bold) totals << r.text(0) + QLatin1Char('=') + r.text(7);
        // The pay of 2000 and the 300 received by transfer in euros, and the gift of 100 in
        // dollars.
        QCOMPARE(totals, (QStringList{"Total (EUR)=2,300.00", "Total (USD)=100.00"}));
    }

    // Nothing selected: no rows and no total rows (the chart tab goes).
    void nothingSelectedWritesNoTotals_data() {
        QTest::addColumn<int>("report");
        for (int n : {3, 4, 5, 7, 9}) QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void nothingSelectedWritesNoTotals() {
        QFETCH(int, report);
        cv::ReportFilters f = dated();
        // No payee has this id. The budget lists its categories whether or not anything was
        // booked, so report 4 also needs a category filter that matches nothing.
        f.FilterPayee = QStringLiteral("999999");
        f.FilterCategory = report == 4 ? QStringLiteral("999999") : QString();
        cv::ReportTable t(f.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(report, f, inputs(), t);
        // An empty result is still a report that ran, so both flags are true.
        QVERIFY(r.ok && r.generated);
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(f.ReportTotalRows, 0L);
    }

    // A query the data file rejects: the one box, the rows kept, nothing changed.
    void aFailingQueryIsReported() {
        const double before = cvtest::rows::number(QStringLiteral("SELECT Sum(Amount) FROM tblTransactions"));
        // The payment type report reads tblPayments, so its query fails in the engine while the
        // table has another name.
        renameTable("tblPayments", "tblPaymentsAway");
        cvtest::ScriptedMessages boxes;
        cv::ReportFilters f = dated();
        cv::ReportTable t(f.ReportTotalRows);
        const cv::ReportRunResult r = cv::RunReport(9, f, inputs(), t);
        // Renamed back before the first check, because a failed QVERIFY leaves the function and
        // the later tests need the table.
        renameTable("tblPaymentsAway", "tblPayments");
        QVERIFY(!r.ok);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(cvtest::rows::number(QStringLiteral("SELECT Sum(Amount) FROM tblTransactions")), before);
    }

    void periodLengths_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("days");
        const QDate jan1(2023, 1, 1);
        // Lengths are calendar days counted from 1 January 2023: 2m is 31 + 28 = 59, q adds March
        // for 90, and 2q runs to the end of June, 181 days.
        const std::pair<const char*, int> table[] = {{"1d", 1},  {"d", 1},   {"ww", 7},  {"2ww", 14},
                                                     {"4ww", 28}, {"m", 31},  {"2m", 59}, {"q", 90},
                                                     {"2q", 181}, {"3q", 273}, {"yyyy", 365}};
        for (const auto& [code, days] : table) QTest::newRow(code) << QString::fromLatin1(code) << jan1 << days;
        // February has no 31st, so the month ends on 28 February, 28 days on. The second budget
        // case above divides by this length.
        QTest::newRow("m from 31 Jan") << "m" << QDate(2023, 1, 31) << 28;
    }
    void periodLengths() {
        QFETCH(QString, code);
        QFETCH(QDate, start);
        QFETCH(int, days);
        QCOMPARE(cv::budgetPeriodDays(code, start), days);
    }
};

QTEST_GUILESS_MAIN(TestReportTransactions)
#include "test_reporttransactions.moc"
