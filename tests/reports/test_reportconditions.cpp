// The report condition as text: the status ticks, closed accounts,
// transfers, the date range and each filter, and the safe forms values from
// outside take on their way into it.
#include <QtTest>

#include "reports/ReportConditions.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"

using cv::ReportFilters;
using cv::ReportInputs;

// Checks, without opening a data file, the exact SQL text that report filters and inputs are
// turned into, and the helpers that read values from outside. A function ending in _data fills a
// table, and the function of the same name fetches one row at a time and compares the result as a
// whole string, so spaces and brackets count too. BuildReportConditions is the centre: it returns
// the full condition and the two pieces, status and closed accounts, that balance queries reuse.
// The two declarations here let the filter and input structs travel in those table columns.
Q_DECLARE_METATYPE(ReportFilters)
Q_DECLARE_METATYPE(ReportInputs)

namespace {
// Every status shown, closed accounts hidden, transfers shown, no filter.
ReportInputs plain() {
    // The status ticks and the closed-accounts switch keep their defaults, and the "none set" row
    // pins what these give: 1 > 0 for the status and closed accounts left out.
    ReportInputs in;
    in.showTransfers = true;
    // 2 January makes the order of day and month visible: the "dates" row expects #01/02/2024#,
    // and a day-first writer would give #02/01/2024#.
    in.start = QDate(2024, 1, 2);
    in.end = QDate(2024, 12, 31);
    return in;
}
} // namespace

