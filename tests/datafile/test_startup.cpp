// The data file start-up: where the file is found or created, the repair
// request, the re-key of a file from another computer, and its failures.
#include <QtTest>

#include <sys/stat.h>

#include "common/ModCorvanta.h"
#include "common/ModRegAPI.h"
#include "datafile/DataFile.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using cvtest::setting;
using cvtest::putSetting;

namespace {


ino_t inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

int count(const QString& sql) {
    cv::db::Recordset rs;
    rs.Open(sql, cv::DataConnection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
    return rs.Eof() ? -1 : rs.Fields(0).Value().toInt();
}

bool opensWith(const QString& path, const QString& password) {
    try {
        cv::db::Connection c;
        c.Open(cv::db::connectionString(path, password));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        cv::ReleaseDataConnection();
        cv::mod::DataFolder.clear();
        cv::mod::DataFileName.clear();
        cv::mod::TransferFileName.clear();
    }

    void firstStartCreatesTheDefaultFile() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        const QString path = env.dataHome() + "/Corvanta/Corvanta.dat";
        QCOMPARE(cv::dataFilePath(), path);
        QCOMPARE(cv::mod::DataFolder, env.dataHome() + "/Corvanta/");
        QCOMPARE(cv::mod::DataFileName, QString("Corvanta.dat"));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateOpen));
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(setting("DBPath"), QString("<missing>"));
        QCOMPARE(setting("Reindex"), QString());
    }

    void folderPathWithTrailingSlash() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        putSetting("DBPath", env.path("new/folder") + "\\");
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::mod::DataFolder, env.path("new/folder") + "/");
        QVERIFY(QFileInfo::exists(env.path("new/folder/Corvanta.dat")));
        QCOMPARE(count("SELECT COUNT(*) FROM tblAccounts"), 1);
        QCOMPARE(messages.count(), 0);
    }

    void missingFileAsks() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        const QString path = env.path("Home.dat");
        putSetting("DBPath", path);
        messages.answer(cv::vbYes);
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, "Data file could not be found at, " + path + ". Do you want to create a new data file?");
        QCOMPARE(messages.last().style, 68);
        QCOMPARE(messages.last().title, QString("Create new data file?"));
        QCOMPARE(count("SELECT COUNT(*) FROM tblPayees"), 13);
        QCOMPARE(cv::mod::TransferFileName, env.path("Home.tfr"));
    }

    void missingFileNoChoosesAnother() {
        cvtest::DataFileFixture other(false);
        other.close();
        const QString existing = other.path();
        putSetting("DBPath", other.env().path("gone.dat"));
        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbNo);
        messages.answerFile(existing);
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::dataFilePath(), existing);
        QCOMPARE(setting("DBPath"), existing);
        QVERIFY(!QFileInfo::exists(other.env().path("gone.dat")));
        QCOMPARE(messages.fileRequests.size(), 1);
        QCOMPARE(messages.fileRequests.first().title, QString("Select File to Open"));
    }

    void reindex_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2 with text") << "2 please" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text") << "yes" << false;
        QTest::newRow("empty") << "" << false;
    }
    void reindex() {
        QFETCH(QString, value);
        QFETCH(bool, compacts);
        cvtest::DataFileFixture f(true);
        f.connection().Execute("DELETE FROM tblTransactions WHERE TransactionID = 3"); // 35, 36 lose their parent
        f.close();
        putSetting("DBPath", f.path());
        putSetting("Reindex", value);
        // A copy left by an earlier run must not be taken for the new one.
        QFile stale(f.path() + ".000");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        const ino_t before = inode(f.path());
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(setting("Reindex"), QString());
        QCOMPARE(inode(f.path()) != before, compacts);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), compacts ? 13 : 15);
        QCOMPARE(count("SELECT COUNT(*) FROM tblCurrency"), 164);
        if (compacts) QVERIFY(!QFileInfo::exists(f.path() + ".000"));
        // Once done, the next start compacts no more.
        cv::ReleaseDataConnection();
        const ino_t after = inode(f.path());
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(inode(f.path()), after);
    }

    void rekeyFromAnotherComputer() {
        cvtest::DataFileFixture f(true, "1111");
        putSetting("Grid", "1");
        cv::WriteTransferFile();
        f.close();
        const QString path = f.path();
        putSetting("DBPath", path);
        putSetting("Grid", "0");
        f.env().setVolumeSerial("2222");
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(count("SELECT COUNT(*) FROM tblCategory"), 126);
        QVERIFY(opensWith(path, "2222"));
        QVERIFY(!opensWith(path, "1111"));
        // The transfer file's settings are back, and its password line
        // already names the new key.
        QCOMPARE(setting("Grid"), QString("1"));
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)), QString("2222"));
        QFile tfr(cv::mod::TransferFileName);
        QVERIFY(tfr.open(QIODevice::ReadOnly));
        QVERIFY(tfr.readAll().contains("[SETTINGS]\nGrid=1\n"));
    }

    void rekeyAfterAnInterruptedRun() {
        // The data file already carries the new key but its transfer file
        // still names the old one (the run that re-keyed it ended early).
        cvtest::DataFileFixture f(true, "1111");
        cv::WriteTransferFile();
        f.close();
        f.env().setVolumeSerial("2222");
        QVERIFY(cv::CompactDataFile(f.path(), "1111", "2222"));
        QFile::remove(cv::mod::TransferFileName);
        f.env().setVolumeSerial("1111");
        cv::WriteTransferFile();
        f.env().setVolumeSerial("2222");
        putSetting("DBPath", f.path());
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)), QString("2222"));
    }

    void withoutTransferFile() {
        cvtest::DataFileFixture f(true, "1111");
        f.close();
        putSetting("DBPath", f.path());
        f.env().setVolumeSerial("2222");
        cvtest::ScriptedMessages messages;
        QVERIFY(!cv::InitDataFile(false));
        QCOMPARE(messages.boxes().first().text,
                 "Backup files are incomplete, \n" + f.folder() + "Corvanta.tfr\n Is missing!");
        QCOMPARE(messages.boxes().first().style, 48);
        QCOMPARE(messages.boxes().first().title, QString("Error Occured"));
        QCOMPARE(messages.fileRequests.size(), 1);
        QVERIFY(opensWith(f.path(), "1111"));
    }

    void noFolderInPath() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        putSetting("DBPath", "Home.dat");
        QVERIFY(!cv::InitDataFile(false));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("Error Occured"));
    }

    void oldLayoutIsUpgradedOnRepair() {
        cvtest::DataFileFixture f(false);
        cv::db::Connection& c = f.connection();
        c.Execute("DROP TABLE tblSchedule");
        c.Execute("CREATE TABLE tblSchedule(ScheduleID Counter, AccountID INT NOT NULL, CategoryID INT NOT NULL,"
                  "PaymentID INT NOT NULL, PayeeID INT NOT NULL, AllocatedItem TEXT(255), PeriodID INT NOT NULL,"
                  "TfrAccountID INT, [Amount] DOUBLE, [Reference] TEXT(50), Description TEXT(255),"
                  "[DateFrom] DATETIME NOT NULL, NoTimes INT DEFAULT 0, AddToAccount INT DEFAULT 0, BankChk INT,"
                  "CONSTRAINT PK_Schedule PRIMARY KEY(ScheduleID));");
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, Amount, DateFrom, BankChk) VALUES (1, 1, 2, 1, 1, '2', 6, -9, #03/01/2026#, 1)");
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, Amount, DateFrom, BankChk) VALUES (2, 1, 2, 1, 1, '', 6, -9, #03/01/2026#, Null)");
        f.close();
        putSetting("DBPath", f.path());
        putSetting("Reindex", "1");
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT AllocatedItem FROM tblSchedule WHERE ScheduleID = 2"), 1);
        QCOMPARE(count("SELECT AllocatedItem FROM tblSchedule WHERE ScheduleID = 1"), 0);
        cv::db::Catalog catalog;
        catalog.setActiveConnection(cv::DataConnection());
        QCOMPARE(catalog.Tables("tblSchedule")->Columns("AllocatedItem")->Type, int(cv::db::adInteger));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
