// The data file start-up: where the file is found or created, the repair
// request, the re-key of a file from another computer, and its failures.
#include <QtTest>

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "platform/DataFileLock.h"
#include "platform/SafeFiles.h"
#include "platform/db/Ado.h"
#include "support/AnotherUser.h"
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

// The part files beside a file (what a write leaves there while it runs).
QStringList partFilesBeside(const QString& file) {
    return QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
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

// Another program's unencrypted database (a browser's places file): two
// tables of its own and a row in each.
void writeAnotherProgramsDatabase(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    cv::db::Catalog().Create(cv::db::connectionString(path, QString()));
    cv::db::Connection c;
    c.Open(cv::db::connectionString(path, QString()));
    c.Execute("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT)");
    c.Execute("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, fk INTEGER, title TEXT)");
    c.Execute("INSERT INTO moz_places (url, title) VALUES ('https://example.org/', 'Example')");
    c.Execute("INSERT INTO moz_bookmarks (fk, title) VALUES (1, 'Example')");
    c.Close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
}

// A file of `size` bytes that takes no room on the disk (as `truncate` makes).
void writeSparseFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), off_t(size)), 0);
}

// A lock call that carries flock as a record lock over the whole file, as
// the NFS client does: any descriptor of the file this process closes drops
// it.
int recordLock(int fd, int operation) {
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    lock.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
    if (::fcntl(fd, F_SETLK, &lock) == 0) return 0;
    if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
    return -1;
}

// How many descriptors of this process are open on the file.
int descriptorsOn(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == real) ++n;
    return n;
}

// Test seams put back however the test ends.
struct SeamsReset {
    ~SeamsReset() {
        cv::setFlockFunctionForTesting(nullptr);
        cv::setBeforeModeChangeForTesting(nullptr);
    }
};

