// Timings of File > Export on a real encrypted data file: 100 000 register
// rows of one account (or as many as the first argument says; one in ten a
// split parent with two items, one in twenty a transfer to a second
// account) written as QIF and OFX, and a register-like list of as many rows
// written as CSV and .xlsx (goal: 2 s each at 100 000), each printed beside
// the time of reading the same register rows through the engine alone and
// through the bare SQLite API; each with the median, the best and the first
// of its runs, the goal judged on the median and on the first run. Given
// 1 000 000 rows or more, every export is timed at 100 000 rows too and the
// growth of its median checked (goal: within 11 times for ten times the
// rows, and in proportion for more). Ends with 1 when an export fails or
// misses its goal.
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "store/RegisterFilter.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "transfer/ui/ExportFiles.h"

namespace {

constexpr int kAccount = 8001, kOther = 8002, kRows = 100000;

bool g_met = true;

// One export at one size: its best time beside the two reads of the rows.
void report(const QString& what, const cvbench::Timed& took, const cvbench::Floors& sql, double goal) {
    const bool met = goal <= 0 || cvbench::meets(took.wall, goal);
    g_met = g_met && met;
    std::printf("%s: %s, cpu median %.1f ms%s%s\n   the rows read: recordset median %.1f ms, bare median %.1f ms\n",
                qPrintable(what), took.wall.text().c_str(), took.cpu.median(), goal > 0 ? "; goal 2000 ms: " : "",
                goal > 0 ? (met ? "met" : "MISSED") : "", sql.drain.median(), sql.bare.median());
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);
    const cvbench::SeedIds seed = cvbench::seedIds(file);
    cv::db::Connection& conn = cv::DataConnection();
    // The first argument: the register rows (100 000 unless told).
    const int total = argc > 1 ? std::max(1000, std::atoi(argv[1])) : kRows;
    const bool growth = total >= 1000000;

