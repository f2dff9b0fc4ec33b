#pragma once
// What the accounts pane and the register pane need of the main window,
// and the entry dialogs they open. The main window implements
// IRegisterHost; the dialogs are reached through IEntryDialogs, whose
// implementation the transaction-entry and reference-data windows install.
#include <QDate>
#include <QString>

#include "registers/RegisterCommon.h"

class QWidget;

namespace cv {

// The modal dialogs that the register and accounts commands open. Each
// call shows its dialog modally and returns when it has closed; the caller
// rebuilds its pane afterwards.
class IEntryDialogs {
public:
    virtual ~IEntryDialogs() = default;
    // The transaction dialog (tag "ADD" or "EDIT"; transactionId: the row to edit).
    virtual void TransactionDialog(const QString& tag, int transactionId) = 0;
    // The quick auto-fill dialog.
    virtual void AutoFillDialog(const QString& tag, int transactionId) = 0;
    // One change applied to several transactions (the given ids).
    virtual void MultiChangeDialog(const QList<int>& transactionIds) = 0;
    // The scheduled transaction dialog.
    virtual void ScheduleDialog(const QString& tag, int scheduleId) = 0;
    // The investment transaction dialog.
    virtual void InvestTransDialog(const QString& tag, int transactionId) = 0;
    // The account editor ("ADD", or "EDIT" for accountId).
    virtual void AccountDialog(const QString& tag, int accountId) = 0;
    // The bank editor for the account's bank.
    virtual void BankDialog(const QString& tag, int accountId) = 0;
    // The reconciliation of an account.
    virtual void ReconcileAccount(int accountId) = 0;
};

// Until the entry dialogs are in the program: every call tells the user
// that the dialog is not available yet (an information box) and changes
// nothing.
class PendingEntryDialogs : public IEntryDialogs {
public:
    void TransactionDialog(const QString& tag, int transactionId) override;
    void AutoFillDialog(const QString& tag, int transactionId) override;
    void MultiChangeDialog(const QList<int>& transactionIds) override;
    void ScheduleDialog(const QString& tag, int scheduleId) override;
    void InvestTransDialog(const QString& tag, int transactionId) override;
    void AccountDialog(const QString& tag, int accountId) override;
    void BankDialog(const QString& tag, int accountId) override;
    void ReconcileAccount(int accountId) override;
    // The text of the box: the dialog's name and " is not available yet."
    static QString NotAvailableText(const QString& dialogName);
};

class IRegisterHost {
public:
    virtual ~IRegisterHost() = default;

    // ---- state kept by the main window
    virtual ViewTicks viewTicks() const = 0;
    // The register's sort (ColNo / ColSort): column from 0, descending.
    virtual int registerSortColumn() const = 0;
    virtual bool registerSortDescending() const = 0;
    virtual void setRegisterSort(int column, bool descending) = 0;
    // The register's date range is applied (SetDate).
    virtual bool registerDateFilter() const = 0;
    virtual void setRegisterDateFilter(bool on) = 0;
    // The text of the Find command (empty: no search).
    virtual QString findText() const = 0;
    // The start-up account (the Account setting), 0 for none.
    virtual int startupAccountID() const = 0;
    virtual void setStartupAccountID(int accountId) = 0;

    // ---- status bar
    virtual void setStatusBar(const QString& text) = 0;
    virtual QString statusBarText() const = 0;
    virtual void showProgress(int maximum) = 0;
    virtual void updateProgress(int value) = 0;
    virtual void hideProgress() = 0;
    // The running command's message beside the progress bar.
    virtual void setProgressMessage(const QString& text) = 0;
    // Hourglass on / off over the main window.
    virtual void setBusy(bool busy) = 0;

    // ---- panes
    // Hides every pane (ReSetForm), lays out and shows this one.
    virtual void showPane(QWidget* pane) = 0;
    virtual void addHistory(const QString& viewName) = 0;
    // The reminders beside the accounts (accountId 0: all accounts).
    virtual void loadReminders(int accountId) = 0;
    // The Accounts menu and the account lists of the window changed.
    virtual void accountsChanged() = 0;

    // ---- the register's pop-up menu
    // Copy and Paste of the selected rows: the main window's edit commands.
    virtual void copySelected() = 0;
    virtual void pasteSelected() = 0;
    // The Keywords and Attachments submenus rebuilt for a transaction, and
    // the choice of an item of either (its index in the submenu).
    virtual void prepareRowSubmenus(int transactionId) = 0;
    virtual void keywordChosen(int index) = 0;
    virtual void attachmentChosen(int index) = 0;

    virtual IEntryDialogs& dialogs() = 0;
};

} // namespace cv
