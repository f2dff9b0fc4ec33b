// Register queries and balances.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/MessageService.h"
#include "platform/db/FieldReads.h"
#include "store/AccountBalances.h"
#include "store/RegisterFilter.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {
// Builds the SQL for the transaction register and for account balances, runs it and returns
// recordsets, single numbers or per-account hashes. Callers pass ready-made condition text that is
// spliced in as it stands, so whether a piece must end in AND depends on what the query puts after
// it. The cash sums take rows with AllocatedItem = 0, which keeps a split parent and its items
// from being counted twice. Investment values are instead net shares per payee times the latest
// price. The per-account hashes give in one pass what the one-account functions give singly.
QString direction(bool descending) { return descending ? QStringLiteral("DESC") : QStringLiteral("ASC"); }

// Gives 0 for a missing recordset, for one without rows and for a NULL field, so a caller cannot
// tell "nothing found" from a true zero. The NULL case is common: an SQL Sum without GROUP BY
// returns one row holding NULL when no row matches. It reads the current row and does not move the
// cursor.
double firstNumber(const db::RecordsetPtr& rs, const QString& field) {
    if (!rs || rs->Eof()) return 0;
    const db::Variant v = rs->value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}
} // namespace

// An empty date switches the date condition off in the overload below. The string has to be a
// named variable because that overload takes a non-const reference.
db::RecordsetPtr clsCorvanta::GetTransactionBySchedule(int lScheduleID) {
    QString none;
    return GetTransactionBySchedule(lScheduleID, none);
}

// With a date given, only the instances due on that day are returned; otherwise all those of the
// schedule. The date is an in/out argument: the caller's string is replaced by its SQL form, so it
// must not be reused afterwards as the text that was typed.
db::RecordsetPtr clsCorvanta::GetTransactionBySchedule(int lScheduleID, QString& strDate) {
    QString sql = QStringLiteral("Select t.* FROM tblTransactions t WHERE BankSch = ") + sqlId(lScheduleID);
    if (!strDate.isEmpty()) {
        strDate = store::sqlDate(strDate);
        sql += QStringLiteral(" AND t.ScheduleDate = #") + strDate
               + QStringLiteral("# Order by ScheduleDate, TransactionID");
    } else {
        sql += QStringLiteral(" Order by ScheduleDate, TransactionID");
    }
    return read(sql);
}

