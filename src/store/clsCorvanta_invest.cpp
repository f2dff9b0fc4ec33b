// Investments, their prices and investment transactions.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "store/QuoteDownload.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Keeps investments as tblPayees rows flagged Investment = 1, their prices in tblHistory and their
// transactions in tblTransactions. A downloaded price runs from UpdateInvestment, which reads the
// investment through GetInvestment and converts the quote, to AddStockHistory, which writes it to
// the row of that investment and date. SaveStockHistoryRow edits a chosen price row and first
// removes others that share its new date. In the writing methods an id of 0 means a new row, while
// in several of the Get methods it means no restriction. The Get methods that return recordsets
// leave walking the rows to the caller.
void clsCorvanta::AddInvestment(const QString& strSymbol, const QString& strInvestment, double dblCvrt,
                                int lCurrencyId, int lInvestCurrencyId, int lDataSource,
                                const QString& strDescription, double LastPrice, const QString& LastDate,
                                int& lInvestmentID) {
    db::RecordsetPtr rs = lInvestmentID != 0
                              ? rowWrite(QStringLiteral("Select * from tblPayees Where PayeeID = ") + sqlId(lInvestmentID))
                              : store::newRowWrite(QStringLiteral("tblPayees"));
    // Only a new investment gets a fresh row; with an id given, the fields below overwrite the row
    // that was selected.
    if (lInvestmentID == 0) rs->AddNew();
    rs->Fields(QStringLiteral("Payee")) = db::Variant(strInvestment);
    rs->Fields(QStringLiteral("Symbol")) = db::Variant(strSymbol);
    rs->Fields(QStringLiteral("Conversion")) = db::Variant(dblCvrt);
    rs->Fields(QStringLiteral("CurrencyID")) = db::Variant(lCurrencyId);
    rs->Fields(QStringLiteral("InvestCurrencyID")) = db::Variant(lInvestCurrencyId);
    rs->Fields(QStringLiteral("DataID")) = db::Variant(lDataSource);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    // Ordinary payees live in the same table, so this flag is what makes GetInvestment and the
    // transaction queries see the row as an investment.
    rs->Fields(QStringLiteral("Investment")) = db::Variant(1);
    rs->Update();
    // Read after Update so that the id of a new row reaches the caller through the reference
    // parameter and can key the price row below.
    lInvestmentID = rs->value(QStringLiteral("PayeeID")).toInt();
    // A price of 0 means none is known: no history is written and LastDate is not looked at.
    if (LastPrice != 0) AddStockHistory(lInvestmentID, LastPrice, LastDate);
}

// Starts from id 0, so this overload adds a row on every call, even when an investment of the same
// name exists. Use SetInvestment to reuse one.
int clsCorvanta::AddInvestment(const QString& strSymbol, const QString& strInvestment, double dblCvrt,
                               int lCurrencyId, int lInvestCurrencyId, int lDataSource,
                               const QString& strDescription, double LastPrice, const QString& LastDate) {
    int id = 0;
    AddInvestment(strSymbol, strInvestment, dblCvrt, lCurrencyId, lInvestCurrencyId, lDataSource, strDescription,
                  LastPrice, LastDate, id);
    return id;
}

