#include "shell/CloseRequestListener.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "platform/CloseRequest.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "shell/FrmMain.h"
#include "shell/Startup.h"
#include "transfer/StatementKinds.h"

namespace cv::shell {

CloseRequestListener::CloseRequestListener(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CloseRequestListener::onConnection);
}

bool CloseRequestListener::listen(const QString& name) {
    if (m_server.isListening() && m_server.fullServerName() == name) return true;
    m_server.close();
    if (name.isEmpty()) return false;
    if (m_server.listen(name)) return true;
    // A socket left by a run that ended without closing it: remove it, unless
    // another running Corvanta answers on it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void CloseRequestListener::onConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine(4096);
            if (line == QByteArray(CloseRequestText)) {
                emit closeRequested();
            } else if (line.startsWith(ImportRequestText) && line.endsWith('\n')) {
                const QString path = QString::fromUtf8(line.mid(int(qstrlen(ImportRequestText))).chopped(1));
                if (!path.trimmed().isEmpty()) emit importRequested(path);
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
DataFileClaim g_claim;
bool g_listenFailureReported = false;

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

CloseRequestListener* closeRequestListener() { return g_listener; }

void startCloseRequestListener() {
    if (g_listener) return;
    g_listener = new CloseRequestListener(qApp);
    QObject::connect(g_listener, &CloseRequestListener::closeRequested, g_listener,
                     [] { QTimer::singleShot(0, qApp, [] { CloseMainWindowOnRequest(); }); });
    // A statement file handed over by a second start: imported here, in
    // the window that holds the data file.
    QObject::connect(g_listener, &CloseRequestListener::importRequested, g_listener, [](const QString& path) {
        QTimer::singleShot(0, qApp, [path] {
            if (!FrmMain::exists()) return;
            FrmMain& main = FrmMain::instance();
            main.raise();
            main.activateWindow();
            main.tools().ImportFile(path);
        });
    });
}

void stopCloseRequestListener() { delete g_listener; }

DataFileClaimResult ClaimDataFileForRun(const QString& dataFile) {
    switch (g_claim.claim(dataFile)) {
    case DataFileClaim::Result::Claimed:
        if (g_listener && !g_listener->listen(closeRequestServerName(dataFile)))
            reportListenFailureOnce(g_listener->errorString());
        return DataFileClaimResult::Claimed;
    case DataFileClaim::Result::NoRuntimeFolder: {
        QString why;
        corvantaRuntimeFolder(&why);
        reportListenFailureOnce(why.isEmpty() ? QStringLiteral("it has no private folder for them") : why);
        return DataFileClaimResult::Claimed;
    }
    case DataFileClaim::Result::HeldElsewhere: break;
    }
    const Task task = commandLineTask();
    if (task == Task::Backup) return DataFileClaimResult::Shared;
    if (task == Task::Import) {
        const QByteArray line = QByteArray(ImportRequestText) + commandLine().trimmed().toUtf8() + '\n';
        if (sendToRunningProgram(dataFile, line)) return DataFileClaimResult::Refused;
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
    // Modal windows first, innermost first; each returns to its caller.
    while (QWidget* modal = QApplication::activeModalWidget()) {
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
