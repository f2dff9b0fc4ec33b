#pragma once
// What the main window asks of the panes and pages it hosts, one interface
// per family of panes. Every method is pure; each interface has one real
// implementation, built in the shell's composition file.
#include <QDate>
#include <QString>

#include "reports/ReportFilters.h"

#include "panes/ListCode.h"
#include "panes/ShownPane.h"

namespace cv {

class ListView;

// The register's period: the dates of its date boxes, and whether the
// range is applied.
struct RegisterPeriod {
    QDate start;
    QDate end;
    bool applied = false;
};

// The accounts pane and the register of the current account.
class IRegisterPanes : public IShownPane {
public:
    virtual ~IRegisterPanes() = default;
    // Pane procedures: hide every pane (ReSetForm), show their own panel and
    // lists, lay them out (SizeControls), load and record their view (AddHistory).
    virtual void AccountShow() = 0;
    virtual void TransactionShow() = 0;
    virtual void RefreshDateSelected() = 0;
    // Sorting by the remembered column and direction.
    virtual void ReloadlvBankColH() = 0;
    // Column widths of the visible lists.
    virtual void FitVisibleColumns() = 0;
    virtual void LoadVisibleColumns() = 0;
    virtual void SaveVisibleColumns() = 0;
    // The Accounts menu.
    virtual void LoadAccountMenu() = 0;
    virtual void LoadMnuAccounts(int index) = 0;

