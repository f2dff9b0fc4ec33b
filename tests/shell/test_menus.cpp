// The main window's menus: the tree of names and captions, the command
// each item reaches, the View setting kept by the three status items, and
// what Tools > Options reloads.
#include <QtTest>

#include <QPrinter>
#include <QPrinterInfo>

#include <QLineEdit>
#include <QMenuBar>

#include "common/ModCorvanta.h"
#include "common/ui/HelpKey.h"
#include "platform/Desktop.h"
#include "platform/ModRegAPI.h"
#include "common/ui/LVPrint.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "common/ui/FrmPreview.h"
#include "registers/RegisterPane.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/MainWindowRegisters.h"
#include "shell/ProgramEnd.h"
#include "support/ScriptedMessages.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/Settings.h"
#include "RecordingDesktop.h"
#include "ShellSpies.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

namespace {

// One line per item: "name caption", "-" for a separator.
QStringList walk(const QMenu* menu) {
    QStringList out;
    // The actions come in menu order and text() keeps the ampersands, so a comparison with this
    // list also catches a moved separator or a changed mnemonic. A doubled ampersand, as in
    // "&Categories && Budget", stays doubled here although the menu shows one.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
    return out;
}

} // namespace

// Tests trigger the real QAction objects of the main window and then read back what the recorders
// caught: the spies' log, the scripted message boxes, the recording desktop and the list of modal
// dialogs. init() builds the window anew for a test and cleanup() takes it down, so no test may
// rely on ticks or panes left by the one before.
class TestMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    std::unique_ptr<cvtest::RecordingDesktop> desk;
    cvtest::Spies spies;
    // Not owned here: the window belongs to FrmMain::instance() and goes in cleanup(), or earlier
    // when a test triggers File > Exit. The pointer must not be used after that until init() sets
    // it again.
    FrmMain* m = nullptr;
    // Filled by the modal hook and the print dialog runner, with entries such as "modal
    // cv::FrmOptions" or "print dialog".
    QStringList modals;

    // Everything the last command was seen to do.
    QStringList observed() {
        // The entries are grouped by recorder, not by time: log, message boxes, desktop, modals. A
        // dialog that opened before the logged calls therefore still stands last, which matters to
        // tests that compare the whole list. A box reads as kind, title and text, for example
        // "msgbox Print | No printer is installed".
        QStringList o = *spies.log;
        for (const auto& b : script->boxes()) o << b.kind + QLatin1Char(' ') + b.title + QStringLiteral(" | ") + b.text;
        for (const QString& u : desk->opened) o << u;
        o << modals;
        return o;
    }
    // Clears the same four sources that observed() reads. A recorder added to one of the two
    // methods has to be added to the other, or old entries leak into the next check.
    void resetObserved() {
        spies.log->clear();
        script->clear();
        desk->opened.clear();
        modals.clear();
    }
    // Each expected entry starts one observed entry.
    bool seen(const QStringList& expected) {
        // Order and additional entries are ignored, and a prefix is enough: "msgbox Find Records"
        // is met by a box of that title whatever its text. A command that must do nothing else
        // needs an exact comparison of observed() or of the log instead. An empty expectation is
        // met at once.
        const QStringList o = observed();
        for (const QString& e : expected)
            if (std::none_of(o.begin(), o.end(), [&](const QString& x) { return x.startsWith(e); })) return false;
        return true;
    }
    // Sets the starting state of the three status items: uncleared, cleared, reconciled.
    // setChecked() does not emit triggered(), in contrast to trigger(), which the tests use for
    // the user's click.
    void tick(bool u, bool c, bool r) {
        m->menuItem("mnuViewUnCleared")->setChecked(u);
        m->menuItem("mnuViewCleared")->setChecked(c);
        m->menuItem("mnuViewReconciled")->setChecked(r);
    }

