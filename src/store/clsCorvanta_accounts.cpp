// Accounts, banks, account types, keywords and payment types.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {
// The save methods here share this: a non-zero id opens that row for editing, while 0 starts a new
// one. The caller then sets the fields and calls Update itself. The table and key names go into
// the SQL as they are, so pass only fixed names.
db::RecordsetPtr openRow(const QString& table, const QString& key, int id) {
    if (id != 0)
        return rowWrite(QStringLiteral("Select * from ") + table + QStringLiteral(" Where ") + key
                        + QStringLiteral(" = ") + sqlId(id));
    db::RecordsetPtr rs = store::newRowWrite(table);
    // AddNew has to come before the caller's field assignments, which need a current row to write
    // to.
    rs->AddNew();
    return rs;
}
} // namespace

// With 0 the whole table comes back without a Currency column; with an id the row carries its
// currency name too. The LEFT JOIN still returns an account whose CurrencyID matches no currency,
// with Currency null.
db::RecordsetPtr clsCorvanta::GetAccount(int lAccountID) {
    if (lAccountID == 0) return read(QStringLiteral("tblAccounts"));
    return read(QStringLiteral("Select A.*, C.Currency from tblAccounts A LEFT JOIN tblCurrency C "
                               "  ON A.CurrencyID = C.CurrencyID Where AccountID = ")
                + sqlId(lAccountID));
}

// The filter relies on AddAccount storing the flag as 0 or 1. A row whose flag is null is left out
// of the open list too, because a comparison with null is not true in SQL.
db::RecordsetPtr clsCorvanta::GetAccountsByName(bool bShowClosed) {
    return read(bShowClosed ? QStringLiteral("Select * From tblAccounts Order by Account")
                            : QStringLiteral("Select * From tblAccounts Where CloseAccount <> 1 Order by Account"));
}

db::RecordsetPtr clsCorvanta::GetAccountByName(const QString& strAccount) {
    return read(QStringLiteral("Select * From tblAccounts Where Account = ") + db::quoteText(strAccount));
}

// "Last" means the highest AccountID, not the latest edit. The result is empty when there are no
// accounts.
db::RecordsetPtr clsCorvanta::GetLastAccount() {
    return read(QStringLiteral("Select TOP 1 A.*, C.Currency from tblAccounts A LEFT JOIN tblCurrency C ON "
                               " A.CurrencyID = C.CurrencyID ORDER BY AccountID DESC"));
}

// An lAccountID of 0 adds an account; any other value edits that one. The result is the row's id,
// or 0 if a standard exception was caught, so callers must test for 0 before using it.
int clsCorvanta::AddAccount(const QString& strAccount, const QString& strAccoutnNo, const QString& strDescription,
                             int lAccountTypeID, double dblOBalance, int lCurrencyId, int lCloseAcc, int lAccountID,
                             int lBankID) {
    try {
        db::RecordsetPtr rs = openRow(QStringLiteral("tblAccounts"), QStringLiteral("AccountID"), lAccountID);
        rs->Fields(QStringLiteral("Account")) = db::Variant(strAccount);
        rs->Fields(QStringLiteral("AccountNo")) = db::Variant(strAccoutnNo);
        rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
        rs->Fields(QStringLiteral("BankID")) = db::Variant(lBankID);
        rs->Fields(QStringLiteral("AccountTypeID")) = db::Variant(lAccountTypeID);
        rs->Fields(QStringLiteral("CurrencyID")) = db::Variant(lCurrencyId);
        rs->Fields(QStringLiteral("OpeningBalance")) = db::Variant(dblOBalance);
        // The flag is stored as 0 or 1 (a true value in memory is -1).
        rs->Fields(QStringLiteral("CloseAccount")) = db::Variant(lCloseAcc != 0 ? 1 : 0);
        rs->Update();
        // Read only after Update: the id is never set here, so a new row has to be stored before
        // its number can be known.
        return rs->value(QStringLiteral("AccountID")).toInt();
    } catch (const std::exception& e) {
        reportError(e);
    }
    return 0;
}

