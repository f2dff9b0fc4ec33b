#pragma once
// A small HTTPS server on 127.0.0.1 for the update program's tests. Its
// certificate is made with openssl when the first server starts; trust()
// adds it to the default TLS configuration of this test program only, so a
// server started with `trusted` false presents a certificate nobody trusts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace cvtest {

struct HttpsReply {
    int status = 200;
    QByteArray body;
    // When >= 0, only this many bytes of the body are sent and the
    // connection then stays open without sending more (a stalled download).
    qsizetype stallAfter = -1;
    // When not empty, sent as the Location header (a redirect).
    QByteArray location = {};
};

class LocalHttpsServer {
public:
    // A certificate pair for 127.0.0.1 in its own folder.
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };

    explicit LocalHttpsServer(bool trusted = true) {
        const Identity& id = trusted ? trustedIdentity() : makeIdentity();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(id.certificate);
        config.setPrivateKey(id.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(config);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    void set(const QString& pathAndQuery, const HttpsReply& reply) { m_routes.insert(pathAndQuery, reply); }
    void set(const QString& pathAndQuery, const QByteArray& body, int status = 200) {
        m_routes.insert(pathAndQuery, HttpsReply{status, body, -1});
    }
    // The paths asked, in order.
    const QStringList& requests() const { return m_requests; }

    // The certificate the trusted servers present, trusted by this program.
    static const Identity& trustedIdentity() {
        static const Identity id = [] {
            Identity made = makeIdentity();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificate(made.certificate);
            QSslConfiguration::setDefaultConfiguration(config);
            return made;
        }();
        return id;
    }

    static Identity makeIdentity() {
        static QTemporaryDir dir;
        static int count = 0;
        const QString stem = dir.filePath(QStringLiteral("server%1").arg(++count));
        QProcess openssl;
        openssl.start(QStringLiteral("/usr/bin/openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), stem + QStringLiteral(".key"), QStringLiteral("-out"), stem + QStringLiteral(".pem")});
        openssl.waitForFinished(30000);
        Identity id;
        QFile cert(stem + QStringLiteral(".pem"));
        QFile key(stem + QStringLiteral(".key"));
        if (cert.open(QIODevice::ReadOnly)) id.certificate = QSslCertificate(&cert, QSsl::Pem);
        if (key.open(QIODevice::ReadOnly)) id.key = QSslKey(&key, QSsl::Ec, QSsl::Pem);
        return id;
    }

private:
    void accept() {
        while (auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
                m_requests << path;
                const HttpsReply reply = m_routes.value(path, HttpsReply{404, "not found", -1});
                QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + (reply.status == 200 ? "OK" : "Error") +
                                  "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n" +
                                  (reply.location.isEmpty() ? QByteArray() : "Location: " + reply.location + "\r\n") +
                                  "\r\n";
                if (reply.stallAfter >= 0) {
                    socket->write(head + reply.body.left(reply.stallAfter));
                    return; // the rest never comes
                }
                socket->write(head + reply.body);
                QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [socket](qint64) {
                    if (socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0) socket->disconnectFromHost();
                });
            });
        }
    }

    QSslServer m_server;
    QHash<QString, HttpsReply> m_routes;
    QStringList m_requests;
};

} // namespace cvtest
