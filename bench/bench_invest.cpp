// Timing of the holdings list on a real encrypted data file: 200
// investments over 100 000 price rows and 4 000 investment transactions
// (goal: 100 ms from the call to the filled list), beside the time of the
// same SQL statements alone through the engine.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

#include "common/ModCorvanta.h"
#include "invest/InvestPane.h"
#include "invest/InvestTestHost.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "support/DataFileFixture.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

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
    cv::mod::InvestmentDecimals = 4;
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    QElapsedTimer fill;
    fill.start();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                "CurrencyId, CloseAccount) VALUES (1, 'Broker', 1, 0, 0, 140, 0)"));
    for (int p = 1; p <= 200; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Symbol, CurrencyID, InvestCurrencyID, DataID, "
                                    "Conversion, Investment, Description) VALUES (?, ?, ?, 140, 140, 2, 1, 1, '')"),
                     {1000 + p, QStringLiteral("Investment %1").arg(p, 3, 10, QLatin1Char('0')),
                      QStringLiteral("S%1").arg(p)});
    const QDate start(2010, 1, 1);
    for (int i = 0; i < 100000; ++i)
        conn.Execute(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (?, ?, ?)"),
                     {1001 + i % 200, start.addDays(i / 200), 10.0 + (i % 97) / 4.0});
    for (int i = 0; i < 4000; ++i) {
        const int action = 1 + i % 6;
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                                    "AllocatedItem, Amount, Description, [Date], BankChk, BankRec, BankSch, [Action], "
                                    "Shares, Price, Dividend, Commission) VALUES (1, 0, 1, 1, ?, 0, ?, '', ?, 0, 0, 0, ?, ?, "
                                    "10, 0, 1)"),
                     {1001 + i % 200, (action == 1 ? -1.0 : 1.0) * (i % 50 + 10), start.addDays(i), action, double(i % 20)});
    }
    conn.CommitTrans();
    std::printf("filled 200 investments, 100000 prices, 4000 transactions in %lld ms\n",
                static_cast<long long>(fill.elapsed()));

    cvtest::InvestTestHost host;
    cv::InvestPane pane(host);
    pane.resize(1200, 700);
    pane.show();
    pane.LoadlvInvestment(); // warm the statement cache once
    double best = 1e9, bestCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        pane.LoadlvInvestment();
        pane.ReloadlvInvestColH();
        best = std::min(best, ms(t));
        bestCpu = std::min(bestCpu, cpuMs() - c0);
    }

    double raw = 1e9, rawCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        drain(QStringLiteral("Select T.PayeeID, T.Action, T.Shares, T.Amount from tblTransactions T "
                             "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID Where P.Investment = 1"));
        drain(QStringLiteral("Select P.PayeeID as InvestID, P.Payee as Investment, P.CurrencyID, CC.Currency, "
                             "CI.CurrencyID as InvestCurrencyID, CI.Currency as InvestCurrency,P.DataID, P.[Conversion], "
                             "P.Symbol, P.Description from ((tblPayees P LEFT JOIN tblCurrency CC ON CC.CurrencyID = "
                             "P.CurrencyID) LEFT JOIN tblCurrency CI ON CI.CurrencyID = P.InvestCurrencyID) WHERE "
                             "Investment = 1  Order by CC.Currency, P.Payee"));
        for (int p = 1; p <= 200; ++p)
            drain(QStringLiteral("Select TOP 1 HistoryID, [Date], Price from tblHistory Where PayeeID = %1 "
                                 "Order by [Date] Desc, HistoryID Desc").arg(1000 + p));
        raw = std::min(raw, ms(t));
        rawCpu = std::min(rawCpu, cpuMs() - c0);
    }
    std::printf("holdings of 200 investments over 100000 prices: %.1f ms, CPU %.1f ms, for %d rows (same SQL alone: "
                "%.1f ms, CPU %.1f ms; goal 100 ms)\n",
                best, bestCpu, pane.lvInvest->count(), raw, rawCpu);
    return best <= 100 ? 0 : 1;
}
