#include "shell/Composition.h"

#include <QCoreApplication>

#include "common/ModCorvanta.h"
#include "datafile/DataFileHost.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryHandOffs.h"
#include "entry/FrmAccountTrans.h"
#include "platform/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "shell/CloseRequestListener.h"
#include "shell/EditCommands.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/MainWindowRegisters.h"
#include "shell/MainWindowReports.h"
#include "shell/NavigationHistory.h"
#include "shell/Placeholders.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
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
        mod::RestartingApplication = true;
        FrmMain::unloadInstance();
        mod::RestartingApplication = false;
        bool windowOpen = false;
        Main(&windowOpen);
        if (!windowOpen) QCoreApplication::exit(0);
    }
    void endProgram() override { EndProgram(); }
};

// The transaction dialog is shown over the main window.
QWidget* mainWindow() { return FrmMain::exists() ? &FrmMain::instance() : nullptr; }

} // namespace

DialogFamilies& dialogFamilies() {
    static DialogFamilies families = [] {
        DialogFamilies d;
        d.entry = std::make_unique<EntryDialogs>(mainWindow);
        d.schedule = std::make_unique<PlaceholderScheduleDialogs>(*d.entry);
        d.reference = std::make_unique<PlaceholderReferenceDialogs>();
        d.invest = std::make_unique<PlaceholderInvestDialogs>();
        // The schedule family takes what the transaction dialog hands on
        // (the object stays where it is when `d` moves into place).
        setEntryHandOffs(d.schedule.get());
        return d;
    }();
    return families;
}

void composeMainWindow(FrmMain& main) {
    dialogFamilies();
    auto registers = std::make_unique<MainWindowRegisters>(main);
    setEntryRegisterLink(registers->entryRegisterLink());
    main.setRegisterPanes(std::move(registers));
    main.setPayeePanes(std::make_unique<PlaceholderPayeePanes>());
    main.setSchedulePanes(std::make_unique<PlaceholderSchedulePanes>());
    main.setReferenceLists(std::make_unique<PlaceholderReferenceLists>());
    main.setInvestPanes(std::make_unique<PlaceholderInvestPanes>());
    main.setReportPage(std::make_unique<MainWindowReports>(main));
    main.setToolWindows(std::make_unique<PlaceholderToolWindows>());
    main.setNavigation(std::make_unique<NavigationHistory>(main));
    main.setEditCommands(std::make_unique<EditCommands>(main));
    setLedgerHost(&main);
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
    startCloseRequestListener();
}

void InstallProgram() {
    installQtServices();
    InstallShell();
}

} // namespace cv::shell
