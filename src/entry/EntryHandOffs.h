#pragma once
// The dialogs the transaction dialog hands its entry to (the scheduled
// transaction and quick auto-fill dialogs), as the shell's composition
// installs them.
#include "panes/DialogInterfaces.h"

namespace cv {

// The installed hand-offs; a hand-off before any is installed is a wiring
// fault and throws std::logic_error.
IScheduleDialogs& entryHandOffs();
void setEntryHandOffs(IScheduleDialogs* handOffs);

} // namespace cv
