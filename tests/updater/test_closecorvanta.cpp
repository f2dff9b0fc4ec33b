#include <QtTest>

#include "platform/CloseRequest.h"
#include "platform/ModRegAPI.h"
#include "platform/MessageService.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "updater/FrmStatus.h"
#include "updater/InstallState.h"
#include "updater/LocalHttpsServer.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterFixture.h"
#include "updater/ZipMaker.h"

#include <QLocalSocket>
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

// True once a Corvanta listens for the close request (the probe sends nothing).
bool waitUntilListening(QProcess& corvanta, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && corvanta.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(cv::closeRequestServerName());
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QTest::qWait(200);
    }
    return false;
}

// Processor ticks the process has used (user and system).
qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// True once the program has finished starting: its processor time stands
// still for two and a half seconds (it waits in its event loop with the
// main window up). The splash waits up to a second and a half using almost
// no processor time, so a shorter stillness can fall within it, and a close
// request then ends the start before the window (and its unload) exists.
bool waitUntilIdle(QProcess& corvanta, int ms) {
    QElapsedTimer t;
    t.start();
    qint64 last = -1;
    int still = 0;
    while (t.elapsed() < ms && corvanta.state() == QProcess::Running) {
        const qint64 now = cpuTicks(corvanta.processId());
        still = now == last ? still + 1 : 0;
        if (still >= 10) return true;
        last = now;
        QTest::qWait(250);
    }
    return false;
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
        writeFile(install + QStringLiteral("/notes.html"), "old notes");
        setProgramFolderForTest(install);

        QProcess corvanta;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        corvanta.setProcessEnvironment(env);
        corvanta.setProcessChannelMode(QProcess::ForwardedChannels);
        corvanta.start(binary, {});
        QVERIFY(corvanta.waitForStarted(10000));
        QVERIFY2(waitUntilListening(corvanta, 120000), "Corvanta did not come up");
        QVERIFY2(waitUntilIdle(corvanta, 120000), "Corvanta did not finish starting");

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
        // Corvanta had ended by the time the wait returned, with its normal unload.
        QVERIFY(corvanta.state() == QProcess::NotRunning || corvanta.waitForFinished(5000));
        QCOMPARE(corvanta.exitStatus(), QProcess::NormalExit);
        QCOMPARE(corvanta.exitCode(), 0);
        QVERIFY(setting(QStringLiteral("ColNo")) != QStringLiteral("<missing>"));
        QCOMPARE(fileBytes(install + QStringLiteral("/notes.html")), QByteArray("new notes"));
        QCOMPARE(setting(QStringLiteral("Reindex")), QStringLiteral("1"));
        QCOMPARE(status, QString::fromLatin1(AllCompleted));
    }
};

QTEST_MAIN(TestCloseCorvanta)
#include "test_closecorvanta.moc"
