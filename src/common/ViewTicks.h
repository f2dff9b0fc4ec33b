#pragma once
// The View menu's status ticks (Uncleared, Cleared, Reconciled) as plain
// values, and the View setting that remembers them.
namespace cv {

struct ViewTicks {
    bool uncleared = true;
    bool cleared = true;
    bool reconciled = true;
};

// The ticks from the View value (1, 3, 5 one item, 4, 6, 8 two items;
// anything else all three), and the value written back for a set of ticks.
ViewTicks ViewTicksFromCode(long long code);
int ViewCodeFromTicks(const ViewTicks& ticks);

} // namespace cv
