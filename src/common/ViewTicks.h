#pragma once
// The ticks of View > Uncleared, Cleared and Reconciled, and the View
// setting's number that stands for them. The register's status condition
// is built from these ticks; the main window keeps them in its View menu.

namespace cv {

struct ViewTicks {
    bool uncleared = true;
    bool cleared = true;
    bool reconciled = true;
};

// The ticks from a View value (1, 3, 5 one item, 4, 6, 8 two items;
// anything else ticks all three).
ViewTicks ViewTicksFromCode(long long code);
// The View value written back for a set of ticks (all three or none: 0).
int ViewCodeFromTicks(const ViewTicks& ticks);

} // namespace cv
