#pragma once
// The investment dialogs other subsystems open: the investment transaction
// dialog for a register row, a report row or a reconciliation row, and the
// quote lookup tool of the Tools menu.
#include <functional>

#include "panes/DialogInterfaces.h"

class QWidget;

namespace cv {

class InvestDialogs : public IInvestDialogs {
public:
    // owner: the window the dialogs are shown over (may give nullptr).
    explicit InvestDialogs(std::function<QWidget*()> owner) : m_owner(std::move(owner)) {}
    void InvestTransDialog(DialogMode mode, int transactionId) override;

private:
    std::function<QWidget*()> m_owner;
};

// The quote lookup tool in mode "STOCKS" or "CURRENCY", modally.
void ShowStockLookup(const QString& tag, QWidget* owner);

} // namespace cv
