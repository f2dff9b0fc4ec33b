/*
 * Sends SQL text to whatever cv::DataConnection() returns at the moment of the call, so a data
 * file must be open first. Reads go through q, which hands back a recordset, and scalar, which
 * takes one cell from it. The add functions insert with run and then ask lastId for the highest
 * key, so the id they return is the new row's as long as keys rise and nothing else inserts in
 * between.
 */
#pragma once
// Row helpers for the ledger tests: plain SQL on the open test data file.
#include <QString>
#include <QVariant>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"

namespace cvtest {

inline cv::db::RecordsetPtr q(const QString& sql) {
    return cv::db::Recordset::open(sql, cv::DataConnection());
}

// The first column of the first row (Null when there is none).
inline cv::db::Variant scalar(const QString& sql) {
    auto rs = q(sql);
    if (rs->Eof()) return cv::db::Variant::null();
    return rs->Fields(0).Value();
}

// The argument starts at the word from, with its Where if there is one: "from tblPayees Where
// Payee = 'Transfer'".
inline int count(const QString& fromWhere) {
    return scalar(QStringLiteral("Select Count(*) ") + fromWhere).toInt();
}

inline void run(const QString& sql) { cv::DataConnection().Execute(sql); }

inline int lastId(const QString& table, const QString& key) {
    return scalar(QStringLiteral("Select Max(") + key + QStringLiteral(") from ") + table).toInt();
}

inline int firstCurrency() { return scalar(QStringLiteral("Select Min(CurrencyID) from tblCurrency")).toInt(); }

// A currencyId of 0 stands for the lowest id in tblCurrency. A null number is written as Null,
// while an empty but non-null one goes in as quoted text; closed is stored as given.
inline int addAccount(const QString& name, int currencyId = 0, int closed = 0, const QString& number = QString()) {
    if (currencyId == 0) currencyId = firstCurrency();
    run(QStringLiteral("INSERT INTO tblAccounts (Account, AccountNo, AccountTypeID, CurrencyId, OpeningBalance, "
                       "CloseAccount) VALUES (%1, %2, 1, %3, 0, %4)")
            .arg(cv::db::quoteText(name), number.isNull() ? QStringLiteral("Null") : cv::db::quoteText(number))
            .arg(currencyId)
            .arg(closed));
    return lastId(QStringLiteral("tblAccounts"), QStringLiteral("AccountID"));
}

inline int addPayee(const QString& name, int investment = 0) {
    // %1 stands twice in the text, so the name fills both Payee and Symbol.
    run(QStringLiteral("INSERT INTO tblPayees (Payee, Investment, Symbol) VALUES (%1, %2, %1)")
            .arg(cv::db::quoteText(name))
            .arg(investment));
    return lastId(QStringLiteral("tblPayees"), QStringLiteral("PayeeID"));
}

inline int addCategory(const QString& category, const QString& sub = QString(), int type = -1) {
    run(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, [Type], Budget) VALUES (%1, %2, %3, 0)")
            .arg(cv::db::quoteText(category), cv::db::quoteText(sub))
            .arg(type));
    return lastId(QStringLiteral("tblCategory"), QStringLiteral("CategoryID"));
}

inline int paymentImport() { return scalar(QStringLiteral("Select PaymentID from tblPayments Where Payment = 'Import'")).toInt(); }

// Reads one column of one transaction.
inline cv::db::Variant trans(int id, const QString& column) {
    return scalar(QStringLiteral("Select [") + column + QStringLiteral("] from tblTransactions Where TransactionID = ")
                  + QString::number(id));
}

} // namespace cvtest
