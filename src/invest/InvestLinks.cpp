#include "invest/InvestLinks.h"

#include <QPointer>

#include "common/ui/ModListView.h"
#include "platform/LeadingNumber.h"
#include "platform/ui/ListView.h"

namespace cv {

namespace {
QPointer<ListView> g_holdings;
QPointer<ListView> g_transactions;

std::optional<int> selectedId(const ListView* lv) {
    if (!lv || lv->count() == 0) return std::nullopt;
    const ListItem* it = lv->selectedItem();
    return it ? leadingWholeNumber(it->key()) : 0;
}
} // namespace

void setInvestLists(ListView* holdings, ListView* transactions) {
    g_holdings = holdings;
    g_transactions = transactions;
}

std::optional<int> selectedHolding() { return selectedId(g_holdings); }
std::optional<int> selectedInvestTransaction() { return selectedId(g_transactions); }

} // namespace cv
