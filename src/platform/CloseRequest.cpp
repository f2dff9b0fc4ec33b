#include "platform/CloseRequest.h"

#include "platform/ProcessWait.h"

#include <QLocalSocket>

#include <sys/socket.h>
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

CloseOutcome closeRunningProgram(int waitMs, const std::function<bool()>& stop) {
    QLocalSocket socket;
    socket.connectToServer(closeRequestServerName());
    if (!socket.waitForConnected(2000)) return CloseOutcome::NotRunning;
    // The process on the other end of the socket is the one to wait for.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return CloseOutcome::StillRunning;
    socket.write(CloseRequestText);
    if (!socket.waitForBytesWritten(2000)) return CloseOutcome::StillRunning;
    socket.disconnectFromServer();
    const ProcessWaitResult waited = waitForProcessEnd(peer.pid, waitMs, stop);
    return waited == ProcessWaitResult::Ended ? CloseOutcome::Ended : CloseOutcome::StillRunning;
}

} // namespace cv
