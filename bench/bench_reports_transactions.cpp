// Timings of the transaction reports (Account Transactions, Budget Report,
// Spending by Category, by Payee, by Payment Type) on a real encrypted data
// file of 100 000 transactions (or as many as the first argument says) in 50
// accounts of two currencies, some of them split, transfers and keywords
// among them, run as the program runs them: with the program's own options
// (read where the main window reads them; a fresh installation's defaults,
// Investment on) on the report page, each timed from the choice of the
// report to its list drawn, the first time on a freshly opened file and
// again. Each figure is printed beside two floors of the same queries taken
// in turns with it in the same run: drained through the engine's recordset, and read bare through
// the SQLite API (the first time beside the first read of a freshly opened
// file), with the median, the best and the first run of each. Goals, by the
// median and by the first run: 200 ms (2 s at 1 000 000) once the file has
// been read, and within 1.3 times the bare floor, the first open too (beside
// the first read); then the resident
// memory with Account Transactions open and the peak (300 MB at 1 000 000).
// CV_KEEP=folder keeps a copy of the filled file's folders there (data,
// config, xdg; run the program with XDG_DATA_HOME, XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS pointed at them, and CORVANTA_VOLUME_SERIAL=123456789) to
// try the report by hand on the same file; CV_FILES=folder runs on such a
// kept file in place of a fill.
// It holds itself to two cores ("--cores N": N; the goals hold on two).
// Ends with 1 when a report misses a goal or did not run with the program's
// options.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "reports/ReportGenerators.h"
#include "platform/BackgroundRelease.h"
#include "platform/HeapMemory.h"
#include "platform/ui/ListView.h"
#include "support/DataFileFixture.h"
#include "BenchDataFile.h"
#include "BenchReportPage.h"

