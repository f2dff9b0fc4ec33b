// An install killed between its renames: the next start finds the folder
// holding the old files or the new ones, never a mixture, with nothing of
// the install left behind.
#include <QtTest>

#include "platform/FileLocks.h"
#include "platform/InstallJournal.h"
#include "support/AnotherUser.h"
#include "support/LockHolder.h"
#include "support/TestFiles.h"
#include "updater/ModZip.h"
#include "updater/ZipMaker.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace cv;
using namespace cv::updater;

namespace {

using Snapshot = QMap<QString, QByteArray>;

// Every file and folder under the folder (hidden ones too), with the files'
// bytes.
Snapshot snapshot(const QString& folder) {
    Snapshot out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        out.insert(name, QFileInfo(path).isDir() ? QByteArray("<folder>") : cvtest::fileBytes(path));
    }
    return out;
}

// The lock file every running Corvanta holds ships empty in the folder.
const Snapshot OldFiles{{"corvanta", "old program"}, {"tips.txt", "old tips"}, {"keep.txt", "untouched"},
                        {"corvanta.lock", ""}};
const Snapshot NewFiles{{"corvanta", "new program"}, {"tips.txt", "new tips"},     {"keep.txt", "untouched"},
                        {"extra.txt", "new extra"},  {"help", "<folder>"},         {"help/new.html", "new page"},
                        {"corvanta.lock", ""}};
// Two renames for each replaced file (kept aside, then placed), one for each new one.
constexpr int AllRenames = 6;
// What an install of an archive refused whole exits with in the child.
constexpr int Refused = 4;

void fillOld(const QString& folder) {
    for (auto it = OldFiles.cbegin(); it != OldFiles.cend(); ++it) cvtest::writeFile(folder + "/" + it.key(), it.value());
}

int extract(const QString& archive, const QString& folder) {
    return RunUnzip(archive, folder, 0, 0, 0, 2, 0, 0, 0, 0, 0, /*honorDirectories*/ 1, /*overWriteFiles*/ 1, 0, 0, 1, 0);
}

// Runs `work` in a child process that arms a seam to end it there, as a
// kill -9 would: no clean-up of any kind. True when it ended at the seam,
// false when the work ran to its end first.
bool cutOff(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        work();
        ::_exit(3);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) ::abort();
    return WEXITSTATUS(status) == 0;
}

std::function<void(int)> endAt(int at) {
    return [at](int count) {
        if (count == at) ::_exit(0);
    };
}

bool hasJournal(const QString& folder) { return QFileInfo::exists(folder + "/" + InstallJournalName); }

// Another program that installs into the folder: a child process that holds
// the install lock until the test lets go, and then lets go of it as an
// install does (removing the lock's file).
std::unique_ptr<cvtest::LockHolder> installingElsewhere(const QString& folder) {
    auto journal = std::make_shared<std::unique_ptr<InstallJournal>>();
    return std::make_unique<cvtest::LockHolder>(
        [folder, journal] {
            *journal = std::make_unique<InstallJournal>(folder);
            return (*journal)->lock();
        },
        [journal] { journal->reset(); });
}

// Whether another process can take the folder's install lock now.
bool lockableFromAnotherProcess(const QString& folder) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(InstallJournal(folder).lock() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder where an install of the update was killed after its first rename.
bool cutAfterFirstRename(const QString& folder, const QString& archive) {
    fillOld(folder);
    return cutOff([&] {
        setInstallRenameSeamForTesting(endAt(1));
        extract(archive, folder);
    }) && hasJournal(folder);
}

} // namespace

class TestInstallCrash : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_archive;
    QString m_lockArchive;
    QString m_journalArchive;

