// The menu bar and the pop-up menus: each item calls one command of the
// window or of the subsystem that owns it. The View menu's three status
// items keep the View setting; Tools > Options reloads what the options
// change.
#include "shell/FrmMain.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "common/ModCorvanta.h"
#include "platform/EventYield.h"
#include "shell/FileCommands.h"
#include "shell/CommandGuard.h"
#include "shell/FrmOptions.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"

#include "datafile/Backup.h"
#include "datafile/DataFile.h"

namespace cv {

namespace {
bool shown(const QWidget* w) { return FrmMain::ListShown(w); }
} // namespace

// Connects menu items, found by name, to their commands. Wiring does not touch the subsystems
// themselves: the lambdas capture the window and read members such as m_registers when the command
// runs. A new item should go through on(), or through command() when it needs its action or a
// number, so that it also waits for running work.
void FrmMain::wireMenus() {
    // A command never starts inside other work (a backup, an import, a
    // command's rows, a download): it runs once that is over, unless the
    // window was unloaded by then (a close request held with it).
    const auto command = [this](auto fn) {
        // The command may run long after the click, when the window is already gone. The QPointer
        // then reads null, and fn, which often holds a plain this, is not called.
        afterWork([window = QPointer<FrmMain>(this), fn] {
            if (window && !window->m_unloaded) shell::guarded(fn);
        });
    };
    // A name for which menuItem finds nothing is passed over without a message, so the text must
    // match the item's name. The handler owns a copy of fn, because the item can be triggered many
    // times after wireMenus has returned.
    auto on = [this, command](const char* name, auto&& fn) {
        if (QAction* a = menuItem(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this,
                    [command, fn = std::forward<decltype(fn)>(fn)] { command(fn); });
    };
    // File.
    on("mnuFileNew", [] { NewDataFile(); });
    on("mnuFileOpen", [] { OpenDataFile(false); });
    on("mnuFileBackup", [] { BackupDataFiles(false); });
    on("mnuFileRestore", [] { shell::RestoreDataFilesNow(); });
    on("mnuFileSaveAs", [] { SaveDataFileAs(); });
    on("mnuFileImport", [this] { m_tools->ImportFile(QString()); });
    on("mnuFileExport", [this] { m_tools->DoExportFiles(); });
    on("mnuFileArchive", [] { ArchiveDataFile(); });
    on("mnuFilePreview", [this] { DoPrinting(true); });
    on("mnuFilePrint", [this] { DoPrinting(false); });
    // Exit takes the same route as the other commands, so it waits until running work is over
    // before the window is unloaded.
    on("mnuFileExit", [] { FrmMain::unloadInstance(); });
    // Edit.
    on("mnuEditDel", [this] { m_edit->DeleteSelected(); });
    on("mnuEditInsert", [this] { m_edit->InsertSelected(); });
    on("mnuEditCopy", [this] { m_edit->CopySelected(); });
    on("mnuEditPaste", [this] { m_edit->PasteSelected(); });
    on("mnuEditSelect", [this] { m_edit->SelectAll(); });
    on("mnuEditFind", [this] { DoFindRecords(); });
    on("mnuEditDetails", [this] { m_edit->EditSelected(); });
    // View.
    on("mnuAccounts", [this] { m_registers->AccountShow(); });
    // The column reload follows the show, so it works on the pane just opened; Categories and
    // Schedule keep the same order.
    on("mnuPayees", [this] { m_payees->PayeeShow(); m_payees->ReloadlvPayeeColH(); });
    on("mnuCategory", [this] { m_payees->CategoryShow(); m_payees->ReloadlvCatColH(); });
    on("mnuViewPayment", [this] { m_referenceLists->PaymentShow(); });
    on("mnuSchedule", [this] { m_schedule->ScheduleShow(); m_schedule->ReloadlvScheduleColH(); });
    on("mnuViewInvestment", [this] { m_invest->InvestmentShow(); });
    on("mnuReports", [this] { m_reports->ReportsShow(); });
    // A status item's click has already inverted its tick.
    on("mnuViewUnCleared", [this] { SetRegView(); });
    on("mnuViewCleared", [this] { SetRegView(); });
    on("mnuViewReconciled", [this] { SetRegView(); });
    on("mnuViewRefresh", [this] { RefreshSelected(); });
    // Accounts.
    on("mnuViewAccType", [this] { m_referenceLists->AccountTypeShow(); });
    on("mnuAccAddAcc", [this] { m_registers->AccountAdd(); });
    on("mnuViewBanks", [this] { m_referenceLists->BankShow(); });
    on("mnuViewReconcile", [this] { m_registers->ReconcileAccount(); });
    // The account items are connected through their menu, not by name, so accounts loaded later
    // need no wiring of their own. This signal also fires for the menu's fixed items, which
    // AccountMenuTriggered has to filter out.
    if (QMenu* accts = menu(QStringLiteral("mnuAccts")))
        connect(accts, &QMenu::triggered, this,
                [this, command](QAction* a) {
                    // Reloading the accounts may delete the action while the command waits. The
                    // QPointer then passes null, and AccountMenuTriggered returns at once.
                    command([this, item = QPointer<QAction>(a)] { AccountMenuTriggered(item); });
                });
    // Reports.
    for (int i = 1; i <= 11; ++i) {
        // The number in the item's name is also the report tab: mnuRep4 opens the reports page and
        // then loads tab 4. The page is shown first so that the tab is loaded into an open page.
        if (QAction* a = menuItem(QStringLiteral("mnuRep%1").arg(i)))
            connect(a, &QAction::triggered, this, [this, command, i] {
                command([this, i] {
                    m_reports->ReportsShow();
                    m_reports->LoadReportTab(i);
                });
            });
    }
    on("mnuRepCustom", [this] { m_reports->ShowCustomReports(); });
    // Tools.
    on("mnuToolsCalc", [this] { ShowCalculator(); });
    on("mnuToolsCur", [this] { ShowRatesForm(QStringLiteral("CURRENCY")); });
    on("mnuToolsShar", [this] { ShowRatesForm(QStringLiteral("STOCKS")); });
    on("mnuToolsLoan", [this] { ShowLoanCalculator(); });
    on("mnuToolsMort", [this] { ShowMortgageCalculator(); });
    on("mnuFilePassword", [this] { ShowPassword(); });
    on("mnuFileValidate", [] { ValidateDataFile(); });
    on("mnuToolsKeywords", [this] { m_referenceLists->KeywordsShow(); });
    on("mnuFileOptions", [this] { ShowOptions(); });
    // Help.
    on("mnuHContents", [this] { HelpShow(); });
    on("mnuHTips", [this] { ShowTips(); });
    on("mnuHWebsite", [this] { ShowSupport(); });
    on("mnuHUpdates", [] { CheckForUpdates(false); });
    on("mnuHelpAbout", [this] { AboutShow(); });

    // The other pop-up menus.
    on("mnuAccountEdit", [this] { m_registers->AccountEdit(); });
    on("mnuAccountNew", [this] { m_registers->AccountAdd(); });
    on("mnuAccountDel", [this] { m_registers->AccountDelete(); });
    on("mnuPayeeEdit", [this] { m_payees->PayeeEdit(); });
    on("mnuPayeeNew", [this] { m_payees->PayeeAdd(); });
    on("mnuPayeeDel", [this] { m_payees->PayeeDelete(); });
    on("mnuCatEdit", [this] { m_payees->CategoryEdit(); });
    on("mnuCatAdd", [this] { m_payees->CategoryAdd(); });
    on("mnuCatDel", [this] { m_payees->CategoryDelete(); });
    on("mnuSchEdit", [this] { m_schedule->ScheduleEdit(); });
    on("mnuSchAdd", [this] { m_schedule->ScheduleAdd(); });
    // Copy and paste in the schedule and investment transaction pop-ups call the same m_edit
    // commands as the Edit menu, so a change to those commands affects these menus too.
    on("mnuSchCopy", [this] { m_edit->CopySelected(); });
    on("mnuSchPaste", [this] { m_edit->PasteSelected(); });
    on("mnuSchDel", [this] { m_schedule->ScheduleDelete(); });
    on("mnuInvestEdit", [this] { m_invest->InvestEdit(); });
    on("mnuInvestAdd", [this] { m_invest->InvestAdd(); });
    on("mnuInvestDel", [this] { m_invest->InvestDelete(); });
    on("mnuInvestTransEdit", [this] { m_invest->InvestTransEdit(); });
    on("mnuInvestTransAdd", [this] { m_invest->InvestTransAdd(); });
    on("mnuInvestTransCopy", [this] { m_edit->CopySelected(); });
    on("mnuInvestTransPaste", [this] { m_edit->PasteSelected(); });
    on("mnuInvestTransDel", [this] { m_invest->InvestTransDelete(); });
}

// The account items follow the Accounts menu's last separator; the item
// array counts from 0 there.
void FrmMain::AccountMenuTriggered(QAction* item) {
    QMenu* accts = menu(QStringLiteral("mnuAccts"));
    if (!accts || !item) return;
    const QList<QAction*> all = accts->actions();
    // Ends up one past the last separator. With two fixed items, a separator and accounts A and B,
    // the separator is at 2 and first is 3; B is at 4 and so loads account item 1. Without a
    // separator first stays 0 and every item counts as an account.
    int first = 0;
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i)->isSeparator()) first = i + 1;
    const int at = int(all.indexOf(item));
    // Drops the fixed items above the separator, and also an item no longer in the menu, for which
    // indexOf gives -1.
    if (at < first) return;
    m_registers->LoadMnuAccounts(at - first);
}

