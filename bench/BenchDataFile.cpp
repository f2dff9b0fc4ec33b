/*
 * Measures how long the data file's queries take, fixes the conditions they are timed under, and
 * writes test rows. Queries go two ways over the one connection that cv::DataConnection() gives:
 * through a Recordset, or straight through the SQLite API on the same handle, so that the
 * difference is the cost of the recordset layer. Cores, platform, locale and clock have to be
 * settled by building a BenchApp before anything is timed. The insert functions use that same
 * connection and open no transaction themselves.
 */
#include "BenchDataFile.h"

#include <sched.h>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/HeapMemory.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/db/EngineImpl.h"
#include "common/ModCorvanta.h"
#include "shell/ShellSettings.h"
#include "support/DataFileFixture.h"

namespace cvbench {

long drain(const QString& sql) { return drain(cv::db::Recordset::open(sql, cv::DataConnection())); }

long drain(const cv::db::RecordsetPtr& rs) {
    // Starts at the recordset's current row and leaves it at the end, so a second drain of the
    // same recordset counts 0. The values are thrown away, but fetching them is the work being
    // timed.
    long n = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

long bareRead(const QString& sql) {
    cv::db::Connection& conn = cv::DataConnection();
    // Kept in a variable because constData() points into it: the bytes are needed by the prepare
    // and again by both error messages.
    const QByteArray text = conn.impl()->translate(sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn.handle(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        std::printf("bare read: cannot prepare %s: %s\n", text.constData(), sqlite3_errmsg(conn.handle()));
        sqlite3_finalize(st);
        std::exit(2);
    }
    const int columns = sqlite3_column_count(st);
    long rows = 0;
    // Summed so that no read can be left out by the compiler.
    double numbers = 0;
    size_t bytes = 0;
    int rc;
    // rc outlives the loop, since a step that fails ends it just as the last row does. Only
    // SQLITE_DONE means that all rows were read; anything else stops the benchmark rather than
    // give a time for half a query.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: numbers += double(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: numbers += sqlite3_column_double(st, i); break;
            case SQLITE_NULL: break;
            default:
                bytes += size_t(sqlite3_column_bytes(st, i)) + (sqlite3_column_text(st, i) ? 1 : 0);
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        std::printf("bare read: %s failed: %s\n", text.constData(), sqlite3_errmsg(conn.handle()));
        std::exit(2);
    }
    // A write to a volatile must really happen, so the sums, and with them the reads, have to be
    // worked out.
    static volatile double sink = 0;
    sink = sink + numbers + double(bytes);
    return rows;
}

Floors warmFloors(const QStringList& queries, int runs) {
    Floors f;
    // Each run adds one figure to either side, the total over all the queries. The recordset goes
    // first in each turn, so the bare read finds the pages it has just used.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        for (const QString& sql : queries) drain(sql);
        f.drain.add(ms(t));
        t.restart();
        for (const QString& sql : queries) bareRead(sql);
        f.bare.add(ms(t));
    }
    return f;
}

ProgramOptions applyProgramOptions() {
    cv::shell::MainWindowSettings s = cv::shell::MainWindowSettings::read();
    // Has to come before the summary below, which reads the cv::mod variables and not s.
    s.applyOptionVariables();
    ProgramOptions o;
    o.ticks = cv::ViewTicksFromCode(cv::shell::SettingNumber(s.View));
    s.registerDates(cv::today(), &o.start, &o.end);
    o.reportDates = s.SetReportDate == QLatin1String("1");
    auto on = [](bool v) { return v ? "on" : "off"; };
    o.summary = QStringLiteral("Investment %1, Closed %2, View %3%4%5, report dates %6")
                    .arg(QLatin1String(on(cv::mod::IncludeInvestments)), QLatin1String(on(cv::mod::ShowClosedAccounts)),
                         QLatin1String(o.ticks.uncleared ? "U" : ""), QLatin1String(o.ticks.cleared ? "C" : ""),
                         QLatin1String(o.ticks.reconciled ? "R" : ""), QLatin1String(on(o.reportDates)));
    return o;
}

void printPlans(const QStringList& queries) {
    for (const QString& sql : queries) {
        QElapsedTimer one;
        one.start();
        const long rows = drain(sql);
        std::printf("-- %.1f ms, %ld rows: %s\n", ms(one), rows, qPrintable(sql));
        // The query has been run and timed by now, so asking for the plan does not count in its
        // time. SQLite puts the readable step in the last column of each plan row.
        for (auto rs = cv::db::Recordset::open(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, cv::DataConnection());
             !rs->Eof(); rs->MoveNext())
            std::printf("   %s\n", qPrintable(rs->Fields(rs->FieldCount() - 1).Value().toString()));
    }
}

int takeCoresOption(int& argc, char** argv) {
    int wanted = 2;
    for (int i = 1; i < argc; ++i) {
        // A --cores with no value after it is left among the arguments, and the default of two
        // holds.
        if (std::strcmp(argv[i], "--cores") != 0 || i + 1 >= argc) continue;
        wanted = std::atoi(argv[i + 1]);
        // Moves the rest down by two, the closing null included: from {bench, --cores, 4, x} with
        // argc 4, x goes to argv[1], null to argv[2], and argc becomes 2.
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2]; // argv[argc] stays null
        argc -= 2;
        break;
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    // Zero, a negative number, or as many cores as are allowed already leaves the mask alone.
    if (wanted > 0 && wanted < CPU_COUNT(&allowed)) {
        cpu_set_t first;
        CPU_ZERO(&first);
        int taken = 0;
        // Picks among the allowed cores, not from core 0: with 4 to 7 allowed and two wanted it
        // takes 4 and 5.
        for (int c = 0; c < CPU_SETSIZE && taken < wanted; ++c)
            if (CPU_ISSET(c, &allowed)) {
                CPU_SET(c, &first);
                ++taken;
            }
        // If the system refuses, allowed keeps the old mask, so the count returned is still the
        // true one.
        if (sched_setaffinity(0, sizeof first, &first) == 0) allowed = first;
    }
    return CPU_COUNT(&allowed);
}

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // statm counts in pages, total size first and resident second: 25600 pages of 4096 bytes
        // make 100 MB. A failed read gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMb() {
    // VmHWM, which resetPeakResident starts again; the process's own peak
    // where the system does not say.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // -1 means not found yet, which keeps the loop going past lines that do not match.
        long kb = -1;
        while (kb < 0 && std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1) kb = -1;
        std::fclose(f);
        if (kb >= 0) return double(kb) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void resetPeakResident() {
    // Where this file cannot be opened, the peak is not started again and later figures still
    // include what came before.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// SQLite counts this for the whole process, over all its open connections.
double engineMemoryMb() { return double(sqlite3_memory_used()) / (1024.0 * 1024.0); }

int& BenchApp::offscreen(int& argc, char** argv) {
    // Threads started later inherit the mask of the thread that creates them, so this has to
    // precede the QApplication too.
    const int cores = takeCoresOption(argc, argv);
    std::printf("on %d core%s (--cores N to change)\n", cores, cores == 1 ? "" : "s");
    // Before the QApplication exists: the platform is chosen when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Returns the caller's own argc, not a copy: QApplication keeps a reference to it, which must
    // stay valid as long as the application lives.
    return argc;
}

BenchApp::BenchApp(int& argc, char** argv, const QDateTime& now) : m_app(offscreen(argc, argv), argv) {
    cv::returnLargeBlocksWhenFreed(); // as the program does
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    if (now.isValid()) cv::setFixedNow(now);
}

// Call it while the seed rows are still there: fillReportLedger does so before it empties
// tblCategory.
SeedIds seedIds(cvtest::DataFileFixture& file) {
    SeedIds ids;
    ids.currency = int(file.number(QStringLiteral("SELECT Min(CurrencyID) FROM tblCurrency")));
    ids.category = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
    ids.payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    return ids;
}

void insertPayee(int payeeId, const QString& payee, const QString& description) {
    cv::DataConnection().Execute(
        QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Description, Investment) VALUES (?, ?, ?, 0)"),
        {payeeId, payee, description.isEmpty() ? cv::db::Variant::null() : cv::db::Variant(description)});
}

void insertAccount(int accountId, const QString& account, int accountTypeId, int currencyId) {
    cv::DataConnection().Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, "
                                                "OpeningBalance, CurrencyId, CloseAccount) VALUES (?, ?, ?, 0, 100, ?, 0)"),
                                 {accountId, account, accountTypeId, currencyId});
}

// TransferID, BankSch and Action are fixed at 0 in the statement; fillReportLedger sets transfers
// and investment actions with an UPDATE afterwards. The twelve bound values match the question
// marks by position, so a change to the column list must be made in both.
void insertTransaction(const BenchRow& r) {
    cv::DataConnection().Execute(
        QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                       "AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, Action) "
                       "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
        {r.id, r.account, r.category, r.payment, r.payee, r.allocatedItem, r.amount,
         r.reference.isEmpty() ? cv::db::Variant::null() : cv::db::Variant(r.reference), r.description, r.date,
         r.bankChk ? 1 : 0, r.bankRec ? 1 : 0});
}

} // namespace cvbench