private slots:
    void initTestCase() {
        m_archive = m_dir.filePath("update.zip");
        QVERIFY(cvtest::makeZip(m_archive, {{"corvanta", "new program"},
                                            {"tips.txt", "new tips"},
                                            {"help/new.html", "new page"},
                                            {"extra.txt", "new extra"}}));
        // The same update carrying the program folder's lock file, and one
        // carrying a journal that says there is nothing to undo.
        m_lockArchive = m_dir.filePath("with-lock.zip");
        QVERIFY(cvtest::makeZip(m_lockArchive, {{"corvanta", "new program"},
                                                {"corvanta.lock", "the archive's lock"},
                                                {"tips.txt", "new tips"},
                                                {"help/new.html", "new page"},
                                                {"extra.txt", "new extra"}}));
        m_journalArchive = m_dir.filePath("with-journal.zip");
        QVERIFY(cvtest::makeZip(m_journalArchive, {{InstallJournalName, "tarnwick-install-journal 1\n"},
                                                   {"corvanta", "new program"},
                                                   {"tips.txt", "new tips"},
                                                   {"help/new.html", "new page"},
                                                   {"extra.txt", "new extra"}}));
    }

    void aWholeInstallLeavesOnlyTheNewFiles() {
        const QString folder = m_dir.filePath("whole");
        fillOld(folder);
        QCOMPARE(extract(m_archive, folder), int(PK_OK));
        QCOMPARE(snapshot(folder), NewFiles);
        QCOMPARE(recoverInstall(folder), InstallRecovery::Nothing);
    }

    // The install process is killed right after its journal (k = 0) and
    // after each of its renames; the recovery the next start runs leaves
    // the old files up to the last rename and the new ones after it.
    // An archive that carries the lock file makes the same renames (its
    // entry is passed over); one that carries the journal is refused before
    // anything is written, so there is nothing to cut.
    void aKillAfterAnyRenameLeavesOldOrNew_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("k");
        for (int k = 0; k <= AllRenames; ++k) QTest::addRow("killed after rename %d", k) << m_archive << k;
        for (int k = 0; k <= AllRenames; ++k)
            QTest::addRow("carrying the lock, killed after rename %d", k) << m_lockArchive << k;
        // Once the archive's journal had taken the journal's place.
        QTest::addRow("carrying the journal, killed after rename 2") << m_journalArchive << 2;
    }
    void aKillAfterAnyRenameLeavesOldOrNew() {
        QFETCH(QString, archive);
        QFETCH(int, k);
        const QString folder = m_dir.filePath(QStringLiteral("killed-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        fillOld(folder);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Ends here as a kill -9 would: no clean-up of any kind.
            setInstallRenameSeamForTesting([k](int renames) {
                if (renames == k) ::_exit(0);
            });
            ::_exit(extract(archive, folder) == PK_BADERR ? Refused : 3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (archive == m_journalArchive) {
            QCOMPARE(WEXITSTATUS(status), Refused);
            QCOMPARE(snapshot(folder), OldFiles);
            QCOMPARE(recoverInstall(folder), InstallRecovery::Nothing);
            return;
        }
        QCOMPARE(WEXITSTATUS(status), 0); // it stopped at the seam

        Snapshot cut = snapshot(folder);
        QVERIFY(cut.contains(QString::fromLatin1(InstallJournalName)));
        // What the user would see without the recovery: a mixture.
        cut.removeIf([](const auto& entry) { return QFileInfo(entry.key()).fileName().startsWith(".tarnwick-"); });
        if (k > 0 && k < AllRenames) QVERIFY(cut != OldFiles && cut != NewFiles);

        QString why;
        const InstallRecovery outcome = recoverInstall(folder, &why);
        QVERIFY2(outcome != InstallRecovery::Failed, qPrintable(why));
        QCOMPARE(outcome, k == AllRenames ? InstallRecovery::Finished : InstallRecovery::RolledBack);
        QCOMPARE(snapshot(folder), k == AllRenames ? NewFiles : OldFiles);
        // A second start finds nothing more to do, and the update installs.
        QCOMPARE(recoverInstall(folder), InstallRecovery::Nothing);
        QCOMPARE(extract(archive, folder), int(PK_OK));
        QCOMPARE(snapshot(folder), NewFiles);
    }

    // The recovery is cut off in turn, after each of its steps (a journal
    // mark, a rename, a removal); the start after it still ends with the
    // old files or the new ones, and says which.
    void aRecoveryCutOffAfterAnyStepStillEndsOldOrNew_data() { aKillAfterAnyRenameLeavesOldOrNew_data(); }
    void aRecoveryCutOffAfterAnyStepStillEndsOldOrNew() {
        QFETCH(QString, archive);
        QFETCH(int, k);
        const bool refused = archive == m_journalArchive;
        const Snapshot& expected = k == AllRenames && !refused ? NewFiles : OldFiles;
        for (int j = 1;; ++j) {
            QVERIFY(j < 100);
            const QString folder = m_dir.filePath(
                QStringLiteral("recovery-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag())).arg(j));
            fillOld(folder);
            QCOMPARE(cutOff([&] {
                         setInstallRenameSeamForTesting(endAt(k));
                         extract(archive, folder);
                     }),
                     !refused);
            const bool cut = cutOff([&] {
                setInstallRecoverySeamForTesting(endAt(j));
                recoverInstall(folder);
            });
            const bool left = hasJournal(folder);
            QString why;
            const InstallRecovery outcome = recoverInstall(folder, &why);
            QVERIFY2(outcome != InstallRecovery::Failed, qPrintable(why));
            if (left) QCOMPARE(outcome, k == AllRenames ? InstallRecovery::Finished : InstallRecovery::RolledBack);
            else QCOMPARE(outcome, InstallRecovery::Nothing);
            if (snapshot(folder) != expected) qDebug() << "install cut after rename" << k << "recovery after step" << j;
            QCOMPARE(snapshot(folder), expected);
            if (!cut) break; // the recovery had fewer steps: every one was cut
        }
    }

    // A rename of the install fails (the part file of tips.txt has gone by
    // then): the install undoes itself as the recovery would, and when it
    // is killed on the way, the next start ends the undoing.
    void anInstallThatFailsMidwayPutsEverythingBack() {
        auto losePart = [](const QString& folder) {
            return [folder](int renames) {
                if (renames != 1) return;
                for (const QByteArray& line : cvtest::fileBytes(folder + "/" + InstallJournalName).split('\n'))
                    if (line.startsWith("step tips.txt ")) QFile::remove(folder + "/" + line.split(' ').at(2));
            };
        };
        for (int j = 0;; ++j) {
            QVERIFY(j < 100);
            const QString folder = m_dir.filePath(QStringLiteral("failed%1").arg(j));
            fillOld(folder);
            if (j == 0) {
                setInstallRenameSeamForTesting(losePart(folder));
                QCOMPARE(extract(m_archive, folder), int(PK_DISK));
                setInstallRenameSeamForTesting(nullptr);
                QVERIFY2(UnzipLastMessage().contains("tips.txt cannot be replaced"), qPrintable(UnzipLastMessage()));
                QCOMPARE(snapshot(folder), OldFiles);
                continue;
            }
            const bool cut = cutOff([&] {
                setInstallRenameSeamForTesting(losePart(folder));
                setInstallRecoverySeamForTesting(endAt(j));
                extract(m_archive, folder);
            });
            const bool left = hasJournal(folder);
            QVERIFY(cut || !left);
            QString why;
            const InstallRecovery outcome = recoverInstall(folder, &why);
            QVERIFY2(outcome != InstallRecovery::Failed, qPrintable(why));
            QCOMPARE(outcome, left ? InstallRecovery::RolledBack : InstallRecovery::Nothing);
            QCOMPARE(snapshot(folder), OldFiles);
            if (!cut) break;
        }
    }

    // A kept copy gone before the recovery (removed by hand, a disk
    // check): the recovery says so, keeps the new file in its place (never
    // deletes it), and puts back everything else.
    void aKeptCopyThatHasGoneIsReported_data() {
        QTest::addColumn<int>("k");
        QTest::addRow("gone while the new file waited") << 1;
        QTest::addRow("gone once the new file had its name") << 2;
    }
    void aKeptCopyThatHasGoneIsReported() {
        QFETCH(int, k);
        const QString folder = m_dir.filePath(QStringLiteral("gone%1").arg(k));
        fillOld(folder);
        QVERIFY(cutOff([&] {
            setInstallRenameSeamForTesting(endAt(k));
            extract(m_archive, folder);
        }));
        const QStringList kept = QDir(folder).entryList({".tarnwick-*.old"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QVERIFY(QFile::remove(folder + "/" + kept.first()));

        QString why;
        QCOMPARE(recoverInstall(folder, &why), InstallRecovery::Failed);
        QVERIFY2(why.contains(folder + "/corvanta") && why.contains("had gone") && why.contains("new file was kept"),
                 qPrintable(why));
        Snapshot expected = OldFiles;
        expected["corvanta"] = "new program";
        QCOMPARE(snapshot(folder), expected);
        QCOMPARE(recoverInstall(folder), InstallRecovery::Nothing);
    }

    // Part files an install wrote before its journal, and a journal that
    // names files outside the folder (not one an install wrote): the first
    // go, the second is refused without touching anything.
    void leftoversWithoutAJournalAndHostileJournals() {
        const QString folder = m_dir.filePath("leftovers");
        fillOld(folder);
        cvtest::writeFile(folder + "/.tarnwick-Ab12Cd.part", "half an entry");
        QCOMPARE(recoverInstall(folder), InstallRecovery::Nothing);
        QCOMPARE(snapshot(folder), OldFiles);

        cvtest::writeFile(m_dir.filePath("outside.txt"), "not the install's");
        const QByteArray journal = "tarnwick-install-journal 1\nstep keep.txt .tarnwick-Ab12Cd.part ../outside.txt\n";
        cvtest::writeFile(folder + "/" + InstallJournalName, journal);
        QString why;
        QCOMPARE(recoverInstall(folder, &why), InstallRecovery::Failed);
        QVERIFY2(why.contains("outside the install"), qPrintable(why));
        QCOMPARE(cvtest::fileBytes(m_dir.filePath("outside.txt")), QByteArray("not the install's"));
        QCOMPARE(cvtest::fileBytes(folder + "/keep.txt"), QByteArray("untouched"));
        // An install refuses to go on over a journal it cannot read.
        QCOMPARE(extract(m_archive, folder), int(PK_DISK));
        QVERIFY(UnzipLastMessage().contains("outside the install"));
        QCOMPARE(cvtest::fileBytes(folder + "/corvanta"), QByteArray("old program"));
    }

    // The install before lets go (and removes the lock's file) between this
    // program's open of the file and its lock: the lock taken on a file
    // without a name keeps no one out, so it is given up and taken again on
    // the file made anew, which a third program then meets.
    void theInstallLockIsTakenOnTheFileThatHasTheName() {
        const QString folder = m_dir.filePath("relock");
        fillOld(folder);
        const auto before = installingElsewhere(folder);
        QVERIFY(before->holding());
        int opens = 0;
        setInstallLockSeamForTesting([&] {
            if (++opens == 1) before->letGo();
        });
        InstallJournal mine(folder);
        QString why;
        const bool locked = mine.lock(&why);
        setInstallLockSeamForTesting(nullptr);
        QVERIFY2(locked, qPrintable(why));
        QCOMPARE(opens, 2);
        QVERIFY(QFileInfo::exists(folder + "/" + InstallLockName));
        QVERIFY(!lockableFromAnotherProcess(folder));
    }

    // An install cut off midway whose lock another program holds: a start
    // can neither finish nor undo it, touches nothing, and says that it is
    // there and who holds its lock (where it runs as the installing user,
    // the process; otherwise "a program of another user").
    void anUnfinishedInstallWhoseLockIsHeldIsSaid() {
        const QString folder = m_dir.filePath("unfinished-held");
        QVERIFY(cutAfterFirstRename(folder, m_archive));
        const Snapshot cut = snapshot(folder);
        QString why;
        {
            // The holder runs the install's lock as the cut-off one left it.
            const auto holder = installingElsewhere(folder);
            QVERIFY(holder->holding());
            QCOMPARE(recoverInstall(folder, &why), InstallRecovery::Unfinished);
            QVERIFY2(why.contains(folder) && why.contains("has not been finished")
                         && why.contains(QStringLiteral("is held by process %1").arg(holder->pid())),
                     qPrintable(why));
            QCOMPARE(snapshot(folder), cut);
        }
        // Once it lets go, the next start takes it up.
        QCOMPARE(recoverInstall(folder, &why), InstallRecovery::RolledBack);
        QCOMPARE(snapshot(folder), OldFiles);
    }

    // The lock's file was made first by another user (root here, in a folder
    // this user may write; or a root install was killed there): this user
    // cannot take the lock, and is told so, with the file's owner.
    void anUnfinishedInstallWhoseLockIsAnotherUsersIsSaid() {
        if (::geteuid() != 0) QSKIP("only root can act as two users");
        const QString folder = m_dir.filePath("unfinished-theirs");
        QVERIFY(cutAfterFirstRename(folder, m_archive));
        const QString lockFile = folder + "/" + InstallLockName;
        { cvtest::AnotherUser handOver({m_dir.path()}); } // the folder becomes the other user's
        cvtest::writeFile(lockFile, "");
        QCOMPARE(::chown(QFile::encodeName(lockFile).constData(), 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
        const Snapshot cut = snapshot(folder);
        QString why;
        InstallRecovery outcome = InstallRecovery::Nothing;
        {
            cvtest::AnotherUser user({});
            QVERIFY(user.switched());
            outcome = recoverInstall(folder, &why);
        }
        QCOMPARE(outcome, InstallRecovery::Unfinished);
        QVERIFY2(why.contains("has not been finished") && why.contains(lockFile)
                     && why.contains(QStringLiteral("belongs to another user (%1)").arg(cv::userNameOf(0))),
                 qPrintable(why));
        QCOMPARE(snapshot(folder), cut);
    }

    // While one install holds the folder, another neither recovers nor
    // installs there.
    void oneInstallAtATime() {
        const QString folder = m_dir.filePath("busy");
        fillOld(folder);
        InstallJournal running(folder);
        QVERIFY(running.lock());
        QCOMPARE(extract(m_archive, folder), int(PK_DISK));
        QVERIFY(UnzipLastMessage().contains("another update is being installed"));
        Snapshot expected = OldFiles;
        expected[InstallLockName] = ""; // the running install's
        QCOMPARE(snapshot(folder), expected);
    }
};

QTEST_GUILESS_MAIN(TestInstallCrash)
#include "test_installcrash.moc"
