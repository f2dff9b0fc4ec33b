// A restore killed at each point of its renames (before the first, between
// them, after the second): the next start opens one whole set, the backup's,
// or says which backup to restore again; a part file of the user's beside
// the data file is never taken for one of the restore's, and a file under
// the journal's name is never written over or read as one.
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/RestoreJournal.h"
#include "datafile/TransferFile.h"
#include "platform/DataFileLock.h"
#include "platform/SafeFiles.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/LockHolder.h"
#include "support/ProgramRun.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"

using cvtest::DataFileFixture;
using cvtest::putSetting;
using cvtest::setting;

namespace {

struct RecordingHost : cv::IDataFileHost {
    QStringList statuses;
    int restarts = 0;
    int ends = 0;
    void showStatus(const QString& text) override { statuses << text; }
    void restartApplication() override { ++restarts; }
    void endProgram() override { ++ends; }
};

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A disk that fails to sync a copy of the transfer file (a file of
// `g_copySize` bytes; a part file has no name its descriptor shows) once the
// data file (`g_dataFile`, first `g_dataInode`) has been replaced,
// `g_syncFailures` times: the copy cannot take its name.
int g_syncFailures = 0;
QString g_dataFile;
ino_t g_dataInode = 0;
qint64 g_copySize = 0;
int failTransferCopySync(int fd) {
    struct stat st {};
    if (g_syncFailures > 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == g_copySize
        && inodeOf(g_dataFile) != g_dataInode) {
        --g_syncFailures;
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// A disk whose file syncs fail once the restore has written its journal: the
// data file's copy cannot take its name, the first of the restore's renames.
bool g_failFileSyncs = false;
int failFileSyncsOnceJournalled(int fd) {
    struct stat st {};
    if (g_failFileSyncs && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

QString scalar(const QString& sql) {
    cv::db::Recordset rs;
    rs.Open(sql, cv::DataConnection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
    return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The part files in the folder (".<name>.XXXXXX.part").
QStringList partFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A transfer file's sections: all but its password line.
QByteArray sectionsOf(const QByteArray& transferFile) { return transferFile.mid(transferFile.indexOf('\n') + 1); }

QList<cvtest::RecordedBox> msgBoxes(const cvtest::ScriptedMessages& m) {
    QList<cvtest::RecordedBox> out;
    for (const auto& b : m.boxes())
        if (b.kind == QLatin1String("msgbox")) out << b;
    return out;
}

constexpr int BackupTransactions = 15;

// Another computer's ledger in `backup` (password 987654): one account
// renamed and a transaction fewer, with its transfer copy beside it, whose
// settings say NoDecimal 3. The data file's own transfer file says 6.
void makeOtherComputersBackup(DataFileFixture& f, const QString& backup) {
    QDir().mkpath(QFileInfo(backup).path());
    QVERIFY(QFile::copy(f.path(), backup));
    {
        cv::db::Connection c;
        c.Open(cv::db::connectionString(backup, f.password()));
        c.Execute(QStringLiteral("UPDATE tblAccounts SET Account = 'Kept on the other computer' WHERE AccountID = 1"));
        c.Execute(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID = 1"));
        c.Close();
    }
    QVERIFY(cv::CompactDataFile(backup, f.password(), QStringLiteral("987654")));
    putSetting(QStringLiteral("NoDecimal"), QStringLiteral("3"));
    cvtest::writeFile(cv::backupNamesFor(backup).transferPath,
                      (cv::encodeTransferPassword(QStringLiteral("987654")) + QStringLiteral("\r\n")
                       + cv::buildTransferBody() + QStringLiteral("\r\n"))
                          .toLatin1());
    putSetting(QStringLiteral("NoDecimal"), QStringLiteral("6"));
    cv::WriteTransferFile();
}

// Runs File > Restore of `backup` in a child process that ends at the
// restore's seam `cutAt` as a kill -9 would (no clean-up of any kind). True
// when it ended there.
bool restoreKilledAt(const QString& backup, int cutAt) {
    cv::CloseConnection();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        messages.answer(cv::vbYes);
        cv::setRestoreRenameSeamForTesting([cutAt](int renames) {
            if (renames == cutAt) ::_exit(0);
        });
        cv::RestoreDataFiles();
        ::_exit(3);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The data file named by DBPath as the test row spells its folder.
QString spelledDataFile(DataFileFixture& f, const QString& spelling) {
    if (spelling == QLatin1String("plain")) return f.path();
    const QString room = f.env().path(QStringLiteral("room"));
    QDir().mkpath(room);
    return cvtest::anotherNameOf(f.path(), spelling, room);
}

// A start on DBPath, as the program makes it; the connection is then open
// on the data file it names.
bool startOn(const QString& dbPath) {
    putSetting(QStringLiteral("DBPath"), dbPath);
    cv::CloseConnection();
    return cv::InitDataFile(false);
}

// A start on `dbPath` (the fixture's data file, however named), and another
// computer's backup of its ledger as bk/<name>. The backup's path; empty
// when either failed.
QString startWithBackup(DataFileFixture& f, const QString& name, const QString& dbPath) {
    if (!startOn(dbPath)) return {};
    const QString backup = f.env().path(QStringLiteral("bk/")) + name;
    makeOtherComputersBackup(f, backup);
    return QTest::currentTestFailed() ? QString() : backup;
}

// A journal as a restore writes it: its backup, then for the data file and
// its transfer file the target, the part file and the part file's inode,
// size and time of change (taken here from `statOf`, followed through links).
struct JournalStep {
    QString target;
    QString part;
    QString statOf;
};
QByteArray journalField(const QString& text) { return QFile::encodeName(text).toPercentEncoding("/"); }
bool writeJournal(const QString& folder, const QString& backup, const QList<JournalStep>& steps) {
    QByteArray text = "corvanta-restore-journal 1\nbackup " + journalField(backup) + '\n';
    for (const JournalStep& s : steps) {
        struct stat st {};
        if (::stat(QFile::encodeName(s.statOf).constData(), &st) != 0) st = {};
        text += "step " + journalField(s.target) + ' ' + journalField(s.part) + ' ' + QByteArray::number(quint64(st.st_ino))
                + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                + QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + '\n';
    }
    cvtest::writeFile(folder + cv::RestoreJournalName, text);
    return QFileInfo(folder + cv::RestoreJournalName).size() == text.size();
}

// Everything under `folder`, by relative path: a file's bytes, a link's
// target, a folder's name; links are not followed.
QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = QDir(folder).relativeFilePath(path);
        out[key] = info.isSymLink() ? "link to " + QFile::encodeName(info.symLinkTarget())
                   : info.isDir()   ? QByteArray("folder")
                                    : cvtest::fileBytes(path);
    }
    return out;
}

} // namespace

class TestRestoreCut : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        cv::setSyncFunctionForTesting(nullptr);
        cv::setRestoreRenameSeamForTesting(nullptr);
        cv::setDataFileHost(nullptr);
    }

    // Killed once the journal is written (0), between the renames (1) and
    // after the second (2); restoring under the open data file's own name
    // and under another (which the restore then names as DBPath); the data
    // folder named plainly, through a folder link and through "..". The
    // next start opens the backup's whole set: its rows, its transfer
    // file's settings, a file that passes the engine's integrity check.
    void theNextStartOpensTheWholeSet_data() {
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QString>("spelling");
        for (const QString name : {QStringLiteral("Corvanta.dat"), QStringLiteral("Home.dat")})
            for (int cut = 0; cut <= 2; ++cut)
                QTest::addRow("cut %d, %s", cut, qPrintable(name)) << cut << name << QStringLiteral("plain");
        // Names with spaces, dots, a percent sign and another script, as the
        // journal carries them.
        for (const QString name : {QStringLiteral("My Money 2026.dat"), QStringLiteral("my.data.dat"),
                                   QStringLiteral("Ménage%20.dat")})
            for (int cut = 0; cut <= 1; ++cut)
                QTest::addRow("cut %d, %s", cut, qPrintable(name)) << cut << name << QStringLiteral("plain");
        QTest::newRow("between, folder link") << 1 << QStringLiteral("Corvanta.dat") << QStringLiteral("folder link");
        QTest::newRow("between, dot dot") << 1 << QStringLiteral("Home.dat") << QStringLiteral("dot dot");
    }
    void theNextStartOpensTheWholeSet() {
        QFETCH(int, cutAt);
        QFETCH(QString, backupName);
        QFETCH(QString, spelling);
        DataFileFixture f(true);
        const QString dbPath = spelledDataFile(f, spelling);
        QVERIFY(!dbPath.isEmpty());
        const QString backup = startWithBackup(f, backupName, dbPath);
        QVERIFY(!backup.isEmpty());
        const QString folder = cv::mod::DataFolder;
        const QString copy = cv::backupNamesFor(backup).transferPath;
        const QString data = folder + backupName;
        const QString transfer = folder + cv::transferNameFor(backupName);
        const QByteArray transferBefore = cvtest::fileBytes(cv::mod::TransferFileName);

        QVERIFY(restoreKilledAt(backup, cutAt));
        // Between the renames the kill leaves the backup's data file beside
        // the old transfer file.
        if (cutAt == 1) {
            QCOMPARE(cvtest::fileBytes(data), cvtest::fileBytes(backup));
            if (backupName == QLatin1String("Corvanta.dat")) QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
        }

        cvtest::ScriptedMessages messages;
        QVERIFY(startOn(dbPath));
        QCOMPARE(cv::dataFilePath(), data);
        QCOMPARE(setting(QStringLiteral("DBPath")), data);
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt(), BackupTransactions);
        QCOMPARE(scalar(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")),
                 QStringLiteral("Kept on the other computer"));
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // The backup's transfer file, re-keyed to this computer by the start.
        QCOMPARE(sectionsOf(cvtest::fileBytes(transfer)), sectionsOf(cvtest::fileBytes(copy)));
        QCOMPARE(setting(QStringLiteral("NoDecimal")), QStringLiteral("3"));
        QCOMPARE(msgBoxes(messages).size(), 1);
        const cvtest::RecordedBox told = msgBoxes(messages).first();
        QCOMPARE(told.style, int(cv::vbInformation));
        QCOMPARE(told.text, "A restore of the backup " + backup
                                + " was cut off before it had put all its files in place. It has been finished now: "
                                + data + " and " + transfer + " are the backup's.");
        // Nothing of the restore is left.
        QVERIFY(!QFileInfo::exists(folder + cv::RestoreJournalName));
        QCOMPARE(partFiles(folder), QStringList());
        // The start after it opens the same file and says nothing more.
        messages.clear();
        QVERIFY(startOn(setting(QStringLiteral("DBPath"))));
        QCOMPARE(cv::dataFilePath(), data);
        QCOMPARE(msgBoxes(messages).size(), 0);
    }

    // Another program has the data file open (it holds its lock) and a
    // restore into its folder waits with its copies ready: a second start,
    // which the claim turns away; a command-line backup, which reads the
    // file beside it; and a start on another data file of the folder,
    // which holds its own. None of them finishes the restore or undoes it:
    // the data file stays the running program's (the same file, its rows),
    // and the backup and the start on the other file say why. Once the
    // program has let go, the start that holds the file finishes it.
    void aStartThatDoesNotHoldTheDataFileLeavesTheRestore_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("a second start") << QStringLiteral("second");
        QTest::newRow("a command-line backup") << QStringLiteral("backup");
        QTest::newRow("a start on another data file of the folder") << QStringLiteral("other file");
    }
    void aStartThatDoesNotHoldTheDataFileLeavesTheRestore() {
        QFETCH(QString, start);
        DataFileFixture f(true);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        const QString transfer = folder + QStringLiteral("Corvanta.tfr");
        const QString other = folder + QStringLiteral("Other.dat");
        QVERIFY(QFile::copy(f.path(), other));
        QVERIFY(restoreKilledAt(backup, 0));
        const QStringList parts = partFiles(folder);
        QCOMPARE(parts.size(), 2);
        const ino_t running = inodeOf(f.path());
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QByteArray transferBefore = cvtest::fileBytes(transfer);

        // The claim as the program makes it: the file's lock, and what a
        // start that meets another holder is (turned away, or a backup
        // beside it).
        cv::DataFileClaim claim;
        const auto beside = start == QLatin1String("backup") ? cv::DataFileClaimResult::Shared
                                                             : cv::DataFileClaimResult::Refused;
        cv::setDataFileClaimHandler([&claim, beside](const QString& file) {
            return claim.claim(file) == cv::DataFileClaim::Result::HeldElsewhere ? beside
                                                                                 : cv::DataFileClaimResult::Claimed;
        });
        struct HandlerGoes {
            ~HandlerGoes() { cv::setDataFileClaimHandler({}); }
        } handlerGoes;
        auto holder = std::make_unique<cvtest::LockHolder>(f.path());
        QVERIFY(holder->holding());

        cvtest::ScriptedMessages messages;
        putSetting(QStringLiteral("DBPath"), start == QLatin1String("other file") ? other : f.path());
        cv::CloseConnection();
        const bool opened = cv::InitDataFile(
            false, start == QLatin1String("backup") ? cv::MissingDataFile::Fail : cv::MissingDataFile::Create);
        QCOMPARE(inodeOf(f.path()), running);
        QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
        QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
        QVERIFY(QFileInfo::exists(folder + cv::RestoreJournalName));
        QCOMPARE(partFiles(folder), parts);
        QCOMPARE(setting(QStringLiteral("DBPath")), start == QLatin1String("other file") ? other : f.path());
        const QList<cvtest::RecordedBox> told = msgBoxes(messages);
        if (start == QLatin1String("second")) {
            QVERIFY(!opened);
            QCOMPARE(told.size(), 0);
        } else if (start == QLatin1String("backup")) {
            // It goes on, and copies the running program's file.
            QVERIFY(opened);
            QCOMPARE(cv::dataFilePath(), f.path());
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first().text,
                     "A restore of the backup " + backup + " into " + folder.chopped(1)
                         + " was cut off before it had put all its files in place. A backup does not finish it "
                           "while another Corvanta has the data file " + f.path()
                         + " open: this backup copies the files as they are now, not as the restore leaves "
                           "them.\r\nCorvanta finishes the restore at its next start on the data file.");
            QCOMPARE(told.first().style, int(cv::vbExclamation));
        } else {
            QVERIFY(opened);
            QCOMPARE(cv::dataFilePath(), other);
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first().text,
                     "A restore of the backup " + backup
                         + " was cut off before it had put all its files in place, and it has not been finished "
                           "now: " + f.path()
                         + " is open in another Corvanta.\r\nCorvanta finishes the restore at a start once that "
                           "file is no longer open.");
            QCOMPARE(told.first().style, int(cv::vbExclamation));
        }

        // The program has ended: the next start on the data file holds it,
        // and finishes the restore.
        holder.reset();
        messages.clear();
        QVERIFY(startOn(f.path()));
        QCOMPARE(msgBoxes(messages).size(), 1);
        QVERIFY2(msgBoxes(messages).first().text.contains("It has been finished now"),
                 qPrintable(msgBoxes(messages).first().text));
        QVERIFY(claim.holds(f.path()));
        QCOMPARE(scalar(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")),
                 QStringLiteral("Kept on the other computer"));
        QVERIFY(!QFileInfo::exists(folder + cv::RestoreJournalName));
        QCOMPARE(partFiles(folder), QStringList());
    }

    // A restore cut off before its renames, and the program that has the
    // data file open goes on past the age at which a writer's part file
    // counts as left over: its own writes of the files the restore replaces
    // (the transfer file it writes when it closes, a copy of the data file)
    // leave the restore's copies where they are, and the next start
    // finishes the restore with them.
    void theRestoresCopiesOutliveTheProgramsOwnWrites() {
        DataFileFixture f(true);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        QVERIFY(restoreKilledAt(backup, 0));
        const QStringList parts = partFiles(folder);
        QCOMPARE(parts.size(), 2);
        QTest::qSleep((cv::StalePartAgeSeconds + 1) * 1000);

        cvtest::ScriptedMessages messages;
        cv::WriteTransferFile();
        {
            cv::AtomicFile copy(f.path(), cv::FileAccess::OwnerOnly);
            QVERIFY(copy.open());
        }
        QCOMPARE(partFiles(folder), parts);

        QVERIFY(startOn(f.path()));
        QCOMPARE(msgBoxes(messages).size(), 1);
        QVERIFY2(msgBoxes(messages).first().text.contains("It has been finished now"),
                 qPrintable(msgBoxes(messages).first().text));
        QCOMPARE(scalar(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")),
                 QStringLiteral("Kept on the other computer"));
        QCOMPARE(partFiles(folder), QStringList());
    }

    // The restore's copy has gone before the next start, and a file of the
    // user's has a part file's name beside the data file (the very name of
    // the copy that went, and another): neither is taken for the copy, and
    // both stay as they were. Gone before any rename, the restore is
    // undone and the data file opens as it was; gone between the renames,
    // the start says which backup to restore again, at every start.
    void aPartFileOfTheUsersIsNeverTakenForTheRestores_data() {
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<int>("gone"); // the step whose copy goes: 0 the data file, 1 the transfer file
        QTest::newRow("before the first rename") << 0 << 0;
        QTest::newRow("between the renames") << 1 << 1;
    }
    void aPartFileOfTheUsersIsNeverTakenForTheRestores() {
        QFETCH(int, cutAt);
        QFETCH(int, gone);
        DataFileFixture f(true);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        const QString copy = cv::backupNamesFor(backup).transferPath;
        const QString transfer = folder + QStringLiteral("Corvanta.tfr");
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QByteArray transferBefore = cvtest::fileBytes(transfer);

        QVERIFY(restoreKilledAt(backup, cutAt));
        const QString target = gone == 0 ? QStringLiteral("Corvanta.dat") : QStringLiteral("Corvanta.tfr");
        const QStringList parts = partFiles(folder).filter("." + target + ".");
        QCOMPARE(parts.size(), 1);
        QVERIFY(QFile::remove(folder + parts.first()));
        // The user's files: under the name of the copy that went, and under
        // another part name, each holding what the copy held.
        const QByteArray tempting = cvtest::fileBytes(gone == 0 ? backup : copy);
        const QString mine = folder + parts.first();
        const QString other = folder + "." + target + ".AbCd12.part";
        cvtest::writeFile(mine, tempting);
        cvtest::writeFile(other, tempting);

        cvtest::ScriptedMessages messages;
        putSetting(QStringLiteral("DBPath"), f.path());
        cv::CloseConnection();
        const bool opened = cv::InitDataFile(false);
        QCOMPARE(cvtest::fileBytes(mine), tempting);
        QCOMPARE(cvtest::fileBytes(other), tempting);
        const QString told = msgBoxes(messages).value(0).text;
        if (gone == 0) {
            // Undone: the data file and its transfer file as they were.
            QVERIFY2(told.startsWith("A restore of the backup " + backup
                                     + " was cut off before it had replaced any file, and its copy "
                                     + folder + parts.first() + " has gone since. Nothing has been restored: "),
                     qPrintable(told));
            QVERIFY(opened);
            QCOMPARE(cv::dataFilePath(), f.path());
            QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
            QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
            QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt(), BackupTransactions + 1);
            QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QVERIFY(!QFileInfo::exists(folder + cv::RestoreJournalName));
            QStringList left = partFiles(folder), users{parts.first(), QFileInfo(other).fileName()};
            left.sort();
            users.sort();
            QCOMPARE(left, users);
            return;
        }
        // Between the renames: the backup's data file beside the old
        // transfer file, which the start leaves as they are.
        QCOMPARE(cvtest::fileBytes(f.path()), cvtest::fileBytes(backup));
        QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
        const QString restoreAgain = "A restore of the backup " + backup + " was cut off between its files, and its copy "
                                     + folder + parts.first() + " has gone since: " + f.path()
                                     + " is the backup's, but " + transfer
                                     + " is not, and they may not open together.\r\nRestore the backup " + backup
                                     + " again (Tools > Restore Files) to put its whole set in place.";
        QCOMPARE(told, restoreAgain);
        QCOMPARE(msgBoxes(messages).value(0).style, int(cv::vbExclamation));
        QVERIFY(!opened);
        // Every start says it, until the backup is restored again, also once
        // the data file has been written since.
        for (int start = 0; start < 2; ++start) {
            messages.clear();
            QVERIFY(!cv::InitDataFile(false));
            QCOMPARE(msgBoxes(messages).value(0).text, restoreAgain);
            QVERIFY(QFileInfo::exists(folder + cv::RestoreJournalName));
            QFile written(f.path());
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }

    // The transfer file's copy cannot take its name after the data file has
    // taken its own (a disk that fails its sync). Once: the copy is made
    // again and the restore goes on. Always: the user is told which backup
    // to restore again, then and at the next start, which opens nothing
    // that is half restored.
    void aTransferCopyThatCannotTakeItsName_data() {
        QTest::addColumn<int>("failures");
        QTest::newRow("once") << 1;
        QTest::newRow("always") << 1000;
    }
    void aTransferCopyThatCannotTakeItsName() {
        QFETCH(int, failures);
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        const QString copy = cv::backupNamesFor(backup).transferPath;
        const QString transfer = folder + QStringLiteral("Corvanta.tfr");
        const QByteArray transferBefore = cvtest::fileBytes(transfer);

        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        g_syncFailures = failures;
        g_dataFile = f.path();
        g_dataInode = inodeOf(f.path());
        g_copySize = QFileInfo(copy).size();
        cv::setSyncFunctionForTesting(&failTransferCopySync);
        cv::RestoreDataFiles();
        cv::setSyncFunctionForTesting(nullptr);
        QCOMPARE(cvtest::fileBytes(f.path()), cvtest::fileBytes(backup));
        if (failures == 1) {
            QCOMPARE(host.restarts, 1);
            QCOMPARE(cvtest::fileBytes(transfer), cvtest::fileBytes(copy));
            QVERIFY(!QFileInfo::exists(folder + cv::RestoreJournalName));
            QCOMPARE(partFiles(folder), QStringList());
            return;
        }
        QCOMPARE(host.restarts, 0);
        QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
        const QString told = msgBoxes(messages).value(1).text;
        QVERIFY2(told.startsWith("Error in restoring files. " + f.path() + " has been restored, but " + transfer
                                 + " could not be: "),
                 qPrintable(told));
        QVERIFY2(told.endsWith("\r\nRestore the backup " + backup + " again."), qPrintable(told));
        // The program could not go on with the data file (it is under the
        // backup's password), and ends.
        QCOMPARE(host.ends, 1);

        messages.clear();
        cv::CloseConnection();
        QVERIFY(!cv::InitDataFile(false));
        QVERIFY2(msgBoxes(messages).value(0).text.startsWith("A restore of the backup " + backup
                                                             + " was cut off between its files"),
                 qPrintable(msgBoxes(messages).value(0).text));
        QCOMPARE(cvtest::fileBytes(transfer), transferBefore);
    }

    // The data file's copy cannot take its name (the first of the restore's
    // renames fails): the user is told once that nothing has been restored,
    // the data folder holds no journal and no part file, the data file is as
    // it was, and the next start says nothing of the restore.
    void aRestoreWhoseFirstRenameFailsLeavesNothing() {
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QByteArray transferBefore = cvtest::fileBytes(cv::mod::TransferFileName);
        const QStringList folderBefore = entries(folder);

        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        g_failFileSyncs = false;
        cv::setSyncFunctionForTesting(&failFileSyncsOnceJournalled);
        cv::setRestoreRenameSeamForTesting([](int renames) {
            if (renames == 0) g_failFileSyncs = true;
        });
        cv::RestoreDataFiles();
        g_failFileSyncs = false;
        cv::setSyncFunctionForTesting(nullptr);
        cv::setRestoreRenameSeamForTesting(nullptr);
        QCOMPARE(host.restarts, 0);
        const QList<cvtest::RecordedBox> told = msgBoxes(messages);
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.last().text.startsWith("Error in restoring files. " + f.path() + " cannot be written: "),
                 qPrintable(told.last().text));
        QCOMPARE(entries(folder), folderBefore);
        QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
        QCOMPARE(cvtest::fileBytes(cv::mod::TransferFileName), transferBefore);

        messages.clear();
        QVERIFY(startOn(f.path()));
        QCOMPARE(msgBoxes(messages).size(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt(), BackupTransactions + 1);
    }

    // A journal that names anything but the data file, its transfer file and
    // their part files as a restore makes them, as bare names of the data
    // folder: a part file's name that reaches through a folder link ("/"
    // and ".." in it), a target named absolutely or outside the folder, a
    // part file that is a link. A start, normal or a command-line backup,
    // touches nothing outside the data folder, leaves the data file and the
    // journal as they are, and tells the user once which journal it left
    // alone. The journal as the restore writes it is finished as before.
    void aJournalThatNamesOtherFilesIsLeftAlone_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("commandLine");
        for (const bool commandLine : {false, true}) {
            const char* start = commandLine ? "command-line backup" : "start";
            for (const char* journal : {"part through a folder link", "part through a folder link, other copy gone",
                                        "dot dot through a folder link", "absolute targets", "targets outside the folder",
                                        "part that is a link"})
                QTest::addRow("%s, %s", journal, start) << QString::fromLatin1(journal) << commandLine;
        }
        QTest::newRow("the restore's own, start") << QStringLiteral("the restore's own") << false;
    }
    void aJournalThatNamesOtherFilesIsLeftAlone() {
        QFETCH(QString, journal);
        QFETCH(bool, commandLine);
        DataFileFixture f(true);
        QVERIFY(startOn(f.path()));
        const int rows = scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt();
        cv::WriteTransferFile();
        cv::CloseConnection();
        const QString folder = f.folder();
        const QString transfer = folder + QStringLiteral("Corvanta.tfr");
        QVERIFY(QFileInfo::exists(transfer));
        // The user's files outside the data folder: notes, and another ledger.
        const QString elsewhere = f.env().path(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/sub")));
        cvtest::writeFile(elsewhere + QStringLiteral("/notes.part"), "the user's notes");
        cvtest::writeFile(elsewhere + QStringLiteral("/o.part"), "the user's other notes");
        cvtest::writeFile(elsewhere + QStringLiteral("/Ledger.dat"), "another ledger");
        cvtest::writeFile(elsewhere + QStringLiteral("/Ledger.tfr"), "another ledger's transfer file");
        // The copies a restore would have left, as parts of the data file and its transfer file.
        const QString dataPart = QStringLiteral(".Corvanta.dat.AbCdEf.part");
        const QString transferPart = QStringLiteral(".Corvanta.tfr.GhIjKl.part");
        QVERIFY(QFile::copy(f.path(), folder + dataPart));
        QVERIFY(QFile::copy(transfer, folder + transferPart));
        const QString backup = f.env().path(QStringLiteral("bk/Corvanta.dat"));
        const JournalStep transferStep{QStringLiteral("Corvanta.tfr"), transferPart, folder + transferPart};
        QList<JournalStep> steps;
        if (journal == QLatin1String("the restore's own")) {
            steps = {{QStringLiteral("Corvanta.dat"), dataPart, folder + dataPart}, transferStep};
        } else if (journal.startsWith(QLatin1String("part through a folder link"))) {
            QVERIFY(QFile::link(elsewhere, folder + QStringLiteral(".Corvanta.dat.")));
            steps = {{QStringLiteral("Corvanta.dat"), QStringLiteral(".Corvanta.dat./notes.part"),
                      elsewhere + QStringLiteral("/notes.part")},
                     transferStep};
            if (journal.endsWith(QLatin1String("gone"))) QVERIFY(QFile::remove(folder + transferPart));
        } else if (journal == QLatin1String("dot dot through a folder link")) {
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/sub"), folder + QStringLiteral(".Corvanta.dat.")));
            steps = {{QStringLiteral("Corvanta.dat"), QStringLiteral(".Corvanta.dat./..//o.part"),
                      elsewhere + QStringLiteral("/o.part")},
                     transferStep};
            QVERIFY(QFile::remove(folder + transferPart));
        } else if (journal == QLatin1String("absolute targets") || journal == QLatin1String("targets outside the folder")) {
            // Targets named so that they reach the other ledger, and part
            // files of their names made in the data folder.
            const QString data = journal.startsWith(QLatin1String("absolute"))
                                     ? elsewhere + QStringLiteral("/Ledger.dat")
                                     : QDir(folder).relativeFilePath(elsewhere + QStringLiteral("/Ledger.dat"));
            for (const QString& target : {data, cv::transferNameFor(data)}) {
                const QString part = QLatin1Char('.') + target + QStringLiteral(".AbCdEf.part");
                const QString made = QDir::cleanPath(folder + part);
                QVERIFY2(made.startsWith(folder), qPrintable(made));
                QVERIFY(QDir().mkpath(QFileInfo(made).path()));
                // The folder "..." the name passes through before its "..".
                if (part.startsWith(QLatin1String("..."))) QDir(folder).mkdir(QStringLiteral("..."));
                cvtest::writeFile(made, "a copy put in the data folder");
                steps.append({target, part, made});
            }
        } else if (journal == QLatin1String("part that is a link")) {
            QVERIFY(QFile::remove(folder + dataPart));
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/notes.part"), folder + dataPart));
            steps = {{QStringLiteral("Corvanta.dat"), dataPart, elsewhere + QStringLiteral("/notes.part")}, transferStep};
        }
        QVERIFY(writeJournal(folder, backup, steps));
        const QString journalPath = folder + cv::RestoreJournalName;
        const QByteArray journalBefore = cvtest::fileBytes(journalPath);
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QMap<QString, QByteArray> outsideBefore = treeOf(elsewhere);
        const QStringList folderBefore = entries(folder);
        const QString leftAlone = "The journal of a restore " + journalPath + " names ";

        QString told;
        int times = 0;
        if (commandLine) {
            const QString copy = f.env().path(QStringLiteral("copies/Copy.dat"));
            QDir().mkpath(QFileInfo(copy).path());
            const cvtest::ProgramRun r = cvtest::runCorvanta(QStringLiteral("S PATH=") + copy);
            QCOMPARE(r.exitCode, 0);
            QVERIFY(QFileInfo::exists(copy));
            told = r.err;
            times = int(r.err.count(leftAlone));
        } else {
            cvtest::ScriptedMessages messages;
            putSetting(QStringLiteral("DBPath"), f.path());
            QVERIFY(cv::InitDataFile(false));
            QCOMPARE(cv::dataFilePath(), f.path());
            QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt(), rows);
            cv::CloseConnection();
            const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
            QCOMPARE(boxes.size(), 1);
            told = boxes.first().text;
            times = told.startsWith(leftAlone) ? 1 : 0;
            if (times == 1) QCOMPARE(boxes.first().style, int(cv::vbExclamation));
        }
        QCOMPARE(treeOf(elsewhere), outsideBefore);
        if (journal == QLatin1String("the restore's own")) {
            // Finished: the copies have their names, and the journal has gone.
            QVERIFY2(told.contains("It has been finished now"), qPrintable(told));
            QVERIFY(!QFileInfo::exists(journalPath));
            QCOMPARE(partFiles(folder), QStringList());
            QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
            return;
        }
        QVERIFY2(times == 1, qPrintable(told));
        QCOMPARE(cvtest::fileBytes(journalPath), journalBefore);
        QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
        QCOMPARE(entries(folder), folderBefore);
        if (!commandLine) {
            // The next start tells it again, once, while the journal stays.
            cvtest::ScriptedMessages messages;
            QVERIFY(startOn(f.path()));
            QCOMPARE(msgBoxes(messages).size(), 1);
            QCOMPARE(msgBoxes(messages).first().text.left(leftAlone.size()), leftAlone);
            QCOMPARE(cvtest::fileBytes(journalPath), journalBefore);
        }
    }

    // A file of the user's under the journal's name in the data folder: a
    // restore that needs the journal replaces nothing and leaves the file
    // as it was; a start neither reads it as a journal nor touches it.
    void aFileUnderTheJournalsNameIsTheUsers() {
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = startWithBackup(f, QStringLiteral("Corvanta.dat"), f.path());
        QVERIFY(!backup.isEmpty());
        const QString folder = f.folder();
        const QString journal = folder + cv::RestoreJournalName;
        const QByteArray notes = "corvanta-restore-journal 1\nmy own notes\n";
        cvtest::writeFile(journal, notes);
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QByteArray transferBefore = cvtest::fileBytes(cv::mod::TransferFileName);
        const QStringList folderBefore = entries(folder);

        cvtest::ScriptedMessages messages;
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 0);
        QCOMPARE(msgBoxes(messages).size(), 2);
        QCOMPARE(msgBoxes(messages).last().text,
                 "Error in restoring files. The file " + journal
                     + " has the name under which Corvanta keeps the journal of a restore in the data folder, and it "
                       "is not one. It has been left as it is, and nothing has been restored. Give it another name "
                       "and restore again.");
        QCOMPARE(entries(folder), folderBefore);
        QCOMPARE(cvtest::fileBytes(journal), notes);
        QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
        QCOMPARE(cvtest::fileBytes(cv::mod::TransferFileName), transferBefore);
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));

        messages.clear();
        QVERIFY(startOn(f.path()));
        QCOMPARE(msgBoxes(messages).size(), 0);
        QCOMPARE(cvtest::fileBytes(journal), notes);
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tblTransactions")).toInt(), BackupTransactions + 1);
    }
};

QTEST_GUILESS_MAIN(TestRestoreCut)
#include "test_restorecut.moc"
