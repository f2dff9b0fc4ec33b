// Data file engine: bulk insert of transaction rows in one transaction and
// the sum by account, on a real encrypted file; reading one account's rows
// through a recordset beside the same query read through the bare SQLite API
// (goal: within 1.5 times); and a large result, every row of a table of
// 100 000 rows (or as many as the first argument says) read through a
// recordset beside the bare read of the same query (goal: within 1.5
// times at each size). Given 1 000 000 rows or
// more, the large result is read at 100 000 rows too and its growth checked
// (goal: within 11 times for ten times the rows, and in proportion for
// more). Each figure is printed with the median, best and first of its runs
// and judged on the median and on the first run. Ends with 1 when a reading
// misses its goal.
#include "BenchRuns.h"
#include "platform/HeapMemory.h"
#include "platform/db/Ado.h"
#include "platform/db/FieldReads.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace cv::db;

using cvbench::cpuMs;

namespace {

// Resident memory of the process now, in MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// A large result read through a recordset (every field of every row looked
// at once, as a listing does) and the same query stepped through the bare
// SQLite API, each value read by its type; `runs` of each, in turns.
struct LargeRead {
    cvbench::Runs recordset;
    cvbench::Runs bare;
    long rows = 0;
    double openMb = 0; // resident memory with the recordset open, beyond before
};

LargeRead readLarge(Connection& c, const QString& sql, int runs) {
    LargeRead r;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer each;
        each.start();
        const double before = residentMb();
        {
            Recordset rs;
            rs.Open(sql, c, adOpenStatic, adLockReadOnly);
            const int fields = rs.FieldCount();
            long values = 0, rows = 0;
            for (; !rs.Eof(); rs.MoveNext(), ++rows)
                for (int f = 0; f < fields; ++f) values += cv::db::fieldIsNull(rs, f) ? 0 : 1;
            r.rows = rows;
            r.openMb = std::max(r.openMb, residentMb() - before);
            (void)values;
        }
        r.recordset.add(each.nsecsElapsed() / 1e6);

        each.restart();
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(c.handle(), text.constData(), -1, &st, nullptr);
        const int cols = sqlite3_column_count(st);
        double sum = 0;
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < cols; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
                case SQLITE_NULL: break;
                default: bytes += size_t(sqlite3_column_bytes(st, i)) + (sqlite3_column_text(st, i) ? 1 : 0);
                }
            }
        sqlite3_finalize(st);
        static volatile double sink = 0;
        sink = sink + sum + double(bytes);
        r.bare.add(each.nsecsElapsed() / 1e6);
    }
    return r;
}

// Prints the read beside the bare one; false when the recordset is not
// within 1.5 times the bare read by the median and the first run.
bool printLarge(const LargeRead& r, QTextStream& out) {
    const cvbench::Ratio toBare = cvbench::ratio(r.recordset, r.bare);
    const bool met = cvbench::within(r.recordset, r.bare, 1.5);
    out << "large result, " << r.rows << " rows, 11 fields: recordset " << r.recordset.text().c_str() << " ("
        << r.openMb << " MB held), bare read " << r.bare.text().c_str() << ", ratio " << toBare.median
        << " (first run " << toBare.first << ") (goal: within 1.5 by the median and the first run: "
        << (met ? "met" : "MISSED") << ")\n";
    return met;
}

// Rows `from` + 1 to `to` of the large table, through the bare API in one
// transaction: texts, numbers, dates and Nulls as a ledger holds them.
void fillLarge(Connection& c, int from, int to) {
    c.BeginTrans();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.handle(), "INSERT INTO tblLarge (TransactionID,AccountID,CategoryID,PaymentID,PayeeID,Amount,"
                                   "Reference,Description,Date,BankChk,Shares) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    const QDate start(2000, 1, 1);
    char text[48], date[16];
    for (int i = from + 1; i <= to; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, 1 + i % 50);
        sqlite3_bind_int(st, 3, 3 + i % 40);
        sqlite3_bind_int(st, 4, 1 + i % 3);
        sqlite3_bind_int(st, 5, 1 + i % 300);
        sqlite3_bind_double(st, 6, double(i % 2000) / 4.0 - 250);
        if (i % 4 == 0) sqlite3_bind_null(st, 7);
        else sqlite3_bind_int(st, 7, i);
        std::snprintf(text, sizeof text, "payment %d for the month", i);
        sqlite3_bind_text(st, 8, text, -1, SQLITE_TRANSIENT);
        const QDate d = start.addDays(i % 9000);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        sqlite3_bind_text(st, 9, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 10, i % 3 == 0 ? 1 : 0);
        if (i % 10 == 0) sqlite3_bind_double(st, 11, double(i % 7) + 0.5);
        else sqlite3_bind_null(st, 11);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    c.CommitTrans();
}

