/*
 * Sends one datagram to the Unix socket named in the environment; without a usable name or socket
 * it returns silently, and the caller learns nothing.
 */
#include "platform/ReadyNotice.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cv {

void notifyReady() {
    const QByteArray path = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address {};
    // Strictly shorter, so the zeroed address keeps a terminating zero: at most 107 bytes where
    // sun_path holds 108.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) return;
    if (path[0] != '/' && path[0] != '@') return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (path[0] == '@') address.sun_path[0] = '\0'; // an abstract name
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Eight bytes with its terminating zero, which the send leaves off: seven go out.
    static const char ready[] = "READY=1";
    // Nobody listening is no failure: the notice is only for whoever asked.
    (void)::sendto(fd, ready, sizeof ready - 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                   socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size())));
    ::close(fd);
}

} // namespace cv
