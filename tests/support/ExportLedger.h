/*
 * Fills the open data file through small insert helpers, each of which runs one statement or more
 * on the shared connection and returns the key of its new row. build() chains them: accounts,
 * categories and payees come first, because the transaction rows store their ids. The connection
 * must be open before any of this is called. Texts and dates pass through q() and d() to become
 * SQL literals, and a null text becomes an unquoted Null.
 */
#pragma once
// A small ledger for the export tests, written with plain SQL on the open
// test data file: the account "Current" (bank sort code and number) with a
// payment to Grocer, a split purchase, a transfer in from "Savings" and a
// share purchase; and the account "Holiday" (no bank, no number) with three
// rows of 100, -12.5 and -37.5.
#include <QDate>
#include <QString>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"

namespace cvtest::exportledger {

inline void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

// Takes the highest key as that of the row just inserted, so it must be called straight after the
// insert and relies on keys that rise. MAX gives one row even for an empty table, hence no check
// for the end.
inline int lastId(const QString& table, const QString& key) {
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table), cv::DataConnection());
    return rs->Fields(0).Value().toInt();
}

// Gives 0 when the query finds no row, so a missing row and a stored 0 look alike to the caller.
inline int scalarInt(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    return rs->Eof() ? 0 : rs->Fields(0).Value().toInt();
}

inline QString q(const QString& text) { return cv::db::quoteText(text); }
// The literal has the month first: 10 January 2024 becomes #01/10/2024#.
inline QString d(const QDate& date) { return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#'); }

// A null sub is stored as Null, while an empty but non-null one goes through q() as text. Both
// values go into one arg call, so a percent sign and digit in the name are not taken for the
// second placeholder.
inline int category(const QString& name, const QString& sub) {
    exec(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, Budget, [Type]) VALUES (%1, %2, 0, -1)")
             .arg(q(name), sub.isNull() ? QStringLiteral("Null") : q(sub)));
    return lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID"));
}

inline int payee(const QString& name, bool investment = false, const QString& symbol = QString()) {
    exec(QStringLiteral("INSERT INTO tblPayees (Payee, Investment, Symbol) VALUES (%1, %2, %3)")
             .arg(q(name))
             .arg(investment ? 1 : 0)
             .arg(symbol.isNull() ? QStringLiteral("Null") : q(symbol)));
    return lastId(QStringLiteral("tblPayees"), QStringLiteral("PayeeID"));
}

// A non-null sort code adds a bank row of its own on each call; a null one leaves BankID at 0,
// with no bank row behind it. A null number is stored as Null.
inline int account(const QString& name, const QString& number, const QString& sortCode) {
    int bank = 0;
    if (!sortCode.isNull()) {
        exec(QStringLiteral("INSERT INTO tblBank (Bank, Sortcode) VALUES ('Northern Bank', %1)").arg(q(sortCode)));
        bank = lastId(QStringLiteral("tblBank"), QStringLiteral("BankID"));
    }
    // CurrencyId becomes 0 if the currency table has no GBP row.
    const int gbp = scalarInt(QStringLiteral("SELECT CurrencyID FROM tblCurrency WHERE Currency = 'GBP'"));
    exec(QStringLiteral("INSERT INTO tblAccounts (Account, AccountNo, AccountTypeID, BankID, OpeningBalance, "
                        "CurrencyId, CloseAccount) VALUES (%1, %2, 1, %3, 0, %4, 0)")
             .arg(q(name), number.isNull() ? QStringLiteral("Null") : q(number))
             .arg(bank)
             .arg(gbp));
    return lastId(QStringLiteral("tblAccounts"), QStringLiteral("AccountID"));
}

// build() fills this with designated initialisers, which must follow the order of declaration, so
// moving a field breaks those calls. The date has to be set: an invalid QDate would make d()
// return just ##.
struct Row {
    int account = 0;
    QDate date;
    double amount = 0;
    int payee = 0;
    int category = 0;
    QString reference;   // null: Null
    QString description; // null: Null
    int allocatedItem = 0;
    int transferId = 0;
    int action = 0;
    double shares = 0;
    double price = 0;
    int bankChk = 0;
    int bankRec = 0;
};

// Each arg call fills the lowest placeholders left, so the calls must keep the order of the column
// list; PaymentID is fixed at 1. Amounts, shares and prices are written with 15 significant
// digits, as the default of six would turn 123456.78 into 123457.
inline int row(const Row& r) {
    exec(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                        "AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, [Action], "
                        "Shares, Price, Dividend, Commission) VALUES (%1, %2, %3, 1, %4, %5, %6, %7, %8, %9, %10, "
                        "%11, 0, %12, %13, %14, 0, 0)")
             .arg(r.account)
             .arg(r.transferId)
             .arg(r.category)
             .arg(r.payee)
             .arg(r.allocatedItem)
             .arg(r.amount, 0, 'g', 15)
             .arg(r.reference.isNull() ? QStringLiteral("Null") : q(r.reference),
                  r.description.isNull() ? QStringLiteral("Null") : q(r.description), d(r.date))
             .arg(r.bankChk)
             .arg(r.bankRec)
             .arg(r.action)
             .arg(r.shares, 0, 'g', 15)
             .arg(r.price, 0, 'g', 15));
    return lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
}

