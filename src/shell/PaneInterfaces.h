#pragma once
// What the main window asks of the subsystems whose panes, pages and
// dialogs it hosts. Each subsystem installs its implementation in FrmMain
// (FrmMain::setRegisterPanes and its like); until it does, FrmMain uses the
// placeholders of Placeholders.cpp, which lay out the empty pane and load
// nothing.
#include <QString>

namespace cv {

class FrmMain;
class ListView;

// The accounts, register, payee, category and schedule panes.
class IRegisterPanes {
public:
    virtual ~IRegisterPanes() = default;
    // Pane procedures: hide every pane (ReSetForm), show their own panel and
    // lists, lay them out (SizeControls), load and record their view (AddHistory).
    virtual void AccountShow() = 0;
    virtual void TransactionShow() = 0;
    virtual void PayeeShow() = 0;
    virtual void CategoryShow() = 0;
    virtual void ScheduleShow() = 0;
    virtual void LoadlvSchedule() = 0;
    virtual void LoadlvReminder() = 0;
    virtual void RefreshDateSelected() = 0;
    // Sorting by the remembered column and direction.
    virtual void ReloadlvBankColH() = 0;
    virtual void ReloadlvPayeeColH() = 0;
    virtual void ReloadlvCatColH() = 0;
    virtual void ReloadlvScheduleColH() = 0;
    // Column widths of the visible lists.
    virtual void FitVisibleColumns() = 0;
    virtual void LoadVisibleColumns() = 0;
    virtual void SaveVisibleColumns() = 0;
    // The Accounts menu.
    virtual void LoadAccountMenu() = 0;
    virtual void LoadMnuAccounts(int index) = 0;

    // ---- commands on the records of the panes (add and edit open the
    // record's editor modally, then the list is reloaded). A pane that does
    // not provide one yet reaches the stand-in of Placeholders.cpp.
    virtual void AccountAdd();
    virtual void AccountEdit();
    virtual void AccountDelete();
    // The account selected in lvAccounts becomes current; its register is shown.
    virtual void ShowAccountTransactions();
    // The selected reminder opened for editing.
    virtual void ShowReminderItem();
    virtual void TransactionAdd();
    virtual void TransactionEdit(bool bAutoFill);
    virtual void TransactionDelete();
    virtual void PayeeAdd();
    virtual void PayeeEdit();
    virtual void PayeeDelete();
    virtual void CategoryAdd();
    virtual void CategoryEdit();
    virtual void CategoryDelete();
    virtual void ScheduleAdd();
    virtual void ScheduleEdit();
    virtual void ScheduleDelete();
    // Accounts pane: reconcile the selected (else the current) account; the
    // bank of the selected account; a new bank.
    virtual void ReconcileAccount();
    virtual void BankAdd();
    virtual void BankEdit();
    virtual void BankWebSite();
    // The generic list dialogs: "PAYMENT", "ACCOUNTTYPE", "BANK", "KEYWORDS".
    virtual void PaymentShow();
    virtual void AccountTypeShow();
    virtual void BankShow();
    virtual void KeywordsShow();
    // Register rows: status, the schedule or transfer behind a row, and the
    // keyword and attachment submenu items (index in their item array).
    virtual void TransactionClear();
    virtual void TransactionUnClear();
    virtual void TransactionReconcile();
    virtual void TransactionSchedule();
    virtual void TransactionTransfer();
    virtual void TransactionKeywords(int index);
    virtual void TransactionAttachments(int index);
    // The Attachments and Keywords submenus of the register's pop-up menu
    // rebuilt for a transaction; the stand-in leaves them as they are.
    virtual void SetAttachmentMenu(int transactionId);
    virtual void SetKeywordMenu(int transactionId);
    // The list a pane shows in place of the main window's own for a list
    // code (1 accounts, 2 reminders, 3 register, 4 payees, 5 categories,
    // 6 schedule); nullptr: the main window's own list.
    virtual ListView* paneList(int listCode);
};

// The investments pane.
class IInvestPanes {
public:
    virtual ~IInvestPanes() = default;
    virtual void InvestmentShow() = 0;
    virtual void LoadlvInvestment() = 0;
    virtual void LoadlvInvestmentTrans() = 0;
    virtual void ReloadlvInvestColH() = 0;
    virtual void ReloadlvInvestTransColH() = 0;

    // ---- commands on holdings and investment transactions; a pane that
    // does not provide one yet reaches the stand-in of Placeholders.cpp.
    virtual void InvestAdd();
    virtual void InvestEdit();
    virtual void InvestDelete();
    virtual void InvestTransAdd();
    virtual void InvestTransEdit();
    virtual void InvestTransDelete();
    // The investment transaction dialog in mode "EDIT" for that transaction, modally.
    virtual void InvestTransDialog(int transactionId);
    // Latest prices of the listed investments.
    virtual void InvestmentDownload();
    // The investment filter of the investment transactions tab.
    virtual void InvestmentTransFilter();
};

// The report page.
class IReportPage {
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
    // The report's chart copied to the clipboard as a picture (printing).
    virtual void CopyChartToClipboard() = 0;

    // ---- the report filters; a page that does not provide one yet
    // reaches the stand-in of Placeholders.cpp.
    // The filter dialog for "ACCOUNT", "CATEGORY", "PAYEE", "INVESTMENT" or
    // "KEYWORD", modally; on accept it writes the main window's filter
    // variable of that kind (for "CATEGORY" also FilterCategoryParent).
    virtual void ShowFilterDialog(const QString& kind);
    // The investment, keyword and text filters, each followed by a new run.
    virtual void InvestmentFilter();
    virtual void KeywordFilter();
    virtual void TextFilter();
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

} // namespace cv

namespace cv {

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
