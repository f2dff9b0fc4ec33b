// Opens the main window on a fresh sample data file with reminders on, for
// driving by hand or with xdotool and looking at its panes:
//   cv_panesshot [accounts|payees|categories|schedule] [picture.png]
// With a picture name the window is drawn into it once the pane is shown
// and the program ends; without, it runs until the window is closed. The
// data file lives in a temporary folder and nothing is left behind.
#include "MainWindowShot.h"
#include "shell/Composition.h"
#include "support/DataFileFixture.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString pane = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("accounts");
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    cvtools::prepareMainWindowTool();
    cvtest::DataFileFixture file(true);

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
    cvtools::grabAndQuitLater(m, picture, 800);
    return cvtools::runMainWindowTool(app);
}
