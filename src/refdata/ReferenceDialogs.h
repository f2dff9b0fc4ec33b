#pragma once
// The account and bank editors as the accounts pane opens them.
#include <functional>

#include "panes/DialogInterfaces.h"

class QWidget;

namespace cv::refdata {

class ReferenceDialogs : public IReferenceDialogs {
public:
    // owner: the window the editors are shown over (the main window).
    explicit ReferenceDialogs(std::function<QWidget*()> owner = {}) : m_owner(std::move(owner)) {}
    // FrmAccounts in the mode on the account (0: a new account), modally.
    void AccountDialog(DialogMode mode, int accountId) override;
    // FrmBanks in the mode on the account's bank, modally.
    void BankDialog(DialogMode mode, int accountId) override;

private:
    QWidget* owner() const { return m_owner ? m_owner() : nullptr; }
    std::function<QWidget*()> m_owner;
};

} // namespace cv::refdata
