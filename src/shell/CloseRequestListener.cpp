#include "shell/CloseRequestListener.h"

#include <QApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "platform/CloseRequest.h"
#include "platform/EventYield.h"
#include "shell/FrmMain.h"

namespace cv::shell {

CloseRequestListener::CloseRequestListener(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CloseRequestListener::onConnection);
}

bool CloseRequestListener::listen() {
    const QString name = closeRequestServerName();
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
            const QByteArray line = socket->readLine(64);
            if (line == QByteArray(CloseRequestText)) emit closeRequested();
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
}

bool takePendingCloseRequest() { return std::exchange(g_closePending, false); }

CloseRequestListener* closeRequestListener() { return g_listener; }

void startCloseRequestListener() {
    if (g_listener) return;
    g_listener = new CloseRequestListener(qApp);
    QObject::connect(g_listener, &CloseRequestListener::closeRequested, g_listener,
                     [] { QTimer::singleShot(0, qApp, [] { CloseMainWindowOnRequest(); }); });
    g_listener->listen();
}

void stopCloseRequestListener() { delete g_listener; }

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