// Whether another process finds the file's first byte locked.
bool lockedForAnotherProcess(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_len = 1;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

    // A start for a command-line backup creates nothing: a data file
    // missing from its folder, a folder that holds none, or a folder that
    // is gone fails without the question, and the file chosen then is
    // stored for the next start, as at any failed start.
    void aStartForABackupCreatesNothing_data() {
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QString>("told");
        QTest::newRow("file in an existing folder")
            << "mnt/G.dat"
            << "Data file could not be found at, <root>/mnt/G.dat. No data file has been created, and nothing has "
               "been backed up.";
        QTest::newRow("folder without its data file")
            << "mnt/"
            << "Data file could not be found at, <root>/mnt/Corvanta.dat. No data file has been created, and "
               "nothing has been backed up.";
        QTest::newRow("folder that is gone")
            << "gone" << "Data File Path, <root>/gone/ has been deleted. Please re-create and restart application.";
    }
    void aStartForABackupCreatesNothing() {
        QFETCH(QString, dbPath);
        QFETCH(QString, told);
        cvtest::DataFileFixture other(false);
        other.close();
        const QString root = other.env().root();
        QDir().mkpath(root + "/mnt");
        putSetting("DBPath", root + "/" + dbPath);
        cvtest::ScriptedMessages messages;
        messages.answerFile(other.path());
        QVERIFY(!cv::InitDataFile(false, cv::MissingDataFile::Fail));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QString(told).replace("<root>", root));
        QCOMPARE(filesIn(root + "/mnt"), QStringList());
        QVERIFY(!QFileInfo::exists(root + "/gone"));
        QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateClosed));
        QCOMPARE(messages.fileRequests.size(), 1);
        QCOMPARE(setting("DBPath"), other.path());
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
        // A copy a killed run left a minute ago (no writer holds it) is
        // never taken for the new one and is cleared away; a file of the
        // user's under the name of the data file and ".000" is no copy of
        // the program's and keeps its bytes.
        const QString stale = f.folder() + ".Corvanta.dat.St4le0.part";
        cvtest::writeFile(stale, "stale");
        const timespec aMinuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), aMinuteAgo, 0), 0);
        cvtest::writeFile(f.path() + ".000", "the user's own file");
        const ino_t before = inode(f.path());
        cvtest::ScriptedMessages messages;
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(setting("Reindex"), QString());
        QCOMPARE(inode(f.path()) != before, compacts);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), compacts ? 13 : 15);
        QCOMPARE(count("SELECT COUNT(*) FROM tblCurrency"), 164);
        QCOMPARE(cvtest::fileBytes(f.path() + ".000"), QByteArray("the user's own file"));
        QCOMPARE(partFilesBeside(f.path()), compacts ? QStringList() : QStringList{QFileInfo(stale).fileName()});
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

    // What lies beside a data file the start creates: a file of the user's
    // under the name of the file and ".new" keeps its bytes (the new file is
    // built under a part name of the program's own); a part file a killed
    // run left a minute ago, which no writer holds, is cleared away; one a
    // writer holds now (another start making the file) is left to it.
    void whatLiesBesideANewDataFile() {
        cvtest::TempEnv env;
        const QString folder = env.path("money/");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray notes = "my notes on Corvanta.dat\n";
        cvtest::writeFile(folder + "Corvanta.dat.new", notes);
        const QString stale = folder + ".Corvanta.dat.k3Xq9Z.part";
        const QString held = folder + ".Corvanta.dat.Wr1tng.part";
        cvtest::writeFile(stale, "half a data file");
        cvtest::writeFile(held, "a data file being made");
        for (const QString& part : {stale, held}) {
            const timespec aMinuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(part).constData(), aMinuteAgo, 0), 0);
        }
        const int writer = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QVERIFY(cv::holdPartFile(writer));
        putSetting("DBPath", folder);
        cvtest::ScriptedMessages messages;
        const bool started = cv::InitDataFile(false);
        ::close(writer);
        QVERIFY(started);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), 16);
        QCOMPARE(cvtest::fileBytes(folder + "Corvanta.dat.new"), notes);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".Corvanta.dat.Wr1tng.part", "Corvanta.dat", "Corvanta.dat.new"}));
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
        QCOMPARE(partFilesBeside(f.path()), QStringList());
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
        QCOMPARE(partFilesBeside(f.path()), QStringList());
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

    // An unencrypted database under a data file's name: another program's
    // (tables of its own) is no data file, stored or chosen: it keeps its
    // bytes, its mode and its folder as they were, DBPath is not set to it,
    // and Restore's check refuses it too.
    void anotherProgramsDatabaseIsNoDataFile_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("stored") << false;
        QTest::newRow("chosen") << true;
    }
    void anotherProgramsDatabaseIsNoDataFile() {
        QFETCH(bool, chosen);
        cvtest::DataFileFixture stored(false);
        stored.close();
        putSetting("DBPath", stored.path());
        const QString places = stored.env().path("browser/places.dat");
        writeAnotherProgramsDatabase(places);
        const QByteArray before = cvtest::fileBytes(places);
        ProgramClaim program;
        cvtest::ScriptedMessages messages;
        if (chosen) {
            cv::chooseDataFileForNextStart(places);
            QVERIFY(cv::InitDataFile(false));
            QCOMPARE(cv::dataFilePath(), stored.path());
            QCOMPARE(setting("DBPath"), stored.path());
        } else {
            putSetting("DBPath", places);
            QVERIFY(!cv::InitDataFile(false));
            QCOMPARE(messages.fileRequests.size(), 1);
            QCOMPARE(setting("DBPath"), places);
        }
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, "The file " + places
                                         + " is not a data file: it is a database of another program, without the "
                                           "tables of a ledger. It has not been changed.");
        QCOMPARE(cvtest::fileBytes(places), before);
        QCOMPARE(modeOf(places), 0644u);
        QCOMPARE(filesIn(stored.env().path("browser")), QStringList{"places.dat"});
        QString why;
        QVERIFY(!cv::opensAsDataFile(places, stored.env().path("browser/places.tfr"), &why));
        QVERIFY2(why.contains("is not a data file"), qPrintable(why));
    }

    // A ledger without a password (decrypted by its user) is brought under
    // this computer's password as a re-key does, and opens with every row
    // (its name holds what a file address would take for its own marks).
    void anUnencryptedLedgerIsBroughtUnderThisComputersPassword() {
        cvtest::DataFileFixture f(true);
        const double transactions = f.number("SELECT COUNT(*) FROM tblTransactions");
        f.close();
        const QString plain = f.env().path("decrypted/Home #1 100% ?.dat");
        QVERIFY(QDir().mkpath(f.env().path("decrypted")));
        cv::db::JetEngine::CompactDatabase(cv::db::connectionString(f.path(), f.password()),
                                           cv::db::connectionString(plain, QString()));
        QVERIFY(cvtest::fileBytes(plain).startsWith("SQLite format 3"));
        QCOMPARE(::chmod(QFile::encodeName(plain).constData(), 0644), 0);
        QString why;
        QVERIFY2(cv::opensAsDataFile(plain, f.env().path("decrypted/Home #1 100% ?.tfr"), &why), qPrintable(why));
        ProgramClaim program;
        cvtest::ScriptedMessages messages;
        cv::chooseDataFileForNextStart(plain);
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(cv::dataFilePath(), plain);
        QCOMPARE(setting("DBPath"), plain);
        QCOMPARE(count("SELECT COUNT(*) FROM tblTransactions"), int(transactions));
        cv::CloseConnection();
        QVERIFY(!cvtest::fileBytes(plain).startsWith("SQLite format 3"));
        QVERIFY(opensWith(plain, f.password()));
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(f.env().path("decrypted/Home #1 100% ?.tfr"))),
                 f.password());
        QCOMPARE(modeOf(plain), 0600u);
    }

    // A transfer file that cannot be used (gigabytes of nothing, a first
    // line no password line can be, a pipe) is met at once, read no further
    // than a password line, and told as what it is: beside a data file
    // under this computer's key the start goes on without its settings;
    // beside one under another key the start says both.
    void aTransferFileThatCannotBeUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keyedHere");
        QTest::addColumn<QString>("why");
        for (const bool here : {true, false}) {
            const QByteArray road = here ? " beside a file keyed here" : " beside a file keyed elsewhere";
            QTest::newRow(("20 GB" + road).constData())
                << "sparse" << here
                << "it is damaged: at 21474836480 bytes it is larger than a transfer file can be (16777216 bytes at most)";
            QTest::newRow(("long first line" + road).constData())
                << "long" << here << "it is damaged: its first line is longer than a password line can be (512 bytes at most)";
            QTest::newRow(("pipe" + road).constData()) << "pipe" << here << "it is not a plain file";
        }
    }
    void aTransferFileThatCannotBeUsed() {
        QFETCH(QString, kind);
        QFETCH(bool, keyedHere);
        QFETCH(QString, why);
        cvtest::DataFileFixture f(false, "1111");
        f.close();
        if (!keyedHere) f.env().setVolumeSerial("2222");
        putSetting("DBPath", f.path());
        putSetting("Grid", "0");
        const QString transfer = f.folder() + "Corvanta.tfr";
        if (kind == "sparse") writeSparseFile(transfer, qint64(20) << 30);
        else if (kind == "long") cvtest::writeFile(transfer, QByteArray(600, 'A') + "\r\n[SETTINGS]\nGrid=1\n\r\n");
        else QCOMPARE(::mkfifo(QFile::encodeName(transfer).constData(), 0600), 0);
        cvtest::ScriptedMessages messages;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(cv::InitDataFile(false), keyedHere);
        // The whole start, the engine's included (what reading the file costs
        // is measured apart).
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        if (keyedHere)
            QCOMPARE(boxes.first().text, "The transfer file " + transfer + " cannot be used: " + why
                                             + ".\r\nIts settings have not been read; it is written anew when "
                                               "Corvanta closes.");
        else
            QCOMPARE(boxes.first().text, "The data file " + f.path()
                                             + " does not open with this computer's password, and its transfer file "
                                             + transfer + ", which would name the password it was written with, "
                                               "cannot be used: " + why + ".\r\nThe data file has not been changed.");
        QCOMPARE(setting("Grid"), QString("0"));
        QVERIFY(opensWith(f.path(), "1111"));
    }

    // A refused start says what is wrong: a data file under another key
    // whose transfer file names this computer's key is not told as missing
    // its transfer file, and a file of nothing but zeros (100 GB of them) is
    // no data file, with its transfer file or without.
    void aRefusedStartSaysWhatIsWrong_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("keyed elsewhere, transfer file of this computer")
            << "elsewhere"
            << "The data file %1 does not open with this computer's password, which its transfer file %2 names.\r\n"
               "It is not a data file, or it was written with another password and this is not the transfer file "
               "written with it. The data file has not been changed.";
        QTest::newRow("100 GB of zeros with a transfer file")
            << "zeros pair"
            << "Unrecognized database format '%1'. The file is not a data file, or it is damaged or incomplete.";
        QTest::newRow("100 GB of zeros alone")
            << "zeros" << "Unrecognized database format '%1'. The file is not a data file, or it is damaged or incomplete.";
    }
    void aRefusedStartSaysWhatIsWrong() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        cvtest::DataFileFixture f(false, "1111");
        f.close();
        f.env().setVolumeSerial("2222");
        const QString transfer = f.folder() + "Corvanta.tfr";
        if (kind == "elsewhere") {
            cv::WriteTransferFile(); // names 2222, the key of this computer
        } else {
            writeSparseFile(f.path(), qint64(100) << 30);
            if (kind == "zeros pair") cv::WriteTransferFile();
        }
        putSetting("DBPath", f.path());
        cvtest::ScriptedMessages messages;
        QVERIFY(!cv::InitDataFile(false));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QString(message).replace("%1", f.path()).replace("%2", transfer));
        QCOMPARE(boxes.first().title, QString("Error Occured"));
        QCOMPARE(messages.fileRequests.size(), 1);
    }

    // A data file that cannot be read (mode 000) is told as such, not as
    // read-only.
    void anUnreadableDataFileIsToldAsSuch() {
        cvtest::DataFileFixture f(false);
        f.close();
        putSetting("DBPath", f.path());
        QCOMPARE(::chmod(QFile::encodeName(f.path()).constData(), 0), 0);
        cvtest::AnotherUser nobody({f.env().root()});
        cvtest::ScriptedMessages messages;
        QVERIFY(!cv::InitDataFile(false));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, "The data file '" + f.path() + "' cannot be read: Permission denied.");
    }

    // The start makes the data file the user's alone through its claim's
    // own descriptor, also when this run holds the claim already (a restart
    // on the same file): no other descriptor is opened and closed on the
    // file for it, which would drop a claim carried as a record lock (flock
    // on NFS). Seen from another process, such a claim still holds after
    // the file has been made the user's again through it.
    void theFileIsMadeTheUsersThroughItsClaim() {
        const mode_t savedMask = ::umask(022);
        cvtest::DataFileFixture f(false);
        f.close();
        putSetting("DBPath", f.path());
        SeamsReset seams;
        // Whenever a mode is about to be changed, the most descriptors this
        // process has open on the data file (the engine's and the claim's,
        // and one more should the start open its own).
        int mostOpen = 0;
        cv::setBeforeModeChangeForTesting([&mostOpen, path = f.path()] {
            mostOpen = std::max(mostOpen, descriptorsOn(path));
        });
        cv::setFlockFunctionForTesting(&recordLock);
        {
            ProgramClaim program;
            for (int start = 0; start < 2; ++start) {
                QCOMPARE(::chmod(QFile::encodeName(f.path()).constData(), 0644), 0);
                cvtest::ScriptedMessages messages;
                QVERIFY(cv::InitDataFile(false));
                QCOMPARE(messages.count(), 0);
                QCOMPARE(modeOf(f.path()), 0600u);
                QCOMPARE(descriptorsOn(f.path()), 2);
                QVERIFY2(mostOpen <= 2, qPrintable(QString::number(mostOpen)));
                cv::CloseConnection();
            }
        }
        cv::DataFileClaim claim;
        QCOMPARE(claim.claim(f.path()), cv::DataFileClaim::Result::Claimed);
        QCOMPARE(::chmod(QFile::encodeName(f.path()).constData(), 0644), 0);
        QCOMPARE(claim.claim(f.path()), cv::DataFileClaim::Result::Claimed);
        QCOMPARE(modeOf(f.path()), 0600u);
        QVERIFY(lockedForAnotherProcess(f.path()));
        claim.release();
        ::umask(savedMask);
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
