// The update program and a Corvanta of another session: the close request
// reaches only the programs of Tarnwick's own runtime folder, so the lock
// that every running Corvanta shares on its program folder is what keeps an
// install from replacing files under one. And a Corvanta does not start
// from a folder that an install holds.
#include <QtTest>
#include <QProcess>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CloseRequest.h"
#include "platform/InstallJournal.h"
#include "platform/MessageService.h"
#include "platform/ProgramFolderLock.h"
#include "platform/DataFileLock.h"
#include "support/AnotherUser.h"
#include "support/ScriptedMessages.h"
#include "updater/ModZip.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterFixture.h"
#include "updater/ZipMaker.h"

using namespace cv;
using namespace cv::updater;

namespace {

// The test program started again as the stand-in for a running Corvanta:
// it holds the program folder as Corvanta does, says so, and lets go when
// its input ends.
constexpr const char* HoldVariable = "CV_TEST_HOLD_PROGRAM_FOLDER";

int holdProgramFolderUntilInputEnds() {
    ProgramFolderLock lock;
    if (lock.share(qEnvironmentVariable(HoldVariable)) != ProgramFolderLock::Result::Held) return 2;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// The test program started again as a neighbour who can only read the
// program folder: through read-only descriptors it takes every lock they
// allow on the lock file and on the folder itself, each an exclusive one
// where it can, and says whether a write lock was refused to it.
constexpr const char* NeighbourVariable = "CV_TEST_NEIGHBOUR_LOCKS";

int lockAsANeighbourUntilInputEnds() {
    const QByteArray folder = QFile::encodeName(qEnvironmentVariable(NeighbourVariable));
    const int file = ::open((folder + '/' + ProgramLockName).constData(), O_RDONLY | O_CLOEXEC);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0 || dir < 0 || ::flock(file, LOCK_EX | LOCK_NB) != 0 || ::flock(dir, LOCK_EX | LOCK_NB) != 0) return 2;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool writeLock = ::fcntl(file, F_SETLK, &whole) == 0 || ::fcntl(file, F_OFD_SETLK, &whole) == 0;
    std::fputs(writeLock ? "held, with a write lock\n" : "held\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// The test program started again as another program installing into the
// folder: it holds the install lock until its input ends.
constexpr const char* InstallHoldVariable = "CV_TEST_HOLD_INSTALL_LOCK";

int holdInstallLockUntilInputEnds() {
    InstallJournal journal(qEnvironmentVariable(InstallHoldVariable));
    if (!journal.lock()) return 2;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// A Corvanta started in another session (its own runtime folder, this
// test's program folder), or a neighbour.
class OtherSession {
public:
    OtherSession(cvtest::UpdaterFixture& fx, const char* variable = HoldVariable) {
        const QString runtime = fx.env().path(QStringLiteral("other-session"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QString::fromLatin1(variable), fx.install());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~OtherSession() { end(); }
    bool holds() {
        if (!m_process.waitForStarted(10000)) return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000)) return false;
        return m_process.readLine() == "held\n";
    }
    qint64 pid() const { return m_process.processId(); }
    bool end() {
        m_process.closeWriteChannel();
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

} // namespace

class TestProgramLock : public QObject {
    Q_OBJECT

    // The program folder holds "old notes"; the server offers a "file"
    // update whose archive holds the new notes.
    static bool offerNotesUpdate(cvtest::UpdaterFixture& fx) {
        cvtest::writeFile(fx.install() + QStringLiteral("/notes.html"), "old notes");
        const QString zip = fx.env().path(QStringLiteral("Notes.zip"));
        if (!cvtest::makeZip(zip, {{"notes.html", "new notes"}})) return false;
        const QByteArray bytes = cvtest::fileBytes(zip);
        const QString address = fx.serve(QStringLiteral("abcdNotes.zip"), bytes);
        fx.reply(("appversion@@01/01/2099#||#file@@" + address + "@@" + cvtest::sha256Hex(bytes) + "#||#CHECKSUM#||#")
                     .toUtf8());
        return true;
    }

    // The program itself in the fixture's program folder, in place of its
    // stand-in.
    static bool installRealProgram(cvtest::UpdaterFixture& fx) {
        return QFile::remove(fx.program()) && QFile::copy(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), fx.program())
               && QFile::setPermissions(fx.program(),
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The first start of the program at `program`: it makes the data file
    // that a silent backup copies (a backup never makes one).
    static int firstStart(const QString& program) {
        QProcess corvanta;
        corvanta.start(program, {QStringLiteral("nothing-to-do")});
        if (!corvanta.waitForFinished(300000)) return -1;
        return corvanta.exitCode();
    }

    // A silent backup run by the program in the fixture's program folder:
    // its exit code, its error output in `errors`.
    static int silentBackup(cvtest::UpdaterFixture& fx, const QString& copy, QByteArray* errors) {
        QProcess corvanta;
        corvanta.start(fx.program(), {QStringLiteral("S"), QStringLiteral("PATH=") + copy});
        if (!corvanta.waitForFinished(300000)) return -1;
        *errors = corvanta.readAllStandardError();
        return corvanta.exitCode();
    }

    // An install of new notes into the program folder, killed after its
    // first rename: the old notes are kept aside, the journal says so.
    static bool cutNotesInstall(cvtest::UpdaterFixture& fx) {
        const QString cutZip = fx.env().path(QStringLiteral("Cut.zip"));
        if (!cvtest::makeZip(cutZip, {{"notes.html", "cut notes"}})) return false;
        const pid_t installer = ::fork();
        if (installer < 0) return false;
        if (installer == 0) {
            setInstallRenameSeamForTesting([](int renames) {
                if (renames == 1) ::_exit(0);
            });
            RunUnzip(cutZip, fx.install(), 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);
            ::_exit(3);
        }
        int status = 0;
        return ::waitpid(installer, &status, 0) == installer && WIFEXITED(status) && WEXITSTATUS(status) == 0
               && !QFile::exists(fx.install() + QStringLiteral("/notes.html"));
    }

private slots:
    void initTestCase() { setAppTitle(QString::fromLatin1(ProgramTitle)); }

    // A "file" record while a Corvanta of another session runs: no close
    // request reaches it, the lock stops the install with a box, nothing is
    // replaced; once it has ended, the same update installs.
    void tarnwickRefusesWhileACorvantaOfAnotherSessionRuns() {
        cvtest::UpdaterFixture fx;
        QVERIFY(offerNotesUpdate(fx));

        OtherSession corvanta(fx);
        QVERIFY(corvanta.holds());
        {
            cvtest::ScriptedMessages boxes;
            QVERIFY(!RunUpdate());
            QCOMPARE(boxes.count(), 1);
            // The lock is an open-file lock, which the lock table shows
            // without a process: it is found through the holder's descriptors.
            QVERIFY2(boxes.last().text.startsWith(
                         QStringLiteral("Corvanta is still running (in another session, process %1)").arg(corvanta.pid())),
                     qPrintable(boxes.last().text));
            QCOMPARE(fx.status(), QString::fromLatin1(NotCompleted));
            QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("old notes"));
            QVERIFY(!QFile::exists(fx.install() + QStringLiteral("/abcdNotes.zip")));
            QVERIFY(!QFile::exists(fx.install() + QStringLiteral("/Notes.zip")));
        }
        QVERIFY(corvanta.end());
        cvtest::ScriptedMessages boxes;
        QVERIFY2(RunUpdate(), qPrintable(fx.status()));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("new notes"));
    }

    // A neighbour who can only read the program folder takes what locks
    // read-only descriptors allow, exclusive ones where they can be had, on
    // the lock file and on the folder. A write lock is refused to them;
    // Corvanta starts all the same (and finishes an install that was cut
    // off there), and an update installs.
    void aNeighboursLocksStopNeitherAStartNorAnInstall() {
        cvtest::UpdaterFixture fx;
        QVERIFY(offerNotesUpdate(fx));
        QVERIFY(installRealProgram(fx));
        QCOMPARE(firstStart(fx.program()), 0);
        QVERIFY(cutNotesInstall(fx));

        OtherSession neighbour(fx, NeighbourVariable);
        QVERIFY(neighbour.holds()); // with no write lock

        const QString backups = fx.env().path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        QByteArray errors;
        QCOMPARE(silentBackup(fx, backups + QStringLiteral("/Copy.dat"), &errors), 0);
        QVERIFY2(!errors.contains("being installed"), errors.constData());
        QVERIFY(QFileInfo(backups + QStringLiteral("/Copy.dat")).size() > 0);
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("old notes"));
        QVERIFY(!QFile::exists(fx.install() + QStringLiteral("/") + InstallJournalName));

        cvtest::ScriptedMessages boxes;
        QVERIFY2(RunUpdate(), qPrintable(fx.status()));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("new notes"));
        QVERIFY(neighbour.end());
    }

    // A Corvanta of another user holds the folder: the system's lock table
    // names its process, and the update program names that user.
    void anotherUsersHolderIsNamed() {
        cvtest::UpdaterFixture fx;
        QVERIFY(offerNotesUpdate(fx));
        OtherSession corvanta(fx);
        QVERIFY(corvanta.holds());
        const QString lock = fx.install() + QStringLiteral("/") + ProgramLockName;
        QCOMPARE(fileLockHolder(lock).pid, corvanta.pid());

        // The same table as another user's process would make it.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &st), 0);
        const QString proc = fx.env().path(QStringLiteral("proc"));
        cvtest::writeFile(proc + QStringLiteral("/locks"), QStringLiteral("1: POSIX  ADVISORY  READ 4242 %1:%2:%3 0 EOF\n")
                                                              .arg(::major(st.st_dev), 2, 16, QLatin1Char('0'))
                                                              .arg(::minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                                              .arg(qulonglong(st.st_ino))
                                                              .toLatin1());
        cvtest::writeFile(proc + QStringLiteral("/4242/status"), "Name:\tcorvanta\nUid:\t54321\t54322\t54322\t54322\n");
        setProcFolderForTesting(proc);
        cvtest::ScriptedMessages boxes;
        const bool updated = RunUpdate();
        setProcFolderForTesting(QString());
        QVERIFY(!updated);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.startsWith(
                     QStringLiteral("Corvanta is still running for another user (%1, process 4242)").arg(userNameOf(54322))),
                 qPrintable(boxes.last().text));
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("old notes"));
    }

    // A Corvanta of another user whose descriptors this user may not look
    // into (here root's, while the update runs as "nobody" on a folder of
    // nobody's): its lock shows in the lock table without a process, and
    // the update program says that a program of another user holds it.
    void aHolderThatCannotBeSeenIsAnotherUsersProgram() {
        if (::geteuid() != 0) QSKIP("only root can act as two users");
        cvtest::UpdaterFixture fx;
        QVERIFY(offerNotesUpdate(fx));
        OtherSession corvanta(fx);
        QVERIFY(corvanta.holds());
        const QString lock = fx.install() + QStringLiteral("/") + ProgramLockName;
        cvtest::ScriptedMessages boxes;
        bool updated = true;
        LockHolder seen;
        {
            cvtest::AnotherUser user({fx.env().root()});
            QVERIFY(user.switched());
            seen = fileLockHolder(lock);
            updated = RunUpdate();
        }
        QVERIFY(seen.unseen);
        QCOMPARE(seen.pid, qint64(0));
        QVERIFY(!updated);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Corvanta is still running for another user (a program of "
                                                             "another user holds %1)")
                                                  .arg(lock)),
                 qPrintable(boxes.last().text));
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("old notes"));
    }

    // A start on a program folder where an install was cut off and another
    // program holds that install's lock: it cannot finish or undo it, and
    // says so (the silent backup on its error output), naming the holder;
    // once the holder has gone, the next start undoes the install.
    void aStartSaysAnUnfinishedInstallItCannotTakeUp() {
        cvtest::UpdaterFixture fx;
        QVERIFY(offerNotesUpdate(fx));
        QVERIFY(installRealProgram(fx));
        QCOMPARE(firstStart(fx.program()), 0);
        QVERIFY(cutNotesInstall(fx));

        const QString backups = fx.env().path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        QByteArray errors;
        {
            OtherSession holder(fx, InstallHoldVariable);
            QVERIFY(holder.holds());
            QCOMPARE(silentBackup(fx, backups + QStringLiteral("/Copy.dat"), &errors), 0);
            QVERIFY2(errors.contains("has not been finished")
                         && errors.contains(QStringLiteral("is held by process %1").arg(holder.pid()).toLocal8Bit()),
                     errors.constData());
            QVERIFY(!QFile::exists(fx.install() + QStringLiteral("/notes.html")));
            QVERIFY(QFile::exists(fx.install() + QStringLiteral("/") + InstallJournalName));
        }
        QCOMPARE(silentBackup(fx, backups + QStringLiteral("/Copy.dat"), &errors), 0);
        QVERIFY2(!errors.contains("has not been finished"), errors.constData());
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), QByteArray("old notes"));
        QVERIFY(!QFile::exists(fx.install() + QStringLiteral("/") + InstallJournalName));
    }

    // A program folder whose lock file cannot be locked (here a folder
    // stands in its place), or one whose lock file was missing, so that a
    // Corvanta running from it may hold no lock: the user decides; No
    // replaces nothing.
    void aFolderThatCannotBeLockedIsTheUsersCall_data() {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("notes");
        QTest::newRow("a folder in its place, no") << false << int(vbNo) << QByteArray("old notes");
        QTest::newRow("a folder in its place, yes") << false << int(vbYes) << QByteArray("new notes");
        QTest::newRow("missing, no") << true << int(vbNo) << QByteArray("old notes");
        QTest::newRow("missing, yes") << true << int(vbYes) << QByteArray("new notes");
    }
    void aFolderThatCannotBeLockedIsTheUsersCall() {
        QFETCH(bool, missing);
        QFETCH(int, answer);
        QFETCH(QByteArray, notes);
        cvtest::UpdaterFixture fx;
        const QString lock = fx.install() + "/" + ProgramLockName;
        QVERIFY(QFile::remove(lock));
        if (!missing) QVERIFY(QDir().mkpath(lock));
        QVERIFY(offerNotesUpdate(fx));
        cvtest::ScriptedMessages boxes;
        boxes.answer(answer);
        QCOMPARE(RunUpdate(), answer == vbYes);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains("cannot tell whether Corvanta is still running")
                     && boxes.last().text.contains(lock),
                 qPrintable(boxes.last().text));
        QVERIFY2(!missing || boxes.last().text.contains("was missing"), qPrintable(boxes.last().text));
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), notes);
        // The lock file made is there for the Corvantas started from now on,
        // and nothing holds it.
        if (missing) {
            QVERIFY(QFileInfo(lock).isFile());
            QVERIFY(!ProgramFolderLock::holderOf(fx.install()).found());
        }
    }

    // A Corvanta started (here by user "nobody") from a program folder whose
    // lock file is missing and cannot be made there: it runs all the same
    // (a silent backup is made) and says once that updates cannot see it.
    void aStartThatCannotLockItsFolderSaysSo() {
        if (::geteuid() != 0) QSKIP("only root can act as another user");
        cvtest::UpdaterFixture fx;
        // Root's, outside the environment handed to the other user.
        QTemporaryDir rootOwned(QStringLiteral(CV_BINARY_DIR "/program-XXXXXX"));
        QVERIFY(QFile::setPermissions(rootOwned.path(), QFile::permissions(rootOwned.path()) | QFileDevice::ReadOther
                                                            | QFileDevice::ExeOther));
        const QString folder = rootOwned.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), folder + QStringLiteral("/corvanta")));
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/corvanta"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString backups = fx.env().path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));

        // The first start makes the data file (handed to that user with the
        // rest of the environment below); the backup copies it.
        QCOMPARE(firstStart(QStringLiteral(CV_BINARY_DIR "/apps/corvanta")), 0);

        QProcess corvanta;
        // Wholly that user, as a login of theirs would start it (the program
        // refuses to run with its real and effective users apart).
        corvanta.setChildProcessModifier([] {
            if (::setresgid(cvtest::AnotherUser::Id, cvtest::AnotherUser::Id, cvtest::AnotherUser::Id) != 0
                || ::setresuid(cvtest::AnotherUser::Id, cvtest::AnotherUser::Id, cvtest::AnotherUser::Id) != 0)
                ::_exit(126);
        });
        {
            cvtest::AnotherUser user({fx.env().root()});
            QVERIFY(user.switched());
            corvanta.start(folder + QStringLiteral("/corvanta"),
                           {QStringLiteral("S"), QStringLiteral("PATH=") + backups + QStringLiteral("/Copy.dat")});
            QVERIFY(corvanta.waitForFinished(300000));
        }
        const QByteArray errors = corvanta.readAllStandardError();
        QVERIFY2(errors.count("Updates cannot see that Corvanta is running") == 1, errors.constData());
        QVERIFY2(errors.contains(QFile::encodeName(folder + QStringLiteral("/") + ProgramLockName)), errors.constData());
        QVERIFY2(corvanta.exitCode() == 0, errors.constData());
        QVERIFY(QFileInfo(backups + QStringLiteral("/Copy.dat")).size() > 0);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/") + ProgramLockName));
    }

    // The program itself, copied into a folder of its own, while an install
    // holds that folder: a silent backup does not start (no backup is
    // made) and says why; once the install lets go, it runs.
    void corvantaDoesNotStartWhileAnInstallHoldsItsFolder() {
        cvtest::UpdaterFixture fx;
        const QString folder = fx.env().path(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), folder + QStringLiteral("/corvanta")));
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/corvanta"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString backups = fx.env().path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        const QStringList silentBackup{QStringLiteral("S"), QStringLiteral("PATH=") + backups + QStringLiteral("/Copy.dat")};

        QCOMPARE(firstStart(folder + QStringLiteral("/corvanta")), 0);

        ProgramFolderLock install;
        QCOMPARE(install.takeExclusive(folder), ProgramFolderLock::Result::Held);
        QProcess corvanta;
        corvanta.start(folder + QStringLiteral("/corvanta"), silentBackup);
        QVERIFY(corvanta.waitForFinished(300000));
        QCOMPARE(corvanta.exitCode(), 1);
        QVERIFY2(corvanta.readAllStandardError().contains("An update of Corvanta is being installed"),
                 "no word on stderr");
        QCOMPARE(cvtest::folderEntries(backups), QStringList());

        install.release();
        corvanta.start(folder + QStringLiteral("/corvanta"), silentBackup);
        QVERIFY(corvanta.waitForFinished(300000));
        QVERIFY2(corvanta.exitCode() == 0, corvanta.readAllStandardError().constData());
        QVERIFY(QFileInfo(backups + QStringLiteral("/Copy.dat")).size() > 0);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(HoldVariable)) return holdProgramFolderUntilInputEnds();
    if (qEnvironmentVariableIsSet(NeighbourVariable)) return lockAsANeighbourUntilInputEnds();
    if (qEnvironmentVariableIsSet(InstallHoldVariable)) return holdInstallLockUntilInputEnds();
    QApplication app(argc, argv);
    TestProgramLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_programlock.moc"
