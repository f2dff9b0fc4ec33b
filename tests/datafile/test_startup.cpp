// The data file start-up: where the file is found or created, the repair
// request, the re-key of a file from another computer, and its failures.
#include <QtTest>

#include <sys/stat.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "platform/DataFileLock.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/Settings.h"
#include "support/TestFiles.h"

using cvtest::setting;
using cvtest::putSetting;
using cvtest::randomBytes;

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

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

// The size of a complete new data file with its sample rows.
qint64 completeFileSize(const cvtest::TempEnv& env) {
    const QString folder = env.path("reference/");
    QDir().mkpath(folder);
    cvtest::ScriptedMessages quiet;
    if (!cv::CreateDataFile(folder, "Corvanta.dat", cv::GetVolumeSerial(), false)) return 0;
    return sizeOf(folder + "Corvanta.dat");
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The message boxes shown (file dialogs are recorded apart).
QList<cvtest::RecordedBox> msgBoxes(const cvtest::ScriptedMessages& m) {
    QList<cvtest::RecordedBox> out;
    for (const auto& b : m.boxes())
        if (b.kind == QLatin1String("msgbox")) out << b;
    return out;
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// A file as another program leaves it: readable by everyone.
void writeForeignFile(const QString& path, const QByteArray& bytes) {
    cvtest::writeFile(path, bytes);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
}

// The running program's claim on its data file, as the program installs
// it: a lock on the file itself, which makes the file the user's alone.
struct ProgramClaim {
    cv::DataFileClaim claim;
    ProgramClaim() {
        cv::setDataFileClaimHandler([this](const QString& file) {
            claim.claim(file);
            return cv::DataFileClaimResult::Claimed;
        });
    }
    ~ProgramClaim() { cv::setDataFileClaimHandler({}); }
};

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

    // A stored data file that is no data file (another program's file named
    // .dat, an empty one) never locks the program out: the failure is shown
    // and the choose road offered; cancelled, the settings stay as they were,
    // and a file chosen there opens at the next start.
    void aStoredFileThatIsNoDataFileOffersTheChoice_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Account,Date,Amount\n");
        QTest::newRow("empty") << QByteArray();
    }
    void aStoredFileThatIsNoDataFileOffersTheChoice() {
        QFETCH(QByteArray, bytes);
        cvtest::DataFileFixture other(false);
        other.close();
        const QString notData = other.env().path("notes.dat");
        QFile file(notData);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        putSetting("DBPath", notData);
        putSetting("Grid", "1");
        putSetting("Reindex", ""); // every start clears it
        const QString settingsFolder = other.env().configHome() + "/corvanta";
        auto settingsText = [&] {
            QByteArray all;
            for (const QString& name : filesIn(settingsFolder))
                all += name.toUtf8() + '\n' + cvtest::fileBytes(settingsFolder + "/" + name);
            return all;
        };
        const QByteArray before = settingsText();
        cvtest::ScriptedMessages messages;
        QVERIFY(!cv::InitDataFile(false));
        QCOMPARE(messages.boxes().first().kind, QString("msgbox"));
        QVERIFY2(messages.boxes().first().text.startsWith("Unrecognized database format"),
                 qPrintable(messages.boxes().first().text));
        QCOMPARE(messages.fileRequests.size(), 1);
        QCOMPARE(messages.fileRequests.first().title, QString("Select File to Open"));
        QCOMPARE(settingsText(), before);
        QCOMPARE(cvtest::fileBytes(notData), bytes);

        messages.answerFile(other.path());
        QVERIFY(!cv::InitDataFile(false));
        QCOMPARE(setting("DBPath"), other.path());
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::dataFilePath(), other.path());
    }

    // A file chosen for the next start (File > Open, a data file named on
    // the command line) becomes DBPath only once it has opened as a data
    // file; one that does not leaves DBPath as it was and the start goes on
    // with the stored file.
    void aChosenFileIsStoredOnlyOnceItOpens() {
        cvtest::DataFileFixture stored(false);
        stored.close();
        putSetting("DBPath", stored.path());
        const QString notData = stored.env().path("notes.dat");
        QFile file(notData);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Account,Date,Amount\n");
        file.close();
        cvtest::ScriptedMessages messages;
        cv::chooseDataFileForNextStart(notData);
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.boxes().size(), 1);
        QVERIFY(messages.boxes().first().text.startsWith("Unrecognized database format"));
        QVERIFY(messages.fileRequests.isEmpty());
        QCOMPARE(setting("DBPath"), stored.path());
        QCOMPARE(cv::dataFilePath(), stored.path());

        cvtest::DataFileFixture other(false);
        other.close();
        putSetting("DBPath", stored.path());
        cv::chooseDataFileForNextStart(other.path());
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(setting("DBPath"), other.path());
        QCOMPARE(cv::dataFilePath(), other.path());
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

    // A transfer file whose password line is damaged (it decodes to no
    // password) beside a data file under this computer's key: the file
    // opens and the line is written anew; the settings sections stay.
    void damagedPasswordLine_data() {
        QTest::addColumn<QByteArray>("line");
        const QByteArray random = randomBytes(300, 8); // its line decodes to a text the engine cannot take as a key
        QTest::newRow("random") << random.left(random.indexOf('\n')).replace('\r', 'x');
        QTest::newRow("text") << QByteArray("not a password");
        QTest::newRow("empty") << QByteArray();
    }
    void damagedPasswordLine() {
        QFETCH(QByteArray, line);
        cvtest::DataFileFixture f(true);
        putSetting("Grid", "1");
        cv::WriteTransferFile();
        f.close();
        putSetting("DBPath", f.path());
        QByteArray bytes = cvtest::fileBytes(cv::mod::TransferFileName);
        bytes = line + bytes.mid(bytes.indexOf('\n'));
        cvtest::writeFile(cv::mod::TransferFileName, bytes);
        QVERIFY(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)) != f.password());
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)), f.password());
        QVERIFY(cvtest::fileBytes(cv::mod::TransferFileName).contains("[SETTINGS]\nGrid=1\n"));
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
        QCOMPARE(msgBoxes(messages).size(), 1);
        QCOMPARE(msgBoxes(messages).last().title, QString("Error Occured"));
        QCOMPARE(messages.fileRequests.size(), 1);
    }

    // A disk that fills up at some point of the creation: the start-up
    // reports it and leaves nothing that the next start would take for a
    // data file; once there is room, the next start builds a whole one.
    void newFileThatCannotBeCompleted_data() {
        QTest::addColumn<double>("share");
        QTest::newRow("at once") << 0.0;
        QTest::newRow("a fifth of the way") << 0.2;
        QTest::newRow("half way") << 0.5;
        QTest::newRow("nine tenths of the way") << 0.9;
    }
    void newFileThatCannotBeCompleted() {
        QFETCH(double, share);
        cvtest::TempEnv env;
        const qint64 complete = completeFileSize(env);
        QVERIFY(complete > 0);
        const QString folder = env.path("money");
        putSetting("DBPath", folder);
        cvtest::ScriptedMessages messages;
        {
            cvtest::FileSizeLimit full(rlim_t(complete * share));
            QVERIFY(!cv::InitDataFile(false));
        }
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.last().title, QString("Error Occured"));
        QCOMPARE(boxes.last().style, 48);
        QVERIFY2(boxes.last().text.startsWith("The data file " + folder + "/Corvanta.dat could not be created.\r\n"),
                 qPrintable(boxes.last().text));
        // The choice of another file for the next start; none chosen.
        QCOMPARE(messages.fileRequests.size(), 1);
        QCOMPARE(setting("DBPath"), folder);
        QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateClosed));
        QCOMPARE(filesIn(folder), QStringList());

        messages.clear();
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(filesIn(folder), QStringList{"Corvanta.dat"});
    }

    // What an earlier run left under the building name: a file is cleared
    // away, a folder that cannot be is reported, and neither is taken for
    // the data file.
    void leftoverOfAnEarlierCreation_data() {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("half-built file") << false;
        QTest::newRow("folder") << true;
    }
    void leftoverOfAnEarlierCreation() {
        QFETCH(bool, folderInTheWay);
        cvtest::TempEnv env;
        const QString folder = env.path("money/");
        const QString leftover = folder + "Corvanta.dat.new";
        if (folderInTheWay) {
            QVERIFY(QDir().mkpath(leftover + "/inside"));
        } else {
            QDir().mkpath(folder);
            QFile half(leftover);
            QVERIFY(half.open(QIODevice::WriteOnly));
            half.write(QByteArray(4096, 'x'));
        }
        putSetting("DBPath", folder);
        cvtest::ScriptedMessages messages;
        QCOMPARE(cv::InitDataFile(false), !folderInTheWay);
        if (folderInTheWay) {
            QCOMPARE(msgBoxes(messages).size(), 1);
            QCOMPARE(msgBoxes(messages).last().title, QString("Error Occured"));
            QVERIFY2(msgBoxes(messages).last().text.contains(leftover), qPrintable(msgBoxes(messages).last().text));
            QCOMPARE(messages.fileRequests.size(), 1);
            QCOMPARE(filesIn(folder), QStringList{"Corvanta.dat.new"});
        } else {
            QCOMPARE(messages.count(), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
            QCOMPARE(filesIn(folder), QStringList{"Corvanta.dat"});
        }
    }

    // A repair whose compacted copy does not fit on the disk: the real
    // cause is shown, the file stays as it was and the program goes on
    // with it.
    void repairThatCannotBeWritten() {
        cvtest::DataFileFixture f(true);
        f.close();
        putSetting("DBPath", f.path());
        putSetting("Reindex", "1");
        const ino_t before = inode(f.path());
        cvtest::ScriptedMessages messages;
        {
            cvtest::FileSizeLimit full(rlim_t(sizeOf(f.path()) / 2));
            QVERIFY(cv::InitDataFile(false));
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("Error Occured"));
        QCOMPARE(messages.last().style, 48);
        QVERIFY2(messages.last().text.startsWith(
                     "The data file " + f.path() + " could not be compacted and repaired; it is used as it was.\r\n"
                     "The data file could not be compacted"),
                 qPrintable(messages.last().text));
        QCOMPARE(inode(f.path()), before);
        QVERIFY(!QFileInfo::exists(f.path() + ".000"));
        QCOMPARE(setting("Reindex"), QString());
        QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateOpen));
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
    }

    // A re-key that cannot be done: the real cause, not the missing
    // transfer file, and the file keeps its content and its old key.
    void rekeyThatCannotBeDone_data() {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("no room for the copy") << true;
        QTest::newRow("transfer file of another key") << false;
    }
    void rekeyThatCannotBeDone() {
        QFETCH(bool, diskFull);
        cvtest::DataFileFixture f(true, "1111");
        // The transfer file names the key the file had (1111), or another one.
        if (!diskFull) f.env().setVolumeSerial("3333");
        cv::WriteTransferFile();
        f.close();
        putSetting("DBPath", f.path());
        f.env().setVolumeSerial("2222");
        const QString transfer = cv::mod::TransferFileName;
        const ino_t before = inode(f.path());
        cvtest::ScriptedMessages messages;
        {
            cvtest::FileSizeLimit full(diskFull ? rlim_t(sizeOf(f.path()) / 2) : RLIM_INFINITY);
            QVERIFY(!cv::InitDataFile(false));
        }
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.last().title, QString("Error Occured"));
        QCOMPARE(boxes.last().style, 48);
        QVERIFY(!boxes.last().text.contains("Backup files are incomplete"));
        if (diskFull) {
            QVERIFY2(boxes.last().text.startsWith("The data file " + f.path()
                                                     + " could not be given this computer's password.\r\n"
                                                       "The data file could not be compacted"),
                     qPrintable(boxes.last().text));
        } else {
            QCOMPARE(boxes.last().text, "The data file " + f.path()
                                               + " does not open with the password held in its transfer file "
                                               + transfer + ".\r\nThe data file has not been changed.");
        }
        // As for a missing transfer file, the user may pick another file for
        // the next start: a start that cannot re-key is no lock-out.
        QCOMPARE(messages.fileRequests.size(), 1);
        QCOMPARE(messages.fileRequests.first().title, QString("Select File to Open"));
        QCOMPARE(setting("DBPath"), f.path());
        QCOMPARE(inode(f.path()), before);
        QVERIFY(!QFileInfo::exists(f.path() + ".000"));
        QVERIFY(opensWith(f.path(), "1111"));
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(transfer)), QString(diskFull ? "1111" : "3333"));
        cv::OpenConnection(f.path(), "1111");
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
    }

    // The transfer file cannot take the new key's line: said, not swallowed.
    void passwordLineThatCannotBeWritten() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        QFile blocker(env.path("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cv::mod::TransferFileName = env.path("file/Corvanta.tfr");
        QVERIFY(!cv::RewriteTransferPasswordLine());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("Save File"));
        QVERIFY(messages.last().text.startsWith("Error in writing transfer file."));
    }

    // A stored data file that is no data file beside a transfer file that is
    // none either (a pair of random files, as a restore of another
    // program's files once left them): its re-key fails, the reason is
    // shown and the choice of another file is offered for the next start;
    // both files keep their bytes and their mode.
    void aStoredPairThatIsNoDataFileOffersTheChoice_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("not whole pages") << 8000 << "Unrecognized database format";
        QTest::newRow("whole pages") << 8192 << "The data file %1 does not open with the password held in its transfer file";
    }
    void aStoredPairThatIsNoDataFileOffersTheChoice() {
        QFETCH(int, size);
        QFETCH(QString, message);
        cvtest::DataFileFixture valid(false);
        valid.close();
        const QString junk = valid.env().path("files/junk2.dat");
        const QString junkTransfer = valid.env().path("files/junk2.tfr");
        writeForeignFile(junk, randomBytes(size, 7));
        writeForeignFile(junkTransfer, randomBytes(300, 8));
        putSetting("DBPath", junk);
        ProgramClaim program;
        cvtest::ScriptedMessages messages;
        for (int start = 0; start < 2; ++start) {
            messages.clear();
            messages.fileRequests.clear();
            QVERIFY(!cv::InitDataFile(false));
            const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().text.startsWith(QString(message).replace("%1", junk)), qPrintable(boxes.first().text));
            QCOMPARE(boxes.first().title, QString("Error Occured"));
            QCOMPARE(messages.fileRequests.size(), 1);
            QCOMPARE(messages.fileRequests.first().title, QString("Select File to Open"));
            QCOMPARE(cvtest::fileBytes(junk), randomBytes(size, 7));
            QCOMPARE(cvtest::fileBytes(junkTransfer), randomBytes(300, 8));
            QCOMPARE(modeOf(junk), 0644u);
            QCOMPARE(modeOf(junkTransfer), 0644u);
            QCOMPARE(filesIn(valid.env().path("files")), (QStringList{"junk2.dat", "junk2.tfr"}));
            QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateClosed));
        }
        // The file chosen there is the next start's.
        messages.answerFile(valid.path());
        QVERIFY(!cv::InitDataFile(false));
        QCOMPARE(setting("DBPath"), valid.path());
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::dataFilePath(), valid.path());
    }

    // Only a file that has opened as a data file is made the user's alone
    // (with its transfer file); a file of another program keeps its mode,
    // whether it is the stored data file or one chosen with File > Open.
    void onlyADataFileIsMadeTheUsersAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("chosen");
        for (const bool chosen : {false, true}) {
            const char* road = chosen ? "chosen, " : "stored, ";
            QTest::newRow(QByteArray(road + QByteArray("data file")).constData()) << "data" << chosen;
            QTest::newRow(QByteArray(road + QByteArray("text")).constData()) << "text" << chosen;
            QTest::newRow(QByteArray(road + QByteArray("empty")).constData()) << "empty" << chosen;
            QTest::newRow(QByteArray(road + QByteArray("random")).constData()) << "random" << chosen;
            QTest::newRow(QByteArray(road + QByteArray("random with a transfer file")).constData())
                << "random pair" << chosen;
        }
    }
    void onlyADataFileIsMadeTheUsersAlone() {
        QFETCH(QString, kind);
        QFETCH(bool, chosen);
        const mode_t savedMask = ::umask(022);
        cvtest::DataFileFixture stored(false);
        stored.close();
        putSetting("DBPath", stored.path());
        const QString file = stored.env().path("files/Home.dat");
        const QString transfer = stored.env().path("files/Home.tfr");
        if (kind == "data") {
            QVERIFY(QDir().mkpath(stored.env().path("files")));
            stored.reopen();
            QVERIFY(cv::CopyDataFilesTo(file));
            stored.close();
            ::chmod(QFile::encodeName(file).constData(), 0644);
            ::chmod(QFile::encodeName(transfer).constData(), 0644);
        } else {
            writeForeignFile(file, kind == "text"    ? QByteArray("Account,Date,Amount\n")
                                   : kind == "empty" ? QByteArray()
                                                     : randomBytes(8192, 3));
            if (kind == "random pair") writeForeignFile(transfer, randomBytes(300, 4));
        }
        const bool data = kind == "data";
        ProgramClaim program;
        cvtest::ScriptedMessages messages;
        if (chosen) {
            cv::chooseDataFileForNextStart(file);
            QVERIFY(cv::InitDataFile(false));
            QCOMPARE(cv::dataFilePath(), data ? file : stored.path());
        } else {
            putSetting("DBPath", file);
            QCOMPARE(cv::InitDataFile(false), data);
        }
        QCOMPARE(msgBoxes(messages).size(), data ? 0 : 1);
        QCOMPARE(modeOf(file), data ? 0600u : 0644u);
        if (QFileInfo::exists(transfer)) QCOMPARE(modeOf(transfer), data ? 0600u : 0644u);
        ::umask(savedMask);
    }

    // A name that is no data file gets the message that is true for it: a
    // file whose name does not end in ".dat" is not taken for a missing
    // folder ("has been deleted"), and a folder named ".dat" is not taken
    // for a missing file ("could not be found", then "already exists").
    // Nothing is created; chosen, the start goes on with the stored file;
    // stored, the choice of another file is offered.
    void namesThatAreNoDataFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("message");
        const QString textFile = "The file %1 is not a data file: the name of a data file ends in .dat.";
        const QString folder = "%1 is a folder, not a data file.";
        QTest::newRow("text file, chosen") << "report.data.txt" << true << textFile;
        QTest::newRow("text file, stored") << "report.data.txt" << false << textFile;
        QTest::newRow("folder, chosen") << "folder.dat" << true << folder;
        QTest::newRow("folder, stored") << "folder.dat" << false << folder;
    }
    void namesThatAreNoDataFile() {
        QFETCH(QString, name);
        QFETCH(bool, chosen);
        QFETCH(QString, message);
        cvtest::DataFileFixture stored(false);
        stored.close();
        putSetting("DBPath", stored.path());
        const QString path = stored.env().path("files/" + name);
        if (name.endsWith(".txt")) writeForeignFile(path, "Month,Total\n");
        else QVERIFY(QDir().mkpath(path));
        const QStringList before = filesIn(stored.env().path("files"));
        cvtest::ScriptedMessages messages;
        if (chosen) {
            cv::chooseDataFileForNextStart(path);
            QVERIFY(cv::InitDataFile(false));
            QCOMPARE(cv::dataFilePath(), stored.path());
            QCOMPARE(setting("DBPath"), stored.path());
            QVERIFY(messages.fileRequests.isEmpty());
        } else {
            putSetting("DBPath", path);
            QVERIFY(!cv::InitDataFile(false));
            QCOMPARE(messages.fileRequests.size(), 1);
        }
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, message.arg(path));
        QCOMPARE(boxes.first().style, 48);
        QCOMPARE(boxes.first().title, QString("Error Occured"));
        QCOMPARE(filesIn(stored.env().path("files")), before);
        if (!name.endsWith(".txt")) QCOMPARE(filesIn(path), QStringList());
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
