#pragma once
// What the accounts pane and the register pane need of the main window,
// and the dialogs they open through it. The shell implements IRegisterHost
// on the main window.
#include <QString>

#include "common/ViewTicks.h"
#include "panes/DialogInterfaces.h"

class QWidget;

namespace cv {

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

    // The main window's Balance Account command, which both panes' buttons run.
    virtual void reconcileAccount() = 0;

    // ---- the dialogs the panes' commands open
    virtual ITransactionEntry& transactionEntry() = 0;
    virtual IScheduleDialogs& scheduleDialogs() = 0;
    virtual IReferenceDialogs& referenceDialogs() = 0;
    virtual IInvestDialogs& investDialogs() = 0;
};

} // namespace cv
