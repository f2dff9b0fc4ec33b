// Timings of the payees and categories panes on a real encrypted data file
// of 100 000 transactions and 2 000 payees (goal: 100 ms each), from the
// call to the filled list, each printed beside the time of the same query
// alone through the engine in the same run.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/CategoryPane.h"
#include "registers/PaneTestHost.h"
#include "registers/PayeePanes.h"
#include "store/PaneQueries.h"
#include "support/DataFileFixture.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

long drain(cv::db::RecordsetPtr rs) {
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) (void)rs->Fields(i).Value();
        ++n;
    }
    return n;
}

struct Timing {
    double wall = 1e9, cpu = 1e9;
};

template <typename F> Timing best(F&& f) {
    Timing out;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        f();
        out.wall = std::min(out.wall, ms(t));
        out.cpu = std::min(out.cpu, cpuMs() - c0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    cvtest::DataFileFixture file(false);
    cv::db::Connection& conn = cv::DataConnection();

    QElapsedTimer fill;
    fill.start();
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM tblPayees"));
    conn.Execute(QStringLiteral("DELETE FROM tblCategory"));
    const int account = int(file.number(QStringLiteral("SELECT Min(AccountID) FROM tblAccounts")));
    const int payment = int(file.number(QStringLiteral("SELECT Min(PaymentID) FROM tblPayments")));
    for (int p = 1; p <= 2000; ++p)
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee, Description, Investment) VALUES (?, ?, ?, 0)"),
                     {p, QStringLiteral("Payee %1").arg(p, 4, 10, QLatin1Char('0')), QStringLiteral("shop %1").arg(p)});
    for (int c = 1; c <= 200; ++c)
        conn.Execute(QStringLiteral("INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type, Budget, PeriodID) "
                                    "VALUES (?, ?, ?, ?, ?, 6)"),
                     {c, QStringLiteral("Category %1").arg((c + 9) / 10, 2, 10, QLatin1Char('0')),
                      c % 10 == 1 ? QString() : QStringLiteral("Sub %1").arg(c), c % 2 ? 1 : -1, double(c * 10)});
    const QDate start(2015, 1, 1);
    for (int i = 1; i <= 100000; ++i)
        conn.Execute(QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, "
                                    "PaymentID, PayeeID, AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) "
                                    "VALUES (?, ?, 0, ?, ?, ?, 0, ?, ?, 1, 0, 0, 0)"),
                     {i, account, 1 + i % 200, payment, 1 + i % 2000, double((i % 200) - 100.25), start.addDays(i % 3400)});
    conn.CommitTrans();
    std::printf("filled 100000 transactions, 2000 payees, 200 categories in %lld ms\n",
                static_cast<long long>(fill.elapsed()));

    cvtest::PaneTestHost host;
    host.frame.show();
    cv::PayeePane payees(host, host);
    cv::CategoryPane categories(host, host);
    payees.Load();       // columns made, statement cache warm
    categories.Load();

    const Timing payeePane = best([&] { payees.Load(); });
    const Timing payeeSql = best([&] { drain(cv::store::GetPayeeList()); });
    const Timing categoryPane = best([&] { categories.Load(); });
    const Timing categorySql = best([&] { drain(cv::store::GetCategoryList()); });

    std::printf("payees pane, 2000 payees over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows "
                "(same SQL alone: %.1f ms, CPU %.1f ms; goal 100 ms)\n",
                payeePane.wall, payeePane.cpu, payees.list()->count(), payeeSql.wall, payeeSql.cpu);
    std::printf("categories pane, 200 categories over 100000 transactions: %.1f ms, CPU %.1f ms, for %d rows "
                "(same SQL alone: %.1f ms, CPU %.1f ms; goal 100 ms)\n",
                categoryPane.wall, categoryPane.cpu, categories.list()->count(), categorySql.wall, categorySql.cpu);
    return (payeePane.wall <= 100 && categoryPane.wall <= 100) ? 0 : 1;
}