// Shared by the recordset and the row reader below, so both show the same rows in the same order.
// strBalSQL and strTransMonth are joined with nothing between them and are followed by " AND
// t.AccountID =": together they must form one complete condition, with the first ending in AND
// when the second is not empty. If both were empty the statement would read "Where AND".
QString clsCorvanta::TransactionByDateSql(int lAccountID, const QString& strTransMonth, const QString& strBalSQL,
                                          bool bOrder, const QString& strSearch) {
    QString search;
    const QString s = strSearch.trimmed();
    // A search of blanks alone counts as no search: the clause stays empty and the register is not
    // narrowed.
    if (!s.isEmpty()) {
        // Typed text: quoted, and LIKE's own wildcards taken literally.
        const QString pattern = QStringLiteral("'%") + db::likeEscape(s) + QStringLiteral("%' ESCAPE '\\'");
        // LIKE compares numbers by their text, so typing 12 also finds an amount of 112.5.
        const QStringList columns{QStringLiteral("t.Amount"), QStringLiteral("t.Description"),
                                  QStringLiteral("t.Reference"), QStringLiteral("p.payee"),
                                  QStringLiteral("c.category"), QStringLiteral("c.subcategory")};
        QStringList terms;
        for (const QString& column : columns) terms << column + QStringLiteral(" like ") + pattern;
        // The parentheses are essential. AND binds tighter than OR, so without them a match on the
        // payee alone would let in rows of other accounts and split items.
        search = QStringLiteral("AND (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    // True means newest first. The direction is applied to the date and to TransactionID alike, so
    // rows of one day have a fixed order and switching the flag reverses the list exactly.
    const QString dir = direction(bOrder);
    // Bank, currency and attachments are LEFT JOINs, so a transaction stays visible without them;
    // one whose category, payee or payment row is absent drops out. The DISTINCT in the attachment
    // subquery matters: a transaction with three attachments would otherwise appear three times.
    const QString sql =
        QStringLiteral("SELECT t.*, IIf(IsNull(aa.TransactionID),False,True) AS bAttachment, "
                       // Whether split items point at the row: looked up for the
                       // account's rows alone rather than gathering every split
                       // parent of the file.
                       "IIf(EXISTS (SELECT 1 FROM tblTransactions AS t1 WHERE t1.AllocatedItem = t.TransactionID "
                       "AND t1.AllocatedItem <> 0),True,False) AS Allocated,"
                       "c.Category, c.SubCategory, pp.Payment, p.Payee, p.Symbol, b.Bank, a.OpeningBalance, cc.Currency "
                       // The joins are written flat: SQLite renames the columns of a
                       // parenthesised join on the right-hand side ("AccountID:1").
                       "FROM ((((((tblTransactions AS t INNER JOIN tblAccounts AS a ON a.AccountID = t.AccountID) "
                       "LEFT JOIN tblBank AS b ON a.BankID = b.BankID) "
                       "LEFT JOIN tblCurrency AS cc ON a.CurrencyId = cc.CurrencyID) "
                       "INNER JOIN tblCategory AS c ON c.CategoryID = t.CategoryID) "
                       "INNER JOIN tblPayees AS p ON t.PayeeID = p.PayeeID) "
                       "INNER JOIN tblPayments AS pp ON t.PaymentID = pp.PaymentID) "
                       "LEFT JOIN (SELECT Distinct TransactionID From tblAttachments) aa ON t.TransactionID = aa.TransactionID "
                       "Where ")
        + strBalSQL + strTransMonth + QStringLiteral(" AND t.AccountID =") + sqlId(lAccountID)
        + QStringLiteral(" AND T.AllocatedItem = 0 ") + search + QStringLiteral(" Order by Date ") + dir
        + QStringLiteral(", t.TransactionID ") + dir;
    return sql;
}

// A failure is reported here and comes back as a null pointer, so the result has to be tested
// before use; an empty recordset means the query ran and found nothing.
db::RecordsetPtr clsCorvanta::GetTransactionByDate(int lAccountID, const QString& strTransMonth,
                                                   const QString& strBalSQL, bool bOrder,
                                                   const QString& strSearch) {
    try {
        return read(TransactionByDateSql(lAccountID, strTransMonth, strBalSQL, bOrder, strSearch));
    } catch (const std::exception& e) {
        reportError(e);
    }
    return nullptr;
}

// Runs the same statement as GetTransactionByDate but hands the caller a row reader of its own on
// the data connection. The catch covers building the statement and creating the reader; an
// exception from reading rows later reaches the caller.
std::unique_ptr<db::RowReader> clsCorvanta::ReadTransactionByDate(int lAccountID, const QString& strTransMonth,
                                                                  const QString& strBalSQL, bool bOrder,
                                                                  const QString& strSearch) {
    try {
        return std::make_unique<db::RowReader>(
            TransactionByDateSql(lAccountID, strTransMonth, strBalSQL, bOrder, strSearch), DataConnection());
    } catch (const std::exception& e) {
        reportError(e);
    }
    return nullptr;
}

// Sum of the amounts up to and including the given day, without the opening balance. strBalType
// stands directly before "Date <=", so it must be empty or end in AND and a space. strBalanceDate
// goes between the # signs unconverted and must already be in the SQL date form.
double clsCorvanta::GetBalanceByDate(int lAccountID, const QString& strBalanceDate, const QString& strBalType) {
    const QString sql = QStringLiteral("Select (Sum(t.Amount)) AS RunBalance "
                                       "from tblTransactions t, tblCategory c, tblAccounts a "
                                       "Where t.AllocatedItem = 0 AND c.CategoryID = t.CategoryID AND t.accountId = a.accountID AND ")
                        + strBalType + QStringLiteral("Date <= #") + strBalanceDate + QStringLiteral("# ")
                        + QStringLiteral("AND t.AccountID =") + sqlId(lAccountID);
    return firstNumber(read(sql), QStringLiteral("RunBalance"));
}

// With an opening balance of 100 and amounts of 50 and -20, Balance is 130, Income 50 and Expense
// -20: the expense keeps its negative sign. A date clause narrows all three sums, yet the full
// opening balance is still added.
std::optional<PeriodTotals> clsCorvanta::GetPeriodTotals(int lAccountID, const ViewTicks& ticks,
                                                         const QString& strDateClause) {
    // " AND t.AccountID =" follows the status text, so that text must be a complete condition.
    // Without a date clause statusCondition supplies it; with one, statusClause comes first and
    // the date clause completes it.
    QString sql = QStringLiteral("Select (Sum(t.Amount) + a.OpeningBalance) AS Balance, "
                                 "SUM(iif(Amount > 0,Amount,0)) as Income, SUM(iif(Amount < 0,Amount,0)) as Expense "
                                 "from tblTransactions t, tblCategory c, tblAccounts a "
                                 "Where c.CategoryID = t.CategoryID AND t.accountId = a.accountID AND AllocatedItem = 0 AND ")
                  + (strDateClause.isEmpty() ? store::statusCondition(ticks, false)
                                             : store::statusClause(ticks) + strDateClause)
                  + QStringLiteral(" AND t.AccountID =") + sqlId(lAccountID)
                  + QStringLiteral(" Group by a.OpeningBalance");
    db::RecordsetPtr rs = read(sql);
    // Because of the GROUP BY, an account with no matching transaction yields no row at all, not a
    // row of NULLs. The caller gets nullopt and can tell this from totals of 0; the opening
    // balance is not reported in that case.
    if (rs->Eof()) return std::nullopt;
    return PeriodTotals{rs->value(QStringLiteral("Balance")).toDouble(), rs->value(QStringLiteral("Income")).toDouble(),
                        rs->value(QStringLiteral("Expense")).toDouble()};
}

// Bankchk = 0 marks a row as uncleared. Split items are left out, so a split transaction counts
// once however many items it has.
long long clsCorvanta::GetUnclearedCount(int lAccountID) {
    // "+ 0": nearly every row has no allocated item, so the engine is kept
    // on the account's index rather than walking that of AllocatedItem.
    db::RecordsetPtr rs = read(QStringLiteral("Select Count(*) as RecCount From tblTransactions "
                                              "Where AllocatedItem + 0 = 0 AND Bankchk = 0 AND AccountID =")
                               + sqlId(lAccountID));
    return rs->Eof() ? 0 : rs->value(QStringLiteral("RecCount")).toLongLong();
}

// strBalType must be a complete condition here, since the query adds " AND A.AccountID=" itself;
// GetBalanceByAccount below expects the opposite. With no GROUP BY, an account without matches
// gives one NULL row, which firstNumber turns into 0. Exceptions go through to the caller.
double clsCorvanta::GetBalanceSum(int lAccountID, const QString& strBalType) {
    return firstNumber(read(QStringLiteral("Select Sum(t.Amount) AS Balance "
                                           " from ((tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) "
                                           " INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE AllocatedItem = 0 AND ")
                            + strBalType + QStringLiteral(" AND A.AccountID=") + sqlId(lAccountID)),
                       QStringLiteral("Balance"));
}

namespace {
// A balance that cannot be read means a damaged data file: ask for a repair
// at the next start and end at once.
void askForValidation() {
    try {
        // Written before the box opens, so the mark is already stored if the program is ended
        // while the box is still showing.
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), QStringLiteral("1"));
    } catch (...) {
        // The box below asks for the restart either way, and the program
        // ends; there is nothing more to tell the user.
    }
    MsgBox(QStringLiteral("File validation required, please restart the application."), vbExclamation,
           QStringLiteral("Validate Files"));
    store::endProgram();
}

// The latest price of an investment payee (0 when it has none).
double latestPrice(long long payeeId) {
    // Of two prices on the same day the one with the higher HistoryID wins. There is no upper date
    // limit, so holdings are valued at the newest price on file even when the caller's conditions
    // look at an earlier period.
    db::RecordsetPtr prices = read(QStringLiteral("Select Top 1 Price from tblHistory WHERE PayeeId = ") + sqlId(payeeId)
                                   + QStringLiteral(" Order by [Date] Desc, HistoryID Desc"));
    return prices->Eof() ? 0.0 : firstNumber(prices, QStringLiteral("Price"));
}
} // namespace

