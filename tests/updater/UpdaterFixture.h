#pragma once
// An installed Corvanta for the update program's tests: a temporary
// environment (settings, data and temporary folders), an install folder
// holding a stand-in main program with its version file and a help page,
// and the update program pointed at it and at a local HTTPS server.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include "support/TempEnv.h"
#include "support/TestFiles.h"
#include "updater/FrmStatus.h"
#include "updater/InstallState.h"
#include "updater/LocalHttpsServer.h"
#include "updater/RunControl.h"

namespace cvtest {

inline QString sha256Hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Every entry of a folder, hidden ones included.
inline QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class UpdaterFixture {
public:
    explicit UpdaterFixture(const QByteArray& version = "2.12.0", bool installed = true) {
        m_install = m_env.path(QStringLiteral("install"));
        QDir().mkpath(m_install + QStringLiteral("/help"));
        if (installed) {
            writeFile(program(), "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(program(), QFile::permissions(program()) | QFileDevice::ExeOwner);
            writeFile(program() + QStringLiteral(".version"), version + "\n");
            // The file every running Corvanta locks, as the install ships it.
            writeFile(m_install + QStringLiteral("/corvanta.lock"), "");
        }
        writeFile(m_install + QStringLiteral("/help/index.html"), "<html></html>");
        cv::updater::setProgramFolderForTest(m_install);
        cv::updater::setUpdateServerForTest(m_server.base());
        cv::updater::resetRun();
    }
    ~UpdaterFixture() {
        cv::updater::releaseStatusWindow();
        cv::updater::setProgramFolderForTest(QString());
        cv::updater::setUpdateServerForTest(QString());
        cv::updater::resetRun();
    }

    TempEnv& env() { return m_env; }
    LocalHttpsServer& server() { return m_server; }
    QString install() const { return m_install; }
    QString program() const { return m_install + QStringLiteral("/corvanta"); }
    // Serves the update server's reply.
    void reply(const QByteArray& text) { m_server.set(QStringLiteral("/update/?personal=1"), text); }
    // Serves a file under /files/<segment> and gives its address.
    QString serve(const QString& segment, const QByteArray& data) {
        m_server.set(QStringLiteral("/files/") + segment, data);
        return m_server.base() + QStringLiteral("/files/") + segment;
    }
    QString status() const { return cv::updater::statusWindow().message(); }

private:
    TempEnv m_env;
    LocalHttpsServer m_server;
    QString m_install;
};

} // namespace cvtest
