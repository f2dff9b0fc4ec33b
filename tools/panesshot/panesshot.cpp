// Opens the main window on a fresh sample data file with reminders on, for
// driving by hand or with xdotool and looking at its panes:
//   cv_panesshot [accounts|payees|categories|schedule] [picture.png]
// With a picture name the window is drawn into it once the pane is shown
// and the program ends; without, it runs until the window is closed. The
// data file lives in a temporary folder and nothing is left behind.
#include <QApplication>
#include <QTimer>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/QtMessageService.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "support/DataFileFixture.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString pane = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("accounts");
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    cv::installQtServices();
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cvtest::DataFileFixture file(true);
    cv::shell::setProgramEndHandler([] { QCoreApplication::quit(); });

    cv::FrmMain& m = cv::FrmMain::instance();
    // The window's load has read the options: reminders for 90 days, with
    // the overdue ones, and the calendar beside the schedule.
    cv::mod::ReminderAdvance = 6;
    cv::mod::ShowOverdue = true;
    cv::mod::ShowCalendar = true;
    cv::mod::CurrentAccountID = 0;
    m.setGeometry(20, 40, 1200, 780);
    m.show();
    if (pane == QLatin1String("payees")) {
        m.payees().PayeeShow();
        m.payees().ReloadlvPayeeColH();
    } else if (pane == QLatin1String("categories")) {
        m.payees().CategoryShow();
        m.payees().ReloadlvCatColH();
    } else if (pane == QLatin1String("schedule")) {
        m.schedule().ScheduleShow();
        m.schedule().ReloadlvScheduleColH();
    } else {
        m.registers().AccountShow();
    }
    if (!picture.isEmpty()) {
        QTimer::singleShot(800, &m, [&m, picture] {
            m.grab().save(picture);
            cv::mod::RestartingApplication = true;
            cv::FrmMain::unloadInstance();
            QCoreApplication::quit();
        });
    }
    const int rc = app.exec();
    if (cv::FrmMain::exists()) {
        cv::mod::RestartingApplication = true;
        cv::FrmMain::unloadInstance();
    }
    return rc;
}
