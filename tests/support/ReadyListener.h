#pragma once
// Receives the "READY=1" notice a started program sends to NOTIFY_SOCKET
// once its main window is up, so a test waits for that event instead of
// guessing from time.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cvtest {

class ReadyListener {
public:
    // Binds a datagram socket at `path` (a path of the test's own folder).
    explicit ReadyListener(const QString& path) : m_path(path) {
        QFile::remove(path);
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~ReadyListener() {
        if (m_fd >= 0) ::close(m_fd);
        QFile::remove(m_path);
    }
    ReadyListener(const ReadyListener&) = delete;
    ReadyListener& operator=(const ReadyListener&) = delete;

    bool bound() const { return m_bound; }
    QString path() const { return m_path; }
    // How many "READY=1" notices have come so far (reads what is waiting).
    int readyCount() {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (QByteArray(buffer, int(n)).contains("READY=1")) ++m_ready;
        }
        return m_ready;
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_bound = false;
    int m_ready = 0;
};

} // namespace cvtest
