// Backup and restore of the data file's set.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/DataFileLock.h"
#include "support/AnotherUser.h"
#include "support/DataFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LockHolder.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"
#include "store/RecordingHost.h"

#include <sqlcipher/sqlite3.h>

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
    int ends = 0;
    void showStatus(const QString& text) override { statuses << text; }
    void restartApplication() override { ++restarts; }
    void endProgram() override { ++ends; }
};

// The attachment folder's faults: a file where the copy's folder should go,
// or a pipe among the attachments (reading it would wait for ever).
void breakFileStoreCopy(int fault, const QString& sourceStore, const QString& targetFolder) {
    writeFile(sourceStore + "/10000000.pdf", "pdf");
    if (fault == 0) writeFile(targetFolder + "/FileStore", "not a folder");
    else QCOMPARE(::mkfifo(QFile::encodeName(sourceStore + "/pipe").constData(), 0600), 0);
}

// A folder where the data file's journal would go: the file can no longer
// be opened, also by root.
void blockReopen(const QString& dataFile) { QVERIFY(QDir().mkpath(dataFile + "-journal")); }
void unblockReopen(const QString& dataFile) { QVERIFY(QDir(dataFile + "-journal").removeRecursively()); }

int rowsInOpenFile(const QString& table) {
    cv::db::Recordset rs;
    rs.Open("SELECT COUNT(*) FROM " + table, cv::DataConnection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
    return rs.Fields(0).Value().toInt();
}

// The message boxes shown (file dialogs are recorded apart).
QList<cvtest::RecordedBox> msgBoxes(const cvtest::ScriptedMessages& m) {
    QList<cvtest::RecordedBox> out;
    for (const auto& b : m.boxes())
        if (b.kind == QLatin1String("msgbox")) out << b;
    return out;
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One of the roads onto `path`, every question answered Yes: the menu
// backup (0), the command-line copy (1, which must refuse) or Restore (2).
void takeRoad(cvtest::ScriptedMessages& messages, int road, const QString& path) {
    messages.answer(cv::vbYes);
    messages.answerFile(path);
    if (road == 0) cv::BackupDataFiles(false);
    else if (road == 1) QVERIFY(!cv::CheckAutoBackup(path));
    else cv::RestoreDataFiles();
}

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
        QTest::addColumn<QString>("oldTransfer");
        // The name a restore gives the data file: one a start reads with
        // the transfer copy as its transfer file.
        QTest::addColumn<QString>("restored");
        QTest::newRow("plain") << "/b/Home.dat" << "/b" << "/b/Home.tfr" << "" << "Home.dat";
        QTest::newRow("upper case") << "/b/Home.DAT" << "/b" << "/b/Home.tfr" << "/btfr" << "Home.dat";
        QTest::newRow("mixed case") << "/b/Home.Dat" << "/b" << "/b/Home.tfr" << "/btfr" << "Home.dat";
        QTest::newRow("two dots") << "/b/my.data.dat" << "/b" << "/b/my.tfr" << "" << "my.data.dat";
        QTest::newRow("two dots, upper case") << "/b/my.DATA.DAT" << "/b" << "/b/my.tfr" << "/btfr" << "my.dat";
        QTest::newRow("upper case, then lower") << "/b/A.DAT.dat" << "/b" << "/b/A.tfr" << "/b/A.DAT.tfr" << "A.dat";
        QTest::newRow("no extension") << "/b/noext" << "/b" << "/b/noext.tfr" << "/btfr" << "noext.dat";
        QTest::newRow("another extension") << "/b/Home.bak" << "/b" << "/b/Home.bak.tfr" << "/btfr" << "Home.bak.dat";
        QTest::newRow("after .dat") << "/b/a.dat.old" << "/b" << "/b/a.tfr" << "" << "a.dat";
        // A start would read Corvanta.tfr beside it: the default name's.
        QTest::newRow("the default name, upper case") << "/b/Corvanta.DAT" << "/b" << "/b/Corvanta.tfr" << "/btfr"
                                                      << "Corvanta.dat";
    }
    void names() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, transfer);
        QFETCH(QString, oldTransfer);
        QFETCH(QString, restored);
        const cv::BackupNames n = cv::backupNamesFor(path);
        QCOMPARE(n.folder, folder);
        QCOMPARE(n.transferPath, transfer);
        QCOMPARE(n.oldTransferPath, oldTransfer);
        QCOMPARE(cv::restoredNameFor(path), restored);
        QCOMPARE(cv::transferNameFor(restored), QFileInfo(transfer).fileName());
    }

    // A backup never writes its transfer copy over the one another backup
    // of the folder has under that name (X.dat beside X.DAT, a.dat.old
    // beside a.dat, noext.dat beside noext: each pair shares X.tfr, a.tfr,
    // noext.tfr): that set could no longer be restored. Refused before
    // anything is written, naming both and a name that would do. An earlier
    // backup of the same name is replaced with its own copy; a copy not yet
    // there, the engine's journal, other sets and other transfer files of
    // the folder stop nothing.
    void transferCopyOfAnotherBackup_data() {
        QTest::addColumn<QStringList>("there");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("other");
        QTest::newRow("the same name again") << QStringList{"X.dat", "X.tfr"} << "X.dat" << "";
        QTest::newRow("the same upper-case name again") << QStringList{"X.DAT", "X.tfr"} << "X.DAT" << "";
        QTest::newRow("beside its journal") << QStringList{"X.dat", "X.tfr", "X.dat-journal"} << "X.dat" << "";
        QTest::newRow("other sets and files") << QStringList{"X.dat", "X.tfr", "Y.dat", "Y.tfr", "X.dat.tfr", "XY.dat"}
                                              << "X.dat" << "";
        QTest::newRow("no copy there yet") << QStringList{"X.dat"} << "X.DAT" << "";
        QTest::newRow("upper case beside lower") << QStringList{"X.dat", "X.tfr"} << "X.DAT" << "X.dat";
        QTest::newRow("lower case beside upper") << QStringList{"X.DAT", "X.tfr"} << "X.dat" << "X.DAT";
        QTest::newRow("a.dat beside a.dat.old") << QStringList{"a.dat.old", "a.tfr"} << "a.dat" << "a.dat.old";
        QTest::newRow("a.dat.old beside a.dat") << QStringList{"a.dat", "a.tfr"} << "a.dat.old" << "a.dat";
        QTest::newRow("noext beside noext.dat") << QStringList{"noext.dat", "noext.tfr"} << "noext" << "noext.dat";
        // The folder named through a link to it, or with "..": the same
        // folder, the same sets.
        QTest::newRow("upper case beside lower, through a folder link")
            << QStringList{"X.dat", "X.tfr"} << "../bl/X.DAT" << "X.dat";
        QTest::newRow("upper case beside lower, through ..") << QStringList{"X.dat", "X.tfr"} << "../bk/X.DAT" << "X.dat";
        QTest::newRow("the same name again, through a folder link")
            << QStringList{"X.dat", "X.tfr"} << "../bl/X.dat" << "";
    }
    void transferCopyOfAnotherBackup() {
        QFETCH(QStringList, there);
        QFETCH(QString, backup);
        QFETCH(QString, other);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        const QString bk = f.env().path("bk/");
        QHash<QString, QByteArray> before;
        for (const QString& name : there) {
            before[name] = "another set's " + name.toUtf8();
            writeFile(bk + name, before[name]);
        }
        QVERIFY(QFile::link(bk, f.env().path("bl")));
        // The folder as the backup's path spells it.
        const QString spelt = QFileInfo(bk + backup).path() + '/';
        const QString copy = QFileInfo(cv::backupNamesFor(bk + backup).transferPath).fileName();
        const bool ok = cv::CopyDataFilesTo(bk + backup);
        if (other.isEmpty()) {
            QVERIFY2(ok, qPrintable(messages.count() ? messages.last().text : QString()));
            QCOMPARE(cvtest::fileBytes(bk + copy), cvtest::fileBytes(cv::mod::TransferFileName));
            QCOMPARE(rowsIn(bk + backup, f.password(), "tblTransactions"), 16);
            return;
        }
        QVERIFY(!ok);
        QStringList sorted = there;
        sorted.sort();
        QCOMPARE(entries(bk), sorted);
        for (const QString& name : there) QCOMPARE(cvtest::fileBytes(bk + name), before[name]);
        QCOMPARE(msgBoxes(messages).size(), 1);
        const cvtest::RecordedBox box = msgBoxes(messages).first();
        QCOMPARE(box.title, QString("Backup Files"));
        QVERIFY2(box.text.startsWith("Error in backing up files. The transfer copy " + spelt + copy + " of the backup " + bk
                                     + backup + " would replace the transfer file of the backup " + spelt + other),
                 qPrintable(box.text));
        // The name it offers does.
        const int at = int(box.text.indexOf("such as "));
        QVERIFY(at > 0);
        const QString offered = box.text.mid(at + 8).chopped(1);
        QVERIFY2(offered.startsWith(spelt), qPrintable(offered));
        QVERIFY(cv::CopyDataFilesTo(offered));
        for (const QString& name : there) QCOMPARE(cvtest::fileBytes(bk + name), before[name]);
    }

    // Backups whose names hold no lower-case ".dat" each get their own
    // transfer copy in their own folder: a second backup beside the first,
    // made on another computer, leaves the first one's copy as it was, and
    // both restore, each under the name a start reads with its copy (U.dat
    // beside U.tfr). A backup written by an earlier version, whose transfer
    // copy lies beside its folder under the old name, still restores, its
    // copy brought in as the transfer file of the restored name.
    void transferCopiesOfBackupsWithoutALowerCaseDat() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        QVERIFY(cv::CopyDataFilesTo(f.env().path("bk/U.DAT")));
        const QByteArray first = cvtest::fileBytes(f.env().path("bk/U.tfr"));
        QVERIFY(first.size() > 0);
        QCOMPARE(cv::readTransferPasswordLine(f.env().path("bk/U.tfr")), cv::readTransferPasswordLine(cv::mod::TransferFileName));
        // The other computer's backup of its own file (its own transfer file).
        writeFile(cv::mod::TransferFileName, "another computer's password line\r\n[SETTINGS]\n\r\n");
        QVERIFY(cv::CopyDataFilesTo(f.env().path("bk/noext")));
        QCOMPARE(entries(f.env().path("bk")), QStringList({"U.DAT", "U.tfr", "noext", "noext.tfr"}));
        QVERIFY(!QFileInfo::exists(f.env().path("bktfr")));
        QCOMPARE(cvtest::fileBytes(f.env().path("bk/U.tfr")), first);

        // Restore finds the copy of the backup's own name.
        messages.answer(cv::vbYes);
        messages.answerFile(f.env().path("bk/U.DAT"));
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 1);
        QCOMPARE(cvtest::fileBytes(f.folder() + "U.dat"), cvtest::fileBytes(f.env().path("bk/U.DAT")));
        QCOMPARE(cvtest::fileBytes(f.folder() + "U.tfr"), first);
        QVERIFY(!QFileInfo::exists(f.folder() + "U.DAT"));
        QCOMPARE(setting("DBPath"), f.folder() + "U.dat");
        QCOMPARE(host.statuses.last(), "Files have been restored from \r\n\r\n" + f.env().path("bk/U.DAT") + "\r\n\r\nas "
                                           + f.folder() + "U.dat\r\n\r\nThe application will now re-start.");

        // An earlier version's layout: old/W.DAT with its copy at "oldtfr".
        QVERIFY(QDir().mkpath(f.env().path("old")));
        QVERIFY(QFile::copy(f.env().path("bk/U.DAT"), f.env().path("old/W.DAT")));
        QVERIFY(QFile::copy(f.env().path("bk/U.tfr"), f.env().path("oldtfr")));
        messages.answer(cv::vbYes);
        messages.answerFile(f.env().path("old/W.DAT"));
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QCOMPARE(host.restarts, 2);
        QVERIFY2(host.statuses.last().endsWith("The application will now re-start."), qPrintable(host.statuses.last()));
        QCOMPARE(cvtest::fileBytes(f.folder() + "W.dat"), cvtest::fileBytes(f.env().path("bk/U.DAT")));
        QCOMPARE(cvtest::fileBytes(f.folder() + "W.tfr"), first);
        QCOMPARE(setting("DBPath"), f.folder() + "W.dat");
    }

    // A restore under another name than the backup's (U.DAT as U.dat, the
    // name a start reads beside U.tfr) asks before it replaces a file of
    // that name in the data folder; No leaves everything as it was. A
    // restore whose transfer file is the one of another set kept in the data
    // folder (X.dat.old beside X.tfr) is refused before anything is
    // replaced, under either name, unless the data file of that name is
    // there too (the transfer file is its own). A backup kept in the data folder under
    // a name a start does not read comes in beside itself.
    void restoreUnderTheNameAStartReads() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        putSetting("DBPath", f.path());
        const QString backup = f.env().path("bk/U.DAT");
        QVERIFY(cv::CopyDataFilesTo(backup));
        writeFile(f.folder() + "U.dat", "the user's own U.dat");
        QStringList folderBefore = entries(f.folder());
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        messages.answer(cv::vbNo);
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 0);
        QCOMPARE(msgBoxes(messages).size(), 2);
        const cvtest::RecordedBox question = msgBoxes(messages).last();
        QCOMPARE(question.title, QString("Restore Data Files"));
        QCOMPARE(question.style, int(cv::vbYesNo | cv::vbExclamation));
        QCOMPARE(question.text, "The backup " + backup + " is restored as " + f.folder()
                                    + "U.dat, the name under which Corvanta opens it with its transfer file " + f.folder()
                                    + "U.tfr.\r\nThis replaces " + f.folder()
                                    + "U.dat in the data folder.\r\n Do you wish to continue?");
        QCOMPARE(entries(f.folder()), folderBefore);
        QCOMPARE(cvtest::fileBytes(f.folder() + "U.dat"), QByteArray("the user's own U.dat"));
        QCOMPARE(setting("DBPath"), f.path());
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        messages.answer(cv::vbYes);
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 1);
        QCOMPARE(cvtest::fileBytes(f.folder() + "U.dat"), cvtest::fileBytes(backup));
        QCOMPARE(cvtest::fileBytes(f.folder() + "U.tfr"), cvtest::fileBytes(f.env().path("bk/U.tfr")));
        QCOMPARE(setting("DBPath"), f.folder() + "U.dat");
        f.reopen();

        // Another set kept in the data folder owns X.tfr.
        putSetting("DBPath", f.path());
        writeFile(f.folder() + "X.dat.old", "a set kept here");
        writeFile(f.folder() + "X.tfr", "its transfer file");
        folderBefore = entries(f.folder());
        for (const QString& name : {QString("X.DAT"), QString("X.dat")}) {
            const QString other = f.env().path("bk/") + name;
            QVERIFY(cv::CopyDataFilesTo(other));
            messages.clear();
            host.statuses.clear();
            messages.answer(cv::vbYes);
            messages.answerFile(other);
            cv::RestoreDataFiles();
            QCOMPARE(host.restarts, 1);
            QCOMPARE(host.statuses.size(), 1);
            QVERIFY(host.statuses.first().startsWith("Files could not be restored from \r\n\r\n" + other));
            // Before the question of a restore under another name, else by the copy.
            const QString refusal = "The transfer file " + f.folder() + "X.tfr is the one of " + f.folder()
                                    + "X.dat.old in the data folder";
            if (name == "X.DAT") {
                QVERIFY2(host.statuses.first().contains(refusal), qPrintable(host.statuses.first()));
                QCOMPARE(msgBoxes(messages).size(), 1); // the first question only
            } else {
                QCOMPARE(msgBoxes(messages).size(), 2);
                QVERIFY2(msgBoxes(messages).last().text.startsWith("Error in restoring files. " + refusal),
                         qPrintable(msgBoxes(messages).last().text));
            }
            QCOMPARE(entries(f.folder()), folderBefore);
            QCOMPARE(cvtest::fileBytes(f.folder() + "X.tfr"), QByteArray("its transfer file"));
            QCOMPARE(setting("DBPath"), f.path());
            QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
            QFile::remove(other);
        }
        // With the data file of that name there, X.tfr is its own: it is
        // restored over, beside the copy kept with it.
        writeFile(f.folder() + "X.dat", "an earlier X.dat");
        QVERIFY(cv::CopyDataFilesTo(f.env().path("bk/X.dat")));
        messages.answer(cv::vbYes);
        messages.answerFile(f.env().path("bk/X.dat"));
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 2);
        QCOMPARE(cvtest::fileBytes(f.folder() + "X.dat"), cvtest::fileBytes(f.env().path("bk/X.dat")));
        QCOMPARE(cvtest::fileBytes(f.folder() + "X.tfr"), cvtest::fileBytes(f.env().path("bk/X.tfr")));
        QCOMPARE(cvtest::fileBytes(f.folder() + "X.dat.old"), QByteArray("a set kept here"));
        f.reopen();
        putSetting("DBPath", f.path());

        // A backup kept in the data folder as V.DAT comes in as V.dat beside it.
        QVERIFY(cv::CopyDataFilesTo(f.folder() + "V.DAT"));
        const QByteArray copy = cvtest::fileBytes(f.folder() + "V.tfr");
        messages.clear();
        messages.answer(cv::vbYes);
        messages.answerFile(f.folder() + "V.DAT");
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QCOMPARE(host.restarts, 3);
        QCOMPARE(msgBoxes(messages).size(), 1);
        QCOMPARE(cvtest::fileBytes(f.folder() + "V.dat"), cvtest::fileBytes(f.folder() + "V.DAT"));
        QCOMPARE(cvtest::fileBytes(f.folder() + "V.tfr"), copy);
        QCOMPARE(setting("DBPath"), f.folder() + "V.dat");
    }

    // A restore whose transfer file cannot take the copy (a folder, a pipe
    // under its name in the data folder) replaces nothing: the data file of
    // that name stays as it was, without a restore it could not be opened
    // with.
    void restoreRefusesATargetThatIsNoFile_data() {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("folder") << false;
        QTest::newRow("pipe") << true;
    }
    void restoreRefusesATargetThatIsNoFile() {
        QFETCH(bool, pipe);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        putSetting("DBPath", f.path());
        const QString backup = f.env().path("bk/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        writeFile(f.folder() + "Saved.dat", "an earlier Saved.dat");
        if (pipe) QCOMPARE(::mkfifo(QFile::encodeName(f.folder() + "Saved.tfr").constData(), 0600), 0);
        else QVERIFY(QDir().mkpath(f.folder() + "Saved.tfr"));
        const QStringList folderBefore = entries(f.folder());
        takeRoad(messages, 2, backup);
        cv::setDataFileHost(nullptr);
        QCOMPARE(host.restarts, 0);
        QCOMPARE(msgBoxes(messages).size(), 2);
        QCOMPARE(msgBoxes(messages).last().text, "Error in restoring files. The file " + f.folder() + "Saved.tfr cannot be written: "
                                                     + (pipe ? "it is not a plain file." : "it is a folder."));
        QCOMPARE(cvtest::fileBytes(f.folder() + "Saved.dat"), QByteArray("an earlier Saved.dat"));
        QCOMPARE(entries(f.folder()), folderBefore);
        QCOMPARE(setting("DBPath"), f.path());
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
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

    // Under the usual umask (022) everything that holds the ledger, or what
    // opens it, is made readable by the user alone; files of an older run
    // found open to others are tightened at the next start.
    void theLedgerIsTheUsersAlone() {
        const mode_t savedMask = ::umask(022);
        {
            DataFileFixture f(true);
            cvtest::ScriptedMessages messages;
            putSetting("Grid", "1");
            writeFile(f.folder() + "FileStore/10000000.pdf", "pdf");
            cv::mod::BackupFileStore = true;
            QVERIFY(cv::CopyDataFilesTo(f.env().path("backups/new/Home.dat")));
            QCOMPARE(messages.count(), 0);
            QCOMPARE(modeOf(f.path()), 0600u);
            QCOMPARE(modeOf(cv::mod::TransferFileName), 0600u);
            for (const QString name : {"Home.dat", "Home.tfr", "FileStore/10000000.pdf"})
                QCOMPARE(modeOf(f.env().path("backups/new/" + name)), 0600u);
            for (const QString name : {"backups", "backups/new", "backups/new/FileStore"})
                QCOMPARE(modeOf(f.env().path(name)), 0700u);
            const QString settings = f.env().configHome() + "/corvanta";
            QCOMPARE(modeOf(settings), 0700u);
            QVERIFY(!entries(settings).isEmpty());
            for (const QString& name : entries(settings)) QCOMPARE(modeOf(settings + "/" + name), 0600u);

            // Left open by an older run: tightened at the next start, quietly.
            putSetting("DBPath", f.path());
            f.close();
            ::chmod(QFile::encodeName(f.path()).constData(), 0644);
            ::chmod(QFile::encodeName(cv::mod::TransferFileName).constData(), 0644);
            ::chmod(QFile::encodeName(f.folder() + "FileStore").constData(), 0755);
            QVERIFY(cv::InitDataFile(true));
            QCOMPARE(messages.count(), 0);
            QCOMPARE(modeOf(f.path()), 0600u);
            QCOMPARE(modeOf(cv::mod::TransferFileName), 0600u);
            QCOMPARE(modeOf(f.folder() + "FileStore"), 0700u);
        }
        ::umask(savedMask);
    }

    // A disk that fills up during the backup: the old backup set stays as it
    // was, and no transfer file is left without its data file.
    void aFullDiskLeavesNoLoneTransferFile() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        cv::WriteTransferFile();
        const QString folder = f.env().path("full");
        QDir().mkpath(folder);
        // Room for the transfer file, not for the data file.
        const qint64 room = QFileInfo(cv::mod::TransferFileName).size() + 1024;
        QVERIFY(QFileInfo(f.path()).size() > room);
        {
            const cvtest::FileSizeLimit full{rlim_t(room)};
            QVERIFY(!cv::CopyDataFilesTo(folder + "/Home.dat"));
        }
        QCOMPARE(entries(folder), QStringList());
        QCOMPARE(msgBoxes(messages).size(), 1);
        // Told as the disk being full, of the file the user named (not of
        // the hidden file it was being written into).
        const QString told = msgBoxes(messages).last().text;
        QVERIFY2(told.contains("the disk is full"), qPrintable(told));
        QVERIFY2(told.contains("'" + folder + "/Home.dat' could not be written"), qPrintable(told));
        QVERIFY2(!told.contains(".part"), qPrintable(told));
        // The program goes on with its file.
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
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

    // Another program holds the data file's write lock (it is in the middle
    // of a commit): the menu backup waits for it without freezing the
    // windows (the event loop runs: the test's timer fires during the wait)
    // and says in the status bar that it waits. Let go meanwhile, the copy
    // is made; held past the wait, the file is told as busy, never as
    // damaged, and nothing is written.
    void menuBackupWaitsForAHeldWriteLock_data() {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("let go during the wait") << true;
        QTest::newRow("held past the wait") << false;
    }
    void menuBackupWaitsForAHeldWriteLock() {
        QFETCH(bool, letGo);
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::RecordingHost window;
        cvtest::ScriptedMessages messages;
        const QString target = f.env().path("menu/Home.dat");
        QDir().mkpath(f.env().path("menu"));
        messages.answer(cv::vbYes);
        messages.answerFile(target);
        cvtest::WriteLockHolder holder(f.path(), f.password());
        QVERIFY(cvtest::readRefused(f.path(), f.password()));
        // Long enough for any machine when the lock goes; a few seconds when it stays.
        cv::setBackupWaitForTesting(letGo ? 60000 : 3000);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 20 && letGo) holder.letGo();
        });
        timer.start();
        cv::BackupDataFiles(false);
        timer.stop();
        cv::setBackupWaitForTesting(0);
        cv::setDataFileHost(nullptr);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY(window.calls.contains("message:Waiting for another program to finish writing to the data file..."));
        QCOMPARE(window.calls.last(), QString("status:Ready"));
        QVERIFY(window.calls.contains("hide"));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        if (letGo) {
            QCOMPARE(boxes.size(), 1); // the first question alone
            QVERIFY(host.statuses.value(0).startsWith("Files have been backed up to "));
            QCOMPARE(rowsIn(target, f.password(), "tblTransactions"), 16);
        } else {
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes.last().title, QString("Backup Files"));
            QVERIFY2(boxes.last().text.startsWith("Error in backing up files. ")
                         && boxes.last().text.contains("is being written by another program")
                         && !boxes.last().text.contains("damaged"),
                     qPrintable(boxes.last().text));
            QVERIFY(host.statuses.value(0).startsWith("Files could not be backed up to "));
            QCOMPARE(entries(f.env().path("menu")), QStringList());
            QCOMPARE(setting("LastBackup"), QString("<missing>"));
            holder.letGo();
        }
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(rowsInOpenFile("tblTransactions"), 16);
    }

    // The command-line copy beside a program that keeps committing: the
    // copy goes a few pages at a time and lets the file go between its
    // steps, so the other program's commits land while the copy is under
    // way (here a timer's, while the copy's part file is there), at once
    // rather than after the copy; the copy is taken again and holds them.
    void aLongCopyLetsAnotherProgramsCommitsThrough() {
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        cv::db::setBackupStepPagesForTesting(4);
        cv::db::Connection writer;
        writer.Open(cv::db::connectionString(f.path(), f.password()));
        // A commit that meets the copy's read lock fails at once.
        sqlite3_busy_timeout(writer.handle(), 0);
        const QString folder = f.env().path("cli");
        int landed = 0;
        QStringList failures;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] {
            const bool copying = !QDir(folder).entryList({".Home.dat.*.part"}, QDir::Files | QDir::Hidden).isEmpty();
            if (!copying || landed == 3) return;
            try {
                writer.Execute(QString("INSERT INTO tblBank (Bank) VALUES ('Mid-copy %1')").arg(landed + 1));
                ++landed;
            } catch (const cv::db::AdoError& e) {
                failures << e.description();
            }
        });
        timer.start();
        const bool copied = cv::CheckAutoBackup(folder + "/Home.dat");
        timer.stop();
        cv::db::setBackupStepPagesForTesting(0);
        QVERIFY(copied);
        QCOMPARE(failures, QStringList());
        QVERIFY(landed > 0);
        QCOMPARE(messages.count(), 0);
        cv::db::Connection copy;
        copy.Open(cv::db::connectionString(folder + "/Home.dat", f.password()));
        cv::db::Recordset rs;
        rs.Open("SELECT COUNT(*) FROM tblBank WHERE Bank LIKE 'Mid-copy %'", copy, cv::db::adOpenStatic,
                cv::db::adLockReadOnly);
        QCOMPARE(rs.Fields(0).Value().toInt(), landed);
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

    // Another running Corvanta has the target open (a second process holds
    // its lock): the menu backup, the silent command-line copy ("S PATH=")
    // and Restore into the data folder refuse before anything is written;
    // the file is as that program has it, no transfer file is put beside it
    // and this program goes on with its own file.
    void refusedOnAFileAnotherProgramHolds_data() {
        QTest::addColumn<int>("road");
        QTest::newRow("menu backup") << 0;
        QTest::newRow("command-line copy") << 1;
        QTest::newRow("restore") << 2;
    }
    void refusedOnAFileAnotherProgramHolds() {
        QFETCH(int, road);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = f.env().path("b/Saved.dat");
        if (road == 2) QVERIFY(cv::CopyDataFilesTo(backup));
        const QString target = road == 2 ? f.folder() + "Saved.dat" : f.env().path("other/B.dat");
        const QString transfer = road == 2 ? f.folder() + "Saved.tfr" : f.env().path("other/B.tfr");
        writeFile(target, "B's ledger, open in another window");
        cvtest::LockHolder holder(target);
        QVERIFY(holder.holding());
        putSetting("LastBackup", "01/01/2020");
        const QString dbPath = setting("DBPath");
        takeRoad(messages, road, road == 2 ? backup : target);
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 1 ? 1 : 2); // the menu's first question, then the refusal
        QCOMPARE(boxes.last().text, (road == 2 ? QString("Error in restoring files. ") : QString("Error in backing up files. "))
                                        + "The file " + target + " is currently open and cannot be over written!");
        QCOMPARE(boxes.last().title, road == 2 ? QString("Restore Files") : QString("Backup Files"));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("B's ledger, open in another window"));
        QVERIFY(!QFileInfo::exists(transfer));
        QCOMPARE(host.restarts, 0);
        if (road != 1) QVERIFY(host.statuses.value(0).startsWith("Files could not be "));
        QCOMPARE(setting("LastBackup"), QString("01/01/2020"));
        QCOMPARE(setting("DBPath"), dbPath);
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
    }

    // Another running Corvanta, B, on B.dat (a second process holds its
    // lock): its transfer file B.tfr has no lock of its own, yet it is held
    // with its data file. A backup whose transfer copy lands on it (a backup
    // named B.dat.dat), one whose data copy does (the command line's "S
    // PATH=" naming B.tfr through a folder link), and a Restore whose
    // transfer copy would land on it in the data folder are refused before
    // anything is written, also while B has not written B.tfr yet.
    void refusedOnTheTransferFileOfAnotherProgramsDataFile_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("target");  // relative to the room, "<data>" for the data folder
        QTest::addColumn<QString>("refused"); // the file named in the refusal
        QTest::addColumn<bool>("written");    // whether B has written its transfer file
        QTest::newRow("menu backup, transfer copy") << 0 << "other/B.dat.dat" << "other/B.tfr" << true;
        QTest::newRow("menu backup, transfer copy not written yet") << 0 << "other/B.dat.dat" << "other/B.tfr" << false;
        QTest::newRow("command line, transfer copy through a folder link")
            << 1 << "ol/B.dat.dat" << "ol/B.tfr" << true;
        QTest::newRow("command line, data copy through a folder link") << 1 << "ol/B.tfr" << "ol/B.tfr" << true;
        QTest::newRow("menu backup, transfer copy through ..")
            << 0 << "other/../other/B.dat.dat" << "other/../other/B.tfr" << true;
        QTest::newRow("command line, data copy through ..") << 1 << "ol/../other/B.tfr" << "ol/../other/B.tfr" << true;
        QTest::newRow("command line, data copy not written yet") << 1 << "ol/B.tfr" << "ol/B.tfr" << false;
        QTest::newRow("restore, transfer copy") << 2 << "b/B.dat.dat" << "<data>B.tfr" << true;
    }
    void refusedOnTheTransferFileOfAnotherProgramsDataFile() {
        QFETCH(int, road);
        QFETCH(QString, target);
        QFETCH(QString, refused);
        QFETCH(bool, written);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        // B runs in the data folder when a restore is tried, else elsewhere.
        const QString bFolder = road == 2 ? f.folder() : f.env().path("other/");
        writeFile(bFolder + "B.dat", "B's ledger, open in another window");
        if (written) writeFile(bFolder + "B.tfr", "B's password line and settings");
        QVERIFY(QFile::link(f.env().path("other"), f.env().path("ol")));
        if (road == 2) {
            QVERIFY(cv::CopyDataFilesTo(f.env().path(target)));
            QVERIFY(QFileInfo::exists(f.env().path("b/B.tfr")));
        }
        cvtest::LockHolder b(bFolder + "B.dat");
        QVERIFY(b.holding());
        const ino_t before = inodeOf(bFolder + "B.tfr");
        const QStringList otherBefore = entries(f.env().path("other"));
        const QStringList dataBefore = entries(f.folder());
        putSetting("LastBackup", "01/01/2020");
        const QString path = f.env().path(target);
        takeRoad(messages, road, path);
        cv::setDataFileHost(nullptr);
        const QString named = refused.startsWith("<data>") ? f.folder() + refused.mid(6) : f.env().path(refused);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 1 ? 1 : 2);
        QCOMPARE(boxes.last().text, (road == 2 ? QString("Error in restoring files. ") : QString("Error in backing up files. "))
                                        + "The file " + named + " is currently open and cannot be over written!");
        if (written) {
            QCOMPARE(cvtest::fileBytes(bFolder + "B.tfr"), QByteArray("B's password line and settings"));
            QCOMPARE(inodeOf(bFolder + "B.tfr"), before);
        }
        QCOMPARE(entries(f.env().path("other")), otherBefore);
        QCOMPARE(entries(f.folder()), dataBefore);
        QCOMPARE(host.restarts, 0);
        QCOMPARE(setting("LastBackup"), QString("01/01/2020"));
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
    }

    // The data file under another name of its own (a folder link, a hard
    // link, ".."): the menu backup and the command-line copy refuse it as
    // the data file itself, Restore as the file already open; the file keeps
    // its inode and bytes and the program goes on with it.
    void refusedOnTheDataFileUnderAnotherName_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("spelling");
        const QStringList roads{"menu backup", "command-line copy", "restore"};
        for (int road = 0; road < roads.size(); ++road)
            for (const QString spelling : {"folder link", "hard link", "dot dot"})
                QTest::newRow(qPrintable(roads.at(road) + ", " + spelling)) << road << spelling;
    }
    void refusedOnTheDataFileUnderAnotherName() {
        QFETCH(int, road);
        QFETCH(QString, spelling);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        cv::WriteTransferFile();
        const bool hard = spelling == "hard link";
        const QString path = cvtest::anotherNameOf(f.path(), spelling, f.env().root(), hard ? "Hard.dat" : QString());
        QVERIFY(!path.isEmpty());
        if (hard) QVERIFY(QFile::copy(cv::mod::TransferFileName, f.env().path("Hard.tfr")));
        f.close();
        const QByteArray bytes = cvtest::fileBytes(f.path());
        const QByteArray transfer = cvtest::fileBytes(cv::mod::TransferFileName);
        f.reopen();
        const ino_t before = inodeOf(f.path());
        const ino_t transferBefore = inodeOf(cv::mod::TransferFileName);
        putSetting("LastBackup", "01/01/2020");
        const QString dbPath = setting("DBPath");
        takeRoad(messages, road, path);
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 1 ? 1 : 2); // the first question, then the refusal
        if (road == 2) {
            QCOMPARE(boxes.last().text, QString("The selected file is the same name as your data file.\r\n"
                                                "Please reselect a different file."));
            QCOMPARE(boxes.last().title, QString("Restore Files Warning"));
        } else {
            QCOMPARE(boxes.last().text,
                     QString("The selected backup file is the same as your data file.\r\nFiles were not backed up."));
            QCOMPARE(boxes.last().title, QString("Backup Files Warning"));
        }
        QVERIFY(host.statuses.isEmpty());
        QCOMPARE(host.restarts, 0);
        QCOMPARE(inodeOf(f.path()), before);
        QCOMPARE(inodeOf(cv::mod::TransferFileName), transferBefore);
        QCOMPARE(setting("LastBackup"), QString("01/01/2020"));
        QCOMPARE(setting("DBPath"), dbPath);
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
        f.close();
        QCOMPARE(cvtest::fileBytes(f.path()), bytes);
        QCOMPARE(cvtest::fileBytes(cv::mod::TransferFileName), transfer);
    }

    // Another user's data file in a folder both may write (mode 0777), held
    // by that user's Corvanta: this process cannot open it, yet the backup
    // finds its holder by device and inode and refuses, naming that
    // program; the file is as its owner has it and nothing is put beside it.
    void refusedOnAFileAnotherUsersProgramHolds_data() {
        QTest::addColumn<int>("road");
        QTest::newRow("menu backup") << 0;
        QTest::newRow("command-line copy") << 1;
    }
    void refusedOnAFileAnotherUsersProgramHolds() {
        QFETCH(int, road);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        cv::WriteTransferFile();
        // Outside the folders handed to the other user (the test's own
        // temporary folder is among them).
        QTemporaryDir shared(QStringLiteral("/tmp/corvanta-shared-XXXXXX"));
        QVERIFY(shared.isValid());
        const QString target = shared.filePath("S.dat");
        writeFile(target, "B's ledger, open in B's window");
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        const ino_t before = inodeOf(target);
        cvtest::LockHolder holder(target);
        QVERIFY(holder.holding());
        const uid_t owner = ::geteuid();
        QString text;
        {
            cvtest::AnotherUser user({f.env().root()});
            if (!user.switched()) QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0), 0);
            QVERIFY(!QFile(target).open(QIODevice::ReadOnly));
            messages.answer(cv::vbYes);
            messages.answerFile(target);
            if (road == 0) cv::BackupDataFiles(false);
            else QVERIFY(!cv::CheckAutoBackup(target));
            QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
            text = "Error in backing up files. The file " + target + " is currently open and cannot be over written!";
            if (user.switched())
                text += QStringLiteral("\r\nIt is held by a program of another user (%1, process %2).")
                            .arg(cv::userNameOf(owner))
                            .arg(holder.pid());
        }
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 1 ? 1 : 2);
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        QCOMPARE(inodeOf(target), before);
        QCOMPARE(cvtest::fileBytes(target), QByteArray("B's ledger, open in B's window"));
        QCOMPARE(entries(shared.path()), QStringList{"S.dat"});
    }

    // Another user's file at the backup's path, that no program holds open:
    // refused, saying whose it is, not that it is open; the file stays as
    // its owner has it and nothing is put beside it.
    void refusedOnAnotherUsersFile_data() {
        QTest::addColumn<int>("road");
        QTest::newRow("menu backup") << 0;
        QTest::newRow("command-line copy") << 1;
    }
    void refusedOnAnotherUsersFile() {
        QFETCH(int, road);
        if (::geteuid() != 0) QSKIP("only root can give a file to another user");
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        cv::WriteTransferFile();
        const QString target = f.env().path("shared/S.dat");
        writeFile(target, "another user's backup");
        QCOMPARE(::chown(QFile::encodeName(target).constData(), cvtest::AnotherUser::Id, cvtest::AnotherUser::Id), 0);
        takeRoad(messages, road, target);
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 1 ? 1 : 2);
        QCOMPARE(boxes.last().text, "Error in backing up files. The file " + target + " belongs to another user ("
                                        + cv::userNameOf(cvtest::AnotherUser::Id) + ") and cannot be over written!");
        QCOMPARE(cvtest::fileBytes(target), QByteArray("another user's backup"));
        QCOMPARE(entries(f.env().path("shared")), QStringList{"S.dat"});
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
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

    // A pipe in the place of the backup data file or of its transfer copy
    // is refused at once, before anything reads it and before anything is
    // copied (the attachment folder beside it included); the program stays
    // with its own file.
    // A restore source the program could not have written is refused at
    // once, before anything is copied: a pipe in the backup's or its
    // transfer copy's place (never waited on), or a transfer copy of 20 GB
    // (a sparse file) beside a backup that opens with this computer's key,
    // told by its size with its head alone read.
    void restoreRefusesASourceItCouldNotHaveWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe as backup data file") << "Saved.dat" << true << "it is not a plain file";
        QTest::newRow("pipe as transfer copy") << "Saved.tfr" << true << "it is not a plain file";
        QTest::newRow("transfer copy of 20 GB")
            << "Saved.tfr" << false
            << "it is damaged: at 21474836480 bytes it is larger than a transfer file can be (16777216 bytes at most)";
    }
    void restoreRefusesASourceItCouldNotHaveWritten() {
        QFETCH(QString, name);
        QFETCH(bool, pipe);
        QFETCH(QString, reason);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        const QString backup = f.env().path("b/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        const QString source = f.env().path("b/" + name);
        if (pipe) {
            QVERIFY(QFile::remove(source));
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else {
            QCOMPARE(::truncate(QFile::encodeName(source).constData(), qint64(20) << 30), 0);
        }
        writeFile(f.env().path("b/FileStore/2.txt"), "two");
        QElapsedTimer clock;
        clock.start();
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(host.restarts, 0);
        QCOMPARE(host.statuses.size(), 1);
        QCOMPARE(host.statuses.first(),
                 "Files could not be restored from \r\n\r\n" + backup + "\r\n\r\n" + source + ": " + reason);
        QVERIFY(!QFileInfo::exists(f.folder() + "FileStore/2.txt"));
        QVERIFY(!QFileInfo::exists(f.folder() + "Saved.dat"));
        QVERIFY(!QFileInfo::exists(f.folder() + "Saved.tfr"));
        QCOMPARE(setting("DBPath"), QString("<missing>"));
        QCOMPARE(rowsInOpenFile("tblTransactions"), 16);
    }

    // A data file no backup road may copy over the last good backup: its
    // bytes replaced under the running program (a print written over it),
    // or pages that each decode but trees that do not hold together (the
    // bytes a copy took of it while another program's uncommitted write had
    // spilled pages into it, opened as the data file). The last backup set
    // keeps its bytes, LastBackup stays, the user hears that the data file
    // is damaged, by its name, and the command-line copy ends in failure.
    void aDataFileThatNoLongerReads_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("torn");
        for (const bool torn : {false, true}) {
            const QString damage = torn ? "trees torn" : "bytes replaced";
            QTest::newRow(qPrintable(damage + ", menu")) << 0 << torn;
            QTest::newRow(qPrintable(damage + ", exit")) << 1 << torn;
            QTest::newRow(qPrintable(damage + ", command line")) << 2 << torn;
        }
    }
    void aDataFileThatNoLongerReads() {
        QFETCH(int, road);
        QFETCH(bool, torn);
        DataFileFixture f(true);
        if (torn) f.doubleTransactions(4);
        cv::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::ScriptedMessages messages;
        const QString backup = f.env().path("b/B1.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        const QByteArray saved = cvtest::fileBytes(backup);
        const QByteArray savedTransfer = cvtest::fileBytes(f.env().path("b/B1.tfr"));
        putSetting("LastBackup", "01/12/2026");
        if (torn) {
            QByteArray bytes;
            {
                cvtest::WriteLockHolder holder(f.path(), f.password(), cvtest::growingWrite());
                QVERIFY(QFileInfo::exists(f.path() + "-journal"));
                bytes = cvtest::fileBytes(f.path());
                holder.rollBack();
            }
            f.close();
            cvtest::writeFile(f.path(), bytes);
            QVERIFY2(cvtest::treeCheck(f.path(), f.password()) != "ok", "the fixture is no damaged file");
            f.reopen();
        } else {
            // Written over in place, as a print to the data file's name was:
            // the same file, other bytes, smaller than the backup.
            QFile data(f.path());
            QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
            data.write("%PDF-1.4\n" + cvtest::randomBytes(27000, 11) + "\n%%EOF\n");
            data.close();
            QVERIFY(QFileInfo(f.path()).size() < saved.size());
        }
        // Every question answered Yes; a larger backup is asked about only
        // for a file that still reads.
        if (road == 0) {
            messages.answer(cv::vbYes);
            messages.answerFile(backup);
            messages.answer(cv::vbYes);
            cv::BackupDataFiles(false);
        } else if (road == 1) {
            putSetting("Backup", backup);
            cv::mod::AutoBackupFrequency = 1;
            messages.answer(cv::vbYes);
            QVERIFY(cv::CheckAutoBackup(QString()));
        } else {
            QVERIFY(!cv::CheckAutoBackup(backup));
        }
        cv::setDataFileHost(nullptr);
        QCOMPARE(cvtest::fileBytes(backup), saved);
        QCOMPARE(cvtest::fileBytes(f.env().path("b/B1.tfr")), savedTransfer);
        QCOMPARE(entries(f.env().path("b")), QStringList({"B1.dat", "B1.tfr"}));
        QCOMPARE(setting("LastBackup"), QString("01/12/2026"));
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), road == 0 ? 2 : 1); // the menu's first question, then the refusal
        QCOMPARE(boxes.last().title, QString("Backup Files"));
        const QString told = boxes.last().text;
        if (torn)
            QVERIFY2(told.startsWith("Error in backing up files. The data file '" + f.path()
                                     + "' is damaged: the engine's check of it finds \"")
                         && told.endsWith("It was not backed up, since a copy of it is damaged as well."),
                     qPrintable(told));
        else
            QVERIFY2(told.startsWith("Error in backing up files. The data file '" + f.path()
                                     + "' no longer reads as a data file"),
                     qPrintable(told));
        if (road == 0) QVERIFY(host.statuses.value(0).startsWith("Files could not be backed up to "));
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
    }

    void fileStoreThatCannotBeCopied_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("file in the way") << 0;
        QTest::newRow("pipe among the attachments") << 1;
    }
    // The backup is not "done" when the attachments did not go along.
    void fileStoreThatCannotBeCopied() {
        QFETCH(int, fault);
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::ScriptedMessages messages;
        cv::mod::BackupFileStore = true;
        const QString target = f.env().path("b/Home.dat");
        breakFileStoreCopy(fault, f.folder() + "FileStore", f.env().path("b"));
        messages.answer(cv::vbYes);
        messages.answerFile(target);
        cv::BackupDataFiles(false);
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last().title, QString("Backup Files"));
        QCOMPARE(boxes.last().style, 64);
        QVERIFY2(boxes.last().text.startsWith("Error in backing up files. "), qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.contains(fault == 0 ? f.env().path("b/FileStore") : f.folder() + "FileStore/pipe"));
        QCOMPARE(host.statuses.size(), 1);
        QVERIFY(host.statuses.first().startsWith("Files could not be backed up to \r\n\r\n" + target));
        QCOMPARE(setting("LastBackup"), QString("<missing>"));
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
        QCOMPARE(rowsInOpenFile("tblTransactions"), 16);
        QCOMPARE(host.ends, 0);
    }

    void restoredFileStoreThatCannotBeCopied_data() { fileStoreThatCannotBeCopied_data(); }
    // Nor is a restore that left the attachments behind: no restart, and
    // the program stays with its own file.
    void restoredFileStoreThatCannotBeCopied() {
        QFETCH(int, fault);
        DataFileFixture f(true);
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::ScriptedMessages messages;
        const QString backup = f.env().path("b/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(backup));
        breakFileStoreCopy(fault, f.env().path("b/FileStore"), f.folder());
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last().title, QString("Restore Files"));
        QCOMPARE(boxes.last().style, 64);
        QVERIFY2(boxes.last().text.startsWith("Error in restoring files. "), qPrintable(boxes.last().text));
        QCOMPARE(host.restarts, 0);
        QCOMPARE(host.statuses.size(), 1);
        QVERIFY(host.statuses.first().startsWith("Files could not be restored from \r\n\r\n" + backup));
        QCOMPARE(setting("DBPath"), QString("<missing>"));
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        QCOMPARE(f.connection().filePath(), f.path());
        QCOMPARE(rowsInOpenFile("tblTransactions"), 16);
    }

    void dataFileThatCannotBeOpenedAgain_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore that went wrong") << true;
    }
    // After the copy the data file will not open: the user hears that the
    // program cannot go on, the program ends, and nothing is written to a
    // closed connection as if it were open. (A backup reads the file through
    // the open connection and never closes it.)
    void dataFileThatCannotBeOpenedAgain() {
        QFETCH(bool, restore);
        DataFileFixture f(true);
        cv::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        RecordingHost host;
        cv::setDataFileHost(&host);
        cvtest::ScriptedMessages messages;
        const QString backup = f.env().path("b/Saved.dat");
        if (restore) {
            // The restore copies the data file in, then fails on the attachments.
            QVERIFY(cv::CopyDataFilesTo(backup));
            breakFileStoreCopy(0, f.env().path("b/FileStore"), f.folder());
        }
        const QString lastBackup = setting("LastBackup");
        blockReopen(f.path());
        messages.answer(cv::vbYes);
        messages.answerFile(backup);
        if (restore) cv::RestoreDataFiles();
        else cv::BackupDataFiles(false);
        cv::setDataFileHost(nullptr);
        const QList<cvtest::RecordedBox> boxes = msgBoxes(messages);
        QCOMPARE(boxes.size(), restore ? 3 : 2);
        if (restore) QVERIFY(boxes.at(1).text.startsWith("Error in restoring files. "));
        QCOMPARE(boxes.last().title, QString("Error Occured"));
        QCOMPARE(boxes.last().style, 48);
        QVERIFY2(boxes.last().text.startsWith("The data file " + f.path() + " could not be opened again.\r\n"),
                 qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.endsWith("Corvanta Personal Finance cannot go on without it and will now close."));
        QCOMPARE(host.ends, 1);
        QCOMPARE(host.restarts, 0);
        QVERIFY(host.statuses.isEmpty());
        QCOMPARE(setting("LastBackup"), lastBackup);
        QCOMPARE(cv::DataConnection().State(), int(cv::db::adStateClosed));
        bool refused = false;
        try {
            cv::DataConnection().Execute("DELETE FROM tblTransactions");
        } catch (const cv::db::AdoError&) {
            refused = true;
        }
        QVERIFY(refused);
        // The exit backup that follows does not try the lost file again.
        cv::mod::AutoBackupFrequency = 1;
        putSetting("Backup", f.env().path("exit"));
        QVERIFY(cv::CheckAutoBackup(QString()));
        QCOMPARE(msgBoxes(messages).size(), boxes.size());
        QVERIFY(!QFileInfo::exists(f.env().path("exit/Corvanta.dat")));
        unblockReopen(f.path());
        QCOMPARE(rowsIn(f.path(), f.password(), "tblTransactions"), 16);
        if (!restore) QCOMPARE(rowsIn(backup, f.password(), "tblTransactions"), 16);
    }

    // Restore of a pair that is no data file (random bytes under both names,
    // an attachment folder beside them) is refused before anything is
    // copied: the data file, its transfer file and DBPath stay as they were,
    // there is no restart, and the next start opens the data file as before.
    // A data file from another computer with its transfer file is restored,
    // and the start after it opens it under this computer's password.
    void restoreTakesOnlyADataFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not whole pages") << 8000 << "Unrecognized database format '%1'.";
        QTest::newRow("whole pages")
            << 8192 << "The file does not open as a data file with the password its transfer file %2 holds, nor with "
                       "this computer's.";
    }
    void restoreTakesOnlyADataFile() {
        QFETCH(int, size);
        QFETCH(QString, reason);
        DataFileFixture f(true);
        cvtest::ScriptedMessages messages;
        RecordingHost host;
        cv::setDataFileHost(&host);
        putSetting("DBPath", f.path());
        cv::WriteTransferFile();
        const QString junk = f.env().path("b/Junk.dat");
        const QString junkTransfer = f.env().path("b/Junk.tfr");
        const QByteArray bytes = cvtest::randomBytes(size, 11);
        writeFile(junk, bytes);
        writeFile(junkTransfer, bytes.left(300));
        writeFile(f.env().path("b/FileStore/1.txt"), "one");
        const QByteArray dataBefore = cvtest::fileBytes(f.path());
        const QByteArray transferBefore = cvtest::fileBytes(cv::mod::TransferFileName);
        const QStringList folderBefore = entries(f.folder());
        messages.answer(cv::vbYes);
        messages.answerFile(junk);
        cv::RestoreDataFiles();
        QCOMPARE(host.restarts, 0);
        QCOMPARE(host.statuses.size(), 1);
        const QString expected = "Files could not be restored from \r\n\r\n" + junk + "\r\n\r\n"
                                 + QString(reason).replace("%1", junk).replace("%2", junkTransfer);
        QVERIFY2(host.statuses.first().startsWith(expected), qPrintable(host.statuses.first()));
        QCOMPARE(msgBoxes(messages).size(), 1); // the question only
        QCOMPARE(entries(f.folder()), folderBefore);
        QCOMPARE(cvtest::fileBytes(f.path()), dataBefore);
        QCOMPARE(cvtest::fileBytes(cv::mod::TransferFileName), transferBefore);
        QCOMPARE(setting("DBPath"), f.path());
        QCOMPARE(f.connection().State(), int(cv::db::adStateOpen));
        // The next start is on the data file it had.
        f.close();
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::dataFilePath(), f.path());
        QCOMPARE(rowsInOpenFile("tblTransactions"), 16);

        // A backup made on another computer (key 1111): the file taken there
        // with its transfer file, started (re-keyed) and changed.
        f.env().setVolumeSerial("1111");
        cv::CloseConnection();
        QVERIFY(cv::InitDataFile(false));
        cv::DataConnection().Execute("DELETE FROM tblTransactions WHERE TransactionID = 1");
        const QString saved = f.env().path("c/Saved.dat");
        QVERIFY(cv::CopyDataFilesTo(saved));
        f.env().setVolumeSerial(f.password().toLatin1());
        messages.answer(cv::vbYes);
        messages.answerFile(saved);
        cv::RestoreDataFiles();
        cv::setDataFileHost(nullptr);
        QCOMPARE(host.restarts, 1);
        QVERIFY(host.statuses.last().endsWith("The application will now re-start."));
        QCOMPARE(setting("DBPath"), f.folder() + "Saved.dat");
        QVERIFY(cv::InitDataFile(false));
        QCOMPARE(cv::dataFilePath(), f.folder() + "Saved.dat");
        QCOMPARE(rowsInOpenFile("tblTransactions"), 15);
        cv::CloseConnection();
        QCOMPARE(rowsIn(f.folder() + "Saved.dat", f.password(), "tblTransactions"), 15);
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
