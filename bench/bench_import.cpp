// Statement import into a real encrypted data file: each file of the
// benchmark script read and applied as one unit, with and without the
// duplicate check, beside the raw insert of the same rows through the
// engine's prepared statement in the same run. Goals: 100 000 rows of each
// format within 3 s; 100 000 rows within 12 times the time of 10 000.
//
// Usage: bench_import <folder written by scripts/make_statement_files.py>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <cstdio>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "transfer/Statement.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

struct Format {
    const char* file;
    int dateOrder;
};

cv::Statement readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (path.endsWith(QLatin1String(".csv")))
        return cv::ImportCSVFile(bytes, {QStringLiteral(","), 1, QStringLiteral("DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4")});
    if (path.endsWith(QLatin1String(".qif"))) return cv::ImportQIFFile(bytes);
    return cv::ImportOFXFile(bytes);
}

// The same rows straight into tblTransactions through one prepared statement.
double rawInsert(const cv::Statement& st, int account) {
    cv::db::Connection& conn = cv::DataConnection();
    QElapsedTimer t;
    t.start();
    conn.BeginTrans();
    for (const cv::StatementTransaction& r : st.transactions)
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID, Amount, [Date], PayeeID, CategoryID, "
                                    "PaymentID, Description, Reference, TransferID, AllocatedItem) "
                                    "VALUES (?, ?, ?, 1, 1, 1, ?, ?, 0, 0)"),
                     {account, r.amount, QDate(2024, 1, 1), r.description, r.reference});
    conn.CommitTrans();
    return ms(t);
}

// One import into a fresh data file: the time, and whether it completed with
// the file's row count and sum.
struct Applied {
    double ms = 0;
    bool complete = false;
    long long rows = 0;
    double sum = 0;
};

Applied applyInto(const cv::Statement& st, int dateOrder, bool checkDuplicates) {
    cvtest::DataFileFixture file(false);
    cvtest::ScriptedMessages boxes; // duplicate questions take their default
    cv::DataConnection().Execute(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, CurrencyID, "
                                                "OpeningBalance) VALUES ('Bench', 1, 1, 0)"));
    const int account = int(file.number(QStringLiteral("SELECT Max(AccountID) FROM tblAccounts")));
    cv::clsCorvanta data;
    QElapsedTimer t;
    t.start();
    Applied a;
    a.complete = cv::applyStatement(data, st, {account, dateOrder, checkDuplicates, false}).complete;
    a.ms = ms(t);
    a.rows = qlonglong(file.number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
    a.sum = file.number(QStringLiteral("SELECT Sum(Amount) FROM tblTransactions"));
    return a;
}

// "name count sum" lines of the script's manifest.
QHash<QString, QPair<long long, double>> manifest(const QString& folder) {
    QHash<QString, QPair<long long, double>> out;
    QFile f(folder + QStringLiteral("/statements.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 3 && !line.startsWith('#')) out.insert(QString::fromLatin1(parts[0]), {parts[1].toLongLong(), parts[2].toDouble()});
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QFile::exists(folder + QStringLiteral("/statements.txt"))) {
        std::fprintf(stderr, "write the files first: scripts/make_statement_files.py %s\n", argv[1]);
        return 2;
    }
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto expected = manifest(folder);
    const Format formats[] = {{"bench-ofx1.ofx", 1}, {"bench-ofx2.ofx", 1}, {"bench.qif", 2}, {"bench.csv", 1}};
    // "ratio": the import of all rows against the import of the first tenth
    // (goal: within 12); "raw ratio": the same for the raw insert.
    std::printf("%-16s %8s %9s %10s %10s %10s %10s %7s %10s %9s  %s\n", "file", "rows", "read ms", "import ms",
                "dup ms", "raw ms", "10k ms", "ratio", "raw 10k ms", "raw ratio", "count and sum");
    for (const Format& f : formats) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(f.file);
        QElapsedTimer read;
        read.start();
        const cv::Statement st = readFile(path);
        const double readMs = ms(read);
        if (!st.ok()) {
            std::printf("%-16s does not read: %s\n", f.file, qPrintable(st.errors.first().describe()));
            continue;
        }
        // The better of two runs: the first import of the process also pays
        // for warming up the engine and the allocator.
        auto best = [&f](const cv::Statement& s, bool checkDuplicates) {
            const Applied first = applyInto(s, f.dateOrder, checkDuplicates);
            const Applied second = applyInto(s, f.dateOrder, checkDuplicates);
            return second.ms < first.ms ? second : first;
        };
        const Applied plain = best(st, false);
        const Applied dup = best(st, true);
        // The first tenth of the rows, for the growth from 10 000 to 100 000.
        cv::Statement tenth = st;
        tenth.transactions = st.transactions.mid(0, st.transactions.size() / 10);
        const Applied small = best(tenth, false);
        double raw = 0, rawSmall = 0;
        {
            cvtest::DataFileFixture rawFile(false);
            raw = rawInsert(st, 1);
        }
        {
            cvtest::DataFileFixture rawFile(false);
            rawSmall = rawInsert(tenth, 1);
        }
        const auto want = expected.value(QLatin1String(f.file));
        const bool sound = plain.complete && dup.complete && plain.rows == want.first
                           && qRound64(plain.sum * 100) == qRound64(want.second * 100);
        std::printf("%-16s %8lld %9.0f %10.0f %10.0f %10.0f %10.0f %7.1f %10.0f %9.1f  %s\n", f.file,
                    qlonglong(st.transactions.size()), readMs, plain.ms, dup.ms, raw, small.ms,
                    small.ms > 0 ? plain.ms / small.ms : 0.0, rawSmall, rawSmall > 0 ? raw / rawSmall : 0.0,
                    sound ? "ok" : "WRONG");
    }
    return 0;
}
