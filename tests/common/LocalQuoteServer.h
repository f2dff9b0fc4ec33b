#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: fixed replies by
// path, an optional delay per reply, a log of the requested paths and a
// log of the paths whose reply was sent.
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace cvtest {

class LocalQuoteServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };

    LocalQuoteServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRead(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Reply for a path with its query ("/q?s=ABC"), matched exactly.
    void set(const QString& pathAndQuery, const QByteArray& body, int status = 200, int delayMs = 0) {
        m_replies.insert(pathAndQuery, Reply{status, body, delayMs});
    }
    const QStringList& requests() const { return m_requests; }
    // Paths whose reply went out (a delayed reply goes only when its client
    // is still connected when the delay ends).
    const QStringList& replied() const { return *m_replied; }
    void clearRequests() { m_requests.clear(); }

private:
    void onRead(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        m_requests << target;
        Reply reply = m_replies.value(target, Reply{404, QByteArray("not found"), 0});
        QPointer<QTcpSocket> guard(socket);
        auto send = [guard, reply, target, replied = m_replied] {
            if (!guard) return;
            *replied << target;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
            out += "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                   + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
            guard->write(out);
            guard->flush();
            guard->disconnectFromHost();
        };
        if (reply.delayMs > 0) QTimer::singleShot(reply.delayMs, socket, send);
        else send();
    }

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_requests;
    std::shared_ptr<QStringList> m_replied = std::make_shared<QStringList>();
};

// The address of a server that is not there: a port on 127.0.0.1 that was
// free a moment ago and is closed again, so a connection is refused.
inline QString absentServerBase() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace cvtest
