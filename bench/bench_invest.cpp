// Timing of the holdings list on a real encrypted data file: 200
// investments over 100 000 price rows and 4 000 investment transactions
// (goal: 100 ms from the call to the filled list), beside the time of the
// same SQL statements alone through the engine.
#include <cstdio>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "invest/InvestPane.h"
#include "invest/InvestTestHost.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "support/DataFileFixture.h"

using cvbench::drain;

// Builds its test data in one transaction through the shared connection, then shows the pane and
// times two things over the same rows, five runs each: the pane's own load, and the plain SQL
// drained without any list. The fill must be committed before the pane loads. The exit code
// depends on the pane's time alone; the SQL time is printed only for comparison.
int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cv::mod::InvestmentDecimals = 4;
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    QElapsedTimer fill;
    fill.start();
    // One transaction holds the whole fill, so the 104,000 or so inserts are not each committed on
    // their own.
    conn.BeginTrans();
    const cvbench::SeedIds seed = cvbench::seedIds(file);
    cvbench::insertAccount(1, QStringLiteral("Broker"), 1, seed.currency);
    // PayeeIDs run from 1001 to 1200, and the price, transaction and raw query loops below count
    // on that range. The name is padded to three digits (7 gives "Investment 007"), so ordering by
    // Payee follows the number.
    for (int p = 1; p <= 200; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Symbol, CurrencyID, InvestCurrencyID, DataID, "
                                    "Conversion, Investment, Description) VALUES (?, ?, ?, ?, ?, 2, 1, 1, '')"),
                     {1000 + p, QStringLiteral("Investment %1").arg(p, 3, 10, QLatin1Char('0')),
                      QStringLiteral("S%1").arg(p), seed.currency, seed.currency});
    const QDate start(2010, 1, 1);
    // Each investment gets 500 daily prices: i = 0 to 199 gives every one a price on 2010-01-01, i
    // = 200 returns to 1001 on the next day.
    for (int i = 0; i < 100000; ++i)
        conn.Execute(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (?, ?, ?)"),
                     {1001 + i % 200, start.addDays(i / 200), 10.0 + (i % 97) / 4.0});
    // Each investment gets 20 transactions. Stepping i by 200 moves the action by two, so 1001
    // sees actions 1, 3 and 5 in turn, and only action 1 makes the amount negative.
    for (int i = 0; i < 4000; ++i) {
        const int action = 1 + i % 6;
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                                    "AllocatedItem, Amount, Description, [Date], BankChk, BankRec, BankSch, [Action], "
                                    "Shares, Price, Dividend, Commission) VALUES (1, 0, ?, ?, ?, 0, ?, '', ?, 0, 0, 0, ?, ?, "
                                    "10, 0, 1)"),
                     {seed.category, seed.payment, 1001 + i % 200, (action == 1 ? -1.0 : 1.0) * (i % 50 + 10), start.addDays(i), action, double(i % 20)});
    }
    conn.CommitTrans();
    // These counts are literals, here and in the last line printed; change them together with the
    // loops.
    std::printf("filled 200 investments, 100000 prices, 4000 transactions in %lld ms\n",
                static_cast<long long>(fill.elapsed()));

    // Declared before the pane that takes it by reference, so it is destroyed after it.
    cvtest::InvestTestHost host;
    cv::InvestPane pane(host);
    pane.resize(1200, 700);
    pane.show();
    const cvbench::Timed load = cvbench::timeRuns(5, [&](int) {
        pane.LoadlvInvestment();
        pane.ReloadlvInvestColH();
    });
    const cvbench::Timed raw = cvbench::timeRuns(5, [&](int) {
        drain(QStringLiteral("Select T.PayeeID, T.Action, T.Shares, T.Amount from tblTransactions T "
                             "INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID Where P.Investment = 1"));
        drain(QStringLiteral("Select P.PayeeID as InvestID, P.Payee as Investment, P.CurrencyID, CC.Currency, "
                             "CI.CurrencyID as InvestCurrencyID, CI.Currency as InvestCurrency,P.DataID, P.[Conversion], "
                             "P.Symbol, P.Description from ((tblPayees P LEFT JOIN tblCurrency CC ON CC.CurrencyID = "
                             "P.CurrencyID) LEFT JOIN tblCurrency CI ON CI.CurrencyID = P.InvestCurrencyID) WHERE "
                             "Investment = 1  Order by CC.Currency, P.Payee"));
        // One query per investment, 200 in each run; HistoryID settles which price is newest when
        // two share a date.
        for (int p = 1; p <= 200; ++p)
            drain(QStringLiteral("Select TOP 1 HistoryID, [Date], Price from tblHistory Where PayeeID = %1 "
                                 "Order by [Date] Desc, HistoryID Desc").arg(1000 + p));
    });
    const bool met = cvbench::meets(load.wall, 100);
    std::printf("holdings of 200 investments over 100000 prices: %s, CPU median %.1f ms, for %d rows (same SQL alone: "
                "%s; goal 100 ms by the median and the first run: %s)\n",
                load.wall.text().c_str(), load.cpu.median(), pane.lvInvest->count(), raw.wall.text().c_str(),
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