    // Commands on accounts (add and edit open the record's editor modally,
    // then the list is reloaded).
    virtual void AccountAdd() = 0;
    virtual void AccountEdit() = 0;
    virtual void AccountDelete() = 0;
    // The account selected in the accounts list becomes current; its register is shown.
    virtual void ShowAccountTransactions() = 0;
    // Reconcile the selected (else the current) account; the bank of the
    // selected account; a new bank; the bank's web site.
    virtual void ReconcileAccount() = 0;
    virtual void BankAdd() = 0;
    virtual void BankEdit() = 0;
    virtual void BankWebSite() = 0;
    // Commands on register rows: add, edit, delete, their status, the
    // schedule or transfer behind a row, and the keyword and attachment
    // submenu items (index in their item array).
    virtual void TransactionAdd() = 0;
    virtual void TransactionEdit(bool bAutoFill) = 0;
    virtual void TransactionDelete() = 0;
    virtual void TransactionClear() = 0;
    virtual void TransactionUnClear() = 0;
    virtual void TransactionReconcile() = 0;
    virtual void TransactionSchedule() = 0;
    virtual void TransactionTransfer() = 0;
    virtual void TransactionKeywords(int index) = 0;
    virtual void TransactionAttachments(int index) = 0;
    // The Attachments and Keywords submenus of the register's pop-up menu
    // rebuilt for a transaction.
    virtual void SetAttachmentMenu(int transactionId) = 0;
    virtual void SetKeywordMenu(int transactionId) = 0;
    // The list these panes show for a code (accounts, reminders, register,
    // payees, categories, schedule); nullptr for the codes of other panes.
    virtual ListView* paneList(ListCode code) = 0;
    // The payees, categories and schedule panes in the list frame, whose size
    // (in twips) is given: their lists, and the schedule's calendar and bar.
    virtual void layoutListPanes(double widthTwips, double heightTwips) = 0;
    virtual void hideListPanes() = 0;
    // The register's period as its date boxes show it; setting it fills the
    // date boxes and the range without reading the register again.
    virtual RegisterPeriod registerPeriod() = 0;
    virtual void setRegisterPeriod(const RegisterPeriod& period) = 0;
    // The register's date condition as its last refresh applied it:
    // " Date Between #start# AND #end#" while the range is applied, else empty.
    virtual QString registerDateClause() = 0;
};

// The payees pane and the categories and budget pane.
class IPayeePanes : public IShownPane {
public:
    virtual ~IPayeePanes() = default;
    virtual void PayeeShow() = 0;
    virtual void CategoryShow() = 0;
    virtual void ReloadlvPayeeColH() = 0;
    virtual void ReloadlvCatColH() = 0;
    virtual void PayeeAdd() = 0;
    virtual void PayeeEdit() = 0;
    virtual void PayeeDelete() = 0;
    virtual void CategoryAdd() = 0;
    virtual void CategoryEdit() = 0;
    virtual void CategoryDelete() = 0;
};

// The schedule pane and the reminders beside the accounts.
class ISchedulePanes : public IShownPane {
public:
    virtual ~ISchedulePanes() = default;
    virtual void ScheduleShow() = 0;
    virtual void LoadlvSchedule() = 0;
    virtual void LoadlvReminder() = 0;
    virtual void ReloadlvScheduleColH() = 0;
    virtual void ScheduleAdd() = 0;
    virtual void ScheduleEdit() = 0;
    virtual void ScheduleDelete() = 0;
    // The selected reminder opened for editing.
    virtual void ShowReminderItem() = 0;
};

// The generic list dialogs of the reference data: "PAYMENT",
// "ACCOUNTTYPE", "BANK", "KEYWORDS".
class IReferenceLists {
public:
    virtual ~IReferenceLists() = default;
    virtual void PaymentShow() = 0;
    virtual void AccountTypeShow() = 0;
    virtual void BankShow() = 0;
    virtual void KeywordsShow() = 0;
};

// The investments pane.
class IInvestPanes : public IShownPane {
public:
    virtual ~IInvestPanes() = default;
    virtual void InvestmentShow() = 0;
    virtual void LoadlvInvestment() = 0;
    virtual void LoadlvInvestmentTrans() = 0;
    virtual void ReloadlvInvestColH() = 0;
    virtual void ReloadlvInvestTransColH() = 0;
    // Commands on holdings and investment transactions.
    virtual void InvestAdd() = 0;
    virtual void InvestEdit() = 0;
    virtual void InvestDelete() = 0;
    virtual void InvestTransAdd() = 0;
    virtual void InvestTransEdit() = 0;
    virtual void InvestTransDelete() = 0;
    // Latest prices of the listed investments.
    virtual void InvestmentDownload() = 0;
    // The investment filter of the investment transactions tab.
    virtual void InvestmentTransFilter() = 0;
    // The list the pane shows for a code (holdings, investment
    // transactions); nullptr for the codes of other panes.
    virtual ListView* paneList(ListCode code) = 0;
    // The pane's tabs (from 1): the selected one, a caption, and selecting
    // one from code, which runs its click.
    virtual int selectedTab() const = 0;
    virtual QString tabCaption(int index1) const = 0;
    virtual void selectTab(int index1) = 0;
};

// What Back and Forward bring back of the report page: the report shown,
// the date boxes and whether they apply, the filters, the two check boxes
// and the chosen currency.
struct ReportSnapshot {
    short customReport = 0;
    QDate start;
    QDate end;
    bool filterDate = false;
    QString account;
    QString category;
    short categoryParent = 0;
    QString payment;
    QString payee;
    QString investment;
    QString investmentAction;
    QString keyword;
    QString text;
    bool transfers = false;
    bool defaultCurrency = true;
    QString customCurrency;
};

// The report page. On show, Refresh runs the report or the chart on show
// again (the report list alone has nothing to run), and Print takes the
// report's rows while their tab is chosen, under the report's name (a saved
// report's own).
class IReportPage : public IShownPane {
public:
    virtual ~IReportPage() = default;
    virtual void ReportsShow() = 0;
    virtual void LoadReportTab(int reportNumber) = 0;
    virtual void LoadlvReportSelect() = 0;
    virtual void LoadReportGraph() = 0;
    virtual void UpdateFilterStatus() = 0;
    virtual void ShowCustomReports() = 0;
    virtual void PickReportColumns() = 0;
    virtual void ReloadlvReportSelectColH() = 0;
    // The report's chart copied to the clipboard as a picture (printing);
    // false when there is none.
    virtual bool CopyChartToClipboard() = 0;
    // The filter dialog of that kind, modally; on accept it writes the
    // report filter of that kind (for categories also FilterCategoryParent).
    virtual void ShowFilterDialog(FilterKind kind) = 0;
    // The investment, keyword and text filters, each followed by a new run.
    virtual void InvestmentFilter() = 0;
    virtual void KeywordFilter() = 0;
    virtual void TextFilter() = 0;

