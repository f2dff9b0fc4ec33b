// Timing of the reconciliation list on a real encrypted data file: an
// account with 5 000 uncleared transactions (and 3 000 reconciled ones that
// the unreconciled mode leaves out) among 40 000 rows of other accounts,
// from the call to the filled list with its five figures (goal: 200 ms),
// beside the time of the same SQL statements alone through the engine.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

#include "common/ModCorvanta.h"
#include "entry/FrmReconcile.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// Processor time of this process (the machine may be busy with other work).
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Runs a query and reads every row and field, as the list loader does.
long drain(const QString& sql) {
    auto rs = cv::db::Recordset::open(sql, cv::DataConnection());
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

void fill(cvtest::DataFileFixture& file) {
    cv::db::Connection& conn = cv::DataConnection();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    const int currency = int(file.number(QStringLiteral("SELECT Min(CurrencyID) FROM tblCurrency")));
    const int category = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
    const int payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (9001, 'Shop', 0)"));
    for (int a = 1; a <= 10; ++a)
        conn.Execute(QStringLiteral("INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, BankID, OpeningBalance, "
                                    "CurrencyId, CloseAccount) VALUES (?, ?, 1, 0, 100, ?, 0)"),
                     {a, QStringLiteral("Account %1").arg(a), currency});
    const QDate start(2016, 1, 1);
    for (int i = 1; i <= 48000; ++i) {
        // Account 1: rows 1..8000, the first 3000 reconciled, the rest uncleared.
        const int account = i <= 8000 ? 1 : 2 + i % 9;
        const bool reconciled = i <= 3000 || (account != 1 && i % 2);
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, "
                                    "PaymentID, PayeeID, AllocatedItem, Amount, Reference, Description, [Date], BankChk, "
                                    "BankRec, BankSch, Action) VALUES (?, ?, 0, ?, ?, 9001, 0, ?, ?, ?, ?, ?, ?, 0, 0)"),
                     {i, account, category, payment, double((i % 300) - 150.25), QStringLiteral("R%1").arg(i % 97),
                      QStringLiteral("row %1").arg(i), start.addDays(i % 3000), reconciled ? 1 : 0, reconciled ? 1 : 0});
    }
    conn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cvtest::DataFileFixture file(false);
    QElapsedTimer filling;
    filling.start();
    fill(file);
    std::printf("filled 48000 transactions in %lld ms\n", static_cast<long long>(filling.elapsed()));

    cv::ReconcileLinks links;
    links.dialogAccount = [] { return 1; };
    cv::setReconcileLinks(links);
    cv::FrmReconcile dialog(nullptr, 1);
    dialog.show();
    QApplication::processEvents();   // the first Activate: columns, a first load

    double best = 1e9, bestCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        dialog.loadAccountDetails();
        dialog.ReloadlvBalanceColH();
        best = std::min(best, ms(t));
        bestCpu = std::min(bestCpu, cpuMs() - c0);
    }
    const int rows = dialog.lvBalance->count();

    // The same statements alone: the account, the reconciled and whole
    // balances, the rows, and the two balances of the figures.
    cv::clsCorvanta data;
    double raw = 1e9, rawCpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        drain(QStringLiteral("Select A.*, C.Currency from tblAccounts A LEFT JOIN tblCurrency C ON A.CurrencyID = "
                             "C.CurrencyID Where AccountID = 1"));
        for (const char* condition : {"BankRec = 1", "1 > 0", "BankRec = 1", "BankRec = 0"})
            (void)data.GetTotBalanceByAccount(1, QString::fromLatin1(condition));
        auto rs = data.GetTransByAccount(1, false, QStringLiteral("1 > 0"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        raw = std::min(raw, ms(t));
        rawCpu = std::min(rawCpu, cpuMs() - c0);
    }

    std::printf("reconciliation list of account 1: %.1f ms, CPU %.1f ms, for %d rows with the five figures "
                "(same SQL alone: %.1f ms, CPU %.1f ms; goal 200 ms)\n",
                best, bestCpu, rows, raw, rawCpu);
    std::printf("figures: %s | %s | %s | %s | %s\n", qPrintable(dialog.lblBalInitial->text()),
                qPrintable(dialog.lblBalNow->text()), qPrintable(dialog.lblBalRemaining->text()),
                qPrintable(dialog.lblNoPayIn->text()), qPrintable(dialog.lblNoPayOut->text()));
    dialog.reject();
    return best <= 200 ? 0 : 1;
}
