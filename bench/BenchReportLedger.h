#pragma once
// The ledger the report and pane benchmarks run on, written into a fresh
// data file with the shared rows of BenchDataFile: 200 payees, 50 accounts
// (odd ids in EUR, even in USD, opening balance 100) and 100 000
// transactions spread over 3 400 days from 2015-01-01. Asked for, there are
// more payees, categories of its own with budgets, and some rows become
// split parents with two items, transfer pairs, transactions with two
// keywords, and investment actions of five investments with a price history.
#include <QDate>
#include <QString>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"

namespace cvbench {

struct ReportLedgerOptions {
    bool splits = false;      // row 1 of every 50 a parent, rows 2 and 3 its items
    bool transfers = false;   // rows 10 and 11 of every 50 a transfer pair between USD accounts
    bool keywords = false;    // every 20th row two keywords
    bool investments = false; // every 100th row an investment action
    int payees = 200;          // "Payee 001", ... (ids from 9001), the rows spread over them
    bool payeeDescriptions = false; // each payee a description, "shop 1"
    // 0: every row in the seed's first category. More: that many categories
    // of its own (ids from 9001), ten to a name ("Category 01", then
    // "Category 01:Sub 2" to ":Sub 10"), income and expense in turn with a
    // monthly budget, the rows spread over them.
    int categories = 0;
    bool ownNamesOnly = false; // the seed's payees and categories deleted first
};

inline void fillReportLedger(cvtest::DataFileFixture& file, const ReportLedgerOptions& o = {},
                             int transactions = 100000) {
    cv::db::Connection& conn = cv::DataConnection();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    const SeedIds seed = seedIds(file);
    const int investCategory = int(file.number(QStringLiteral("SELECT Max(CategoryID) FROM tblCategory")));
    if (o.ownNamesOnly) {
        conn.Execute(QStringLiteral("DELETE FROM tblPayees"));
        conn.Execute(QStringLiteral("DELETE FROM tblCategory"));
    }
    const int payeeDigits = int(QString::number(o.payees).size());
    for (int p = 1; p <= o.payees; ++p)
        insertPayee(9000 + p, QStringLiteral("Payee %1").arg(p, payeeDigits, 10, QLatin1Char('0')),
                    o.payeeDescriptions ? QStringLiteral("shop %1").arg(p) : QString());
    for (int c = 1; c <= o.categories; ++c)
        conn.Execute(QStringLiteral("INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type, Budget, PeriodID) "
                                    "VALUES (?, ?, ?, ?, ?, 6)"),
                     {9000 + c, QStringLiteral("Category %1").arg((c + 9) / 10, 2, 10, QLatin1Char('0')),
                      c % 10 == 1 ? cv::db::Variant::null() : cv::db::Variant(QStringLiteral("Sub %1").arg(c)),
                      c % 2 ? 1 : -1, double(c * 10)});
    for (int a = 1; a <= 50; ++a)
        insertAccount(a, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')), 1, a % 2 ? 43 : 140);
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
        BenchRow row;
        row.id = i;
        row.account = 1 + i % 50;
        row.category = o.categories > 0 ? 9001 + i % o.categories : seed.category;
        row.payment = seed.payment;
        row.payee = 9001 + (i * 7) % o.payees;
        row.amount = double((i % 200) - 100.25);
        row.description = QStringLiteral("row %1").arg(i);
        row.date = start.addDays(i % 3400);
        if (o.splits && (r == 2 || r == 3)) {
            row.allocatedItem = i - (r - 1);
            row.amount = -12.5;
            row.account = 1 + row.allocatedItem % 50;
            row.date = start.addDays(row.allocatedItem % 3400);
        } else if (o.splits && r == 1) {
            row.amount = -25;
        } else if (o.transfers && (r == 10 || r == 11)) {
            const int first = r == 10 ? i : i - 1;
            row.account = r == 10 ? 2 + (first % 24) * 2 : 4 + (first % 23) * 2;
            row.amount = r == 10 ? -75 : 75;
            row.date = start.addDays(first % 3400);
            insertTransaction(row);
            conn.Execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ? WHERE TransactionID = ?"),
                         {r == 10 ? i + 1 : i - 1, i});
            continue;
        } else if (o.investments && i % 100 == 30) {
            const int action = 1 + (i / 100) % 4; // buy, sell, dividend, reinvest
            row.payee = 8001 + (i / 100) % 5;
            row.category = investCategory;
            row.amount = action == 1 ? -25 : (action == 2 ? 25 : (action == 3 ? 4 : 0));
            insertTransaction(row);
            conn.Execute(QStringLiteral("UPDATE tblTransactions SET Action = ?, Shares = ?, Price = 12.5 "
                                        "WHERE TransactionID = ?"),
                         {action, action == 3 ? 0.0 : 2.0, i});
            continue;
        }
        insertTransaction(row);
        if (o.keywords && i % 20 == 0)
            conn.Execute(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                        "SELECT KeywordID, ? FROM tblKeywords"),
                         {i});
    }
    conn.CommitTrans();
}

} // namespace cvbench