// The account ids that build() hands back; the account in empty gets no transactions.
struct Ledger {
    int current = 0, savings = 0, holiday = 0, empty = 0;
};

inline Ledger build() {
    Ledger l;
    // The four accounts cover the optional fields: Current has a bank and a number, Savings and
    // Empty a number only, Holiday neither.
    l.current = account(QStringLiteral("Current"), QStringLiteral("12345678"), QStringLiteral("40-11-22"));
    l.savings = account(QStringLiteral("Savings"), QStringLiteral("87654321"), QString());
    l.holiday = account(QStringLiteral("Holiday"), QString(), QString());
    l.empty = account(QStringLiteral("Empty"), QStringLiteral("555"), QString());

    const int food = category(QStringLiteral("Food"), QStringLiteral("Supermarket"));
    const int household = category(QStringLiteral("Household"), QString());
    const int transfers = category(QStringLiteral("Transfer In"), QString());
    const int shares = category(QStringLiteral("Investments"), QStringLiteral("Shares"));
    const int grocer = payee(QStringLiteral("Grocer"));
    // The quotes in this name, like the semicolon in the split purchase's description, are
    // characters that a delimited text format may have to quote or escape.
    const int market = payee(QStringLiteral("Market \"Hall\""));
    const int transfer = payee(QStringLiteral("Transfer"));
    // Payee of the share purchase below, where 10 shares at 12.5 make the 125 that leaves Current.
    const int abc = payee(QStringLiteral("ABC Holdings"), true, QStringLiteral("abc"));

    // Oldest first, so ids rise with the dates (two rows share 20 January).
    row({.account = l.current, .date = QDate(2024, 1, 10), .amount = -125, .payee = abc, .category = shares,
         .action = 1, .shares = 10, .price = 12.5});
    // The two sides of a transfer refer to each other, but the first is inserted before the second
    // has an id, so its TransferID starts at 0.
    const int out = row({.account = l.savings, .date = QDate(2024, 1, 15), .amount = -100, .payee = transfer,
                         .category = transfers});
    const int in = row({.account = l.current, .date = QDate(2024, 1, 15), .amount = 100, .payee = transfer,
                        .category = transfers, .reference = QStringLiteral(""), .transferId = out});
    // Completes the pair: if out is 2 and in is 3, row 3 already points to 2 and row 2 now points
    // to 3.
    exec(QStringLiteral("UPDATE tblTransactions SET TransferID = %1 WHERE TransactionID = %2").arg(in).arg(out));
    // The parent holds the full -37.5, and its parts of -25 and -12.5 carry its id in
    // AllocatedItem. Adding up every row of Current gives -110.25; without the two parts it is
    // -72.75.
    const int parent = row({.account = l.current, .date = QDate(2024, 1, 20), .amount = -37.5, .payee = market,
                            .category = household, .description = QStringLiteral("Weekly; shop"), .bankChk = 1});
    row({.account = l.current, .date = QDate(2024, 1, 20), .amount = -25, .payee = market, .category = food,
         .allocatedItem = parent, .bankChk = 1});
    row({.account = l.current, .date = QDate(2024, 1, 20), .amount = -12.5, .payee = market, .category = household,
         .allocatedItem = parent, .bankChk = 1});
    row({.account = l.current, .date = QDate(2024, 1, 20), .amount = 2.25, .payee = grocer, .category = food,
         .description = QStringLiteral("Refund"), .bankChk = 1, .bankRec = 1});
    row({.account = l.current, .date = QDate(2024, 1, 31), .amount = -12.5, .payee = grocer, .category = food,
         .reference = QStringLiteral("101")});

    // Uses the transfer payee and category but has TransferID 0, so no other row is linked to it.
    // From an opening balance of 0 the account runs to 100, 87.5 and then 50.
    row({.account = l.holiday, .date = QDate(2024, 2, 1), .amount = 100, .payee = transfer, .category = transfers});
    row({.account = l.holiday, .date = QDate(2024, 2, 2), .amount = -12.5, .payee = grocer, .category = food});
    row({.account = l.holiday, .date = QDate(2024, 2, 3), .amount = -37.5, .payee = grocer, .category = household});
    return l;
}

} // namespace cvtest::exportledger
