#include <QApplication>
#include <QCoreApplication>

#include <memory>

#include "datafile/DataFile.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = cv::commandLineText(arguments);
    // The silent backup needs no display: it runs without widgets.
    const bool headless = commandLine.trimmed().toUpper().contains(QStringLiteral("S PATH="));
    std::unique_ptr<QCoreApplication> app;
    if (headless) app = std::make_unique<QCoreApplication>(argc, argv);
    else app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvanta"));

    if (!headless) cv::shell::InstallProgram();
    // The silent backup reads a data file a running Corvanta holds beside
    // it, and never repairs or re-keys it then.
    else cv::setDataFileClaimHandler(&cv::shell::ClaimDataFileForRun);
    cv::setCommandLine(commandLine);
    bool windowOpen = false;
    const int code = cv::Main(&windowOpen);
    if (windowOpen) return app->exec();
    return code;
}