// strBalType and strClosed must each be empty or end in AND, because the account test follows them
// without one. The opening balance is named in the GROUP BY but is not part of the sum;
// GetTotBalanceByAccount is the function that adds it. Account 0 gives 0 without a query.
double clsCorvanta::GetBalanceByAccount(int lAccountID, const QString& strBalType, const QString& strClosed) {
    if (lAccountID == 0) return 0;
    try {
        const QString sql = QStringLiteral("Select Sum(t.Amount) AS Balance "
                                           " from ((tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) "
                                           " INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE AllocatedItem = 0 "
                                           " AND ")
                            + strBalType + strClosed + QStringLiteral(" A.AccountID=") + sqlId(lAccountID)
                            + QStringLiteral(" Group by a.AccountID,  OpeningBalance");
        return firstNumber(read(sql), QStringLiteral("Balance"));
    } catch (const std::exception&) {
        // Whatever std::exception the query raises ends up here, so a malformed condition passed
        // by a caller can also bring up the validation box, not just a damaged file.
        askForValidation();
    }
    return 0;
}

// Does for all accounts what GetBalanceByAccount does for one, with the same rule that each
// condition is empty or ends in AND; the "1 > 0" completes that last AND. An account without
// matching rows is absent from the hash, and QHash::value then yields 0, the same figure the
// one-account function returns.
QHash<int, double> store::balancesByAccount(const QString& strBalType, const QString& strClosed) {
    QHash<int, double> balances;
    try {
        // The accounts are walked in key order (CROSS JOIN keeps them the
        // outer loop) and each one's rows through the engine's account and
        // date index, as the one-account query reads them ("+ 0" keeps the
        // split-item index out): the sums add the same amounts in the same
        // order, with no sort for the grouping.
        db::RecordsetPtr rs = read(
            QStringLiteral("Select a.AccountID, Sum(t.Amount) AS Balance "
                           " from ((tblAccounts a CROSS JOIN tblTransactions t ON t.AccountID=a.AccountID) "
                           " INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) WHERE t.AllocatedItem + 0 = 0 AND ")
            + strBalType + strClosed + QStringLiteral(" 1 > 0 Group by a.AccountID"));
        // The column positions are looked up once before the loop, so the rows are read by index
        // and not by name.
        const int id = db::fieldIndex(*rs, QStringLiteral("AccountID"));
        const int balance = db::fieldIndex(*rs, QStringLiteral("Balance"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const db::Variant v = rs->Fields(balance).Value();
            // The grouping yields one row per account, so insert never replaces an earlier sum.
            balances.insert(rs->Fields(id).Value().toInt(), v.isNull() ? 0.0 : v.toDouble());
        }
    } catch (const std::exception&) {
        askForValidation();
    }
    return balances;
}

// Shares of actions 2 and 6 count as negative, all others as positive: 10 shares under action 1
// and 4 under action 2 leave 6, worth 15 at a price of 2.5. bSkipWhere is for conditions that
// bring their own WHERE. In either case the text must be ready for " P.Investment = 1" to follow,
// so it is empty or ends in AND.
double clsCorvanta::GetInvestmentBalanceByAccount(int lAccountID, const QString& strBalType,
                                                  const QString& strClosed, bool bSkipWhere) {
    if (lAccountID == 0) return 0;
    const QString sql =
        QStringLiteral("SELECT SUM(iif(T.Action = 2 OR T.Action = 6, -1 * Shares, Shares)) as Total, T.PayeeID "
                       "from ((tblTransactions T "
                       "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID) "
                       "INNER JOIN tblAccounts A ON A.AccountID = T.AccountID) ")
        + (bSkipWhere ? QString() : QStringLiteral("WHERE ")) + strBalType + strClosed
        + QStringLiteral(" P.Investment = 1 AND A.AccountID=") + sqlId(lAccountID)
        + QStringLiteral(" Group By T.PayeeID ");
    db::RecordsetPtr rs = read(sql);
    double value = 0;
    while (!rs->Eof()) {
        // One price query runs per payee held; holdingsOf gives the same values for all accounts
        // with fewer look-ups.
        const double price = latestPrice(rs->value(QStringLiteral("PayeeID")).toLongLong());
        const db::Variant total = rs->value(QStringLiteral("Total"));
        // A payee without a price adds 0, as does one whose shares are all NULL, so neither breaks
        // the total.
        value += (total.isNull() ? 0.0 : total.toDouble()) * price;
        rs->MoveNext();
    }
    return value;
}

// Returns the text alone, so a caller can run it its own way and pass the rows to holdingsOf. That
// function finds its columns by the names PayeeID, AccountID and Total, so these must stay as they
// are. Both conditions must be empty or end in AND.
QString store::holdingsQuery(const QString& strBalType, const QString& strClosed) {
    // Driven by the investment payees (CROSS JOIN keeps them the outer
    // loop; none: an empty walk of the payees), each one's rows read from
    // the engine's payee index, which holds the shares, the action and the
    // status, already in payee and account order. Per account the payees
    // come in ascending order, as the one-account query adds them.
    return QStringLiteral("SELECT P.PayeeID, T.AccountID, SUM(iif(T.Action = 2 OR T.Action = 6, -1 * Shares, Shares)) as Total "
                          "from ((tblPayees P CROSS JOIN tblTransactions T ON P.PayeeID = T.PayeeID) "
                          "INNER JOIN tblAccounts A ON A.AccountID = T.AccountID) WHERE ")
           + strBalType + strClosed
           + QStringLiteral(" P.Investment = 1 Group By P.PayeeID, T.AccountID Order By P.PayeeID, T.AccountID");
}

// Reads from the current row to the end and leaves the recordset there. Rows of one payee should
// be adjacent, as the ORDER BY of holdingsQuery makes them: the result is right in any order, but
// the price would be fetched again at each change of payee.
QHash<int, double> store::holdingsOf(db::Recordset& rs) {
    QHash<int, double> values;
    const int payeeField = db::fieldIndex(rs, QStringLiteral("PayeeID"));
    const int accountField = db::fieldIndex(rs, QStringLiteral("AccountID"));
    const int totalField = db::fieldIndex(rs, QStringLiteral("Total"));
    long long pricedPayee = 0;
    // A separate flag marks the first row, so no payee id, not even 0, has to serve as "none yet".
    bool priced = false;
    double price = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const long long payee = rs.Fields(payeeField).Value().toLongLong();
        // Payees 7, 7, 9 cause two price queries, not three.
        if (!priced || payee != pricedPayee) {
            price = latestPrice(payee);
            pricedPayee = payee;
            priced = true;
        }
        const db::Variant total = rs.Fields(totalField).Value();
        // An account appears once per payee, so its values are added up; operator[] starts a new
        // account at 0.
        values[rs.Fields(accountField).Value().toInt()] += (total.isNull() ? 0.0 : total.toDouble()) * price;
    }
    return values;
}

