#pragma once
// The two steps of an update that reach outside Tarnwick: closing a running
// Corvanta before its files are replaced, and running a downloaded setup
// program, waiting for its end.
#include <QString>
#include <QStringList>

#include "platform/ProgramFolderLock.h"

namespace cv::updater {

// Asks a running Corvanta to close (it unloads as when the user closes it)
// and waits, at most closeWaitMs(), for it to end. True when none runs or it
// has ended; otherwise reported and false.
bool CloseProgramWindows();
int closeWaitMs();
void setCloseWaitMs(int milliseconds);

// Holds the program folder in `lock` while its files are replaced: the lock
// every running Corvanta shares, so a Corvanta of another session (which the
// close request does not reach) stops the install. False, reported, when a
// Corvanta still runs; when the folder cannot be locked, the user is asked
// whether to go on.
bool HoldProgramFolder(ProgramFolderLock& lock);

// How an installer named by an address is started: the program (an absolute
// path) and its arguments. Empty program: refused, `refusal` says why.
struct InstallerCommand {
    QString program;
    QStringList arguments;
    QString refusal;
};
InstallerCommand installerCommand(const QString& address);

// Starts the downloaded installer the address names and waits until it has
// ended. False (reported) when it is refused or cannot be started.
bool RunInstaller(const QString& address);
// Starts the program with its arguments, no shell between, and waits for
// its end while the windows stay live. False when it could not start.
bool ExecuteAndWait(const QString& program, const QStringList& arguments);

} // namespace cv::updater
