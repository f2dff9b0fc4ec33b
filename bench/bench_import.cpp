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
    const Format formats[] = {{"bench-ofx1.ofx", 1}, {"bench-ofx2.ofx", 1}, {"bench.qif", 2}, {"bench.csv", 1}};
    std::printf("%-16s %8s %12s %12s %12s %12s\n", "file", "rows", "read ms", "import ms", "dup ms", "raw ms");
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
        double times[2] = {0, 0};
        for (int dup = 0; dup < 2; ++dup) {
            cvtest::DataFileFixture file(false);
            cvtest::ScriptedMessages boxes; // duplicate questions take their default
            cv::DataConnection().Execute(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, CurrencyID, "
                                                        "OpeningBalance) VALUES ('Bench', 1, 1, 0)"));
            const int account = int(file.number(QStringLiteral("SELECT Max(AccountID) FROM tblAccounts")));
            cv::clsCorvanta data;
            QElapsedTimer t;
            t.start();
            const cv::ImportOutcome out = cv::applyStatement(data, st, {account, f.dateOrder, dup == 1, false});
            times[dup] = ms(t);
            if (!out.complete) std::printf("%-16s import did not complete\n", f.file);
        }
        double raw = 0;
        {
            cvtest::DataFileFixture rawFile(false);
            raw = rawInsert(st, 1);
        }
        std::printf("%-16s %8lld %12.0f %12.0f %12.0f %12.0f\n", f.file, qlonglong(st.transactions.size()), readMs,
                    times[0], times[1], raw);
    }
    return 0;
}
