#include "platform/CloseRequest.h"

#include <QLocalSocket>

#include <unistd.h>

namespace cv {

QString closeRequestServerName() {
    return QStringLiteral("corvanta-close-%1").arg(static_cast<qulonglong>(::getuid()));
}

bool sendCloseRequest(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(closeRequestServerName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(CloseRequestText);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace cv
