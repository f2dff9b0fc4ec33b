// Opens the schedule, quick auto-fill or multi-change dialog on a fresh
// sample data file, for driving by hand or with xdotool and looking at it:
//   cv_scheduleshot schedule|auto|multi
// The dialog runs modally until it is closed; the data file lives in a
// temporary folder and nothing is left behind.
#include "common/ModCorvanta.h"
#include "entry/EntryHandOffs.h"
#include "entry/ScheduleDialogs.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/QtMessageService.h"
#include "support/DataFileFixture.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("schedule");

    cv::installQtServices();
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::mod::DecimalSeparator = QStringLiteral(".");
    cv::mod::ThousandSeparator = QStringLiteral(",");
    cvtest::DataFileFixture file(true);
    cv::mod::CurrentAccountID = 1;

    cv::ScheduleDialogs dialogs([] { return nullptr; }, [] { return nullptr; }, [](int) {});
    cv::setEntryHandOffs(&dialogs);
    if (which == QLatin1String("auto")) {
        dialogs.AutoFillDialog(cv::DialogMode::Add, 0);
    } else if (which == QLatin1String("multi")) {
        QList<int> ids;
        cv::db::RecordsetPtr rs = cv::db::Recordset::open(
            QStringLiteral("SELECT TransactionID FROM tblTransactions WHERE AllocatedItem = 0 AND AccountID = 1 LIMIT 3"),
            cv::DataConnection());
        for (; !rs->Eof(); rs->MoveNext()) ids << rs->Fields(0).Value().toInt();
        dialogs.MultiChangeDialog(ids);
    } else if (which == QLatin1String("schedule")) {
        dialogs.ScheduleDialog(cv::DialogMode::Add, 0);
    } else {
        std::fprintf(stderr, "cv_scheduleshot: schedule, auto or multi\n");
        return 1;
    }
    cv::setEntryHandOffs(nullptr);
    return 0;
}
