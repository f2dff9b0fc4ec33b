// The program from outside: the command-line backup on empty settings, the
// re-key on another computer, the repair request, and the sqlcipher shell
// reading what it wrote.
#include <QtTest>

#include <sys/stat.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/TransferFile.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using cvtest::setting;
using cvtest::putSetting;

namespace {

struct Run {
    int exitCode = -1;
    QString err;
};

Run runCorvanta(const QString& argument) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), {argument});
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Runs statements in the sqlcipher shell with the key; its output lines.
QStringList sqlcipher(const QString& file, const QString& key, const QString& sql) {
    QProcess p;
    p.start("sqlcipher", {file});
    if (!p.waitForStarted()) return {"<no sqlcipher>"};
    p.write(QString("PRAGMA key='%1';\n%2\n.quit\n").arg(key, sql).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    lines.removeAll("ok");
    return lines;
}

const char* const kChecks =
    "SELECT COUNT(*) FROM tblCurrency;\n"
    "SELECT COUNT(*) FROM tblPeriods;\n"
    "SELECT COUNT(*) FROM tblStockData;\n"
    "SELECT COUNT(*) FROM tblCategory;\n"
    "SELECT printf('%.2f', a.OpeningBalance + (SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = 0 "
    "AND AccountID = 1)) FROM tblAccounts a WHERE a.AccountID = 1;\n"
    "SELECT printf('%.2f', a.OpeningBalance + (SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = 0 "
    "AND BankChk = 1 AND AccountID = 1)) FROM tblAccounts a WHERE a.AccountID = 1;\n"
    "SELECT COUNT(*) FROM tblTransactions;";

const QStringList kExpected = {"164", "11", "9", "126", "314.49", "930.49", "16"};

ino_t inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void silentBackupRekeyAndRepair() {
        cvtest::TempEnv env("123456789");
        const QString data = env.dataHome() + "/Corvanta/Corvanta.dat";
        const QString backup = env.path("x/backup.dat");

        Run r = runCorvanta("S PATH=" + backup);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains("Error") && !r.err.contains("incomplete"), qPrintable(r.err));
        QVERIFY(QFileInfo::exists(data));
        QVERIFY(QFileInfo::exists(backup));
        QVERIFY(QFileInfo::exists(env.path("x/backup.tfr")));
        QCOMPARE(sqlcipher(data, "123456789", kChecks), kExpected);
        QCOMPARE(sqlcipher(backup, "123456789", kChecks), kExpected);
        QVERIFY(sqlcipher(data, "1", "SELECT COUNT(*) FROM tblCurrency;") != QStringList{"164"});
        QFile head(data);
        QVERIFY(head.open(QIODevice::ReadOnly));
        QVERIFY(!head.read(16).startsWith("SQLite format 3"));
        head.close();

        // Reindex "1": one compaction, and the request is gone afterwards.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "Reindex", "1");
        ino_t before = inode(data);
        QCOMPARE(runCorvanta("S PATH=" + env.path("x/second.dat")).exitCode, 0);
        QVERIFY(inode(data) != before);
        QCOMPARE(setting("Reindex"), QString());
        before = inode(data);
        QCOMPARE(runCorvanta("S PATH=" + env.path("x/third.dat")).exitCode, 0);
        QCOMPARE(inode(data), before);

        // The backup with its transfer file, started on another computer.
        const QString moved = env.path("moved/Corvanta.dat");
        QDir().mkpath(env.path("moved"));
        QVERIFY(QFile::copy(backup, moved));
        QVERIFY(QFile::copy(env.path("x/backup.tfr"), env.path("moved/Corvanta.tfr")));
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), "DBPath", moved);
        env.setVolumeSerial("987654");
        r = runCorvanta("S PATH=" + env.path("y/b.dat"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains("Error") && !r.err.contains("incomplete"), qPrintable(r.err));
        QCOMPARE(sqlcipher(moved, "987654", kChecks), kExpected);
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(env.path("moved/Corvanta.tfr"))),
                 QString("987654"));

        // The same without its transfer file.
        QFile::remove(env.path("moved/Corvanta.tfr"));
        env.setVolumeSerial("555");
        r = runCorvanta("S PATH=" + env.path("z/b.dat"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Backup files are incomplete"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(env.path("z/b.dat")));
        QCOMPARE(sqlcipher(moved, "987654", "SELECT COUNT(*) FROM tblTransactions;"), QStringList{"16"});
    }

    void otherArgumentsEnd() {
        cvtest::TempEnv env;
        const Run r = runCorvanta("nothing-to-do");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo::exists(env.dataHome() + "/Corvanta/Corvanta.dat"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
