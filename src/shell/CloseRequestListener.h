#pragma once
// One Corvanta per data file: holds the open data file, listens on its socket
// for the update program's close request (the main window then closes and
// runs its normal unload) and for a statement file a second start hands
// over, and turns a second start on a held file away.
#include <QLocalServer>
#include <QTimer>

#include <functional>

#include "datafile/DataFile.h"

namespace cv::shell {

class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(QObject* parent = nullptr);
    // Starts listening on `name` (a socket path in the runtime folder),
    // closing any earlier socket; a stale socket of an ended run is removed
    // first. False when another running Corvanta answers on the name or the
    // socket cannot be made. The empty name stops listening.
    //
    // The socket stays up for the whole run: a connection that sends no
    // line within IdleDropMs is dropped, at most MaxConnections are open at
    // once (a new one drops the oldest, so a request always gets its turn),
    // and when the server stops (an accept that failed closes it for good)
    // it listens again.
    bool listen(const QString& name);
    static constexpr int IdleDropMs = 5000;
    static constexpr int MaxConnections = 32;
    bool isListening() const { return m_server.isListening(); }
    QString serverName() const { return m_server.fullServerName(); }
    QString errorString() const { return m_server.errorString(); }

    // Decides whether a statement file handed over is taken (imported now or
    // kept); its answer goes back to the second start. Without one, every
    // statement is taken (only signalled).
    void setImportTaker(std::function<bool(const QString& path)> taker) { m_taker = std::move(taker); }

signals:
    void closeRequested();
    void importRequested(const QString& path);

private:
    void onConnection();
    void listenAgain();
    // The open connections, oldest first. Before the server: its sockets
    // take themselves out as it deletes them.
    QList<QObject*> m_open;
    QString m_name;
    QTimer m_watch;
    QLocalServer m_server;
    std::function<bool(const QString&)> m_taker;
};

// The listener of this run (created by InstallShell).
CloseRequestListener* closeRequestListener();
void startCloseRequestListener();
void stopCloseRequestListener();

// The claim handler InitDataFile calls (installed by InstallShell): takes
// the data file for this run (a lock on the file itself) and listens on its
// socket. On a file another Corvanta holds, an interactive start is told so
// in one box and ends; a statement file on the command line is refused here
// when it cannot be read, else handed to the running program by its
// absolute path (a box says so when the running program did not take it);
// a command-line backup reads the file beside it (Shared).
DataFileClaimResult ClaimDataFileForRun(const QString& dataFile);
// True once this start has handed its statement file to the running
// program that holds the data file (the start's task is then done).
bool statementHandedOver();
// Gives up the data file (the end of the run, and tests).
void ReleaseDataFileClaim();

// Statement files handed over by a second start. Until the start road
// begins they are refused (a command-line task never takes one); while the
// splash and the password window are up they are kept; once the main window
// is up the kept ones are imported, one after the other, and later ones
// too. While a close request waits for work to end, none is taken. What was
// taken and is not imported when the run ends (a start that ends before its
// main window, a close that came behind it) is dropped, and the user told
// which in one box.
void keepHandedStatements();
void takeHandedStatements();
void refuseHandedStatements();
// The taker the running program installs: true when `path` (absolute, of
// a statement ending) is imported now or kept.
bool takeHandedStatement(const QString& path);

// Closes every modal window, then the main window (its unload runs). Before
// the main window exists, the request is kept for the start road.
void CloseMainWindowOnRequest();
// True once after a close request came while there was no main window.
bool takePendingCloseRequest();

} // namespace cv::shell