class TestReportConditions : public QObject {
    Q_OBJECT
private slots:
    void whereTexts_data() {
        QTest::addColumn<ReportFilters>("filters");
        QTest::addColumn<ReportInputs>("inputs");
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("where");

        const ReportFilters none;
        // The two closing spaces belong to the expected text. The dates in plain() leave no trace
        // here because FilterDate is off.
        QTest::newRow("none set") << none << plain() << 1 << " WHERE 1 > 0 AND CloseAccount <> 1  ";
        ReportInputs all = plain();
        // With closed accounts shown, the condition shrinks to the status part. Most later rows
        // start from this input so that just the part under test follows it.
        all.showClosedAccounts = true;
        QTest::newRow("closed shown") << none << all << 1 << " WHERE 1 > 0  ";
        ReportInputs noTransfers = plain();
        noTransfers.showTransfers = false;
        // A transaction counts as no transfer when TransferID is 0 or null, so both forms have to
        // be accepted.
        QTest::newRow("transfers hidden")
            << none << noTransfers << 1
            << " WHERE 1 > 0 AND CloseAccount <> 1 AND  (T.TransferID = 0 or isNull(T.TransferID))  ";

        struct Ticks { const char* name; bool u, c, r; const char* status; };
        // Reconciled looks at BankRec alone, so a row with BankChk = 1 and BankRec = 1 is
        // reconciled, not cleared. Two ticks are written as what they leave out: uncleared with
        // reconciled drops just the rows with BankChk = 1 and BankRec = 0.
        const Ticks ticks[] = {
            {"uncleared", true, false, false, "BankChk = 0 AND BankRec = 0"},
            {"cleared", false, true, false, "BankChk = 1 AND BankRec = 0"},
            {"reconciled", false, false, true, "BankRec = 1"},
            {"uncleared+cleared", true, true, false, "BankRec = 0"},
            {"uncleared+reconciled", true, false, true, "NOT(BankChk = 1 AND BankRec = 0)"},
            {"cleared+reconciled", false, true, true, "NOT(BankChk = 0 AND BankRec = 0)"},
            {"no tick is every status", false, false, false, "1 > 0"},
        };
        for (const Ticks& t : ticks) {
            ReportInputs in = all;
            in.ticks = cv::ViewTicks{t.u, t.c, t.r};
            QTest::newRow(t.name) << none << in << 1 << QStringLiteral(" WHERE %1  ").arg(QLatin1String(t.status));
        }

        ReportFilters dates;
        // The flag switches the range on, while the two dates themselves come from the inputs.
        dates.FilterDate = true;
        QTest::newRow("dates") << dates << all << 1
                               << " WHERE 1 > 0 AND [Date] Between #01/02/2024# AND #12/31/2024#  ";

        // Adds a row with a single filter field set, chosen by member pointer, on report 1. The
        // expected part may hold percent signs of its own, since arg() does not scan the text it
        // has just inserted.
        auto one = [&](const char* name, QString ReportFilters::*field, const char* value, const char* part) {
            ReportFilters f;
            f.*field = QString::fromLatin1(value);
            QTest::newRow(name) << f << all << 1 << QStringLiteral(" WHERE 1 > 0 AND %1  ").arg(QLatin1String(part));
        };
        one("account", &ReportFilters::FilterAccount, "3,7", "(T.AccountID IN (3,7))");
        one("category", &ReportFilters::FilterCategory, "12", "(T.CategoryID IN (12))");
        one("payee", &ReportFilters::FilterPayee, "5,6", "(T.PayeeID IN (5,6))");
        // Investments are matched through the payee column, so this part differs from the payee
        // filter in its ids alone.
        one("investment", &ReportFilters::FilterInvestment, "9", "(T.PayeeID IN (9))");
        one("action", &ReportFilters::FilterInvestmentAction, "2", "(T.Action IN (2))");
        one("payment type names the transaction's column", &ReportFilters::FilterPayment, "4", "(T.PaymentID IN (4))");
        // A subquery keeps a transaction linked to both keywords as one row; a join would return
        // it twice and double its amount.
        one("keyword as a subquery", &ReportFilters::FilterKeyword, "1,2",
            "(EXISTS (SELECT KL.TransactionID FROM tblKeywordLink KL WHERE KL.TransactionID = T.TransactionID AND "
            "KL.KeywordID IN (1,2)))");
        // Items are parsed and written anew: " 3" becomes 3, "07" becomes 7 and "x" drops out.
        one("id list rebuilt from its integers", &ReportFilters::FilterAccount, " 3, 07,x", "(T.AccountID IN (3,7))");
        one("text below report 10", &ReportFilters::FilterText, "abc",
            "(T.Amount like '%abc%' ESCAPE '\\' OR T.Description like '%abc%' ESCAPE '\\' OR t.Reference like "
            "'%abc%' ESCAPE '\\' OR PP.PAYEE like '%abc%' ESCAPE '\\' OR C.CATEGORY like '%abc%' ESCAPE '\\' OR "
            "C.SUBCATEGORY like '%abc%' ESCAPE '\\')");
        // The quote is doubled for the SQL literal, percent and underscore get the backslash named
        // by ESCAPE, and the hash stays as it is. Each double backslash in this source is one in
        // the text.
        one("text with quote, percent, underscore and hash", &ReportFilters::FilterText, "O'B 5%_#",
            "(T.Amount like '%O''B 5\\%\\_#%' ESCAPE '\\' OR T.Description like '%O''B 5\\%\\_#%' ESCAPE '\\' OR "
            "t.Reference like '%O''B 5\\%\\_#%' ESCAPE '\\' OR PP.PAYEE like '%O''B 5\\%\\_#%' ESCAPE '\\' OR "
            "C.CATEGORY like '%O''B 5\\%\\_#%' ESCAPE '\\' OR C.SUBCATEGORY like '%O''B 5\\%\\_#%' ESCAPE '\\')");

        ReportFilters text;
        text.FilterText = QStringLiteral("abc");
        // Report 10 searches three columns of the transaction; payee, category and subcategory
        // drop out.
        QTest::newRow("text on report 10")
            << text << all << 10
            << " WHERE 1 > 0 AND (T.Amount like '%abc%' ESCAPE '\\' OR T.Description like '%abc%' ESCAPE '\\' OR "
               "t.Reference like '%abc%' ESCAPE '\\')  ";

        // Nothing that is not an integer reaches the text: such a list adds no condition.
        ReportFilters hostile;
        // Without a comma the whole value is one item, and that item is no integer, so the list
        // ends up empty.
        hostile.FilterAccount = QStringLiteral("1) OR (1=1");
        hostile.FilterKeyword = QStringLiteral("1)));DELETE FROM tblAccounts;--");
        hostile.FilterInvestmentAction = QStringLiteral("0");
        QTest::newRow("lists that are not lists; the old every-action 0") << hostile << all << 1 << " WHERE 1 > 0  ";

        // Every list gets a different number, so two parts that changed places would show in the
        // text.
        ReportFilters everything;
        everything.FilterDate = true;
        everything.FilterAccount = QStringLiteral("1");
        everything.FilterCategory = QStringLiteral("2");
        everything.FilterPayee = QStringLiteral("3");
        everything.FilterInvestment = QStringLiteral("4");
        everything.FilterInvestmentAction = QStringLiteral("5");
        everything.FilterKeyword = QStringLiteral("6");
        everything.FilterPayment = QStringLiteral("7");
        everything.FilterText = QStringLiteral("x");
        everything.FilterCategoryParent = 1; // adds nothing of its own
        // Fixes the order of the parts: status, closed accounts, transfers, dates, account,
        // category, payee, investment, action, keyword, payment, text. Report 11 takes the
        // three-column text search, as report 10 does.
        QTest::newRow("every part in order")
            << everything << noTransfers << 11
            << " WHERE 1 > 0 AND CloseAccount <> 1 AND  (T.TransferID = 0 or isNull(T.TransferID)) AND [Date] Between "
               "#01/02/2024# AND #12/31/2024# AND (T.AccountID IN (1)) AND (T.CategoryID IN (2)) AND (T.PayeeID IN (3)) "
               "AND (T.PayeeID IN (4)) AND (T.Action IN (5)) AND (EXISTS (SELECT KL.TransactionID FROM tblKeywordLink "
               "KL WHERE KL.TransactionID = T.TransactionID AND KL.KeywordID IN (6))) AND (T.PaymentID IN (7)) AND "
               "(T.Amount like '%x%' ESCAPE '\\' OR T.Description like '%x%' ESCAPE '\\' OR t.Reference like '%x%' "
               "ESCAPE '\\')  ";
    }
    void whereTexts() {
        QFETCH(ReportFilters, filters);
        QFETCH(ReportInputs, inputs);
        QFETCH(int, report);
        QFETCH(QString, where);
        const cv::ReportConditions c = cv::BuildReportConditions(filters, inputs, report);
        QCOMPARE(c.sqlWhere, where);
        QVERIFY(c.sqlWhere.startsWith(c.lBalSQL.chopped(4))); // the status condition, its AND cut when nothing follows
        // The status piece opens with WHERE and ends with "AND ", so a query can append its next
        // condition straight after it.
        QVERIFY(c.lBalSQL.startsWith(QLatin1String(" WHERE ")) && c.lBalSQL.endsWith(QLatin1String("AND ")));
        // This piece ends with "AND " as well, and is empty when closed accounts are shown, so it
        // can sit between the status piece and another condition either way.
        QCOMPARE(c.lCloseSQL, inputs.showClosedAccounts ? QString() : QStringLiteral("CloseAccount <> 1 AND "));
    }

