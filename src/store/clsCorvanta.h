#pragma once
// The data-access class: every read and write of ledger records by the
// windows goes through one of its members. It keeps no state; every
// statement runs on DataConnection().
//
// Reads hand back a read-only recordset (nullptr where a member gives "no
// recordset"); writers return what their member says. Members that talk to
// the user do so through the message service; the main window's status bar
// and refresh are reached through ILedgerHost.
#include <QString>

#include "platform/db/Ado.h"

namespace cv {

// What the data-access class needs of the main window (installed by the
// shell; absent in command-line modes and most tests).
class ILedgerHost {
public:
    virtual ~ILedgerHost() = default;
    // Panel 1 of the status bar.
    virtual void setStatusBar(const QString& text) = 0;
    virtual QString statusBarText() const = 0;
    // The status-bar progress bar (ShowProgress / UpdateProgress / HideProgress).
    virtual void showProgress(int maximum) = 0;
    virtual void updateProgress(int value) = 0;
    virtual void hideProgress() = 0;
    // Reloads the visible pane.
    virtual void refreshSelected() = 0;
    // Shows the password dialog in the given mode word, comparing the entry
    // with `password`; true when the user's entry was accepted.
    virtual bool askAccountPassword(const QString& password, const QString& tag) = 0;
};
ILedgerHost* ledgerHost();
void setLedgerHost(ILedgerHost* host);

// A combo box or list box as the loaders see it: items with a text and a
// 32-bit item data. The windows layer adapts QComboBox / QListWidget;
// tests use a plain list.
class IItemList {
public:
    virtual ~IItemList() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString& text, int itemData) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual int itemData(int index) const = 0;
};

class clsCorvanta {
public:
    clsCorvanta() = default;

    // ---- register queries, balances, flags, splits, investments, accounts,
    // ---- schedules and their posting

    // ---- transaction writes, schedule instances, attachments, keywords,
    // ---- import writes, payees, categories, look-ups, loaders, duplicates,
    // ---- copy and paste, account password
};

} // namespace cv
