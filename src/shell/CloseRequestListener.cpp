#include "shell/CloseRequestListener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include "common/ErrorReport.h"
#include "platform/CloseRequest.h"
#include "platform/DataFileLock.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "shell/FrmMain.h"
#include "shell/ShellToolWindows.h"
#include "shell/Startup.h"
#include "transfer/StatementFile.h"
#include "transfer/StatementKinds.h"

namespace cv::shell {

CloseRequestListener::CloseRequestListener(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CloseRequestListener::onConnection);
    // The server says nothing when it stops (an accept that failed, out of
    // descriptors): it is looked at now and then instead.
    m_watch.setInterval(2000);
    connect(&m_watch, &QTimer::timeout, this, &CloseRequestListener::listenAgain);
}

void CloseRequestListener::listenAgain() {
    if (m_name.isEmpty() || m_server.isListening()) return;
    const QString name = m_name;
    if (listen(name)) return;
    // Tried again at the next look (descriptors may be free by then).
    m_name = name;
    m_watch.start();
}

bool CloseRequestListener::listen(const QString& name) {
    if (m_server.isListening() && m_server.fullServerName() == name) return true;
    m_server.close();
    m_name = name;
    if (name.isEmpty()) {
        m_watch.stop();
        return false;
    }
    m_watch.start();
    if (m_server.listen(name)) return true;
    // A socket left by a run that ended without closing it: remove it, unless
    // another running Corvanta answers on it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(200)) {
        QLocalServer::removeServer(name);
        if (m_server.listen(name)) return true;
    }
    probe.abort();
    m_name.clear(); // not taken: nothing to listen on again
    m_watch.stop();
    return false;
}

void CloseRequestListener::onConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Idle connections would hold descriptors until none is left for
        // the next accept: beyond the cap the oldest goes, and each goes
        // when it has sent no line in time.
        if (m_open.size() >= MaxConnections) {
            auto* oldest = static_cast<QLocalSocket*>(m_open.takeFirst());
            oldest->abort();
            oldest->deleteLater();
        }
        m_open.append(socket);
        connect(socket, &QObject::destroyed, this, [this](QObject* gone) { m_open.removeOne(gone); });
        QTimer::singleShot(IdleDropMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Only a program of this user's own may ask anything (the socket's
        // folder is closed to others; this holds if it ever is not).
        struct ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
            || peer.uid != ::geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto handle = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 8192) socket->abort(); // no request is that long
                return;
            }
            const QByteArray line = socket->readLine(8192);
            if (line == QByteArray(CloseRequestText)) {
                emit closeRequested();
            } else if (const QString path = importRequestPath(line); !path.isEmpty()) {
                const bool taken = m_taker ? m_taker(path) : true;
                socket->write(taken ? HandOffTaken : HandOffRefused);
                socket->flush();
                if (taken) emit importRequested(path);
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();
    }
}

namespace {
QPointer<CloseRequestListener> g_listener;
// A request that came before the main window was there (the splash, the
// login), kept for the start road.
bool g_closePending = false;
// A request held until the data file's work is over (one is enough).
bool g_closeHeld = false;
DataFileClaim g_claim;
bool g_listenFailureReported = false;
bool g_statementHandedOver = false;

enum class HandOffState { Refusing, Keeping, Taking };
HandOffState g_handOff = HandOffState::Refusing;
QStringList g_handedStatements;
bool g_importing = false;

// Statement files a second start was told were taken and that this run will
// not import (it ends first): the user hears which, so that none is lost in
// silence.
void tellStatementsNotImported(QStringList paths) {
    if (paths.isEmpty()) return;
    for (QString& path : paths) path = QDir::toNativeSeparators(path);
    MsgBox(QStringLiteral("Corvanta closed before it could import the statement files handed to it by another "
                          "start:\r\n\r\n%1\r\n\r\n"
                          "Nothing of them was imported. Import them with File > Import when the data file is "
                          "open again.")
               .arg(paths.join(QStringLiteral("\r\n"))),
           vbExclamation, appTitle());
}

// Imports the handed statements one after the other, in the main window.
// While an import (handed or from File > Import) has its windows open, the
// next waits for it.
void importHandedStatements() {
    if (g_importing || g_handOff != HandOffState::Taking) return;
    // Not inside work (a backup, a command's rows, a download): after it.
    if (workRunning()) {
        afterWork([] { importHandedStatements(); });
        return;
    }
    if (ShellToolWindows::importRunning()) {
        QTimer::singleShot(500, qApp, [] { importHandedStatements(); });
        return;
    }
    g_importing = true;
    while (!g_handedStatements.isEmpty() && FrmMain::exists() && g_handOff == HandOffState::Taking) {
        const QString path = g_handedStatements.takeFirst();
        FrmMain& main = FrmMain::instance();
        main.raise();
        main.activateWindow();
        // A failure is told here: it must not leave the event loop, nor
        // keep the next statements out.
        guarded([&] { main.tools().ImportFile(path); });
    }
    g_importing = false;
    // The window went meanwhile (a close held behind the import).
    if (!FrmMain::exists() && g_handOff == HandOffState::Taking)
        tellStatementsNotImported(std::exchange(g_handedStatements, {}));
}

void reportListenFailureOnce(const QString& why) {
    if (std::exchange(g_listenFailureReported, true)) return;
    MsgBox(QStringLiteral("Corvanta cannot receive requests from other programs: %1.\r\n\r\n"
                          "It works as usual, but the update program cannot ask it to close: "
                          "close Corvanta yourself before you install an update.")
               .arg(why),
           vbExclamation, appTitle());
}

// The command line's task, as Main reads it.
enum class Task { Interactive, Backup, Import, Other };
Task commandLineTask() {
    const QString a = commandLine().trimmed();
    const QString u = a.toUpper();
    if (a.isEmpty() || (u.contains(QStringLiteral(".DAT")) && !u.contains(QStringLiteral("S PATH="))))
        return Task::Interactive;
    if (u == QLatin1String("S") || u.contains(QStringLiteral("S PATH="))) return Task::Backup;
    if (statementKindOf(QString(a).remove(QLatin1Char('"'))) != StatementKind::None) return Task::Import;
    return Task::Other;
}

} // namespace

