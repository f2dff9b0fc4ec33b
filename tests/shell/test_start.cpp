// The interactive start: splash, login, main window, tip of the day, and
// the switching road of New, Archive and Save As.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "shell/CloseRequestListener.h"
#include "shell/FrmMain.h"
#include "shell/FrmPassword.h"
#include "shell/FrmSplash.h"
#include "shell/FrmTips.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "transfer/ui/FrmImport.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

class TestStart : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::TempEnv> env;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList dialogs;
    QStringList splashState;

private slots:
    void init() {
        env = std::make_unique<cvtest::TempEnv>();
        script = std::make_unique<cvtest::ScriptedMessages>();
        dialogs.clear();
        splashState.clear();
        shell::setProgramEndHandler([] {});
        mod::DataFolder = env->root() + "/";
        mod::DataFileName = "Corvanta.dat";
        mod::SwitchingDataFile = false;
        mod::LoginAccepted = false;
        FrmTips::resetTips();
        shell::setSplashWait([this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* s = qobject_cast<FrmSplash*>(w);
                if (s && s->isVisible())
                    splashState << QStringLiteral("frame %1 close %2")
                                       .arg(s->FraSplash->isVisible())
                                       .arg(s->cmdClose->isVisible());
            }
        });
        setModalHook([this](QDialog& d) {
            dialogs << d.objectName();
            d.reject();
        });
    }
    void cleanup() {
        setModalHook({});
        shell::setSplashWait(nullptr);
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        script.reset();
        env.reset();
    }

    void fullRoadWithoutLoginOrTips() {
        putSetting("ShowTips", "0");
        QVERIFY(shell::RunStartApplication());
        QCOMPARE(splashState, QStringList{"frame 0 close 0"}); // only the picture and the name
        QVERIFY(FrmMain::exists());
        FrmMain& m = FrmMain::instance();
        QVERIFY(m.isVisible());
        QCOMPARE(m.windowTitle(), "Corvanta Personal Finance - " + env->root() + "/Corvanta.dat");
        QVERIFY(dialogs.isEmpty());
        QVERIFY(!mod::LoginAccepted);
        // The splash is gone.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!(qobject_cast<FrmSplash*>(w) && w->isVisible()));
    }

    // The update program's close request while the program starts: during
    // the splash the start ends before the window; while the window loads it
    // is unloaded once loaded, never shown.
    void aCloseRequestDuringTheSplashEndsTheStart() {
        putSetting("ShowTips", "0");
        shell::setSplashWait([] { shell::CloseMainWindowOnRequest(); });
        QVERIFY(!shell::RunStartApplication());
        QVERIFY(!FrmMain::exists());
        QVERIFY(!shell::takePendingCloseRequest()); // taken by the start
    }

    void aCloseRequestWhileTheWindowLoadsEndsTheStart() {
        putSetting("ShowTips", "0");
        // Fires at the first turn of the event loop after the splash: in the load.
        bool loading = false;
        shell::setSplashWait([&loading] {
            QTimer::singleShot(0, [&loading] {
                loading = FrmMain::exists();
                shell::CloseMainWindowOnRequest();
            });
        });
        QVERIFY(!shell::RunStartApplication());
        QVERIFY(loading);
        QVERIFY(!FrmMain::exists());
        QVERIFY(!shell::takePendingCloseRequest());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The wait yields to the event loop: without a login the main window
    // loads (unshown) while the splash shows, and is shown when the wait
    // ends; with the login on, nothing loads before the password is asked.
    void theMainWindowLoadsDuringTheSplashWithoutALogin() {
        putSetting("ShowTips", "0");
        for (const bool login : {false, true}) {
            putSetting("Login", login ? "1" : "0");
            QStringList seen;
            shell::setSplashWait([&seen] {
                QCoreApplication::processEvents();
                bool splashShown = false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    splashShown = splashShown || (qobject_cast<FrmSplash*>(w) && w->isVisible());
                seen << QStringLiteral("splash %1 main %2 shown %3")
                            .arg(splashShown)
                            .arg(FrmMain::exists())
                            .arg(FrmMain::exists() && FrmMain::instance().isVisible());
            });
            QVERIFY(shell::RunStartApplication());
            QCOMPARE(seen, QStringList{login ? "splash 1 main 0 shown 0" : "splash 1 main 1 shown 0"});
            QVERIFY(FrmMain::instance().isVisible());
            QCOMPARE(dialogs, login ? QStringList{"FrmPassword"} : QStringList());
            cvtest::tearDownMainWindow();
            dialogs.clear();
        }
    }

    void tipOfTheDayWhenShowTipsIsMissing() {
        QVERIFY(shell::RunStartApplication());
        QCOMPARE(dialogs, QStringList{"FrmTips"});
    }

    // With a password stored in the data file the login is asked whatever
    // the Login setting (in the user's own, editable settings file) says; a
    // wrong password ends the start without the main window.
    void aStoredPasswordIsAlwaysAsked_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("started");
        for (const char* login : {"1", "0", "<missing>"}) {
            QTest::addRow("Login %s, right password", login) << login << "s3cret" << true;
            QTest::addRow("Login %s, wrong password", login) << login << "guess" << false;
        }
    }
    void aStoredPasswordIsAlwaysAsked() {
        QFETCH(QString, login);
        QFETCH(QString, typed);
        QFETCH(bool, started);
        cvtest::DataFileFixture data(true); // with an account: the window opens without a question
        QVERIFY(DataObject().SetPassword("s3cret"));
        putSetting("ShowTips", "0");
        if (login != "<missing>") putSetting("Login", login);
        int asked = 0;
        setModalHook([&](QDialog& d) {
            dialogs << d.objectName();
            auto* password = qobject_cast<FrmPassword*>(&d);
            if (!password) return d.reject();
            ++asked;
            QCOMPARE(password->Tag, QStringLiteral("LOGIN"));
            password->txtPassword->setText(typed);
            password->cmdAcceptClick();
            // Refused: the dialog stays open until the user closes it.
            if (password->isVisible()) password->cmdCancelClick();
        });
        QCOMPARE(shell::RunStartApplication(), started);
        QCOMPARE(asked, 1);
        QCOMPARE(FrmMain::exists(), started);
        QCOMPARE(script->count(), started ? 0 : 1);
        if (!started) QCOMPARE(script->last().text, QStringLiteral("Incorrect password entered"));
        cvtest::tearDownMainWindow();
    }

    // A statement handed over by a second start while the password window is
    // up is kept, and opened in the import window once the main window is up
    // and the start is done; a start that ends at the password drops it.
    // Before the start and after a failed one, hand-offs are refused (the
    // second start then says so).
    void aStatementHandedOverAtThePasswordWindowWaitsForTheLogin_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("started");
        QTest::newRow("right password") << "s3cret" << true;
        QTest::newRow("wrong password") << "guess" << false;
    }
    void aStatementHandedOverAtThePasswordWindowWaitsForTheLogin() {
        QFETCH(QString, typed);
        QFETCH(bool, started);
        cvtest::DataFileFixture data(true);
        QVERIFY(DataObject().SetPassword("s3cret"));
        putSetting("ShowTips", "0");
        const QString statement = env->path("B/stmt.qif");
        QVERIFY(!shell::takeHandedStatement(statement));
        QStringList imported;
        bool takenAtLogin = false;
        QString handed = statement;
        setModalHook([&](QDialog& d) {
            dialogs << d.objectName();
            if (auto* import = qobject_cast<FrmImport*>(&d)) {
                imported << import->mImportFile;
                return d.reject();
            }
            auto* password = qobject_cast<FrmPassword*>(&d);
            if (!password) return d.reject();
            takenAtLogin = shell::takeHandedStatement(handed);
            password->txtPassword->setText(typed);
            password->cmdAcceptClick();
            if (password->isVisible()) password->cmdCancelClick();
        });
        QCOMPARE(shell::RunStartApplication(), started);
        QVERIFY(takenAtLogin);
        QVERIFY(imported.isEmpty()); // nothing opens inside the start itself
        if (started) {
            QTRY_COMPARE(imported, QStringList{statement});
            // Later hand-offs are taken at once, relative or foreign names never.
            QVERIFY(!shell::takeHandedStatement("stmt.qif"));
            QVERIFY(!shell::takeHandedStatement(env->path("notes.txt")));
            QVERIFY(shell::takeHandedStatement(env->path("card.qfx")));
            QTRY_COMPARE(imported, (QStringList{statement, env->path("card.qfx")}));
        } else {
            QVERIFY(!shell::takeHandedStatement(statement));
            // The dropped statement never comes back: the next start that is
            // let in opens only what was handed to it.
            typed = QStringLiteral("s3cret");
            handed = env->path("B/later.qif");
            QVERIFY(shell::RunStartApplication());
            QTRY_COMPARE(imported, QStringList{handed});
        }
        cvtest::tearDownMainWindow();
        shell::refuseHandedStatements();
    }

    // No password stored: the setting alone decides whether the dialog
    // shows (to set one), as it always has.
    void withoutAStoredPasswordTheSettingDecides() {
        cvtest::DataFileFixture data(false);
        putSetting("ShowTips", "0");
        putSetting("Login", "0");
        QVERIFY(shell::RunStartApplication());
        QVERIFY(dialogs.isEmpty());
    }

    void switchingRoadOnlyRefreshes() {
        putSetting("ShowTips", "1");
        putSetting("Login", "1");
        QVERIFY(shell::RunStartApplication());
        dialogs.clear();
        splashState.clear();
        mod::DataFileName = "Other.dat";
        mod::SwitchingDataFile = true;
        QVERIFY(shell::RunStartApplication());
        QVERIFY(splashState.isEmpty());
        QVERIFY(dialogs.isEmpty()); // no login, no tip
        QVERIFY(!mod::SwitchingDataFile);
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + env->root() + "/Other.dat");
    }
};

QTEST_MAIN(TestStart)
#include "test_start.moc"
