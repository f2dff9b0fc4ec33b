// Timings of the two panes a user sees first, on a real encrypted data file
// of 100 000 transactions in 50 accounts (or as many as the first argument
// says; account 1 holds a fifth of them):
//   the register of account 1 (goal: 100 ms at 100 000 rows, 1 s at 1 000 000),
//   the accounts pane (goal: 25 ms at 100 000 rows, 250 ms at 1 000 000),
// each measured from the call to the filled list, and beside it the time of
// the same SQL statements alone through the engine. Ends with 1 when a
// figure misses its goal.
#include <cstdio>
#include <cstdlib>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "registers/RegisterTestHost.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

#include "platform/db/EngineImpl.h"

using cvbench::drain;

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    const int total = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    const int accountOne = total / 5;
    const bool million = total >= 1000000;
    const double registerGoal = million ? 1000 : 100;
    const double paneGoal = million ? 250 : 25;
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    QElapsedTimer fill;
    fill.start();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    conn.Execute(QStringLiteral("DELETE FROM tblAccountType"));
    for (int g = 1; g <= 5; ++g)
        conn.Execute(QStringLiteral("INSERT INTO tblAccountType (AccountTypeID, AccountType) VALUES (?, ?)"),
                     {g, QStringLiteral("Group %1").arg(g)});
    const cvbench::SeedIds seed = cvbench::seedIds(file);
    cvbench::insertPayee(9001, QStringLiteral("Shop"));
    for (int a = 1; a <= 50; ++a)
        cvbench::insertAccount(a, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')), 1 + a % 5, seed.currency);
    const QDate start(2015, 1, 1);
    for (int i = 1; i <= total; ++i) {
        cvbench::BenchRow row;
        row.id = i;
        row.account = i <= accountOne ? 1 : 2 + (i % 49);
        row.category = seed.category;
        row.payment = seed.payment;
        row.payee = 9001;
        row.allocatedItem = (i % 10 == 0) ? i - 1 : 0;   // one row in ten a split item of the row before
        row.amount = double((i % 200) - 100.25);
        row.description = QStringLiteral("row %1").arg(i);
        row.date = start.addDays(i % 3400);
        row.bankChk = i % 3 != 0;
        row.bankRec = i % 3 == 2;
        cvbench::insertTransaction(row);
    }
    conn.CommitTrans();
    std::printf("filled %d transactions in %lld ms\n", total, static_cast<long long>(fill.elapsed()));

    cvtest::RegisterTestHost host;
    QWidget window;
    window.resize(1200, 700);

    // ---- the register of account 1 (20 000 rows, 18 000 of them top-level)
    cv::mod::CurrentAccountID = 1;
    host.sortDescending = true;
    cv::RegisterPane reg(host, &window);
    reg.resize(1200, 700);
    window.show();
    reg.LoadlvAccountTrans();
    // The first run is the register's first reading of its rows.
    const cvbench::Timed shown = cvbench::timeRuns(5, [&](int) {
        reg.RefreshDateSelected();
        reg.ReloadlvBankColH();
    });
    const long registerRows = reg.lvBank->count();

    cv::clsCorvanta data;
    const cvbench::Timed rawRegister = cvbench::timeRuns(5, [&](int) {
        drain(QStringLiteral("Select (Sum(t.Amount) + a.OpeningBalance) AS Balance, SUM(iif(Amount > 0,Amount,0)) as Income, "
                             "SUM(iif(Amount < 0,Amount,0)) as Expense from tblTransactions t, tblCategory c, tblAccounts a "
                             "Where c.CategoryID = t.CategoryID AND t.accountId = a.accountID AND AllocatedItem = 0 AND 1 > 0  "
                             "AND t.AccountID =1 Group by a.OpeningBalance"));
        drain(QStringLiteral("Select Count(*) as RecCount From tblTransactions Where AllocatedItem + 0 = 0 AND Bankchk = 0 AND AccountID =1"));
        drain(QStringLiteral("Select Sum(t.Amount) AS Balance  from ((tblTransactions t INNER JOIN tblCategory c ON "
                             "t.CategoryID = c.CategoryID)  INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE "
                             "AllocatedItem = 0 AND 1 > 0  AND A.AccountID=1"));
        // The rows as the register reads them: once, forward only, every field.
        std::unique_ptr<cv::db::RowReader> rows = data.ReadTransactionByDate(1, QString(), QStringLiteral("1 > 0 "), true);
        while (rows && rows->next())
            for (int f = 0; f < rows->columnCount(); ++f) (void)rows->isNull(f);
    });

    // ---- the accounts pane
    reg.hide();
    cv::mod::CurrentAccountID = 0;
    cv::AccountsPane accounts(host, &window);
    accounts.resize(1200, 700);
    accounts.show();
    const cvbench::Timed shownAccounts = cvbench::timeRuns(5, [&](int) { accounts.LoadlvAccounts(); });
    const cvbench::Timed rawAccounts = cvbench::timeRuns(5, [&](int) {
        drain(QStringLiteral("Select AccountTypeID, AccountType from tblAccountType WHERE AccountTypeID IN (Select "
                             "AccountTypeID From tblAccounts where CloseAccount <> 1) Order by AccountType"));
        for (int g = 1; g <= 5; ++g) {
            drain(QStringLiteral("Select a.AccountID, a.Account,a.AccountNo, a.OpeningBalance, cc.Currency, CloseAccount "
                                 " from tblAccounts a INNER JOIN tblCurrency cc ON a.CurrencyId = cc.CurrencyID Where "
                                 "CloseAccount <> 1 AND a.AccountTypeID =%1 Order by a.Account").arg(g));
            drain(QStringLiteral("Select [Currency] from tblAccounts INNER JOIN tblCurrency ON  tblAccounts.CurrencyId = "
                                 "tblCurrency.CurrencyID Where CloseAccount <> 1 AND AccountTypeID =%1 Group BY [Currency] "
                                 "Order by [Currency]").arg(g));
        }
        // The balances of every account at once, and the holdings (driven by
        // the investment payees: none here).
        drain(QStringLiteral("Select a.AccountID, Sum(t.Amount) AS Balance  from ((tblAccounts a CROSS JOIN tblTransactions t "
                             "ON t.AccountID=a.AccountID)  INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) WHERE "
                             "t.AllocatedItem + 0 = 0 AND 1 > 0 AND CloseAccount <> 1 AND 1 > 0 Group by a.AccountID"));
        drain(QStringLiteral("SELECT P.PayeeID, T.AccountID, SUM(iif(T.Action = 2 OR T.Action = 6, -1 * Shares, Shares)) as "
                             "Total from ((tblPayees P CROSS JOIN tblTransactions T ON P.PayeeID = T.PayeeID) INNER JOIN "
                             "tblAccounts A ON A.AccountID = T.AccountID) WHERE 1 > 0 AND CloseAccount <> 1 AND P.Investment = 1 "
                             "Group By P.PayeeID, T.AccountID Order By P.PayeeID, T.AccountID"));
        drain(QStringLiteral("Select [Currency] from tblAccounts INNER JOIN tblCurrency ON  tblAccounts.CurrencyId = "
                             "tblCurrency.CurrencyID WHERE CloseAccount <> 1 Group BY [Currency] Order by [Currency]"));
    });

    // The register's own statement stepped through the bare SQLite API (in
    // the engine's SQLite text), each value read by its type: the least any
    // reading of these rows costs.
    long bareRows = 0;
    const cvbench::Timed bareRegister = cvbench::timeRuns(5, [&](int) {
        const QByteArray sql =
            conn.impl()->translate(cv::clsCorvanta::TransactionByDateSql(1, QString(), QStringLiteral("1 > 0 "), true)).toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn.handle(), sql.constData(), -1, &st, nullptr);
        const int cols = sqlite3_column_count(st);
        bareRows = 0;
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++bareRows;
            for (int i = 0; i < cols; ++i)
                if (sqlite3_column_type(st, i) == SQLITE_TEXT) bytes += size_t(sqlite3_column_bytes(st, i));
        }
        sqlite3_finalize(st);
        (void)bytes;
    });
    const bool registerMet = cvbench::meets(shown.wall, registerGoal);
    const bool paneMet = cvbench::meets(shownAccounts.wall, paneGoal);
    const cvbench::Ratio toSql = cvbench::ratio(shown.wall, rawRegister.wall);
    std::printf("register of account 1: %s, CPU median %.1f ms, for %ld rows\n   same SQL alone: %s\n   its row query "
                "through the bare SQLite API: %s for %ld rows\n   ratio to the SQL: median %.2f, first run %.2f; goal "
                "%.0f ms by the median and the first run: %s\n",
                shown.wall.text().c_str(), shown.cpu.median(), registerRows, rawRegister.wall.text().c_str(),
                bareRegister.wall.text().c_str(), bareRows, toSql.median, toSql.first, registerGoal,
                registerMet ? "met" : "MISSED");
    std::printf("accounts pane, 50 accounts over %d transactions: %s, CPU median %.1f ms, for %d rows\n   same SQL "
                "alone: %s; goal %.0f ms: %s\n",
                total, shownAccounts.wall.text().c_str(), shownAccounts.cpu.median(), accounts.lvAccounts->count(),
                rawAccounts.wall.text().c_str(), paneGoal, paneMet ? "met" : "MISSED");
    return registerMet && paneMet ? 0 : 1;
}