    void accountClauseOfTheCurrencyQueries_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("closedShown");
        QTest::addColumn<QString>("clause");
        QTest::newRow("all, closed hidden") << "" << false << " WHERE CloseAccount <> 1 ";
        // With nothing to restrict, the clause is empty and has no WHERE of its own.
        QTest::newRow("all, closed shown") << "" << true << "";
        QTest::newRow("some, closed hidden") << "4,5" << false << " WHERE CloseAccount <> 1 AND  AccountId in (4,5) ";
        QTest::newRow("some, closed shown") << "4,5" << true << " WHERE  AccountId in (4,5) ";
    }
    void accountClauseOfTheCurrencyQueries() {
        QFETCH(QString, filter);
        QFETCH(bool, closedShown);
        QFETCH(QString, clause);
        QCOMPARE(cv::reportAccountClause(filter, closedShown), clause);
    }

    void reportCurrencyCodeFollowsTheLastBracket_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::newRow("plain") << "Euro (EUR)" << "EUR";
        // The name may hold brackets itself: reading from the first one would give US instead of
        // USD.
        QTest::newRow("brackets in the name") << "Dollar (US) (USD)" << "USD";
        QTest::newRow("no bracket") << "Euro" << "";
        QTest::newRow("nothing selected") << "" << "";
    }
    void reportCurrencyCodeFollowsTheLastBracket() {
        QFETCH(QString, entry);
        QFETCH(QString, code);
        QCOMPARE(cv::reportCurrencyCode(entry), code);
    }

    // Covers values that come back from saved state: lists are cut down to usable integers, and
    // the struct is cleaned in place.
    void stateReadBackFromOutside() {
        ReportFilters fresh;
        QCOMPARE(fresh.FilterInvestmentAction, QString());
        QCOMPARE(cv::readInvestmentAction(QStringLiteral("0")), QString());
        // An action number can be an integer and still be dropped, as 9 is here.
        QCOMPARE(cv::readInvestmentAction(QStringLiteral("2,9,6")), QStringLiteral("2,6"));
        // The blank before 5 is trimmed, the empty item and x are dropped, and 99999999999 goes
        // because it does not fit a 32-bit integer.
        QCOMPARE(cv::readIdList(QStringLiteral("12, 5,,x,99999999999")), QStringLiteral("12,5"));

        ReportFilters saved;
        saved.FilterAccount = QStringLiteral("1,2");
        // One item that is no integer, so cleaning leaves the field empty, while the well-formed
        // account list passes unchanged.
        saved.FilterPayee = QStringLiteral("3' OR 'a'='a");
        saved.FilterInvestmentAction = QStringLiteral("0");
        saved.FilterText = QStringLiteral("it's");
        saved.FilterCategoryParent = 7;
        cv::sanitiseFilters(saved);
        QCOMPARE(saved.FilterAccount, QStringLiteral("1,2"));
        QCOMPARE(saved.FilterPayee, QString());
        QCOMPARE(saved.FilterInvestmentAction, QString());
        QCOMPARE(saved.FilterText, QStringLiteral("it's")); // a search text, escaped where it is used
        QCOMPARE(saved.FilterCategoryParent, short(0));

        // One counter under its three names.
        saved.ReportTotalRows = 3;
        // Both accessors give access to the stored field itself, so 3 becomes 4 and then 5.
        ++saved.mNonDataRows();
        ++saved.mReportTotalRows();
        QCOMPARE(saved.ReportTotalRows, 5L);
    }
};

// Text alone is checked, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestReportConditions)
#include "test_reportconditions.moc"
