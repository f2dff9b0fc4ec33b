#pragma once
// Another program in the middle of a write to the data file: the sqlcipher
// shell, a process of its own, with an exclusive transaction open, holding
// the file's write lock until it is told to commit (or goes). Given a write
// of its own, it runs it inside the transaction with a page cache of five
// pages: the changed pages it cannot keep are spilled into the data file
// before any commit (the old ones kept in the journal beside it), and the
// file's bytes are then those of no committed state.
#include <QDeadlineTimer>
#include <QProcess>
#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

namespace cvtest {

class WriteLockHolder {
public:
    WriteLockHolder(const QString& path, const QString& password, const QString& spilledWrite = {}) {
        m_shell.start(QStringLiteral("sqlcipher"), {path});
        if (!m_shell.waitForStarted()) return;
        const QString begin = spilledWrite.isEmpty()
                                  ? QStringLiteral("BEGIN EXCLUSIVE;\n")
                                  : QStringLiteral("PRAGMA cache_size=5;\nBEGIN;\n%1;\n").arg(spilledWrite);
        m_shell.write(QStringLiteral("PRAGMA key='%1';\n%2SELECT 'held';\n").arg(password, begin).toUtf8());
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
    void letGo() { finish("COMMIT;\n.quit\n"); }
    // Ends the transaction without its changes: the journal puts the
    // spilled pages back.
    void rollBack() { finish("ROLLBACK;\n.quit\n"); }

private:
    void finish(const char* commands) {
        m_shell.write(commands);
        m_shell.waitForBytesWritten(10000);
        m_shell.waitForFinished(30000);
    }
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

// A write that makes every transaction's description longer: on a file of
// a few hundred transactions its pages split, and a spilled one leaves the
// file's trees in no committed state.
inline QString growingWrite() {
    return QStringLiteral("UPDATE tblTransactions SET Description = 'uncommitted ' || hex(randomblob(100))");
}

// The engine's check of a file's trees (PRAGMA quick_check), through a
// connection of the test's own: "ok", or its first finding.
inline QString treeCheck(const QString& path, const QString& password) {
    sqlite3* db = nullptr;
    QString result = QStringLiteral("cannot be opened");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QByteArray key = "PRAGMA key = '" + password.toUtf8() + "'";
        sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

} // namespace cvtest