// Where the count is above zero, deletion takes two Yes answers, with the password dialog between
// them if a password is set. A No or a failed password leaves the tables untouched.
void clsCorvanta::DeleteAccount(int lAccountID) {
    const QString id = sqlId(lAccountID);
    int count = 0;
    {
        // The inner block lets go of this recordset before the dialogs open and the deletes run on
        // the same tables.
        db::RecordsetPtr rs = read(QStringLiteral("Select Count(*) as CAccount from ((tblAccounts A LEFT JOIN tblTransactions T "
                                                  "ON A.AccountID = T.AccountID) LEFT JOIN tblSchedule S ON A.AccountID = S.AccountID) "
                                                  "WHERE A.AccountID = ")
                                   + id);
        if (!rs->Eof()) count = rs->value(QStringLiteral("CAccount")).toInt();
    }
    if (count > 0) {
        if (MsgBox(QStringLiteral("Do you wish to delete this Account, and all Account Transactions?"), 68,
                   QStringLiteral("Delete Item?")) == vbYes) {
            const QString password = GetPassword();
            bool confirmed = false;
            // A blank password means there is nothing to ask for, so the second question follows
            // directly.
            bool mayAsk = password.trimmed().isEmpty();
            if (!mayAsk) {
                // The verdict must come from this dialog, not from an earlier login.
                mod::LoginAccepted = false;
                // Without a host, or when the dialog is refused, LoginAccepted stays false and the
                // delete is dropped without a message.
                ILedgerHost* host = ledgerHost();
                if (host && host->askAccountPassword(password, QStringLiteral("DELETE"))) mod::LoginAccepted = true;
                mayAsk = mod::LoginAccepted;
            }
            if (mayAsk) {
                confirmed = MsgBox(QStringLiteral("All Account Transactions for this Account will be deleted, Do you wish to continue?"),
                                   68, QStringLiteral("Delete Item Confirm"))
                            == vbYes;
                // Clears the acceptance whatever the answer was, so it cannot carry over to a
                // later action.
                mod::LoginAccepted = false;
            }
            if (confirmed) {
                // The account, its transactions and its schedule entries belong together: commit
                // is reached only when all three statements have run without throwing.
                store::TransactionGuard guard;
                execute(QStringLiteral("Delete From tblAccounts Where AccountID = ") + id);
                execute(QStringLiteral("Delete From tblTransactions Where AccountID = ") + id);
                execute(QStringLiteral("Delete From tblSchedule Where AccountID = ") + id);
                guard.commit();
            }
        }
    } else {
        if (MsgBox(QStringLiteral("Do you wish to delete this item?"), 68, QStringLiteral("Delete Item")) == vbYes) {
            execute(QStringLiteral("Delete From tblAccounts Where AccountID = ") + id
                    + QStringLiteral(" AND AccountID NOT IN (Select AccountID from tblTransactions)")
                    + QStringLiteral(" AND AccountID NOT IN (Select AccountID from tblSchedule)"));
        }
    }
    if (mod::CurrentAccountID == lAccountID) mod::CurrentAccountID = 0;
}

// For 0 this returns a recordset that was never opened, whereas GetBank(0) returns the whole
// table. An account whose BankID matches no bank gives an opened but empty result.
db::RecordsetPtr clsCorvanta::GetBankByAccount(int lAccountID) {
    if (lAccountID == 0) return std::make_shared<db::Recordset>(); // never opened
    return read(QStringLiteral("Select b.* from tblBank b INNER JOIN tblAccounts a "
                               " ON a.BankID = b.BankID WHERE a.AccountID = ")
                + sqlId(lAccountID));
}

db::RecordsetPtr clsCorvanta::GetBank(int lBankID) {
    if (lBankID == 0) return read(QStringLiteral("tblBank"));
    return read(QStringLiteral("Select * from tblBank Where BankID = ") + sqlId(lBankID));
}

// Unlike AddAccount, this catches nothing and returns no id, so an exception from the store
// reaches the caller.
void clsCorvanta::AddBank(const QString& strBank, const QString& strAddress, const QString& strPostcode,
                          const QString& strTelephone, const QString& strAccountNo, const QString& strSortCode,
                          const QString& strWeb, const QString& strDescription, int lBankID) {
    db::RecordsetPtr rs = openRow(QStringLiteral("tblBank"), QStringLiteral("BankID"), lBankID);
    rs->Fields(QStringLiteral("Bank")) = db::Variant(strBank);
    rs->Fields(QStringLiteral("Address")) = db::Variant(strAddress);
    rs->Fields(QStringLiteral("Postcode")) = db::Variant(strPostcode);
    rs->Fields(QStringLiteral("Telephone")) = db::Variant(strTelephone);
    rs->Fields(QStringLiteral("Account")) = db::Variant(strAccountNo);
    rs->Fields(QStringLiteral("SortCode")) = db::Variant(strSortCode);
    rs->Fields(QStringLiteral("Web")) = db::Variant(strWeb);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Update();
}

// A bank still used by an account is kept, and the caller is not told. The inner Where also keeps
// null BankIDs out of the list; one null there would stop NOT IN from ever being true.
void clsCorvanta::DeleteBank(int lBankID) {
    execute(QStringLiteral("Delete From tblBank Where BankID = ") + sqlId(lBankID)
            + QStringLiteral(" AND BankID NOT IN (Select BankID from tblAccounts Where BankID = ") + sqlId(lBankID)
            + QStringLiteral(")"));
}

