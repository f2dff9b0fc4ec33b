#pragma once
// The accounts and register panes installed in the main window: the
// main window's IRegisterPanes, with the panes' host on FrmMain. The panes
// that are not built yet (payees, categories, schedule) stay with the
// given fallback.
#include <memory>

#include "shell/PaneInterfaces.h"

namespace cv {

class FrmMain;

std::unique_ptr<IRegisterPanes> CreateMainWindowRegisters(FrmMain& main,
                                                          std::unique_ptr<IRegisterPanes> fallback);

} // namespace cv
