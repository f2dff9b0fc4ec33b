// Backup and restore of the data file's set.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "common/ModRegAPI.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "datafile/TransferFile.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"

using cvtest::DataFileFixture;

using cvtest::setting;
using cvtest::putSetting;

namespace {


int rowsIn(const QString& path, const QString& password, const QString& table) {
    cv::db::Connection c;
    c.Open(cv::db::connectionString(path, password));
    cv::db::Recordset rs;
    rs.Open("SELECT COUNT(*) FROM " + table, c, cv::db::adOpenStatic, cv::db::adLockReadOnly);
    return rs.Fields(0).Value().toInt();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct RecordingHost : cv::IDataFileHost {
    QStringList statuses;
    int restarts = 0;
    void showStatus(const QString& text) override { statuses << text; }
    void restartApplication() override { ++restarts; }
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void init() { cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() {
        cv::clearTestLocale();
        cv::setFixedNow(QDateTime());
        cv::mod::BackupFileStore = false;
        cv::mod::SkipAutoBackup = false;
        cv::mod::AutoBackupFrequency = 0;
    }

    void names_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("transfer");
        QTest::newRow("plain") << "/b/Home.dat" << "/b" << "/b/Home.tfr";
        QTest::newRow("upper case") << "/b/Home.DAT" << "/b" << "/btfr";
        QTest::newRow("two dots") << "/b/my.data.dat" << "/b" << "/b/my.tfr";
    }
    void names() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, transfer);
        const cv::BackupNames n = cv::backupNamesFor(path);
        QCOMPARE(n.folder, folder);
        QCOMPARE(n.transferPath, transfer);
    }

