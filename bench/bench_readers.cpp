// Timings of the statement readers alone (bytes in, statement out) on the
// benchmark files of scripts/make_statement_files.py: 100 000 transactions
// each as OFX 1.x, OFX 2.x, QIF and CSV. Beside each reader's time stands the
// time of the raw work every reader does first on the same bytes: decoding
// the text and cutting it into lines. Each reader's count and sum are checked
// against the script's statements.txt. Times are processor milliseconds,
// the best of three runs.
//
// Usage: bench_readers <folder written by make_statement_files.py>
#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/Locale.h"
#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace {

// Processor time of this process: the machine may be busy with other work.
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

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
    if (file.endsWith(QLatin1String(".csv"))) {
        cv::CsvOptions options;
        options.separator = QStringLiteral(",");
        options.skipLines = 1;
        options.columnMap = QStringLiteral("DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4");
        return cv::ImportCSVFile(bytes, options);
    }
    if (file.endsWith(QLatin1String(".qif"))) return cv::ImportQIFFile(bytes);
    return cv::ImportOFXFile(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_readers <folder>\n(write it first: scripts/make_statement_files.py <folder>)\n");
        return 2;
    }
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QList<Expected> files = readManifest(folder);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no statements.txt in %s\n", argv[1]);
        return 2;
    }
    int failures = 0;
    std::printf("%-16s %8s %10s %12s %12s\n", "file", "MB", "rows", "reader ms", "raw ms");
    for (const Expected& e : files) {
        QFile f(folder + QLatin1Char('/') + e.file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(e.file));
            return 2;
        }
        const QByteArray bytes = f.readAll();
        double best = 1e300, bestRaw = 1e300;
        cv::Statement st;
        for (int run = 0; run < 3; ++run) {
            {
                const double start = cpuMs();
                const QStringList lines = cv::splitStatementLines(cv::decodeStatementText(bytes));
                bestRaw = std::min(bestRaw, cpuMs() - start);
                if (lines.isEmpty()) return 3;
            }
            st = cv::Statement();
            const double start = cpuMs();
            st = readStatement(e.file, bytes);
            best = std::min(best, cpuMs() - start);
        }
        double sum = 0;
        for (const cv::StatementTransaction& row : st.transactions) sum += row.amount;
        const bool ok = st.ok() && st.transactions.size() == e.count && std::fabs(sum - e.sum) < 0.005;
        std::printf("%-16s %8.1f %10lld %12.1f %12.1f %s\n", qPrintable(e.file), bytes.size() / 1e6,
                    static_cast<long long>(st.transactions.size()), best, bestRaw,
                    ok ? "" : "COUNT OR SUM DIFFERS");
        if (!ok) {
            ++failures;
            if (!st.ok()) std::printf("  %s\n", qPrintable(st.errors.first().describe()));
        }
    }
    return failures ? 1 : 0;
}