private slots:
    // The order matters: recorders, locale, clock and hooks stand before the window is created, so
    // that a message or dialog raised while it is being built is caught and does not wait for a
    // user. The spies come after it, because they are installed into the window.
    void init() {
        file = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        desk = std::make_unique<cvtest::RecordingDesktop>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fixed clock keeps results that depend on the date, such as the posting of schedules,
        // the same on whatever day the tests run. cleanup() lifts it with a null QDateTime.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        mod::CurrentAccountID = 0;
        mod::RestartingApplication = false;
        // An empty handler keeps a program end requested by the window, as through File > Exit,
        // from reaching beyond it into the test run.
        shell::setProgramEndHandler([] {});
        // The hook notes the dialog's class and returns without touching its controls. className()
        // includes the namespace, which is why the expected entries read "modal cv::FrmPassword".
        setModalHook([this](QDialog& d) { modals << QStringLiteral("modal ") + d.metaObject()->className(); });
        // Returning false stands for Cancel in the printer choice, so nothing is printed unless a
        // test sets a runner of its own.
        setPrintDialogRunner([this](QPrinter&, QWidget*) {
            modals << QStringLiteral("print dialog");
            return false;
        });
        m = &FrmMain::instance();
        // A new set of spies gives the test its own state, and the reset after the installation
        // drops whatever the building of the window recorded.
        spies = cvtest::Spies();
        spies.install(*m);
        resetObserved();
    }
    // The window goes first, while the hooks, the recorders and the data file it may still use
    // exist; the file goes last. QtTest calls this after a failed test too, so the global settings
    // are put back here and not at the end of each test.
    void cleanup() {
        cvtest::tearDownMainWindow();
        mod::CurrentAccountID = 0;
        setModalHook({});
        setPrintDialogRunner({});
        shell::setProgramEndHandler(nullptr);
        setFixedNow(QDateTime());
        clearTestLocale();
        desk.reset();
        script.reset();
        file.reset();
    }

    // One row for a menu: its name, its caption, whether it stands on the menu bar, and its items
    // as walk() writes them. The rows with onBar false are the pop-up menus, which the window owns
    // by name but does not show on the bar.
    void menuTree_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("onBar");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("File") << "mnuFile" << "&File" << true << QStringList{
            "mnuFileNew &New", "mnuFileOpen &Open", "mnuFileSaveAs &Save As...", "-",
            "mnuFileImport File &Import...", "mnuFileExport File &Export...", "-", "mnuFileArchive &Archive...", "-",
            "mnuFilePreview Print Pre&view", "mnuFilePrint &Print", "-", "mnuFileExit E&xit"};
        QTest::newRow("Edit") << "mnuEdit" << "&Edit" << true << QStringList{
            "mnuEditDel &Delete...", "mnuEditInsert &Insert...", "-", "mnuEditCopy &Copy", "mnuEditPaste &Paste",
            "mnuEditSelect &Select All", "-", "mnuEditFind &Find...", "-", "mnuEditDetails Details..."};
        QTest::newRow("View") << "mnuView" << "&View" << true << QStringList{
            "mnuAccounts &Accounts", "mnuPayees &Payees", "mnuCategory &Categories && Budget",
            "mnuViewPayment Pa&yment Types", "mnuSchedule &Schedule", "mnuViewInvestment &Investments",
            "mnuReports &Reports", "-", "mnuViewUnCleared Show &Uncleared Funds",
            "mnuViewCleared Show C&leared Funds", "mnuViewReconciled Show R&econciled Funds", "-",
            "mnuViewRefresh Re&fresh F5"};
        QTest::newRow("Accounts") << "mnuAccts" << "&Accounts" << true << QStringList{
            "mnuViewAccType Account &Groups", "mnuAccAddAcc &Add Account", "mnuViewBanks &Banks", "-",
            "mnuViewReconcile Ba&lance Account", "-", "mnuAccountList None"};
        // The ampersand marks the access key, so "1&0" shows as 10 and answers to 0, and the
        // eleventh report uses a letter since the digits are taken.
        QTest::newRow("Reports") << "mnuRep" << "&Reports" << true << QStringList{
            "mnuRep1 &1 - Account Summary", "mnuRep2 &2 - Monthly Cash Flow", "mnuRep3 &3 - Account Transactions",
            "mnuRep4 &4 - Budget Report", "mnuRep5 &5 - Spending by Category",
            "mnuRep6 &6 - Monthly Spending by Category", "mnuRep7 &7 - Spending by Payee",
            "mnuRep8 &8 - Monthly Spending by Payee", "mnuRep9 &9 - Spending by Payment Type",
            "mnuRep10 1&0 - Investment Gains and Losses", "mnuRep11 11 - Investment &Transactions", "-",
            "mnuRepCustom Custom &Reports"};
        QTest::newRow("Tools") << "mnuTools" << "&Tools" << true << QStringList{
            "mnuToolsCalc &Calculator", "mnuToolsCur C&urrency Rates", "mnuToolsShar &Stock Rates",
            "mnuToolsLoan &Loan Calculator", "mnuToolsMort &Mortgage Calculator", "-",
            "mnuFilePassword &Account Password", "mnuFileBackup &Backup Files...",
            "mnuFileRestore &Restore Files...", "mnuFileValidate &Validate Files...", "-",
            "mnuToolsKeywords &Transaction Keywords...", "mnuFileOptions &Options..."};
        QTest::newRow("Help") << "mnuH" << "&Help" << true << QStringList{
            "mnuHContents &Personal Finance Help...", "mnuHTips Tip of the &Day",
            "mnuHWebsite &Corvanta Website...", "mnuHUpdates Check for &Updates", "-", "mnuHelpAbout A&bout"};
        QTest::newRow("Account") << "mnuAccount" << "Account" << false << QStringList{
            "mnuAccountEdit &Edit...", "mnuAccountNew &Add New...", "mnuAccountDel &Delete"};
        QTest::newRow("Payee") << "mnuPayee" << "Payee" << false << QStringList{
            "mnuPayeeEdit &Edit...", "mnuPayeeNew &Add New...", "mnuPayeeDel &Delete"};
        QTest::newRow("Cat") << "mnuCat" << "Cat" << false << QStringList{
            "mnuCatEdit &Edit...", "mnuCatAdd &Add New...", "mnuCatDel &Delete"};
        QTest::newRow("Schedule") << "mnuSch" << "Schedule" << false << QStringList{
            "mnuSchEdit &Edit...", "-", "mnuSchAdd &Add New...", "-", "mnuSchCopy &Copy",
            "mnuSchPaste &Paste", "mnuSchDel &Delete"};
        QTest::newRow("Invest") << "mnuInvest" << "Invest" << false << QStringList{
            "mnuInvestEdit &Edit...", "mnuInvestAdd &Add New...", "mnuInvestDel &Delete..."};
        QTest::newRow("InvestTrans") << "mnuInvestTrans" << "InvestTrans" << false << QStringList{
            "mnuInvestTransEdit &Edit", "-", "mnuInvestTransAdd &Add New...", "-",
            "mnuInvestTransCopy &Copy", "mnuInvestTransPaste &Paste", "mnuInvestTransDel &Delete..."};
    }
    void menuTree() {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(bool, onBar);
        QFETCH(QStringList, items);
        QMenu* mn = m->menu(menu);
        // QVERIFY returns from the test on a null menu, before the lines below would follow the
        // pointer.
        QVERIFY(mn);
        QCOMPARE(mn->title(), caption);
        // A menu is represented on the bar by its menuAction(), so looking for that action tells
        // whether the menu stands there.
        QCOMPARE(m->menuBar()->actions().contains(mn->menuAction()), onBar);
        QCOMPARE(walk(mn), items);
    }

    // menuTree() only asks whether a menu is on the bar; the order from left to right is checked
    // here, and a menu too many fails as well.
    void menuBarOrder() {
        QStringList bar;
        for (const QAction* a : m->menuBar()->actions()) bar << a->text();
        QCOMPARE(bar, QStringList({"&File", "&Edit", "&View", "&Accounts", "&Reports", "&Tools", "&Help"}));
    }

    void everyItemReachesItsCommand_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("expected");
        using L = QStringList;
        // The expected texts are beginnings of observed entries, with the argument where two items
        // share a command: the currency and the stock rates both reach ShowStock and differ only
        // in CURRENCY and STOCKS. A new menu item needs a row here as well as in menuTree_data().
        const struct { const char* item; L expected; } rows[] = {
            {"mnuFileImport", {"ImportFile "}},
            {"mnuFileExport", {"DoExportFiles"}},
            {"mnuEditDel", {"DeleteSelected"}},
            {"mnuEditInsert", {"InsertSelected"}},
            {"mnuEditCopy", {"CopySelected"}},
            {"mnuEditPaste", {"PasteSelected"}},
            {"mnuEditSelect", {"SelectAll"}},
            {"mnuEditFind", {"msgbox Find Records"}},
            {"mnuEditDetails", {"EditSelected"}},
            {"mnuAccounts", {"AccountShow"}},
            {"mnuPayees", {"PayeeShow", "ReloadlvPayeeColH"}},
            {"mnuCategory", {"CategoryShow", "ReloadlvCatColH"}},
            {"mnuViewPayment", {"PaymentShow"}},
            {"mnuSchedule", {"ScheduleShow", "LoadlvSchedule", "ReloadlvScheduleColH"}},
            {"mnuViewInvestment", {"InvestmentShow", "LoadlvInvestment", "ReloadlvInvestColH"}},
            {"mnuReports", {"ReportsShow"}},
            {"mnuViewUnCleared", {"AccountShow"}},
            {"mnuViewCleared", {"AccountShow"}},
            {"mnuViewReconciled", {"AccountShow"}},
            {"mnuViewRefresh", {"AccountShow"}},
            {"mnuViewAccType", {"AccountTypeShow"}},
            {"mnuAccAddAcc", {"AccountAdd"}},
            {"mnuViewBanks", {"BankShow"}},
            {"mnuViewReconcile", {"ReconcileAccount"}},
            {"mnuAccountList", {"LoadMnuAccounts 0"}},
            {"mnuRepCustom", {"ShowCustomReports"}},
            {"mnuToolsCur", {"ShowStock CURRENCY"}},
            {"mnuToolsShar", {"ShowStock STOCKS"}},
            {"mnuToolsLoan", {"ShowLoan LOAN"}},
            {"mnuToolsMort", {"ShowLoan MORT"}},
            {"mnuToolsKeywords", {"KeywordsShow"}},
            {"mnuFileOptions", {"modal cv::FrmOptions", "LoadAccountMenu", "LoadVisibleColumns", "AccountShow"}},
            {"mnuFilePassword", {"modal cv::FrmPassword"}},
            {"mnuHTips", {"modal cv::FrmTips"}},
            {"mnuHWebsite", {"https://www.corvanta.com/support"}},
            {"mnuHelpAbout", {"modal cv::FrmSplash"}},
            {"mnuAccountEdit", {"AccountEdit"}},
            {"mnuAccountNew", {"AccountAdd"}},
            {"mnuAccountDel", {"AccountDelete"}},
            {"mnuPayeeEdit", {"PayeeEdit"}},
            {"mnuPayeeNew", {"PayeeAdd"}},
            {"mnuPayeeDel", {"PayeeDelete"}},
            {"mnuCatEdit", {"CategoryEdit"}},
            {"mnuCatAdd", {"CategoryAdd"}},
            {"mnuCatDel", {"CategoryDelete"}},
            {"mnuSchEdit", {"ScheduleEdit"}},
            {"mnuSchAdd", {"ScheduleAdd"}},
            {"mnuSchCopy", {"CopySelected"}},
            {"mnuSchPaste", {"PasteSelected"}},
            {"mnuSchDel", {"ScheduleDelete"}},
            {"mnuInvestEdit", {"InvestEdit"}},
            {"mnuInvestAdd", {"InvestAdd"}},
            {"mnuInvestDel", {"InvestDelete"}},
            {"mnuInvestTransEdit", {"InvestTransEdit"}},
            {"mnuInvestTransAdd", {"InvestTransAdd"}},
            {"mnuInvestTransCopy", {"CopySelected"}},
            {"mnuInvestTransPaste", {"PasteSelected"}},
            {"mnuInvestTransDel", {"InvestTransDelete"}},
        };
        for (const auto& r : rows) QTest::newRow(r.item) << QString::fromLatin1(r.item) << r.expected;
        // The eleven report items differ only in their number, which is also the tab they load:
        // mnuRep4 has to reach ReportsShow and "LoadReportTab 4".
        for (int i = 1; i <= 11; ++i)
            QTest::newRow(qPrintable(QStringLiteral("mnuRep%1").arg(i)))
                << QStringLiteral("mnuRep%1").arg(i)
                << L{QStringLiteral("ReportsShow"), QStringLiteral("LoadReportTab %1").arg(i)};
    }
    void everyItemReachesItsCommand() {
        QFETCH(QString, item);
        QFETCH(QStringList, expected);
        QAction* a = m->menuItem(item);
        QVERIFY(a);
        // A disabled QAction ignores trigger(). Enabling it first tests the connection to the
        // command, whatever the item's state in this window.
        a->setEnabled(true);
        a->trigger();
        QVERIFY2(seen(expected), qPrintable(item + ": " + observed().join(" / ")));
    }

    // The File, Tools and Help items of the data file, help and the
    // desktop: each asks its first question or opens its dialog.
    void dataFileAndHelpItems_data() {
        // The expected text is matched as a beginning: the kind and title of the first question or
        // file dialog, and part of the message where the title alone would say too little, as for
        // the missing help contents and the missing calculator.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mnuFileNew") << "mnuFileNew" << "file Save File As";
        QTest::newRow("mnuFileOpen") << "mnuFileOpen" << "file Select File to Open";
        QTest::newRow("mnuFileSaveAs") << "mnuFileSaveAs" << "file Save File As";
        QTest::newRow("mnuFileArchive") << "mnuFileArchive" << "modal cv::FrmArchive";
        QTest::newRow("mnuFileBackup") << "mnuFileBackup" << "msgbox Backup Data Files";
        QTest::newRow("mnuFileRestore") << "mnuFileRestore" << "msgbox Restore Data Files";
        QTest::newRow("mnuFileValidate") << "mnuFileValidate" << "msgbox Validate Data Files";
        QTest::newRow("mnuHUpdates") << "mnuHUpdates" << "msgbox Check for Updates";
        QTest::newRow("mnuHContents") << "mnuHContents" << "msgbox Corvanta Personal Finance | The help contents could not be found";
        QTest::newRow("mnuToolsCalc") << "mnuToolsCalc" << "msgbox Corvanta Personal Finance | No calculator was found";
        QTest::newRow("mnuFilePrint") << "mnuFilePrint" << "print dialog";
    }
    void dataFileAndHelpItems() {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        // The answers are queued before the item is triggered, so a question is met with No and
        // the command goes no further. Five leaves room for an item that asks more than once.
        for (int i = 0; i < 5; ++i) script->answer(vbNo);
        // Programs are looked for on an empty PATH, not on this machine's.
        const QByteArray path = qgetenv("PATH");
        const QString empty = file->env().path("nothing-on-path");
        QVERIFY(QDir().mkpath(empty));
        qputenv("PATH", empty.toLocal8Bit());
        m->menuItem(item)->trigger();
        // PATH belongs to the whole process. It is restored before the check, because a failing
        // QVERIFY2 leaves the function and would hand the empty folder to the tests that follow.
        qputenv("PATH", path);
        QVERIFY2(seen({expected}), qPrintable(item + ": " + observed().join(" / ")));
    }

    // The shipped help: Help > Contents opens its contents page through the
    // desktop, and F1 the page of the window or list in focus (the contents
    // where none has a topic).
    void helpOpensTheShippedPages() {
        setProgramFolder(QStringLiteral(CV_SOURCE_DIR));
        // The recording desktop keeps addresses as strings, so the expected page is built as a
        // local file URL and converted in the same way.
        const auto page = [](const QString& name) {
            return QUrl::fromLocalFile(QStringLiteral(CV_SOURCE_DIR "/help/") + name).toString();
        };
        m->menuItem("mnuHContents")->trigger();
        QCOMPARE(desk->opened, QStringList{page("Contents.html")});
        QCOMPARE(script->count(), 0);

        installHelpKey();
        QWidget window;
        // The topic is set on the window and not on the line edit inside it, so F1 in the line
        // edit has to find it through the parent and open 800.html. The second line edit has no
        // topic and no parent, and has to fall back to the contents page.
        window.setProperty("HelpContextID", 800);
        auto* inner = new QLineEdit(&window);
        QLineEdit plain;
        window.show();
        plain.show();
        for (const auto& [widget, expected] : {std::pair<QWidget*, QString>{inner, page("800.html")},
                                               std::pair<QWidget*, QString>{&plain, page("Contents.html")}}) {
            // Cleared for each widget, so the comparison shows that one key press opened exactly
            // one page.
            desk->opened.clear();
            widget->activateWindow();
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_F1);
            QCOMPARE(desk->opened, QStringList{expected});
        }
        QCOMPARE(script->count(), 0);
        setProgramFolder(QString());
    }

    // The preview's Print prints what the window shows and closes the
    // preview only once it printed: Cancel in the printer choice, or a
    // choice with nothing to print to, leaves it open. With no print queue
    // the choice offers a PDF file named after the list.
    void previewShowsThePreviewWindow() {
        // The preview takes its content from the accounts list, which belongs to the spies here,
        // so the test gives it one column and one row to show.
        ListView* accounts = spies.registers->lists.list(ListCode::Accounts);
        accounts->addColumn(QStringLiteral("Account"), 2000);
        accounts->addItem(QStringLiteral("1*"), QStringLiteral("Current"));
        m->menuItem("mnuFilePreview")->trigger();
        QVERIFY(FrmPreview::exists());
        FrmPreview& form = FrmPreview::instance();
        QVERIFY(form.isVisible());
        CurrentPrinter().setOutputFileName(QString());
        QString offered;
        // First choice: Cancel. The runner notes the file name the dialog was offered, but only if
        // the printer was set to PDF output; otherwise the name stays empty.
        setPrintDialogRunner([this, &offered](QPrinter& choice, QWidget*) {
            modals << QStringLiteral("print dialog");
            offered = choice.outputFormat() == QPrinter::PdfFormat ? choice.outputFileName() : QString();
            return false;
        });
        resetObserved();
        form.cmdPrint()->click();
        QCOMPARE(modals, QStringList{QStringLiteral("print dialog")});
        // The PDF offer depends on the machine, so it is checked only where no print queue exists.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) QVERIFY2(offered.endsWith(QLatin1String(".pdf")), qPrintable(offered));
        QVERIFY(FrmPreview::exists() && form.isVisible());

        // Second choice: accepted, but with neither a file nor a printer to print to. The user has
        // to be told so, and the preview stays open. exists() is asked before the form is touched,
        // since a closed preview could not be.
        setPrintDialogRunner([](QPrinter& choice, QWidget*) {
            choice.setOutputFileName(QString());
            choice.setPrinterName(QString());
            return true;
        });
        form.cmdPrint()->click();
        QVERIFY2(seen({QStringLiteral("msgbox Print | No printer is installed")}), qPrintable(observed().join(" / ")));
        QVERIFY(FrmPreview::exists() && form.isVisible());

        const QString pdf = file->env().path("printed.pdf");
        // Third choice: accepted with a file to print to, so the printing succeeds without a
        // printer and the preview closes. From here on the reference to the form must not be used;
        // only exists() is asked.
        setPrintDialogRunner([pdf](QPrinter& choice, QWidget*) {
            choice.setOutputFileName(pdf);
            return true;
        });
        form.cmdPrint()->click();
        QVERIFY2(!FrmPreview::exists(), qPrintable(observed().join(" / ")));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // CurrentPrinter() outlives this test. Left in place, the file name would send a later
        // test's printing into this test's folder.
        CurrentPrinter().setOutputFileName(QString());
    }

    // The number given to LoadMnuAccounts counts from mnuAccountList, not from the top of the
    // menu. Six entries stand above that item, so Visa is at position 8 of the menu but is account
    // item 2, after Cheque as 0 and Savings as 1. Banks, in the same menu, must still reach its
    // own command and not be taken for an account.
    void accountItemsCountFromTheirArray() {
        QMenu* accts = m->menu("mnuAccts");
        m->menuItem("mnuAccountList")->setText("Cheque");
        accts->addAction("Savings");
        accts->addAction("Visa");
        accts->actions().last()->trigger();
        m->menuItem("mnuViewBanks")->trigger();
        QCOMPARE(*spies.log, QStringList({"LoadMnuAccounts 2", "BankShow"}));
    }

    void exitUnloadsTheWindow() {
        m->menuItem("mnuFileExit")->trigger();
        // The class is asked and not the pointer m, which now refers to a window that is gone.
        QVERIFY(!FrmMain::exists());
    }

    // Tools > Options, accepted or not: the account box follows the closed
    // accounts option, the Accounts menu and the column widths reload, the
    // pane refreshes; the schedules are posted only for a new horizon.
    void optionsReloadWhatTheOptionsChange_data() {
        // A monthsAhead of 0 means the dialog leaves the horizon alone. The calls are compared
        // exactly and in order, so the second AccountShow in the "new horizon" row is part of the
        // expectation.
        QTest::addColumn<int>("monthsAhead");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("same horizon") << 0 << false
                                      << QStringList{"LoadAccountMenu", "LoadVisibleColumns", "AccountShow"};
        // The posting refreshes the pane itself once it has entered the instances.
        QTest::newRow("new horizon") << 6 << true
                                     << QStringList{"LoadAccountMenu", "AccountShow", "LoadVisibleColumns", "AccountShow"};
    }
    void optionsReloadWhatTheOptionsChange() {
        QFETCH(int, monthsAhead);
        QFETCH(bool, posted);
        QFETCH(QStringList, calls);
        // The two accounts differ in name and in CloseAccount, so the register's account box can
        // show whether the closed one is left out.
        file->connection().Execute(
            "INSERT INTO tblAccounts (AccountID,[Account],AccountTypeID,BankID,OpeningBalance,CurrencyId,CloseAccount) "
            "SELECT 1,'Open',1,1,0,CurrencyID,0 FROM tblCurrency LIMIT 1");
        file->connection().Execute(
            "INSERT INTO tblAccounts (AccountID,[Account],AccountTypeID,BankID,OpeningBalance,CurrencyId,CloseAccount) "
            "SELECT 2,'Closed',1,1,0,CurrencyID,1 FROM tblCurrency LIMIT 1");
        // An old date makes a posting visible as a change of UpdateSchedule. It is read back as
        // text, so the later comparison does not depend on how the database writes a date.
        file->connection().Execute("UPDATE tblVerification SET UpdateSchedule = #1/1/2020#");
        const QString stamp = file->text("SELECT UpdateSchedule FROM tblVerification");
        const int before = mod::ScheduleMonthsAhead;
        // This hook plays the user in the options dialog by changing the global settings while the
        // dialog is open. It replaces the one from init(), so it has to note the dialog itself.
        setModalHook([&](QDialog& d) {
            modals << QStringLiteral("modal ") + d.metaObject()->className();
            mod::ShowClosedAccounts = false;
            if (monthsAhead) mod::ScheduleMonthsAhead = monthsAhead;
        });
        m->menuItem("mnuFileOptions")->trigger();
        // The dialog opened before the reloads but is expected last, because observed() appends
        // the modals after the log.
        QCOMPARE(observed(), calls + QStringList{"modal cv::FrmOptions"});
        // The register's own account box follows the option when it shows.
        m->setRegisterPanes(std::make_unique<shell::MainWindowRegisters>(*m, shell::dialogFamilies()));
        // The spy panes have just been replaced by the real ones, and the register needs a current
        // account to show. With closed accounts hidden, its box holds "Open" alone.
        mod::CurrentAccountID = 1;
        m->registers().TransactionShow();
        mod::CurrentAccountID = 0;
        auto* reg = m->findChild<RegisterPane*>();
        QCOMPARE(reg->cmbAccount->count(), 1);
        QCOMPARE(reg->cmbAccount->itemText(0), QStringLiteral("Open"));
        QCOMPARE(file->text("SELECT UpdateSchedule FROM tblVerification") != stamp, posted);
        // These settings are global and outlive the window, so they are put back for the tests
        // that follow.
        mod::ShowClosedAccounts = true;
        mod::ScheduleMonthsAhead = before;
    }

    void viewSetting_data() {
        QTest::addColumn<QString>("ticks");  // before: u c r as 0/1
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("stored");
        // Removing the last tick would leave 000 and show nothing; the three items are ticked
        // again instead, giving 111, stored as "0". The other rows pair a combination with its
        // stored value, for instance 101 with "6" and 110 with "4".
        QTest::newRow("untick the only one") << "100" << "mnuViewUnCleared" << "111" << "0";
        QTest::newRow("tick the third") << "110" << "mnuViewReconciled" << "111" << "0";
        QTest::newRow("uncleared only") << "111" << "mnuViewCleared" << "101" << "6";
        QTest::newRow("1") << "110" << "mnuViewCleared" << "100" << "1";
        QTest::newRow("3") << "011" << "mnuViewReconciled" << "010" << "3";
        QTest::newRow("5") << "101" << "mnuViewUnCleared" << "001" << "5";
        QTest::newRow("4") << "111" << "mnuViewReconciled" << "110" << "4";
        QTest::newRow("8") << "111" << "mnuViewUnCleared" << "011" << "8";
    }
    void viewSetting() {
        QFETCH(QString, ticks);
        QFETCH(QString, item);
        QFETCH(QString, after);
        QFETCH(QString, stored);
        tick(ticks[0] == '1', ticks[1] == '1', ticks[2] == '1');
        // trigger() flips the item's tick as a click does and then runs the command: from 111,
        // mnuViewCleared gives 101.
        m->menuItem(item)->trigger();
        // A bool becomes 0 or 1 here, so the string has the same order of uncleared, cleared,
        // reconciled as the data rows.
        const QString now = QString::number(m->menuItem("mnuViewUnCleared")->isChecked()) +
                            QString::number(m->menuItem("mnuViewCleared")->isChecked()) +
                            QString::number(m->menuItem("mnuViewReconciled")->isChecked());
        QCOMPARE(now, after);
        QCOMPARE(setting("View"), stored);
    }

    // The setting is stored whichever pane shows, but only a pane that depends on it reloads. The
    // ticks go from 111 to 101 over the payees, where nothing reloads and "6" is stored, back to
    // 111 over the register of account 3, and to 110 over the reports, which stores "4". The log
    // is cleared before each tick so that the opening of the pane does not count.
    void viewSettingRefreshesTheVisiblePane() {
        m->menuItem("mnuPayees")->trigger();
        spies.log->clear();
        m->menuItem("mnuViewCleared")->trigger();
        QCOMPARE(*spies.log, QStringList());
        QCOMPARE(setting("View"), QStringLiteral("6"));
        mod::CurrentAccountID = 3;
        m->RibbonButtonClick("2");
        spies.log->clear();
        m->menuItem("mnuViewCleared")->trigger();
        QCOMPARE(*spies.log, QStringList({"RefreshDateSelected", "ReloadlvBankColH"}));
        m->menuItem("mnuReports")->trigger();
        spies.log->clear();
        m->menuItem("mnuViewReconciled")->trigger();
        QCOMPARE(*spies.log, QStringList({"LoadlvReportSelect"}));
        QCOMPARE(setting("View"), QStringLiteral("4"));
    }
};

// Creates the application object and runs the private slots as tests. The class with Q_OBJECT is
// defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestMenus)
#include "test_menus.moc"
