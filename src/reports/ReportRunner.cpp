/*
 * Turns a report number, the filter state and the page's inputs into a filled table. A run builds
 * its SQL conditions, reads the currencies of the admitted accounts, fetches their rates, and
 * passes all of it in one ReportContext to the generator found for the number. BuildReportContext
 * does the same work but stops before the generator. The context points at the caller's filters,
 * inputs and rates, so these must outlive it. RunReport also writes to the filter state: the
 * payment filter is emptied there, so the conditions have to be built first.
 */
#include "reports/ReportRunner.h"

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportTable.h"
#include "store/AccountBalances.h"
#include "store/RegisterFilter.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {

// One currency of the admitted accounts, with the sum of their opening balances before any
// conversion.
struct CurrencyRow {
    QString code;
    int id = 0;
    double openingBalance = 0;
};

// The inner join and the grouping leave out a currency that no admitted account uses. The clause
// is placed straight before GROUP BY, so unless empty it must end in a blank.
std::vector<CurrencyRow> readCurrencies(const QString& accountClause) {
    std::vector<CurrencyRow> rows;
    db::RecordsetPtr rs = reportRead(
        QStringLiteral("SELECT Currency, CU.CurrencyID, Sum(OpeningBalance) as OpeningBalance From tblAccounts A "
                       "INNER JOIN tblCurrency CU ON A.CurrencyId = CU.CurrencyID ")
        + accountClause + QStringLiteral("GROUP BY CU.CurrencyID, Currency"));
    for (; !rs->Eof(); rs->MoveNext()) {
        // The sum is null when no account of the currency has an opening balance; it then counts
        // as 0.
        const db::Variant balance = rs->value(QStringLiteral("OpeningBalance"));
        rows.push_back(CurrencyRow{rs->value(QStringLiteral("Currency")).toString(),
                                   rs->value(QStringLiteral("CurrencyID")).toInt(),
                                   balance.isNull() ? 0.0 : balance.toDouble()});
    }
    return rows;
}

// The ids of a currency's accounts that the account clause admits, and the
// value of their holdings (from the run's holdings, read once for every
// account).
QString currencyAccounts(const CurrencyRow& currency, const QString& accountClause, const ReportContext& ctx,
                         double& holdings) {
    // This query has its own WHERE already, so the clause is joined on as a further condition:
    // "WHERE x" becomes "AND x".
    QString clause = accountClause;
    clause.replace(QStringLiteral("WHERE"), QStringLiteral("AND"));
    db::RecordsetPtr rs = reportRead(QStringLiteral("SELECT AccountID From tblAccounts WHERE CurrencyID = ")
                                     + store::sqlId(currency.id) + clause);
    QStringList ids;
    holdings = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int account = rs->value(QStringLiteral("AccountID")).toInt();
        ids << QString::number(account);
        // An account without holdings is missing from the hash and adds 0.
        holdings += ctx.holdings.value(account, 0.0);
    }
    return ids.join(QLatin1Char(','));
}