QHash<int, double> store::holdingsByAccount(const QString& strBalType, const QString& strClosed) {
    // The temporary recordset pointer lives until the whole expression ends, so the reference
    // stays valid while holdingsOf walks it. Unlike balancesByAccount, failures here go to the
    // caller.
    return holdingsOf(*read(holdingsQuery(strBalType, strClosed)));
}

// The opening balance is read by a query of its own, so an account without matching transactions
// still returns it. strBalancePrev must be a complete condition, without a closing AND.
double clsCorvanta::GetTotBalanceByAccount(int lAccountID, const QString& strBalancePrev) {
    if (lAccountID == 0) return 0;
    double balance = firstNumber(read(QStringLiteral("Select OpeningBalance from tblAccounts WHERE AccountID= ")
                                      + sqlId(lAccountID)),
                                 QStringLiteral("OpeningBalance"));
    db::RecordsetPtr rs = read(QStringLiteral("Select Sum(t.Amount) AS Balance"
                                              " from ((tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) "
                                              " INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE t.AllocatedItem = 0 AND ")
                               + strBalancePrev + QStringLiteral(" AND A.AccountID=") + sqlId(lAccountID)
                               + QStringLiteral(" Group by a.AccountID "));
    // An opening balance of 200 with a sum of -50 gives 150; with no row it stays 200.
    if (!rs->Eof()) balance = firstNumber(rs, QStringLiteral("Balance")) + balance;
    return balance;
}

