#pragma once
// The entry dialogs as the register and accounts panes open them: the
// transaction dialog is this part's; the other dialogs are still the
// registers' placeholders until their parts install them.
#include "registers/IRegisterHost.h"

class QWidget;

namespace cv {

class EntryDialogs : public PendingEntryDialogs {
public:
    explicit EntryDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    // FrmAccountTrans in the mode, on the row (0: a new entry), modally.
    void TransactionDialog(const QString& tag, int transactionId) override;
    // The quick auto-fill dialog is not in the program yet: with the
    // AutoFill option on, Add and Edit open the transaction dialog instead,
    // so that entries can still be made. Its own part replaces this.
    void AutoFillDialog(const QString& tag, int transactionId) override;

private:
    QWidget* m_owner;
};

} // namespace cv
