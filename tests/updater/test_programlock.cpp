// The update program and a Corvanta of another session: the close request
// reaches only the programs of Tarnwick's own runtime folder, so the lock
// that every running Corvanta shares on its program folder is what keeps an
// install from replacing files under one. And a Corvanta does not start
// from a folder that an install holds.
#include <QtTest>
#include <QProcess>

#include <cstdio>

#include "platform/MessageService.h"
#include "platform/ProgramFolderLock.h"
#include "support/ScriptedMessages.h"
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

// A Corvanta started in another session: its own runtime folder, this
// test's program folder.
class OtherSession {
public:
    OtherSession(cvtest::UpdaterFixture& fx) {
        const QString runtime = fx.env().path(QStringLiteral("other-session"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QString::fromLatin1(HoldVariable), fx.install());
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
            QVERIFY2(boxes.last().text.startsWith("Corvanta is still running"), qPrintable(boxes.last().text));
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

    // A program folder whose lock file cannot be locked (here a folder
    // stands in its place): the user decides; No replaces nothing.
    void aFolderThatCannotBeLockedIsTheUsersCall_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("notes");
        QTest::newRow("no") << int(vbNo) << QByteArray("old notes");
        QTest::newRow("yes") << int(vbYes) << QByteArray("new notes");
    }
    void aFolderThatCannotBeLockedIsTheUsersCall() {
        QFETCH(int, answer);
        QFETCH(QByteArray, notes);
        cvtest::UpdaterFixture fx;
        QVERIFY(QFile::remove(fx.install() + "/" + ProgramLockName));
        QVERIFY(QDir().mkpath(fx.install() + "/" + ProgramLockName));
        QVERIFY(offerNotesUpdate(fx));
        cvtest::ScriptedMessages boxes;
        boxes.answer(answer);
        QCOMPARE(RunUpdate(), answer == vbYes);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains("cannot tell whether Corvanta is still running")
                     && boxes.last().text.contains(ProgramLockName),
                 qPrintable(boxes.last().text));
        QCOMPARE(cvtest::fileBytes(fx.install() + QStringLiteral("/notes.html")), notes);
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
    QApplication app(argc, argv);
    TestProgramLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_programlock.moc"
