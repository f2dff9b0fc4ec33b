// The investment reports: Investment Gains and Losses (every investment at
// its last price, with the quantity held and the gain against the money put
// in), Investment Transactions (one row per transaction with a signed
// total), and the transaction listing with a sub-total per symbol.
#include <cmath>

#include "common/ModCorvanta.h"
#include "reports/ReportCurrency.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportsSummary.h"
#include "store/InvestText.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// Decimals for the investment figures: a negative setting gives 2 and one above 9 is cut to 9, so
// 12 gives 9 while 0 stays 0.
int investmentDecimals() {
    const int d = mod::InvestmentDecimals;
    return d < 0 ? 2 : (d > 9 ? 9 : d);
}

// The investment transactions of the report's conditions, by investment
// name, date and transaction id. Category and payment type are joined on
// the left: a transaction whose category or payment type row is gone
// still counts, as it does in the gains report.
QString investTransQuery(const ReportContext& ctx) {
    // sqlWhere is followed directly by "AND", so it must already hold a WHERE condition and end in
    // a blank. Its conditions have to use the aliases set here. The order by investment name keeps
    // the rows of one investment together, which the sub-totals per symbol rely on.
    return QStringLiteral("SELECT T.TransactionID, PP.Symbol, T.Dividend, T.Price, T.Shares, T.Commission, T.Amount, "
                          "T.[Date], T.Action, T.Description, C.Category, P.Payment, PP.Payee, A.Account, "
                          "CU.Currency, ")
           + ctx.strSQLCcy
           + QStringLiteral(" AS Exchange FROM (((tblTransactions AS T INNER JOIN tblPayees AS PP ON PP.PayeeID = "
                            "T.PayeeID) INNER JOIN tblAccounts AS A ON T.AccountID = A.AccountID) "
                            "INNER JOIN tblCurrency AS CU ON A.CurrencyId = CU.CurrencyID) "
                            "LEFT JOIN tblCategory AS C ON C.CategoryID = T.CategoryID "
                            "LEFT JOIN tblPayments AS P ON P.PaymentID = T.PaymentID ")
           + ctx.sqlWhere + QStringLiteral("AND PP.Investment = 1 Order By PP.Payee, T.[Date], T.TransactionID");
}

struct InvestCurrency {
    QString code;
    double rate = 1;
};

// The currencies investments are valued in, with their rates into the
// report currency. When any of them has no rate nothing is converted (a
// report half in one currency and half in another adds up to nothing), as
// the runner does for the accounts' currencies.
std::vector<InvestCurrency> investmentCurrencies(const ReportContext& ctx, bool& converted) {
    std::vector<InvestCurrency> out;
    db::RecordsetPtr rs = reportRead(QStringLiteral(
        "SELECT Currency, CU.CurrencyID From tblPayees P INNER JOIN tblCurrency CU ON CU.CurrencyID = P.CurrencyID "
        "WHERE Investment = 1 GROUP BY CU.CurrencyID, Currency"));
    for (; !rs->Eof(); rs->MoveNext()) out.push_back({reportText(*rs, QStringLiteral("Currency")), 1.0});

    // Stays false on every early return below, and the rates are then all 1, so the caller labels
    // its totals by investment currency.
    converted = false;
    const bool inUse = ctx.inputs && !ctx.inputs->useDefaultCurrency && !ctx.inputs->currencyText.isEmpty();
    if (!inUse || out.empty()) return out;
    ReportCurrency own(ctx.inputs->currencyText, reportRateSource());
    // The run's own object is preferred because it remembers whether a rate has failed and whether
    // the user has been told; the local one serves a run without it.
    ReportCurrency& rates = ctx.currency ? *ctx.currency : own;
    if (rates.code().isEmpty() || rates.failed()) return out;
    for (InvestCurrency& c : out) {
        // A rate the runner already has is not asked for again.
        double rate = 0;
        // Known rates are matched by currency code without regard to case. The index is also
        // checked against the size of ctx.rates, which may be shorter than the currency list.
        if (ctx.mShowCurrency)
            for (int i = 1; i <= ctx.currencyCount() && i < int(ctx.rates.size()); ++i)
                if (ctx.cCurrency[size_t(i)].compare(c.code, Qt::CaseInsensitive) == 0) rate = ctx.rates[size_t(i)];
        // A rate still at 0 means that no known one matched, so it is asked for here. A failed
        // request gives 1 and sets failed(), which is looked at once the loop is done.
        c.rate = rate > 0 ? rate : rates.GetReportCurrency(c.code);
    }
    if (rates.failed()) {
        // One failure undoes the rates already found: with one currency at 1.1 and a second
        // without a rate, both end at 1.
        for (InvestCurrency& c : out) c.rate = 1;
        return out;
    }
    converted = true;
    return out;
}

} // namespace