// Turns the three ticks into one code, saves it and refreshes what depends on it. The ticks
// changed here by setChecked do not emit triggered, so this method does not call itself again.
void FrmMain::SetRegView() {
    QAction* u = menuItem(QStringLiteral("mnuViewUnCleared"));
    QAction* c = menuItem(QStringLiteral("mnuViewCleared"));
    QAction* r = menuItem(QStringLiteral("mnuViewReconciled"));
    // The weights 1, 3 and 5 give every combination its own sum: uncleared with reconciled is 6,
    // cleared with reconciled is 8. Other weights could make two combinations collide, and
    // NavigationHistory uses the same ones.
    int code = (u->isChecked() ? 1 : 0) + (c->isChecked() ? 3 : 0) + (r->isChecked() ? 5 : 0);
    if (code == 0) {
        // Nothing ticked shows everything.
        u->setChecked(true);
        c->setChecked(true);
        r->setChecked(true);
    } else if (code == 9) {
        // All three ticked sum to 9 and are saved as 0, the same code as nothing ticked, so the
        // setting has a single value for showing everything.
        code = 0;
    }
    // Saved before the refreshes below, so that code reading the setting while a list reloads
    // finds the new value.
    shell::SaveSetting(QStringLiteral("View"), QString::number(code));
    // The lists the user sees follow the ticks at once.
    if (shown(accountsList())) m_registers->AccountShow();
    if (shown(registerList())) {
        m_registers->RefreshDateSelected();
        m_registers->ReloadlvBankColH();
    }
    // Told whether or not a list above was shown, since the report page depends on the ticks as
    // well.
    m_reports->viewTicksChanged();
}

void FrmMain::ShowOptions() {
    // Taken before the dialog opens, because the options can change the global. Going from 2 to 3
    // months adds the automated schedule again; leaving it at 2 skips that step.
    const int monthsAhead = mod::ScheduleMonthsAhead;
    ShowOptionsDialog(this);
    // Accepted or not: the options may have changed what these show.
    m_registers->LoadAccountMenu();
    if (mod::ScheduleMonthsAhead != monthsAhead) shell::AddAutomatedScheduleNow(true);
    m_registers->LoadVisibleColumns();
    // Comes last so that the refreshed view picks up the schedule entries and column choices
    // updated just above.
    RefreshSelected();
}

} // namespace cv
