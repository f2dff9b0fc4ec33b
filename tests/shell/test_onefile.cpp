// One Corvanta per data file, between real processes: a second start from
// another session (another runtime folder) or through another name of the
// file meets the running program's lock, and a statement named in another
// folder reaches the running program as that folder's file.
#include <QtTest>
#include <QProcess>

#include <unistd.h>

#include "common/ModCorvanta.h"
#include "datafile/DataFile.h"
#include "platform/CloseRequest.h"
#include "platform/DataFileLock.h"
#include "platform/db/Ado.h"
#include "shell/CloseRequestListener.h"
#include "shell/Startup.h"
#include "support/DataFileFixture.h"
#include "support/ReadyListener.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TempEnv.h"
#include "support/TestFiles.h"

using namespace cv;

namespace {

const QString Program = QStringLiteral(CV_BINARY_DIR "/apps/corvanta");

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

class TestOneFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        setCommandLine(QString());
        setDataFileClaimHandler({});
        shell::ReleaseDataFileClaim();
    }

    // The running program is the real one, its window up. Starts in this
    // process play the second start: another session's runtime folder, a
    // hard link and a symbolic link to the file all meet its lock, are told
    // so in one box and open nothing; the running program goes on working
    // and closes normally when asked.
    void aSecondStartMeetsTheLockUnderAnyName() {
        cvtest::DataFileFixture data(true);
        data.close();
        cvtest::putSetting("ShowTips", "0");
        cvtest::putSetting("SkipBackup", "1");
        const QString link = data.env().path("elsewhere/Linked.dat");
        QDir().mkpath(QFileInfo(link).absolutePath());
        QVERIFY(QFile::link(data.path(), data.env().path("elsewhere/Symlinked.dat")));
        QVERIFY(::link(QFile::encodeName(data.path()).constData(), QFile::encodeName(link).constData()) == 0);

        cvtest::ReadyListener ready(data.env().path("ready.sock"));
        QVERIFY(ready.bound());
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("NOTIFY_SOCKET"), ready.path());
        QProcess running;
        running.setProcessEnvironment(env);
        running.setProcessChannelMode(QProcess::ForwardedChannels);
        running.start(Program, {});
        QVERIFY(running.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(ready.readyCount() == 1 || running.state() != QProcess::Running, 600000);
        QCOMPARE(ready.readyCount(), 1);

        // Another session: its own runtime folder, where no socket of the
        // running program is.
        const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QString otherRuntime = data.env().path("other-session");
        QDir().mkpath(otherRuntime);
        QFile::setPermissions(otherRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime));
        setDataFileClaimHandler(&shell::ClaimDataFileForRun);
        {
            cvtest::ScriptedMessages boxes;
            int count = 0;
            for (const QString& name : {data.path(), link, data.env().path("elsewhere/Symlinked.dat")}) {
                cvtest::putSetting("DBPath", name);
                ReleaseDataConnection();
                QCOMPARE(Main(nullptr), 1);
                QCOMPARE(boxes.count(), ++count);
                QVERIFY2(boxes.last().text.contains("is already open in Corvanta"), qPrintable(boxes.last().text));
                QVERIFY(DataConnection().State() == db::adStateClosed);
            }
        }
        qputenv("XDG_RUNTIME_DIR", ownRuntime);
        cvtest::putSetting("DBPath", data.path());

        // The first program still works: it answers the close request and
        // ends through its normal unload.
        QVERIFY(running.state() == QProcess::Running);
        QCOMPARE(closeRunningProgram(600000), CloseOutcome::Ended);
        QVERIFY(running.state() == QProcess::NotRunning || running.waitForFinished(60000));
        QCOMPARE(running.exitStatus(), QProcess::NormalExit);
        QCOMPARE(running.exitCode(), 0);
        // Once it has ended, the file is free under every name.
        QCOMPARE(int(shell::ClaimDataFileForRun(link)), int(DataFileClaimResult::Claimed));
    }

    // `corvanta stmt.qif` run in one folder while the running program's own
    // folder holds a file of the same name: the running program is handed
    // the absolute path of the file the user named, and the second start
    // ends without a box (a box would hold it open here), as a success.
    void aStatementIsHandedOverFromAnotherFolder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("qif") << QStringList{"stmt.qif"} << "stmt.qif";
        QTest::newRow("qfx like ofx") << QStringList{"card.QFX"} << "card.QFX";
        QTest::newRow("a name with a blank, in a subfolder") << QStringList{"May/bank statement.csv"}
                                                              << "May/bank statement.csv";
    }
    void aStatementIsHandedOverFromAnotherFolder() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        cvtest::TempEnv env;
        const QString dataFile = env.path("ledger/Corvanta.dat");
        cvtest::writeFile(dataFile, "held by the running program");
        cvtest::putSetting("DBPath", dataFile);
        const QString folderA = env.path("A");
        const QString folderB = env.path("B");
        cvtest::writeFile(folderA + "/" + file, "the running program's own folder");
        cvtest::writeFile(folderB + "/" + file, "the folder the user is in");
        const QString before = QDir::currentPath();
        QDir::setCurrent(folderA);

        DataFileClaim holder;
        QCOMPARE(holder.claim(dataFile), DataFileClaim::Result::Claimed);
        shell::CloseRequestListener running;
        QVERIFY(running.listen(closeRequestServerName(dataFile)));
        QSignalSpy handed(&running, &shell::CloseRequestListener::importRequested);

        QProcess second;
        second.setProcessEnvironment(programEnvironment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.setWorkingDirectory(folderB);
        second.start(Program, arguments);
        QVERIFY(second.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 120000);
        QDir::setCurrent(before);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.first().first().toString(), folderB + "/" + file);
    }
};

QTEST_MAIN(TestOneFile)
#include "test_onefile.moc"
