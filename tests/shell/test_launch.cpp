// The update launch, the desktop's file associations and the update
// program's close request.
#include <QtTest>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include "common/ModCorvanta.h"
#include "shell/FileCommands.h"
#include "platform/CloseRequest.h"
#include "platform/DataFileLock.h"
#include "shell/CloseRequestListener.h"
#include "shell/Startup.h"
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

    // ---- one program per data file, and the close request

    void closeRequestReachesEveryRunningProgram() {
        QVERIFY(!sendCloseRequest(200)); // nobody listens yet
        shell::CloseRequestListener a;
        shell::CloseRequestListener b;
        QVERIFY(a.listen(closeRequestServerName(env->path("a.dat"))));
        QVERIFY(b.listen(closeRequestServerName(env->path("b.dat"))));
        // The sockets live in the user's own runtime folder, closed to others.
        const QString folder = env->runtimeDir() + "/corvanta";
        QCOMPARE(QFileInfo(a.serverName()).absolutePath(), folder);
        QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                     QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QSignalSpy spyA(&a, &shell::CloseRequestListener::closeRequested);
        QSignalSpy spyB(&b, &shell::CloseRequestListener::closeRequested);
        QTimer::singleShot(0, [] { sendCloseRequest(2000); });
        QTRY_COMPARE(spyA.count(), 1);
        QTRY_COMPARE(spyB.count(), 1);
    }

    // The listener reads one line a connection and then hangs up: once it
    // has, the line was all it would act on.
    void otherTextsAreIgnored_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown word") << QByteArray("OPEN\n");
        QTest::newRow("import without a file") << QByteArray("IMPORT \n");
        QTest::newRow("close in other letters") << QByteArray("close\n");
        QTest::newRow("close with more") << QByteArray("CLOSE now\n");
    }
    void otherTextsAreIgnored() {
        QFETCH(QByteArray, line);
        shell::CloseRequestListener listener;
        const QString name = closeRequestServerName(env->path("a.dat"));
        QVERIFY(listener.listen(name));
        QSignalSpy spy(&listener, &shell::CloseRequestListener::closeRequested);
        QSignalSpy imports(&listener, &shell::CloseRequestListener::importRequested);
        QLocalSocket socket;
        QSignalSpy hungUp(&socket, &QLocalSocket::disconnected);
        socket.connectToServer(name);
        QVERIFY(socket.waitForConnected(1000));
        socket.write(line);
        socket.flush();
        QVERIFY(hungUp.wait());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(imports.count(), 0);
    }

    void aStaleSocketIsReplaced() {
        // A socket file left by a run that ended without removing it.
        const QString name = closeRequestServerName(env->path("a.dat"));
        write(name, "");
        shell::CloseRequestListener listener;
        QVERIFY(listener.listen(name));
    }

    // A runtime folder that is a link (someone else's folder, say) is not
    // used: the program falls back to a private folder of its own.
    void aLinkedRuntimeFolderIsNotUsed() {
        const QString elsewhere = env->path("elsewhere");
        QDir().mkpath(elsewhere);
        QVERIFY(QFile::link(elsewhere, env->runtimeDir() + "/corvanta"));
        const QString folder = corvantaRuntimeFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY2(!folder.startsWith(env->runtimeDir()), qPrintable(folder));
        QVERIFY(!QFileInfo(folder).isSymLink());
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    // Another holder of the data file (a second claim in this process stands
    // for another program): an interactive start is told so in one box and
    // goes no further; a command-line backup reads beside it; a statement
    // file that cannot be read is refused in the second start, before
    // anything reaches the holder. (The hand-off itself, between two
    // processes: test_onefile.)
    void aHeldDataFileTurnsTheSecondStartAway_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box");
        QTest::newRow("interactive") << "" << int(DataFileClaimResult::Refused) << "is already open in Corvanta";
        QTest::newRow("data file argument") << "/x/Corvanta.dat" << int(DataFileClaimResult::Refused)
                                            << "is already open in Corvanta";
        QTest::newRow("backup") << "S" << int(DataFileClaimResult::Shared) << "";
        QTest::newRow("silent backup") << "S PATH=/x/b.dat" << int(DataFileClaimResult::Shared) << "";
        QTest::newRow("missing statement") << "gone.qif" << int(DataFileClaimResult::Refused)
                                           << "gone.qif cannot be read: it does not exist.";
        QTest::newRow("a folder named as a statement") << "\"folder.ofx\"" << int(DataFileClaimResult::Refused)
                                                       << "folder.ofx cannot be read: it is a folder.";
    }
    void aHeldDataFileTurnsTheSecondStartAway() {
        QFETCH(QString, commandLine);
        QFETCH(int, result);
        QFETCH(QString, box);
        const QString data = env->path("Corvanta.dat");
        write(data, "");
        QDir().mkpath(env->path("folder.ofx"));
        const QString before = QDir::currentPath();
        QDir::setCurrent(env->root());
        DataFileClaim holder;
        QCOMPARE(holder.claim(data), DataFileClaim::Result::Claimed);
        shell::CloseRequestListener running;
        QVERIFY(running.listen(closeRequestServerName(data)));
        QSignalSpy imports(&running, &shell::CloseRequestListener::importRequested);

        setCommandLine(commandLine);
        // The same file under another name is the same file.
        QCOMPARE(int(shell::ClaimDataFileForRun(env->root() + "/./Corvanta.dat")), result);
        setCommandLine(QString());
        QDir::setCurrent(before);
        shell::ReleaseDataFileClaim();
        QCOMPARE(script->count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QVERIFY2(script->last().text.contains(box), qPrintable(script->last().text));
            QCOMPARE(script->last().title, QStringLiteral("Corvanta Personal Finance"));
        }
        // A request sent now reaches the holder after anything the second
        // start sent it: once the holder has acted on this one, it has seen
        // all of that.
        QSignalSpy closes(&running, &shell::CloseRequestListener::closeRequested);
        QLocalSocket after;
        after.connectToServer(closeRequestServerName(data));
        QVERIFY(after.waitForConnected(1000));
        after.write(CloseRequestText);
        after.flush();
        QVERIFY(closes.wait());
        QCOMPARE(imports.count(), 0);
        // Once the holder lets go, the file can be claimed.
        holder.release();
        QCOMPARE(int(shell::ClaimDataFileForRun(data)), int(DataFileClaimResult::Claimed));
        shell::ReleaseDataFileClaim();
    }

    // The socket cannot be made (a folder has its name): the program goes
    // on, and says so once, not at every data file it opens.
    // The runtime folder is another user's (planted before the first start):
    // the program says once that the update program cannot ask it to close,
    // and its data file stays held all the same.
    void withoutARuntimeFolderTheLockStillHolds() {
        const QString planted = env->runtimeDir() + "/corvanta";
        QDir().mkpath(planted);
        if (::chown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
            QSKIP("Only root can give a folder to another user here.");
        const QString fallback = QDir::tempPath() + QStringLiteral("/corvanta-%1").arg(::geteuid());
        QDir().mkpath(fallback);
        QCOMPARE(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
        QVERIFY(corvantaRuntimeFolder().isEmpty());
        const QString data = env->path("Corvanta.dat");
        write(data, "");
        shell::startCloseRequestListener();
        QCOMPARE(int(shell::ClaimDataFileForRun(data)), int(DataFileClaimResult::Claimed));
        QCOMPARE(script->count(), 1);
        QVERIFY2(script->last().text.contains("cannot ask it to close"), qPrintable(script->last().text));
        DataFileClaim second;
        QCOMPARE(second.claim(data), DataFileClaim::Result::HeldElsewhere);
        shell::ReleaseDataFileClaim();
        shell::stopCloseRequestListener();
        QCOMPARE(second.claim(data), DataFileClaim::Result::Claimed);
    }

    void aFailedListenIsReportedOnce() {
        shell::startCloseRequestListener();
        for (const QString name : {"a.dat", "b.dat"}) {
            write(env->path(name), name);
            QVERIFY(QDir().mkpath(closeRequestServerName(env->path(name))));
        }
        QCOMPARE(int(shell::ClaimDataFileForRun(env->path("a.dat"))), int(DataFileClaimResult::Claimed));
        QCOMPARE(int(shell::ClaimDataFileForRun(env->path("b.dat"))), int(DataFileClaimResult::Claimed));
        shell::ReleaseDataFileClaim();
        shell::stopCloseRequestListener();
        QCOMPARE(script->count(), 1);
        QVERIFY2(script->last().text.contains("cannot ask it to close"), qPrintable(script->last().text));
    }
};

QTEST_MAIN(TestLaunch)
#include "test_launch.moc"