namespace {


// 100 000 transactions over ten years in 50 accounts (odd ones in euros,
// even ones in dollars), 200 payees, 40 categories with monthly budgets,
// three payment types; every 50th row a split parent with two items, every
// 40th a transfer, every 25th tagged with a keyword.
void fill(cvtest::DataFileFixture& file, int total) {
    cv::db::Connection& conn = cv::DataConnection();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    const int month = int(file.number(QStringLiteral("SELECT PeriodID FROM tblPeriods WHERE [Period] = 'm'")));
    for (int c = 1; c <= 40; ++c)
        conn.Execute(QStringLiteral("INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type, Budget, PeriodID) "
                                    "VALUES (?, ?, ?, -1, 100, ?)"),
                     {8000 + c, QStringLiteral("Cat %1").arg((c + 1) / 2, 2, 10, QLatin1Char('0')),
                      c % 2 ? cv::db::Variant() : cv::db::Variant(QStringLiteral("Sub")), month});
    for (int p = 1; p <= 3; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayments (PaymentID, Payment) VALUES (?, ?)"),
                     {7000 + p, QStringLiteral("Pay %1").arg(p)});
    for (int p = 1; p <= 200; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (?, ?, 0)"),
                     {9000 + p, QStringLiteral("Payee %1").arg(p, 3, 10, QLatin1Char('0'))});
    for (int a = 1; a <= 50; ++a)
        conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                    "CurrencyId, CloseAccount) VALUES (?, ?, 1, 0, 100, ?, 0)"),
                     {a, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')), a % 2 ? 43 : 140});
    conn.Execute(QStringLiteral("INSERT INTO tblKeywords (KeywordID, Keyword) VALUES (1, 'tax')"));
    const QDate start(2015, 1, 1);
    for (int i = 1; i <= total; ++i) {
        const bool item = i % 50 == 1 || i % 50 == 2; // items of the parent i - (i % 50)
        const int parent = item ? i - (i % 50) : 0;
        const int transfer = i % 40 == 0 ? i - 1 : (i % 40 == 39 ? i + 1 : 0);
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, "
                                    "PaymentID, PayeeID, AllocatedItem, Amount, Description, [Date], BankChk, BankRec, "
                                    "BankSch, Action) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                     {i, 1 + i % 50, transfer, 8001 + i % 40, 7001 + i % 3, 9001 + (i * 7) % 200, parent > 0 ? parent : 0,
                      double((i % 200) - 100.25), QStringLiteral("row %1").arg(i), start.addDays(i % 3400),
                      i % 3 ? 1 : 0, i % 6 ? 0 : 1});
        if (i % 25 == 0)
            conn.Execute(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) VALUES (1, ?)"), {i});
    }
    conn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);
    QElapsedTimer filling;
    filling.start();
    // The first argument: the number of transactions (100 000 unless told).
    const int total = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    bool million = total >= 1000000;
    // CV_FILES=folder: the data file a run with CV_KEEP=folder kept, in
    // place of a fill (the same rows; the fill of a million takes minutes).
    const QString kept = qEnvironmentVariable("CV_FILES") + QStringLiteral("/data/Corvanta/Corvanta.dat");
    if (qEnvironmentVariableIsSet("CV_FILES")) {
        file.close();
        if (!QFile::remove(file.path()) || !QFile::copy(kept, file.path())) {
            std::printf("cannot use the kept file %s\n", qPrintable(kept));
            return 2;
        }
        file.reopen();
        const int rows = int(file.number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
        std::printf("the kept file %s: %d transactions\n", qPrintable(kept), rows);
        million = rows >= 1000000;
    } else {
        fill(file, total);
        std::printf("filled %d transactions in %lld ms\n", total, static_cast<long long>(filling.elapsed()));
    }
    file.close();
    if (qEnvironmentVariableIsSet("CV_KEEP")) {
        const QString to = qEnvironmentVariable("CV_KEEP");
        const int copied = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), file.env().dataHome(),
                                                                    file.env().configHome(), file.env().configDirs(), to});
        std::printf("the filled file's folders copied to %s: %s\n", qPrintable(to), copied == 0 ? "done" : "FAILED");
    }
    // Each report to the filled list: 200 ms at 100 000 rows, 2 s at 1 000 000.
    const double goal = million ? 2000 : 200;
    // Opened again, as the program opens it: the memory the fill held is
    // not counted.
    file.reopen();
    cv::returnFreeMemory();
    cvbench::resetPeakResident();
    cv::registerReportGenerators();
    const cvbench::ProgramOptions options = cvbench::applyProgramOptions();
    std::printf("options: %s (the program's own, read where it reads them)\n", qPrintable(options.summary));
    cvbench::ReportPageBench page(options);
    auto reopen = [&file] { file.reopen(); };

    struct Case { int number; const char* name; };
    const Case cases[] = {{3, "Account Transactions"}, {4, "Budget Report"}, {5, "Spending by Category"},
                          {7, "Spending by Payee"}, {9, "Spending by Payment Type"}};
    bool met = true;
    double openMb = 0, cacheMb = 0, openPeakMb = 0;
    // CV_RUNS=n: n runs (5 unless told) of each figure, once the file has
    // been read and on a file opened afresh; the goals are judged on their
    // median and on the first run.
    const int runs = std::max(5, qEnvironmentVariableIntValue("CV_RUNS"));
    const int firstRuns = runs;
    for (const Case& c : cases) {
        // CV_ONLY=n: report n alone.
        if (qEnvironmentVariableIsSet("CV_ONLY") && qEnvironmentVariableIntValue("CV_ONLY") != c.number) continue;
        // The memory with the report open, from the file opened afresh
        // (before any of its SQL runs alone).
        if (c.number == 3) {
            reopen();
            cv::returnFreeMemory();
            cvbench::resetPeakResident();
            page.showReportList();
            page.open(c.number);
            openMb = cvbench::residentMb();
            cacheMb = cvbench::engineMemoryMb();
            openPeakMb = cvbench::peakResidentMb();
        }
        // CV_PLAN=1 prints each query with its time, rows and plan.
        const bool plans = qEnvironmentVariableIsSet("CV_PLAN");
        const cvbench::ReportPageBench::Timing t =
            page.time(c.number, firstRuns, runs, reopen, [](const QStringList& q) { return q; });
        if (plans) cvbench::printPlans(t.queries);
        met = t.met(goal) && met;
        t.print(QString::fromLatin1(c.name), page.lvReportSelect->count(), goal);
    }
    bool memoryMet = true;
    if (openMb > 0) {
        memoryMet = !million || openMb < 300;
        std::printf("resident memory with Account Transactions open: %.0f MB (the data file's page cache %.0f MB of it)%s\n",
                    openMb, cacheMb, million ? (memoryMet ? ", goal 300 MB: ok" : ", goal 300 MB: MISSED") : "");
    }
    if (openPeakMb > 0)
        std::printf("peak resident memory from the open data file to Account Transactions open: %.0f MB\n", openPeakMb);
    std::printf("peak resident memory of the bench (every report run, the SQL alone beside each): %.0f MB\n",
                cvbench::peakResidentMb());
    met = met && memoryMet;
    std::printf("goals (%.0f ms, 1.3 x the bare read, the first open 1.3 x the first bare read; by the median and "
                "the first run): %s\n",
                goal, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
