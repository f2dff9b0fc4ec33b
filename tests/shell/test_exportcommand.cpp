// File > Export from the main window: the command reads the list on
// screen, the View ticks, the current account and the register's applied
// date range, and reports completion in the status window.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "panes/PaneInterfaces.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/Startup.h"
#include "support/DataFileFixture.h"
#include "support/ExportLedger.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"

using namespace cv;

// Drives the main window's File Export menu item through a real program start on a fresh data
// file, with scripted answers standing in for the user. One case triggers it on the accounts pane
// and expects a refusal; the other shows a register narrowed to a date range, exports it and reads
// the written QIF back. Message boxes and file requests are recorded by the script, while the
// status window's text is caught by the modal hook, so both must be in place before the start
// runs.
class TestExportCommand : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList statusTexts;

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        shell::setProgramEndHandler([] {});
        shell::setSplashWait([] {});
        // The settings go in ahead of the start below, which has to come up on the fixture's file
        // and without the tip dialog.
        cvtest::putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        cvtest::putSetting(QStringLiteral("DBPath"), fx->path());
        statusTexts.clear();
        // Stands in for the user at modal dialogs: the status text is copied first, then the
        // dialog is rejected so that the test doesn't wait on it.
        setModalHook([this](QDialog& d) {
            if (auto* s = qobject_cast<FrmStatus*>(&d)) statusTexts << s->txtMessage->toPlainText();
            d.reject();
        });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
    }
    void cleanup() {
        // The hook captures this object, so it goes first; the window is torn down while the
        // script and data file still exist.
        setModalHook({});
        cvtest::tearDownMainWindow();
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void accountsPaneHasNothingToExport() {
        FrmMain& main = FrmMain::instance();
        main.registers().AccountShow();
        // Drops whatever was recorded so far, so the count of 1 below belongs to the menu item
        // alone.
        script->clear();
        main.menuItem(QStringLiteral("mnuFileExport"))->trigger();
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().title, QStringLiteral("File Export"));
        QCOMPARE(script->last().text,
                 QStringLiteral("This option is only available for Account Transactions, Reports and Investments."));
        // The refusal has to come before a file name is asked for.
        QVERIFY(script->fileRequests.isEmpty());
    }

    void registerWithItsDateRange() {
        const auto ledger = cvtest::exportledger::build();
        FrmMain& main = FrmMain::instance();
        mod::CurrentAccountID = ledger.current;
        mod::CurrentAccountName = QStringLiteral("Current");
        main.registers().setRegisterPeriod({QDate(2024, 1, 15), QDate(2024, 1, 20), true});
        main.registers().TransactionShow();
        main.registers().RefreshDateSelected();
        QVERIFY(FrmMain::ListShown(main.ListForCode(ListCode::Register)));
        // The clause is month first even under the UK locale set in init: 15 January becomes
        // 01/15/2024.
        QVERIFY(main.registers().registerDateClause().contains(QLatin1String("Between #01/15/2024# AND #01/20/2024#")));

        const QString path = fx->env().root() + QStringLiteral("/current.qif");
        script->clear();
        script->answerFile(path);
        script->answer(vbYes);
        main.menuItem(QStringLiteral("mnuFileExport"))->trigger();
        QCOMPARE(script->fileRequests.size(), 1);
        QVERIFY(script->fileRequests.first().filter.endsWith(QLatin1String("QIF Money or Quicken (*.qif)|*.qif")));
        QCOMPARE(script->last().title, QStringLiteral("Export from Current To file"));
        QCOMPARE(statusTexts.size(), 1);
        QVERIFY(statusTexts.first().startsWith(QLatin1String("File Export Complete")));
        QVERIFY(statusTexts.first().endsWith(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A QIF record ends with a line holding only ^, so counting those counts the exported
        // transactions.
        const QByteArray qif = f.readAll();
        // 15 to 20 January only: the transfer, the split purchase and the refund.
        QCOMPARE(qif.count("^\n"), 3);
        // 20 January is the range's last day, so this also shows that the end date is included;
        // here the day comes first.
        QVERIFY(qif.contains("D20/01/2024\nT-37.5\n"));
        QVERIFY(!qif.contains("D31/01/2024"));
    }
};

QTEST_MAIN(TestExportCommand)
#include "test_exportcommand.moc"
