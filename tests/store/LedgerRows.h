/*
 * Each row builder pastes its arguments into one INSERT, runs it on the shared data connection and
 * returns the new row's id, read back from the table. The connection must therefore be open on the
 * test's data file before the first call. Ids link the rows: a test makes an account or payee
 * first and passes the returned id on to a transaction or schedule. The builders do not check that
 * the ids they are given exist, and they update no other table.
 */
#pragma once
// Rows for data-access tests, written with plain SQL on DataConnection()
// so that each test states exactly what the ledger holds.
#include <QDate>
#include <QString>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"

namespace cvtest::rows {

// Takes the highest key as that of the row just inserted, so it must run straight after the
// insert, with nothing else adding rows in between. MAX without grouping gives one row even for an
// empty table, hence no Eof check; its Null then reads as 0. Both names go into the SQL unquoted.
inline long long lastId(const QString& table, const QString& key) {
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT MAX(%1) AS m FROM %2").arg(key, table),
                                      cv::DataConnection());
    return rs->value(QStringLiteral("m")).toLongLong();
}

// Month first between # signs, whatever the locale: 5 March 2024 becomes #03/05/2024#. An invalid
// date would leave just ##, so callers with an optional date test it first.
inline QString sqlDate(const QDate& d) { return QLatin1Char('#') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#'); }

inline void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

// An account in currency `currencyId` (140 USD, 17 GBP, 43 EUR).
inline int account(const QString& name, double opening = 0, int currencyId = 140, bool closed = false,
                   int typeId = 1, int bankId = 0) {
    exec(QStringLiteral("INSERT INTO tblAccounts (Account, AccountNo, AccountTypeID, BankID, OpeningBalance, CurrencyId, "
                        "Description, CloseAccount) VALUES ('%1', '', %2, %3, %4, %5, '', %6)")
             .arg(name)
             .arg(typeId)
             .arg(bankId)
             .arg(opening)
             .arg(currencyId)
             .arg(closed ? 1 : 0));
    return int(lastId(QStringLiteral("tblAccounts"), QStringLiteral("AccountID")));
}

inline int payee(const QString& name, bool investment = false, const QString& symbol = QString(),
                 int currencyId = 140, int investCurrencyId = 140, int dataId = 2, double conversion = 1) {
    // quoteText brings its own quotes, so %1 and %2 stand bare here. The first arg call fills both
    // texts, and the later ones fill %3 to %7 in the order they are chained.
    exec(QStringLiteral("INSERT INTO tblPayees (Payee, Description, Symbol, CurrencyID, InvestCurrencyID, DataID, "
                        "Conversion, Investment) VALUES (%1, '', %2, %3, %4, %5, %6, %7)")
             .arg(cv::db::quoteText(name), cv::db::quoteText(symbol))
             .arg(currencyId)
             .arg(investCurrencyId)
             .arg(dataId)
             .arg(conversion)
             .arg(investment ? 1 : 0));
    return int(lastId(QStringLiteral("tblPayees"), QStringLiteral("PayeeID")));
}

// The defaults let a test set just the fields it is about. The date has no usable default and must
// be set, while an unset scheduleDate is stored as Null.
struct Txn {
    int account = 0;
    double amount = 0;
    QDate date;
    int bankChk = 0;
    int bankRec = 0;
    int allocated = 0;
    int category = 2;
    int payee = 0;
    int payment = 1;
    QString description;
    int action = 0;
    double shares = 0;
    int transferId = 0;
    int bankSch = 0;
    QDate scheduleDate;
};

inline int txn(const Txn& t) {
    // The arg calls must keep the order of the placeholders. Amount and shares are written with 15
    // significant digits because arg's default of six would turn 1234567.89 into 1.23457e+06 and
    // lose the cents.
    exec(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                        "AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, ScheduleDate, "
                        "[Action], Shares, Price, Dividend, Commission) VALUES (%1, %2, %3, %4, %5, %6, %7, '', %8, %9, "
                        "%10, %11, %12, %13, %14, %15, 0, 0, 0)")
             .arg(t.account)
             .arg(t.transferId)
             .arg(t.category)
             .arg(t.payment)
             .arg(t.payee)
             .arg(t.allocated)
             .arg(t.amount, 0, 'g', 15)
             .arg(cv::db::quoteText(t.description))
             .arg(sqlDate(t.date))
             .arg(t.bankChk)
             .arg(t.bankRec)
             .arg(t.bankSch)
             .arg(t.scheduleDate.isValid() ? sqlDate(t.scheduleDate) : QStringLiteral("Null"))
             .arg(t.action)
             .arg(t.shares, 0, 'g', 15));
    return int(lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID")));
}

// A period id by its code ("m", "2ww", ...).
inline int period(const QString& code) {
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT PeriodID FROM tblPeriods WHERE [Period] = ")
                                          + cv::db::quoteText(code),
                                      cv::DataConnection());
    // An unknown code gives 0, and schedule() stores that 0 as the PeriodID without complaint, so
    // a mistyped code shows up only later in the test.
    return rs->Eof() ? 0 : rs->value(QStringLiteral("PeriodID")).toInt();
}

// A schedule row (no posting).
inline int schedule(int accountId, const QString& periodCode, const QDate& from, int noTimes, double amount = -10,
                    int mode = 0, int category = 2, int tfrAccount = 0) {
    // The period is looked up while the statement is being built, so tblPeriods must already hold
    // the code.
    exec(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, PeriodID, "
                        "TfrAccountID, Amount, Reference, Description, DateFrom, NoTimes, AddToAccount) VALUES "
                        "(%1, %2, 1, 0, 0, %3, %4, %5, '', 'sched', %6, %7, %8)")
             .arg(accountId)
             .arg(category)
             .arg(period(periodCode))
             .arg(tfrAccount)
             .arg(amount, 0, 'g', 15)
             .arg(sqlDate(from))
             .arg(noTimes)
             .arg(mode));
    return int(lastId(QStringLiteral("tblSchedule"), QStringLiteral("ScheduleID")));
}

// Reads the first column of the first row. No row and a Null both come back as 0, so a test that
// must tell them from a real zero should count the rows as well.
inline double number(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    return rs->Eof() ? 0 : rs->Fields(0).Value().toDouble();
}

} // namespace cvtest::rows