// 6. A large result: every row of a table, in key order (the engine walks
// the table itself, no sort), through a recordset and bare. Read at
// `rows` rows first when the table is to grow to a million or more, for
// the growth. False when a read or the growth misses its goal.
bool largeResults(Connection& c, int largeRows, int rows, QTextStream& out) {
    c.Execute(QStringLiteral(
        "CREATE TABLE tblLarge (TransactionID INT NOT NULL,AccountID INT NOT NULL,CategoryID INT NOT NULL,PaymentID INT,"
        "PayeeID INT,[Amount] DOUBLE,[Reference] TEXT(50),Description TEXT(255),[Date] DATETIME NOT NULL,BankChk INT "
        "DEFAULT 0,Shares DOUBLE,CONSTRAINT PK_Large PRIMARY KEY(TransactionID));"));
    const QString largeSql = QStringLiteral("Select * from tblLarge Order by TransactionID");
    const bool growth = largeRows >= 1000000;
    LargeRead small;
    bool smallMet = true;
    int filled = 0;
    if (growth) {
        fillLarge(c, 0, rows);
        filled = rows;
        small = readLarge(c, largeSql, 3);
        smallMet = printLarge(small, out);
        out.flush();
    }
    fillLarge(c, filled, largeRows);
    const LargeRead large = readLarge(c, largeSql, 3);
    const bool largeMet = printLarge(large, out);
    bool growthMet = true;
    if (growth) {
        const double scale = double(largeRows) / rows;
        // The growth of the medians, and of the first runs.
        const cvbench::Ratio recordsetGrowth = cvbench::ratio(large.recordset, small.recordset);
        const cvbench::Ratio bareGrowth = cvbench::ratio(large.bare, small.bare);
        growthMet = recordsetGrowth.median <= 1.1 * scale && recordsetGrowth.first <= 1.1 * scale;
        out << "growth from " << rows << " to " << largeRows << " rows: recordset x" << recordsetGrowth.median
            << " (first run x" << recordsetGrowth.first << "), bare read x" << bareGrowth.median << " (first run x"
            << bareGrowth.first << "), memory x" << (small.openMb > 0 ? large.openMb / small.openMb : 0.0)
            << " (goal: recordset x" << 1.1 * scale << ": " << (growthMet ? "met" : "MISSED") << ")\n";
    }
    return growthMet && smallMet && largeMet;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cv::returnLargeBlocksWhenFreed(); // as the program does
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/bench.dat");
    const int rows = 100000;
    // The first argument: the rows of the large result (100 000 unless told).
    const int largeRows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : rows;
    const int accounts = 20;

    QElapsedTimer t;
    t.start();
    Catalog().Create(connectionString(file, QStringLiteral("123456789")));
    Connection c;
    c.Open(connectionString(file, QStringLiteral("123456789")));
    out << "create and open (key derivation included): " << t.elapsed() << " ms\n";
    // CV_LARGE_ONLY=1: the large result alone.
    if (qEnvironmentVariableIsSet("CV_LARGE_ONLY")) {
        const bool met = largeResults(c, largeRows, rows, out);
        c.Close();
        return met ? 0 : 1;
    }
    c.Execute(QStringLiteral(
        "CREATE TABLE tblTransactions (TransactionID Counter,AccountID INT NOT NULL,TransferID INT DEFAULT 0,"
        "CategoryID INT NOT NULL,PaymentID INT NOT NULL,PayeeID INT NOT NULL,AllocatedItem INT DEFAULT 0,[Amount] DOUBLE,"
        "[Reference] TEXT(50),Description TEXT(255),[Date] DATETIME NOT NULL,BankChk INT DEFAULT 0,BankRec INT DEFAULT 0,"
        "BankSch INT DEFAULT 0,[ScheduleDate] DATETIME,[Action] INT DEFAULT 0,Dividend DOUBLE,Shares DOUBLE,[Price] DOUBLE,"
        "Commission DOUBLE,CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));"));
    c.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON tblTransactions (AllocatedItem)"));

    // 1. Bound parameters: one prepared statement for every row.
    t.restart();
    double cpu0 = cpuMs();
    c.BeginTrans();
    const QString insert = QStringLiteral(
        "INSERT INTO tblTransactions (AccountID,CategoryID,PaymentID,PayeeID,[Amount],Description,[Date],BankChk) "
        "VALUES (?,?,?,?,?,?,?,?)");
    const QDate start(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        c.Execute(insert, {Variant(i % accounts + 1), Variant(3 + i % 40), Variant(1), Variant(1 + i % 300),
                           Variant((i % 2 ? -1.0 : 1.0) * (i % 1000) / 4.0), Variant(QStringLiteral("row %1").arg(i)),
                           Variant(start.addDays(i % 1500)), Variant(i % 3 == 0 ? 1 : 0)});
    }
    const qint64 beforeCommit = t.elapsed();
    c.CommitTrans();
    const qint64 boundMs = t.elapsed();
    out << "insert " << rows << " rows, bound parameters, one transaction: " << boundMs << " ms (commit "
        << boundMs - beforeCommit << " ms), CPU " << cpuMs() - cpu0 << " ms\n";

    // 1a. The sum by account over those rows.
    auto sumByAccount = [&](const char* what) {
        t.restart();
        const double c0 = cpuMs();
        Recordset rs;
        rs.Open(QStringLiteral("Select AccountID, Sum(Amount) as Total, Count(*) as N From tblTransactions "
                               "Where AllocatedItem = 0 Group By AccountID Order By AccountID"),
                c, adOpenStatic, adLockReadOnly);
        double total = 0;
        long n = 0;
        while (!rs.Eof()) {
            total += rs("Total").toDouble();
            n += rs("N").toInt();
            rs.MoveNext();
        }
        out << "sum by account over " << n << " rows " << what << " (" << rs.RecordCount() << " accounts, total " << total
            << "): " << t.elapsed() << " ms, CPU " << cpuMs() - c0 << " ms\n";
    };
    sumByAccount("(goal: well under 1 s for 100000)");

    // 1b. The same rows straight through the SQLite API, for comparison.
    {
        t.restart();
        cpu0 = cpuMs();
        c.BeginTrans();
        sqlite3* db = c.handle();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tblTransactions (AccountID,CategoryID,PaymentID,PayeeID,Amount,Description,Date,BankChk) "
                               "VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int(st, 1, i % accounts + 1);
            sqlite3_bind_int(st, 2, 3 + i % 40);
            sqlite3_bind_int(st, 3, 1);
            sqlite3_bind_int(st, 4, 1 + i % 300);
            sqlite3_bind_double(st, 5, (i % 2 ? -1.0 : 1.0) * (i % 1000) / 4.0);
            const QByteArray d = QStringLiteral("row %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 6, d.constData(), d.size(), SQLITE_TRANSIENT);
            const QByteArray date = start.addDays(i % 1500).toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(st, 7, date.constData(), date.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 8, i % 3 == 0 ? 1 : 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        c.CommitTrans();
        out << "  (the same " << rows << " rows through the bare SQLite API: " << t.elapsed() << " ms, CPU "
            << cpuMs() - cpu0 << " ms)\n";
    }

    // 1c. What SQLite itself needs for the rows: the same inserts through the
    // bare API into an empty table without any index, then with the
    // engine's (account, date) look-up index that registers and balances use.
    for (const bool indexed : {false, true}) {
        sqlite3* db = c.handle();
        sqlite3_exec(db, "DROP TABLE IF EXISTS benchPlain; CREATE TABLE benchPlain (TransactionID INTEGER PRIMARY KEY "
                         "AUTOINCREMENT, AccountID INT, CategoryID INT, PaymentID INT, PayeeID INT, AllocatedItem INT DEFAULT 0, "
                         "Amount DOUBLE, Description TEXT, Date DATETIME, BankChk INT)",
                     nullptr, nullptr, nullptr);
        if (indexed)
            sqlite3_exec(db, "CREATE INDEX benchPlainIx ON benchPlain (AccountID, Date, AllocatedItem, CategoryID, Amount)",
                         nullptr, nullptr, nullptr);
        t.restart();
        cpu0 = cpuMs();
        c.BeginTrans();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO benchPlain (AccountID,CategoryID,PaymentID,PayeeID,Amount,Description,Date,BankChk) "
                               "VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        char text[32], date[16];
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int(st, 1, i % accounts + 1);
            sqlite3_bind_int(st, 2, 3 + i % 40);
            sqlite3_bind_int(st, 3, 1);
            sqlite3_bind_int(st, 4, 1 + i % 300);
            sqlite3_bind_double(st, 5, (i % 2 ? -1.0 : 1.0) * (i % 1000) / 4.0);
            std::snprintf(text, sizeof text, "row %d", i);
            sqlite3_bind_text(st, 6, text, -1, SQLITE_TRANSIENT);
            const QDate d = start.addDays(i % 1500);
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            sqlite3_bind_text(st, 7, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 8, i % 3 == 0 ? 1 : 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        c.CommitTrans();
        out << "  (bare SQLite API, " << rows << " rows into an empty table "
            << (indexed ? "with the engine's look-up index" : "without indexes") << ": " << t.elapsed() << " ms, CPU "
            << cpuMs() - cpu0 << " ms)\n";
        sqlite3_exec(db, "DROP TABLE benchPlain", nullptr, nullptr, nullptr);
    }

    // 2. Jet literal SQL, each statement text different (translated and prepared each time).
    t.restart();
    cpu0 = cpuMs();
    c.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        const QDate d = start.addDays(i % 1500);
        c.Execute(QStringLiteral("Insert INTO tblTransactions (AccountID,CategoryID,PaymentID,PayeeID,[Amount],Description,[Date],BankChk) "
                                 "VALUES (%1,%2,1,%3,%4,'row %5',#%6/%7/%8#,0)")
                      .arg(i % accounts + 1).arg(3 + i % 40).arg(1 + i % 300)
                      .arg(QString::number((i % 2 ? -1.0 : 1.0) * (i % 1000) / 4.0, 'g', 15))
                      .arg(i).arg(d.month()).arg(d.day()).arg(d.year()));
    }
    c.CommitTrans();
    out << "insert " << rows << " rows, Jet literal statements, one transaction: " << t.elapsed() << " ms, CPU "
        << cpuMs() - cpu0 << " ms\n";

    // 3. Sum by account over all rows.
    sumByAccount("(all three inserts)");

    // 4. Reading a register: every row of one account with its fields, as
    // a recordset (which reads every value when it opens; then each row is
    // walked and each field looked at once), and
    // the same query stepped through the bare SQLite API, each value read
    // by its type. The best of five runs of each.
    const QString registerSql =
        QStringLiteral("Select * from tblTransactions Where AccountID = 1 AND AllocatedItem = 0 Order by [Date], TransactionID");
    cvbench::Runs engineMs, engineCpu, bareMs, bareCpu;
    long engineRows = 0, bareRows = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer each;
        each.start();
        double c0 = cpuMs();
        {
            Recordset reg;
            reg.Open(registerSql, c, adOpenStatic, adLockReadOnly);
            engineRows = 0;
            const int fields = reg.FieldCount();
            long values = 0;
            for (; !reg.Eof(); reg.MoveNext(), ++engineRows)
                for (int f = 0; f < fields; ++f) values += cv::db::fieldIsNull(reg, f) ? 0 : 1;
            reg.Close();
            (void)values;
        }
        engineMs.add(each.nsecsElapsed() / 1e6);
        engineCpu.add(cpuMs() - c0);

        each.restart();
        c0 = cpuMs();
        {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = registerSql.toUtf8();
            sqlite3_prepare_v2(c.handle(), sql.constData(), -1, &st, nullptr);
            const int cols = sqlite3_column_count(st);
            bareRows = 0;
            double sum = 0;
            size_t bytes = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++bareRows;
                for (int i = 0; i < cols; ++i) {
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, i)); break;
                    case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
                    case SQLITE_NULL: break;
                    default:
                        bytes += size_t(sqlite3_column_bytes(st, i)) + (sqlite3_column_text(st, i) ? 1 : 0);
                    }
                }
            }
            sqlite3_finalize(st);
            (void)sum;
            (void)bytes;
        }
        bareMs.add(each.nsecsElapsed() / 1e6);
        bareCpu.add(cpuMs() - c0);
    }
    const cvbench::Ratio readRatio = cvbench::ratio(engineMs, bareMs);
    const bool readMet = cvbench::within(engineMs, bareMs, 1.5);
    out << "read one account's register through a recordset (" << engineRows << " rows, all fields): "
        << engineMs.text().c_str() << ", CPU median " << engineCpu.median() << " ms; the same query through the bare "
        << "SQLite API (" << bareRows << " rows): " << bareMs.text().c_str() << ", CPU median " << bareCpu.median()
        << " ms; ratio " << readRatio.median << " (first run " << readRatio.first
        << ") (goal: within 1.5 by the median and the first run: " << (readMet ? "met" : "MISSED") << ")\n";

    // 5. Row writes through a recordset (AddNew/Update with the counter read back).
    t.restart();
    c.BeginTrans();
    Recordset w;
    w.Open(QStringLiteral("tblTransactions"), c, adOpenKeyset, adLockOptimistic);
    out << "  (open bare table as keyset: " << t.elapsed() << " ms)\n";
    t.restart();
    const int writes = 10000;
    for (int i = 0; i < writes; ++i) {
        w.AddNew();
        w.Fields(QStringLiteral("AccountID")) = Variant(1);
        w.Fields(QStringLiteral("CategoryID")) = Variant(3);
        w.Fields(QStringLiteral("PaymentID")) = Variant(1);
        w.Fields(QStringLiteral("PayeeID")) = Variant(1);
        w.Fields(QStringLiteral("Amount")) = Variant(-1.5);
        w.Fields(QStringLiteral("Date")) = Variant(start);
        w.Update();
    }
    c.CommitTrans();
    out << "AddNew/Update " << writes << " rows, one transaction: " << t.elapsed() << " ms\n";

    const bool growthMet = largeResults(c, largeRows, rows, out);
    c.Close();
    return readMet && growthMet ? 0 : 1;
}
