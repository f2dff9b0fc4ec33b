// The update launch, the desktop's file associations and the update
// program's close request.
#include <QtTest>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include "common/ModCorvanta.h"
#include "shell/FileCommands.h"
#include "platform/CloseRequest.h"
#include "shell/CloseRequestListener.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

using namespace cv;

namespace {
QString read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}
void write(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}
} // namespace

class TestLaunch : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::TempEnv> env;
    std::unique_ptr<cvtest::ScriptedMessages> script;

private slots:
    void init() {
        env = std::make_unique<cvtest::TempEnv>();
        script = std::make_unique<cvtest::ScriptedMessages>();
    }
    void cleanup() {
        script.reset();
        env.reset();
    }

    // ---- updates

    void missingUpdateProgram() {
        QVERIFY(!QFileInfo::exists(UpdateProgramPath()));
        script->answer(vbYes);
        CheckForUpdates(false);
        QCOMPARE(script->count(), 2);
        QCOMPARE(script->boxes()[0].title, QStringLiteral("Check for Updates"));
        QCOMPARE(script->boxes()[0].style, 68);
        QVERIFY(script->boxes()[0].text.endsWith(QStringLiteral("\r\n\r\nDo you wish to continue?")));
        QCOMPARE(script->last().text, QStringLiteral("Tarnwick is missing. Please reinstall"));
        QCOMPARE(script->last().title, QStringLiteral("Update Warning"));
        QCOMPARE(script->last().style, 48);
    }

    void answeredNoStartsNothing() {
        script->answer(vbNo);
        CheckForUpdates(false);
        QCOMPARE(script->count(), 1);
    }

    void silentCheckAtStartStartsNothing() {
        CheckForUpdates(true);
        QCOMPARE(script->count(), 0);
    }

    void updateProgramLivesBesideTheProgram() {
        QCOMPARE(UpdateProgramPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/tarnwick"));
    }

    // ---- file associations

    void paths() {
        QVERIFY(DesktopEntryPath().startsWith(env->dataHome() + "/applications/"));
        QVERIFY(MimePackagePath().startsWith(env->dataHome() + "/mime/packages/"));
        QCOMPARE(MimeAppsListPath(), env->configHome() + "/mimeapps.list");
    }

    void registerAndUnregister() {
        RegisterFileType("QIF");
        QString entry = read(DesktopEntryPath());
        QVERIFY(entry.contains("MimeType=application/x-qif;"));
        QVERIFY(entry.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f"));
        QString xml = read(MimePackagePath());
        QVERIFY(xml.contains("type=\"application/x-qif\""));
        QVERIFY(xml.contains("pattern=\"*.qif\""));
        QVERIFY(!xml.contains("x-ofx"));
        QVERIFY(read(MimeAppsListPath()).contains("application/x-qif=corvanta-statements.desktop"));

        RegisterFileType("OFX");
        entry = read(DesktopEntryPath());
        QVERIFY(entry.contains("application/x-qif;application/x-ofx;application/vnd.intu.qfx;"));
        xml = read(MimePackagePath());
        QVERIFY(xml.contains("type=\"application/x-ofx\""));
        QVERIFY(xml.contains("type=\"application/vnd.intu.qfx\""));
        QVERIFY(xml.contains("pattern=\"*.QFX\""));

        UnregisterFileType("QIF");
        xml = read(MimePackagePath());
        QVERIFY(!xml.contains("x-qif"));
        QVERIFY(xml.contains("x-ofx"));
        QVERIFY(!read(MimeAppsListPath()).contains("application/x-qif="));

        UnregisterFileType("OFX");
        QVERIFY(!QFileInfo::exists(DesktopEntryPath()));
        QVERIFY(!QFileInfo::exists(MimePackagePath()));
        QVERIFY(!read(MimeAppsListPath()).contains("corvanta"));
    }

    void anotherProgramsClaimsStay() {
        write(MimeAppsListPath(), "[Default Applications]\ntext/plain=gedit.desktop\n"
                                  "application/x-ofx=gnucash.desktop\n");
        RegisterFileType("OFX");
        const QString list = read(MimeAppsListPath());
        QVERIFY(list.contains("application/x-ofx=gnucash.desktop"));  // not taken over
        QVERIFY(list.contains("application/vnd.intu.qfx=corvanta-statements.desktop"));
        UnregisterFileType("OFX");
        QCOMPARE(read(MimeAppsListPath()),
                 QStringLiteral("[Default Applications]\ntext/plain=gedit.desktop\napplication/x-ofx=gnucash.desktop\n"));
    }

    void unregisteringWhatIsNotOursTouchesNothing() {
        // A desktop entry of the same name that Corvanta did not write.
        write(DesktopEntryPath(), "[Desktop Entry]\nName=Someone else\nMimeType=application/x-qif;\n");
        write(MimePackagePath(), "<mime-info/>\n");
        UnregisterFileType("QIF");
        QCOMPARE(read(DesktopEntryPath()), QStringLiteral("[Desktop Entry]\nName=Someone else\nMimeType=application/x-qif;\n"));
        QCOMPARE(read(MimePackagePath()), QStringLiteral("<mime-info/>\n"));
    }

    // ---- close request

    void closeRequestReachesTheListener() {
        QVERIFY(!sendCloseRequest(200)); // nobody listens yet
        shell::CloseRequestListener listener;
        QVERIFY(listener.listen());
        QSignalSpy spy(&listener, &shell::CloseRequestListener::closeRequested);
        QVERIFY(closeRequestServerName().contains(QString::number(::getuid())));
        QTimer::singleShot(0, [] { sendCloseRequest(2000); });
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.count(), 1);
    }

    void otherTextsAreIgnored() {
        shell::CloseRequestListener listener;
        QVERIFY(listener.listen());
        QSignalSpy spy(&listener, &shell::CloseRequestListener::closeRequested);
        QLocalSocket socket;
        socket.connectToServer(closeRequestServerName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write("OPEN\n");
        socket.flush();
        QVERIFY(!spy.wait(500));
    }

    void aStaleSocketIsReplaced() {
        {
            // A socket file left by a run that ended without removing it.
            QLocalServer stale;
            stale.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(stale.listen(closeRequestServerName()));
            stale.close(); // closes and removes: recreate the file by hand below
        }
        const QString file = QDir::tempPath() + QLatin1Char('/') + closeRequestServerName();
        write(file, "");
        shell::CloseRequestListener listener;
        QVERIFY(listener.listen());
    }
};

QTEST_MAIN(TestLaunch)
#include "test_launch.moc"
