#pragma once
// The accounts pane and the register pane together, as the main window
// drives them: showing each pane, opening an account's register from the
// accounts list or the Accounts menu, and the column widths of the
// visible list.
#include <QStringList>

#include "registers/IRegisterHost.h"

class QWidget;

namespace cv {

class AccountsPane;
class RegisterPane;
class ListView;

class RegisterPanes {
public:
    // The panes are created as children of `parent` (hidden until shown).
    RegisterPanes(IRegisterHost& host, QWidget* parent);
    ~RegisterPanes();

    AccountsPane& accounts() { return *m_accounts; }
    RegisterPane& registerPane() { return *m_register; }

    void AccountShow();
    void TransactionShow();
    void RefreshDateSelected();
    void ReloadlvBankColH();
    // The selected account of the accounts list becomes current and its
    // register is shown.
    void ShowAccountTransactions();
    // The Accounts menu: its captions, and the pick of one of them.
    QStringList AccountMenuCaptions() const;
    void LoadMnuAccounts(const QString& caption);

    // Column widths of the visible lists (the register's in "chT").
    void SaveVisibleColumns();
    void LoadVisibleColumns();
    void FitVisibleColumns();

private:
    QList<ListView*> lists() const;

    IRegisterHost& m_host;
    AccountsPane* m_accounts = nullptr;
    RegisterPane* m_register = nullptr;
};

} // namespace cv
