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
    virtual void setStatusBar(const QString& text) = 0;
    virtual QString statusBarText() const = 0;
    virtual void refreshSelected() = 0;
};
ILedgerHost* ledgerHost();
void setLedgerHost(ILedgerHost* host);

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
