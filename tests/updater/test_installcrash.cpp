// An install killed between its renames: the next start finds the folder
// holding the old files or the new ones, never a mixture, with nothing of
// the install left behind.
#include <QtTest>

#include "platform/InstallJournal.h"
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

const Snapshot OldFiles{{"corvanta", "old program"}, {"tips.txt", "old tips"}, {"keep.txt", "untouched"}};
const Snapshot NewFiles{{"corvanta", "new program"}, {"tips.txt", "new tips"},     {"keep.txt", "untouched"},
                        {"extra.txt", "new extra"},  {"help", "<folder>"},         {"help/new.html", "new page"}};
// Two renames for each replaced file (kept aside, then placed), one for each new one.
constexpr int AllRenames = 6;

void fillOld(const QString& folder) {
    for (auto it = OldFiles.cbegin(); it != OldFiles.cend(); ++it) cvtest::writeFile(folder + "/" + it.key(), it.value());
}

int extract(const QString& archive, const QString& folder) {
    return RunUnzip(archive, folder, 0, 0, 0, 2, 0, 0, 0, 0, 0, /*honorDirectories*/ 1, /*overWriteFiles*/ 1, 0, 0, 1, 0);
}

} // namespace

class TestInstallCrash : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_archive;

private slots:
    void initTestCase() {
        m_archive = m_dir.filePath("update.zip");
        QVERIFY(cvtest::makeZip(m_archive, {{"corvanta", "new program"},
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
    void aKillAfterAnyRenameLeavesOldOrNew_data() {
        QTest::addColumn<int>("k");
        for (int k = 0; k <= AllRenames; ++k) QTest::addRow("killed after rename %d", k) << k;
    }
    void aKillAfterAnyRenameLeavesOldOrNew() {
        QFETCH(int, k);
        const QString folder = m_dir.filePath(QStringLiteral("killed%1").arg(k));
        fillOld(folder);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Ends here as a kill -9 would: no clean-up of any kind.
            setInstallRenameSeamForTesting([k](int renames) {
                if (renames == k) ::_exit(0);
            });
            extract(m_archive, folder);
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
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
        QCOMPARE(extract(m_archive, folder), int(PK_OK));
        QCOMPARE(snapshot(folder), NewFiles);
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

    // While one install holds the folder, another neither recovers nor
    // installs there.
    void oneInstallAtATime() {
        const QString folder = m_dir.filePath("busy");
        fillOld(folder);
        InstallJournal running(folder);
        QVERIFY(running.lock());
        QCOMPARE(extract(m_archive, folder), int(PK_DISK));
        QVERIFY(UnzipLastMessage().contains("another update is being installed"));
        QCOMPARE(snapshot(folder), OldFiles);
    }
};

QTEST_GUILESS_MAIN(TestInstallCrash)
#include "test_installcrash.moc"
