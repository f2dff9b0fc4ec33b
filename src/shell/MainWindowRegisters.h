#pragma once
// The accounts and register panes installed in the main window: the main
// window's IRegisterPanes, and the panes' IRegisterHost on FrmMain.
#include <QList>

#include <memory>

#include "entry/FrmAccountTrans.h"
#include "panes/PaneInterfaces.h"
#include "registers/CategoryPane.h"
#include "registers/IPaneHost.h"
#include "registers/IRegisterHost.h"
#include "registers/PayeePanes.h"
#include "registers/SchedulePane.h"
#include "registers/TransactionAttachments.h"
#include "registers/RegisterPanes.h"

class QAction;

namespace cv {
class FrmMain;
}

namespace cv::shell {

class MainWindowRegisters : public QObject, public IRegisterPanes, public IRegisterHost, public IPaneHost {
public:
    MainWindowRegisters(FrmMain& main, DialogFamilies& dialogs);
    ~MainWindowRegisters() override;

    // What the transaction dialog reads of the register and how it refreshes it.
    EntryRegisterLink entryRegisterLink();

    // ---- IRegisterPanes
    void AccountShow() override;
    void TransactionShow() override;
    void RefreshDateSelected() override;
    void ReloadlvBankColH() override;
    void FitVisibleColumns() override;
    void LoadVisibleColumns() override;
    void SaveVisibleColumns() override;
    void LoadAccountMenu() override;
    void LoadMnuAccounts(int index) override;
    void AccountAdd() override;
    void AccountEdit() override;
    void AccountDelete() override;
    void ShowAccountTransactions() override;
    void TransactionAdd() override;
    void TransactionEdit(bool bAutoFill) override;
    void TransactionDelete() override;
    void TransactionClear() override;
    void TransactionUnClear() override;
    void TransactionReconcile() override;
    void TransactionSchedule() override;
    void TransactionTransfer() override;
    void BankEdit() override;
    // Balance Account: refuses a closed current account selected in the
    // accounts list, else shows the reconciliation and then refreshes the
    // visible pane.
    void ReconcileAccount() override;
    // The reconciliation's account: the accounts list's selected account
    // while that list is shown and has rows, else the current account.
    int reconcileDialogAccount();
    void BankAdd() override;
    void BankWebSite() override;
    void TransactionKeywords(int index) override;
    void TransactionAttachments(int index) override;
    void SetAttachmentMenu(int transactionId) override;
    void SetKeywordMenu(int transactionId) override;
    ListView* paneList(ListCode code) override;
    void layoutListPanes(double widthTwips, double heightTwips) override;
    void hideListPanes() override;
    RegisterPeriod registerPeriod() override;
    void setRegisterPeriod(const RegisterPeriod& period) override;
    QString registerDateClause() override;
    bool refreshShown() override;
    PrintedList printedList() override;

    // ---- IRegisterHost
    ViewTicks viewTicks() const override;
    int registerSortColumn() const override;
    bool registerSortDescending() const override;
    void setRegisterSort(int column, bool descending) override;
    bool registerDateFilter() const override;
    void setRegisterDateFilter(bool on) override;
    QString findText() const override;
    int startupAccountID() const override;
    void setStartupAccountID(int id) override;
    void setStatusBar(const QString& text) override;
    QString statusBarText() const override;
    void showProgress(int maximum) override;
    void updateProgress(int value) override;
    void hideProgress() override;
    void setProgressMessage(const QString& text) override;
    void setBusy(bool busy) override;
    void showPane(QWidget* pane) override;
    void addHistory(const QString& viewName) override;
    void loadReminders(int accountId) override;
    void accountsChanged() override;
    void copySelected() override;
    void pasteSelected() override;
    void prepareRowSubmenus(int transactionId) override;
    void keywordChosen(int index) override;
    void attachmentChosen(int index) override;
    void reconcileAccount() override { ReconcileAccount(); }
    ITransactionEntry& transactionEntry() override;
    IScheduleDialogs& scheduleDialogs() override;
    IReferenceDialogs& referenceDialogs() override;
    IInvestDialogs& investDialogs() override;

    // ---- IPaneHost
    QWidget* listFrame() override;
    QWidget* panelArea() override;
    void showListPane(const QList<QWidget*>& widgets, const QString& panelName) override;
    void calendarToggled(bool shown, const QString& panelName) override;
    ListSortState& listSort() override;
    void popupMenu(const QString& name) override;
    IPayeeCategoryDialogs& payeeCategoryDialogs() override;
    IPayeePanes& payeeCommands() override;
    IReportPage& reportPage() override;

    // The payees, categories and schedule panes, and the accounts pane's reminders.
    PayeePane& payeePane() { return *m_payee; }
    CategoryPane& categoryPane() { return *m_category; }
    SchedulePane& schedulePane() { return *m_schedule; }
    AccountsPane& accountsPane() { return m_panes.accounts(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The account an item of the Accounts menu stands for (the designed
    // item reads its caption until the list is first loaded).
    static QString accountName(const QAction* a);
    void hidePanes();
    // The pane fills the client area between the ribbon and the status bar.
    void placeVisible();

    FrmMain& m;
    DialogFamilies& m_dialogs;
    RegisterPanes m_panes;
    std::unique_ptr<PayeePane> m_payee;
    std::unique_ptr<CategoryPane> m_category;
    std::unique_ptr<SchedulePane> m_schedule;
    std::unique_ptr<cv::TransactionAttachments> m_attachments;
    QWidget* m_visible = nullptr;
    QList<QAction*> m_menuItems;
};

} // namespace cv::shell
