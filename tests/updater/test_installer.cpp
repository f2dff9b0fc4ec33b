#include <QtTest>

#include "platform/CloseRequest.h"
#include "platform/MessageService.h"
#include "support/ScriptedMessages.h"
#include "updater/Installer.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterFixture.h"

#include <QLocalServer>
#include <QLocalSocket>


using namespace cv::updater;
using cvtest::fileBytes;
using cvtest::sha256Hex;
using cvtest::writeFile;

namespace {

// A setup program that writes its arguments, one a line, and then takes its time.
QByteArray standInInstaller(const QString& record, double seconds) {
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nsleep %2\n").arg(record).arg(seconds).toUtf8();
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { cv::setAppTitle(QString::fromLatin1(ProgramTitle)); }

    void anInstallRecordRunsTheSetupProgramWithItsSwitches() {
        cvtest::UpdaterFixture fx("1.0.0");
        cvtest::ScriptedMessages boxes;
        const QString record = fx.env().path("arguments.txt");
        const QByteArray installer = standInInstaller(record, 0.2);
        const QString address = fx.serve("abcdSetup.exe", installer);
        fx.reply(("version@@2.0#||#install@@" + address + "@@" + sha256Hex(installer) + "#||#CHECKSUM#||#").toUtf8());
        QVERIFY(RunUpdate());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(fileBytes(record), ("/DIR=" + fx.install() + "/\n/SILENT\n").toUtf8());
        QCOMPARE(fx.status(), QString::fromLatin1(AllCompleted));
    }

    // The wait for the installer sleeps in the event loop: windows stay
    // live while it runs, and the wait returns only once it has ended. The
    // stand-in setup program waits until the test, from inside the wait,
    // lets it go.
    void theWaitForTheInstallerKeepsWindowsLiveUntilItEnds() {
        cvtest::UpdaterFixture fx;
        InstallFolder() = fx.install();
        const QString record = fx.env().path("arguments.txt");
        const QString release = fx.env().path("release");
        const QString ended = fx.env().path("ended");
        writeFile(fx.install() + "/Setup.exe",
                  QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                                 "while [ ! -e '%2' ]; do sleep 0.05; done\necho done > '%3'\n")
                      .arg(record, release, ended)
                      .toUtf8());
        QTimer poll;
        bool released = false;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (released || !QFileInfo::exists(record)) return;
            released = true;
            writeFile(release, "go");
        });
        poll.start(10);
        QVERIFY(RunInstaller("https://h/u/abcdSetup.exe"));
        poll.stop();
        QVERIFY(released);                    // the event loop ran during the wait
        QVERIFY(QFileInfo::exists(ended));    // and the wait ended after the installer
    }

    void onlySetupProgramsAreRun_data() {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("text");
        QTest::newRow("installer package") << "abcdSetup.msi" << "Windows Installer packages";
        QTest::newRow("archive") << "abcdSETUP.ZIP" << "Windows Installer packages";
        QTest::newRow("bare command") << "abcdnotes.txt" << "not a setup program";
        QTest::newRow("no plain name") << "abcd.." << "no plain file name";
    }
    void onlySetupProgramsAreRun() {
        QFETCH(QString, segment);
        QFETCH(QString, text);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        // Each of them would leave a mark if it ran.
        const QString mark = fx.env().path("ran.txt");
        for (const QString name : {"Setup.msi", "SETUP.msi", "notes.txt", "SETUP.ZIP"}) {
            writeFile(fx.install() + "/" + name, standInInstaller(mark, 0));
            QFile::setPermissions(fx.install() + "/" + name, QFile::permissions(fx.install() + "/" + name) | QFileDevice::ExeOwner);
        }
        QVERIFY(!RunInstaller("https://h/u/" + segment));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(text), qPrintable(boxes.last().text));
        QCOMPARE(boxes.last().title, QStringLiteral("Update Warning"));
        QVERIFY(!QFileInfo::exists(mark));
    }

    void aSetupProgramThatCannotStartIsReported() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        QVERIFY(!RunInstaller("https://h/u/abcdMissing.exe"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains("could not be started"));
    }

    void noRunningCorvantaIsNothingToClose() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        QVERIFY(CloseProgramWindows());
        QCOMPARE(boxes.count(), 0);
    }

    // A program that takes the request but never ends: the wait ends at its
    // bound, sleeping meanwhile, and the record is not carried out.
    void aCorvantaThatDoesNotEndIsReportedAfterTheWait() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        QLocalServer listener;
        QVERIFY(listener.listen(cv::closeRequestServerName(fx.env().path("Corvanta.dat"))));
        QByteArray received;
        connect(&listener, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* s = listener.nextPendingConnection();
            connect(s, &QLocalSocket::readyRead, this, [&, s] { received += s->readAll(); });
        });
        setCloseWaitMs(2000);
        QElapsedTimer wall;
        wall.start();
        QVERIFY(!CloseProgramWindows());
        const qint64 waited = wall.elapsed();
        setCloseWaitMs(0); // back to the default
        QCOMPARE(received, QByteArray(cv::CloseRequestText));
        // The wait does not give up before its bound (a coarse timer may fire
        // a twentieth early).
        QVERIFY(waited >= 1900);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains("Corvanta did not close"));
    }
};

QTEST_MAIN(TestInstaller)
#include "test_installer.moc"
