// Timings of File > Export on a real encrypted data file: 100 000 register
// rows of one account (one in ten a split parent with two items, one in
// twenty a transfer to a second account) written as QIF and OFX, and a
// register-like list of 100 000 rows written as CSV and .xlsx (goal: 2 s
// each), each printed beside the time of reading the same register rows
// through the engine alone. Ends with 1 when an export fails or misses its
// goal.
#include <QTemporaryDir>

#include <cstdio>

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

void report(const char* what, const cvbench::Best& took, double sql) {
    const bool met = took.wall <= 2000;
    g_met = g_met && met;
    std::printf("%-26s %8.1f ms (cpu %8.1f ms)   raw SQL read of the rows: %7.1f ms   goal 2000 ms: %s\n", what,
                took.wall, took.cpu, sql, met ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);
    const cvbench::SeedIds seed = cvbench::seedIds(file);
    cv::db::Connection& conn = cv::DataConnection();

    QElapsedTimer fill;
    fill.start();
    conn.BeginTrans();
    cvbench::insertPayee(9001, QStringLiteral("Shop"));
    cvbench::insertAccount(kAccount, QStringLiteral("Current"), 1, seed.currency);
    cvbench::insertAccount(kOther, QStringLiteral("Savings"), 1, seed.currency);
    const QDate start(2000, 1, 1);
    int id = 1000000;
    for (int i = 1; i <= kRows; ++i) {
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
            conn.Execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ? WHERE TransactionID = ?"), {other, parent});
            conn.Execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ? WHERE TransactionID = ?"), {parent, other});
        }
    }
    conn.CommitTrans();
    std::printf("filled %d register rows in %lld ms\n", kRows, static_cast<long long>(fill.elapsed()));

    // The engine alone: the register's own query over the same rows.
    const QString all = cv::store::statusClause(cv::ViewTicks{}) + QLatin1Char(' ');
    QString status = all;
    status.chop(4);
    long n = 0;
    const cvbench::Best sql = cvbench::bestOf(3, [&](int) {
        n = cvbench::drain(cv::clsCorvanta().GetTransactionByDate(kAccount, QString(), status, true));
    });
    std::printf("raw SQL: %ld register rows read in %.1f ms\n", n, sql.wall);

    QTemporaryDir out;
    bool ok = true;
    report("QIF, 100 000 rows", cvbench::bestOf(3, [&](int) {
               ok = cv::ExportQIFFile(kAccount, out.filePath(QStringLiteral("a.qif")), QString(), all, {}) && ok;
           }), sql.wall);
    report("OFX, 100 000 rows", cvbench::bestOf(3, [&](int) {
               ok = cv::ExportOFXFile(kAccount, out.filePath(QStringLiteral("a.ofx")), QString(), all, {}) && ok;
           }), sql.wall);

    // A register-like list of the same number of rows, its Ref column hidden.
    cv::ListView list;
    for (const char* h : {"Date", "Payee", "Category", "Payment", "Ref", "Description", "Paid Out", "Paid In", "Balance"})
        list.addColumn(QString::fromLatin1(h), 1200);
    list.column(5)->setWidth(0);
    for (int i = 0; i < kRows; ++i) {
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
    report("CSV, 100 000 list rows", cvbench::bestOf(3, [&](int) {
               ok = cv::ExportCSVFile(out.filePath(QStringLiteral("a.csv")), list, {}) && ok;
           }), sql.wall);
    report("xlsx, 100 000 list rows", cvbench::bestOf(3, [&](int) {
               ok = cv::ExportExcelFile(out.filePath(QStringLiteral("a.xlsx")), list, {}) && ok;
           }), sql.wall);
    if (!ok) std::printf("an export failed\n");
    return ok && g_met ? 0 : 1;
}
