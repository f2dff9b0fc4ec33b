// The check every copy of the open data file passes before it counts (a
// backup, Save As, Archive): the engine's check of the copy's trees, timed
// beside the copy's own time, on a data file of 100 000 and of 1 000 000
// transactions in 50 accounts (or the sizes the arguments say).
//
// Printed for each size: the copy alone (the engine's online backup of the
// open file into a new file with the same key, in one step, nothing
// checked: the floor of any copy), the whole copy as the program makes it
// (JetEngine::BackupDatabase: the copy in steps, the copy opened again from
// the disk and its trees checked), and, each on the copy opened afresh, the
// check the program runs (PRAGMA quick_check) and the fuller one it does
// not (PRAGMA integrity_check, which also reads every index against its
// table). Goal: at 1 000 000 transactions the check takes at most 75 % of
// the copy's own time (the copy alone), by the median and the first run.
// Ends with 1 when it is missed.
//
// A few minutes at 1 000 000 transactions (the fill is most of it): it is no
// test, and ctest does not run it.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchDataFile.h"
#include "BenchReportLedger.h"
#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"

namespace {

constexpr int kRuns = 3;
constexpr double kGoal = 0.75;

sqlite3* openKeyed(const QString& path, const QString& password) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray key = "PRAGMA key = '" + password.toUtf8() + "'";
    sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr);
    return db;
}

// The copy alone: the open file's pages into a new keyed file, one step.
double copyAlone(const QString& target, const QString& password) {
    QFile::remove(target);
    QElapsedTimer t;
    t.start();
    sqlite3* dst = openKeyed(target, password);
    sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", cv::DataConnection().handle(), "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(b);
    sqlite3_close(dst);
    const double took = cvbench::ms(t);
    if (rc != SQLITE_DONE) {
        std::printf("the copy alone failed: %s\n", sqlite3_errstr(rc));
        std::exit(2);
    }
    return took;
}

// A check (the pragma's text) on the copy opened afresh; exits on a finding.
double check(const QString& path, const QString& password, const char* pragma) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = openKeyed(path, password);
    sqlite3_stmt* s = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    const double took = cvbench::ms(t);
    if (result != QLatin1String("ok")) {
        std::printf("%s of the copy: %s\n", pragma, qPrintable(result));
        std::exit(2);
    }
    return took;
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::max(1000, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {100000, 1000000};
    bool met = true;
    for (const int total : sizes) {
        cvtest::DataFileFixture file(false);
        QElapsedTimer fill;
        fill.start();
        cvbench::fillReportLedger(file, {}, total);
        file.reopen();
        const qint64 bytes = QFileInfo(file.path()).size();
        std::printf("%d transactions in 50 accounts: a data file of %.1f MB, filled in %.0f s\n", total,
                    double(bytes) / (1024 * 1024), double(fill.elapsed()) / 1000);
        const QString alone = file.folder() + QStringLiteral("Alone.dat");
        const QString road = file.folder() + QStringLiteral("Road.dat");
        cvbench::Runs copy, program, quick, integrity;
        for (int run = 0; run < kRuns; ++run) {
            copy.add(copyAlone(alone, file.password()));
            QFile::remove(road);
            QFile(road).open(QIODevice::WriteOnly);
            QElapsedTimer t;
            t.start();
            cv::db::JetEngine::BackupDatabase(cv::DataConnection(), road);
            program.add(cvbench::ms(t));
            quick.add(check(road, file.password(), "PRAGMA quick_check"));
            integrity.add(check(road, file.password(), "PRAGMA integrity_check"));
        }
        const cvbench::Ratio r = cvbench::ratio(program, copy);
        const cvbench::Ratio q = cvbench::ratio(quick, copy);
        const cvbench::Ratio i = cvbench::ratio(integrity, copy);
        std::printf("  the copy alone:                      %s\n", copy.text().c_str());
        std::printf("  the program's copy, checked:         %s, %.2f times the copy alone (first run %.2f)\n",
                    program.text().c_str(), r.median, r.first);
        std::printf("  PRAGMA quick_check on the copy:      %s, %.0f %% of the copy alone (first run %.0f %%)\n",
                    quick.text().c_str(), q.median * 100, q.first * 100);
        std::printf("  PRAGMA integrity_check on the copy:  %s, %.0f %% of the copy alone (first run %.0f %%)\n",
                    integrity.text().c_str(), i.median * 100, i.first * 100);
        if (total >= 1000000) {
            const bool ok = cvbench::within(quick, copy, kGoal);
            std::printf("  goal: the check within %.0f %% of the copy alone by the median and the first run: %s\n",
                        kGoal * 100, ok ? "met" : "MISSED");
            met = met && ok;
        }
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
