// The writes of a statement import: accounts named in a file, statement
// lines with their payee, guessed category, duplicate question and split
// lines, investment lines, and the pairing of imported transfers.
#include "store/clsCorvanta.h"

#include <cmath>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "store/ImportChecks.h"
#include "store/ImportWriter.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Writes the content of an imported statement to the data file. AddImportAccount creates an
// account named in the file unless it exists, and AddImportTransaction and AddImportInvestment
// each take one statement line, resolve its names to ids, check the date, look for a duplicate on
// request and then store it. Their ImportVerdict tells the caller whether the line was refused.
// UpdateImportedTransfers works on rows already stored and links the two sides of a transfer, so
// it finds a pair only once the lines of both accounts are in.
void clsCorvanta::AddImportAccount(const QString& strAccount, const QString& strAccoutnNo, int lCurrencyId) {
    try {
        if (!read(QStringLiteral("Select * from tblAccounts Where Account = '") + escapeQuotes(strAccount)
                  + QStringLiteral("'"))
                 ->Eof())
            return;
        // Defaults for a data file that has no account yet: type 1 and the local currency.
        // Otherwise both are taken from the account that GetLastAccount returns.
        int accountTypeId = 1;
        int currencyId = 0;
        db::RecordsetPtr last = GetLastAccount();
        if (last && !last->Eof()) {
            accountTypeId = last->value(QStringLiteral("AccountTypeID")).toInt();
            currencyId = last->value(QStringLiteral("CurrencyID")).toInt();
        } else {
            currencyId = GetCurrencyLocal();
        }
        last.reset();
        // A currency given by the caller wins over either default; 0 means none was given.
        if (lCurrencyId != 0) currencyId = lCurrencyId;
        db::RecordsetPtr rs = rowWrite(QStringLiteral("tblAccounts"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Account")) = db::Variant(strAccount);
        rs->Fields(QStringLiteral("AccountNo")) = db::Variant(strAccoutnNo);
        rs->Fields(QStringLiteral("AccountTypeID")) = db::Variant(accountTypeId);
        rs->Fields(QStringLiteral("CurrencyID")) = db::Variant(currencyId);
        rs->Fields(QStringLiteral("OpeningBalance")) = db::Variant(0.0);
        rs->Update();
    } catch (const std::exception& e) {
        // The error is reported and not passed on, so a caller cannot tell from this method that
        // the account was not added.
        reportError(e, QStringLiteral("Error Occured Adding Import Account."));
    }
}

// Stores one statement line, with its split items if it has any. strDate, strCategory and
// strSubCategory are changed in place, so the caller sees the guessed category, and today's date
// after a refused one.
ImportVerdict clsCorvanta::AddImportTransaction(int lAccountID, QString& strDate, int iDateId, double dblAmount,
                                       const QString& strPayee, QString& strCategory,
                                       QString& strSubCategory, const QString& strDescription,
                                       const QString& strReference, const QStringList& strACategory,
                                       const QStringList& strASubCategory,
                                       const QStringList& strADescription,
                                       const QStringList& strAAmount, bool bDup) {
    int payeeId = SetPayee(strPayee);
    const int paymentId = SetPayment(QStringLiteral("Import"));
    // The guess can replace payeeId as well as the category, so it has to run after SetPayee and
    // before the ids are used. If it finds nothing, strCategory stays empty and the sign of the
    // amount decides below.
    if (strCategory.isEmpty())
        SetAutoImportCategory(strPayee, lAccountID, payeeId, strCategory, strSubCategory);
    const int categoryId = GetImportCategoryID(dblAmount, strCategory, strSubCategory);

    // The date has to pass before the duplicate query and AddTransaction, which both use strDate.
    if (ImportVerdict refused = runImportDateCheck(strDate, iDateId); !refused) {
        strDate = dateText(today());
        return refused;
    }

    if (bDup) {
        // A duplicate has the same account, amount and date, is a top-level row and does not
        // belong to an investment. The payee is not compared, which is why the question shows both
        // names.
        db::RecordsetPtr dup = read(
            QStringLiteral("Select T.*, P.* From tblTransactions as T INNER JOIN tblPayees AS P ON "
                           "T.PayeeId = P.PayeeID Where")
            + QStringLiteral(" [AccountID] = ") + sqlId(lAccountID) + QStringLiteral(" AND [Amount] = ")
            + sqlNumber(dblAmount) + QStringLiteral(" AND [Date] = #") + sqlDate(strDate)
            + QStringLiteral("# AND P.[Investment] = 0 AND AllocatedItem = 0")
            // The oldest such row is the one asked about.
            + QStringLiteral(" ORDER BY T.TransactionID"));
        if (!dup->Eof()) {
            const QString crlf2 = QStringLiteral("\r\n\r\n");
            const int answer = MsgBox(
                QStringLiteral("Duplicate record found for ") + strPayee + crlf2
                    + QStringLiteral("Matching on ") + dup->value(QStringLiteral("Payee")).toString()
                    + QStringLiteral(" On ") + dateText(variantDate(dup->value(QStringLiteral("Date"))))
                    + QStringLiteral(" for ") + sqlNumber(dup->value(QStringLiteral("Amount")).toDouble())
                    + crlf2 + QStringLiteral("Do you want to import duplicate record?"),
                vbYesNo | vbInformation, appTitle());
            if (answer != vbYes) {
                // The user takes the existing row to be this statement line, so that row and its
                // split items get both bank flags and nothing is added. The verdict is the same as
                // for a stored line.
                UpdateCheckTrans(dup->value(QStringLiteral("TransactionID")).toInt(), 1, 1, 1);
                return {};
            }
        }
    }

    // The transaction and its split items are stored together or not at all. The unit starts after
    // the question, so none is open while the user is deciding.
    TransactionGuard unit;
    const int id = AddTransaction(dblAmount, strReference, strDescription, strDate, lAccountID,
                                  mod::DefaultTransactionStatus, paymentId, payeeId, categoryId);
    // Entry 0 of the lists is not written as an item: lists of three entries give two items, 1 and
    // 2. value(i) yields an empty string past the end of a shorter list, so a missing amount
    // becomes 0.
    for (int i = 1; i < strACategory.size(); ++i) {
        const double itemAmount = strAAmount.value(i).trimmed().toDouble();
        const int itemCategory =
            GetImportCategoryID(itemAmount, strACategory.value(i), strASubCategory.value(i));
        // Has to be 0 for each item: UpdateAllocatedItem adds a row for 0 and then stores the new
        // id in the variable, and a kept id would make the next item overwrite this one.
        int newItem = 0;
        UpdateAllocatedItem(newItem, itemCategory, strADescription.value(i), itemAmount, id, QString());
    }
    unit.commit();
    return {};
}

// Guesses the category from the latest top-level transaction in the same account whose payee
// contains the given text. "Bakery" can match "Corner Bakery", and lPayeeID then becomes the id of
// that payee. Returns the category id, or 0 with the three reference arguments unchanged when
// nothing matches.
int clsCorvanta::SetAutoImportCategory(const QString& strPayee, int lAccountID, int& lPayeeID,
                                       QString& strCategory, QString& strSubCategory) {
    // Matched as text: "%" and "_" in a payee name are no wildcards.
    // likeEscape doubles the quotes itself.
    const QString search = db::likeEscape(strPayee.trimmed());
    db::RecordsetPtr rs = read(
        QStringLiteral("Select top 1 t.*, c.category, c.SubCategory from ((tblTransactions t "
                       "INNER JOIN tblPayees p ON t.PayeeId = p.PayeeId) "
                       "INNER JOIN tblCategory c ON c.CategoryID = t.CategoryID) "
                       "Where t.AllocatedItem = 0 AND t.AccountId = ")
        + sqlId(lAccountID) + QStringLiteral(" AND [Payee] like '%") + search
        + QStringLiteral("%' ESCAPE '\\'") + QStringLiteral(" Order by [Date] DESC, TransactionID DESC"));
    if (rs->Eof()) return 0;
    lPayeeID = rs->value(QStringLiteral("PayeeID")).toInt();
    strCategory = rs->value(QStringLiteral("Category")).toString();
    strSubCategory = rs->value(QStringLiteral("SubCategory")).toString();
    return rs->value(QStringLiteral("CategoryID")).toInt();
}

// Without a category the sign decides: -12.5 gives "Debit", while 12.5 and 0 give "Credit". With
// one, the category and sub category are looked up as a pair.
int clsCorvanta::GetImportCategoryID(double dblAmount, const QString& strCategory,
                                     const QString& strSubCategory) {
    if (strCategory.isEmpty())
        return SetCategory(dblAmount < 0 ? QStringLiteral("Debit") : QStringLiteral("Credit"));
    return SetSubCategory(strCategory, strSubCategory);
}

// Stores one investment line. The investment's id goes into PayeeID, as investments are kept among
// the payees. The numeric arguments are references, so what is worked out for them here also
// reaches the caller.
ImportVerdict clsCorvanta::AddImportInvestment(int lAccountID, QString& strDate, int iDateId,
                                      double& strTfrAmount, QString& strAction,
                                      const QString& strInvestment, double& strPrice,
                                      double& strQuantity, double& strCommission, double& dblAmount,
                                      const QString& strDescription, bool bDup) {
    const int investment = SetInvestment(strInvestment, lAccountID);
    const int paymentId = SetPayment(QStringLiteral("Import"));
    const int action = runInvestActionMapper(strAction).toInt();

    double& dividend = strTfrAmount;
    double& amountV = dblAmount;
    double& shares = strQuantity;
    double& price = strPrice;
    double& commission = strCommission;
    // Has to come before the duplicate query and the write, as both use the values that result
    // from it and the category it names.
    const QString category = importInvestmentValues(action, dividend, amountV, shares, price, commission,
                                                    importAccountDecimals(*this, lAccountID));

    if (ImportVerdict refused = runImportDateCheck(strDate, iDateId); !refused) {
        strDate = dateText(today());
        return refused;
    }
    const int categoryId = SetCategory(category);

    // Unlike AddImportTransaction this asks no question: a row is a duplicate only if account,
    // date, investment, category, action and all the figures agree, and the line is then skipped
    // with a verdict that says so in its third member.
    if (bDup) {
        const bool found = !read(QStringLiteral("Select TransactionID From tblTransactions Where")
                                 + QStringLiteral(" [AccountID] = ") + sqlId(lAccountID)
                                 + QStringLiteral(" AND [Amount] = ") + sqlNumber(amountV)
                                 + QStringLiteral(" AND [Date] = #") + sqlDate(strDate)
                                 + QStringLiteral("# AND [PayeeID] = ") + sqlId(investment)
                                 + QStringLiteral(" AND [CategoryID] = ") + sqlId(categoryId)
                                 + QStringLiteral(" AND [Action] = ") + sqlId(action)
                                 + QStringLiteral(" AND [Dividend] = ") + sqlNumber(dividend)
                                 + QStringLiteral(" AND [Shares] = ") + sqlNumber(shares)
                                 + QStringLiteral(" AND [Price] = ") + sqlNumber(price)
                                 + QStringLiteral(" AND [Commission] = ") + sqlNumber(commission))
                                ->Eof();
        if (found) return {true, QString(), true};
    }

    db::RecordsetPtr rs = rowWrite(QStringLiteral("tblTransactions"));
    rs->AddNew();
    rs->Fields(QStringLiteral("AccountID")) = db::Variant(lAccountID);
    rs->Fields(QStringLiteral("Amount")) = db::Variant(amountV);
    rs->Fields(QStringLiteral("Date")) = dateValue(strDate);
    rs->Fields(QStringLiteral("PayeeID")) = db::Variant(investment);
    rs->Fields(QStringLiteral("CategoryID")) = db::Variant(categoryId);
    rs->Fields(QStringLiteral("PaymentID")) = db::Variant(paymentId);
    rs->Fields(QStringLiteral("Action")) = db::Variant(action);
    rs->Fields(QStringLiteral("Dividend")) = db::Variant(dividend);
    rs->Fields(QStringLiteral("Shares")) = db::Variant(shares);
    rs->Fields(QStringLiteral("Price")) = db::Variant(price);
    rs->Fields(QStringLiteral("Commission")) = db::Variant(commission);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Fields(QStringLiteral("TransferID")) = db::Variant(0);
    // The line comes from a statement, so it is stored with both bank flags set.
    rs->Fields(QStringLiteral("BankChk")) = db::Variant(1);
    rs->Fields(QStringLiteral("BankRec")) = db::Variant(1);
    rs->Update();
    return {};
}

// Links imported rows whose category names another account, such as "Account:Savings", with their
// counterpart in that account. Both rows then point at each other through TransferID and share the
// transfer payee.
void clsCorvanta::UpdateImportedTransfers() {
    const int transferPayee = SetPayee(transferName());
    const int debit = SetCategory(QStringLiteral("Debit"));
    const int credit = SetCategory(QStringLiteral("Credit"));

    // "Account:" has 8 characters, so the account name starts at position 9: "Account:Savings" has
    // 15, and MID takes the 7 from there, "Savings". Rows already linked, split items and rows
    // with an investment action are left out.
    db::RecordsetPtr rows = read(
        QStringLiteral("SELECT A.Account AS Account, MID([C.CATEGORY],9,len(CATEGORY)-8) as TransferAccount, "
                       "T.TransactionID AS TransactionID, T.Amount AS Amount, T.[Date] AS [Date], "
                       "T.PayeeID AS PayeeID ")
        + QStringLiteral(" FROM tblCategory C INNER JOIN (tblAccounts A INNER JOIN tblTransactions T "
                         "ON A.AccountID = T.AccountID) ")
        + QStringLiteral(" ON C.CategoryID = T.CategoryID WHERE InStr([C.CATEGORY],'Account:') <> 0 "
                         "and T.TransferID = 0 ")
        + QStringLiteral(" AND T.AllocatedItem = 0 AND T.[Action] = 0 ORDER by T.TransactionID ASC"));
    for (; !rows->Eof(); rows->MoveNext()) {
        const int rId = rows->value(QStringLiteral("TransactionID")).toInt();
        const double rAmount = rows->value(QStringLiteral("Amount")).toDouble();
        const QString date = sqlDate(variantDate(rows->value(QStringLiteral("Date"))));
        if (date.isEmpty()) continue;
        // Paired meanwhile (as the match of an earlier line): it stays so.
        db::RecordsetPtr now = read(QStringLiteral("Select TransferID from tblTransactions Where "
                                                   "TransactionID = ")
                                    + sqlId(rId));
        if (now->Eof() || now->value(QStringLiteral("TransferID")).toInt() != 0) continue;
        // The counterpart lies in the named account, has the same date and payee and is not linked
        // yet. Of several, the one with the lowest id is taken.
        db::RecordsetPtr match = read(
            QStringLiteral("Select T.TransactionID AS TransactionID, T.Amount AS Amount FROM tblAccounts A INNER JOIN "
                           "tblTransactions T ON A.AccountID = T.AccountID ")
            + QStringLiteral(" WHERE A.Account = '")
            + escapeQuotes(rows->value(QStringLiteral("TransferAccount")).toString())
            + QStringLiteral("' AND T.[Date] =#") + date + QStringLiteral("# AND T.PayeeID = ")
            + sqlId(rows->value(QStringLiteral("PayeeID")).toInt())
            + QStringLiteral(" AND T.TransactionID <> ") + sqlId(rId)
            + QStringLiteral(" AND T.AllocatedItem = 0 AND T.[Action] = 0 AND TransferID = 0 ORDER by "
                             "T.TransactionID ASC"));
        // Without a counterpart the row keeps its "Account:" category, so a later run can still
        // pair it.
        if (match->Eof()) continue;
        const int mId = match->value(QStringLiteral("TransactionID")).toInt();
        const double mAmount = match->value(QStringLiteral("Amount")).toDouble();
        // Both updates form one unit, as a link held by one side alone would be half a transfer.
        // If row 10 with -50 matches row 14 with 50, row 14 gets TransferID 10 and "Credit", and
        // row 10 gets TransferID 14 and "Debit".
        TransactionGuard unit;
        execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ") + sqlId(rId)
             + QStringLiteral(", PayeeID = ") + sqlId(transferPayee) + QStringLiteral(", CategoryID = ")
             + sqlId(mAmount < 0 ? debit : credit) + QStringLiteral(" WHERE TransactionID = ") + sqlId(mId));
        execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ") + sqlId(mId)
             + QStringLiteral(", PayeeID = ") + sqlId(transferPayee) + QStringLiteral(", CategoryID = ")
             + sqlId(rAmount < 0 ? debit : credit) + QStringLiteral(" WHERE TransactionID = ") + sqlId(rId));
        unit.commit();
    }
}

} // namespace cv
