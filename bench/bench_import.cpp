// Statement import into a real encrypted data file: each file of the
// benchmark script read and applied as one unit, with and without the
// duplicate check, beside the raw insert of the same rows through the
// engine's prepared statement in the same run; at each size given (a folder
// per size). Goals: 100 000 rows of each format, read included, within 3 s;
// read and import growing with the file (10 times the rows within 11 times
// the time), printed beside the raw insert's growth. Each timed step starts
// from memory given back to the system, as a single import in the program
// does.
//
// Usage: bench_import <folder> [<folder of a larger size> ...]
//        (each written by scripts/make_statement_files.py <folder> <rows>)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchRuns.h"
#include "common/ModCorvanta.h"
#include "platform/HeapMemory.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "transfer/Statement.h"
#include "transfer/StatementKinds.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// 100 000 rows of any format read and imported within 3 s.
constexpr qsizetype GoalRows = 100000;
constexpr double GoalMs = 3000;

struct Format {
    const char* file;
    int dateOrder;
};

cv::Statement readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return cv::readStatement(cv::statementKindOf(path), bytes,
                             {QStringLiteral(","), 1, QStringLiteral("DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4")});
}

// The same rows straight into tblTransactions through one prepared
// statement, with the same spread of keys the import writes: each row's own
// date and one payee id per payee name (not one fixed key, which the
// engine's indexes take far more cheaply than real rows).
double rawInsert(const cv::Statement& st, int account) {
    cv::db::Connection& conn = cv::DataConnection();
    QHash<QString, int> payees;
    std::vector<QDate> dates;
    dates.reserve(size_t(st.transactions.size()));
    for (const cv::StatementTransaction& r : st.transactions) {
        payees.insert(r.payee, int(payees.size()) + 1);
        QDate d = QDate::fromString(r.date.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid()) d = cv::parseShortDate(r.date);
        // A date the regional reader does not take still gets a day of its own.
        if (!d.isValid()) d = QDate(2000, 1, 1).addDays(qHash(r.date) % 9000);
        dates.push_back(d);
    }
    // From memory given back, as a single import starts (warm pages would
    // measure the allocator, not the import).
    cv::returnFreeMemory();
    QElapsedTimer t;
    t.start();
    conn.BeginTrans();
    size_t i = 0;
    for (const cv::StatementTransaction& r : st.transactions)
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID, Amount, [Date], PayeeID, CategoryID, "
                                    "PaymentID, Description, Reference, TransferID, AllocatedItem) "
                                    "VALUES (?, ?, ?, ?, 1, 1, ?, ?, 0, 0)"),
                     {account, r.amount, dates[i++], payees.value(r.payee), r.description, r.reference});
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
    cv::returnFreeMemory();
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
        std::fprintf(stderr, "usage: bench_import <folder> [<folder> ...]\n");
        return 2;
    }
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const Format formats[] = {{"bench-ofx1.ofx", 1}, {"bench-ofx2.ofx", 1}, {"bench.qif", 2}, {"bench.csv", 1}};
    struct Figures {
        long long rows = 0;
        double read = 0, import = 0, raw = 0;
    };
    QHash<QString, QList<Figures>> growth;
    bool allSound = true;
    std::printf("goal: %lld rows read and imported within %.0f ms, by the median of three runs and by the first;\n"
                "the program ends with 1 when a file is over it or its count or sum is wrong; the table gives medians\n\n",
                static_cast<long long>(GoalRows), GoalMs);
    std::printf("%-16s %8s %9s %10s %12s %10s %10s  %s\n", "file", "rows", "read ms", "import ms", "read+imp ms",
                "dup ms", "raw ms", "count and sum");
    for (int arg = 1; arg < argc; ++arg) {
        const QString folder = QString::fromLocal8Bit(argv[arg]);
        if (!QFile::exists(folder + QStringLiteral("/statements.txt"))) {
            std::fprintf(stderr, "write the files first: scripts/make_statement_files.py %s\n", argv[arg]);
            return 2;
        }
        const auto expected = manifest(folder);
        for (const Format& f : formats) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(f.file);
            // Every figure is the median of three runs, at every size, and
            // the goal holds for the first run too (the first import of the
            // process also pays for warming up the engine).
            cvbench::Runs read;
            cv::Statement st;
            for (int run = 0; run < 3; ++run) {
                st = cv::Statement();
                cv::returnFreeMemory();
                QElapsedTimer t;
                t.start();
                st = readFile(path);
                read.add(ms(t));
            }
            if (!st.ok()) {
                std::printf("%-16s does not read: %s\n", f.file, qPrintable(st.errors.first().describe()));
                allSound = false;
                continue;
            }
            cvbench::Runs import, both;
            Applied plain;
            for (int run = 0; run < 3; ++run) {
                plain = applyInto(st, f.dateOrder, false);
                import.add(plain.ms);
                both.add(read.values()[size_t(run)] + plain.ms);
            }
            const Applied dup = applyInto(st, f.dateOrder, true);
            cvbench::Runs raw;
            for (int run = 0; run < 3; ++run) {
                cvtest::DataFileFixture rawFile(false);
                raw.add(rawInsert(st, 1));
            }
            const auto want = expected.value(QLatin1String(f.file));
            const bool sound = plain.complete && dup.complete && plain.rows == want.first
                               && qRound64(plain.sum * 100) == qRound64(want.second * 100);
            // The time goal holds for files of up to 100 000 rows.
            const bool inTime = st.transactions.size() > GoalRows || cvbench::meets(both, GoalMs);
            allSound = allSound && sound && inTime;
            std::printf("%-16s %8lld %9.0f %10.0f %12.0f %10.0f %10.0f  %s%s\n", f.file,
                        qlonglong(st.transactions.size()), read.median(), import.median(), both.median(), dup.ms,
                        raw.median(), sound ? "ok" : "WRONG", inTime ? "" : ", OVER THE GOAL");
            std::printf("%-16s read %s; import %s; read and import %s; raw %s\n", "", read.text().c_str(),
                        import.text().c_str(), both.text().c_str(), raw.text().c_str());
            growth[QLatin1String(f.file)] << Figures{qlonglong(st.transactions.size()), read.median(), import.median(),
                                                     raw.median()};
        }
    }
    if (argc > 2) {
        std::printf("\ngrowth from the first size to the last (goal for read and import: 11x per 10x rows)\n%-16s %10s %10s %8s %8s %8s\n", "file", "rows from",
                    "rows to", "read", "import", "raw");
        for (const Format& f : formats) {
            const QList<Figures>& g = growth.value(QLatin1String(f.file));
            if (g.size() < 2) continue;
            std::printf("%-16s %10lld %10lld %7.1fx %7.1fx %7.1fx\n", f.file, g.first().rows, g.last().rows,
                        g.last().read / std::max(g.first().read, 0.001), g.last().import / std::max(g.first().import, 0.001),
                        g.last().raw / std::max(g.first().raw, 0.001));
        }
    }
    return allSound ? 0 : 1;
}