    // The report state: the filters and choices the page runs its reports
    // with, which the schedule list and the investments pane share.
    virtual ReportFilters& reportFilters() = 0;
    // The page's dates and whether they apply, as the settings keep them at
    // load; every filter label "No", Remove Filters unavailable, and the
    // currencies in the currency box.
    virtual void LoadPage(const QDate& start, const QDate& end, bool dateApplied) = 0;
    // The state Back and Forward keep; taking it first keeps the chosen
    // currency (when the default one is not used) as CustomCurr.
    virtual ReportSnapshot takeSnapshot() = 0;
    // Puts the state back; the check boxes that change run their clicks.
    virtual void restoreSnapshot(const ReportSnapshot& snapshot) = 0;

    // ---- the page in the window's list frame
    // Every control of the page hidden (the window's ReSetForm).
    virtual void hidePane() = 0;
    // Lays the page's controls out in a list frame of that size (twips).
    virtual void layoutPane(double frameWidth, double frameHeight) = 0;
    // The View menu's ticks changed: a report list on show is run again.
    virtual void viewTicksChanged() = 0;
    // Remove Filters becomes available.
    virtual void enableRemoveFilters() = 0;
    // The report rows list (ListCode::ReportRows), nullptr for other codes.
    virtual ListView* paneList(ListCode code) = 0;
    // The report tabs (from 1): the selected one, a caption, and selecting
    // one from code, which runs its click.
    virtual int selectedTab() const = 0;
    virtual QString tabCaption(int index1) const = 0;
    virtual void selectTab(int index1) = 0;
    // The Charts tab is on show with its chart.
    virtual bool chartShown() const = 0;
    // Another data file is open: the filters and custom report that named
    // the old file's records are dropped and the currencies read again; the
    // window's refresh then runs a report on show on the new file.
    virtual void dataFileChanged() = 0;
};

// Windows of other subsystems that the shell's commands open.
class IToolWindows {
public:
    virtual ~IToolWindows() = default;
    // The loan calculator ("LOAN") or the mortgage calculator ("MORT").
    virtual void ShowLoan(const QString& tag) = 0;
    // The quote tool for exchange rates ("CURRENCY") or share prices ("STOCKS").
    virtual void ShowStock(const QString& tag) = 0;
    // The statement import driver (an empty path asks for the file).
    virtual void ImportFile(const QString& path) = 0;
    // File > Export.
    virtual void DoExportFiles() = 0;
};

// The navigation history (Back and Forward).
class INavigation {
public:
    virtual ~INavigation() = default;
    // Records a view unless the main window's one-shot SkipHistory is set
    // (which it clears); in every case brings Back and Forward in line.
    virtual void AddHistory(const QString& viewName) = 0;
    virtual void HistoryBack() = 0;
    virtual void HistoryForward() = 0;
    virtual bool BackEnabled() const = 0;
    virtual bool ForwardEnabled() const = 0;
};

// The edit commands on the focused list (Select All, Copy, Paste, ...).
class IEditCommands {
public:
    virtual ~IEditCommands() = default;
    virtual void SelectAll() = 0;
    virtual void CopySelected() = 0;
    virtual void PasteSelected() = 0;
    virtual void DeleteSelected() = 0;
    virtual void InsertSelected() = 0;
    virtual void EditSelected() = 0;
};

} // namespace cv
