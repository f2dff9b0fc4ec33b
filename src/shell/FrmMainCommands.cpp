// The main window's ribbon and the menu items the shell answers itself;
// panes and dialogs of other subsystems are reached through their interfaces.
#include "shell/FrmMain.h"

#include "common/ModCorvanta.h"
#include "datafile/ui/FileCommands.h"
#include "shell/ShellSettings.h"

#if __has_include("datafile/Backup.h")
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#define CV_SHELL_DATAFILE 1
#endif

namespace cv {

void FrmMain::wireCommands() {
    auto on = [this](const char* name, auto&& fn) {
        if (QAction* a = menuItem(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, std::forward<decltype(fn)>(fn));
    };
    // File.
    on("mnuFileNew", [] { NewDataFile(); });
#ifdef CV_SHELL_DATAFILE
    on("mnuFileOpen", [] { OpenDataFile(false); });
    on("mnuFileBackup", [] { BackupDataFiles(false); });
    on("mnuFileRestore", [] { RestoreDataFiles(); });
#endif
    on("mnuFileSaveAs", [] { SaveDataFileAs(); });
    on("mnuFileImport", [this] { m_tools->ImportFile(QString()); });
    on("mnuFileExport", [this] { m_tools->DoExportFiles(); });
    on("mnuFileArchive", [] { ArchiveDataFile(); });
    on("mnuFilePreview", [this] { DoPrinting(true); });
    on("mnuFilePrint", [this] { DoPrinting(false); });
    on("mnuFileExit", [] { FrmMain::unloadInstance(); });
    on("mnuFileValidate", [] { ValidateDataFile(); });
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
    on("mnuPayees", [this] { m_registers->PayeeShow(); m_registers->ReloadlvPayeeColH(); });
    on("mnuCategory", [this] { m_registers->CategoryShow(); m_registers->ReloadlvCatColH(); });
    on("mnuSchedule", [this] { m_registers->ScheduleShow(); m_registers->ReloadlvScheduleColH(); });
    on("mnuViewInvestment", [this] { m_invest->InvestmentShow(); });
    on("mnuReports", [this] { m_reports->ReportsShow(); });
    on("mnuViewRefresh", [this] { RefreshSelected(); });
    // Reports.
    for (int i = 1; i <= 11; ++i) {
        if (QAction* a = menuItem(QStringLiteral("mnuRep%1").arg(i)))
            connect(a, &QAction::triggered, this, [this, i] {
                m_reports->ReportsShow();
                m_reports->LoadReportTab(i);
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
    // Help.
    on("mnuHContents", [this] { HelpShow(); });
    on("mnuHTips", [this] { ShowTips(); });
    on("mnuHWebsite", [this] { ShowSupport(); });
    on("mnuHUpdates", [] { CheckForUpdates(false); });
    on("mnuHelpAbout", [this] { AboutShow(); });

#ifdef CV_SHELL_RIBBON
    connect(QorRibbon1, &ucRibbon::ButtonClick, this,
            [this](const QString& id, const QString&) { RibbonButtonClick(id); });
#endif
}

void FrmMain::LoadToolBar() {
#ifdef CV_SHELL_RIBBON
    QorRibbon1->setTheme(0);
    m_imgToolBar = ImageList::toolbarImages();
    QorRibbon1->setImageList(&m_imgToolBar);
    QorRibbon1->setButtonCenter(false);
    QorRibbon1->AddTab(QStringLiteral("1"), QString());
    QorRibbon1->AddCat(QStringLiteral("1"), QStringLiteral("1"), QString(), false);
    static const struct { const char* caption; int picture; } buttons[] = {
        {" Back ", 2}, {" Forward ", 4}, {" Home ", 5}, {" Accounts ", 6}, {" Payees ", 7},
        {" Categories ", 8}, {" Schedule ", 9}, {" Investments ", 10}, {" Reports ", 11},
        {" Website ", 12}, {" Help ", 13}};
    for (int i = 0; i < 11; ++i)
        QorRibbon1->AddButton(QString::number(i), QStringLiteral("1"), QString::fromLatin1(buttons[i].caption),
                              buttons[i].picture);
    QorRibbon1->Refresh();
#endif
    static const struct { const char* list; int id; } help[] = {
        {"lvAccounts", 100}, {"lvBank", 300}, {"lvCategory", 400}, {"lvPayee", 500},
        {"lvReports", 800}, {"lvSchedule", 900}, {"lvInvest", 1200}, {"lvInvestTrans", 1300}};
    for (const auto& h : help)
        if (QWidget* w = fraMain->findChild<QWidget*>(QString::fromLatin1(h.list)))
            w->setProperty("HelpContextID", h.id);
}

void FrmMain::RibbonButtonClick(const QString& id) {
    FindText.clear();
    if (id == QLatin1String("0")) {
        if (m_navigation->BackEnabled()) m_navigation->HistoryBack();
    } else if (id == QLatin1String("1")) {
        if (m_navigation->ForwardEnabled()) m_navigation->HistoryForward();
    } else if (id == QLatin1String("2")) {
        if (mod::CurrentAccountID != 0) {
            SetStatusBar(QStringLiteral("Account Transactions"));
            m_registers->TransactionShow();
        } else {
            SetStatusBar(QStringLiteral("Accounts"));
            m_registers->AccountShow();
        }
    } else if (id == QLatin1String("3")) {
        SetStatusBar(QStringLiteral("Accounts"));
        m_registers->AccountShow();
    } else if (id == QLatin1String("4")) {
        SetStatusBar(QStringLiteral("Payees"));
        m_registers->PayeeShow();
        m_registers->ReloadlvPayeeColH();
    } else if (id == QLatin1String("5")) {
        SetStatusBar(QStringLiteral("Categories"));
        m_registers->CategoryShow();
        m_registers->ReloadlvCatColH();
    } else if (id == QLatin1String("6")) {
        SetStatusBar(QStringLiteral("Schedule"));
        m_registers->ScheduleShow();
        m_registers->ReloadlvScheduleColH();
    } else if (id == QLatin1String("7")) {
        SetStatusBar(QStringLiteral("Investments"));
        m_invest->InvestmentShow();
    } else if (id == QLatin1String("8")) {
        SetStatusBar(QStringLiteral("Reports"));
        m_reports->ReportsShow();
    } else if (id == QLatin1String("9")) {
        SetStatusBar(QStringLiteral("Corvanta Website"));
        ShowSupport();
    } else if (id == QLatin1String("10")) {
        SetStatusBar(QStringLiteral("Help"));
        HelpShow();
    }
}

} // namespace cv