bool takePendingCloseRequest() { return std::exchange(g_closePending, false); }

bool statementHandedOver() { return g_statementHandedOver; }

CloseRequestListener* closeRequestListener() { return g_listener; }

void keepHandedStatements() { g_handOff = HandOffState::Keeping; }

void takeHandedStatements() {
    g_handOff = HandOffState::Taking;
    if (!g_handedStatements.isEmpty()) QTimer::singleShot(0, qApp, [] { importHandedStatements(); });
}

void refuseHandedStatements() {
    g_handOff = HandOffState::Refusing;
    tellStatementsNotImported(std::exchange(g_handedStatements, {}));
}

bool takeHandedStatement(const QString& path) {
    if (!QDir::isAbsolutePath(path) || statementKindOf(path) == StatementKind::None) return false;
    // The program closes once the work in hand is over: the second start
    // is told the file was not taken, rather than have it dropped then.
    if (g_closeHeld || g_closePending) return false;
    switch (g_handOff) {
    case HandOffState::Refusing: return false;
    case HandOffState::Keeping: g_handedStatements << path; return true;
    case HandOffState::Taking:
        if (!FrmMain::exists()) return false; // the program is on its way out
        g_handedStatements << path;
        QTimer::singleShot(0, qApp, [] { importHandedStatements(); });
        return true;
    }
    return false;
}

void startCloseRequestListener() {
    if (g_listener) return;
    g_listener = new CloseRequestListener(qApp);
    QObject::connect(g_listener, &CloseRequestListener::closeRequested, g_listener,
                     [] { QTimer::singleShot(0, qApp, [] { CloseMainWindowOnRequest(); }); });
    // A statement file handed over by a second start: imported here, in
    // the window that holds the data file.
    g_listener->setImportTaker(&takeHandedStatement);
}

void stopCloseRequestListener() {
    delete g_listener;
    g_listenFailureReported = false; // a new listener is a new run
}

