// The commands that unload the main window from inside one of its own
// menus (File > Open, Tools > Restore Files, File > Exit), chosen with the
// keyboard as a user does, on real data files; then the next command in
// the window that follows. The tests run under AddressSanitizer: a window
// or menu deleted while its handler is still running fails them.
#include <QtTest>

#include <QMenuBar>

#include "common/ModCorvanta.h"
#include "controls/ucRibbon.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmSchedule.h"
#include "invest/FrmInvest.h"
#include "invest/FrmInvestTrans.h"
#include "panes/PaneInterfaces.h"
#include "platform/Clock.h"
#include "platform/LeadingNumber.h"
#include "platform/ui/ListView.h"
#include "refdata/FrmAccounts.h"
#include "refdata/FrmCategory.h"
#include "refdata/NameEditors.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/FrmMain.h"
#include "shell/FrmPassword.h"
#include "shell/ProgramEnd.h"
#include "shell/Composition.h"
#include "shell/ShellStart.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "MainWindowParts.h"

using namespace cv;
using cvtest::putSetting;
using cvtest::setting;

class TestRestarts : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    int programEnds = 0;

    QString other() const { return fx->folder() + QStringLiteral("Other.dat"); }

    // The shown main window, active, as the user has it after a start.
    FrmMain& window() {
        FrmMain& m = FrmMain::instance();
        m.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&m)); }();
        return m;
    }

    // Opens a menu of the menu bar and chooses the item with the keyboard:
    // the item's handler runs inside the menu's key handling, which goes on
    // with the menu once the handler returns. The menu and its window must
    // still be there then (Qt's own code is not instrumented: a deletion
    // there corrupts the heap unseen, so it is checked here).
    void choose(const QString& menuName, const QString& itemName) {
        FrmMain& m = window();
        QMenu* menu = m.menu(menuName);
        QAction* item = m.menuItem(itemName);
        QVERIFY(menu && item);
        bool handled = false, menuAfterHandler = false;
        // Connected after the window's own handler, so it runs right after it.
        QPointer<QMenu> alive = menu;
        const auto probe = connect(item, &QAction::triggered, this, [&] {
            handled = true;
            menuAfterHandler = !alive.isNull();
        });
        m.menuBar()->setActiveAction(menu->menuAction());
        QTRY_VERIFY(menu->isVisible());
        menu->setActiveAction(item);
        // Through the menu's own window, as the windowing system delivers it.
        QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        // A menu deleted by the handler takes its item with it: the probe never runs.
        QVERIFY2(handled && menuAfterHandler, qPrintable(itemName + " deleted its menu inside its handler"));
        if (alive) disconnect(probe);
    }

    // A click of the mouse on a ribbon button (its key is its place from 0).
    void clickRibbon(int key) {
        FrmMain& m = window();
        ucRibbon* r = cvtest::ui(m).QorRibbon1;
        const QPoint at = r->pixelRect(RibbonEl::ButMouse, key + 1).center();
        QPointer<ucRibbon> alive = r;
        bool ribbonAfterHandler = false;
        const auto probe = connect(r, &ucRibbon::ButtonClick, this, [&] { ribbonAfterHandler = !alive.isNull(); });
        QTest::mouseMove(m.windowHandle(), r->mapTo(&m, at));
        QTest::mousePress(m.windowHandle(), Qt::LeftButton, Qt::NoModifier, r->mapTo(&m, at));
        QTest::mouseRelease(m.windowHandle(), Qt::LeftButton, Qt::NoModifier, r->mapTo(&m, at));
        QVERIFY(ribbonAfterHandler);
        if (alive) disconnect(probe);
    }

    // The window that was unloaded is deleted once the handler that
    // unloaded it has returned.
    void waitForTheOldWindow(const QPointer<FrmMain>& old) {
        QTRY_VERIFY(old.isNull());
        QVERIFY(FrmMain::exists());
        QVERIFY(FrmMain::instance().isVisible());
        // The old window's going leaves the new register linked to the transaction dialog.
        QVERIFY(entryRegisterLink().refreshRegister);
    }

    // File > Open of the other data file: the program goes on with it in a new window.
    void openOther() {
        QPointer<FrmMain> old = &FrmMain::instance();
        script->answerFile(other());
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileOpen"));
        if (QTest::currentTestFailed()) return;
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(setting(QStringLiteral("DBPath")), other());
        QCOMPARE(mod::DataFolder + mod::DataFileName, other());
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + other());
    }

    // Tools > Backup Files into the folder: answered Yes, then the file.
    void backupTo(const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        script->answer(vbYes);
        script->answerFile(folder + QStringLiteral("/Corvanta.dat"));
        choose(QStringLiteral("mnuTools"), QStringLiteral("mnuFileBackup"));
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(QFileInfo::exists(folder + QStringLiteral("/Corvanta.dat")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Corvanta.tfr")));
    }

    // The description box and the Save button of an edit window reached
    // from a list's row; nullptr for another window.
    static std::pair<QPlainTextEdit*, QPushButton*> descriptionAndSave(QDialog& d) {
        if (auto* f = qobject_cast<FrmInvest*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmInvestTrans*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmAccountTrans*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmNameEditor*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmCategory*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmSchedule*>(&d)) return {f->txtDescription, f->cmdAccept};
        if (auto* f = qobject_cast<FrmAccounts*>(&d)) return {f->txtDescription, f->cmdAccept};
        return {nullptr, nullptr};
    }

    // The restart of each road, after which the program goes on with the data file.
    void restartBy(const QString& road) {
        QPointer<FrmMain> old = &FrmMain::instance();
        if (road == QLatin1String("open")) {
            script->answerFile(fx->path());
            choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileOpen"));
        } else {
            const QString copies = fx->folder() + QStringLiteral("copies");
            backupTo(copies);
            if (QTest::currentTestFailed()) return;
            script->answer(vbYes);
            script->answerFile(copies + QStringLiteral("/Corvanta.dat"));
            choose(QStringLiteral("mnuTools"), QStringLiteral("mnuFileRestore"));
        }
        if (QTest::currentTestFailed()) return;
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        // A second data file with the same rows (and so the same password).
        QVERIFY(QFile::copy(fx->path(), other()));
        script = std::make_unique<cvtest::ScriptedMessages>();
        programEnds = 0;
        shell::setProgramEndHandler([this] { ++programEnds; });
        shell::setSplashWait([] {});
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("DBPath"), fx->path());
        mod::SwitchingDataFile = false;
        mod::LoginAccepted = false;
        mod::CurrentAccountID = 0;
        // The status window and any other dialog close at once.
        setModalHook([](QDialog& d) { d.accept(); });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
    }
    void cleanup() {
        cvtest::tearDownMainWindow();
        setModalHook({});
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    void openThenBackup() {
        openOther();
        if (QTest::currentTestFailed()) return;
        backupTo(fx->folder() + QStringLiteral("copies"));
        QCOMPARE(programEnds, 0);
    }

    void openThenFind() {
        openOther();
        if (QTest::currentTestFailed()) return;
        script->clear();
        choose(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditFind"));
        // The accounts pane is in view: Find asks for the register.
        QTRY_COMPARE(script->count(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Find Records"));
    }

    void openThenRibbonThenOpenAgain() {
        openOther();
        if (QTest::currentTestFailed()) return;
        FrmMain& m = FrmMain::instance();
        m.SetStatusBar(QString());
        clickRibbon(3);   // Accounts
        QCOMPARE(m.StatusBarText(), QStringLiteral("Accounts"));
        QVERIFY(FrmMain::ListShown(m.accountsList()));
        // And back to the first file through the same road.
        QPointer<FrmMain> old = &m;
        script->answerFile(fx->path());
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileOpen"));
        waitForTheOldWindow(old);
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
    }

    void restoreThenOpen() {
        const QString copies = fx->folder() + QStringLiteral("copies");
        backupTo(copies);
        if (QTest::currentTestFailed()) return;
        QPointer<FrmMain> old = &FrmMain::instance();
        script->answer(vbYes);
        script->answerFile(copies + QStringLiteral("/Corvanta.dat"));
        choose(QStringLiteral("mnuTools"), QStringLiteral("mnuFileRestore"));
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QVERIFY(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")) > 0);
        openOther();
        QCOMPARE(programEnds, 0);
    }

    // After a restart (File > Open of the same data file, a restore) every
    // edit window reached from a list's selected row opens on that row, and
    // a Save there rewrites that row and adds none. The old window goes
    // after the new one has come: what it registered for its panes must
    // not take the new panes' registrations with it.
    void anEditAfterARestartChangesTheChosenRow_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("editWindow");
        for (const char* road : {"open", "restore"})
            for (const char* edit : {"investment", "investment transaction", "register transaction", "payee",
                                       "category", "schedule", "account"})
                QTest::addRow("%s, %s", road, edit) << road << edit;
    }
    void anEditAfterARestartChangesTheChosenRow() {
        QFETCH(QString, road);
        QFETCH(QString, editWindow);
        struct Road {
            const char* table;
            const char* key;
            int id;               // 0: the Sell added below
            ListCode list;
            std::function<void(FrmMain&)> show, edit;
        };
        const QMap<QString, Road> roads{
            {"investment", {"tblPayees", "PayeeID", 13, ListCode::Investments,
                            [](FrmMain& m) { m.invest().InvestmentShow(); m.invest().selectTab(1); },
                            [](FrmMain& m) { m.invest().InvestEdit(); }}},
            {"investment transaction", {"tblTransactions", "TransactionID", 0, ListCode::InvestTrans,
                                        [](FrmMain& m) { m.invest().InvestmentShow(); m.invest().selectTab(2); },
                                        [](FrmMain& m) { m.invest().InvestTransEdit(); }}},
            {"register transaction", {"tblTransactions", "TransactionID", 3, ListCode::Register,
                                      [](FrmMain& m) { mod::CurrentAccountID = 1; m.registers().TransactionShow(); },
                                      [](FrmMain& m) { m.registers().TransactionEdit(false); }}},
            {"payee", {"tblPayees", "PayeeID", 4, ListCode::Payees, [](FrmMain& m) { m.payees().PayeeShow(); },
                       [](FrmMain& m) { m.payees().PayeeEdit(); }}},
            {"category", {"tblCategory", "CategoryID", 16, ListCode::Categories,
                          [](FrmMain& m) { m.payees().CategoryShow(); },
                          [](FrmMain& m) { m.payees().CategoryEdit(); }}},
            {"schedule", {"tblSchedule", "ScheduleID", 2, ListCode::Schedule,
                          [](FrmMain& m) { m.schedule().ScheduleShow(); },
                          [](FrmMain& m) { m.schedule().ScheduleEdit(); }}},
            {"account", {"tblAccounts", "AccountID", 1, ListCode::Accounts,
                         [](FrmMain& m) { m.registers().AccountShow(); },
                         [](FrmMain& m) { m.registers().AccountEdit(); }}},
        };
        const Road r = roads.value(editWindow);
        const QString table = QString::fromLatin1(r.table), key = QString::fromLatin1(r.key);
        // A Sell of 4 shares beside the sample's Buy of 100, and a
        // description of its own on each row an edit opens on.
        db::Connection& c = DataConnection();
        c.Execute(QStringLiteral(
            "INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
            "Amount, Description, [Date], BankChk, BankRec, BankSch, [Action], Dividend, Shares, [Price], Commission) "
            "VALUES (1, 0, 0, 0, 13, 0, 12.64, '', #%1#, 0, 0, 0, 2, 0, 4, 3.16, 0)")
                      .arg(today().toString(QStringLiteral("MM/dd/yyyy"))));
        const int id = r.id != 0 ? r.id : int(fx->number(QStringLiteral("SELECT Max(TransactionID) FROM tblTransactions")));
        for (const char* t : {"tblPayees|PayeeID", "tblCategory|CategoryID", "tblSchedule|ScheduleID",
                              "tblAccounts|AccountID", "tblTransactions|TransactionID"}) {
            const QStringList tk = QString::fromLatin1(t).split(QLatin1Char('|'));
            c.Execute(QStringLiteral("UPDATE %1 SET Description = 'row ' & %2").arg(tk[0], tk[1]));
        }
        // The row's column, by its name.
        const auto rowSql = [&](const char* column) {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(QLatin1String(column), table, key).arg(id);
        };
        const QString before = fx->text(rowSql("Description"));
        QCOMPARE(before, QStringLiteral("row %1").arg(id));
        const double rows = fx->number(QStringLiteral("SELECT Count(*) FROM %1").arg(table));

        restartBy(road);
        if (QTest::currentTestFailed()) return;
        FrmMain& m = window();
        r.show(m);
        ListView* list = r.list == ListCode::Investments || r.list == ListCode::InvestTrans
                             ? m.invest().paneList(r.list)
                             : m.registers().paneList(r.list);
        QVERIFY(list && list->count() > 0);
        ListItem* chosen = nullptr;
        for (int i = 1; i <= list->count(); ++i)
            if (leadingWholeNumber(list->item(i)->key()) == id) chosen = list->item(i);
        QVERIFY2(chosen, qPrintable(QStringLiteral("row %1 is not listed").arg(id)));
        list->clearSelection();
        list->setSelectedItem(chosen);

        QString shown = QStringLiteral("(no edit window)");
        script->clear();
        setModalHook([&](QDialog& d) {
            const auto [description, save] = descriptionAndSave(d);
            if (!description || !d.isVisible()) return d.accept();
            shown = description->toPlainText();
            description->setPlainText(QStringLiteral("edited"));
            save->click();
            if (d.isVisible()) d.accept();
        });
        r.edit(m);
        setModalHook([](QDialog& d) { d.accept(); });
        QVERIFY2(script->count() == 0, qPrintable(script->last().title + ": " + script->last().text));
        QCOMPARE(shown, before);
        QCOMPARE(fx->number(QStringLiteral("SELECT Count(*) FROM %1").arg(table)), rows);
        QCOMPARE(fx->text(rowSql("Description")), QStringLiteral("edited"));
        if (editWindow == QLatin1String("investment transaction")) {
            // The Sell is still the one Sell, of its 4 shares.
            QCOMPARE(fx->number(rowSql("Shares")), 4.0);
            QCOMPARE(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE [Action] = 2")), 1.0);
        }
    }

    void exitEndsTheProgramOnce() {
        QPointer<FrmMain> old = &FrmMain::instance();
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileExit"));
        QCOMPARE(programEnds, 1);
        QVERIFY(!FrmMain::exists());
        QTRY_VERIFY(old.isNull());
        // The unload wrote the transfer file and closed the data file.
        QVERIFY(QFileInfo::exists(fx->folder() + QStringLiteral("Corvanta.tfr")));
    }

    // With a password stored, the restart of Open, Restore and Validate asks
    // for it while the event loop runs and no main window is left: the
    // right password brings the new main window up and the program goes on;
    // a login closed without it ends the program, as at a first start.
    // Run inside the application's own event loop, as the program is.
    void aRestartWithALoginKeepsTheProgram_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Open, right password") << "mnuFile" << "mnuFileOpen" << "s3cret" << true;
        QTest::newRow("Restore, right password") << "mnuTools" << "mnuFileRestore" << "s3cret" << true;
        QTest::newRow("Validate, right password") << "mnuTools" << "mnuFileValidate" << "s3cret" << true;
        QTest::newRow("Open, wrong password, closed") << "mnuFile" << "mnuFileOpen" << "guess" << false;
    }
    void aRestartWithALoginKeepsTheProgram() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(bool, goesOn);
        QVERIFY(DataObject().SetPassword(QStringLiteral("s3cret")));
        // The other file, and the backup, hold the same password.
        QVERIFY(QFile::remove(other()));
        QVERIFY(QFile::copy(fx->path(), other()));
        const QString copies = fx->folder() + QStringLiteral("copies");
        if (item == QLatin1String("mnuFileRestore")) {
            backupTo(copies);
            if (QTest::currentTestFailed()) return;
        }
        script->clear();
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        int logins = 0;
        setModalHook([&](QDialog& d) {
            auto* password = qobject_cast<FrmPassword*>(&d);
            if (!password) return d.accept();
            ++logins;
            password->txtPassword->setText(typed);
            password->cmdAcceptClick();
            if (password->isVisible()) password->cmdCancelClick();
        });
        if (item == QLatin1String("mnuFileOpen")) script->answerFile(other());
        if (item == QLatin1String("mnuFileRestore")) {
            script->answer(vbYes);
            script->answerFile(copies + QStringLiteral("/Corvanta.dat"));
        }
        if (item == QLatin1String("mnuFileValidate")) script->answer(vbYes);
        QPointer<FrmMain> old = &FrmMain::instance();
        bool probed = false, upAtProbe = false;
        // The timers refer to this frame: they go with it (where the program
        // ends, the probe never runs here and must not run in a later test).
        QObject frame;
        QTimer::singleShot(0, &frame, [&] {
            FrmMain::instance().menuItem(item)->trigger();
            // Posted once the command (and its restart) has returned: what
            // the restart left for the event loop, such as the toolkit's
            // own end of the program, comes before it.
            QTimer::singleShot(0, &frame, [&] {
                probed = true;
                upAtProbe = FrmMain::exists() && FrmMain::instance().isVisible();
                QCoreApplication::exit(42);
            });
        });
        const int code = QCoreApplication::exec();
        QCOMPARE(logins, 1);
        QVERIFY(old.isNull() || old != (FrmMain::exists() ? &FrmMain::instance() : nullptr));
        if (goesOn) {
            QCOMPARE(code, 42);
            QVERIFY(probed && upAtProbe);
            QCOMPARE(programEnds, 0);
            QCOMPARE(FrmMain::instance().windowTitle(),
                     "Corvanta Personal Finance - " + (item == QLatin1String("mnuFileOpen") ? other() : fx->path()));
        } else {
            // The restart ends the program itself, with no window left.
            QCOMPARE(code, 0);
            QVERIFY(!probed);
            QVERIFY(!FrmMain::exists());
            QCOMPARE(script->last().text, QStringLiteral("Incorrect password entered"));
        }
        // The toolkit's rule is back for the next window.
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        Q_UNUSED(menu);
    }

    // Open of a file that is no data file: the user is told why, and the
    // program goes on with the data file it had.
    void aRestartOnAFileThatCannotBeOpenedComesBackOnTheDataFile() {
        QFile bad(other());
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        script->clear();
        QPointer<FrmMain> old = &FrmMain::instance();
        script->answerFile(other());
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileOpen"));
        if (QTest::currentTestFailed()) return;
        // The program comes back on the data file it had, which stays the
        // stored one: the next start does not meet the bad file.
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        // The user was told why, as at a first start on that file.
        bool told = false;
        for (const auto& b : script->boxes())
            told = told || (b.kind == QLatin1String("msgbox") && b.text.contains(QStringLiteral("Other.tfr")));
        QVERIFY(told);
    }

    // A setting changed in the session is not undone by a switch of data
    // file: the restart writes the transfer file of the file it leaves, so
    // the next start of that file copies the new values back, not the ones
    // of its last exit.
    void aSwitchOfDataFileKeepsTheSessionsSettings() {
        // The last exit left the login on, and a password, in the transfer file.
        QVERIFY(DataObject().SetPassword(QStringLiteral("s3cret")));
        putSetting(QStringLiteral("Login"), QStringLiteral("1"));
        WriteTransferFile();
        // In this session the user cleared both (Tools > Account Password).
        QVERIFY(DataObject().SetPassword(QString()));
        putSetting(QStringLiteral("Login"), QStringLiteral("0"));
        int logins = 0;
        setModalHook([&](QDialog& d) {
            if (qobject_cast<FrmPassword*>(&d)) ++logins;
            d.accept();
        });
        openOther();
        if (QTest::currentTestFailed()) return;
        // And back to the first file.
        QPointer<FrmMain> old = &FrmMain::instance();
        script->answerFile(fx->path());
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileOpen"));
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(logins, 0);
        QCOMPARE(setting(QStringLiteral("Login")), QStringLiteral("0"));
    }

    // A restore over the open data file brings the backup's transfer file
    // along: the restart keeps it, and the backup's settings come back.
    void aRestoreKeepsTheBackupsTransferFile() {
        putSetting(QStringLiteral("NoDecimal"), QStringLiteral("3"));
        const QString copies = fx->folder() + QStringLiteral("copies");
        backupTo(copies);
        if (QTest::currentTestFailed()) return;
        putSetting(QStringLiteral("NoDecimal"), QStringLiteral("6"));
        QPointer<FrmMain> old = &FrmMain::instance();
        script->answer(vbYes);
        script->answerFile(copies + QStringLiteral("/Corvanta.dat"));
        choose(QStringLiteral("mnuTools"), QStringLiteral("mnuFileRestore"));
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(setting(QStringLiteral("NoDecimal")), QStringLiteral("3"));
    }

    // A backup made on another computer under a name a start does not read
    // beside its transfer copy (X.DAT with X.tfr, noext with noext.tfr):
    // Tools > Restore Files brings it in as X.dat (noext.dat) with its copy
    // as that file's transfer file, and the restart opens it, re-keyed, on
    // its own rows and with its own settings.
    void aRestoreFromAnotherComputerOpensOnItsRows_data() {
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<QString>("restoredName");
        QTest::newRow("upper-case .DAT") << "X.DAT" << "X.tfr" << "X.dat";
        QTest::newRow("no extension") << "noext" << "noext.tfr" << "noext.dat";
    }
    void aRestoreFromAnotherComputerOpensOnItsRows() {
        QFETCH(QString, backupName);
        QFETCH(QString, copyName);
        QFETCH(QString, restoredName);
        const QString bk = fx->env().path(QStringLiteral("bk/"));
        QVERIFY(QDir().mkpath(bk));
        // The other computer's ledger: one account renamed and a
        // transaction fewer, under its own password (987654).
        const QString backup = bk + backupName;
        QVERIFY(QFile::copy(fx->path(), backup));
        {
            db::Connection c;
            c.Open(db::connectionString(backup, fx->password()));
            c.Execute(QStringLiteral("UPDATE tblAccounts SET Account = 'Kept on the other computer' WHERE AccountID = 1"));
            c.Execute(QStringLiteral("DELETE FROM tblTransactions WHERE TransactionID = 1"));
            c.Close();
        }
        const int transactions = int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions"))) - 1;
        QVERIFY(CompactDataFile(backup, fx->password(), QStringLiteral("987654")));
        // Its transfer copy: that password and its settings.
        putSetting(QStringLiteral("NoDecimal"), QStringLiteral("3"));
        QFile copy(bk + copyName);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write((encodeTransferPassword(QStringLiteral("987654")) + QStringLiteral("\r\n") + buildTransferBody()
                    + QStringLiteral("\r\n"))
                       .toLatin1());
        copy.close();
        putSetting(QStringLiteral("NoDecimal"), QStringLiteral("6"));

        QPointer<FrmMain> old = &FrmMain::instance();
        script->answer(vbYes);
        script->answerFile(backup);
        choose(QStringLiteral("mnuTools"), QStringLiteral("mnuFileRestore"));
        waitForTheOldWindow(old);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(programEnds, 0);
        const QString restored = fx->folder() + restoredName;
        QCOMPARE(mod::DataFolder + mod::DataFileName, restored);
        QCOMPARE(mod::TransferFileName, fx->folder() + copyName);
        QCOMPARE(setting(QStringLiteral("DBPath")), restored);
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + restored);
        QCOMPARE(fx->text(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")),
                 QStringLiteral("Kept on the other computer"));
        QCOMPARE(int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions"))), transactions);
        QCOMPARE(setting(QStringLiteral("NoDecimal")), QStringLiteral("3"));
        QCOMPARE(mod::InvestmentDecimals, 3);
        // The data file the program had stays beside it.
        QVERIFY(QFileInfo::exists(fx->path()));
    }

    // A transfer file that cannot be written at the end is told, and the
    // program still ends.
    void exitTellsATransferFileItCannotWrite() {
        const QString tfr = fx->folder() + QStringLiteral("Corvanta.tfr");
        QFile::remove(tfr);
        QVERIFY(QDir().mkpath(tfr + QStringLiteral("/in the way")));   // a folder where the file should be
        script->clear();
        choose(QStringLiteral("mnuFile"), QStringLiteral("mnuFileExit"));
        QCOMPARE(programEnds, 1);
        QList<cvtest::RecordedBox> errors;
        for (const auto& b : script->boxes())
            if (b.kind == QLatin1String("msgbox")) errors << b;
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).title, QStringLiteral("Error Occured"));
        QCOMPARE(errors.at(0).style, int(vbExclamation));
        QVERIFY(QFileInfo(tfr).isDir());
        // The data file itself is whole.
        fx->reopen();
        QVERIFY(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")) > 0);
    }
};

QTEST_MAIN(TestRestarts)
#include "test_restarts.moc"
