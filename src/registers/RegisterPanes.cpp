/*
 * Creates the accounts and register panes under one parent and switches between them for the main
 * window. An account can be opened from the accounts list, by the list's own signal or from the
 * Accounts menu, and each route empties lvBank before TransactionShow refills the chooser and the
 * rows. The other calls pass straight to one of the panes.
 */
#include "registers/RegisterPanes.h"

#include <QWidget>

#include "common/ModCorvanta.h"
#include "platform/ui/ListView.h"
#include "registers/AccountsPane.h"
#include "registers/ListSorting.h"
#include "registers/RegisterPane.h"

namespace cv {

RegisterPanes::RegisterPanes(IRegisterHost& host, QWidget* parent) : m_host(host) {
    m_accounts = new AccountsPane(host, parent);
    m_register = new RegisterPane(host, parent);
    m_accounts->hide();
    m_register->hide();
    // m_accounts is also the context object, so the connection ends with it. The destructor
    // deletes it before m_register, which the lambda uses.
    QObject::connect(m_accounts, &AccountsPane::registerRequested, m_accounts, [this] {
        m_register->lvBank->clear();
        m_register->LoadAccountChooser();
        TransactionShow();
    });
}

RegisterPanes::~RegisterPanes() {
    // The panes talk to their host: they go with it.
    delete m_accounts;
    delete m_register;
}

void RegisterPanes::AccountShow() { m_accounts->AccountShow(); }

void RegisterPanes::TransactionShow() {
    m_register->LoadAccountChooser();
    m_register->TransactionShow();
}

void RegisterPanes::RefreshDateSelected() { m_register->RefreshDateSelected(); }
void RegisterPanes::ReloadlvBankColH() { m_register->ReloadlvBankColH(); }

// When no account is chosen, the register keeps its rows.
void RegisterPanes::ShowAccountTransactions() {
    m_host.accountsChanged();
    if (!m_accounts->ChooseSelectedAccount()) return;
    m_register->lvBank->clear();
    m_register->LoadAccountChooser();
    TransactionShow();
}

QStringList RegisterPanes::AccountMenuCaptions() const { return m_accounts->AccountMenuCaptions(); }

void RegisterPanes::LoadMnuAccounts(const QString& caption) {
    if (caption == QLatin1String("None")) return;
    m_register->lvBank->clear();
    if (m_accounts->ChooseMenuAccount(caption)) TransactionShow();
}

QList<ListView*> RegisterPanes::lists() const { return {m_register->lvBank}; }

// Needs cv::, since inside the class the bare name finds the member without parameters.
void RegisterPanes::SaveVisibleColumns() { cv::SaveVisibleColumns(lists()); }
void RegisterPanes::LoadVisibleColumns() { cv::LoadVisibleColumns(lists()); }
void RegisterPanes::FitVisibleColumns() { cv::FitVisibleColumns(lists()); }

} // namespace cv
