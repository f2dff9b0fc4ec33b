// Opens the main window on a fresh sample data file on its reports page,
// for driving by hand or with xdotool and looking at the reports:
//   cv_reportshot [list|schedule|<report number>[chart]] [width height] [picture.png]
// "list" shows the list of reports, "schedule" the schedule pane on the same
// panel, a number runs that report ("5chart" opens its Charts tab). With a
// picture name the window is drawn into it once shown and the program ends.
// The data file lives in a temporary folder and nothing is left behind.
#include <QHeaderView>

#include "MainWindowShot.h"
#include "platform/ui/ListView.h"
#include "reports/ReportGenerators.h"
#include "shell/Composition.h"
#include "shell/MainWidgets.h"
#include "support/DataFileFixture.h"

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

    cv::FrmMain& m = cv::FrmMain::instance();
    cv::mod::ReminderAdvance = 0;
    cv::mod::CurrentAccountID = 0;
    m.setGeometry(0, 0, width, height);
    m.show();
    QTimer::singleShot(300, &m, [&m, what] {
        if (what == QLatin1String("schedule")) {
            m.schedule().ScheduleShow();
            return;
        }
        m.reports().ReportsShow();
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