db::RecordsetPtr clsCorvanta::GetAccountType(int lAccountTypeID, bool OnlyValid, QString ClosedAccount) {
    // The filter must end in a four-character connector, which is cut off here: "CloseAccount <> 1
    // AND " becomes "where CloseAccount <> 1 ". Without that ending, the condition itself would
    // lose its last four characters. The text goes into the SQL unquoted, so it must be a
    // condition built by code.
    if (!ClosedAccount.isEmpty()) ClosedAccount = QStringLiteral("where ") + ClosedAccount.left(ClosedAccount.size() - 4);
    // An id takes precedence: OnlyValid and the filter are then ignored.
    if (lAccountTypeID != 0)
        return read(QStringLiteral("Select * from tblAccountType Where AccountTypeID = ") + sqlId(lAccountTypeID));
    // Lists only types used by at least one account that passes the filter, or by any account if
    // the filter is empty. Just the id and name are selected, so Description cannot be read from
    // this result.
    if (OnlyValid)
        return read(QStringLiteral("Select AccountTypeID, AccountType from tblAccountType "
                                   "WHERE AccountTypeID IN (Select AccountTypeID From tblAccounts ")
                    + ClosedAccount + QStringLiteral(") Order by AccountType"));
    return read(QStringLiteral("tblAccountType"));
}

void clsCorvanta::AddAccountType(const QString& strAccountType, const QString& strDescription, int lAccountTypeID) {
    db::RecordsetPtr rs = openRow(QStringLiteral("tblAccountType"), QStringLiteral("AccountTypeID"), lAccountTypeID);
    rs->Fields(QStringLiteral("AccountType")) = db::Variant(strAccountType);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Update();
}

// The check and the delete are one statement. A type in use simply matches no row, so a caller
// that must know the outcome has to read the table again.
void clsCorvanta::DeleteAccountType(int lAccountTypeID) {
    execute(QStringLiteral("Delete From tblAccountType Where AccountTypeID = ") + sqlId(lAccountTypeID)
            + QStringLiteral(" AND AccountTypeID NOT IN (Select AccountTypeID from tblAccounts)"));
}

void clsCorvanta::AddKeyword(const QString& strKeyword, int lKeywordId) {
    db::RecordsetPtr rs = openRow(QStringLiteral("tblKeywords"), QStringLiteral("KeywordID"), lKeywordId);
    // Kept as typed, apostrophes included ("O'Neil"): every look-up of a
    // keyword quotes its text, so it is found again under the same name.
    rs->Fields(QStringLiteral("Keyword")) = db::Variant(strKeyword);
    rs->Update();
}

db::RecordsetPtr clsCorvanta::GetPayment(int lPaymentId) {
    if (lPaymentId == 0) return read(QStringLiteral("tblPayments"));
    return read(QStringLiteral("Select * from tblPayments Where PaymentID = ") + sqlId(lPaymentId));
}

// Finds a payment type by name, or creates it, and returns its id. Spaces at the ends and letter
// case do not count: " CASH " finds an existing "Cash". A new entry keeps the case as typed, but
// trimmed.
int clsCorvanta::SetPayment(const QString& strPayment) {
    const QString name = strPayment.trimmed();
    const QString query = QStringLiteral("select * from tblPayments where lcase(Payment) = ") + db::quoteText(name.toLower());
    db::RecordsetPtr rs = read(query);
    if (rs->Eof()) {
        execute(QStringLiteral("INSERT INTO tblPayments (Payment) VALUES(") + db::quoteText(name) + QStringLiteral(")"));
        // The INSERT gives back no id, so the same query is run again to fetch the new row.
        rs = read(query);
    }
    while (!rs->Eof()) {
        // The database's match is checked again with Qt's own case-insensitive comparison, and the
        // first row that passes supplies the id.
        if (rs->value(QStringLiteral("Payment")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return rs->value(QStringLiteral("PaymentID")).toInt();
        rs->MoveNext();
    }
    // Reached when no row passes the comparison, even after an insert. Callers get an exception
    // here, not a special id.
    throw db::AdoError(db::adErrNoCurrentRecord,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

// Unlike SetPayment, this neither trims the name nor looks for an existing one: with id 0 it
// starts a new row each time.
void clsCorvanta::AddPayment(const QString& strPayment, const QString& strDescription, int lPaymentId) {
    db::RecordsetPtr rs = openRow(QStringLiteral("tblPayments"), QStringLiteral("PaymentID"), lPaymentId);
    rs->Fields(QStringLiteral("Payment")) = db::Variant(strPayment);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Update();
}

// The type named 'Import' is kept even when unused, as is any type that a transaction or schedule
// entry refers to. In those cases the statement deletes nothing and reports nothing.
void clsCorvanta::DeletePayment(int lPaymentId) {
    execute(QStringLiteral("Delete From tblPayments Where PaymentID = ") + sqlId(lPaymentId)
            + QStringLiteral(" AND Payment <> 'Import' ")
            + QStringLiteral(" AND PaymentID NOT IN (Select PaymentID from tblTransactions)")
            + QStringLiteral(" AND PaymentID NOT IN (Select PaymentID from tblSchedule)"));
}

} // namespace cv
