// The program from outside: the command-line backup on empty settings, the
// re-key on another computer, the repair request, and the sqlcipher shell
// reading what it wrote.
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/TransferFile.h"
#include "support/ProgramRun.h"
#include "support/TempEnv.h"
#include "support/Settings.h"
#include "support/TestFiles.h"

using cvtest::setting;
using cvtest::putSetting;

namespace {

using Run = cvtest::ProgramRun;
using cvtest::runCorvanta;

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

// Runs the program with one argument given as raw bytes (QProcess would
// pass it through the text encoding); its exit code and what it wrote to
// stderr.
Run runCorvantaWithBytes(const QByteArray& argument, const QString& errFile) {
    Run r;
    const QByteArray program = CV_BINARY_DIR "/apps/corvanta";
    const QByteArray err = QFile::encodeName(errFile);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) ::dup2(fd, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
        ::execv(program.constData(), argv);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    QFile f(errFile);
    if (f.open(QIODevice::ReadOnly)) r.err = QString::fromLocal8Bit(f.readAll());
    return r;
}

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

        // The first start makes the data file; a backup only copies one.
        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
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

    // "S PATH=" that names no file, and a name whose bytes are not UTF-8
    // text, are refused with a message and a failed end: nothing is written
    // under another name, and no exit backup's rules run in their place.
    void silentBackupThatNamesNoUsableFile() {
        cvtest::TempEnv env("123456789");
        for (const QString& argument : {QStringLiteral("S PATH="), QStringLiteral("S PATH=\"\""), QStringLiteral("s path=  ")}) {
            const Run r = runCorvanta(argument);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("No backup file was named"), qPrintable(argument + ": " + r.err));
        }
        QCOMPARE(setting("LastBackup"), QString("<missing>"));

        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
        QDir().mkpath(env.path("b"));
        const QByteArray name = QFile::encodeName(env.path("b")) + "/saved\xff\xfe.dat";
        const Run r = runCorvantaWithBytes("S PATH=" + name, env.path("err.txt"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("not valid UTF-8"), qPrintable(r.err));
        QCOMPARE(QDir(env.path("b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The same name in UTF-8 is backed up under it.
        const QString named = env.path("b") + QStringLiteral("/saved\u00e9.dat");
        QCOMPARE(runCorvantaWithBytes("S PATH=" + QFile::encodeName(named), env.path("err.txt")).exitCode, 0);
        QCOMPARE(sqlcipher(named, "123456789", "SELECT COUNT(*) FROM tblTransactions;"), QStringList{"16"});
    }

    // Silent backups while another program commits large transactions to
    // the data file in a loop: each backup is a whole data file (its
    // integrity check passes with the key) or the file is told as busy; the
    // healthy file is never called damaged. The sqlcipher shell is fed
    // transaction after transaction as an import commits them, held in its
    // cache until the commit: either each replaces 20000 rows of a table of
    // its own (a few MB of pages), or each adds a few rows to it, so that
    // the file grows by a page or so at every commit (between two reads of
    // a start, a file that grew looks like one cut short), while the copies
    // stay small.
    void silentBackupBesideAWriter_data() {
        QTest::addColumn<QString>("transaction");
        QTest::newRow("replacing rows")
            << "BEGIN; DELETE FROM load; WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 20000) "
               "INSERT INTO load SELECT n, randomblob(120) FROM c; COMMIT;";
        QTest::newRow("a growing file")
            << "BEGIN; WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 20) "
               "INSERT INTO load SELECT n, randomblob(120) FROM c; COMMIT;";
    }
    void silentBackupBesideAWriter() {
        QFETCH(QString, transaction);
        cvtest::TempEnv env("123456789");
        const QString data = env.dataHome() + "/Corvanta/Corvanta.dat";
        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
        QVERIFY(QFileInfo::exists(data));
        QProcess writer;
        writer.start("bash", {"-c", QString("exec sqlcipher \"$0\" > /dev/null 2>&1 < <(echo \"PRAGMA key='123456789';\"; "
                                            "echo 'PRAGMA busy_timeout = 60000;'; "
                                            "echo 'PRAGMA cache_size = -262144;'; "
                                            "echo 'CREATE TABLE IF NOT EXISTS load(n INTEGER, pad BLOB);'; "
                                            "while :; do echo \"%1\"; sleep 0.02; done)").arg(transaction),
                              data});
        QVERIFY(writer.waitForStarted());
        auto stop = qScopeGuard([&] {
            writer.kill();
            writer.waitForFinished();
        });
        // The writer is at work before the first backup.
        QTRY_COMPARE_WITH_TIMEOUT(sqlcipher(data, "123456789", "PRAGMA busy_timeout = 10000;\nSELECT count(*) > 0 FROM load;"),
                                  QStringList({"10000", "1"}), 60000);
        int made = 0;
        for (int run = 0; run < 20; ++run) {
            const QString backup = env.path(QString("b/%1.dat").arg(run));
            const Run r = runCorvanta("S PATH=" + backup);
            QVERIFY2(!r.err.contains("damaged") && !r.err.contains("incomplete"), qPrintable(r.err));
            if (r.exitCode == 0) {
                // The check's "ok" is dropped with the shell's others: any
                // fault it found would stand before the count.
                QCOMPARE(sqlcipher(backup, "123456789", "PRAGMA integrity_check;\nSELECT COUNT(*) FROM tblTransactions;"),
                         QStringList({"16"}));
                ++made;
            } else {
                QCOMPARE(r.exitCode, 1);
                // Busy in either of its words: while the start opens the
                // file, or while the backup copies it.
                QVERIFY2(r.err.contains("is in use by another program and cannot be opened now")
                             || r.err.contains("is being written by another program"),
                         qPrintable(r.err));
                QVERIFY(!QFileInfo::exists(backup));
            }
            QCOMPARE(writer.state(), QProcess::Running);
        }
        QVERIFY(made > 0);
    }

    // A command-line backup copies the data file that is there. DBPath
    // naming a data file gone from a folder that is still there (a volume
    // not mounted over its mount folder), a folder that holds none, or a
    // folder that is gone: the backup fails and says so, without a question
    // that nobody could answer; nothing is created, and the last good
    // backup and its transfer copy stay byte for byte as they were.
    void silentBackupOfAMissingDataFile_data() {
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QString>("told");
        QTest::newRow("file in an existing folder") << "mnt/G.dat" << "Data file could not be found at, <root>/mnt/G.dat.";
        QTest::newRow("folder without its data file")
            << "mnt" << "Data file could not be found at, <root>/mnt/Corvanta.dat.";
        QTest::newRow("folder that is gone") << "gone" << "Data File Path, <root>/gone/ has been deleted.";
        QTest::newRow("file in a folder that is gone") << "gone/G.dat" << "Data File Path, <root>/gone/ has been deleted.";
    }
    void silentBackupOfAMissingDataFile() {
        QFETCH(QString, dbPath);
        QFETCH(QString, told);
        cvtest::TempEnv env("123456789");
        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
        const QString backup = env.path("b/G.dat");
        QCOMPARE(runCorvanta("S PATH=" + backup).exitCode, 0);
        const QByteArray saved = cvtest::fileBytes(backup);
        const QByteArray savedTransfer = cvtest::fileBytes(env.path("b/G.tfr"));
        QVERIFY(saved.size() > 0 && savedTransfer.size() > 0);

        QDir().mkpath(env.path("mnt"));
        putSetting("DBPath", env.path(dbPath));
        const Run r = runCorvanta("S PATH=" + backup);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QString(told).replace("<root>", env.root())), qPrintable(r.err));
        QVERIFY2(!r.err.contains("Create new data file?"), qPrintable(r.err));
        QCOMPARE(QDir(env.path("mnt")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(env.path("gone")));
        QCOMPARE(cvtest::fileBytes(backup), saved);
        QCOMPARE(cvtest::fileBytes(env.path("b/G.tfr")), savedTransfer);
        QCOMPARE(QDir(env.path("b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"G.dat", "G.tfr"}));
        QCOMPARE(setting("DBPath"), env.path(dbPath));
    }

    // "S PATH=bk/X.DAT" beside another computer's set bk/X.dat + bk/X.tfr,
    // and "S PATH=bk/a.dat" beside bk/a.dat.old + bk/a.tfr, would write
    // their transfer copy over the other set's: refused, ending 1, before
    // anything is written, naming both and a name that would do. The other
    // set stays byte for byte and still opens with the password its copy
    // holds; its own name again replaces it, and the name offered is taken.
    void silentBackupBesideAnotherSetsTransferCopy() {
        cvtest::TempEnv env("123456789");
        const QString here = env.path("here");
        const QString there = env.path("there");
        const QString bk = env.path("bk/");
        putSetting("DBPath", here);
        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
        // The other computer backs up its ledger as bk/X.dat, twice.
        env.setVolumeSerial("987654");
        putSetting("DBPath", there);
        QCOMPARE(runCorvanta("nothing-to-do").exitCode, 0);
        QCOMPARE(runCorvanta("S PATH=bk/X.dat", env.root()).exitCode, 0);
        QCOMPARE(runCorvanta("S PATH=bk/X.dat", env.root()).exitCode, 0);
        const QByteArray otherData = cvtest::fileBytes(bk + "X.dat");
        const QByteArray otherCopy = cvtest::fileBytes(bk + "X.tfr");
        QVERIFY(otherData.size() > 0 && otherCopy.size() > 0);

        env.setVolumeSerial("123456789");
        putSetting("DBPath", here);
        Run r = runCorvanta("S PATH=bk/X.DAT", env.root());
        QCOMPARE(r.exitCode, 1);
        // The relative name is told as the full path it was made.
        QVERIFY2(r.err.contains(QString("The transfer copy %1X.tfr of the backup %1X.DAT would replace the transfer file "
                                        "of the backup %1X.dat in that folder")
                                    .arg(bk))
                     && r.err.contains("such as " + bk + "X_2.dat"),
                 qPrintable(r.err));
        QCOMPARE(cvtest::fileBytes(bk + "X.dat"), otherData);
        QCOMPARE(cvtest::fileBytes(bk + "X.tfr"), otherCopy);
        QCOMPARE(QDir(bk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"X.dat", "X.tfr"}));
        const QString otherKey = cv::decodeTransferPassword(cv::readTransferPasswordLine(bk + "X.tfr"));
        QCOMPARE(otherKey, QString("987654"));
        QCOMPARE(sqlcipher(bk + "X.dat", otherKey, kChecks), kExpected);
        QCOMPARE(runCorvanta("S PATH=bk/X_2.dat", env.root()).exitCode, 0);
        QCOMPARE(sqlcipher(bk + "X_2.dat", "123456789", kChecks), kExpected);
        QCOMPARE(cvtest::fileBytes(bk + "X.tfr"), otherCopy);

        // a.dat.old, then a.dat from the other computer.
        QCOMPARE(runCorvanta("S PATH=bk/a.dat.old", env.root()).exitCode, 0);
        const QByteArray oldCopy = cvtest::fileBytes(bk + "a.tfr");
        env.setVolumeSerial("987654");
        putSetting("DBPath", there);
        r = runCorvanta("S PATH=bk/a.dat", env.root());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QString("The transfer copy %1a.tfr of the backup %1a.dat would replace the transfer file "
                                        "of the backup %1a.dat.old in that folder")
                                    .arg(bk)),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(bk + "a.dat"));
        QCOMPARE(cvtest::fileBytes(bk + "a.tfr"), oldCopy);
        QCOMPARE(sqlcipher(bk + "a.dat.old", cv::decodeTransferPassword(cv::readTransferPasswordLine(bk + "a.tfr")),
                           kChecks),
                 kExpected);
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