namespace {

// The statement file of the command line as the user named it: unquoted
// and made absolute in this start's own folder.
QString commandLineStatement() {
    const QString named = commandLine().trimmed().remove(QLatin1Char('"'));
    return QDir::cleanPath(QFileInfo(named).absoluteFilePath());
}

// Hands the command line's statement file to the program that holds the
// data file: refused here, before anything is sent, when it cannot be read.
void handOverStatement(const QString& dataFile) {
    const QString statement = commandLineStatement();
    // Opened as the import opens it: a pipe of that name cannot hold the
    // start up, and a file the import would refuse is refused here.
    StatementFile file;
    if (!file.open(statement)) {
        MsgBox(QStringLiteral("The statement file %1 cannot be read: %2.\r\n\r\n"
                              "Nothing was handed to the Corvanta that has the data file %3 open.")
                   .arg(QDir::toNativeSeparators(statement), file.errorString(), QDir::toNativeSeparators(dataFile)),
               vbExclamation, appTitle());
        return;
    }
    file.close();
    const QByteArray answer = askRunningProgram(dataFile, importRequestLine(statement));
    if (answer == HandOffTaken) {
        g_statementHandedOver = true;
        return;
    }
    MsgBox(QStringLiteral("The statement file %1 could not be handed to the Corvanta that has the data file %2 open.\r\n\r\n"
                          "Import it there with File > Import once its main window is open.")
               .arg(QDir::toNativeSeparators(statement), QDir::toNativeSeparators(dataFile)),
           vbExclamation, appTitle());
}

// Requests from other programs come through a socket in the user's runtime
// folder; without it the file stays held all the same, only the update
// program cannot ask this run to close.
void listenForRequests(const QString& dataFile) {
    if (!g_listener) return;
    QString why;
    const QString name = closeRequestServerName(dataFile);
    if (name.isEmpty()) {
        corvantaRuntimeFolder(&why);
        reportListenFailureOnce(why.isEmpty() ? QStringLiteral("it has no private folder for them") : why);
    } else if (!g_listener->listen(name)) {
        reportListenFailureOnce(g_listener->errorString());
    }
}

// A file system that keeps no locks (or has none left): nothing keeps a
// second start off the file. A backup only reads it and goes on beside
// whatever else may run; any other start is told and goes on only when the
// user says so.
QString g_goneOnUnlocked; // the file the user chose to open without its lock

DataFileClaimResult startOnUnlockableFile(const QString& dataFile, const QString& why) {
    if (commandLineTask() == Task::Backup) return DataFileClaimResult::Shared;
    // Asked once per file: the start claims it again after a compaction.
    if (dataFile == g_goneOnUnlocked) return DataFileClaimResult::Claimed;
    const int answer =
        MsgBox(QStringLiteral("The data file %1 cannot be locked: %2.\r\n\r\n"
                              "Another start of Corvanta could open it too, and the changes made in one would be "
                              "lost in the other. Open it only when no other Corvanta works on it.\r\n\r\n"
                              "Do you want to open it all the same?")
                   .arg(QDir::toNativeSeparators(dataFile), why),
               vbYesNo | vbExclamation | vbDefaultButton2, appTitle());
    if (answer != vbYes) return DataFileClaimResult::Refused;
    g_goneOnUnlocked = dataFile;
    listenForRequests(dataFile);
    return DataFileClaimResult::Claimed;
}

} // namespace

DataFileClaimResult ClaimDataFileForRun(const QString& dataFile) {
    switch (g_claim.claim(dataFile)) {
    case DataFileClaim::Result::Claimed: listenForRequests(dataFile); return DataFileClaimResult::Claimed;
    case DataFileClaim::Result::NoFile: return DataFileClaimResult::Claimed; // claimed once it is made
    case DataFileClaim::Result::NotLockable: return startOnUnlockableFile(dataFile, g_claim.lockError());
    case DataFileClaim::Result::HeldElsewhere: break;
    }
    const Task task = commandLineTask();
    if (task == Task::Backup) return DataFileClaimResult::Shared;
    // Another user's program holds it (it could read the file before it was
    // tightened): no window of this user's has it open.
    if (const LockHolder holder = fileLockHolder(dataFile); holder.uid >= 0 && holder.uid != qint64(::geteuid())) {
        MsgBox(QStringLiteral("The data file %1 is held by a program of another user (%2, process %3), not by a "
                              "Corvanta of yours.\r\n\r\n"
                              "Corvanta cannot open it until that program lets it go.")
                   .arg(QDir::toNativeSeparators(dataFile), userNameOf(holder.uid), QString::number(holder.pid)),
               vbExclamation, appTitle());
        return DataFileClaimResult::Refused;
    }
    if (task == Task::Import) {
        handOverStatement(dataFile);
        return DataFileClaimResult::Refused;
    }
    MsgBox(QStringLiteral("The data file %1 is already open in Corvanta.\r\n\r\n"
                          "Only one Corvanta can work on a data file at a time: go on in the window "
                          "that has it open.")
               .arg(QDir::toNativeSeparators(dataFile)),
           vbInformation, appTitle());
    return DataFileClaimResult::Refused;
}

void ReleaseDataFileClaim() {
    if (g_listener) g_listener->listen(QString());
    g_claim.release();
}

void CloseMainWindowOnRequest() {
    // Before the main window is there (the splash, the password window) or
    // while it loads, the request only marks the start for its end: the
    // start road ends, or the window unloads once loaded.
    const bool starting = !FrmMain::exists() || FrmMain::instance().isLoading();
    // Work on the stack (a backup waiting for another program or copying,
    // a command's rows, an import, a download) finishes and tells its result
    // first; the program then closes once, however many requests came
    // meanwhile.
    if (workRunning() && !starting) {
        if (!std::exchange(g_closeHeld, true))
            afterWork([] {
                g_closeHeld = false;
                CloseMainWindowOnRequest();
            });
        return;
    }
    // Modal windows first, innermost first; each returns to its caller.
    while (QWidget* modal = workRunning() ? nullptr : QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal) break;
        yieldToEvents();
    }
    // A window still loading is unloaded once its load is done (FrmMain's
    // close handling); before there is one, the start road ends instead of
    // showing it.
    if (FrmMain::exists()) FrmMain::instance().close();
    else g_closePending = true;
}

} // namespace cv::shell
