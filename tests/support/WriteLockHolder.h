#pragma once
// Another program in the middle of a write to the data file: the sqlcipher
// shell, a process of its own, with an exclusive transaction open, holding
// the file's write lock until it is told to commit (or goes).
#include <QDeadlineTimer>
#include <QProcess>
#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

namespace cvtest {

class WriteLockHolder {
public:
    WriteLockHolder(const QString& path, const QString& password) {
        m_shell.start(QStringLiteral("sqlcipher"), {path});
        if (!m_shell.waitForStarted()) return;
        m_shell.write(QStringLiteral("PRAGMA key='%1';\nBEGIN EXCLUSIVE;\nSELECT 'held';\n").arg(password).toUtf8());
        m_shell.waitForBytesWritten(10000);
        QDeadlineTimer deadline(30000);
        while (!m_shell.readAllStandardOutput().contains("held") && !deadline.hasExpired()) m_shell.waitForReadyRead(100);
    }
    ~WriteLockHolder() {
        m_shell.kill();
        m_shell.waitForFinished();
    }
    // True while the shell runs (and holds the lock).
    bool holding() const { return m_shell.state() == QProcess::Running; }
    void letGo() {
        m_shell.write("COMMIT;\n.quit\n");
        m_shell.waitForBytesWritten(10000);
        m_shell.waitForFinished(30000);
    }

private:
    QProcess m_shell;
};

// Whether another program holds the data file so that it cannot even be
// read (its write lock): a read through a connection of the test's own,
// which does not wait.
inline bool readRefused(const QString& path, const QString& password) {
    sqlite3* db = nullptr;
    bool refused = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QByteArray key = "PRAGMA key = '" + password.toUtf8() + "'";
        sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr);
        const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        refused = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    }
    sqlite3_close(db);
    return refused;
}

} // namespace cvtest
