// The tip of the day, the archive dialog, the status window, the splash and
// About box, and the password dialog's texts and modes.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "platform/db/Ado.h"
#include "shell/FrmArchive.h"
#include "shell/FrmPassword.h"
#include "shell/Startup.h"
#include "shell/FrmSplash.h"
#include "shell/FrmStatus.h"
#include "shell/FrmTips.h"
#include "shell/ShellServices.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

// The small dialogs are built directly and worked through their widgets, with the outcome read
// from the settings, the globals in mod, the tips list or the scripted messages. Each test gets
// its own temporary environment, a fixed locale and a fixed clock, on which the archive dates
// depend. Tips belong to the class FrmTips and not to one dialog, so init resets them. The
// password dialog is a single shared instance: a test sets its Tag, calls Activate to lay it out,
// and cancels it at the end so that nothing is carried over.
class TestSmallWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::TempEnv> env;
    std::unique_ptr<cvtest::ScriptedMessages> script;

    QString writeTips(const QByteArray& bytes) {
        const QString path = env->path("tips.txt");
        QFile f(path);
        // Opened without the Text flag, so the line ends reach the disk as given on every
        // platform. The file is closed when f goes out of scope, before a caller reads it, and a
        // second call replaces the first content.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void init() {
        env = std::make_unique<cvtest::TempEnv>();
        script = std::make_unique<cvtest::ScriptedMessages>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // The tips and the place reached in them outlive a dialog; without this a test would go on
        // where the last one stopped.
        FrmTips::resetTips();
    }
    void cleanup() {
        setFixedNow(QDateTime());
        clearTestLocale();
        script.reset();
        env.reset();
    }

    // ---- tips

    void tipsFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("CR LF") << QByteArray("One\r\nTwo\r\nThree\r\n") << QStringList{"One", "Two", "Three"};
        QTest::newRow("CR LF, last line open") << QByteArray("One\r\nTwo") << QStringList{"One", "Two"};
        // The empty line in the middle counts as a tip here, giving three, while the LF file of
        // the next row gives two. The line break at the end adds no empty tip in either.
        QTest::newRow("CR LF keeps an empty line") << QByteArray("One\r\n\r\nTwo\r\n") << QStringList{"One", "", "Two"};
        QTest::newRow("LF drops empty lines") << QByteArray("One\n\nTwo\n") << QStringList{"One", "Two"};
        QTest::newRow("CR alone") << QByteArray("One\rTwo\r") << QStringList{"One", "Two"};
        // The bytes E9 and 80 are é and € in Windows-1252 and do not form valid UTF-8 here. The
        // blank after \x80 also ends the escape in the source: without it the 5 would be read as a
        // further hex digit.
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 5\r\n") << QStringList{QString::fromUtf8("Café € 5")};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void tipsFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tips);
        FrmTips dlg;
        // Comes after the constructor, so whatever that did to the shared list is gone before
        // LoadTips reads the file.
        FrmTips::resetTips();
        const QString design = dlg.lblTipText->text();
        // Emptied so that the text checked below can come only from LoadTips.
        dlg.lblTipText->clear();
        // An empty file still counts as loaded, with no tips and an empty label; a missing one
        // returns false, as missingTipsFile shows.
        QVERIFY(dlg.LoadTips(writeTips(bytes)));
        QCOMPARE(FrmTips::Tips(), tips);
        QCOMPARE(dlg.lblTipText->text(), tips.isEmpty() ? QString() : tips.first());
        Q_UNUSED(design);
    }

    void nextTipWrapsAndSurvivesClosing() {
        const QString path = writeTips("One\r\nTwo\r\nThree\r\n");
        {
            FrmTips dlg;
            QVERIFY(dlg.LoadTips(path));
            QCOMPARE(dlg.lblTipText->text(), QStringLiteral("One"));
            dlg.cmdNextTipClick();
            QCOMPARE(dlg.lblTipText->text(), QStringLiteral("Two"));
        }
        {
            // Opened again: the tip after the one shown last.
            FrmTips dlg;
            // Loading the same file again must not start over: One and Two were shown by the first
            // dialog, so this one opens with Three, and the next step wraps round to One.
            QVERIFY(dlg.LoadTips(path));
            QCOMPARE(dlg.lblTipText->text(), QStringLiteral("Three"));
            dlg.cmdNextTipClick();
            QCOMPARE(dlg.lblTipText->text(), QStringLiteral("One"));
        }
    }

    void missingTipsFile() {
        FrmTips dlg; // the program's folder holds no tips.txt in the tests
        QCOMPARE(dlg.lblTipText->text(), QStringLiteral("That the ") + shell::ProgramFolder() +
                                             QStringLiteral("/tips.txt file was not found? "));
        QVERIFY(!dlg.LoadTips(env->path("none.txt")));
    }

    void showTipsBox() {
        FrmTips dlg;
        QVERIFY(dlg.chkLoadTipsAtStartup->isChecked()); // missing counts as on
        QVERIFY(shell::GetShowTips());
        // click acts as the user does and the setting is written at once, with no need to close
        // the dialog.
        dlg.chkLoadTipsAtStartup->click();
        QCOMPARE(setting("ShowTips"), QStringLiteral("0"));
        QVERIFY(!shell::GetShowTips());
        // A second dialog, made while the first still exists, has to take its tick from the stored
        // setting.
        FrmTips again;
        QVERIFY(!again.chkLoadTipsAtStartup->isChecked());
        QCOMPARE(again.windowTitle(), QStringLiteral("Corvanta Personal Finance - Tip of the Day"));
    }

    // ---- archive

    void archiveAccept_data() {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QDate>("date");
        // An invalid date tells archiveAccept to leave the field at its starting value, the fixed
        // today.
        QTest::newRow("today, unticked") << false << QDate();
        QTest::newRow("chosen date, ticked") << true << QDate(2025, 12, 31);
    }
    void archiveAccept() {
        QFETCH(bool, tick);
        QFETCH(QDate, date);
        FrmArchive dlg;
        QCOMPARE(dlg.txtDate->date(), QDate(2026, 3, 15));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Corvanta Personal Finance - Archive Transactions"));
        // Wide enough for the whole caption in the title bar's bold type.
        QFont bold = dlg.font();
        bold.setBold(true);
        // Shown before it is measured, since the layout settles the width only then.
        dlg.show();
        QVERIFY(dlg.width() > QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()));
        if (date.isValid()) dlg.txtDate->setDate(date);
        dlg.chkDelete->setChecked(tick);
        dlg.cmdAccept->click();
        QCOMPARE(mod::ArchiveDelete, tick);
        // The date is handed on as text in the short form of the US test locale, without leading
        // zeros: 15 March 2026 becomes 3/15/2026.
        QCOMPARE(mod::ArchiveDate, date.isValid() ? QStringLiteral("12/31/2025") : QStringLiteral("3/15/2026"));
    }

    void archiveClose() {
        FrmArchive dlg;
        // Both globals and the tick are set beforehand, so the check fails if Close merely leaves
        // them alone or takes over the box.
        mod::ArchiveDate = "1/1/2020";
        mod::ArchiveDelete = true;
        dlg.chkDelete->setChecked(true);
        dlg.cmdClose->click();
        QCOMPARE(mod::ArchiveDelete, false);
        QCOMPARE(mod::ArchiveDate, QString());
    }

    // ---- status, splash

    void statusWindow() {
        FrmStatus w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvanta Personal Finance"));
        QCOMPARE(w.Label8->text(), QStringLiteral("Status:"));
        QCOMPARE(w.cmdCancel->text(), QStringLiteral("&Close"));
    }

    void aboutShowsTheVersionLine() {
        FrmSplash about;
        about.show();
        // isVisible is true for a child only when its window is shown as well, so the checks below
        // need the window up.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Only the beginning and the closing bracket are fixed; what stands between them is left
        // open.
        QVERIFY(about.lblLine3->text().startsWith(QStringLiteral("Version 2.0.0 (")));
        QVERIFY(about.lblLine3->text().endsWith(QStringLiteral(")")));
        QVERIFY(about.FraSplash->isVisible());
        QVERIFY(about.cmdClose->isVisible());
        QCOMPARE(about.lblApplication->text(), QStringLiteral("CORVANTA PERSONAL FINANCE"));
        QCOMPARE(about.size(), QSize(420, 240));
    }

    // ---- password dialog

    void loginModeLayout_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("loginMsg");
        QTest::addColumn<bool>("deleteMsg");
        // An empty tag is the mode that sets a password: the dialog is taller (203 against 162)
        // and its Accept button lower (146 against 102), and the box that enables the login shows
        // in this mode alone.
        QTest::newRow("set") << "" << 203 << false << false;
        QTest::newRow("login") << "LOGIN" << 162 << true << false;
        QTest::newRow("delete") << "DELETE" << 162 << false << true;
    }
    void loginModeLayout() {
        QFETCH(QString, tag);
        QFETCH(int, height);
        QFETCH(bool, loginMsg);
        QFETCH(bool, deleteMsg);
        FrmPassword& dlg = FrmPassword::instance();
        dlg.Tag = tag;
        dlg.bstrPassword = tag.isEmpty() ? QString() : QStringLiteral("marker");
        dlg.Activate();
        QCOMPARE(dlg.height(), height);
        // isHidden tells a widget's own state even if its window is not on the screen, where
        // isVisible would be false for all of them.
        QCOMPARE(!dlg.lblLoginMsg->isHidden(), loginMsg);
        QCOMPARE(!dlg.lblDeleteMsg->isHidden(), deleteMsg);
        QCOMPARE(!dlg.Label1->isHidden(), tag.isEmpty());
        QCOMPARE(dlg.chkEnableLogin->isHidden(), !tag.isEmpty());
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.cmdAccept->y(), tag.isEmpty() ? 146 : 102);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Corvanta Personal Finance - Password"));
        // Closes the shared dialog so that its tag and password do not reach the next row.
        dlg.cmdCancelClick();
    }

    void showPasswordBoxRevealsTheText() {
        FrmPassword& dlg = FrmPassword::instance();
        dlg.Activate();
        dlg.txtPassword->setText("abc");
        dlg.chkShowPwd->setChecked(true);
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Normal);
        dlg.chkShowPwd->setChecked(false);
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
        dlg.cmdCancelClick();
    }

    void enableLoginWritesAtOnce() {
        FrmPassword& dlg = FrmPassword::instance();
        dlg.Activate();
        QVERIFY(!dlg.chkEnableLogin->isChecked());
        // Ticking the box stores the setting by itself, without Accept, which is why Cancel below
        // cannot take it back.
        dlg.chkEnableLogin->click();
        QCOMPARE(setting("Login"), QStringLiteral("1"));
        dlg.cmdCancelClick(); // Close: the setting stays written
        QCOMPARE(setting("Login"), QStringLiteral("1"));
        QVERIFY(GetLoginEnabled());
        FrmPassword& again = FrmPassword::instance();
        // Activate must show the stored "1" as a tick; the click after it then writes "0" instead
        // of removing the setting.
        again.Activate();
        QVERIFY(again.chkEnableLogin->isChecked());
        again.chkEnableLogin->click();
        QCOMPARE(setting("Login"), QStringLiteral("0"));
        again.cmdCancelClick();
    }

    void loginEnabledReadsTheNumber_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        // A marker for no setting at all, as distinct from an empty one: the test then writes
        // nothing, and the fresh environment of each row holds no earlier value.
        QTest::newRow("missing") << "<missing>" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        // Not only 1 switches the login on; a text without a number, such as "yes", counts as off.
        QTest::newRow("2") << "2" << true;
        QTest::newRow("text") << "yes" << false;
    }
    void loginEnabledReadsTheNumber() {
        QFETCH(QString, value);
        QFETCH(bool, on);
        if (value != QLatin1String("<missing>")) putSetting("Login", value);
        QCOMPARE(GetLoginEnabled(), on);
    }

    void closeEmptiesTagAndPassword() {
        FrmPassword& dlg = FrmPassword::instance();
        dlg.Tag = "DELETE";
        dlg.bstrPassword = "marker";
        // Set to true so that a Close which cleared it would be noticed. It is put back below
        // because the global outlives the test.
        mod::LoginAccepted = true;
        dlg.cmdCancel->click();
        QCOMPARE(mod::LoginAccepted, true); // Close does not touch it
        mod::LoginAccepted = false;
        // The closed dialog is destroyed by a deferred delete, which has to be delivered by hand
        // as no event loop runs here. From then on dlg refers to a destroyed object and must not
        // be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmPassword::exists());
        FrmPassword& fresh = FrmPassword::instance();
        QCOMPARE(fresh.Tag, QString());
        QCOMPARE(fresh.bstrPassword, QString());
        fresh.cmdCancelClick();
    }

    void passwordThatCannotBeStoredIsNotTakenAsSaved() {
        cvtest::DataFileFixture fx(false);
        // Stored before the trigger exists, so that the Accept below has an earlier password to
        // replace. The trigger stops updates only; an insert would get past it.
        QVERIFY(shell::StorePassword(QStringLiteral("Secret")));
        // RAISE(ABORT) fails the statement with the given text and undoes its changes, which
        // stands in for a file that cannot be written. The word "readonly" must come through to
        // the user's message.
        fx.connection().Execute(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON tblVerification "
                                               "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
        FrmPassword& dlg = FrmPassword::instance();
        dlg.Activate();
        dlg.txtPassword->setText(QStringLiteral("Other"));
        dlg.cmdAccept->click();
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script->last().style, 48);
        QVERIFY2(script->last().text.contains(QStringLiteral("not saved"))
                     && script->last().text.contains(QStringLiteral("readonly")),
                 qPrintable(script->last().text));
        // The dialog stays open with what was typed, and the old password still guards the file.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pending deletions have just been carried out, so a dialog that had begun to close would
        // be gone by now.
        QVERIFY(FrmPassword::exists());
        QCOMPARE(dlg.txtPassword->text(), QStringLiteral("Other"));
        QVERIFY(shell::PasswordMatches(QStringLiteral("Secret")));
        QVERIFY(!shell::PasswordMatches(QStringLiteral("Other")));

        // Once the file takes writes again, the same Accept stores it and closes.
        fx.connection().Execute(QStringLiteral("DROP TRIGGER keep"));
        dlg.cmdAccept->click();
        // Still the one message from the failed try: the second Accept reported nothing, and it
        // stored the text left in the field.
        QCOMPARE(script->count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmPassword::exists());
        QVERIFY(shell::PasswordMatches(QStringLiteral("Other")));
    }
};

// The moc include has to stay below the class, because the generated code needs its full
// definition.
QTEST_MAIN(TestSmallWindows)
#include "test_smallwindows.moc"
