// The start and the close of the program while another program holds the
// settings folder's lock and never lets it go: each waits once, briefly,
// and says once that the settings could not be saved, instead of waiting
// at every value with a frozen window.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "datafile/TransferFile.h"
#include "platform/ui/ModalDialog.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/Startup.h"
#include "support/DataFileFixture.h"
#include "support/LockHolder.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::putSetting;

namespace {
// The box that says the settings could not be saved.
const QString kUnsaved = QStringLiteral("The settings could not be saved");
} // namespace

class TestSettingsHeld : public QObject {
    Q_OBJECT

    // Runs a start as the program does (the transfer file's settings written
    // back, the main window shown); its time in milliseconds.
    qint64 start() {
        bool windowOpen = false;
        QElapsedTimer clock;
        clock.start();
        const int code = Main(&windowOpen);
        const qint64 took = clock.elapsed();
        [&] {
            QCOMPARE(code, 0);
            QVERIFY(windowOpen && FrmMain::exists());
        }();
        return took;
    }

    // Closes the main window as the user does; its time in milliseconds.
    qint64 close() {
        QElapsedTimer clock;
        clock.start();
        FrmMain::instance().close();
        const qint64 took = clock.elapsed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        [] { QVERIFY(!FrmMain::exists()); }();
        return took;
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void startAndCloseWaitOnceAndTellOnce() {
        cvtest::DataFileFixture fx(true);
        cvtest::ScriptedMessages script;
        shell::setProgramEndHandler([] {});
        shell::setSplashWait([] {});
        setModalHook([](QDialog& d) { d.accept(); });
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("SkipBackup"), QStringLiteral("1"));
        putSetting(QStringLiteral("DBPath"), fx.path());
        for (const char* name : {"Grid", "Ledger", "Overdue", "NoDecimal", "Payment", "Calendar", "Closed", "AccountNo"})
            putSetting(QString::fromLatin1(name), QStringLiteral("1"));
        // The transfer file carries the settings: every start writes them back.
        WriteTransferFile();
        fx.close();

        const qint64 freeStart = start();
        const qint64 freeClose = close();
        QCOMPARE(script.countStartingWith(kUnsaved), 0);

        cvtest::LockHolder holder(fx.env().configHome() + QStringLiteral("/corvanta"));
        QVERIFY(holder.holding());
        const qint64 heldStart = start();
        // One short wait (2 s at most) on top of a start that may run slower
        // on a loaded machine; a wait for each write took tens of seconds.
        QVERIFY2(heldStart < 2 * freeStart + 6000, qPrintable(QStringLiteral("%1 ms, free %2 ms").arg(heldStart).arg(freeStart)));
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QVERIFY2(script.last().text.contains(QString::number(holder.pid())), qPrintable(script.last().text));
        const qint64 heldClose = close();
        QVERIFY2(heldClose < 2 * freeClose + 6000, qPrintable(QStringLiteral("%1 ms, free %2 ms").arg(heldClose).arg(freeClose)));
        QCOMPARE(script.countStartingWith(kUnsaved), 2);

        holder.letGo();
        setModalHook({});
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
    }
};

QTEST_MAIN(TestSettingsHeld)
#include "test_settingsheld.moc"
