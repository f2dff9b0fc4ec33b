/*
 * Builds each dialog on the stack and sets its mode before showing it modally.
 */
#include "invest/InvestDialogs.h"

#include "invest/FrmInvestTrans.h"
#include "invest/FrmStock.h"

namespace cv {

void InvestDialogs::InvestTransDialog(DialogMode mode, int transactionId) {
    // An empty owner function gives a dialog without a parent.
    FrmInvestTrans dlg(m_owner ? m_owner() : nullptr);
    dlg.setTag(mode);
    dlg.mInvestTransID = transactionId;
    dlg.showModal();
}

void ShowStockLookup(const QString& tag, QWidget* owner) {
    FrmStock dlg(owner);
    dlg.setTag(tag);
    dlg.showModal();
}

} // namespace cv
