// Timings of the statement readers alone (bytes in, statement out) on the
// benchmark files of scripts/make_statement_files.py, the same rows as
// OFX 1.x, OFX 2.x, QIF and CSV, at each size given (a folder per size).
// Beside each reader's time stands the time of the raw work every reader
// does first on the same bytes: decoding the text and cutting it into lines
// (views over the text). Each reader's count and sum are checked against the
// script's statements.txt. Times are processor milliseconds, the median of
// three runs (the best and the first beside), each from memory given back
// to the system. With two sizes or
// more the growth of each figure from the first size to the last is
// printed: a reader's time is to grow with the file (1 000 000 lines within
// 10 times the time of 100 000); a reader over it, or a count or sum that
// differs, makes the program end with 1.
//
// Usage: bench_readers <folder> [<folder of a larger size> ...]
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "BenchRuns.h"
#include "platform/HeapMemory.h"
#include "platform/Locale.h"
#include "transfer/Statement.h"
#include "transfer/StatementKinds.h"
#include "transfer/StatementText.h"

namespace {

using cvbench::cpuMs;

struct Expected {
    QString file;
    int count = 0;
    double sum = 0;
};

QList<Expected> readManifest(const QString& folder) {
    QList<Expected> out;
    QFile f(folder + QStringLiteral("/statements.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QList<QByteArray> parts = raw.trimmed().split(' ');
        if (parts.size() != 3 || raw.startsWith('#')) continue;
        out << Expected{QString::fromLatin1(parts[0]), parts[1].toInt(), parts[2].toDouble()};
    }
    return out;
}

cv::Statement readStatement(const QString& file, const QByteArray& bytes) {
    cv::CsvOptions options;
    options.separator = QStringLiteral(",");
    options.skipLines = 1;
    options.columnMap = QStringLiteral("DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4");
    return cv::readStatement(cv::statementKindOf(file), bytes, options);
}

struct Timing {
    long long rows = 0;
    double mb = 0, reader = 0, raw = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_readers <folder> [<folder> ...]\n"
                             "(write each first: scripts/make_statement_files.py <folder> <rows>)\n");
        return 2;
    }
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    int failures = 0;
    QHash<QString, QList<Timing>> growth;
    QStringList order;
    std::printf("%-16s %8s %10s %12s %12s\n", "file", "MB", "rows", "reader ms", "raw ms");
    for (int arg = 1; arg < argc; ++arg) {
        const QString folder = QString::fromLocal8Bit(argv[arg]);
        const QList<Expected> files = readManifest(folder);
        if (files.isEmpty()) {
            std::fprintf(stderr, "no statements.txt in %s\n", argv[arg]);
            return 2;
        }
        for (const Expected& e : files) {
            QFile f(folder + QLatin1Char('/') + e.file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(e.file));
                return 2;
            }
            const QByteArray bytes = f.readAll();
            cvbench::Runs reader, rawRuns;
            cv::Statement st;
            for (int run = 0; run < 3; ++run) {
                // Every run starts from memory the process has given back, as
                // a single import does: without it a small file's later runs
                // reuse warm pages that a large file's cannot, and the growth
                // measures the allocator, not the reader.
                cv::returnFreeMemory();
                {
                    const double start = cpuMs();
                    const QString text = cv::decodeStatementText(bytes);
                    const QList<QStringView> lines = cv::splitStatementLines(text);
                    rawRuns.add(cpuMs() - start);
                    if (lines.isEmpty()) return 3;
                }
                st = cv::Statement();
                cv::returnFreeMemory();
                const double start = cpuMs();
                st = readStatement(e.file, bytes);
                reader.add(cpuMs() - start);
            }
            double sum = 0;
            for (const cv::StatementTransaction& row : st.transactions) sum += row.amount;
            const bool ok = st.ok() && st.transactions.size() == e.count && std::fabs(sum - e.sum) < 0.005;
            std::printf("%-16s %8.1f %10lld %12.1f %12.1f %s\n", qPrintable(e.file), bytes.size() / 1e6,
                        static_cast<long long>(st.transactions.size()), reader.median(), rawRuns.median(),
                        ok ? "" : "COUNT OR SUM DIFFERS");
            std::printf("%-16s reader %s; raw %s\n", "", reader.text().c_str(), rawRuns.text().c_str());
            if (!ok) {
                ++failures;
                if (!st.ok()) std::printf("  %s\n", qPrintable(st.errors.first().describe()));
            }
            if (!growth.contains(e.file)) order << e.file;
            growth[e.file] << Timing{static_cast<long long>(st.transactions.size()), bytes.size() / 1e6, reader.median(),
                                     rawRuns.median()};
        }
    }
    if (argc > 2) {
        std::printf("\ngrowth from the first size to the last (goal: the reader's within the growth of the rows,\n"
                    "10 times for 10 times the rows; the program ends with 1 when one is over)\n");
        std::printf("%-16s %10s %10s %10s %10s\n", "file", "rows from", "rows to", "reader", "raw");
        for (const QString& file : order) {
            const QList<Timing>& t = growth[file];
            if (t.size() < 2) continue;
            const double rowsGrowth = double(t.last().rows) / std::max(t.first().rows, 1LL);
            const double readerGrowth = t.last().reader / std::max(t.first().reader, 0.001);
            const bool met = readerGrowth <= rowsGrowth;
            std::printf("%-16s %10lld %10lld %9.1fx %9.1fx %s\n", qPrintable(file), t.first().rows, t.last().rows,
                        readerGrowth, t.last().raw / std::max(t.first().raw, 0.001), met ? "" : "OVER THE GOAL");
            if (!met) ++failures;
        }
    }
    return failures ? 1 : 0;
}