// Null comes back both for type 0, silently, and for a failed query, after a report. Despite its
// prefix lAccountClose is SQL text, and it must be empty or end in AND.
db::RecordsetPtr clsCorvanta::GetOpenBalanceByAccountType(int lAccountTypeID, const QString& lAccountClose) {
    if (lAccountTypeID == 0) return nullptr;
    try {
        return read(QStringLiteral("Select a.AccountID, a.Account,a.AccountNo, a.OpeningBalance, cc.Currency, CloseAccount "
                                   " from tblAccounts a LEFT JOIN tblCurrency cc ON a.CurrencyId = cc.CurrencyID "
                                   "Where ")
                    + lAccountClose + QStringLiteral(" a.AccountTypeID =") + sqlId(lAccountTypeID)
                    + QStringLiteral(" Order by a.Account"));
    } catch (const std::exception& e) {
        reportError(e);
    }
    return nullptr;
}

// Lists each currency once through the GROUP BY. The LEFT JOIN keeps accounts without a currency,
// which together add one NULL entry that callers have to expect.
db::RecordsetPtr clsCorvanta::GetAccountCurrencies(int lAccountTypeID, const QString& lAccountClose) {
    const QString head = QStringLiteral("Select [Currency] from tblAccounts LEFT JOIN tblCurrency ON ")
                         + QStringLiteral(" tblAccounts.CurrencyId = tblCurrency.CurrencyID ");
    // Type 0 means all types. In that case the text of lAccountClose is not used, only whether
    // there is any: some text leaves out closed accounts, an empty string keeps them.
    const QString where = lAccountTypeID != 0
                              ? QStringLiteral("Where ") + lAccountClose + QStringLiteral(" AccountTypeID =")
                                    + sqlId(lAccountTypeID)
                              : (lAccountClose.isEmpty() ? QString() : QStringLiteral("WHERE CloseAccount <> 1"));
    return read(head + where + QStringLiteral(" Group BY [Currency] Order by [Currency]"));
}

