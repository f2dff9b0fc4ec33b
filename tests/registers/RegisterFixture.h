/*
 * Fills the data file with fixed rows whose IDs, dates and amounts the register goldens depend on.
 * The function first empties the tables it fills, then inserts the lookup rows, the accounts, the
 * transactions through bound parameters, and last one attachment. Because of that emptying, a
 * second call ends with the same rows instead of doubling them. Changing an amount, date or flag
 * of account 1 shifts the running balances expected in RegisterGoldens.h.
 */
#pragma once
// A small ledger for the pane tests, written into a fresh data file:
//   groups   1 "Bank Accounts", 2 "Credit Cards", 3 "Savings" (its only account closed)
//   accounts 1 "Current" (EUR, opening 100, number "12-34"), 2 "Dollar" (USD, 50),
//            3 "Visa" (EUR, no opening balance, number of blanks), 4 "Old Savings" (EUR, 10, closed)
//   account 1: salary +1000 (uncleared), groceries -45.50 (cleared), food -20 (reconciled,
//   with an attachment), a transfer -200 to Visa (cleared), a split parent -30 with two items
//   (uncleared), a scheduled -12.34 (reconciled), a transaction whose category is gone.
#include <QString>
#include <QStringList>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"

namespace cvtest {

// Call it before adding further rows: writePaneLedger runs it first and then inserts payees from 4
// and categories from 5, relying on those IDs being free. The data connection must already point
// at a throwaway file, because the old rows are deleted outright.
inline void writeRegisterLedger() {
    cv::db::Connection& c = cv::DataConnection();
    // Deletes come first so the explicit IDs meet empty tables. Missing values are written in
    // different forms on purpose of coverage: Food has a Null subcategory and Salary an empty one,
    // yet both must show without a colon, while an account number may be text, Null or blanks.
    const QStringList sql = {
        "DELETE FROM tblTransactions", "DELETE FROM tblAccounts", "DELETE FROM tblAccountType",
        "DELETE FROM tblCurrency", "DELETE FROM tblCategory", "DELETE FROM tblPayees",
        "DELETE FROM tblPayments", "DELETE FROM tblAttachments",
        "INSERT INTO tblCurrency (CurrencyID, Currency, Description) VALUES (1, 'EUR', 'Euro')",
        "INSERT INTO tblCurrency (CurrencyID, Currency, Description) VALUES (2, 'USD', 'US Dollar')",
        "INSERT INTO tblAccountType (AccountTypeID, AccountType) VALUES (1, 'Bank Accounts')",
        "INSERT INTO tblAccountType (AccountTypeID, AccountType) VALUES (2, 'Credit Cards')",
        "INSERT INTO tblAccountType (AccountTypeID, AccountType) VALUES (3, 'Savings')",
        "INSERT INTO tblAccounts (AccountID, Account, AccountNo, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (1, 'Current', '12-34', 1, 100, 1, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountNo, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (2, 'Dollar', Null, 1, 50, 2, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountNo, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (3, 'Visa', '   ', 2, Null, 1, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountNo, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (4, 'Old Savings', 'S-1', 3, 10, 1, 1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (1, 'Food', Null, -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (2, 'Food', 'Groceries', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (3, 'Salary', '', 1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (4, 'Transfer', Null, 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (1, 'Shop', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (2, 'Employer', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (3, 'Transfer', 0)",
        "INSERT INTO tblPayments (PaymentID, Payment) VALUES (1, 'Cash')",
        "INSERT INTO tblPayments (PaymentID, Payment) VALUES (2, 'Cheque')",
    };
    for (const QString& s : sql) c.Execute(s);
    // The field order matches both the initialisers and the parameter list below, so a new column
    // has to be added at the same place in all three. A null ref or desc stands for a database
    // Null, not an empty string.
    struct Row { int id, account, transfer, category, payment, payee, allocated; double amount;
                 const char* ref; const char* desc; const char* date; int chk, rec, sch; };
    // transfer holds the ID of the opposite transaction, not an account: 13 points to 14 and 14
    // back to 13, with amounts -200 and 200. allocated holds the split parent's ID: items 16 and
    // 17 name 15, and -10 plus -20 equals its -30, so a balance must count the parent or the
    // items, not both. Row 19 uses category 99, which has no row; the goldens leave it out, so
    // account 1 ends at 792.16 rather than 785.16.
    const Row rows[] = {
        {10, 1, 0, 3, 2, 2, 0, 1000, nullptr, "January pay", "2024-01-05", 0, 0, 0},
        {11, 1, 0, 2, 1, 1, 0, -45.5, "R1", "weekly", "2024-01-10", 1, 0, 0},
        {12, 1, 0, 1, 1, 1, 0, -20, nullptr, nullptr, "2024-01-10", 1, 1, 0},
        {13, 1, 14, 4, 1, 3, 0, -200, nullptr, nullptr, "2024-02-01", 1, 0, 0},
        {14, 3, 13, 4, 1, 3, 0, 200, nullptr, nullptr, "2024-02-01", 0, 0, 0},
        {15, 1, 0, 1, 1, 1, 0, -30, nullptr, "split", "2024-02-03", 0, 0, 0},
        {16, 1, 0, 1, 1, 1, 15, -10, nullptr, nullptr, "2024-02-03", 0, 0, 0},
        {17, 1, 0, 2, 1, 1, 15, -20, nullptr, nullptr, "2024-02-03", 0, 0, 0},
        {18, 1, 0, 1, 1, 1, 0, -12.34, nullptr, nullptr, "2024-02-04", 1, 1, 5},
        {19, 1, 0, 99, 1, 1, 0, -7, nullptr, "lost category", "2024-02-05", 0, 0, 0},
        {20, 2, 0, 3, 1, 2, 0, 5, nullptr, nullptr, "2024-01-02", 0, 0, 0},
        {21, 3, 0, 1, 1, 1, 0, -60.25, nullptr, nullptr, "2024-01-20", 1, 0, 0},
        {30, 4, 0, 1, 1, 1, 0, -3, nullptr, nullptr, "2024-01-03", 1, 1, 0},
    };
    for (const Row& r : rows) {
        // Fourteen placeholders take the fourteen values in order, and Action is a literal 0.
        // Binding lets amounts go in as numbers and absent texts as Null without building SQL by
        // hand.
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, "
                                 "PayeeID, AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, "
                                 "Action) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
                  {r.id, r.account, r.transfer, r.category, r.payment, r.payee, r.allocated, r.amount,
                   r.ref ? cv::db::Variant(QString::fromLatin1(r.ref)) : cv::db::Variant::null(),
                   r.desc ? cv::db::Variant(QString::fromLatin1(r.desc)) : cv::db::Variant::null(),
                   QString::fromLatin1(r.date), r.chk, r.rec, r.sch});
    }
    // Gives transaction 12 the attachment behind its ATTACH icon in the goldens. Only the database
    // row is made; no file is created at that path.
    c.Execute(QStringLiteral("INSERT INTO tblAttachments (TransactionID, AttachmentFile, AttachmentPath, AttachmentStore) "
                             "VALUES (12, 'receipt.pdf', '/tmp/receipt.pdf', '')"));
}

} // namespace cvtest
