#include <QApplication>

#include "platform/MessageService.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    cv::setAppTitle(QStringLiteral("Corvanta Tarnwick"));
    // The update program is a stand-in until its own window is built.
    cv::MsgBox(QStringLiteral("The update program is not available in this build."), cv::vbInformation);
    return 0;
}
