// Timings of File > Export on a real encrypted data file: 100 000 register
// rows of one account (one in ten a split parent with two items, one in
// twenty a transfer) written as QIF and OFX, and a list of 100 000 rows
// written as CSV and .xlsx (goal: 2 s each), printed beside the time of
// reading the same register rows through the engine alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "store/RegisterFilter.h"
#include "support/DataFileFixture.h"
#include "transfer/ui/ExportFiles.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

long drain(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

void report(const char* what, double took, double sql) {
    std::printf("%-28s %8.1f ms   (raw SQL read of the rows: %7.1f ms)  %s\n", what, took, sql,
                took <= 2000 ? "ok" : "OVER 2 s");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    const int currency = int(file.number(QStringLiteral("SELECT Min(CurrencyID) FROM tblCurrency")));
    const int category = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
    const int payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    QElapsedTimer fill;
    fill.start();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (9001, 'Shop', 0)"));
    for (int a = 1; a <= 2; ++a)
        conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                    "CurrencyId, CloseAccount) VALUES (?, ?, 1, 0, 0, ?, 0)"),
                     {8000 + a, QStringLiteral("Account %1").arg(a), currency});
    const QDate start(2000, 1, 1);
    int id = 1000000;
    for (int i = 1; i <= 100000; ++i) {
        const int parent = ++id;
        const bool split = i % 10 == 0, transfer = i % 20 == 5;
        const QString sql = QStringLiteral(
            "INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
            "AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, Action) "
            "VALUES (?, ?, ?, ?, ?, 9001, ?, ?, ?, ?, ?, 0, 0, 0, 0)");
        conn.Execute(sql, {parent, 8001, transfer ? parent + 1 : 0, category, payment, 0, double((i % 200) - 100.25),
                           QString::number(i), QStringLiteral("row %1").arg(i), start.addDays(i % 9000)});
        if (transfer)
            conn.Execute(sql, {++id, 8002, parent, category, payment, 0, -double((i % 200) - 100.25), QString(),
                               QString(), start.addDays(i % 9000)});
        if (split)
            for (int k = 0; k < 2; ++k)
                conn.Execute(sql, {++id, 8001, 0, category, payment, parent, double((i % 200) - 100.25) / 2, QString(),
                                   QString(), start.addDays(i % 9000)});
    }
    conn.CommitTrans();
    std::printf("filled 100000 register rows in %lld ms\n", static_cast<long long>(fill.elapsed()));

    // The engine alone: the register's own query over the same rows.
    QElapsedTimer t;
    t.start();
    const long n = drain(QStringLiteral(
        "SELECT t.*, c.Category, c.SubCategory, p.Payee, p.Symbol FROM ((tblTransactions t INNER JOIN tblCategory c "
        "ON c.CategoryID = t.CategoryID) INNER JOIN tblPayees p ON p.PayeeID = t.PayeeID) "
        "WHERE t.AccountID = 8001 AND t.AllocatedItem = 0 ORDER BY t.[Date] DESC, t.TransactionID DESC"));
    const double sql = ms(t);
    std::printf("raw SQL: %ld rows in %.1f ms\n", n, sql);

    QTemporaryDir out;
    const QString all = cv::store::statusClause(cv::ViewTicks{}) + QLatin1Char(' ');
    t.restart();
    const bool qif = cv::ExportQIFFile(8001, out.filePath(QStringLiteral("a.qif")), QString(), all, {});
    report("QIF, 100 000 rows", ms(t), sql);
    t.restart();
    const bool ofx = cv::ExportOFXFile(8001, out.filePath(QStringLiteral("a.ofx")), QString(), all, {});
    report("OFX, 100 000 rows", ms(t), sql);

    // A register-like list of 100 000 rows and eight columns.
    cv::ListView list;
    for (const char* h : {"Date", "Payee", "Category", "Payment", "Ref", "Description", "Paid Out", "Balance"})
        list.addColumn(QString::fromLatin1(h), 1200);
    list.column(5)->setWidth(0);
    for (int i = 0; i < 100000; ++i) {
        cv::ListItem* item = list.addItem(QString(), cv::formatShortDate(start.addDays(i % 9000)));
        item->setSubItem(1, QStringLiteral("Shop"));
        item->setSubItem(2, QStringLiteral("Food:Supermarket"));
        item->setSubItem(3, QStringLiteral("Debit Card"));
        item->setSubItem(4, QString::number(i));
        item->setSubItem(5, QStringLiteral("row %1").arg(i));
        item->setSubItem(6, QString::number((i % 200) + 0.25, 'f', 2));
        item->setSubItem(7, QString::number(i * 1.5, 'f', 2));
    }
    t.restart();
    const bool csv = cv::ExportCSVFile(out.filePath(QStringLiteral("a.csv")), list, {});
    report("CSV, 100 000 list rows", ms(t), sql);
    t.restart();
    const bool xlsx = cv::ExportExcelFile(out.filePath(QStringLiteral("a.xlsx")), list, {});
    report("xlsx, 100 000 list rows", ms(t), sql);
    return qif && ofx && csv && xlsx ? 0 : 1;
}
