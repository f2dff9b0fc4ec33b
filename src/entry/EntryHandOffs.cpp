/*
 * Holds one non-owning pointer to the hand-off dialogs; setting null uninstalls them, and
 * entryHandOffs then throws until another is set.
 */
#include "entry/EntryHandOffs.h"

#include <stdexcept>

namespace cv {

namespace {
IScheduleDialogs* g_handOffs = nullptr;
} // namespace

IScheduleDialogs& entryHandOffs() {
    if (!g_handOffs) throw std::logic_error("The schedule and quick-entry dialogs are not installed.");
    return *g_handOffs;
}

void setEntryHandOffs(IScheduleDialogs* handOffs) { g_handOffs = handOffs; }

} // namespace cv
