#pragma once
// The investments pane's two lists as the investment dialogs read them:
// the selected holding and the selected investment transaction, each
// only while its list has rows.
#include <optional>

namespace cv {

class ListView;

// The pane registers its lists here while it exists (nullptr: no pane).
void setInvestLists(ListView* holdings, ListView* transactions);
// The record id of the list's selected row when the list has rows (0 for
// a row without one); nothing when the list is missing or empty.
std::optional<int> selectedHolding();
std::optional<int> selectedInvestTransaction();

} // namespace cv
