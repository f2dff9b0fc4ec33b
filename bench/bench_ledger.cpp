// Ledger data access timings on a real encrypted data file:
//   balances of 50 accounts over 100 000 transactions (goal: 100 ms),
//   the register of an account with 20 000 rows (goal: 100 ms),
//   posting 1 000 due schedule instances (goal: 1 s),
// each beside the same query in the sqlcipher shell on the same file. The
// bench ends with 1 when a figure misses its goal or a step did not do all
// its work. The register's goal is held to the median of its runs and to
// its first run, which reads the file's pages from disk; the best is
// printed beside them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BenchRuns.h"
#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

#include <sqlcipher/sqlite3.h>

namespace {

using cvbench::cpuMs;

void exec(const QString& sql) { cv::DataConnection().Execute(sql); }

// The shell's own time for a query (sqlcipher's ".timer on" real time), in ms.
double shellMs(const QString& path, const QString& key, const QString& sql) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty()) return -1;
    QProcess p;
    p.start(shell, {path});
    if (!p.waitForStarted()) return -1;
    // The key must come before any statement that reads the encrypted file. The count on
    // sqlite_master then makes the shell open the file and read its schema while the timer is
    // still off, so that cost stays out of the figure. Result rows go to /dev/null, so they do not
    // pass through the pipe.
    const QString script = QStringLiteral("PRAGMA key = '%1';\n.output /dev/null\nSELECT count(*) FROM sqlite_master;\n"
                                          ".timer on\n%2;\n")
                               .arg(key, sql);
    p.write(script.toUtf8());
    // The shell ends when its input ends; with the channel left open it would wait for more
    // commands until the 60 s limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // Both streams are joined so that the timing lines are found on whichever one they arrive.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    double total = 0;
    bool any = false;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QLatin1String("Run Time: real "));
        if (at < 0) continue;
        // The marker is 15 characters long, and the number after it runs to the next space: "Run
        // Time: real 0.052 user ..." gives "0.052", which adds 52 ms.
        total += line.mid(at + 15).section(QLatin1Char(' '), 0, 0).toDouble() * 1000.0;
        any = true;
    }
    return any ? total : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The fixed clock decides which schedule instances are due, so the count does not depend on
    // the day the bench runs.
    cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);

    cv::clsCorvanta data;
    QElapsedTimer t;
    cv::DataConnection().Execute(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, BankID, OpeningBalance, CurrencyId, CloseAccount) VALUES ('Posting', 1, 0, 0, 140, 0)"));
    // 1 000 daily instances, all due, in mode 2.
    cv::mod::ScheduleMonthsAhead = 0;
    cv::mod::DefaultTransactionStatus = 1;
    exec(QStringLiteral("INSERT INTO tblPayees (Payee, Investment) VALUES ('Landlord', 0)"));
    int payee = 1;
    t.restart();
    // A daily schedule of 1000 instances starting 999 days before the fixed date has its last one
    // on 15 June 2024 itself, so every instance is due.
    const int id = data.AddSchedule(1, 2, 1, payee, 2, -10, QString(), QStringLiteral("daily"),
                                    cv::formatShortDate(QDate(2024, 6, 15).addDays(-999)), 1000, 2);
    const double postingMs = t.nsecsElapsed() / 1e6;
    // The rows are counted in the table by the schedule's id, so a fast call that posted too few
    // still misses the goal.
    auto countRs = cv::db::Recordset::open(QStringLiteral("SELECT COUNT(*) AS n FROM tblTransactions WHERE BankSch = %1").arg(id),
                                           cv::DataConnection());

    const int posted = countRs->value(QStringLiteral("n")).toInt();
    countRs.reset();
    const bool postingMet = posted == 1000 && postingMs <= 1000;
    std::printf("posting %d due instances: %.1f ms (goal 1000 ms: %s)\n", posted, postingMs,
                postingMet ? "met" : "MISSED");
    // The posting step's rows are cleared so that they do not add to the data set the next timings
    // run on.
    cv::DataConnection().Execute(QStringLiteral("DELETE FROM tblTransactions"));
    cv::DataConnection().Execute(QStringLiteral("DELETE FROM tblSchedule"));
    cv::DataConnection().Execute(QStringLiteral("DELETE FROM tblPayees"));
    cv::DataConnection().Execute(QStringLiteral("DELETE FROM tblAccounts"));

    // 50 accounts, 100 000 transactions (one in ten a split item), 20 000 of them in account 1.
    QElapsedTimer fill;
    fill.start();
    // One transaction around the whole fill; otherwise each insert would be committed by itself,
    // at a far higher cost.
    cv::DataConnection().BeginTrans();
    for (int a = 1; a <= 50; ++a)
        exec(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, BankID, OpeningBalance, CurrencyId, CloseAccount) "
                            "VALUES ('Account %1', 1, 0, 100, 140, 0)").arg(a));
    exec(QStringLiteral("INSERT INTO tblPayees (Payee, Investment) VALUES ('Shop', 0)"));
    auto maxOf = [](const QString& sql) {
        return cv::db::Recordset::open(sql, cv::DataConnection())->Fields(0).Value().toInt();
    };
    // The ids need not start at 1 after the deletes, so the first is worked out from the last:
    // with 50 consecutive ids ending at 51, base is 2.
    const int base = maxOf(QStringLiteral("SELECT MAX(AccountID) FROM tblAccounts")) - 49;
    const int shop = maxOf(QStringLiteral("SELECT MAX(PayeeID) FROM tblPayees"));
    const QDate start(2015, 1, 1);
    for (int i = 0; i < 100000; ++i) {
        // The rows after the first 20 000 are spread over the other 49 accounts: i = 20000 leaves
        // a remainder of 8 and goes to base + 9.
        const int account = i < 20000 ? base : base + 1 + (i % 49);
        // Rows 9, 19, 29 and so on become split items. Account base gets 2 000 of them, so a query
        // for AllocatedItem = 0 finds 18 000 of its 20 000 rows.
        const int allocated = (i % 10 == 9) ? i : 0;
        // Each arg() fills the lowest marker left, so the payee, passed last, lands in %9 although
        // that stands before %3 in the text. Amounts run from -100.25 to 98.75, giving income and
        // expense. BankRec is 1 only where i % 3 is 2, and BankChk is 1 there too.
        exec(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, Amount, "
                            "Description, [Date], BankChk, BankRec) VALUES (%1, %2, 1, %9, %3, %4, 'row %5', #%6#, %7, %8)")
                 .arg(account)
                 .arg(1 + i % 2)
                 .arg(allocated)
                 .arg((i % 200) - 100.25)
                 .arg(i)
                 .arg(start.addDays(i % 3400).toString(QStringLiteral("MM/dd/yyyy")))
                 .arg(i % 3 ? 1 : 0)
                 .arg(i % 3 == 2 ? 1 : 0)
                 .arg(shop));
    }
    cv::DataConnection().CommitTrans();
    std::printf("filled 100000 transactions in %lld ms\n", static_cast<long long>(fill.elapsed()));

    t.restart();
    const double balancesCpu0 = cpuMs();
    double sum = 0;
    // This is one call per account, timed in a single pass, while the shell answers for all
    // accounts with one grouped query.
    for (int a = base; a < base + 50; ++a) sum += data.GetBalanceByAccount(a, QStringLiteral("1 > 0 AND "), QStringLiteral("CloseAccount <> 1 AND"));
    const double balancesMs = t.nsecsElapsed() / 1e6;
    const double balancesCpu = cpuMs() - balancesCpu0;

    // The register: the first run after the fill, then four more.
    long rows = 0;
    // Stepping through to the end is part of the timed work, and rows restarts at 0 so that it
    // holds one run's count, not the total of five.
    const cvbench::Timed reg = cvbench::timeRuns(5, [&](int) {
        auto rs = data.GetTransactionByDate(base, QString(), QStringLiteral("1 > 0 "), true);
        rows = 0;
        while (rs && !rs->Eof()) {
            ++rows;
            rs->MoveNext();
        }
    });

    // The connection stays closed while the file is copied and the shell reads it; nothing may use
    // DataConnection() until reopen() below.
    file.close();
    // CV_BENCH_KEEP=<path> keeps a copy of the filled file for study in the shell.
    if (qEnvironmentVariableIsSet("CV_BENCH_KEEP")) {
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(qEnvironmentVariable("CV_BENCH_KEEP"));
        QFile::copy(file.path(), qEnvironmentVariable("CV_BENCH_KEEP"));
        std::printf("kept a copy in %s (key %s)\n", qPrintable(qEnvironmentVariable("CV_BENCH_KEEP")), qPrintable(file.password()));
    }
    const QString balanceSql = QStringLiteral(
        "SELECT a.AccountID, Sum(t.Amount) FROM ((tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) "
        "INNER JOIN tblAccounts a ON t.AccountID = a.AccountID) WHERE t.AllocatedItem = 0 AND 1 > 0 AND CloseAccount <> 1 "
        "GROUP BY a.AccountID");
    // DISTINCT in the joined subquery keeps a transaction with several split items from appearing
    // once for each of them. Dates repeat every 3 400 rows, so TransactionID settles the order
    // within a day.
    const QString registerSql = QStringLiteral(
        "SELECT t.*, c.Category, c.SubCategory, pp.Payment, p.Payee, a.OpeningBalance, cc.Currency FROM tblTransactions t "
        "JOIN tblAccounts a ON a.AccountID = t.AccountID JOIN tblCurrency cc ON a.CurrencyId = cc.CurrencyID "
        "JOIN tblCategory c ON c.CategoryID = t.CategoryID JOIN tblPayees p ON t.PayeeID = p.PayeeID "
        "JOIN tblPayments pp ON t.PaymentID = pp.PaymentID LEFT JOIN (SELECT DISTINCT AllocatedItem FROM tblTransactions "
        "WHERE AllocatedItem <> 0) t1 ON t.TransactionID = t1.AllocatedItem WHERE t.AccountID = %1 AND t.AllocatedItem = 0 "
        "ORDER BY t.[Date] DESC, t.TransactionID DESC").arg(base);
    const double shellBalances = shellMs(file.path(), file.password(), balanceSql);
    const double shellRegister = shellMs(file.path(), file.password(), registerSql);
    file.reopen();
    // The same statement straight through the SQLite API in this process
    // (every column of every row read as SQLite hands it out), warm.
    cvbench::Runs bareRegister;
    {
        // The handle is taken after reopen(), since one fetched before close() would belong to the
        // closed connection.
        sqlite3* db = cv::DataConnection().handle();
        const QByteArray sql = registerSql.toUtf8();
        for (int run = 0; run < 4; ++run) {
            QElapsedTimer b;
            b.start();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr);
            long n = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    if (sqlite3_column_type(st, i) == SQLITE_TEXT) (void)sqlite3_column_text(st, i);
                ++n;
            }
            // Finalizing in each run makes the next one prepare the statement afresh, so
            // preparation is part of every figure.
            sqlite3_finalize(st);
            bareRegister.add(b.nsecsElapsed() / 1e6);
        }
    }

    const bool balancesMet = balancesMs <= 100;
    const bool registerMet = cvbench::meets(reg.wall, 100);
    std::printf("balances of 50 accounts: %.1f ms, CPU %.1f ms (sum %.2f; sqlcipher shell, one grouped query: %.1f ms; "
                "goal 100 ms: %s)\n",
                balancesMs, balancesCpu, sum, shellBalances, balancesMet ? "met" : "MISSED");
    std::printf("register of 20000 rows: %s, CPU median %.1f ms; %ld rows; sqlcipher shell: %.1f ms; bare SQLite API "
                "in this process: %s; goal 100 ms by the median and the first run: %s\n",
                reg.wall.text().c_str(), reg.cpu.median(), rows, shellRegister, bareRegister.text().c_str(),
                registerMet ? "met" : "MISSED");
    // Only the three goals decide the exit code; the shell and bare API times are there for
    // comparison.
    return postingMet && balancesMet && registerMet ? 0 : 1;
}
