#pragma once
// The investments pane's two lists as the investment dialogs read them:
// the selected holding and the selected investment transaction, each
// only while its list has rows.
#include <optional>

namespace cv {

class ListView;

// The pane registers its lists here while it exists; its going clears
// them only while they are still its own (the next main window's pane may
// have registered its lists in the meantime).
void setInvestLists(const void* owner, ListView* holdings, ListView* transactions);
void clearInvestLists(const void* owner);
// The record id of the list's selected row when the list has rows (0 for
// a row without one); nothing when the list is missing or empty.
std::optional<int> selectedHolding();
std::optional<int> selectedInvestTransaction();

} // namespace cv