// Runs one query over the investments and, for each, one for its transactions and one for its
// prices. Amounts and prices are multiplied by the investment's Exchange factor as they are read,
// so value, gain and totals are already in the currency shown.
void DoReportInvestmentAccounts(ReportContext& ctx, ReportTable& table) {
    const int decimals = investmentDecimals();
    bool converted = false;
    const std::vector<InvestCurrency> currencies = investmentCurrencies(ctx, converted);

    QString expression;
    // Starts with one empty entry because the totals count their currencies from 1.
    std::vector<QString> codes(1);
    for (const InvestCurrency& c : currencies) {
        // Each currency opens one IIF whose last argument is the next one. Codes A at 2 and B at 3
        // give IIF(Currency=A,2,IIF(Currency=B,3,1)), with the codes quoted.
        expression += QStringLiteral("IIF(Currency=") + db::quoteText(c.code) + QLatin1Char(',')
                      + store::sqlNumber(c.rate) + QLatin1Char(',');
        codes.push_back(c.code);
    }
    // The innermost 1 is the factor for a currency not listed, followed by one closing bracket per
    // IIF opened. With no currencies the whole expression is just 1.
    expression += QStringLiteral("1") + QString(int(currencies.size()), QLatin1Char(')'));

    // Both lists are rebuilt from their integers again here, as they become part of the SQL text
    // whatever state the filters came in.
    const QString filterInvestment = ctx.filters ? readIdList(ctx.filters->FilterInvestment) : QString();
    const QString filterAction = ctx.filters ? readInvestmentAction(ctx.filters->FilterInvestmentAction) : QString();
    QString sql = QStringLiteral("Select P.PayeeID as InvestID, P.Payee as Investment, P.CurrencyID, CC.Currency, "
                                 "P.DataID, P.[Conversion], P.Symbol, P.Description,")
                  + expression
                  + QStringLiteral(" As Exchange From tblPayees P INNER JOIN tblCurrency CC ON CC.CurrencyID = "
                                   "P.CurrencyID WHERE Investment = 1 ");
    if (!filterInvestment.isEmpty()) sql += QStringLiteral("AND (P.PayeeID IN (") + filterInvestment + QStringLiteral(")) ");
    sql += QStringLiteral(" Order By P.Payee");

    // Value and gain per investment currency, already in report terms.
    CurrencyTotals totals(codes, 2);
    clsCorvanta data;
    bool dataRead = false;
    // The run's conditions are applied to the transactions and not to this query, so an investment
    // with no matching transaction still gets a row, with quantity 0.
    for (db::RecordsetPtr rs = reportRead(sql); !rs->Eof(); rs->MoveNext()) {
        dataRead = true;
        const int id = rs->value(QStringLiteral("InvestID")).toInt();
        const double x = reportNumber(*rs, QStringLiteral("Exchange"));
        double quantity = 0, cost = 0;
        for (db::RecordsetPtr t = data.GetInvestTransReport(id, filterAction, ctx.sqlWhere); !t->Eof(); t->MoveNext()) {
            const double shares = reportNumber(*t, QStringLiteral("Shares"));
            const double amount = reportNumber(*t, QStringLiteral("Amount"));
            // Cost runs against the stored sign: an amount of -100 adds 100 to it and one of 60
            // takes 60 off. Action 4 adds shares without cost. A missing action reads as 0 and,
            // like other codes, changes nothing.
            switch (int(reportNumber(*t, QStringLiteral("Action")))) {
            case 2: case 6: quantity -= shares; cost -= x * amount; break;
            case 1: case 5: quantity += shares; cost -= x * amount; break;
            case 4: quantity += shares; break;
            default: break;
            }
        }
        double lastPrice = 0;
        db::RecordsetPtr prices = data.GetStockHistory(id, 0);
        // Only the first price record is used. With none the price stays 0, so the value is 0 and
        // the gain is the cost negated.
        if (!prices->Eof()) lastPrice = reportNumber(*prices, QStringLiteral("Price")) * x;
        const double value = quantity * lastPrice;
        // For example, action 1 with 10 shares at -100 and action 2 with 4 shares at 60 leave
        // quantity 6 and cost 40. At a price of 12 the value is 72 and the gain 32.
        const double gain = value - cost;

        const QString currency = reportText(*rs, QStringLiteral("Currency"));
        ReportRow& row = table.addDataRow(QString::number(id), reportText(*rs, QStringLiteral("Investment")));
        ReportTable::setText(row, 1, reportText(*rs, QStringLiteral("Symbol")));
        ReportTable::setText(row, 2, currency);
        ReportTable::setText(row, 3, reportText(*rs, QStringLiteral("Description")));
        ReportTable::setAmount(row, 4, lastPrice, false, decimals);
        ReportTable::setAmount(row, 5, quantity, false, decimals);
        ReportTable::setAmount(row, 6, value, false, decimals);
        ReportTable::setAmount(row, 7, gain, false, decimals);
        // The factor is 1.0 because value and gain already contain x; passing x here would convert
        // them twice.
        totals.add(currency, 1.0, {value, gain});
    }
    if (!dataRead) return;
    // Per investment currency ("Total" with one), or one converted row.
    totals.writeSummaryRows(table, converted, reportCurrencyCodeOf(ctx), {6, 7}, true, decimals);
}