    void due_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<bool>("due");
        QTest::newRow("never backed up") << "" << 3 << true;
        QTest::newRow("not a date") << "soon" << 0 << true;
        QTest::newRow("every exit") << "14/12/2026" << 1 << true;
        QTest::newRow("daily, same day") << "14/12/2026" << 2 << false;
        QTest::newRow("daily, yesterday") << "13/12/2026" << 2 << true;
        QTest::newRow("weekly, six days") << "08/12/2026" << 3 << false;
        QTest::newRow("weekly, seven days") << "07/12/2026" << 3 << true;
        QTest::newRow("unknown frequency") << "01/01/2020" << 4 << false;
    }
    void due() {
        QFETCH(QString, last);
        QFETCH(int, frequency);
        QFETCH(bool, due);
        QCOMPARE(cv::isAutoBackupDue(last, frequency, QDate(2026, 12, 14)), due);
    }

    void commandLineCopy() {
        DataFileFixture f(true);
        cv::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        putSetting("Grid", "1");
        cvtest::ScriptedMessages messages;
        const QString target = f.env().path("backups/sub/backup.dat");
        QVERIFY(cv::CheckAutoBackup(target + "/"));
        QCOMPARE(messages.count(), 0);
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(QFileInfo::exists(f.env().path("backups/sub/backup.tfr")));
        QCOMPARE(rowsIn(target, f.password(), "tblTransactions"), 16);
        QCOMPARE(setting("LastBackup"), QString("14/12/2026"));
        // The connection is open again on the data file.
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
        // The transfer file was written beside the data file and copied.
        QFile tfr(f.env().path("backups/sub/backup.tfr"));
        QVERIFY(tfr.open(QIODevice::ReadOnly));
        QVERIFY(tfr.readAll().contains("[SETTINGS]\nGrid=1\n"));
    }

    void fileStoreGoesAlong() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        writeFile(f.folder() + "FileStore/10000000.pdf", "pdf");
        cv::mod::BackupFileStore = true;
        QVERIFY(cv::CopyDataFilesTo(f.env().path("b/Home.dat")));
        QFile copied(f.env().path("b/FileStore/10000000.pdf"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("pdf"));
    }

    void menuBackup() {
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbYes);
        messages.answerFile(f.env().path("menu/"));
        QDir().mkpath(f.env().path("menu"));
        cv::BackupDataFiles(false);
        cv::setDataFileHost(nullptr);
        QCOMPARE(messages.boxes().first().title, QString("Backup Data Files"));
        QCOMPARE(messages.boxes().first().style, 68);
        QCOMPARE(messages.fileRequests.first().title, QString("Save Backup File As"));
        QVERIFY(QFileInfo::exists(f.env().path("menu/Corvanta.dat")));
        QCOMPARE(host.statuses.size(), 1);
        QVERIFY(host.statuses.first().startsWith("Files have been backed up to \r\n\r\n" + f.env().path("menu/Corvanta.dat")));
    }

    void refusesTheDataFileItself_data() {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("folder") << true;
        QTest::newRow("file") << false;
    }
    void refusesTheDataFileItself() {
        QFETCH(bool, asFolder);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        putSetting("Backup", asFolder ? f.folder() : f.path().toUpper().replace(".DAT", ".dat"));
        cv::BackupDataFiles(true);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("Backup Files Warning"));
        QCOMPARE(messages.last().text,
                 QString("The selected backup file is the same as your data file.\r\nFiles were not backed up."));
        QCOMPARE(setting("LastBackup"), QString("<missing>"));
    }

    void largerBackupAsks() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        const QString target = f.env().path("big.dat");
        writeFile(target, QByteArray(4 << 20, 'x'));
        putSetting("Backup", target);
        messages.answer(cv::vbNo);
        cv::BackupDataFiles(true);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith("Your current data file is smaller than your backup data file."));
        QCOMPARE(QFileInfo(target).size(), qint64(4 << 20));
        QCOMPARE(setting("LastBackup"), QString("<missing>"));
        messages.answer(cv::vbYes);
        cv::BackupDataFiles(true);
        QCOMPARE(rowsIn(target, f.password(), "tblAccounts"), 1);
    }

    void exitBackup() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        putSetting("Backup", f.env().path("exit"));
        cv::mod::AutoBackupFrequency = 3;
        cv::mod::SkipAutoBackup = true;
        QVERIFY(cv::CheckAutoBackup(QString()));
        QVERIFY(!QFileInfo::exists(f.env().path("exit/Corvanta.dat")));
        cv::mod::SkipAutoBackup = false;
        QVERIFY(cv::CheckAutoBackup(QString()));
        QVERIFY(QFileInfo::exists(f.env().path("exit/Corvanta.dat")));
        QVERIFY(QFileInfo::exists(f.env().path("exit/Corvanta.tfr")));
        QCOMPARE(messages.count(), 0);
    }

    void restore() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = f.env().path("b/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        writeFile(f.env().path("b/FileStore/1.txt"), "one");
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QVERIFY(QFileInfo::exists(f.folder() + "Saved.dat"));
        QVERIFY(QFileInfo::exists(f.folder() + "Saved.tfr"));
        QVERIFY(QFileInfo::exists(f.folder() + "FileStore/1.txt"));
        QCOMPARE(setting("DBPath"), f.folder() + "Saved.dat");
        QCOMPARE(host.restarts, 1);
        QVERIFY(host.statuses.first().endsWith("The application will now re-start."));
    }

    void restoreWithoutTransferCopy() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = f.env().path("b/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        QFile::remove(f.env().path("b/Saved.tfr"));
        writeFile(f.env().path("b/FileStore/2.txt"), "two");
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QCOMPARE(host.restarts, 0);
        QVERIFY(host.statuses.first().startsWith("Files could not be restored from "));
        QVERIFY(!QFileInfo::exists(f.folder() + "Saved.dat"));
        QVERIFY(QFileInfo::exists(f.folder() + "FileStore/2.txt"));
        QCOMPARE(setting("DBPath"), QString("<missing>"));
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
    }

    void restoreOfTheDataFileItself() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbYes);
        messages.answerFile(f.path());
        cv::RestoreDataFiles();
        QCOMPARE(messages.last().title, QString("Restore Files Warning"));
        QCOMPARE(messages.last().style, 48);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
