#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

#include "datafile/DataFile.h"
#include "platform/EventYield.h"
#include "platform/HeapMemory.h"
#include "platform/InstallJournal.h"
#include "platform/MessageService.h"
#include "platform/ProgramFolderLock.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    cv::returnLargeBlocksWhenFreed();
    QStringList arguments;
    // A name whose bytes are not text in the system's encoding (UTF-8)
    // cannot be carried through: it would come back as another name, and a
    // backup would be written, or a data file opened, under that one.
    QString undecodable;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
        if (i > 0 && undecodable.isEmpty() && QFile::encodeName(arguments.last()) != QByteArray(argv[i]))
            undecodable = arguments.last();
    }
    const QString commandLine = cv::commandLineText(arguments);
    // The silent backup needs no display: it runs without widgets.
    const bool headless = commandLine.trimmed().toUpper().contains(QStringLiteral("S PATH="));
    std::unique_ptr<QCoreApplication> app;
    if (headless) app = std::make_unique<QCoreApplication>(argc, argv);
    else app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvanta"));

    if (!headless) cv::shell::InstallProgram();
    if (!undecodable.isEmpty()) {
        cv::MsgBox(QStringLiteral("The command line names %1, whose name is not valid UTF-8 text: Corvanta cannot "
                                  "tell which file it means and has done nothing.\r\nRename the file, or give its "
                                  "name in UTF-8.")
                       .arg(undecodable),
                   cv::vbExclamation, cv::appTitle());
        return 1;
    }
    // Every running Corvanta holds its program folder (a shared lock), so the
    // update program, from any session, replaces nothing under it; while an
    // update holds it, nothing starts from files half replaced.
    cv::ProgramFolderLock programFolder;
    const QString programDir = QCoreApplication::applicationDirPath();
    QString lockWhy;
    const cv::ProgramFolderLock::Result shared = programFolder.share(programDir, &lockWhy);
    if (shared == cv::ProgramFolderLock::Result::Unavailable) {
        // It runs all the same, but an update could replace its files under
        // it: said once, so that the user closes it first.
        const QString text = QStringLiteral("Updates cannot see that Corvanta is running, because %1. Close Corvanta "
                                            "before you install an update.")
                                 .arg(lockWhy);
        if (headless) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        else cv::MsgBox(text, cv::vbExclamation, cv::appTitle());
    }
    if (shared == cv::ProgramFolderLock::Result::Busy) {
        const cv::LockHolder holder = cv::ProgramFolderLock::holderOf(programDir);
        const QString by = holder.unseen        ? QStringLiteral(" by another user")
                           : holder.anotherUser() ? QStringLiteral(" by another user (%1)").arg(cv::holderText(holder))
                           : holder.found()       ? QStringLiteral(" (by %1)").arg(cv::holderText(holder))
                                                  : QString();
        const QString text = QStringLiteral("An update of Corvanta is being installed%1. Start Corvanta again once it "
                                            "has finished.")
                                 .arg(by);
        if (headless) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        else cv::MsgBox(text, cv::vbInformation, cv::appTitle());
        return 1;
    }
    // The silent backup installs none of the windows but claims its data
    // file all the same: it reads a file a running Corvanta holds beside it,
    // and never repairs or re-keys it then.
    if (headless) cv::setDataFileClaimHandler(&cv::shell::ClaimDataFileForRun);
    // An update that was cut off midway (killed, a power cut) is finished or
    // undone before anything of the program's folder is used.
    QString why;
    const cv::InstallRecovery recovery = cv::recoverInstall(programDir, &why);
    if (!headless && recovery == cv::InstallRecovery::RolledBack)
        cv::MsgBox(QStringLiteral("An update of Corvanta was cut off before it was complete; the files it had "
                                  "replaced have been put back.\r\n\r\nUse Help > Check for Updates to install it again."),
                   cv::vbInformation, cv::appTitle());
    else if (!headless && recovery == cv::InstallRecovery::Failed)
        cv::MsgBox(why + QStringLiteral("\r\n\r\nReinstall Corvanta if it does not work as it should."),
                   cv::vbExclamation, cv::appTitle());
    else if (recovery == cv::InstallRecovery::Unfinished && headless)
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    else if (recovery == cv::InstallRecovery::Unfinished)
        cv::MsgBox(why, cv::vbExclamation, cv::appTitle());
    cv::setCommandLine(commandLine);
    bool windowOpen = false;
    const int code = cv::Main(&windowOpen);
    if (windowOpen) return cv::runApplicationLoop();
    return code;
}