    const QDate start(2000, 1, 1);
    int id = 1000000;
    // Register rows from + 1 to `to`.
    auto fillRows = [&](int from, int to) {
        QElapsedTimer fill;
        fill.start();
        conn.BeginTrans();
        if (from == 0) {
            cvbench::insertPayee(9001, QStringLiteral("Shop"));
            cvbench::insertAccount(kAccount, QStringLiteral("Current"), 1, seed.currency);
            cvbench::insertAccount(kOther, QStringLiteral("Savings"), 1, seed.currency);
        }
        for (int i = from + 1; i <= to; ++i) {
            const double amount = double(i % 200) - 100.25;
            const QDate date = start.addDays(i % 9000);
            const int parent = ++id;
            cvbench::insertTransaction({parent, kAccount, seed.category, seed.payment, 9001, 0, amount, QString::number(i),
                                        QStringLiteral("row %1").arg(i), date, i % 3 == 0, false});
            if (i % 10 == 0)
                for (int k = 0; k < 2; ++k)
                    cvbench::insertTransaction({++id, kAccount, seed.category, seed.payment, 9001, parent, amount / 2,
                                                QString(), QString(), date, i % 3 == 0, false});
            if (i % 20 == 5) {
                const int other = ++id;
                cvbench::insertTransaction({other, kOther, seed.category, seed.payment, 9001, 0, -amount, QString(),
                                            QString(), date, false, false});
                conn.Execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ? WHERE TransactionID = ?"),
                             {other, parent});
                conn.Execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ? WHERE TransactionID = ?"),
                             {parent, other});
            }
        }
        conn.CommitTrans();
        std::printf("filled %d register rows in %lld ms\n", to, static_cast<long long>(fill.elapsed()));
    };

    const QString all = cv::store::statusClause(cv::ViewTicks{}) + QLatin1Char(' ');
    QString status = all;
    status.chop(4);
    QTemporaryDir out;
    bool ok = true;
    // Every export at `rows` register rows: the best times, in the order QIF, OFX, CSV, xlsx.
    auto exportAll = [&](int rows) {
        // The engine alone: the register's own query over the same rows.
        const QString registerSql = cv::clsCorvanta::TransactionByDateSql(kAccount, QString(), status, true);
        const long n = cvbench::drain(registerSql);
        const cvbench::Floors sql = cvbench::warmFloors({registerSql}, 3);
        std::printf("the register's query: %ld rows, recordset %s, bare read %s\n", n, sql.drain.text().c_str(),
                    sql.bare.text().c_str());
        const double goal = rows <= kRows ? 2000 : 0;
        const QString size = QLocale(QLocale::English).toString(rows);
        std::vector<double> times;
        const cvbench::Timed qif = cvbench::timeRuns(3, [&](int) {
            ok = cv::ExportQIFFile(kAccount, out.filePath(QStringLiteral("a.qif")), QString(), all, {}) && ok;
        });
        report(QStringLiteral("QIF, %1 rows").arg(size), qif, sql, goal);
        const cvbench::Timed ofx = cvbench::timeRuns(3, [&](int) {
            ok = cv::ExportOFXFile(kAccount, out.filePath(QStringLiteral("a.ofx")), QString(), all, {}) && ok;
        });
        report(QStringLiteral("OFX, %1 rows").arg(size), ofx, sql, goal);

        // A register-like list of the same number of rows, its Ref column hidden.
        cv::ListView list;
        for (const char* h : {"Date", "Payee", "Category", "Payment", "Ref", "Description", "Paid Out", "Paid In", "Balance"})
            list.addColumn(QString::fromLatin1(h), 1200);
        list.column(5)->setWidth(0);
        for (int i = 0; i < rows; ++i) {
            cv::ListItem* item = list.addItem(QString(), cv::formatShortDate(start.addDays(i % 9000)));
            item->setSubItem(1, QStringLiteral("Shop"));
            item->setSubItem(2, QStringLiteral("Food:Supermarket"));
            item->setSubItem(3, QStringLiteral("Debit Card"));
            item->setSubItem(4, QString::number(i));
            item->setSubItem(5, QStringLiteral("row %1").arg(i));
            item->setSubItem(6, QString::number((i % 200) + 0.25, 'f', 2));
            item->setSubItem(7, QString());
            item->setSubItem(8, QString::number(i * 1.5, 'f', 2));
        }
        const cvbench::Timed csv = cvbench::timeRuns(3, [&](int) {
            ok = cv::ExportCSVFile(out.filePath(QStringLiteral("a.csv")), list, {}) && ok;
        });
        report(QStringLiteral("CSV, %1 list rows").arg(size), csv, sql, goal);
        const cvbench::Timed xlsx = cvbench::timeRuns(3, [&](int) {
            ok = cv::ExportExcelFile(out.filePath(QStringLiteral("a.xlsx")), list, {}) && ok;
        });
        report(QStringLiteral("xlsx, %1 list rows").arg(size), xlsx, sql, goal);
        // The medians, for the growth.
        return std::vector<double>{qif.wall.median(), ofx.wall.median(), csv.wall.median(), xlsx.wall.median(),
                                   sql.drain.median(),  sql.bare.median(),  qif.cpu.median(),   ofx.cpu.median(),
                                   csv.cpu.median(),    xlsx.cpu.median()};
    };

    int filled = 0;
    std::vector<double> small;
    if (growth || total <= kRows) {
        fillRows(0, std::min(total, kRows));
        filled = std::min(total, kRows);
        small = exportAll(filled);
    }
    if (total > filled) {
        fillRows(filled, total);
        const std::vector<double> large = exportAll(total);
        if (growth) {
            const double scale = double(total) / kRows;
            const char* names[] = {"QIF", "OFX", "CSV", "xlsx", "the register's query through a recordset",
                                   "the register's query read bare"};
            for (int k = 0; k < 6; ++k) {
                const double g = small[size_t(k)] > 0 ? large[size_t(k)] / small[size_t(k)] : 0;
                const bool checked = k < 5;
                const bool met = !checked || g <= 1.1 * scale;
                g_met = g_met && met;
                // The processor time's growth beside, for a machine busy with other work.
                const QString cpu = k < 4 && small[size_t(k) + 6] > 0
                                        ? QStringLiteral(" (processor time x%1)").arg(large[size_t(k) + 6] / small[size_t(k) + 6], 0, 'f', 2)
                                        : QString();
                std::printf("growth from %d to %d rows, %-42s x%5.2f%s%s%s\n", kRows, total, names[k], g, qPrintable(cpu),
                            checked ? (met ? "   goal: met" : "   goal: MISSED") : "",
                            checked ? qPrintable(QStringLiteral(" (x%1)").arg(1.1 * scale)) : "");
            }
        }
    }
    if (!ok) std::printf("an export failed\n");
    return ok && g_met ? 0 : 1;
}
