// Timing of the reconciliation list on a real encrypted data file: an
// account with 5 000 uncleared transactions (and 3 000 reconciled ones that
// the unreconciled mode leaves out) among 40 000 rows of other accounts,
// from the call to the filled list with its five figures (goal: 200 ms),
// beside the time of the same SQL statements alone through the engine.
#include <cstdio>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "entry/FrmReconcile.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

namespace {

void fill(cvtest::DataFileFixture& file) {
    cv::db::Connection& conn = cv::DataConnection();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblAccounts"));
    const cvbench::SeedIds seed = cvbench::seedIds(file);
    cvbench::insertPayee(9001, QStringLiteral("Shop"));
    for (int a = 1; a <= 10; ++a) cvbench::insertAccount(a, QStringLiteral("Account %1").arg(a), 1, seed.currency);
    const QDate start(2016, 1, 1);
    for (int i = 1; i <= 48000; ++i) {
        cvbench::BenchRow row;
        row.id = i;
        // Account 1: rows 1..8000, the first 3000 reconciled, the rest uncleared.
        row.account = i <= 8000 ? 1 : 2 + i % 9;
        const bool reconciled = i <= 3000 || (row.account != 1 && i % 2);
        row.category = seed.category;
        row.payment = seed.payment;
        row.payee = 9001;
        row.amount = double((i % 300) - 150.25);
        row.reference = QStringLiteral("R%1").arg(i % 97);
        row.description = QStringLiteral("row %1").arg(i);
        row.date = start.addDays(i % 3000);
        row.bankChk = reconciled;
        row.bankRec = reconciled;
        cvbench::insertTransaction(row);
    }
    conn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    cvbench::BenchApp app(argc, argv);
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

    const cvbench::Timed shown = cvbench::timeRuns(5, [&](int) {
        dialog.loadAccountDetails();
        dialog.ReloadlvBalanceColH();
    });
    const int rows = dialog.lvBalance->count();

    // The same statements alone: the account, the reconciled and whole
    // balances, the rows, and the two balances of the figures.
    cv::clsCorvanta data;
    const cvbench::Timed raw = cvbench::timeRuns(5, [&](int) {
        cvbench::drain(QStringLiteral("Select A.*, C.Currency from tblAccounts A LEFT JOIN tblCurrency C ON "
                                      "A.CurrencyID = C.CurrencyID Where AccountID = 1"));
        for (const char* condition : {"BankRec = 1", "1 > 0", "BankRec = 1", "BankRec = 0"})
            (void)data.GetTotBalanceByAccount(1, QString::fromLatin1(condition));
        cvbench::drain(data.GetTransByAccount(1, false, QStringLiteral("1 > 0")));
    });

    const bool met = cvbench::meets(shown.wall, 200);
    std::printf("reconciliation list of account 1: %s, CPU median %.1f ms, for %d rows with the five figures "
                "(same SQL alone: %s; goal 200 ms: %s)\n",
                shown.wall.text().c_str(), shown.cpu.median(), rows, raw.wall.text().c_str(), met ? "met" : "MISSED");
    std::printf("figures: %s | %s | %s | %s | %s\n", qPrintable(dialog.lblBalInitial->text()),
                qPrintable(dialog.lblBalNow->text()), qPrintable(dialog.lblBalRemaining->text()),
                qPrintable(dialog.lblNoPayIn->text()), qPrintable(dialog.lblNoPayOut->text()));
    dialog.reject();
    return met ? 0 : 1;
}
