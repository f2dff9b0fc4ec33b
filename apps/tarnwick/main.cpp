#include <QApplication>

#include "platform/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "updater/InstallState.h"
#include "updater/RunControl.h"
#include "updater/UpdateRun.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    cv::setAppTitle(QString::fromLatin1(cv::updater::ProgramTitle));
    cv::installQtServices();
    // The run happens inside the start procedure; afterwards the status
    // window keeps the program alive until the user closes it.
    cv::updater::UpdaterMain();
    if (cv::updater::runCancelled()) return 0;
    return app.exec();
}