// Writes one row per transaction while keeping two sets of sums: the frame's slots per currency
// and plain sums over all rows. Which set becomes the summary is settled beforehand by
// perCurrency, which also decides whether the currency column is filled.
void DoReportInvestmentTransactions(ReportContext& ctx, ReportTable& table) {
    const int decimals = investmentDecimals();
    bool anyAccounts = false;
    for (const QString& ids : ctx.cAccount) anyAccounts = anyAccounts || !ids.isEmpty();
    // Separate totals need both some non-empty account list and more than one currency; otherwise
    // a single row closes the report.
    const bool perCurrency = anyAccounts && ctx.currencyCount() > 1;

    // Dividend, commission and total per currency, in report terms.
    ReportFrame frame(ctx, table, 3);
    double dividends = 0, commissions = 0, total = 0;
    frame.walk(investTransQuery(ctx), [&](db::Recordset& rs) {
        const double x = reportNumber(rs, QStringLiteral("Exchange"));
        const double amount = reportNumber(rs, QStringLiteral("Amount"));
        const double dividend = reportNumber(rs, QStringLiteral("Dividend"));
        const double commission = reportNumber(rs, QStringLiteral("Commission"));
        const int action = int(reportNumber(rs, QStringLiteral("Action")));
        // Money put in shows positive, money taken out negative; a
        // reinvested dividend moves no money.
        double rowTotal = x * amount;
        // With factor 1.5 and a stored amount of -200, action 1 shows 300. Codes not named in
        // these two tests keep the stored sign.
        if (action == 1 || action == 2 || action == 5 || action == 6) rowTotal = -x * amount;
        else if (action == 4) rowTotal = 0;
        dividends += x * dividend;
        commissions += x * commission;
        total += rowTotal;
        const QString currency = reportText(rs, QStringLiteral("Currency"));
        // These sums already include x, hence the factor 1.0.
        frame.addTotals(currency, 1.0, {x * dividend, x * commission, rowTotal});

        ReportRow& row = table.addDataRow(reportText(rs, QStringLiteral("TransactionID")),
                                          reportText(rs, QStringLiteral("Account")));
        ReportTable::setDate(row, 1, rs.value(QStringLiteral("Date")).toDate());
        ReportTable::setText(row, 2, GetInvestActionName(action));
        ReportTable::setText(row, 3, reportText(rs, QStringLiteral("Symbol")));
        ReportTable::setText(row, 4, reportText(rs, QStringLiteral("Description")));
        ReportTable::setAmount(row, 5, x * dividend, false, decimals);
        ReportTable::setAmount(row, 6, x * reportNumber(rs, QStringLiteral("Price")), false, decimals);
        // Shares are a count and not money, so they are not multiplied by x.
        ReportTable::setAmount(row, 7, reportNumber(rs, QStringLiteral("Shares")), false, decimals);
        ReportTable::setAmount(row, 8, x * commission, false, decimals);
        ReportTable::setAmount(row, 9, rowTotal, false, decimals);
        ReportTable::setText(row, 10, perCurrency ? currency : QString());
    });
    // Without a record there is no summary row at all, not even one of zeros.
    if (!frame.dataRead()) return;

    const QString reportCode = frame.reportCurrencyCode();
    // Fills only the dividend, commission and total cells; prices and share counts of different
    // investments have no meaningful sum.
    auto summary = [&](const QString& label, double d, double c, double t) {
        ReportRow& row = table.addSummaryRow(label);
        ReportTable::setAmount(row, 5, d, true, decimals);
        ReportTable::setAmount(row, 8, c, true, decimals);
        ReportTable::setAmount(row, 9, t, true, decimals);
    };
    if (perCurrency) {
        const CurrencyTotals& perSlot = frame.totals();
        // Goes over the currency slots and not the rows read, so a currency without transactions
        // still gets its row, with zeros.
        for (int j = 1; j <= ctx.currencyCount(); ++j)
            summary(reportTotalLabel(ctx.mShowCurrency ? reportCode : ctx.cCurrency[size_t(j)]), perSlot.total(j, 0),
                    perSlot.total(j, 1), perSlot.total(j, 2));
    } else {
        summary(ctx.mShowCurrency ? reportTotalLabel(reportCode) : QStringLiteral("Total"), dividends, commissions,
                total);
    }
}

