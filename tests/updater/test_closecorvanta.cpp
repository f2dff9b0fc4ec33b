#include <QtTest>

#include "datafile/DataFile.h"
#include "platform/CloseRequest.h"
#include "platform/ModRegAPI.h"
#include "platform/MessageService.h"
#include "support/DataFileFixture.h"
#include "support/ReadyListener.h"
#include "support/ScriptedMessages.h"
#include "updater/FrmStatus.h"
#include "updater/InstallState.h"
#include "updater/LocalHttpsServer.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterFixture.h"
#include "updater/ZipMaker.h"

#include <QProcess>

using namespace cv::updater;
using cvtest::fileBytes;
using cvtest::sha256Hex;
using cvtest::writeFile;

namespace {

const QString SettingsKey = QStringLiteral("Software\\Corvanta 2.0\\Settings");

QString setting(const QString& name) {
    QString v = QStringLiteral("<missing>");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, SettingsKey, name, v);
    return v;
}

} // namespace

class TestCloseCorvanta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { cv::setAppTitle(QString::fromLatin1(ProgramTitle)); }

    // The real program, on a data file of its own, is asked to close by a
    // "file" record; it unloads as when the user closes it, and only then
    // are its files replaced and the repair requested.
    void aRunningCorvantaClosesBeforeItsFilesAreReplaced() {
        cvtest::DataFileFixture data(true);
        data.close();
        cv::SetRegString(cv::HKEY_CURRENT_USER, SettingsKey, QStringLiteral("ShowTips"), QStringLiteral("0"));
        cv::SetRegString(cv::HKEY_CURRENT_USER, SettingsKey, QStringLiteral("SkipBackup"), QStringLiteral("1"));
        QCOMPARE(setting(QStringLiteral("ColNo")), QStringLiteral("<missing>"));

        // The install folder: the real program (through a link) and its version.
        const QString install = data.env().path(QStringLiteral("install"));
        QDir().mkpath(install + QStringLiteral("/help"));
        const QString binary = QStringLiteral(CV_BINARY_DIR "/apps/corvanta");
        QVERIFY(QFile::link(binary, install + QStringLiteral("/corvanta")));
        writeFile(install + QStringLiteral("/corvanta.version"), "2.0.0\n");
        // Shipped with every install: an update that had to make it would ask.
        writeFile(install + QStringLiteral("/corvanta.lock"), "");
        writeFile(install + QStringLiteral("/notes.html"), "old notes");
        setProgramFolderForTest(install);

        // Two programs of this install, each on a data file of its own; the
        // close request must reach both.
        const QString second = data.env().path(QStringLiteral("second/Other.dat"));
        QDir().mkpath(QFileInfo(second).absolutePath());
        // With the sample ledger: a file without accounts would stop its start at a question.
        QVERIFY(cv::CreateDataFile(QFileInfo(second).absolutePath() + "/", "Other.dat", data.password(), false));
        cvtest::ReadyListener ready(data.env().path(QStringLiteral("ready.sock")));
        QVERIFY(ready.bound());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NOTIFY_SOCKET"), ready.path());
        QProcess corvanta;
        corvanta.setProcessEnvironment(env);
        corvanta.setProcessChannelMode(QProcess::ForwardedChannels);
        corvanta.start(binary, {});
        QVERIFY(corvanta.waitForStarted(10000));
        // Each start is up once its main window is shown and it says so.
        QTRY_VERIFY_WITH_TIMEOUT(ready.readyCount() == 1 || corvanta.state() != QProcess::Running, 600000);
        QCOMPARE(ready.readyCount(), 1);
        QProcess other;
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(binary, {second});
        QVERIFY(other.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(ready.readyCount() == 2 || other.state() != QProcess::Running, 600000);
        QCOMPARE(ready.readyCount(), 2);

        cvtest::LocalHttpsServer server;
        setUpdateServerForTest(server.base());
        const QString zip = data.env().path(QStringLiteral("Notes.zip"));
        QVERIFY(cvtest::makeZip(zip, {{"help/notes.html", "new notes"}}));
        const QByteArray bytes = fileBytes(zip);
        server.set(QStringLiteral("/files/abcdNotes.zip"), bytes);
        server.set(QStringLiteral("/update/?personal=1"),
                   ("appversion@@01/01/2099#||#file@@" + server.base() + "/files/abcdNotes.zip@@" + sha256Hex(bytes) +
                    "#||#CHECKSUM#||#").toUtf8());

        cvtest::ScriptedMessages boxes;
        const bool ok = RunUpdate();
        const QString status = statusWindow().message();
        releaseStatusWindow();
        setProgramFolderForTest(QString());
        setUpdateServerForTest(QString());

        QVERIFY2(ok, qPrintable(status));
        QCOMPARE(boxes.count(), 0);
        // Both had ended by the time the wait returned, with their normal unload.
        for (QProcess* p : {&corvanta, &other}) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(5000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QVERIFY(setting(QStringLiteral("ColNo")) != QStringLiteral("<missing>"));
        QCOMPARE(fileBytes(install + QStringLiteral("/notes.html")), QByteArray("new notes"));
        QCOMPARE(setting(QStringLiteral("Reindex")), QStringLiteral("1"));
        QCOMPARE(status, QString::fromLatin1(AllCompleted));
    }
};

QTEST_MAIN(TestCloseCorvanta)
#include "test_closecorvanta.moc"
