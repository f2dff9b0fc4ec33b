#pragma once
// One Corvanta per data file: holds the open data file, listens on its socket
// for the update program's close request (the main window then closes and
// runs its normal unload) and for a statement file a second start hands
// over, and turns a second start on a held file away.
#include <QLocalServer>

#include "datafile/DataFile.h"

namespace cv::shell {

class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(QObject* parent = nullptr);
    // Starts listening on `name` (a socket path in the runtime folder),
    // closing any earlier socket; a stale socket of an ended run is removed
    // first. False when another running Corvanta answers on the name or the
    // socket cannot be made.
    bool listen(const QString& name);
    bool isListening() const { return m_server.isListening(); }
    QString serverName() const { return m_server.fullServerName(); }
    QString errorString() const { return m_server.errorString(); }

signals:
    void closeRequested();
    void importRequested(const QString& path);

private:
    void onConnection();
    QLocalServer m_server;
};

// The listener of this run (created by InstallShell).
CloseRequestListener* closeRequestListener();
void startCloseRequestListener();
void stopCloseRequestListener();

// The claim handler InitDataFile calls (installed by InstallShell): takes
// the data file for this run and listens on its socket. On a file another
// Corvanta holds, an interactive start is told so in one box and ends, a
// statement file on the command line is handed to the running program,
// and a command-line backup reads the file beside it (Shared).
DataFileClaimResult ClaimDataFileForRun(const QString& dataFile);
// Gives up the data file (the end of the run, and tests).
void ReleaseDataFileClaim();

// Closes every modal window, then the main window (its unload runs). Before
// the main window exists, the request is kept for the start road.
void CloseMainWindowOnRequest();
// True once after a close request came while there was no main window.
bool takePendingCloseRequest();

} // namespace cv::shell
