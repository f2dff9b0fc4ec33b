// Opens the main window on a fresh sample data file on its reports page,
// for driving by hand or with xdotool and looking at the reports:
//   cv_reportshot [list|schedule|<report number>[chart]] [width height] [picture.png]
// "list" shows the list of reports, "schedule" the schedule pane on the same
// panel, a number runs that report ("5chart" opens its Charts tab). With a
// picture name the window is drawn into it once shown and the program ends.
// The data file lives in a temporary folder and nothing is left behind.
// CV_SHOT_PAYEES=n puts n payees of long names that share their starts in
// the place of the sample's, each spending in two months of 2024 (the
// second of them, "Acme Company 2", paid an income of 900.00), and sets the
// report dates to 2024. CV_SHOT_EVERY_MONTH=1 has each of them spend in
// every month instead (no income).
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>

#include "MainWindowShot.h"
#include "platform/ui/ListView.h"
#include "reports/ReportGenerators.h"
#include "shell/Composition.h"
#include "shell/MainWidgets.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"

namespace {

// n payees in place of the sample's, in the sample's first account.
void writePayees(int n) {
    static const QStringList stems{"Acme Software", "Acme Company", "Better Buys", "Bank of UK", "West Country Garage",
                                   "Platform", "Harbour Insurance Company Limited", "Harbour Insurance Company Ltd",
                                   "Northern Electricity Supply Board", "City Council Tax Office"};
    const bool everyMonth = qEnvironmentVariableIntValue("CV_SHOT_EVERY_MONTH") == 1;
    cv::db::Connection& c = cv::DataConnection();
    c.Execute(QStringLiteral("DELETE FROM tblTransactions"));
    c.Execute(QStringLiteral("DELETE FROM tblPayees WHERE Investment = 0"));
    const int account = cv::store::read(QStringLiteral("SELECT Min(AccountID) AS A FROM tblAccounts"))->value("A").toInt();
    c.BeginTrans();
    for (int i = 0; i < n; ++i) {
        c.Execute(QStringLiteral("INSERT INTO tblPayees (Payee, Description, Investment) VALUES (?, '', 0)"),
                  {QStringLiteral("%1 %2").arg(stems.at(i % stems.size())).arg(i + 1)});
        const int payee = cv::store::read(QStringLiteral("SELECT Max(PayeeID) AS P FROM tblPayees"))->value("P").toInt();
        QList<int> months{i % 12, (i + 5) % 12};
        if (everyMonth) months = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        for (const int month : months)
            c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, "
                                     "PayeeID, AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, [Action]) "
                                     "VALUES (?, 0, 2, 1, ?, 0, ?, ?, 0, 0, 0, 0)"),
                      {account, payee,
                       everyMonth                 ? -(60.0 + (i * 7 + month * 13) % 90)
                       : i == 1 && month == 1 ? 900.0
                                              : -(30.0 + 17.25 * i + month),
                       QDate(2024, month + 1, 10)});
    }
    c.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("list");
    const int width = argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 1024;
    const int height = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 768;
    const QString picture = argc > 4 ? QString::fromLocal8Bit(argv[4]) : argc == 3 ? QString::fromLocal8Bit(argv[2])
                                                                                    : QString();

    cvtools::prepareMainWindowTool();
    cv::registerReportGenerators();
    cvtest::DataFileFixture file(true);
    const int payees = qEnvironmentVariableIntValue("CV_SHOT_PAYEES");
    if (payees > 0) writePayees(payees);

    cv::FrmMain& m = cv::FrmMain::instance();
    cv::mod::ReminderAdvance = 0;
    cv::mod::CurrentAccountID = 0;
    m.setGeometry(0, 0, width, height);
    m.show();
    QTimer::singleShot(300, &m, [&m, what, payees] {
        if (what == QLatin1String("schedule")) {
            m.schedule().ScheduleShow();
            return;
        }
        m.reports().ReportsShow();
        if (payees > 0) {
            m.findChild<QDateEdit*>(QStringLiteral("DTPickSRep"))->setDate(QDate(2024, 1, 1));
            m.findChild<QDateEdit*>(QStringLiteral("DTPickERep"))->setDate(QDate(2024, 12, 31));
            m.findChild<QPushButton*>(QStringLiteral("cmdApplyDateRep"))->click();
        }
        // The picture may have been taken (and the window unloaded) while the
        // page painted.
        if (!cv::FrmMain::exists()) return;
        QString number = what;
        const bool chart = number.endsWith(QLatin1String("chart"));
        if (chart) number.chop(5);
        if (number != QLatin1String("list")) m.reports().LoadReportTab(number.toInt());
        if (chart)
            if (auto* tabs = m.findChild<cv::shell::TabStrip*>(QStringLiteral("tbReport"))) tabs->selectTab(3);
    });
    cvtools::grabAndQuitLater(m, picture, 1500, [&m] {
        if (auto* lv = m.findChild<cv::ListView*>(QStringLiteral("lvReportSelect")))
            qInfo("report list %d wide, viewport %d, columns %d", lv->width(), lv->viewport()->width(),
                  lv->header()->length());
    });
    return cvtools::runMainWindowTool(app);
}
