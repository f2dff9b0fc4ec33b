// Timings of the two panes a user sees first, on a real encrypted data file:
//   the register of an account with 20 000 transactions (goal: 200 ms),
//   the accounts pane of 50 accounts over 100 000 transactions (goal: 100 ms),
// each measured from the call to the filled list, and beside it the time of
// the same SQL statements alone through the engine.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "registers/RegisterTestHost.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// Processor time of this process (the machine may be busy with other work).
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Runs a query and reads every row and field, as a list loader would.
long drain(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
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
    const int currency = int(file.number(QStringLiteral("SELECT Min(CurrencyID) FROM tblCurrency")));
    const int category = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
    const int payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (9001, 'Shop', 0)"));
    for (int a = 1; a <= 50; ++a)
        conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                    "CurrencyId, CloseAccount) VALUES (?, ?, ?, 0, 100, ?, 0)"),
                     {a, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')), 1 + a % 5, currency});
    const QDate start(2015, 1, 1);
    for (int i = 1; i <= 100000; ++i) {
        const int account = i <= 20000 ? 1 : 2 + (i % 49);
        const int allocated = (i % 10 == 0) ? i - 1 : 0;   // one row in ten a split item of the row before
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, "
                                    "PaymentID, PayeeID, AllocatedItem, Amount, Description, [Date], BankChk, BankRec, "
                                    "BankSch, Action) VALUES (?, ?, 0, ?, ?, 9001, ?, ?, ?, ?, ?, ?, 0, 0)"),
                     {i, account, category, payment, allocated, double((i % 200) - 100.25), QStringLiteral("row %1").arg(i),
                      start.addDays(i % 3400), i % 3 ? 1 : 0, i % 3 == 2 ? 1 : 0});
    }
    conn.CommitTrans();
    std::printf("filled 100000 transactions in %lld ms\n", static_cast<long long>(fill.elapsed()));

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
    reg.RefreshDateSelected();   // warm the statement cache once
    double best = 1e9, bestCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        reg.RefreshDateSelected();
        reg.ReloadlvBankColH();
        best = std::min(best, ms(t));
        bestCpu = std::min(bestCpu, cpuMs() - c0);
    }
    const long registerRows = reg.lvBank->count();

    cv::clsCorvanta data;
    double rawRegister = 1e9, rawRegisterCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        drain(QStringLiteral("Select (Sum(t.Amount) + a.OpeningBalance) AS Balance, SUM(iif(Amount > 0,Amount,0)) as Income, "
                             "SUM(iif(Amount < 0,Amount,0)) as Expense from tblTransactions t, tblCategory c, tblAccounts a "
                             "Where c.CategoryID = t.CategoryID AND t.accountId = a.accountID AND AllocatedItem = 0 AND 1 > 0  "
                             "AND t.AccountID =1 Group by a.OpeningBalance"));
        drain(QStringLiteral("Select Count(*) as RecCount From tblTransactions Where AllocatedItem = 0 AND Bankchk = 0 AND AccountID =1"));
        drain(QStringLiteral("Select Sum(t.Amount) AS Balance  from ((tblTransactions t INNER JOIN tblCategory c ON "
                             "t.CategoryID = c.CategoryID)  INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE "
                             "AllocatedItem = 0 AND 1 > 0  AND A.AccountID=1"));
        auto rs = data.GetTransactionByDate(1, QString(), QStringLiteral("1 > 0 "), true);
        for (; rs && !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        rawRegister = std::min(rawRegister, ms(t));
        rawRegisterCpu = std::min(rawRegisterCpu, cpuMs() - c0);
    }

    // ---- the accounts pane
    reg.hide();
    cv::mod::CurrentAccountID = 0;
    cv::AccountsPane accounts(host, &window);
    accounts.resize(1200, 700);
    accounts.show();
    accounts.LoadlvAccounts();
    double bestAccounts = 1e9, bestAccountsCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        accounts.LoadlvAccounts();
        bestAccounts = std::min(bestAccounts, ms(t));
        bestAccountsCpu = std::min(bestAccountsCpu, cpuMs() - c0);
    }
    double rawAccounts = 1e9, rawAccountsCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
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
        for (int a = 1; a <= 50; ++a)
            drain(QStringLiteral("Select Sum(t.Amount) AS Balance  from ((tblTransactions t INNER JOIN tblCategory c ON "
                                 "t.CategoryID = c.CategoryID)  INNER JOIN tblAccounts a ON t.AccountID=a.AccountID) WHERE "
                                 "AllocatedItem = 0  AND 1 > 0 AND CloseAccount <> 1 AND A.AccountID=%1 Group by "
                                 "a.AccountID,  OpeningBalance").arg(a));
        drain(QStringLiteral("Select [Currency] from tblAccounts INNER JOIN tblCurrency ON  tblAccounts.CurrencyId = "
                             "tblCurrency.CurrencyID WHERE CloseAccount <> 1 Group BY [Currency] Order by [Currency]"));
        rawAccounts = std::min(rawAccounts, ms(t));
        rawAccountsCpu = std::min(rawAccountsCpu, cpuMs() - c0);
    }

    std::printf("register of account 1: %.1f ms, CPU %.1f ms, for %ld rows (same SQL alone: %.1f ms, CPU %.1f ms; goal 200 ms)\n",
                best, bestCpu, registerRows, rawRegister, rawRegisterCpu);
    std::printf("accounts pane, 50 accounts over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows (same SQL alone: "
                "%.1f ms, CPU %.1f ms; goal 100 ms)\n",
                bestAccounts, bestAccountsCpu, accounts.lvAccounts->count(), rawAccounts, rawAccountsCpu);
    return (best <= 200 && bestAccounts <= 100) ? 0 : 1;
}