// Lists the transactions in one pass and writes a "Total for" row whenever the symbol changes. The
// running quantity and money belong to the group being read, and closeGroup() both writes and
// resets them.
void DoReportInvestmentTransactions_(ReportContext& ctx, ReportTable& table) {
    // Rows keyed by the counter and "*" alone, no picture, none counted as
    // a summary row: the sub-totals stand between the transactions.
    auto plainRow = [&table](const QString& text) -> ReportRow& {
        ReportRow& row = table.addDataRow(QString(), text);
        row.icon.clear();
        return row;
    };
    QString symbol;
    bool any = false;
    double quantity = 0, money = 0;
    // Must run before symbol takes the next record's value and before that record's figures are
    // added, since it labels and writes the group that has just ended.
    auto closeGroup = [&] {
        ReportRow& row = plainRow(QStringLiteral("Total for ") + symbol);
        row.bold = true;
        for (int k : {1, 2, 3, 4, 6}) ReportTable::setText(row, k, QString());
        ReportTable::setAmount(row, 7, quantity, true);
        ReportTable::setAmount(row, 9, money, true);
        row.cells[1].bold = true;
        quantity = 0;
        money = 0;
    };
    for (db::RecordsetPtr rs = reportRead(investTransQuery(ctx)); !rs->Eof(); rs->MoveNext()) {
        const QString recordSymbol = reportText(*rs, QStringLiteral("Symbol"));
        // The any flag keeps the first record from closing a group that never began, as symbol is
        // still empty then.
        if (any && recordSymbol != symbol) closeGroup();
        any = true;
        symbol = recordSymbol;
        const double x = reportNumber(*rs, QStringLiteral("Exchange"));
        const double shares = reportNumber(*rs, QStringLiteral("Shares"));
        const double amount = reportNumber(*rs, QStringLiteral("Amount")) * x;
        const int action = int(reportNumber(*rs, QStringLiteral("Action")));
        // The money sub-total adds up the Total column of the trades as
        // shown (stored sign); the quantity follows the shares held.
        switch (action) {
        // Amounts of -100 under action 1 and 60 under action 2 give a money sub-total of -40.
        // Action 4 raises the quantity only, and other codes change neither sum, though their rows
        // are still listed with their amounts.
        case 1: case 5: quantity += shares; money += amount; break;
        case 2: case 6: quantity -= shares; money += amount; break;
        case 4: quantity += shares; break;
        default: break;
        }
        ReportRow& row = plainRow(QString());
        ReportTable::setDate(row, 0, rs->value(QStringLiteral("Date")).toDate());
        ReportTable::setText(row, 1, GetInvestActionName(action));
        ReportTable::setText(row, 2, recordSymbol);
        ReportTable::setText(row, 3, reportText(*rs, QStringLiteral("Account")));
        ReportTable::setText(row, 4, reportText(*rs, QStringLiteral("Description")));
        ReportTable::setAmount(row, 5, reportNumber(*rs, QStringLiteral("Dividend")) * x);
        ReportTable::setAmount(row, 6, reportNumber(*rs, QStringLiteral("Price")) * x);
        ReportTable::setAmount(row, 7, shares);
        ReportTable::setAmount(row, 8, reportNumber(*rs, QStringLiteral("Commission")) * x);
        ReportTable::setAmount(row, 9, amount);
    }
    // The last group has no following record to close it, so that happens here. An empty listing,
    // or one ending on an empty symbol, gets no closing row.
    if (any && !symbol.isEmpty()) closeGroup();
}

} // namespace cv