// The currency arrays, the rates and the exchange expression of a run.
void fillCurrencies(ReportContext& ctx, const ReportFilters& filters, const ReportInputs& inputs,
                    ReportCurrency& rates) {
    // The state for a run without currencies. One currency also fits it, as index 0 stays empty,
    // so the arrays grow only from two currencies on.
    ctx.cCurrency.assign(2, QString());
    ctx.cAccount.assign(2, QString());
    ctx.cOBalance.assign(2, 0.0);
    ctx.rates.assign(2, 1.0);
    ctx.mShowCurrency = false;
    ctx.currency = &rates;
    const bool convert = !inputs.useDefaultCurrency && !inputs.currencyText.isEmpty() && !rates.code().isEmpty();
    ctx.reportCurrency = convert ? rates.code() : QString();

    const QString accountClause = reportAccountClause(filters.FilterAccount, inputs.showClosedAccounts);
    // Every account's holdings at once, as the accounts pane reads them: one
    // query a run, where one per account cost more than the report itself
    // on a large file. Under the run's status and closed-account conditions.
    ctx.holdings.clear();
    // The closed-account condition is read from the context, so contextOf must have filled it
    // before.
    if (inputs.includeInvestments)
        ctx.holdings = store::holdingsOf(*reportRead(
            store::holdingsQuery(store::statusClause(inputs.ticks) + QLatin1Char(' '), ctx.lCloseSQL)));
    const std::vector<CurrencyRow> currencies = readCurrencies(accountClause);
    const int n = int(currencies.size());
    if (n > 1) {
        ctx.cCurrency.resize(size_t(n) + 1);
        ctx.cAccount.resize(size_t(n) + 1);
        ctx.cOBalance.resize(size_t(n) + 1, 0.0);
        ctx.rates.resize(size_t(n) + 1, 1.0);
    }

    // Every rate first: when one cannot be had, nothing is converted (a
    // report half in one currency and half in another adds up to nothing).
    if (convert) {
        // The currencies count from 0 and the context's arrays from 1, hence the shift by one.
        for (int i = 1; i <= n; ++i) ctx.rates[size_t(i)] = rates.GetReportCurrency(currencies[size_t(i - 1)].code);
        // After a failure mShowCurrency stays false while reportCurrency keeps its code, so
        // mShowCurrency is the one that tells whether amounts are converted.
        if (rates.failed()) std::fill(ctx.rates.begin(), ctx.rates.end(), 1.0);
        else ctx.mShowCurrency = n > 0;
    }

    // Each currency opens one IIF whose last argument is the next one. With three currencies the
    // text ends in "1 )))": a currency matching none of them gets rate 1.
    QString expression;
    for (int i = 1; i <= n; ++i) {
        const CurrencyRow& c = currencies[size_t(i - 1)];
        ctx.cCurrency[size_t(i)] = c.code;
        double holdings = 0;
        const QString ids = currencyAccounts(c, accountClause, ctx, holdings);
        const double rate = ctx.rates[size_t(i)];
        ctx.cAccount[size_t(i)] = ctx.mShowCurrency ? QString() : ids;
        // Opening balance 100 with holdings of 50 at rate 1.25 gives 187.5.
        ctx.cOBalance[size_t(i)] = (c.openingBalance + holdings) * rate;
        expression += QStringLiteral("IIF(Currency=") + db::quoteText(c.code) + QLatin1Char(',')
                      + store::sqlNumber(rate) + QLatin1Char(',');
    }
    expression += QStringLiteral("1 ");
    expression += QString(n, QLatin1Char(')'));
    ctx.strSQLCcy = expression;
}

// The condition of a run without its date range.
QString undatedWhere(const ReportFilters& filters, const ReportInputs& inputs, int reportNumber) {
    // The date filter is switched off in a copy, so the caller's state keeps it.
    ReportFilters undated = filters;
    undated.FilterDate = false;
    return BuildReportConditions(undated, inputs, reportNumber).sqlWhere;
}

// Sets what needs no database query. The currency fields get their no-currency values here and
// fillCurrencies replaces them.
ReportContext contextOf(int reportNumber, const ReportConditions& conditions, const ReportFilters& filters,
                        const ReportInputs& inputs) {
    ReportContext ctx;
    ctx.reportNumber = reportNumber;
    ctx.sqlWhere = conditions.sqlWhere;
    ctx.lBalSQL = conditions.lBalSQL;
    ctx.lCloseSQL = conditions.lCloseSQL;
    ctx.sStartDate = inputs.start;
    ctx.sEndDate = inputs.end;
    ctx.filters = &filters;
    ctx.inputs = &inputs;
    ctx.filterPayment = readIdList(filters.FilterPayment);
    ctx.cCurrency.assign(2, QString());
    ctx.cAccount.assign(2, QString());
    ctx.cOBalance.assign(2, 0.0);
    ctx.rates.assign(2, 1.0);
    ctx.strSQLCcy = QStringLiteral("1 ");
    return ctx;
}

} // namespace

