#include <QApplication>

#include "platform/MessageService.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    // The start-up sequence joins here as it is built.
    cv::MsgBox(QStringLiteral("Corvanta is being built."), cv::vbInformation);
    return 0;
}