// Allocated is text here, 'TRUE' or empty, while TransactionByDateSql delivers a true/false value
// under the same name, so code reading one result cannot simply be given the other. The DISTINCT
// subquery keeps a parent with several split items to one row. strBalanceType must be a complete
// condition.
db::RecordsetPtr clsCorvanta::GetTransByAccount(int lAccountID, bool bOrder, const QString& strBalanceType) {
    if (lAccountID == 0) return nullptr;
    const QString dir = direction(bOrder);
    // The split-parent marker joins from the transactions' side (no RIGHT JOIN in the engine).
    return read(QStringLiteral("Select t.*, IIf(t1.AllocatedItem <> 0,'TRUE','') AS Allocated, c.Category, C.subcategory, "
                               "p.Payee, p.Symbol "
                               "FROM ((tblTransactions AS t INNER JOIN tblCategory AS c ON t.CategoryID = c.CategoryID) "
                               "INNER JOIN tblPayees AS p ON t.PayeeID = p.PayeeID) "
                               "LEFT JOIN (select distinct AllocatedItem from tblTransactions WHERE AllocatedItem <> 0) AS t1 "
                               "ON t1.AllocatedItem = t.TransactionID "
                               "Where t.AllocatedItem = 0 AND ")
                + strBalanceType + QStringLiteral(" AND AccountID = ") + sqlId(lAccountID)
                + QStringLiteral(" Order by t.Date ") + dir + QStringLiteral(", t.TransactionId ") + dir);
}

} // namespace cv