// The joins are all inner, so a transaction needs a category, account, currency and payee to
// appear. The trailing blank lets a condition or a further join follow directly.
QString reportSource() {
    return QStringLiteral("FROM (((tblTransactions AS T INNER JOIN tblCategory AS C ON T.CategoryID = C.CategoryID) "
                          "INNER JOIN tblAccounts AS A ON T.AccountID = A.AccountID) "
                          "INNER JOIN tblCurrency AS CC ON A.CurrencyId = CC.CurrencyID) "
                          "INNER JOIN tblPayees AS PP ON T.PayeeId = PP.PayeeID ");
}

QString topLevelRowsCondition() { return QStringLiteral(" AND T.AllocatedItem + 0 = 0 "); }

QString reportMainQuery(const ReportContext& ctx, const QString& columns, const QString& ownCondition,
                        const QString& groupBy, const QString& orderBy) {
    const bool bareOne = ctx.strSQLCcy.trimmed() == QLatin1String("1");
    QString sql = QStringLiteral("Select ") + columns;
    // Without columns the exchange expression is the only one selected, and a comma would break
    // the statement.
    if (!columns.trimmed().isEmpty()) sql += QStringLiteral(", ");
    sql += ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere + ownCondition;
    if (!groupBy.trimmed().isEmpty()) {
        sql += QStringLiteral(" GROUP BY ") + groupBy;
        // The expression is selected without an aggregate, so a grouped query has to group by it
        // too.
        if (!bareOne) sql += QStringLiteral(", ") + ctx.strSQLCcy;
    }
    // Unlike groupBy, orderBy must bring its own keywords.
    if (!orderBy.trimmed().isEmpty()) sql += QLatin1Char(' ') + orderBy;
    return sql;
}

// A key without "*" is read whole, so "12" gives 12, while "*7" has an empty lead and gives 0.
// Negative numbers also give 0.
int reportNumberOfKey(const QString& key) {
    const QString lead = key.section(QLatin1Char('*'), 0, 0).trimmed();
    bool ok = false;
    const int n = lead.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The filters stay unchanged here, payment filter included.
ReportContext BuildReportContext(int reportNumber, const ReportFilters& filters, const ReportInputs& inputs,
                                 ReportCurrency& rates) {
    ReportContext ctx =
        contextOf(reportNumber, BuildReportConditions(filters, inputs, reportNumber), filters, inputs);
    ctx.sqlWhereUndated = undatedWhere(filters, inputs, reportNumber);
    fillCurrencies(ctx, filters, inputs, rates);
    return ctx;
}

ReportRunResult RunReport(int reportNumber, ReportFilters& filters, const ReportInputs& inputs, ReportTable& table) {
    ReportRunResult result;
    table.clear();
    filters.ReportTotalRows = 0;
    filters.CustomReport = static_cast<short>(reportNumber);
    const ReportConditions conditions = BuildReportConditions(filters, inputs, reportNumber);
    const QString usedPayment = readIdList(filters.FilterPayment);
    const QString whereUndated = undatedWhere(filters, inputs, reportNumber);
    // The payment filter narrows this one run only.
    filters.FilterPayment.clear();
    // The payment filter is already used up at this point, even though nothing runs.
    if (reportNumber == 0) return result;

    try {
        const ReportInfo* info = reportInfo(reportNumber);
        ReportContext ctx = contextOf(reportNumber, conditions, filters, inputs);
        // contextOf read the payment filter after it was emptied, so the text saved earlier is put
        // in.
        ctx.filterPayment = usedPayment;
        ctx.sqlWhereUndated = whereUndated;
        ReportCurrency rates(inputs.currencyText, reportRateSource());
        fillCurrencies(ctx, filters, inputs, rates);
        // A number the catalogue does not know leaves the table without columns and generated
        // false.
        if (info) {
            table.setColumns(info->titleList, info->typeList);
            if (ReportGenerator generate = reportGenerator(reportNumber)) {
                result.generated = true;
                generate(ctx, table);
            }
        }
        // A missing rate is no error: ok stays true and the report is shown unconverted.
        result.rateMissing = rates.failed();
    } catch (const std::exception& e) {
        result.ok = false;
        reportError(e);
    }
    // Taken after the catch, so the counts also fit a table that an error left partly filled.
    filters.ReportTotalRows = table.ReportTotalRows();
    result.dataRows = table.dataRowCount();
    return result;
}

} // namespace cv
