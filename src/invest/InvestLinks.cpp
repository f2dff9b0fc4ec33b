/*
 * Keeps one shared pair of list pointers under the owner that set them, and reads a record id from
 * the selected row's key.
 */
#include "invest/InvestLinks.h"

#include <QPointer>

#include "common/ui/ModListView.h"
#include "platform/LeadingNumber.h"
#include "platform/OwnedRegistration.h"
#include "platform/ui/ListView.h"

namespace cv {

namespace {
// QPointer turns null when its list is destroyed, so a later query finds no list.
struct InvestLists {
    QPointer<ListView> holdings;
    QPointer<ListView> transactions;
};
OwnedRegistration<InvestLists> g_lists;

// Rows without a selection give 0, an empty list nothing.
std::optional<int> selectedId(const ListView* lv) {
    if (!lv || lv->count() == 0) return std::nullopt;
    const ListItem* it = lv->selectedItem();
    return it ? leadingWholeNumber(it->key()) : 0;
}
} // namespace

void setInvestLists(const void* owner, ListView* holdings, ListView* transactions) {
    g_lists.set(owner, {holdings, transactions});
}

void clearInvestLists(const void* owner) { g_lists.clear(owner); }

std::optional<int> selectedHolding() { return selectedId(g_lists.value().holdings); }
std::optional<int> selectedInvestTransaction() { return selectedId(g_lists.value().transactions); }

} // namespace cv
