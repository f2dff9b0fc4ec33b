#pragma once
// The ledger the report benchmarks run on, written into a fresh data file:
// 200 payees, 50 accounts (odd ids in EUR, even in USD, opening balance 100)
// and 100 000 transactions spread over 3 400 days from 2015-01-01. Asked
// for, some rows become split parents with two items, transfer pairs,
// transactions with two keywords, and investment actions of five
// investments with a price history.
#include <QDate>
#include <QString>

#include <cstdio>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"

namespace cvbench {

struct LedgerOptions {
    bool splits = false;      // every 50th row a parent, the next two its items
    bool transfers = false;   // rows 10 and 11 of every 50 a transfer pair
    bool keywords = false;    // every 20th row two keywords
    bool investments = false; // every 100th row an investment action
};

struct Ledger {
    int category = 0;
    int payment = 0;
    int investmentCategory = 0;
};

inline Ledger fillLedger(cvtest::DataFileFixture& file, const LedgerOptions& o = {}, int transactions = 100000) {
    cv::db::Connection& conn = cv::DataConnection();
    Ledger l;
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    l.category = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
    l.investmentCategory = int(file.number(QStringLiteral("SELECT Max(CategoryID) FROM tblCategory")));
    l.payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    for (int p = 1; p <= 200; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (?, ?, 0)"),
                     {9000 + p, QStringLiteral("Payee %1").arg(p, 3, 10, QLatin1Char('0'))});
    for (int a = 1; a <= 50; ++a)
        conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                    "CurrencyId, CloseAccount) VALUES (?, ?, 1, 0, 100, ?, 0)"),
                     {a, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')), a % 2 ? 43 : 140});
    if (o.investments)
        for (int k = 1; k <= 5; ++k) {
            conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment, Symbol, CurrencyID) "
                                        "VALUES (?, ?, 1, ?, ?)"),
                         {8000 + k, QStringLiteral("Fund %1").arg(k), QStringLiteral("F%1").arg(k), k % 2 ? 140 : 43});
            for (int d = 0; d < 40; ++d)
                conn.Execute(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (?, ?, ?)"),
                             {8000 + k, QDate(2015, 1, 1).addDays(d * 80), 10.0 + k + d * 0.25});
        }
    if (o.keywords) {
        conn.Execute(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('bench one')"));
        conn.Execute(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('bench two')"));
    }
    const QDate start(2015, 1, 1);
    for (int i = 1; i <= transactions; ++i) {
        const int r = i % 50;
        int account = 1 + i % 50;
        int payee = 9001 + (i * 7) % 200;
        int category = l.category;
        int allocated = 0, transfer = 0, action = 0;
        double amount = double((i % 200) - 100.25), shares = 0, price = 0;
        QDate date = start.addDays(i % 3400);
        if (o.splits && (r == 2 || r == 3)) {
            allocated = i - (r - 1);
            amount = -12.5;
            account = 1 + (allocated % 50);
            date = start.addDays(allocated % 3400);
        } else if (o.splits && r == 1) {
            amount = -25;
        } else if (o.transfers && (r == 10 || r == 11)) {
            transfer = r == 10 ? i + 1 : i - 1;
            const int first = r == 10 ? i : i - 1;
            account = r == 10 ? 2 + (first % 24) * 2 : 4 + (first % 23) * 2; // USD to USD
            amount = r == 10 ? -75 : 75;
            date = start.addDays(first % 3400);
        } else if (o.investments && i % 100 == 30) {
            action = 1 + (i / 100) % 4; // buy, sell, dividend, reinvest
            payee = 8001 + (i / 100) % 5;
            category = l.investmentCategory;
            shares = action == 3 ? 0 : 2;
            price = 12.5;
            amount = action == 1 ? -25 : (action == 2 ? 25 : (action == 3 ? 4 : 0));
        }
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, "
                                    "PaymentID, PayeeID, AllocatedItem, Amount, Description, [Date], BankChk, BankRec, "
                                    "BankSch, Action, Shares, Price, Dividend, Commission) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, 0, 0, 0, ?, ?, ?, 0, 0)"),
                     {i, account, transfer, category, l.payment, payee, allocated, amount,
                      QStringLiteral("row %1").arg(i), date, action, shares, price});
        if (o.keywords && i % 20 == 0)
            conn.Execute(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                        "SELECT KeywordID, ? FROM tblKeywords"),
                         {i});
    }
    conn.CommitTrans();
    return l;
}

} // namespace cvbench
