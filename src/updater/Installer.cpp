/*
 * Clears the way for replacing the program's files and runs a downloaded setup program.
 * CloseProgramWindows waits for a running copy to end, and HoldProgramFolder takes the folder lock
 * that shows whether others remain. RunInstaller has installerCommand turn the address into a
 * program and arguments, then hands them to ExecuteAndWait. Both waits watch runCancelled(), and a
 * cancelled run returns false without a message box. InstallFolder() must be set before an
 * installer is run, because its path is built from it.
 */
#include "updater/Installer.h"

#include "platform/CloseRequest.h"
#include "platform/MessageService.h"
#include "platform/ProcessWait.h"
#include "updater/InstallState.h"
#include "updater/RunControl.h"
#include "updater/UpdateReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace cv::updater {
namespace {

// Long enough for the user to answer what Corvanta asks on its way out
// (the exit backup).
int g_closeWaitMs = 120000;

} // namespace

int closeWaitMs() { return g_closeWaitMs; }
// Zero or a negative number restores the two minutes: setCloseWaitMs(0) gives 120000.
void setCloseWaitMs(int milliseconds) { g_closeWaitMs = milliseconds > 0 ? milliseconds : 120000; }

bool CloseProgramWindows() {
    const CloseOutcome outcome = closeRunningProgram(g_closeWaitMs, [] { return runCancelled(); });
    // Every outcome but StillRunning lets the update go on.
    if (outcome != CloseOutcome::StillRunning) return true;
    if (!runCancelled())
        MsgBox(QStringLiteral("Corvanta did not close, so its files were not replaced. Close Corvanta and check for updates again."),
               vbExclamation, UpdateWarning);
    return false;
}

// True comes in two ways: the lock is held on a file that was there before, or the user answered
// Yes to the question at the end. After a Yes the lock may therefore not be held, and the caller
// must not take true as proof that it is.
bool HoldProgramFolder(ProgramFolderLock& lock) {
    QString why;
    switch (lock.takeExclusive(ProgramFolder(), &why)) {
    case ProgramFolderLock::Result::Held:
        // An exclusive hold on a lock file that already existed rules out a running Corvanta that
        // shares it, so no question is needed.
        if (!lock.created()) return true;
        // Made just now: a Corvanta running from the folder could not make
        // it, and runs without the lock.
        why = QStringLiteral("%1 was missing, so a Corvanta already running from that folder holds no lock on it")
                  .arg(QDir(ProgramFolder()).filePath(QLatin1String(ProgramLockName)));
        // Goes on to the question below with the lock still held; only the answer decides whether
        // it is kept.
        break;
    case ProgramFolderLock::Result::Busy: {
        // The holder is looked up after the lock was refused, so it can be unknown by now; the
        // last branch, without a process to name, covers that. The unseen case is tested first
        // because it has no holder details to show.
        const LockHolder holder = ProgramFolderLock::holderOf(ProgramFolder());
        if (holder.unseen)
            MsgBox(QStringLiteral("Corvanta is still running for another user (a program of another user holds %1), so "
                                  "its files were not replaced. Check for updates again once it has ended.")
                       .arg(QDir(ProgramFolder()).filePath(QLatin1String(ProgramLockName))),
                   vbExclamation, UpdateWarning);
        else if (holder.anotherUser())
            MsgBox(QStringLiteral("Corvanta is still running for another user (%1), so its files were not replaced. "
                                  "Check for updates again once it has ended.")
                       .arg(holderText(holder)),
                   vbExclamation, UpdateWarning);
        else if (holder.pid > 0)
            MsgBox(QStringLiteral("Corvanta is still running (in another session, %1), so its files were not replaced. "
                                  "Close every Corvanta and check for updates again.")
                       .arg(holderText(holder)),
                   vbExclamation, UpdateWarning);
        else
            MsgBox(QStringLiteral("Corvanta is still running (in another session, or started by another user), so "
                                  "its files were not replaced. Close every Corvanta and check for updates again."),
                   vbExclamation, UpdateWarning);
        return false;
    }
    case ProgramFolderLock::Result::Unavailable: break;
    }
    // A file system that keeps no locks, or a lock file that was missing:
    // only the user can know.
    const bool replace =
        MsgBox(QStringLiteral("Tarnwick cannot tell whether Corvanta is still running in another session: %1.\r\n\r\n"
                              "Replace its files only when no Corvanta runs. Replace them now?")
                   .arg(why),
               vbYesNo + vbExclamation + vbDefaultButton2, UpdateWarning)
        == vbYes;
    // Matters when the lock was taken on a file made just now: after a No the folder must not stay
    // locked. After a Yes the lock is kept for the install.
    if (!replace) lock.release();
    return replace;
}

InstallerCommand installerCommand(const QString& address) {
    InstallerCommand command;
    // The kind of installer is judged by the address's last segment in lower case, so
    // "files/Setup.EXE" is tested as "setup.exe"; the file to start is named by updateFileName.
    const QString segment = address.section(QLatin1Char('/'), -1);
    const QString name = updateFileName(address);
    const QString lower = segment.toLower();
    if (name.isEmpty()) {
        command.refusal = QStringLiteral("The installer in %1 has no plain file name; it was not run.").arg(address);
    } else if (lower.endsWith(QLatin1String("zip")) || lower.endsWith(QLatin1String("msi"))) {
        command.refusal = QStringLiteral("Windows Installer packages cannot be installed here; %1 was not run.").arg(name);
    } else if (lower.endsWith(QLatin1String("exe"))) {
        command.program = QDir(InstallFolder()).absoluteFilePath(name);
        // Each list element reaches the installer as one argument, so a folder with spaces needs
        // no quotes: "/opt/my app" is passed as "/DIR=/opt/my app/".
        command.arguments = {QStringLiteral("/DIR=") + ProgramFolder() + QLatin1Char('/'), QStringLiteral("/SILENT")};
    } else {
        command.refusal = QStringLiteral("%1 is not a setup program; it was not run.").arg(name);
    }
    return command;
}

bool RunInstaller(const QString& address) {
    const InstallerCommand command = installerCommand(address);
    // An empty program is the only sign of a refusal, and refusal then holds the text for the
    // user.
    if (command.program.isEmpty()) {
        MsgBox(command.refusal, vbExclamation, UpdateWarning);
        return false;
    }
    // The downloaded setup program was checked against its checksum; it
    // may now run as the user's own program.
    QFile::setPermissions(command.program, QFile::permissions(command.program) | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOwner);
    if (ExecuteAndWait(command.program, command.arguments)) return true;
    // ExecuteAndWait also returns false when the run is cancelled during the wait; the installer
    // may then be running, so the message would be untrue.
    if (!runCancelled())
        MsgBox(QStringLiteral("The installer %1 could not be started.").arg(QFileInfo(command.program).fileName()),
               vbExclamation, UpdateWarning);
    return false;
}

bool ExecuteAndWait(const QString& program, const QStringList& arguments) {
    qint64 pid = 0;
    // Started on its own: closing Tarnwick leaves a running installer alone.
    if (!QProcess::startDetached(program, arguments, QDir::currentPath(), &pid) || pid <= 0) return false;
    const ProcessWaitResult waited = waitForProcessEnd(pid, -1, [] { return runCancelled(); });
    // Only the end of the process counts. The installer's exit code is not looked at, so true does
    // not say that the installation succeeded.
    return waited == ProcessWaitResult::Ended;
}

} // namespace cv::updater
