#pragma once
// The transaction dialog as the panes and the report rows open it.
#include <functional>

#include "panes/DialogInterfaces.h"

class QWidget;

namespace cv {

class EntryDialogs : public ITransactionEntry {
public:
    // owner: the window the dialog is shown over (the main window).
    explicit EntryDialogs(std::function<QWidget*()> owner = {}) : m_owner(std::move(owner)) {}
    // FrmAccountTrans in the mode, on the register's row (0: a new entry), modally.
    void TransactionDialog(DialogMode mode, int transactionId) override;
    // FrmAccountTrans in mode Edit on that transaction, modally.
    void EditTransaction(int transactionId) override;

private:
    QWidget* owner() const { return m_owner ? m_owner() : nullptr; }
    std::function<QWidget*()> m_owner;
};

} // namespace cv
