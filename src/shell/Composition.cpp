#include "shell/Composition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include "common/ModCorvanta.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryHandOffs.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmReconcile.h"
#include "entry/ScheduleDialogs.h"
#include "invest/InvestDialogs.h"
#include "platform/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "refdata/BankCommands.h"
#include "refdata/ReferenceDialogs.h"
#include "refdata/ReferenceLists.h"
#include "common/ui/FrmPreview.h"
#include "common/ui/LVPrint.h"
#include "common/ui/RowIcons.h"
#include "common/ui/HelpKey.h"
#include "reports/ReportGenerators.h"
#include "shell/CloseRequestListener.h"
#include "shell/EditCommands.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/MainWindowInvest.h"
#include "shell/MainWindowPanes.h"
#include "shell/MainWindowRegisters.h"
#include "reportframe/ReportPanel.h"
#include "shell/MainWindowReports.h"
#include "shell/NavigationHistory.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/ShellToolWindows.h"
#include "shell/Startup.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv::shell {

namespace {

// The data file's commands reach the windows through this host.
class ShellDataFileHost : public IDataFileHost {
public:
    void showStatus(const QString& text) override { FrmStatus::showStatus(text); }
    void restartApplication() override {
        // The restart runs inside the event loop, with the old main window
        // gone before the new one comes: the splash and the login window
        // are then the only windows, and closing them would let the toolkit
        // end the program. The restart itself decides whether it goes on.
        struct KeepProgram {
            const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
            KeepProgram() { QGuiApplication::setQuitOnLastWindowClosed(false); }
            ~KeepProgram() { QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow); }
        } keep;
        mod::RestartingApplication = true;
        FrmMain::unloadInstance();
        mod::RestartingApplication = false;
        bool windowOpen = false;
        // Without a main window the program ends as a first start would: 1
        // when the data file could not be opened, 0 after a refused login.
        const int code = Main(&windowOpen);
        if (!windowOpen) QCoreApplication::exit(code);
    }
    void endProgram() override { EndProgram(); }
};

// The transaction dialog is shown over the main window.
QWidget* mainWindow() { return FrmMain::exists() ? &FrmMain::instance() : nullptr; }

// What the reconciliation uses of this main window.
void linkReconciliation(MainWindowRegisters* registers, DialogFamilies& dialogs) {
    QPointer<MainWindowRegisters> panes(registers);
    ReconcileLinks l;
    l.owner = mainWindow;
    l.dialogAccount = [panes] { return panes ? panes->reconcileDialogAccount() : mod::CurrentAccountID; };
    l.rowIcon = [](const QString& key) { return RegisterRowIcon(key); };
    auto main = [] { return FrmMain::exists() ? &FrmMain::instance() : nullptr; };
    l.statusText = [main] { return main() ? main()->StatusBarText() : QString(); };
    l.setStatusText = [main](const QString& t) { if (main()) main()->SetStatusBar(t); };
    l.showProgress = [main](int maximum) { if (main()) main()->showProgress(maximum); };
    l.updateProgress = [main](int value) { if (main()) main()->updateProgress(value); };
    l.hideProgress = [main] { if (main()) main()->hideProgress(); };
    l.setProgressMessage = [main](const QString& t) { if (main()) main()->setProgressMessage(t); };
    l.entry = dialogs.entry.get();
    l.invest = dialogs.invest.get();
    setReconcileLinks(l);
}

} // namespace

DialogFamilies& dialogFamilies() {
    static DialogFamilies families = [] {
        DialogFamilies d;
        d.entry = std::make_unique<EntryDialogs>(mainWindow);
        d.schedule = std::make_unique<ScheduleDialogs>(
            mainWindow, [] { return FrmMain::exists() ? &FrmMain::instance().schedule() : nullptr; },
            [](int accountId) { cv::ReconcileAccount(accountId); });
        d.reference = std::make_unique<refdata::ReferenceDialogs>(mainWindow);
        d.invest = std::make_unique<InvestDialogs>(mainWindow);
        d.payeeCategory = std::make_unique<PayeeCategoryDialogs>(mainWindow);
        // The schedule family takes what the transaction dialog hands on
        // (the object stays where it is when `d` moves into place).
        setEntryHandOffs(d.schedule.get());
        return d;
    }();
    return families;
}

void composeMainWindow(FrmMain& main) {
    DialogFamilies& dialogs = dialogFamilies();
    auto registers = std::make_unique<MainWindowRegisters>(main, dialogs);
    setEntryRegisterLink(registers.get(), registers->entryRegisterLink());
    linkReconciliation(registers.get(), dialogs);
    // The payees, categories and schedule panes live with the register
    // panes (the window keeps them until after these two go).
    SchedulePane& schedule = registers->schedulePane();
    main.setPayeePanes(std::make_unique<MainWindowPayees>(*registers));
    main.setSchedulePanes(std::make_unique<MainWindowSchedule>(*registers));
    main.setRegisterPanes(std::move(registers));
    auto lists = std::make_unique<ReferenceLists>(mainWindow);
    lists->setBankEditor([](QWidget* owner, DialogMode mode, int bankId) {
        refdata::BankListEditor(mode, bankId, owner);
    });
    main.setReferenceLists(std::move(lists));
    main.setInvestPanes(std::make_unique<MainWindowInvest>(main));
    auto reports = std::make_unique<MainWindowReports>(main, dialogs);
    // The schedule list shares the report page's left panel: its dates,
    // filters and three buttons serve the schedule while it shows.
    schedule.setPeriodBar(reports.get());
    reports->setPeriodUser(&schedule);
    // A window that replaces its register panes lets the old schedule go
    // before the page: the page then has no schedule to serve.
    QObject::connect(&schedule, &QObject::destroyed, &reports->panel(),
                     [page = reports.get()] { page->setPeriodUser(nullptr); });
    main.setReportPage(std::move(reports));
    main.setToolWindows(std::make_unique<ShellToolWindows>());
    main.setNavigation(std::make_unique<NavigationHistory>(main));
    main.setEditCommands(std::make_unique<EditCommands>(main));
    setLedgerHost(&main);
    // The preview's Print prints what this window shows.
    FrmPreview::setDoPrinting([](bool preview) { return FrmMain::exists() && FrmMain::instance().DoPrinting(preview); });
}

void InstallShell() {
    setAppTitle(QStringLiteral("Corvanta Personal Finance"));
    static ShellDataFileHost host;
    setDataFileHost(&host);
    setStartApplication([] { return RunStartApplication(); });
    setUnloadMainWindow([] { FrmMain::unloadInstance(); });
    // A statement file on the command line: the login comes first when one is set.
    setImportFileHandler([](const QString& path) {
        if (!LoginBeforeCommandLineTask()) return;
        FrmMain::instance().tools().ImportFile(path);
    });
    // The main window's unload ends the program by closing every window
    // (shell::EndProgram, default handler); a damaged data file found by the
    // data layer ends it at once (store::endProgram, default handler). Tests
    // install their own ends through the same two setters.
    setProgramEndHandler(nullptr);
    store::setProgramEndHandler(nullptr);
    dialogFamilies();
    registerReportGenerators();
    installHelpKey();
    startCloseRequestListener();
    // One program per data file: the start claims the file it opens.
    setDataFileClaimHandler(&ClaimDataFileForRun);
    // A print to a file is checked as every file the program writes.
    setPrintTargetCheck(&mayWriteTarget);
}

void InstallProgram() {
    installQtServices();
    InstallShell();
}

} // namespace cv::shell