// Returns the id of the investment with this name and adds it when there is none. A row matches
// only when both its name and its symbol agree, ignoring case. A new row takes the account's
// currency for both currency fields and a conversion of 1, which leaves prices unscaled.
int clsCorvanta::SetInvestment(const QString& strInvestment, int AccountID) {
    // The name and its symbol (the name cut to the column's 50 characters)
    // enter the statements only as quoted literals.
    const QString name = strInvestment.trimmed();
    const QString symbol = name.left(50);

    // Stays 0 when the account is not found; the investment is then still added, with currency id
    // 0.
    int currency = 0;
    db::RecordsetPtr account = GetAccount(AccountID);
    if (account && !account->Eof()) currency = account->value(QStringLiteral("CurrencyID")).toInt();

    // The first source listed for STOCK is used, or 0 when there is none.
    int source = 0;
    db::RecordsetPtr sources = GetStockULR(QStringLiteral("STOCK"));
    if (sources && !sources->Eof()) source = sources->value(QStringLiteral("DataId")).toInt();

    const QString query = QStringLiteral("Select * From tblPayees Where lcase(Payee) =") + db::quoteText(name.toLower())
                          + QStringLiteral(" AND lcase([Symbol]) =") + db::quoteText(symbol.toLower())
                          + QStringLiteral(" AND Investment = 1");
    db::RecordsetPtr rs = read(query);
    if (rs->Eof()) {
        execute(QStringLiteral("INSERT INTO tblPayees (Payee, [Symbol], CurrencyID, InvestCurrencyID, Description,"
                               "DataId, Conversion, Investment) VALUES(")
                + db::quoteText(name) + QStringLiteral(",") + db::quoteText(symbol) + QStringLiteral(",")
                + sqlId(currency) + QStringLiteral(",") + sqlId(currency) + QStringLiteral(",'',") + sqlId(source)
                + QStringLiteral(",1,1)"));
        // The insert hands back no id, so the same query runs again to find the new row.
        rs = read(query);
    }
    // Still no row after the insert: throw rather than return an id that belongs to nothing.
    if (rs->Eof())
        throw db::AdoError(db::adErrNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return rs->value(QStringLiteral("PayeeID")).toInt();
}

// Writes one price, choosing the row by history id when given and otherwise by investment and
// date. Storing 10 and later 12 for the same investment and date therefore leaves a single row
// with the price 12.
void clsCorvanta::AddStockHistory(int lInvestmentID, double lPrice, const QString& lDate, int lStockHistID) {
    if (lStockHistID == 0 && lInvestmentID == 0) return; // no row to choose: touch nothing
    db::RecordsetPtr rs;
    if (lStockHistID != 0) {
        rs = rowWrite(QStringLiteral("Select * from tblHistory Where HistoryID = ") + sqlId(lStockHistID));
    } else {
        // The date becomes part of the statement between # marks, so a text that gives no date
        // must stop here instead of producing an empty literal.
        const QString when = store::sqlDate(lDate);
        if (when.isEmpty())
            throw db::AdoError(db::adErrUnspecified, QStringLiteral("Syntax error in date in query expression."));
        rs = rowWrite(QStringLiteral("Select * from tblHistory Where PayeeID = ") + sqlId(lInvestmentID)
                      + QStringLiteral(" AND [Date] = #") + when + QStringLiteral("#"));
    }
    // A price of 0 leaves the history as it is. The test comes after the lookup, so without a
    // history id an unusable date throws even when the price is 0.
    if (lPrice == 0) return;
    // Converted before AddNew and the field writes, so a bad date throws while no row has been
    // started or changed.
    const db::Variant date = store::dateValue(lDate);
    if (date.isNull())
        throw db::AdoError(db::adErrUnspecified, QStringLiteral("Data type mismatch in criteria expression."));
    // No row yet for this date, or none with the given history id: add one. Otherwise the fields
    // below change the row that was found.
    if (rs->Eof()) rs->AddNew();
    rs->Fields(QStringLiteral("PayeeID")) = db::Variant(lInvestmentID);
    // The date is written for an existing row too, which is how a row chosen by its history id
    // moves to another day.
    rs->Fields(QStringLiteral("Date")) = date;
    rs->Fields(QStringLiteral("Price")) = db::Variant(lPrice);
    rs->Update();
}

// Downloads and stores today's price of an investment; False (after its own
// "Download Warning" box naming the investment) when no price was stored.
bool clsCorvanta::UpdateInvestment(int InvestmentID) {
    // GetInvestment reads 0 as all investments, so without this test the first one in its order
    // would be priced.
    if (InvestmentID == 0) return false;
    try {
        db::RecordsetPtr rs = GetInvestment(InvestmentID);
        // The pointer is null when GetInvestment has already reported an error, and the recordset
        // is at its end when the id belongs to no investment. Both end in the handler at the
        // bottom, which returns False.
        if (!rs || rs->Eof())
            throw db::AdoError(db::adErrNoCurrentRecord,
                               QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        const QString symbol = rs->value(QStringLiteral("Symbol")).toString();
        // In this query Investment is the alias of the Payee column, so it holds the name and not
        // the flag.
        const QString name = rs->value(QStringLiteral("Investment")).toString();
        // Currency is the one prices are stored in, InvestCurrency the one the download quotes;
        // they decide below whether an exchange rate is needed.
        const QString currency = rs->value(QStringLiteral("Currency")).toString();
        const QString quoteCurrency = rs->value(QStringLiteral("InvestCurrency")).toString();
        int source = rs->value(QStringLiteral("DataId")).toInt();
        const db::Variant factorV = rs->value(QStringLiteral("Conversion"));
        // A missing conversion counts as 1, so the quote is taken as it comes.
        const double factor = factorV.isNull() ? 1.0 : factorV.toDouble();
        rs.reset();

        // Every road that stores no price says so and answers False, so a
        // download of all prices never ends with its completion message
        // after a price that did not come.
        const auto notDownloaded = [&](int icon) {
            MsgBox(QStringLiteral("Could not connect to website") + QStringLiteral("\n\n")
                       + QStringLiteral("The price of %1 (%2) could not be downloaded.").arg(name, symbol),
                   icon, QStringLiteral("Download Warning"));
            return false;
        };
        QStringList fields;
        if (!DownloadStockPrice(symbol, fields, source)) return notDownloaded(vbExclamation);
        // The price is read from the second field, so a shorter answer holds none and is reported
        // as an invalid symbol.
        if (fields.size() < 2) {
            MsgBox(QStringLiteral("Invalid Symbol ") + symbol + QStringLiteral(" entered"), vbInformation,
                   QStringLiteral("Download Warning"));
            return false;
        }
        double price = 0;
        if (!ReadLocalisedNumber(fields[1], price)) return notDownloaded(vbExclamation);
        // The factor scales the quoted unit before currencies are considered: a quote of 1250 with
        // factor 0.01 becomes 12.5.
        price *= factor;
        // Equal currencies, or a price of 0, need no rate, and the second download is skipped.
        if (quoteCurrency != currency && price != 0) {
            QStringList rate;
            const bool ok2 = DownloadCurrencyRate(quoteCurrency, currency, rate, 0);
            // Starts at 0 so that a rate that was never read fails the test below. Writing the
            // test as not greater than 0 also turns away a rate that is not a number.
            double factorRate = 0;
            // Without a rate the price is in the wrong currency: store none.
            if (!ok2 || rate.size() < 2 || !ReadLocalisedNumber(rate[1], factorRate) || !(factorRate > 0))
                return notDownloaded(vbInformation);
            // The rate counts units of the storing currency per quoted unit: 12.5 at a rate of 1.2
            // is stored as 15.
            price *= factorRate;
        }
        // Stored under today's date, so another download on the same day overwrites this price
        // instead of adding a second one.
        AddStockHistory(InvestmentID, price, store::dateText(cv::today()));
        return true;
    } catch (const std::exception&) {
        // Any standard exception from the reads, the downloads or the price write ends here as
        // False, so one investment cannot break off a caller's loop over many.
        MsgBox(QStringLiteral("Could not connect to website"), vbExclamation, QStringLiteral("Download Warning"));
        return false;
    }
}

// Adds a transaction when lInvestTransID is 0 and otherwise overwrites that one. cTotal is passed
// without regard to direction, since the action alone decides the sign of the stored Amount.
void clsCorvanta::AddInvestmentTrans(int AccountID, const QString& strDescription, int InvestmentID, int lAction,
                                     double cDividend, double cShares, double cPrice, double cCommission,
                                     double cTotal, const QString& sDate, int Cleared, int lInvestTransID) {
    db::RecordsetPtr rs = lInvestTransID != 0
                              ? rowWrite(QStringLiteral("Select * from tblTransactions Where TransactionID = ")
                                         + sqlId(lInvestTransID))
                              : store::newRowWrite(QStringLiteral("tblTransactions"));
    if (lInvestTransID == 0) rs->AddNew();
    const int payment = SetPayment(QStringLiteral("Import"));
    int category = 0;
    int sign = 1;
    // Actions 1 and 6 are debits with a negative Amount, 2 to 5 credits with a positive one. A
    // cTotal of 500 is stored as -500 for action 1 and as 500 for action 2. Any other action keeps
    // category 0 and the sign of cTotal.
    switch (lAction) {
    case 1: category = SetCategory(QStringLiteral("Debit")); sign = -1; break;
    case 2:
    case 3:
    case 4:
    case 5: category = SetCategory(QStringLiteral("Credit")); break;
    case 6: category = SetCategory(QStringLiteral("Debit")); sign = -1; break;
    default: break;
    }
    // Cleared is a level: 2 sets both flags, 1 sets only BankChk, and other values set neither.
    const int bankChk = (Cleared == 1 || Cleared == 2) ? 1 : 0;
    const int bankRec = Cleared == 2 ? 1 : 0;
    rs->Fields(QStringLiteral("BankChk")) = db::Variant(bankChk);
    rs->Fields(QStringLiteral("BankRec")) = db::Variant(bankRec);
    rs->Fields(QStringLiteral("PayeeID")) = db::Variant(InvestmentID);
    rs->Fields(QStringLiteral("AccountID")) = db::Variant(AccountID);
    rs->Fields(QStringLiteral("CategoryId")) = db::Variant(category);
    rs->Fields(QStringLiteral("PaymentID")) = db::Variant(payment);
    rs->Fields(QStringLiteral("Date")) = store::dateValue(sDate);
    rs->Fields(QStringLiteral("Action")) = db::Variant(lAction);
    rs->Fields(QStringLiteral("TransferID")) = db::Variant(0);
    rs->Fields(QStringLiteral("Dividend")) = db::Variant(cDividend);
    rs->Fields(QStringLiteral("Shares")) = db::Variant(cShares);
    rs->Fields(QStringLiteral("Price")) = db::Variant(cPrice);
    rs->Fields(QStringLiteral("Commission")) = db::Variant(cCommission);
    rs->Fields(QStringLiteral("Amount")) = db::Variant(sign * cTotal);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Update();
}

// Returns the account names joined with commas, in whatever order the database delivers them, or
// an empty text when no id matches.
QString clsCorvanta::GetAccountIN(const QString& strFilter) {
    db::RecordsetPtr rs = read(QStringLiteral("Select Account from tblAccounts Where AccountID IN (")
                               + store::requireIdList(strFilter) + QStringLiteral(")"));
    QStringList names;
    while (!rs->Eof()) {
        names << rs->value(QStringLiteral("Account")).toString();
        rs->MoveNext();
    }
    return names.join(QStringLiteral(", "));
}

// An id of 0 returns all investments. Errors are reported here and come back as a null pointer, so
// callers must test the pointer before they ask for Eof.
db::RecordsetPtr clsCorvanta::GetInvestment(int lInvestmentID) {
    try {
        // tblCurrency is joined twice, once for each currency of the investment. The left joins
        // keep an investment whose currency id has no row, such as the 0 that SetInvestment can
        // store.
        QString sql = QStringLiteral(
            "Select P.PayeeID as InvestID, P.Payee as Investment, P.CurrencyID, CC.Currency, "
            "CI.CurrencyID as InvestCurrencyID, CI.Currency as InvestCurrency,"
            "P.DataID, P.[Conversion], P.Symbol, P.Description from "
            "((tblPayees P LEFT JOIN tblCurrency CC ON CC.CurrencyID = P.CurrencyID) "
            "LEFT JOIN tblCurrency CI ON CI.CurrencyID = P.InvestCurrencyID) "
            "WHERE Investment = 1 ");
        if (lInvestmentID != 0) sql += QStringLiteral("AND P.PayeeID = ") + sqlId(lInvestmentID);
        sql += QStringLiteral(" Order by CC.Currency, P.Payee");
        return read(sql);
    } catch (const std::exception& e) {
        reportError(e);
    }
    return nullptr;
}

namespace {
// Shared start of the transaction queries. Being inner joins, they drop a transaction whose payee
// or account no longer exists.
const char* const kInvestHead = "Select T.*, P.Payee, P.[Symbol], A.Account from ((tblTransactions T "
                                "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID) "
                                "INNER JOIN tblAccounts A ON A.AccountID = T.AccountID) ";
}

// The transaction id takes precedence; the investment id is looked at only when it is 0.
db::RecordsetPtr clsCorvanta::GetInvestTrans(int lInvestmentID, int lInvestTransID) {
    if (lInvestTransID != 0)
        return read(QString::fromLatin1(kInvestHead) + QStringLiteral("Where P.Investment = 1 AND TransactionID = ")
                    + sqlId(lInvestTransID));
    if (lInvestmentID != 0)
        return read(QString::fromLatin1(kInvestHead) + QStringLiteral("Where P.PayeeID = ") + sqlId(lInvestmentID));
    // With both ids 0 the table itself is opened, so the rows lack the joined Payee, Symbol and
    // Account columns.
    return read(QStringLiteral("tblTransactions"));
}

// sqlWhere must be a complete condition that begins with Where, because it follows the joins
// directly and further conditions are added with AND. An OR at its top level needs brackets, since
// AND binds tighter and rows of other investments would come through.
db::RecordsetPtr clsCorvanta::GetInvestTransReport(int lInvestmentID, const QString& lFilterInvestAction,
                                                   const QString& sqlWhere) {
    if (lInvestmentID == 0) return read(QStringLiteral("tblTransactions"));
    QString sql = QStringLiteral("Select T.*, P.Payee, P.[Symbol], A.Account from ((tblTransactions T "
                                 "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID) "
                                 "INNER JOIN tblAccounts A ON A.AccountID = T.AccountID) ")
                  // No join of the keyword links: the report condition selects
                  // keywords with its own subquery, and a join would repeat a
                  // transaction once per keyword it carries.
                  + sqlWhere + QStringLiteral(" AND P.PayeeID = ") + sqlId(lInvestmentID);
    // An empty list means no filter on actions; without the test the statement would end in an
    // empty IN(), which is a syntax error.
    if (!lFilterInvestAction.isEmpty())
        sql += QStringLiteral(" AND T.Action IN(") + store::requireIdList(lFilterInvestAction) + QStringLiteral(")");
    return read(sql);
}

// Empty filter texts select everything, while a list such as 1,6 limits the rows to those ids.
db::RecordsetPtr clsCorvanta::GetAllInvestTrans(const QString& lFilterInvest, const QString& lFilterInvestAction,
                                                bool bShowClosed) {
    QString sql = QString::fromLatin1(kInvestHead) + QStringLiteral("Where P.Investment = 1 ");
    if (!lFilterInvest.isEmpty())
        sql += QStringLiteral("AND P.PayeeId IN(") + store::requireIdList(lFilterInvest) + QStringLiteral(")");
    if (!lFilterInvestAction.isEmpty())
        sql += QStringLiteral(" AND T.Action IN(") + store::requireIdList(lFilterInvestAction) + QStringLiteral(")");
    // CloseAccount comes from the joined account, so this hides the transactions of closed
    // accounts, not of particular investments.
    if (!bShowClosed) sql += QStringLiteral(" AND CloseAccount <> 1");
    // The transaction id comes last to give transactions of the same day a fixed order.
    sql += QStringLiteral(" Order by A.Account, P.Payee, T.[Date], T.TransactionID");
    return read(sql);
}

// A history id takes precedence over the investment id. The prices of one investment come newest
// first, so the first row is the one GetLastStockPrice returns.
db::RecordsetPtr clsCorvanta::GetStockHistory(int lInvestmentID, int lStockHistoryID) {
    if (lStockHistoryID != 0)
        return read(QStringLiteral("Select * from tblHistory Where HistoryID = ") + sqlId(lStockHistoryID));
    if (lInvestmentID != 0)
        return read(QStringLiteral("Select * from tblHistory Where PayeeID = ") + sqlId(lInvestmentID)
                    + QStringLiteral(" Order by [Date] Desc, HistoryID Desc"));
    return read(QStringLiteral("tblHistory"));
}

// Returns single rows, not sums. Amount already carries the sign given by AddInvestmentTrans,
// while Shares is stored as it was passed, so the caller needs Action to interpret it.
db::RecordsetPtr clsCorvanta::GetHoldingTransactions() {
    return read(QStringLiteral("Select T.PayeeID, T.Action, T.Shares, T.Amount from tblTransactions T "
                               "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID Where P.Investment = 1"));
}

// HistoryID settles ties on the date, which matters because TOP 1 in Access SQL returns all rows
// that tie. The recordset is empty when no price is stored.
db::RecordsetPtr clsCorvanta::GetLastStockPrice(int lInvestmentID) {
    return read(QStringLiteral("Select TOP 1 HistoryID, [Date], Price from tblHistory Where PayeeID = ")
                + sqlId(lInvestmentID) + QStringLiteral(" Order by [Date] Desc, HistoryID Desc"));
}

// Saves an edited price row, or passes a new one on to AddStockHistory, which already looks for a
// row of the same date.
void clsCorvanta::SaveStockHistoryRow(int lInvestmentID, double lPrice, const QString& lDate, int lStockHistID) {
    if (lStockHistID == 0) {
        AddStockHistory(lInvestmentID, lPrice, lDate, 0);
        return;
    }
    // Checked before the transaction starts, so a bad date or a missing investment throws with
    // nothing deleted.
    const QString when = store::sqlDate(lDate);
    if (when.isEmpty() || lInvestmentID == 0)
        throw db::AdoError(db::adErrUnspecified, QStringLiteral("Syntax error in date in query expression."));
    // The delete and the rewrite belong together: when either throws, commit is not reached.
    TransactionGuard guard;
    // Clears the target date for the edited row. If row 7 moves to a day that row 9 already holds,
    // row 9 is deleted and row 7 is then rewritten, which leaves one price for that day.
    execute(QStringLiteral("Delete from tblHistory Where PayeeID = ") + sqlId(lInvestmentID)
            + QStringLiteral(" AND [Date] = #") + when + QStringLiteral("# AND HistoryID <> ") + sqlId(lStockHistID));
    AddStockHistory(lInvestmentID, lPrice, lDate, lStockHistID);
    guard.commit();
}

} // namespace cv
